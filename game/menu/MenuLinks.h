// The menu's outgoing addresses: the privacy-policy pages, the game's store page and the feedback
// e-mail. They are settings (keys below, with defaults) so a build or a player's store can point them
// elsewhere; a stored value that is not a plain https address or e-mail address is ignored.
#pragma once

#include <functional>
#include <string>

namespace platform {
class SettingsStore;
}

namespace game {

class MenuLinks {
public:
    using LogFn = std::function<void(const std::string&)>;

    static constexpr const char* kGameName = "Zorvex";

    static constexpr const char* kPrivacyUrlKey = "url.privacyPolicy";
    static constexpr const char* kAdsPrivacyUrlKey = "url.adsPrivacy";
    static constexpr const char* kStoreUrlKey = "url.storePage";
    static constexpr const char* kFeedbackEmailKey = "mail.feedback";

    static constexpr const char* kDefaultPrivacyUrl = "https://zorvex.example/privacy";
    static constexpr const char* kDefaultAdsPrivacyUrl = "https://zorvex.example/privacy/ads";
    static constexpr const char* kDefaultStoreUrl = "https://zorvex.example/store";
    static constexpr const char* kDefaultFeedbackEmail = "feedback@zorvex.example";

    // The configured address, or the default when absent or unusable (with a log line).
    static std::string privacyUrl(const platform::SettingsStore* store, const LogFn& log = {});
    static std::string adsPrivacyUrl(const platform::SettingsStore* store, const LogFn& log = {});
    static std::string storeUrl(const platform::SettingsStore* store, const LogFn& log = {});
    static std::string feedbackEmail(const platform::SettingsStore* store, const LogFn& log = {});

    // "mailto:" + address + "?subject=" + the encoded game name.
    static std::string feedbackMailUrl(const std::string& address, const std::string& gameName = kGameName);
    // Form encoding (letters, digits and "-_.*" kept, space "+", the rest %XX), then every "+" as "%20",
    // so a mail client never shows a plus for a space.
    static std::string escapeSubject(const std::string& s);

    // An address the system may be handed: "https://" and no spaces or control characters.
    static bool isWebAddress(const std::string& s);
    // A bare e-mail address: one "@", no spaces and none of the characters that would add to the
    // mailto: address's own fields ("?&#%/:,;<>\"").
    static bool isEmailAddress(const std::string& s);
};

}  // namespace game
