/*
 * Reduces an override code or a locale name to one of two language numbers by comparing it without
 * regard to ASCII case. detect() tries its sources in order and lets the first non-empty one
 * decide, even if a later one would name another language.
 */
#include "platform/SystemLanguage.h"

#include <cstdlib>
#include <stdexcept>

namespace platform {

namespace {

// Plain range arithmetic instead of std::tolower, so the result does not depend on the C locale.
char toLower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool equalsIgnoreCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (toLower(a[i]) != toLower(b[i])) return false;
    }
    return true;
}

}  // namespace

// "ru_RU.UTF-8" is cut at index 2 to "ru"; without a separator the search gives npos and the whole
// name is kept, so "rus" stays three letters and means English.
int SystemLanguage::fromLocale(std::string_view locale) {
    // language[_territory][.codeset][@modifier], or the BCP 47 form language[-region].
    const std::string_view language = locale.substr(0, locale.find_first_of("_-.@"));
    return equalsIgnoreCase(language, "ru") ? kRussian : kEnglish;
}

std::string SystemLanguage::environmentLocale() {
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        if (value != nullptr && *value != '\0') return value;
    }
    return {};
}

std::optional<int> SystemLanguage::parseOverride(std::string_view code) {
    if (equalsIgnoreCase(code, "en")) return kEnglish;
    if (equalsIgnoreCase(code, "ru")) return kRussian;
    return std::nullopt;
}

int SystemLanguage::detect(std::string_view overrideCode, const std::vector<std::string>& preferredLocales) {
    if (!overrideCode.empty()) {
        if (const auto language = parseOverride(overrideCode)) return *language;
        throw std::invalid_argument("unknown language \"" + std::string(overrideCode) +
                                    "\" (expected en or ru)");
    }
    for (const std::string& locale : preferredLocales) {
        // For {"", "de", "ru"} the answer is English: "de" decides and "ru" is not reached.
        if (!locale.empty()) return fromLocale(locale);
    }
    return fromLocale(environmentLocale());
}

}  // namespace platform
