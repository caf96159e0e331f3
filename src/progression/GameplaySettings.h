#pragma once

#include <vector>

#include "core/SingletonScriptable.h"
#include "progression/InitialLoadingType.h"
#include "progression/LevelsDictionary.h"

namespace Hypercasual::Template::GameplaySystem {

/// The authored level list and the loading rules.
class GameplaySettings final : public Utilities::SingletonScriptable<GameplaySettings> {
public:
    PLATFORM_TYPE(GameplaySettings)

    InitialLoadingType GameplayInitialLoading() const { return gameplayInitialLoading; }
    InitialLoadingType LevelInitialLoading() const { return levelInitialLoading; }
    int LevelsRepeatableIndex() const { return levelsRepeatableIndex; }
    /// A new list of the level templates, in authored order.
    std::vector<Platform::Ref<Platform::Template>> Levels() const { return levels.Values(); }

    void Reflect(Platform::Fields& fields) override;
    /// An empty level list, or a level template whose root has no `Level`, is a `DataError`.
    void OnLoaded() override;

private:
    InitialLoadingType gameplayInitialLoading = InitialLoadingType::Every;
    InitialLoadingType levelInitialLoading = InitialLoadingType::Every;
    int levelsRepeatableIndex = 0;
    LevelsDictionary levels;
};

}  // namespace Hypercasual::Template::GameplaySystem
