#include "ui/UISettings.h"

#include "platform/data/Reflect.h"
#include "platform/loop/Random.h"

namespace Hypercasual::Template::UI {

void AdviceUnlockable::Reflect(Platform::Fields& f) {
    f("adviceText", adviceText)("progressionUnlock", progressionUnlock);
}

void UISettings::Reflect(Platform::Fields& f) {
    f("advicesAlgorithm", advicesAlgorithm)("advices", advices);
}

std::string UISettings::GetAdvice(int levelProgressionIndex) const {
    switch (advicesAlgorithm) {
        case UIAdvicesAlgorithm::IndexEqualLevel:
            if (levelProgressionIndex >= 0 && levelProgressionIndex < static_cast<int>(advices.size()))
                return advices[static_cast<std::size_t>(levelProgressionIndex)].AdviceText();
            return "";
        case UIAdvicesAlgorithm::Random: {
            std::vector<AdviceUnlockable> unlocked;
            for (const auto& advice : advices) {
                if (advice.ProgressionUnlock() < levelProgressionIndex) unlocked.push_back(advice);
            }
            // Early levels may have no tip unlocked yet: show none rather than index an empty list.
            if (unlocked.empty()) return "";
            const int index = Platform::Random::Range(0, static_cast<int>(unlocked.size()));
            return unlocked[static_cast<std::size_t>(index)].AdviceText();
        }
        case UIAdvicesAlgorithm::None:
        default:
            return "";
    }
}

}  // namespace Hypercasual::Template::UI
