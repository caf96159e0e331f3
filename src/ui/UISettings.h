#pragma once

#include <string>
#include <vector>

#include "core/SingletonScriptable.h"
#include "platform/data/EnumValues.h"

namespace Hypercasual::Template::UI {

enum class UIAdvicesAlgorithm : int { Random = 0, IndexEqualLevel = 1, None = 2 };
PLATFORM_ENUM_VALUES(UIAdvicesAlgorithm, Random, IndexEqualLevel, None)

/// A start-screen tip and the progression index it unlocks after.
struct AdviceUnlockable {
    std::string adviceText;
    int progressionUnlock = 0;

    const std::string& AdviceText() const { return adviceText; }
    int ProgressionUnlock() const { return progressionUnlock; }
    void Reflect(Platform::Fields& f);
};

/// The UI's settings asset: the start-screen tips and the rule that picks one for a level.
class UISettings final : public Utilities::SingletonScriptable<UISettings> {
public:
    PLATFORM_TYPE(UISettings)

    const std::vector<AdviceUnlockable>& Advices() const { return advices; }
    /// The localization id of the start screen's tip for a level; empty when there is none.
    std::string GetAdvice(int levelProgressionIndex) const;

    void Reflect(Platform::Fields& fields) override;

private:
    UIAdvicesAlgorithm advicesAlgorithm = UIAdvicesAlgorithm::None;
    std::vector<AdviceUnlockable> advices;
};

}  // namespace Hypercasual::Template::UI
