#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Platform {

/// How much the renderer spends on a frame. Only the picture changes with it: the simulation never reads it.
enum class QualityTier { Low = 0, Medium = 1, High = 2 };

/// What a tier draws with.
struct QualitySettings {
    /// Multisampling of the frame (1: off).
    int samples = 4;
    /// Side of the square shadow map, in texels.
    int shadowMapSize = 1024;
    /// Quads along each side of the water's grid, which its waves move.
    int waterCells = 24;
    /// Whether the water's ripples add their finer second train.
    bool waterFineRipples = true;
    /// The drawing buffer's side over the screen's (the picture is stretched to fill it).
    float bufferScale = 1.0f;
    bool operator==(const QualitySettings&) const = default;
};

/// The settings of a tier.
QualitySettings SettingsOf(QualityTier tier);
/// "low", "medium", "high".
const char* QualityTierName(QualityTier tier);
/// The tier of a name as `QualityTierName` writes it; nothing for any other text.
std::optional<QualityTier> ParseQualityTier(std::string_view name);

/// Chooses the tier from measured frame times. It starts at the highest tier and, once the start-up has
/// passed, judges windows of frames drawn while something moves (a second and a half, or 60 frames): a window whose median frame takes longer
/// than `kSlowFrame` drops one tier. It never climbs back, so a machine at the edge of a tier does not
/// flip between two. A forced tier never changes.
class QualityGovernor {
public:
    /// Frames of the first seconds are not judged: shaders compile and the first scene loads.
    static constexpr double kWarmupSeconds = 2.0;
    /// After a change the new tier settles (targets are made again) before it is judged.
    static constexpr double kSettleSeconds = 1.0;
    /// A window is judged once it holds this many frames, or `kWindowSeconds` of them (and at least
    /// `kMinWindowFrames`), so a machine drawing 8 frames a second is helped within two seconds.
    static constexpr int kWindowFrames = 60;
    static constexpr double kWindowSeconds = 1.5;
    static constexpr int kMinWindowFrames = 10;
    /// A median frame longer than this (36 frames a second) is too slow for the tier.
    static constexpr double kSlowFrame = 1.0 / 36.0;

    /// Chooses from measurements when `forced` is empty; otherwise keeps the forced tier.
    explicit QualityGovernor(std::optional<QualityTier> forced = std::nullopt);

    QualityTier tier() const { return _tier; }
    bool automatic() const { return _automatic; }
    /// A frame drawn at `now` (seconds, any steady clock), `interval` seconds after the frame before it.
    /// Give only frames drawn back to back while something moved: a paced resting frame or one after a
    /// pause says nothing about the drawing. True when the tier changed; `tier()` is the new one.
    bool OnFrame(double now, double interval);
    /// The median of the window that made the last change (seconds; 0 before any).
    double lastMedian() const { return _lastMedian; }

private:
    QualityTier _tier;
    bool _automatic;
    double _judgeFrom = -1.0;
    double _lastMedian = 0.0;
    std::vector<double> _window;
    double _windowSeconds = 0.0;
};

}  // namespace Platform
