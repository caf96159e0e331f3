/*
 * Turns level results into analytics SDK events behind a single gate. Init, reached from Awake or
 * from the consent panel's accept, sets the flag that CanSend tests together with the settings
 * switch, and Stop clears it. The event methods report their call first and return if the gate is
 * closed, so the report sink also shows calls that sent nothing. Level events go out in pairs, one
 * keyed by index and one by listIndex.
 */
#include "services/GameAnaylticsProxy.h"

#include <string>

#include <fmt/format.h>

#include "core/CommonSettings.h"
#include "platform/services/ServiceCallSink.h"
#include "platform/services/AnalyticsSdk.h"
#include "core/Consent.h"

namespace Hypercasual::Template::Services {

using Platform::AnalyticsSdk;
using Platform::ProgressionStatus;

void GameAnaylticsProxy::Awake() {
    if (Consent::IsAccepted()) Init();
}

void GameAnaylticsProxy::Init() {
    Platform::ReportServiceCall("GameAnaylticsProxy.Init()");
    // Returns before the flag is set, so a proxy whose switch was off at Init stays closed until
    // Init runs again with it on.
    if (!CommonSettings::Required().UseGameAnalytics()) return;
    AnalyticsSdk::Initialize();
    _isInited = true;
}

void GameAnaylticsProxy::Stop() {
    Platform::ReportServiceCall("GameAnaylticsProxy.Stop()");
    _isInited = false;
}

// The switch is read again for each event, so turning it off after Init drops events without a
// call to Stop.
bool GameAnaylticsProxy::CanSend() const {
    return _isInited && CommonSettings::Required().UseGameAnalytics();
}

void GameAnaylticsProxy::GDPRAccept() {
    Platform::ReportServiceCall("GameAnaylticsProxy.GDPRAccept()");
    // Init must have run first: an event that arrives while the gate is closed is dropped, not
    // queued for later.
    if (!CanSend()) return;
    AnalyticsSdk::NewDesignEvent("GDPR_Accept");
}

void GameAnaylticsProxy::LevelStart(int index, int listIndex) {
    Platform::ReportServiceCall(fmt::format("GameAnaylticsProxy.LevelStart({}, {})", index, listIndex));
    if (!CanSend()) return;
    // LevelStart(4, 1) sends "LevelProgression_Start_4" and "LevelListed_Start_1", then the
    // progression events with "4" and "1" as their last part.
    AnalyticsSdk::NewDesignEvent(fmt::format("LevelProgression_Start_{}", index));
    AnalyticsSdk::NewDesignEvent(fmt::format("LevelListed_Start_{}", listIndex));
    AnalyticsSdk::NewProgressionEvent(ProgressionStatus::Start, "LevelProgression", "Start",
                                      std::to_string(index));
    AnalyticsSdk::NewProgressionEvent(ProgressionStatus::Start, "LevelListed", "Start",
                                      std::to_string(listIndex));
}

void GameAnaylticsProxy::LevelCompleted(int index, int listIndex, int moneyCollected) {
    Platform::ReportServiceCall(
        fmt::format("GameAnaylticsProxy.LevelCompleted({}, {}, {})", index, listIndex, moneyCollected));
    if (!CanSend()) return;
    AnalyticsSdk::NewDesignEvent(fmt::format("LevelProgression_Completed_{}", index));
    AnalyticsSdk::NewDesignEvent(fmt::format("LevelListed_Completed_{}", listIndex));
    AnalyticsSdk::NewProgressionEvent(ProgressionStatus::Complete, "LevelProgression", "Completed",
                                      std::to_string(index), moneyCollected);
    AnalyticsSdk::NewProgressionEvent(ProgressionStatus::Complete, "LevelListed", "Completed",
                                      std::to_string(listIndex), moneyCollected);
    // One number has three uses: with moneyCollected 3, both progression events score 3, this
    // event adds 3.0 "Coins", and the last design event is "AnyLevel_Stars_3".
    AnalyticsSdk::NewResourceEvent(Platform::ResourceFlowType::Source, "CoinsCurrency",
                                   static_cast<float>(moneyCollected), "CoinsItemType", "Coins");
    AnalyticsSdk::NewDesignEvent(fmt::format("AnyLevel_Stars_{}", moneyCollected));
}

void GameAnaylticsProxy::LevelFailed(int index, int listIndex, int moneyCollected) {
    Platform::ReportServiceCall(
        fmt::format("GameAnaylticsProxy.LevelFailed({}, {}, {})", index, listIndex, moneyCollected));
    if (!CanSend()) return;
    AnalyticsSdk::NewDesignEvent(fmt::format("LevelProgression_Fail_{}", index));
    AnalyticsSdk::NewDesignEvent(fmt::format("LevelListed_Fail_{}", listIndex));
    // On a failure the money is passed only as the score; no resource event follows, so it is not
    // reported as coins gained.
    AnalyticsSdk::NewProgressionEvent(ProgressionStatus::Fail, "LevelProgression", "Fail",
                                      std::to_string(index), moneyCollected);
    AnalyticsSdk::NewProgressionEvent(ProgressionStatus::Fail, "LevelListed", "Fail",
                                      std::to_string(listIndex), moneyCollected);
    AnalyticsSdk::NewDesignEvent("AnyLevel_Fail");
}

}  // namespace Hypercasual::Template::Services
