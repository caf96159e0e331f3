#pragma once

#include <optional>
#include <vector>

#include <glm/glm.hpp>

#include "platform/ui/Rect.h"

namespace Platform {
class GameObject;
}

namespace Hypercasual::Template::GameplaySystem {

/// Where a camera of a given orientation and field of view stands so that a set of world points fills
/// the part of the screen that the HUD leaves free; the level's start view is framed with it for the
/// screen the level is played on.
class CameraFraming {
public:
    /// The top of the screen kept clear for the status bar and notch, and the bottom for the home gesture.
    static constexpr float kSafeTop = 0.05f;
    static constexpr float kSafeBottom = 0.03f;

    /// The screen rectangle (pixels, origin bottom left) the world is seen through: the screen less its
    /// safe areas and less the bands that `hud` takes at the top and at the bottom. A rect whose centre
    /// is in the upper half of the screen bounds the free part from above, one in the lower half from
    /// below, each across the whole width: the HUD sits in rows along the edges.
    static Platform::Rect FreeRect(const glm::vec2& screen, const std::vector<Platform::Rect>& hud);
    /// As `FreeRect`, for a screen whose UI also stands beside the world: a rect taller than a third of the
    /// screen bounds the free part from the side its centre is on (a landscape end screen's card beside
    /// its button); the others bound it from above or below where they reach into its columns.
    static Platform::Rect FreeRectBeside(const glm::vec2& screen, const std::vector<Platform::Rect>& hud);

    /// The rect (pixels) that a UI element of a screen canvas takes at rest on a screen of the given size:
    /// its layout alone, without the motion of its transform and whether or not it is shown now, so a
    /// HUD that appears later counts as well. Empty when the element is under no screen canvas.
    static std::optional<Platform::Rect> RestScreenRect(Platform::GameObject& element,
                                                        const glm::vec2& screen);

    /// The drawn parts of the UI under `root` that a world view must keep clear of, at rest (as
    /// `RestScreenRect`): graphics and controls, except full-screen backdrops; a layout group counts as
    /// its whole rect, since it places its children only when laid out.
    static std::vector<Platform::Rect> HudRects(Platform::GameObject& root, const glm::vec2& screen);

    /// A perspective camera's view: its axes, vertical field of view (degrees), aspect and near plane.
    struct View {
        glm::vec3 right{1, 0, 0}, up{0, 1, 0}, forward{0, 0, 1};
        float fieldOfView = 60.0f;
        float aspect = 1.0f;
        float nearPlane = 0.3f;
    };
    /// The camera position nearest to the points from which every point projects inside `ndc`
    /// (x min, y min, x max, y max in normalised device coordinates of the view), centred in whichever
    /// direction has room to spare. With no points, `fallback`.
    static glm::vec3 Fit(const View& view, const glm::vec4& ndc, const std::vector<glm::vec3>& points,
                         const glm::vec3& fallback);
};

}  // namespace Hypercasual::Template::GameplaySystem
