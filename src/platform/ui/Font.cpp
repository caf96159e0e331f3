/*
 * Loads TrueType files through stb_truetype and answers glyph queries from them. Get picks a file
 * for a style, preferring the assets folder to the system's, and keeps the loaded fonts for the
 * life of the process. Advances and kerning are in unscaled font units; RenderSdf is given the
 * pixel scale by its caller.
 */
#include "platform/ui/Font.h"

#include <fstream>
#include <iterator>
#include <map>

#include "platform/loop/Engine.h"
#include "platform/data/FatalError.h"

#define STB_TRUETYPE_IMPLEMENTATION
#define STBTT_STATIC
#include <stb/stb_truetype.h>

namespace Platform {

namespace {
constexpr const char* kSystemFontFolder = "/usr/share/fonts/truetype/dejavu";
}

// stb keeps a pointer into `data`, so the bytes must stay in place and unchanged for as long as
// `info` is used.
struct Font::Impl {
    std::vector<unsigned char> data;
    stbtt_fontinfo info{};
};

const char* Font::FileName(FontStyle style) {
    return style == FontStyle::Bold ? "DejaVuSans-Bold.ttf" : "DejaVuSans.ttf";
}

const Font& Font::Get(FontStyle style) {
    // Fonts are immutable outlines and belong to the process, so every engine (and test) shares them.
    // Where a style comes from is looked up once per assets folder: texts measure on every layout pass.
    static std::map<std::filesystem::path, std::unique_ptr<Font>> loaded;
    // Points at fonts owned by `loaded`, where nothing is ever erased. Two assets folders that
    // both fall back to the system file share one Font.
    static std::map<std::pair<std::filesystem::path, FontStyle>, const Font*> chosen;
    const std::filesystem::path root =
        Engine::HasCurrent() ? Engine::Current().assetsRoot() : std::filesystem::path();
    const auto key = std::make_pair(root, style);
    if (auto it = chosen.find(key); it != chosen.end()) return *it->second;

    std::filesystem::path file;
    std::error_code ec;
    if (!root.empty()) {
        const std::filesystem::path shipped = root / "ui" / "fonts" / FileName(style);
        // With the error code a failed check does not throw; it counts as no shipped font and
        // leads to the fallback.
        if (std::filesystem::is_regular_file(shipped, ec)) file = shipped;
    }
    if (file.empty()) file = std::filesystem::path(kSystemFontFolder) / FileName(style);
    auto it = loaded.find(file);
    // The constructor throws before anything is stored, so a file that failed is tried again on
    // the next call.
    if (it == loaded.end()) it = loaded.emplace(file, std::make_unique<Font>(file)).first;
    chosen.emplace(key, it->second.get());
    return *it->second;
}

Font::Font(const std::filesystem::path& file) : _impl(std::make_unique<Impl>()), _name(file.stem().string()) {
    std::ifstream in(file, std::ios::binary);
    if (!in)
        throw FatalError("cannot open the font " + file.string() +
                         " (Debian package fonts-dejavu-core, or put it under assets/ui/fonts/)");
    _impl->data.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    const int offset = stbtt_GetFontOffsetForIndex(_impl->data.data(), 0);
    if (_impl->data.size() < 12 || offset < 0 || !stbtt_InitFont(&_impl->info, _impl->data.data(), offset))
        throw FatalError("not a TrueType font: " + file.string());
    stbtt_GetFontVMetrics(&_impl->info, &_ascent, &_descent, &_lineGap);
    // The em size is what font sizes mean; stb only offers it as a scale, so read it back from one.
    const float perUnit = stbtt_ScaleForMappingEmToPixels(&_impl->info, 1.0f);
    // An em of 2048 units gives a scale of 1/2048; adding 0.5 rounds, so 2047.9999 does not
    // truncate to 2047.
    _unitsPerEm = perUnit > 0.0f ? static_cast<int>(1.0f / perUnit + 0.5f) : 2048;
}

Font::~Font() = default;

int Font::GlyphIndex(char32_t codepoint) const {
    // stb gives 0, the missing-glyph index, for a codepoint the font lacks.
    return stbtt_FindGlyphIndex(&_impl->info, static_cast<int>(codepoint));
}

int Font::Advance(int glyph) const {
    int advance = 0, bearing = 0;
    stbtt_GetGlyphHMetrics(&_impl->info, glyph, &advance, &bearing);
    return advance;
}

int Font::Kerning(int left, int right) const {
    return stbtt_GetGlyphKernAdvance(&_impl->info, left, right);
}

bool Font::RenderSdf(int glyph, float pixelScale, int padding, std::vector<std::uint8_t>& out, int& width,
                     int& height, int& offsetX, int& offsetY) const {
    width = height = offsetX = offsetY = 0;
    // The field is 128 on the outline and changes by this much per pixel, reaching 0 at `padding`
    // pixels outside. A padding of 8 gives 16 per pixel; the padding must be above 0.
    const float perPixel = 128.0f / static_cast<float>(padding);
    unsigned char* field = stbtt_GetGlyphSDF(&_impl->info, pixelScale, glyph, padding, 128, perPixel, &width,
                                             &height, &offsetX, &offsetY);
    // stb gives null for a glyph without an outline, such as a space. The sizes then stay 0 and
    // `out` keeps its old content.
    if (!field) return false;
    out.assign(field, field + static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    stbtt_FreeSDF(field, nullptr);
    return true;
}

}  // namespace Platform
