/*
 * Writes a JSON value as text in one fixed layout. Render walks down the tree and decides for each
 * container whether it stays on one line, which Inline builds, or is spread over several. Both
 * hand plain values to Scalar, which passes numbers on to AuthoredNumberText. There a fractional
 * number gets its shortest digits from Shortest and loses its exponent in Positional.
 */
#include "platform/data/AuthoredJson.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace Platform {

namespace {

constexpr std::size_t kWidth = 100;
constexpr std::size_t kVectorMax = 4;
constexpr std::string_view kIndent = "  ";

/// "%g" text ("1.5e-05", "-120", "3.25") in plain positional notation, as a person writes numbers.
std::string Positional(const std::string& g) {
    std::string text = g;
    bool negative = false;
    if (!text.empty() && text[0] == '-') {
        negative = true;
        text.erase(0, 1);
    }
    int exponent = 0;
    if (const auto e = text.find_first_of("eE"); e != std::string::npos) {
        // atoi takes the sign along: "e+20" gives 20 and "e-05" gives -5.
        exponent = std::atoi(text.c_str() + e + 1);
        text.erase(e);
    }
    std::string digits;
    int point = 0;  // digits before the decimal point
    bool seenPoint = false;
    for (char c : text) {
        if (c == '.') {
            seenPoint = true;
            continue;
        }
        digits += c;
        if (!seenPoint) ++point;
    }
    // Moving the point by the exponent leaves the digits alone. "1.5e-05" has digits "15" and
    // point 1, which becomes -4.
    point += exponent;
    std::string out;
    if (point <= 0) {
        // For "1.5e-05" this puts four zeros before "15", giving 0.000015.
        out = "0." + std::string(static_cast<std::size_t>(-point), '0') + digits;
    } else if (static_cast<std::size_t>(point) >= digits.size()) {
        // "1e+20" has one digit and point 21, so twenty zeros follow the 1.
        out = digits + std::string(static_cast<std::size_t>(point) - digits.size(), '0');
    } else {
        out = digits.substr(0, static_cast<std::size_t>(point)) + "." + digits.substr(static_cast<std::size_t>(point));
    }
    // No leading zeros before the point (the digits of %g never start with one, but "0.5" keeps its zero).
    while (out.size() > 1 && out[0] == '0' && out[1] != '.') out.erase(0, 1);
    // Trailing zeros are dropped only behind a decimal point; the last zero of 120 is part of the
    // value.
    if (out.find('.') != std::string::npos) {
        while (out.back() == '0') out.pop_back();
        if (out.back() == '.') out.pop_back();
    }
    return negative ? "-" + out : out;
}

// Tries one digit, then two, and so on, until the text reads back as the same number.
// 0.30000000000000004 stops at "0.3" when compared as a float, but needs all 17 digits as a
// double. Seventeen digits are enough for any finite double, so with that limit the last attempt
// matches.
std::string Shortest(double value, int maxDigits, bool asFloat) {
    char buffer[64];
    for (int digits = 1; digits <= maxDigits; ++digits) {
        std::snprintf(buffer, sizeof buffer, "%.*g", digits, value);
        const double back = std::strtod(buffer, nullptr);
        if (asFloat ? static_cast<float>(back) == static_cast<float>(value) : back == value) break;
    }
    return buffer;
}

bool IsNumber(const Json& v) { return v.is_number(); }

/// Columns as people count them: one a character, however many bytes of UTF-8 it takes.
std::size_t Columns(std::string_view text) {
    std::size_t n = 0;
    // UTF-8 continuation bytes have the form 10xxxxxx and are skipped: "é" is C3 A9, and only C3
    // counts.
    for (unsigned char c : text) n += (c & 0xC0) != 0x80;
    return n;
}

bool IsVector(const Json& v) {
    if (!v.is_array() || v.empty() || v.size() > kVectorMax) return false;
    for (const Json& item : v)
        if (!IsNumber(item)) return false;
    return true;
}

bool IsScalar(const Json& v) { return !v.is_object() && !v.is_array(); }

/// A value that may sit inside a one-line container: a plain value, an empty object, or a list of plain values.
bool IsPlain(const Json& v) {
    if (v.is_object()) return v.empty();
    if (v.is_array()) {
        for (const Json& item : v)
            if (!IsScalar(item)) return false;
    }
    return true;
}

std::string Scalar(const Json& v) {
    if (v.is_null()) return "null";
    if (v.is_boolean()) return v.get<bool>() ? "true" : "false";
    // The last argument leaves non-ASCII characters as they are instead of escaping them, which is
    // why widths are counted with Columns and not in bytes.
    if (v.is_string()) return v.dump(-1, ' ', false);
    return AuthoredNumberText(v);
}

// Does no width check of its own; Render decides beforehand whether the result may be used.
std::string Inline(const Json& v) {
    if (v.is_object()) {
        if (v.empty()) return "{}";
        std::string out = "{";
        bool first = true;
        for (const auto& [key, item] : v.items()) {
            if (!first) out += ", ";
            first = false;
            out += Json(key).dump(-1, ' ', false) + ": " + Inline(item);
        }
        return out + "}";
    }
    if (v.is_array()) {
        std::string out = "[";
        for (std::size_t i = 0; i < v.size(); ++i) {
            if (i) out += ", ";
            out += Inline(v[i]);
        }
        return out + "]";
    }
    return Scalar(v);
}

// The prefix is the member's key with its colon and the suffix is the comma after the value. They
// are passed down so that the width test can count them.
void Render(const Json& v, int depth, const std::string& prefix, std::string_view suffix, std::string& out) {
    std::string pad;
    for (int i = 0; i < depth; ++i) pad += kIndent;
    if (v.is_object() || v.is_array()) {
        // Empty containers and short number vectors stay on one line whatever the width.
        bool oneLine = v.empty() || IsVector(v);
        if (!oneLine) {
            bool allPlain = true;
            for (const Json& item : v)
                if (!IsPlain(item)) {
                    allPlain = false;
                    break;
                }
            if (allPlain) {
                const std::string candidate = Inline(v);
                // At depth 2 the indent takes 4 columns, the prefix "size": with its space takes 8
                // and a comma 1, so the candidate may take up to 87.
                oneLine = pad.size() + Columns(prefix) + Columns(candidate) + suffix.size() <= kWidth;
            }
        }
        if (oneLine) {
            out += pad + prefix + Inline(v);
            out += suffix;
            out += '\n';
            return;
        }
        const bool object = v.is_object();
        out += pad + prefix + (object ? "{" : "[") + "\n";
        std::size_t i = 0;
        const std::size_t count = v.size();
        if (object) {
            // The counter is raised before the comparison: with three members it reads 1, 2 and 3,
            // so the last one gets no comma.
            for (const auto& [key, item] : v.items())
                Render(item, depth + 1, Json(key).dump(-1, ' ', false) + ": ", ++i < count ? "," : "", out);
        } else {
            for (const Json& item : v) Render(item, depth + 1, "", ++i < count ? "," : "", out);
        }
        out += pad + (object ? "}" : "]");
        out += suffix;
        out += '\n';
        return;
    }
    out += pad + prefix + Scalar(v);
    out += suffix;
    out += '\n';
}

}  // namespace

std::string AuthoredNumberText(const Json& number) {
    // Integers skip the float rounding and keep every digit. The unsigned test comes first because
    // is_number_integer is also true for unsigned values, and those above the int64 range would
    // not survive the second branch.
    if (number.is_number_unsigned()) return std::to_string(number.get<std::uint64_t>());
    if (number.is_number_integer()) return std::to_string(number.get<std::int64_t>());
    const double value = number.get<double>();
    // The negative zero is written with a point because a bare -0 would be read back as an
    // integer, which has no sign.
    if (value == 0) return std::signbit(value) ? "-0.0" : "0";
    // Compared as floats, all such values are infinity and the first attempt would match, turning
    // 1.25e39 into 1e+39. The exponent stays in the text here.
    if (std::isinf(static_cast<float>(value))) {
        // Beyond what a float holds: the double as it is, so the reader reports it.
        return Shortest(value, 17, false);
    }
    return Positional(Shortest(value, 17, true));
}

std::string AuthoredJsonText(const Json& value) {
    std::string out;
    Render(value, 0, "", "", out);
    return out;
}

}  // namespace Platform
