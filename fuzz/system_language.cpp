// Language codes and locale names: the first line is an override code, the others preferred locales.
// Every input gives one of the two languages, or a refusal of the override.
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "FuzzCheck.h"
#include "platform/SystemLanguage.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using platform::SystemLanguage;
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t nl; (nl = text.find('\n', start)) != std::string::npos; start = nl + 1)
        lines.push_back(text.substr(start, nl - start));
    lines.push_back(text.substr(start));

    auto isLanguage = [](int l) { return l == SystemLanguage::kEnglish || l == SystemLanguage::kRussian; };
    for (const std::string& line : lines) {
        fuzzCheck(isLanguage(SystemLanguage::fromLocale(line)), "a locale gives a language");
        const auto code = SystemLanguage::parseOverride(line);
        fuzzCheck(!code || (isLanguage(*code) && line.size() == 2), "an override is a two-letter code");
    }
    const std::vector<std::string> locales(lines.begin() + 1, lines.end());
    try {
        fuzzCheck(isLanguage(SystemLanguage::detect(lines[0], locales)), "detection gives a language");
    } catch (const std::invalid_argument&) {
        fuzzCheck(!lines[0].empty() && !SystemLanguage::parseOverride(lines[0]),
                  "only a bad override is refused");
    }
    return 0;
}
