#pragma once

#include "core/LevelServices.h"
#include "core/SingletonMono.h"

namespace Hypercasual::Template::Services {

/// The level events for the analytics SDK, sent once the player has accepted the consent panel ("npa" 0)
/// and `CommonSettings.UseGameAnalytics` is on; before that every event is dropped. Every call is also
/// reported to the engine's service-call sink (`Platform::ReportServiceCall`) as
/// "GameAnaylticsProxy.<operation>(<arguments>)".
class GameAnaylticsProxy final : public Utilities::SingletonMono<GameAnaylticsProxy>, public ILevelAnalytics {
public:
    PLATFORM_TYPE(GameAnaylticsProxy)

    /// Initialises the SDK (with the switch on) and lets events through. Called on creation after consent
    /// and by the consent panel's accept; a second call initialises again.
    void Init();
    /// The consent panel's accept, right after `Init`: design event "GDPR_Accept".
    void GDPRAccept();
    /// The consent taken back: from now on every event is dropped, as before `Init`. The SDK has no stop;
    /// what it was sent before stays sent.
    void Stop();

    /// Design "LevelProgression_Start_<index>", "LevelListed_Start_<listIndex>", then the progression
    /// events Start "LevelProgression"/"Start"/index and "LevelListed"/"Start"/listIndex.
    void LevelStart(int index, int listIndex) override;
    /// Design "LevelProgression_Completed_<index>", "LevelListed_Completed_<listIndex>", the progression
    /// events Complete with score moneyCollected, the resource event Source "CoinsCurrency" moneyCollected
    /// "CoinsItemType" "Coins", then design "AnyLevel_Stars_<moneyCollected>".
    void LevelCompleted(int index, int listIndex, int moneyCollected = 0) override;
    /// Design "LevelProgression_Fail_<index>", "LevelListed_Fail_<listIndex>", the progression events Fail
    /// with score moneyCollected, then design "AnyLevel_Fail".
    void LevelFailed(int index, int listIndex, int moneyCollected = 0) override;

    bool IsInited() const { return _isInited; }

protected:
    void Awake() override;

private:
    /// Whether events may be sent now.
    bool CanSend() const;

    bool _isInited = false;
};

}  // namespace Hypercasual::Template::Services
