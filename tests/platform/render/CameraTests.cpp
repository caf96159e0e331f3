/*
 * Checks that the camera's pixel, ray and matrix conversions agree with one another and with
 * hand-worked values, and how the main camera is chosen. The fixture owns an engine, and
 * MakeCamera builds a game object with a tag, pose and Camera component for a test to adjust
 * through public fields. Screen points are in pixels from the bottom left, with z as the distance
 * along the camera's forward axis. Apart from the ray test that sets an 800x800 screen, the pixel
 * expectations assume 540x960.
 */
#include <gtest/gtest.h>

#include <string>

#include <glm/gtx/string_cast.hpp>

#include "platform/data/Fields.h"
#include "platform/data/TypeRegistry.h"
#include "platform/input/Screen.h"
#include "platform/loop/Engine.h"
#include "platform/loop/Random.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderTypes.h"
#include "platform/scene/Transform.h"

namespace {

using Platform::Camera;
using Platform::Screen;

// Compares by the length of the difference, so the tolerance bounds the whole vector. A NaN fails
// too, since the less-than is then false. Failures are reported at this line, so callers in loops
// add a SCOPED_TRACE.
void ExpectNear(const glm::vec3& actual, const glm::vec3& expected, float tolerance = 1e-4f) {
    EXPECT_LT(glm::length(actual - expected), tolerance)
        << glm::to_string(actual) << " vs " << glm::to_string(expected);
}

class CameraTest : public ::testing::Test {
protected:
    CameraTest() { Platform::RegisterRenderTypes(engine.types()); }

    Camera* MakeCamera(const glm::vec3& position, const glm::vec3& euler, const char* tag = "Untagged") {
        auto* go = Platform::GameObject::Create("Camera");
        go->SetTag(tag);
        go->transform().SetPosition(position);
        go->transform().SetEulerAngles(euler);
        return go->AddComponent<Camera>();
    }

    Platform::Engine engine{{.assetsRoot = WALKERS_ASSETS_DIR}};
};

TEST_F(CameraTest, RaysThroughKnownPixelsOfA90DegreeView) {
    Screen::SetResolution(800, 800);
    struct Case {
        glm::vec2 pixel;
        glm::vec3 localDirection;  // in the camera's axes: right, up, forward
    };
    // At 90 degrees the view reaches tan(45) = 1 to either side at depth 1, so pixel x maps to x /
    // 400 - 1: 600 gives 0.5 and 800 gives 1. The screen is square, so y works the same way.
    const Case cases[] = {
        {{400, 400}, {0, 0, 1}}, {{800, 400}, {1, 0, 1}}, {{0, 400}, {-1, 0, 1}}, {{400, 800}, {0, 1, 1}},
        {{400, 0}, {0, -1, 1}},  {{800, 800}, {1, 1, 1}}, {{0, 0}, {-1, -1, 1}},  {{600, 400}, {0.5f, 0, 1}},
    };
    const glm::vec3 eulers[] = {{0, 0, 0}, {0, 90, 0}, {30, -45, 10}};
    for (const glm::vec3& euler : eulers) {
        Camera* camera = MakeCamera({1, 2, 3}, euler);
        camera->fieldOfView = 90.0f;
        const glm::quat rotation = camera->transform().rotation();
        for (const Case& c : cases) {
            SCOPED_TRACE("euler " + glm::to_string(euler) + ", pixel " + glm::to_string(c.pixel));
            const Platform::Ray ray = camera->ScreenPointToRay({c.pixel, 0});
            ExpectNear(ray.direction, rotation * glm::normalize(c.localDirection));
            // The origin lies on the near plane.
            EXPECT_NEAR(glm::dot(ray.origin - camera->transform().position(), camera->transform().forward()),
                        camera->nearClipPlane, 1e-5f);
        }
        ExpectNear(camera->ScreenPointToRay({400, 400, 0}).direction, camera->transform().forward());
    }
}

TEST_F(CameraTest, PointAheadProjectsToTheScreenCentre) {
    Camera* camera = MakeCamera({0, 5, -10}, {20, 30, 0});
    const glm::vec3 ahead = camera->transform().position() + camera->transform().forward() * 7.0f;
    // A 540x960 screen has its centre at 270, 480, and z is the 7 units walked along forward, not
    // a normalized depth.
    ExpectNear(camera->WorldToScreenPoint(ahead), {270, 480, 7});
    // The transform's right is the screen's right, its up the screen's top.
    const glm::vec3 right = camera->WorldToScreenPoint(ahead + camera->transform().right());
    const glm::vec3 up = camera->WorldToScreenPoint(ahead + camera->transform().up());
    EXPECT_GT(right.x, 270.0f);
    EXPECT_NEAR(right.y, 480.0f, 1e-3f);
    EXPECT_GT(up.y, 480.0f);
    EXPECT_NEAR(up.x, 270.0f, 1e-3f);
}

TEST_F(CameraTest, ProjectionAndRayCastAreInverses) {
    Platform::Random::InitState(7);
    for (bool orthographic : {false, true}) {
        SCOPED_TRACE(orthographic ? "orthographic" : "perspective");
        Camera* camera = MakeCamera({3, 8, -6}, {35, 20, 5});
        camera->orthographic = orthographic;
        camera->orthographicSize = 4.0f;
        const glm::mat4 viewProjection = camera->projectionMatrix() * camera->worldToCameraMatrix();
        for (int i = 0; i < 50; ++i) {
            // Depth starts at 1 to keep the points in front of the camera, where the perspective
            // divide is well defined. Sideways they may fall off the screen; the conversions must
            // hold there too.
            const glm::vec3 local(Platform::Random::Range(-2.0f, 2.0f), Platform::Random::Range(-3.0f, 3.0f),
                                  Platform::Random::Range(1.0f, 40.0f));
            const glm::vec3 world = camera->transform().TransformPoint(local);
            const glm::vec3 screen = camera->WorldToScreenPoint(world);
            SCOPED_TRACE(glm::to_string(world) + " -> " + glm::to_string(screen));
            EXPECT_NEAR(screen.z, local.z, 1e-4f);
            ExpectNear(camera->ScreenToWorldPoint(screen), world, 1e-3f);

            const Platform::Ray ray = camera->ScreenPointToRay(screen);
            const glm::vec3 toPoint = world - ray.origin;
            // The dot product is the distance along the ray to the spot nearest the point, so
            // GetPoint returns the point itself only when the ray passes through it.
            ExpectNear(ray.GetPoint(glm::dot(toPoint, ray.direction)), world, 1e-3f);

            // The matrices agree with the pixel mapping.
            const glm::vec4 clip = viewProjection * glm::vec4(world, 1.0f);
            // Clip x / w runs from -1 to 1 across the screen: 0 gives (0 + 1) * 0.5 * 540 = 270,
            // the centre. The tolerance is in pixels.
            EXPECT_NEAR((clip.x / clip.w + 1.0f) * 0.5f * 540.0f, screen.x, 1e-2f);
            EXPECT_NEAR((clip.y / clip.w + 1.0f) * 0.5f * 960.0f, screen.y, 1e-2f);
        }
        // Near plane to -1 and far plane to +1 in normalized depth.
        const glm::vec3 forward = camera->transform().forward();
        const glm::vec3 position = camera->transform().position();
        // Dividing by w matters in the perspective pass, where w grows with depth; in the
        // orthographic pass w is 1 and the division changes nothing.
        const glm::vec4 nearClip = viewProjection * glm::vec4(position + forward * camera->nearClipPlane, 1);
        const glm::vec4 farClip = viewProjection * glm::vec4(position + forward * camera->farClipPlane, 1);
        EXPECT_NEAR(nearClip.z / nearClip.w, -1.0f, 1e-4f);
        EXPECT_NEAR(farClip.z / farClip.w, 1.0f, 1e-3f);
    }
}

TEST_F(CameraTest, OrthographicRaysAreParallel) {
    Camera* camera = MakeCamera({0, 10, 0}, {90, 0, 0});  // looking straight down
    camera->orthographic = true;
    camera->orthographicSize = 5.0f;
    // orthographicSize is half the view's height, so the half width follows from the aspect ratio:
    // 5 * 540 / 960 = 2.8125 units.
    const float halfWidth = 5.0f * 540.0f / 960.0f;
    struct Case {
        glm::vec2 pixel;
        glm::vec2 offset;  // right and up of the camera, in world units
    };
    const Case cases[] = {
        {{270, 480}, {0, 0}}, {{540, 960}, {halfWidth, 5}}, {{0, 480}, {-halfWidth, 0}}, {{270, 0}, {0, -5}}};
    const Platform::Transform& t = camera->transform();
    for (const Case& c : cases) {
        SCOPED_TRACE(glm::to_string(c.pixel));
        const Platform::Ray ray = camera->ScreenPointToRay({c.pixel, 0});
        // Perspective rays fan out; here the direction is the same for the four pixels and the
        // origin moves across the near plane instead.
        ExpectNear(ray.direction, {0, -1, 0});
        ExpectNear(ray.origin, t.position() + t.right() * c.offset.x + t.up() * c.offset.y +
                                   t.forward() * camera->nearClipPlane);
    }
}

TEST_F(CameraTest, MainIsTheFirstActiveEnabledTaggedCamera) {
    EXPECT_EQ(Camera::main(), nullptr);
    MakeCamera({}, {});  // untagged
    EXPECT_EQ(Camera::main(), nullptr);
    Camera* first = MakeCamera({}, {}, "MainCamera");
    Camera* second = MakeCamera({}, {}, "MainCamera");
    EXPECT_EQ(Camera::main(), first);

    first->SetEnabled(false);
    EXPECT_EQ(Camera::main(), second);
    first->SetEnabled(true);  // back in creation order, not enable order
    EXPECT_EQ(Camera::main(), first);

    first->gameObject().SetActive(false);
    EXPECT_EQ(Camera::main(), second);
    first->gameObject().SetActive(true);
    // Retagging a live camera must count too: first is active and enabled again here, so only its
    // tag takes it out of the running.
    first->gameObject().SetTag("Untagged");
    EXPECT_EQ(Camera::main(), second);

    // second is the last tagged camera left, and immediate destruction must take effect before the
    // next lookup, which then finds nothing.
    Platform::DestroyImmediate(&second->gameObject());
    EXPECT_EQ(Camera::main(), nullptr);
}

TEST_F(CameraTest, RegisteredAndReflected) {
    EXPECT_TRUE(engine.types().HasComponent("Camera"));
    auto component = engine.types().CreateComponent("Camera");
    Platform::ReadContext context;
    context.file = "camera.json";
    Platform::ReadFields(
        Platform::Json::parse(R"({"fieldOfView": 40, "nearClipPlane": 0.1, "farClipPlane": 50,
                                                 "orthographic": true, "orthographicSize": 3})"),
        *component, context);
    const auto& camera = dynamic_cast<Camera&>(*component);
    EXPECT_EQ(camera.fieldOfView, 40.0f);
    // 0.1 has no exact binary form, so a little rounding is allowed; the whole numbers convert
    // exactly and can use EXPECT_EQ.
    EXPECT_FLOAT_EQ(camera.nearClipPlane, 0.1f);
    EXPECT_EQ(camera.farClipPlane, 50.0f);
    EXPECT_TRUE(camera.orthographic);
    EXPECT_EQ(camera.orthographicSize, 3.0f);
}

}  // namespace
