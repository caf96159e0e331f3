#pragma once

#include <cctype>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string>
#include <system_error>

namespace Platform {

/// The stand-in for std::from_chars of a double where the C++ library has it for integers only (the
/// browser's): its rules (no leading space or '+', no "0x") on strtod, leaving value alone on failure.
/// strtod reads the C locale's decimal point, which the game never changes.
inline std::from_chars_result FromCharsByStrtod(const char* first, const char* last, double& value) {
    const char* p = first;
    if (p != last && *p == '-') ++p;
    // The standard reads no hexadecimal without being asked: "0x10" is a zero that stops at the 'x'.
    if (last - p >= 2 && p[0] == '0' && (p[1] == 'x' || p[1] == 'X')) {
        value = p == first ? 0.0 : -0.0;
        return {p + 1, std::errc()};
    }
    if (p == last || !(std::isdigit(static_cast<unsigned char>(*p)) || *p == '.' || *p == 'i' ||
                              *p == 'I' || *p == 'n' || *p == 'N'))
        return {first, std::errc::invalid_argument};
    const std::string text(first, last);  // strtod wants a terminated string
    char* end = nullptr;
    errno = 0;
    const double parsed = std::strtod(text.c_str(), &end);
    if (end == text.c_str()) return {first, std::errc::invalid_argument};
    const char* stop = first + (end - text.c_str());
    if (errno == ERANGE && std::fabs(parsed) == HUGE_VAL) return {stop, std::errc::result_out_of_range};
    value = parsed;
    return {stop, std::errc()};
}

/// std::from_chars for a double, wherever the C++ library has it.
inline std::from_chars_result FromChars(const char* first, const char* last, double& value) {
#if defined(__cpp_lib_to_chars)
    return std::from_chars(first, last, value);
#else
    return FromCharsByStrtod(first, last, value);
#endif
}

}  // namespace Platform
