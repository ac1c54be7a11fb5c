// Which of the game's two languages the machine asks for: 0 English, 1 Russian.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class SystemLanguage {
public:
    static constexpr int kEnglish = 0;
    static constexpr int kRussian = 1;

    // A locale name such as "ru_RU.UTF-8", "ru", "ru-RU" or "en-US": Russian when its language part is
    // "ru" (in any case), English for everything else, including "", "C" and "POSIX".
    static int fromLocale(std::string_view locale);

    // The message locale of this process's environment: the first set and non-empty of LC_ALL,
    // LC_MESSAGES and LANG, as the C library chooses; "" when none is.
    static std::string environmentLocale();

    // "en" or "ru" (any case), as given to `--lang`; nullopt for anything else.
    static std::optional<int> parseOverride(std::string_view code);

    // The language to use: a non-empty override wins (std::invalid_argument if it is neither "en" nor
    // "ru"); then the first non-empty of the preferred locales (most preferred first, as the windowing
    // system lists them); then the environment.
    static int detect(std::string_view overrideCode = {},
                      const std::vector<std::string>& preferredLocales = {});
};

}  // namespace platform
