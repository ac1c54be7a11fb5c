// Included ahead of every file of the browser build: what emscripten's C++ library of this version
// lacks from the C++20 the game is written in.
#pragma once

#ifdef __cplusplus
#include <version>
#if !defined(__cpp_lib_bit_cast)
#include <cstring>
#include <type_traits>
namespace std {
template <class To, class From>
requires(sizeof(To) == sizeof(From) && is_trivially_copyable_v<To> &&
         is_trivially_copyable_v<From>) constexpr To bit_cast(const From& from) noexcept {
    return __builtin_bit_cast(To, from);
}
}  // namespace std
#endif

// Floating-point from_chars (C++17), as the settings and tables read numbers: strtod on a copy, after
// refusing what from_chars refuses (leading space or '+', a hexadecimal prefix).
#if !defined(__cpp_lib_to_chars)
#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <string>
namespace std {
template <class F>
requires is_floating_point_v<F> from_chars_result from_chars(const char* first, const char* last, F& value,
                                                             chars_format = chars_format::general) {
    const char* p = first;
    if (p != last && *p == '-') ++p;
    if (p == last || *p == ' ' || *p == '+' || *p == '\t' || *p == '\n' || *p == '\r' || *p == '\f' ||
        *p == '\v')
        return {first, errc::invalid_argument};
    std::string text(first, last);
    if (p + 1 < last && p[0] == '0' && (p[1] == 'x' || p[1] == 'X'))
        text.resize(static_cast<std::size_t>(p - first) + 1);
    char* end = nullptr;
    errno = 0;
    F v;
    if constexpr (is_same_v<F, float>)
        v = std::strtof(text.c_str(), &end);
    else if constexpr (is_same_v<F, double>)
        v = std::strtod(text.c_str(), &end);
    else
        v = std::strtold(text.c_str(), &end);
    if (end == text.c_str()) return {first, errc::invalid_argument};
    const char* stop = first + (end - text.c_str());
    if (errno == ERANGE) return {stop, errc::result_out_of_range};
    value = v;
    return {stop, errc{}};
}
}  // namespace std
#endif
#endif
