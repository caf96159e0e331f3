#pragma once

#include "platform/loop/Engine.h"

namespace Hypercasual::Template {

/// What the level flow asks of the advert service. The game state only knows this interface; the service
/// (`Services::AdsProxy`, above the game) implements it, so the calls keep their place in the level's steps.
class ILevelAdverts {
public:
    /// A level pre-started, or started without a pre-start.
    virtual void ShowAds(int progressionLevel) = 0;
    /// A level failed.
    virtual void ShowFailAds(int progressionLevel) = 0;

protected:
    ~ILevelAdverts() = default;
};

/// What the level flow reports to analytics (`Services::GameAnaylticsProxy` implements it).
class ILevelAnalytics {
public:
    virtual void LevelStart(int index, int listIndex) = 0;
    virtual void LevelCompleted(int index, int listIndex, int moneyCollected) = 0;
    virtual void LevelFailed(int index, int listIndex, int moneyCollected) = 0;

protected:
    ~ILevelAnalytics() = default;
};

/// Ends the level being played; the session (`GameplaySystem::Gameplay`) implements it, for drivers in the
/// template core that know no level.
class ICurrentLevel {
public:
    virtual void CompleteCurrentLevel() = 0;
    virtual void FailCurrentLevel() = 0;

protected:
    ~ICurrentLevel() = default;
};

/// The first active component implementing `Service` in the loaded scenes, or null: looked up at each call,
/// as the services' own `Instance` does.
template <class Service>
Service* FindLevelService() {
    return Platform::Engine::Current().FindFirstObjectOfType<Service>();
}

}  // namespace Hypercasual::Template
