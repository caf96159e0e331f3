#pragma once

#include <cstddef>
#include <cstdint>
#include <typeinfo>
#include <vector>

namespace Platform {

/// A yes or no remembered for each dynamic type, found by the address of its type_info: what
/// `GameObject::GetComponent<T>` learnt once from a dynamic_cast (or a name comparison) is then one table
/// look-up, where a cast that fails walks every base and compares type names. The answer depends on the type
/// alone, so two type_info objects of one type (from two libraries) simply hold the same answer twice.
class TypeAnswers {
public:
    enum class Answer : std::uint8_t { Unknown, No, Yes };

    Answer Find(const std::type_info* type) const {
        if (_slots.empty()) return Answer::Unknown;
        for (std::size_t i = Home(type);; i = (i + 1) & (_slots.size() - 1)) {
            const Slot& slot = _slots[i];
            if (slot.type == type) return slot.answer;
            if (!slot.type) return Answer::Unknown;
        }
    }

    void Add(const std::type_info* type, bool yes) {
        // At most half full, so every search meets an empty slot soon.
        if ((_used + 1) * 2 > _slots.size()) Grow();
        Place(type, yes ? Answer::Yes : Answer::No);
        ++_used;
    }

private:
    struct Slot {
        const std::type_info* type = nullptr;
        Answer answer = Answer::Unknown;
    };

    std::size_t Home(const std::type_info* type) const {
        const auto bits = reinterpret_cast<std::uintptr_t>(type);
        return static_cast<std::size_t>((bits >> 3) * 0x9E3779B97F4A7C15ull >> 7) & (_slots.size() - 1);
    }

    void Place(const std::type_info* type, Answer answer) {
        std::size_t i = Home(type);
        while (_slots[i].type) i = (i + 1) & (_slots.size() - 1);
        _slots[i] = Slot{type, answer};
    }

    void Grow() {
        std::vector<Slot> old;
        old.swap(_slots);
        _slots.assign(old.empty() ? 16 : old.size() * 2, Slot{});
        for (const Slot& slot : old) {
            if (slot.type) Place(slot.type, slot.answer);
        }
    }

    std::vector<Slot> _slots;  // a power of two long
    std::size_t _used = 0;
};

}  // namespace Platform
