/*
 * Maps quality tiers to draw settings and names, and lowers the tier on machines that draw too
 * slowly. Frame intervals gather in one window, whose median is judged once enough of them are in;
 * the window then starts empty again. A forced tier and the lowest one ignore every measurement.
 */
#include "platform/render/RenderQuality.h"

#include <algorithm>

namespace Platform {

QualitySettings SettingsOf(QualityTier tier) {
    switch (tier) {
        case QualityTier::High:
            return {};
        case QualityTier::Medium:
            // The pixels drawn cost the most where the GPU is slow (or software): fewer samples of fewer pixels.
            return {.samples = 2, .shadowMapSize = 1024, .waterCells = 24, .waterFineRipples = true, .bufferScale = 0.75f};
        case QualityTier::Low:
            // Half the side is a pixel a CSS pixel on a phone of ratio 2: soft, but every text still reads.
            return {.samples = 1, .shadowMapSize = 512, .waterCells = 8, .waterFineRipples = false, .bufferScale = 0.5f};
    }
    return {};
}

const char* QualityTierName(QualityTier tier) {
    switch (tier) {
        case QualityTier::Low:
            return "low";
        case QualityTier::Medium:
            return "medium";
        case QualityTier::High:
            return "high";
    }
    return "high";
}

std::optional<QualityTier> ParseQualityTier(std::string_view name) {
    for (QualityTier t : {QualityTier::Low, QualityTier::Medium, QualityTier::High}) {
        if (name == QualityTierName(t)) return t;
    }
    return std::nullopt;
}

QualityGovernor::QualityGovernor(std::optional<QualityTier> forced)
    : _tier(forced.value_or(QualityTier::High)), _automatic(!forced) {
    _window.reserve(kWindowFrames);
}

bool QualityGovernor::OnFrame(double now, double interval) {
    // The negated comparison refuses a NaN interval as well as zero and negative ones.
    if (!_automatic || _tier == QualityTier::Low || !(interval > 0.0)) return false;
    if (_judgeFrom < 0.0) _judgeFrom = now + kWarmupSeconds;
    if (now < _judgeFrom) return false;
    _window.push_back(interval);
    _windowSeconds += interval;
    const int frames = static_cast<int>(_window.size());
    // At 8 frames a second, twelve intervals of 0.125 s reach 1.5 s and are judged; at 60 a second
    // the count of 60 comes first, after one second.
    if (frames < kWindowFrames && (frames < kMinWindowFrames || _windowSeconds < kWindowSeconds)) return false;
    // A few long stalls barely move a median. nth_element reorders the window, which is cleared
    // right after.
    auto middle = _window.begin() + static_cast<std::ptrdiff_t>(_window.size() / 2);
    std::nth_element(_window.begin(), middle, _window.end());
    const double median = *middle;
    _window.clear();
    _windowSeconds = 0.0;
    if (median <= kSlowFrame) return false;
    // Low has returned above, so the result is a valid tier: High (2) becomes Medium (1).
    _tier = static_cast<QualityTier>(static_cast<int>(_tier) - 1);
    _lastMedian = median;
    _judgeFrom = now + kSettleSeconds;
    return true;
}

}  // namespace Platform
