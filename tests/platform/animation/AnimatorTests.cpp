/*
 * Drives animation controllers from JSON through a real engine and checks what they do to a scene
 * object. Apart from the hash and malformed-data tests, each test writes a controller into a
 * temporary asset folder, instantiates an object that uses it, steps the engine by hand and reads
 * back states, transforms, component fields or recorded event calls. Time moves only when a test
 * asks for a frame, so the expected numbers follow from the sum of the steps. The parameters must
 * be set before the frame that is meant to react to them, because transitions are observed only
 * after a step.
 */
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include <gtest/gtest.h>

#include "platform/animation/AnimationEvents.h"
#include "platform/animation/AnimationTypes.h"
#include "platform/animation/Animator.h"
#include "platform/animation/AnimatorController.h"
#include "platform/data/AssetDatabase.h"
#include "platform/data/Json.h"
#include "platform/data/Template.h"
#include "platform/data/TypeRegistry.h"
#include "platform/loop/Engine.h"
#include "platform/loop/Log.h"
#include "platform/scene/Transform.h"

using namespace Platform;
namespace fs = std::filesystem;

namespace {

// A quarter of a second is exact in binary floating point, so repeated default frames add up
// without rounding and land exactly on times such as 0.5 and 1.
constexpr float kFrame = 0.25f;

/// A component with animatable fields and event operations.
class Glow final : public Component {
public:
    PLATFORM_TYPE(Glow)
    float intensity = 0.0f;
    Color tint{0, 0, 0, 1};
    int count = 0;
    // The names given here are the ones clip curves use after the type name, as in
    // "Glow.intensity", so renaming one breaks the JSON in the tests below.
    void Reflect(Fields& f) override { f("intensity", intensity)("tint", tint)("count", count); }

    // One received event. Keeping the calls in a list lets a test check their order and number as
    // well as the argument; Hit takes no argument and records 0.
    struct Call {
        std::string function;
        float value;
    };
    std::vector<Call> calls;
    void Hit() { calls.push_back({"Hit", 0.0f}); }
    void Step(float value) { calls.push_back({"Step", value}); }
};

// Gives every test its own engine and asset folder, so no controller, clip or scene object carries
// over from one test to the next.
class AnimatorTest : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // The folder name joins the test's name and the process id, which keeps test processes
        // running side by side from writing into each other's files.
        _root = fs::path(::testing::TempDir()) /
                ("animator-" + std::string(info->name()) + "-" + std::to_string(::getpid()));
        fs::create_directories(_root);
        engine = std::make_unique<Engine>(EngineOptions{.assetsRoot = _root});
        // The types must be registered before a template or controller that names them is loaded,
        // so this belongs here and not in the single tests.
        RegisterAnimationTypes(engine->types());
        engine->types().Register<Glow>();
        // Binds the function name written in a clip's event to a method. Step also receives a
        // number, which the event gives in its "float" field.
        AnimationEvents::Register<Glow>("Hit", &Glow::Hit);
        AnimationEvents::Register<Glow>("Step", &Glow::Step);
    }
    void TearDown() override {
        // The engine goes first, so nothing of it is still alive when its asset folder is deleted.
        engine.reset();
        fs::remove_all(_root);
    }

    // Stores JSON under a path relative to the asset root and makes missing parent folders, so
    // "clips/slide.json" needs no preparation. The stream is a temporary that closes at the end of
    // its statement, so the file is complete before a following load reads it.
    void Write(const std::string& path, const Json& json) {
        fs::create_directories((_root / path).parent_path());
        std::ofstream(_root / path) << json.dump(2);
    }

    /// An object "Walker" with an Animator playing `controller`, a Glow, and children "Body" and "Body/Flag".
    Animator& Make(const Json& controller) {
        // The controller has to be on disk before the object is instantiated, since the template's
        // Animator refers to it by this fixed name. For the same reason a test calls Make once: a
        // second call would overwrite the first controller's file.
        Write("c.json", controller);
        Write("walker.json", Json::parse(R"({
            "name": "Walker",
            "components": [{"type": "Animator", "controller": "c.json"}, {"type": "Glow"}],
            "children": [{"name": "Body", "children": [{"name": "Flag"}]}]
        })"));
        GameObject* go = Instantiate(*engine->assets().Load<Template>("walker.json"));
        return *go->GetComponent<Animator>();
    }

    // Runs `count` engine frames of `dt` seconds each. Tests pass their own `dt` where a step has
    // to end on, or jump over, a particular clip time.
    void Frames(int count, float dt = kFrame) {
        for (int i = 0; i < count; ++i) engine->Frame(dt);
    }

    std::unique_ptr<Engine> engine;

private:
    fs::path _root;
};

/// A clip moving the root's x from 0 to `to` over `length` seconds.
Json SlideClip(float length, float to, bool loop = false) {
    // The curve has no "path", so it moves the animated object itself. With `length` and `to` both
    // 1, x equals the clip time in seconds, which lets a test read the playback position straight
    // from the transform.
    return Json{
        {"loop", loop},
        {"curves",
         Json::array({Json{{"property", "localPosition"},
                           {"keys", Json::array({Json{{"time", 0}, {"value", {0, 0, 0}}},
                                                 Json{{"time", length}, {"value", {to, 0, 0}}}})}}})}};
}

TEST(AnimatorHash, IsFnv1a) {
    // The static_assert also requires the hash to be computable at compile time. The 32-bit result
    // is stored in an int, so hashes from 0x80000000 up, like the ones here, become negative; the
    // expected values need the same cast.
    static_assert(Animator::StringToHash("") == static_cast<int>(2166136261u));
    EXPECT_EQ(Animator::StringToHash("a"), static_cast<int>(0xe40c292cu));
    EXPECT_EQ(Animator::StringToHash("foobar"), static_cast<int>(0xbf9cf968u));
}

TEST_F(AnimatorTest, BoolConditionsSwitchBothWays) {
    Animator& animator = Make(Json::parse(R"({
        "parameters": [{"name": "IsRunning", "type": "bool"}],
        "states": [{"name": "Idle"}, {"name": "Run"}],
        "transitions": [
            {"from": "Idle", "to": "Run", "conditions": [{"parameter": "IsRunning", "mode": "If"}]},
            {"from": "Run", "to": "Idle", "conditions": [{"parameter": "IsRunning", "mode": "IfNot"}]}
        ]
    })"));
    Frames(2);
    EXPECT_TRUE(animator.IsInState("Idle"));
    // The parameter is set by name here and read by hash on the next line, and later cleared by
    // hash: both forms must reach the same parameter.
    animator.SetBool("IsRunning", true);
    EXPECT_TRUE(animator.GetBool(Animator::StringToHash("IsRunning")));
    Frames(1);
    EXPECT_EQ(animator.GetCurrentStateName(), "Run");
    // A bool is not used up by the transition it allows. It stays true over these frames, and Run
    // is left only once it turns false.
    Frames(3);
    EXPECT_TRUE(animator.IsInState("Run"));
    animator.SetBool(Animator::StringToHash("IsRunning"), false);
    Frames(1);
    EXPECT_TRUE(animator.IsInState("Idle"));
}

TEST_F(AnimatorTest, TriggerIsConsumedByTheTransitionThatUsesIt) {
    // Jump can be entered from any state, so a trigger that stayed set would start it again after
    // it ended. Its clip lasts 0.5 s, and exit time 1 means one full pass, after which the
    // animator returns to Idle.
    Animator& animator = Make(
        Json{{"parameters", Json::parse(R"([{"name": "Jump", "type": "trigger"}])")},
             {"states",
              Json::array({Json{{"name", "Idle"}}, Json{{"name", "Jump"}, {"clip", SlideClip(0.5f, 1)}}})},
             {"transitions", Json::parse(R"([
            {"from": "Any", "to": "Jump", "conditions": [{"parameter": "Jump", "mode": "If"}]},
            {"from": "Jump", "to": "Idle", "hasExitTime": true, "exitTime": 1}
        ])")}});
    std::vector<std::string> visited;
    animator.SetTrigger("Jump");
    // Twelve frames are 3 s, far longer than the 0.5 s jump, so a second jump would have time to
    // show up. Only changes of state are noted, which makes a repeat appear as a further "Jump" in
    // the list.
    for (int i = 0; i < 12; ++i) {
        Frames(1);
        const std::string state(animator.GetCurrentStateName());
        if (visited.empty() || visited.back() != state) visited.push_back(state);
    }
    EXPECT_EQ(visited, (std::vector<std::string>{"Jump", "Idle"}));

    // A reset trigger fires nothing.
    animator.SetTrigger("Jump");
    animator.ResetTrigger("Jump");
    Frames(2);
    EXPECT_TRUE(animator.IsInState("Idle"));
}

TEST_F(AnimatorTest, FloatConditionsCompareWithTheThreshold) {
    Animator& animator = Make(Json::parse(R"({
        "parameters": [{"name": "Speed", "type": "float", "default": 0}],
        "states": [{"name": "Idle"}, {"name": "Walk"}],
        "transitions": [
            {"from": "Idle", "to": "Walk", "conditions": [{"parameter": "Speed", "mode": "Greater", "threshold": 0.1}]},
            {"from": "Walk", "to": "Idle", "conditions": [{"parameter": "Speed", "mode": "Less", "threshold": 0.1}]}
        ]
    })"));
    struct Step {
        float speed;
        const char* expected;
    };
    // The steps run in order on one animator, and each starts in the state the last one left. Both
    // comparisons are strict: 0.1 does not lift Idle to Walk, and the same 0.1 does not drop Walk
    // to Idle, so at the threshold either state holds.
    const Step steps[] = {{0.05f, "Idle"}, {0.1f, "Idle"}, {0.5f, "Walk"}, {0.1f, "Walk"}, {0.09f, "Idle"}};
    for (const Step& s : steps) {
        SCOPED_TRACE("speed " + std::to_string(s.speed));
        animator.SetFloat("Speed", s.speed);
        Frames(1);
        EXPECT_EQ(animator.GetCurrentStateName(), s.expected);
    }
}

TEST_F(AnimatorTest, StateSpeedIsScaledByItsFloatParameter) {
    Animator& animator =
        Make(Json{{"parameters", Json::parse(R"([{"name": "Pace", "type": "float", "default": 1}])")},
                  {"states", Json::array({Json{{"name", "Slide"},
                                               {"clip", SlideClip(1.0f, 1.0f)},
                                               {"speed", 0.5},
                                               {"speedParameter", "Pace"}}})}});
    Frames(1);
    // The state's speed is multiplied by the parameter, whose default is 1: 0.25 s * 0.5 * 1 =
    // 0.125 of a clip in which x equals the time.
    EXPECT_FLOAT_EQ(animator.transform().localPosition().x, 0.125f);
    animator.SetFloat("Pace", 4.0f);  // 0.5 * 4: twice real time
    Frames(1);
    // The new pace counts only from the moment it is set: 0.125 + 0.25 * 2 = 0.625. Multiplying
    // the whole elapsed time by the new speed would give 1 instead.
    EXPECT_FLOAT_EQ(animator.transform().localPosition().x, 0.625f);
    EXPECT_FLOAT_EQ(animator.GetCurrentStateNormalizedTime(), 0.625f);
}

TEST_F(AnimatorTest, ClipsSampleTransformsFlagsAndFields) {
    // The clip gives no length, and its last keys at 1 s mark its end. The scale curve stops at
    // 0.5 s and holds 3 from there. The active flag cannot be blended, so it keeps each key's
    // value until the next key. The tint keys mix two notations, four numbers and a hex string,
    // within one curve.
    Animator& animator = Make(Json::parse(R"({
        "states": [{"name": "Show", "clip": {"curves": [
            {"path": "Body", "property": "localPosition",
             "keys": [{"time": 0, "value": [0, 0, 0]}, {"time": 1, "value": [2, 4, 0]}]},
            {"path": "Body", "property": "localScale",
             "keys": [{"time": 0, "value": [1, 1, 1]}, {"time": 0.5, "value": [3, 3, 3]}]},
            {"path": "Body", "property": "localRotation",
             "keys": [{"time": 0, "value": [0, 0, 0]}, {"time": 1, "value": [0, 90, 0]}]},
            {"path": "Body/Flag", "property": "active",
             "keys": [{"time": 0, "value": true}, {"time": 0.5, "value": false}, {"time": 0.75, "value": true}]},
            {"property": "Glow.intensity", "keys": [{"time": 0, "value": 0}, {"time": 1, "value": 8}]},
            {"property": "Glow.tint", "keys": [{"time": 0, "value": [0, 0, 0, 1]}, {"time": 1, "value": "#FF0000FF"}]}
        ]}}]
    })"));
    Transform& body = *animator.transform().Find("Body");
    GameObject& flag = animator.transform().Find("Body/Flag")->gameObject();
    Glow& glow = *animator.GetComponent<Glow>();
    struct Expect {
        float time;
        float x;
        float scale;
        float yaw;
        bool flag;
        float intensity;
        float red;
    };
    // The first row by hand: a quarter of the way x is 2 * 0.25 = 0.5, scale is halfway to its 0.5
    // s key and so 2, yaw is 90 * 0.25 = 22.5, and intensity is 8 * 0.25 = 2. The rows must stay
    // in rising time order, because the loop steps by the difference between them.
    const Expect expects[] = {
        {0.25f, 0.5f, 2.0f, 22.5f, true, 2.0f, 0.25f}, {0.5f, 1.0f, 3.0f, 45.0f, false, 4.0f, 0.5f},
        {0.75f, 1.5f, 3.0f, 67.5f, true, 6.0f, 0.75f}, {1.0f, 2.0f, 3.0f, 90.0f, true, 8.0f, 1.0f},
        {1.5f, 2.0f, 3.0f, 90.0f, true, 8.0f, 1.0f},  // a clamped clip holds its end
    };
    float now = 0.0f;
    for (const Expect& e : expects) {
        // One frame covers the whole gap to the next row, so the last one steps 0.5 s and runs
        // past the clip's end.
        Frames(1, e.time - now);
        now = e.time;
        SCOPED_TRACE("at " + std::to_string(e.time));
        EXPECT_FLOAT_EQ(body.localPosition().x, e.x);
        EXPECT_FLOAT_EQ(body.localPosition().y, 2.0f * e.x);
        EXPECT_FLOAT_EQ(body.localScale().z, e.scale);
        // The yaw is read back out of a stored rotation, which costs some rounding, hence a
        // tolerance in place of an almost exact comparison.
        EXPECT_NEAR(body.localEulerAngles().y, e.yaw, 1e-3f);
        EXPECT_EQ(flag.activeSelf(), e.flag);
        EXPECT_FLOAT_EQ(glow.intensity, e.intensity);
        EXPECT_FLOAT_EQ(glow.tint.r, e.red);
        EXPECT_EQ(glow.tint.a, 1.0f);
    }
}

TEST_F(AnimatorTest, LoopingClipsWrapAndQuaternionKeysTurnTheShortWay) {
    // Looping is set on the state here, while the clip itself says nothing about it. The two
    // quaternions have a negative dot product, so one must be negated before blending; otherwise
    // the turn would go 270 degrees the other way and stand at 292.5 after a quarter.
    Animator& animator = Make(Json{
        {"states", Json::array({Json{{"name", "Spin"}, {"loop", true}, {"clip", Json::parse(R"({"curves": [
            {"property": "localRotation", "keys": [{"time": 0, "value": [0, 0, 0, 1]},
                                                   {"time": 1, "value": [0, -0.7071068, 0, -0.7071068]}]},
            {"path": "Body", "property": "localPosition",
             "keys": [{"time": 0, "value": [0, 0, 0]}, {"time": 1, "value": [4, 0, 0]}]}
        ]})")}}})}});
    Frames(5);  // 1.25 s: 0.25 s into the second loop
    EXPECT_FLOAT_EQ(animator.transform().Find("Body")->localPosition().x, 1.0f);
    // The last key is +90 degrees of yaw written with a negated quaternion; a quarter in is 22.5.
    EXPECT_NEAR(animator.transform().localEulerAngles().y, 22.5f, 1e-3f);
}

TEST_F(AnimatorTest, EventsFireOncePerPassAcrossLoopWraps) {
    // The events are listed out of time order on purpose of the check: the expected calls follow
    // their times, 0.25 before 0.75, and not their place in the file.
    Animator& animator = Make(Json{
        {"states",
         Json::array({Json{{"name", "Walk"}, {"clip", Json::parse(R"({"length": 1, "loop": true, "events": [
                                {"time": 0.75, "function": "Step", "float": 2},
                                {"time": 0.25, "function": "Hit"}
                            ]})")}}})}});
    Glow& glow = *animator.GetComponent<Glow>();
    // An event fires in the frame that reaches its time and not in the one that starts from it. So
    // the frame ending at 0.25 calls Hit, and the next, from 0.25 to 0.5, calls nothing.
    Frames(1, 0.25f);  // lands exactly on the first event
    Frames(1, 0.25f);  // leaves it: no second call
    // These frames end at 0.8, 1.1 and 1.4: the first passes Step at 0.75, the last passes the
    // second loop's Hit at 1.25. The next two reach 2.0 and pass its Step at 1.75.
    Frames(3, 0.3f);   // 1.4 s, across the wrap
    Frames(2, 0.3f);   // 2.0 s
    std::vector<std::string> order;
    for (const auto& call : glow.calls) order.push_back(call.function);
    EXPECT_EQ(order, (std::vector<std::string>{"Hit", "Step", "Hit", "Step"}));
    ASSERT_EQ(glow.calls.size(), 4u);
    EXPECT_EQ(glow.calls[1].value, 2.0f);
}

TEST_F(AnimatorTest, SeveralLoopsInOneUpdateFireEveryPassInOrder) {
    Animator& animator = Make(Json{
        {"states",
         Json::array({Json{{"name", "Walk"}, {"clip", Json::parse(R"({"length": 0.1, "loop": true, "events": [
                                          {"time": 0.02, "function": "Hit"},
                                          {"time": 0.07, "function": "Step"}
                                      ]})")}}})}});
    // In running time the events lie at 0.02, 0.07, 0.12, 0.17 and 0.22, all within this one
    // frame; the next Step, at 0.27, is still ahead. Handling only the last partial loop would
    // lose four of the five calls.
    Frames(1, 0.25f);  // two and a half loops
    std::vector<std::string> order;
    for (const auto& call : animator.GetComponent<Glow>()->calls) order.push_back(call.function);
    EXPECT_EQ(order, (std::vector<std::string>{"Hit", "Step", "Hit", "Step", "Hit"}));
}

TEST_F(AnimatorTest, UnhandledEventsAreReportedOnce) {
    std::vector<std::string> errors;
    // The sink holds a reference to the local list, so the previous sink must be put back before
    // the test returns. The line arrives as a string_view and is copied into a string to outlive
    // the call.
    auto previous = Log::SetSink([&](Log::Level level, std::string_view line) {
        if (level == Log::Level::Error) errors.emplace_back(line);
    });
    Make(Json::parse(R"({"states": [{"name": "A", "clip": {"length": 0.25, "loop": true,
                         "events": [{"time": 0.1, "function": "NobodyListens"}]}}]})"));
    // Four frames are four passes of the 0.25 s clip, so the event comes up four times but may be
    // reported just once.
    Frames(4);
    Log::SetSink(previous);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("NobodyListens"), std::string::npos);
}

TEST_F(AnimatorTest, DisabledAnimatorKeepsItsPose) {
    Animator& animator =
        Make(Json{{"states", Json::array({Json{{"name", "Slide"}, {"clip", SlideClip(1, 1)}}})}});
    Frames(1);
    EXPECT_FLOAT_EQ(animator.transform().localPosition().x, 0.25f);
    animator.SetEnabled(false);
    animator.transform().SetLocalPosition({7, 0, 0});  // the pose is nobody's but ours now
    // Disabling stops both the writing of the pose and the clock. Had time run on during these two
    // frames, the slide would stand at 1 after the next enabled frame, not at 0.5.
    Frames(2);
    EXPECT_FLOAT_EQ(animator.transform().localPosition().x, 7.0f);
    animator.SetEnabled(true);
    Frames(1);
    EXPECT_FLOAT_EQ(animator.transform().localPosition().x, 0.5f);  // resumes where it stopped
}

TEST_F(AnimatorTest, CrossfadeBlendsFromThePoseAtTheTransition) {
    Animator& animator = Make(Json::parse(R"({
        "parameters": [{"name": "Go", "type": "trigger"}],
        "states": [
            {"name": "A", "clip": {"curves": [{"property": "localPosition", "keys": [{"time": 0, "value": [0, 0, 0]}]}]}},
            {"name": "B", "clip": {"curves": [{"property": "localPosition", "keys": [{"time": 0, "value": [8, 0, 0]}]}]}}
        ],
        "transitions": [{"from": "A", "to": "B", "duration": 1, "conditions": [{"parameter": "Go", "mode": "If"}]}]
    })"));
    Frames(1);
    animator.SetTrigger("Go");
    // The target counts as the current state as soon as the transition starts, though the blend
    // has yet to move the pose.
    Frames(1);
    EXPECT_TRUE(animator.IsInState("B"));
    EXPECT_TRUE(animator.IsInTransition());
    Frames(2);
    // The blend time starts after the frame that took the transition: two more frames are 0.5 s of
    // the 1 s duration, so x is halfway from 0 to 8.
    EXPECT_FLOAT_EQ(animator.transform().localPosition().x, 4.0f);
    // These bring the blend to its full second, where the transition ends and only B's pose is
    // left.
    Frames(2);
    EXPECT_FALSE(animator.IsInTransition());
    EXPECT_FLOAT_EQ(animator.transform().localPosition().x, 8.0f);
}

TEST_F(AnimatorTest, ExitTimeBelowOneComesRoundEveryLoop) {
    Animator& animator = Make(Json{
        {"parameters", Json::parse(R"([{"name": "Done", "type": "bool"}])")},
        {"states",
         Json::array({Json{{"name", "Loop"}, {"clip", SlideClip(1, 1, true)}}, Json{{"name", "End"}}})},
        {"transitions", Json::parse(R"([{"from": "Loop", "to": "End", "hasExitTime": true, "exitTime": 0.5,
                                         "conditions": [{"parameter": "Done", "mode": "If"}]}])")}});
    // The exit point at 0.5 went by while Done was still false, so that chance is lost.
    Frames(3);  // 0.75: past this loop's exit point
    animator.SetBool("Done", true);
    // Being past the exit point is not enough, even with Done set: the transition waits until
    // playback crosses 0.5 within a loop again, which happens at 1.5 s.
    Frames(2);  // 1.25
    EXPECT_TRUE(animator.IsInState("Loop"));
    Frames(1);  // 1.5: the exit point of the second loop
    EXPECT_TRUE(animator.IsInState("End"));
}

TEST_F(AnimatorTest, MalformedDataNamesTheFileAndPath) {
    struct Case {
        const char* name;
        const char* json;
        const char* path;
    };
    // Each text is valid JSON, so what fails is its meaning. The path is where the loader must
    // place the blame, with indexes from zero: of two equal state names it is the second, of
    // unordered keys the later one's time. Three rotation numbers are angles and four a
    // quaternion, and a curve may not mix them. A transition with neither condition nor exit time
    // is refused as a whole.
    const Case cases[] = {
        {"unknown target state",
         R"({"states": [{"name": "A"}], "transitions": [{"from": "A", "to": "B", "hasExitTime": true}]})",
         "/transitions/0/to"},
        {"unknown parameter",
         R"({"states": [{"name": "A"}], "transitions": [{"from": "Any", "to": "A",
             "conditions": [{"parameter": "Nope", "mode": "If"}]}]})",
         "/transitions/0/conditions/0/parameter"},
        {"mode against type",
         R"({"parameters": [{"name": "F", "type": "float"}], "states": [{"name": "A"}],
             "transitions": [{"from": "Any", "to": "A", "conditions": [{"parameter": "F", "mode": "If"}]}]})",
         "/transitions/0/conditions/0/mode"},
        {"unknown mode",
         R"({"parameters": [{"name": "F", "type": "float"}], "states": [{"name": "A"}],
             "transitions": [{"from": "Any", "to": "A", "conditions": [{"parameter": "F", "mode": "Bigger"}]}]})",
         "/transitions/0/conditions/0/mode"},
        {"transition firing every frame",
         R"({"states": [{"name": "A"}], "transitions": [{"from": "A", "to": "A"}]})", "/transitions/0"},
        {"speed parameter not a float",
         R"({"parameters": [{"name": "B", "type": "bool"}], "states": [{"name": "A", "speedParameter": "B"}]})",
         "/states/0/speedParameter"},
        {"duplicate state", R"({"states": [{"name": "A"}, {"name": "A"}]})", "/states/1/name"},
        {"unknown default", R"({"states": [{"name": "A"}], "defaultState": "Z"})", "/defaultState"},
        {"unknown property", R"({"states": [{"name": "A", "clip": {"curves": [{"property": "colour", "keys": [
             {"time": 0, "value": 1}]}]}}]})",
         "/states/0/clip/curves/0/property"},
        {"keys out of order",
         R"({"states": [{"name": "A", "clip": {"curves": [{"property": "localScale", "keys": [
             {"time": 1, "value": [1, 1, 1]}, {"time": 0.5, "value": [1, 1, 1]}]}]}}]})",
         "/states/0/clip/curves/0/keys/1/time"},
        {"mixed rotation keys", R"({"states": [{"name": "A", "clip": {"curves": [{"property": "localRotation",
             "keys": [{"time": 0, "value": [0, 0, 0]}, {"time": 1, "value": [0, 0, 0, 1]}]}]}}]})",
         "/states/0/clip/curves/0/keys/1/value"},
        {"event without function", R"({"states": [{"name": "A", "clip": {"events": [{"time": 0}]}}]})",
         "/states/0/clip/events/0/function"},
        {"missing clip file", R"({"states": [{"name": "A", "clip": "nowhere.json"}]})", "/states/0/clip"},
        {"unknown field", R"({"states": [{"name": "A", "speeed": 2}]})", "/states/0/speeed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The case's index, taken from its address in the array, gives each case its own file, so
        // no load can be answered by an asset cached for an earlier one.
        const std::string file = std::string("bad-") + std::to_string(&c - cases) + ".json";
        Write(file, Json::parse(c.json));
        try {
            engine->assets().Load<AnimatorController>(file);
            // Reached only when the load did not throw, which is a failure here. An exception of
            // another type is not caught below and fails the test too.
            ADD_FAILURE() << "loaded without an error";
        } catch (const DataError& e) {
            EXPECT_NE(e.file().find(file), std::string::npos) << e.what();
            EXPECT_EQ(e.jsonPath(), c.path) << e.what();
        }
    }

    // A clip asset's own problems name the clip's file.
    Write("clips/bad.json", Json::parse(R"({"curves": [{"property": "localPosition", "keys": [
        {"time": 0, "value": true}]}]})"));
    // This controller is correct in itself and only refers to the bad clip. The error must
    // therefore give a path inside the clip's file, unlike the missing-file case above, which is
    // blamed on the controller's "clip" field.
    Write("uses-bad.json", Json::parse(R"({"states": [{"name": "A", "clip": "clips/bad.json"}]})"));
    try {
        engine->assets().Load<AnimatorController>("uses-bad.json");
        ADD_FAILURE() << "loaded without an error";
    } catch (const DataError& e) {
        EXPECT_NE(e.file().find("clips/bad.json"), std::string::npos) << e.what();
        EXPECT_EQ(e.jsonPath(), "/curves/0/keys/0/value") << e.what();
    }
}

TEST_F(AnimatorTest, ClipAssetsAreSharedByPath) {
    Write("clips/slide.json", SlideClip(1, 2));
    Animator& animator = Make(Json::parse(R"({"states": [{"name": "A", "clip": "clips/slide.json"},
                                                        {"name": "B", "clip": "clips/slide.json", "speed": 2}]})"));
    Frames(2);
    // The clip covers 2 units in 1 s, so 0.5 s at normal speed gives 1.
    EXPECT_FLOAT_EQ(animator.transform().localPosition().x, 1.0f);
    animator.Play("B");
    Frames(1);
    // Play starts B from its beginning, and at speed 2 a single 0.25 s frame reaches clip time
    // 0.5, again x = 1. Had A gone on playing, x would be 1.5.
    EXPECT_FLOAT_EQ(animator.transform().localPosition().x, 1.0f);
    // This compares identity, not content: loading the path again must give the very object that
    // state B holds. A change made to a loaded clip would thus show in every state that uses its
    // file.
    EXPECT_EQ(engine->assets().Load<AnimationClip>("clips/slide.json"),
              animator.controller->states[1].clip.Get());
}

}  // namespace
