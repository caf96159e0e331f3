#pragma once

#include <deque>
#include <string>

#include "platform/data/Json.h"

namespace Platform {

/// Status of a progression event.
enum class ProgressionStatus { Undefined, Start, Complete, Fail };
/// Whether a resource event adds to the player's stock (Source) or takes from it (Sink).
enum class ResourceFlowType { Undefined, Source, Sink };
enum class ErrorSeverity { Undefined, Debug, Info, Warning, Error, Critical };

/// The local stand-in of the analytics SDK, behind the operations a real SDK offers so one can replace it:
/// initialise, then design, progression, resource and error events. Each call that the SDK accepts is
/// appended as one JSON object a line, with its UTC time, to `<data-dir>/analytics.jsonl`
/// (`SdkRecordFile`):
///
///     {"time": "...", "event": "initialize"}
///     {"time": "...", "event": "design", "eventId": "LevelProgression_Start_4"}
///     {"time": "...", "event": "progression", "status": "Complete", "progression01": "LevelListed",
///      "progression02": "Completed", "progression03": "2", "score": 3}      (score only when given)
///     {"time": "...", "event": "resource", "flowType": "Source", "currency": "CoinsCurrency",
///      "amount": 3.0, "itemType": "CoinsItemType", "itemId": "Coins"}
///     {"time": "...", "event": "error", "severity": "Error", "message": "AdLoadingFail: ..."}
///
/// As with real SDKs, events sent before the first `Initialize` are dropped (logged once). A line that
/// cannot be written is logged as an error and counted in `WriteFailures`; it is never counted as sent.
/// The SDK's state belongs to the current engine and goes with it: starting and sending need a running
/// engine; the queries read as never started while none runs. Main thread only.
class AnalyticsSdk {
public:
    /// Starts the SDK; calling it again is harmless, as with real SDKs (and recorded again).
    static void Initialize();
    static bool IsInitialized();
    /// How many times the game asked for a start in the current engine (diagnostics and tests).
    static int InitializeCalls();

    static void NewDesignEvent(const std::string& eventId);
    static void NewProgressionEvent(ProgressionStatus status, const std::string& progression01,
                                    const std::string& progression02, const std::string& progression03);
    static void NewProgressionEvent(ProgressionStatus status, const std::string& progression01,
                                    const std::string& progression02, const std::string& progression03,
                                    int score);
    static void NewResourceEvent(ResourceFlowType flowType, const std::string& currency, float amount,
                                 const std::string& itemType, const std::string& itemId);
    static void NewErrorEvent(ErrorSeverity severity, const std::string& message);

    /// The latest `kKept` records the SDK accepted in the current engine, oldest first, as written (without
    /// "time"), also when no data folder is set.
    static const std::deque<Json>& Records();
    static constexpr std::size_t kKept = 1024;
    /// Records that were meant for the file but did not reach it.
    static int WriteFailures();
};

std::string_view ProgressionStatusName(ProgressionStatus status);
std::string_view ResourceFlowTypeName(ResourceFlowType flowType);
std::string_view ErrorSeverityName(ErrorSeverity severity);

}  // namespace Platform
