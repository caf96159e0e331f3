/*
 * Builds analytics events as JSON records, appends them to a file and keeps the latest ones in
 * memory. The event methods only assemble a record; Send does the rest in a fixed order: check for
 * a start, stamp, write, remember. Counters, the warning flag and the kept records share one State
 * in the current engine, so a new engine begins with none of them. Initialize has to run before
 * the events, and the queries read the State without creating it.
 */
#include "platform/services/AnalyticsSdk.h"

#include "platform/loop/Engine.h"
#include "platform/loop/Log.h"
#include "platform/services/SdkRecordFile.h"

namespace Platform {

namespace {
constexpr const char* kFileName = "analytics.jsonl";

// Each engine has its own SDK, as each run of the game has.
struct State final : EngineSystem {
    // Last: made on first use, possibly from another system's hook, it must not shift those before it.
    int Order() const override { return 10000; }
    int initializeCalls = 0;
    int writeFailures = 0;
    // Set by the first dropped event and not cleared afterwards, so one engine logs the warning at
    // most once.
    bool warnedUninitialized = false;
    std::deque<Json> records;
};

// Creates the State on first use and needs a current engine, so the paths that start, send or
// count go through here.
State& S() {
    return Engine::Current().System<State>();
}
// Gives null when there is no engine or nothing has used the SDK in it yet, so a query neither
// fails nor creates the State.
const State* Find() {
    return Engine::HasCurrent() ? Engine::Current().FindSystem<State>() : nullptr;
}

void Send(Json record) {
    State& s = S();
    if (s.initializeCalls == 0) {
        if (!s.warnedUninitialized) {
            s.warnedUninitialized = true;
            Log::Error("Analytics: events sent before the SDK was initialised are dropped");
        }
        return;
    }
    // The stamped line is a separate object: record stays without the time and can be moved into
    // the kept list below.
    Json line = Json::object();
    line["time"] = SdkRecordFile::Timestamp();
    line.update(record);
    std::string error;
    // A failed write returns before the record is kept, so Records() holds just what Append
    // accepted, and the failure shows in the counter instead.
    if (!SdkRecordFile::Append(kFileName, line, error)) {
        ++s.writeFailures;
        Log::Error("Analytics: event not recorded: {}", error);
        return;
    }
    s.records.push_back(std::move(record));
    // One record comes in per call, so removing one is enough to hold the limit: with 1024 kept,
    // the next push makes 1025 and the oldest goes.
    if (s.records.size() > AnalyticsSdk::kKept) s.records.pop_front();
}

// Shared by both progression overloads, so their records differ only in the score field.
Json Progression(ProgressionStatus status, const std::string& p1, const std::string& p2,
                 const std::string& p3) {
    return {{"event", "progression"},
            {"status", ProgressionStatusName(status)},
            {"progression01", p1},
            {"progression02", p2},
            {"progression03", p3}};
}
}  // namespace

std::string_view ProgressionStatusName(ProgressionStatus status) {
    switch (status) {
        case ProgressionStatus::Start:
            return "Start";
        case ProgressionStatus::Complete:
            return "Complete";
        case ProgressionStatus::Fail:
            return "Fail";
        // Leaves the switch for the shared return below, which also catches a value outside the
        // enum. With no default case, compilers can warn when a new enumerator is not handled.
        case ProgressionStatus::Undefined:
            break;
    }
    return "Undefined";
}

std::string_view ResourceFlowTypeName(ResourceFlowType flowType) {
    switch (flowType) {
        case ResourceFlowType::Source:
            return "Source";
        case ResourceFlowType::Sink:
            return "Sink";
        case ResourceFlowType::Undefined:
            break;
    }
    return "Undefined";
}

std::string_view ErrorSeverityName(ErrorSeverity severity) {
    switch (severity) {
        case ErrorSeverity::Debug:
            return "Debug";
        case ErrorSeverity::Info:
            return "Info";
        case ErrorSeverity::Warning:
            return "Warning";
        case ErrorSeverity::Error:
            return "Error";
        case ErrorSeverity::Critical:
            return "Critical";
        case ErrorSeverity::Undefined:
            break;
    }
    return "Undefined";
}

void AnalyticsSdk::Initialize() {
    // Counted before sending, because Send drops everything while the count is zero, and that
    // would include this record.
    ++S().initializeCalls;
    Send({{"event", "initialize"}});
}
bool AnalyticsSdk::IsInitialized() {
    return InitializeCalls() > 0;
}
int AnalyticsSdk::InitializeCalls() {
    const State* s = Find();
    return s ? s->initializeCalls : 0;
}

void AnalyticsSdk::NewDesignEvent(const std::string& eventId) {
    Send({{"event", "design"}, {"eventId", eventId}});
}

void AnalyticsSdk::NewProgressionEvent(ProgressionStatus status, const std::string& progression01,
                                       const std::string& progression02, const std::string& progression03) {
    Send(Progression(status, progression01, progression02, progression03));
}

void AnalyticsSdk::NewProgressionEvent(ProgressionStatus status, const std::string& progression01,
                                       const std::string& progression02, const std::string& progression03,
                                       int score) {
    Json record = Progression(status, progression01, progression02, progression03);
    record["score"] = score;
    Send(std::move(record));
}

void AnalyticsSdk::NewResourceEvent(ResourceFlowType flowType, const std::string& currency, float amount,
                                    const std::string& itemType, const std::string& itemId) {
    Send({{"event", "resource"},
          {"flowType", ResourceFlowTypeName(flowType)},
          {"currency", currency},
          {"amount", amount},
          {"itemType", itemType},
          {"itemId", itemId}});
}

void AnalyticsSdk::NewErrorEvent(ErrorSeverity severity, const std::string& message) {
    Send({{"event", "error"}, {"severity", ErrorSeverityName(severity)}, {"message", message}});
}

const std::deque<Json>& AnalyticsSdk::Records() {
    // An empty list that outlives every call, so a reference can be returned even when there is no
    // State.
    static const std::deque<Json> none;
    const State* s = Find();
    return s ? s->records : none;
}
int AnalyticsSdk::WriteFailures() {
    const State* s = Find();
    return s ? s->writeFailures : 0;
}

}  // namespace Platform
