// Reading and checking the menu's addresses, and the feedback message's address.
#include "game/menu/MenuLinks.h"

#include <cstdio>

#include "platform/SettingsStore.h"

namespace game {

namespace {

// Takes each outgoing address from the settings store when it passes a syntax check, and otherwise
// falls back to a built-in default. The four getters differ only in the key, default and checker
// they pass to one shared helper. The mail link escapes its subject but joins the address
// unchanged, so the address checker has to refuse characters that have a meaning in a link.
constexpr std::size_t kMaxAddress = 2048;

std::string configured(const platform::SettingsStore* store, const char* key, const char* def,
                       bool (*valid)(const std::string&), const MenuLinks::LogFn& log) {
    if (!store || !store->hasKey(key)) return def;
    std::string v = store->getString(key);
    // An empty stored string fails both checkers, so it ends in the logged default; a missing key
    // gives the default silently.
    if (valid(v)) return v;
    if (log) log(std::string("stored \"") + key + "\" is not a usable address, using the default");
    return def;
}

}  // namespace

bool MenuLinks::isWebAddress(const std::string& s) {
    if (s.size() > kMaxAddress || s.rfind("https://", 0) != 0 || s.size() <= 8) return false;
    for (unsigned char c : s)
        if (c <= 0x20 || c == 0x7F) return false;
    return true;
}

bool MenuLinks::isEmailAddress(const std::string& s) {
    if (s.size() > 254) return false;
    const std::size_t at = s.find('@');
    // "a@b" passes; "@b", "a@" and "a@b@c" do not.
    if (at == std::string::npos || at == 0 || at + 1 >= s.size() || s.find('@', at + 1) != std::string::npos)
        return false;
    for (unsigned char c : s) {
        if (c <= 0x20 || c == 0x7F) return false;
        for (char bad : std::string("?&#%/:,;<>\"\\"))
            if (c == static_cast<unsigned char>(bad)) return false;
    }
    return true;
}

std::string MenuLinks::privacyUrl(const platform::SettingsStore* store, const LogFn& log) {
    return configured(store, kPrivacyUrlKey, kDefaultPrivacyUrl, isWebAddress, log);
}

std::string MenuLinks::adsPrivacyUrl(const platform::SettingsStore* store, const LogFn& log) {
    return configured(store, kAdsPrivacyUrlKey, kDefaultAdsPrivacyUrl, isWebAddress, log);
}

std::string MenuLinks::storeUrl(const platform::SettingsStore* store, const LogFn& log) {
    return configured(store, kStoreUrlKey, kDefaultStoreUrl, isWebAddress, log);
}

std::string MenuLinks::feedbackEmail(const platform::SettingsStore* store, const LogFn& log) {
    return configured(store, kFeedbackEmailKey, kDefaultFeedbackEmail, isEmailAddress, log);
}

std::string MenuLinks::escapeSubject(const std::string& s) {
    std::string form;
    for (unsigned char c : s) {
        const bool keep = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                          c == '-' || c == '_' || c == '.' || c == '*';
        if (keep) {
            form += static_cast<char>(c);
        } else if (c == ' ') {
            form += '+';
        } else {
            char buf[4];
            // Four bytes hold "%", two hex digits and the terminator; an unsigned c never needs
            // more digits.
            std::snprintf(buf, sizeof buf, "%%%02X", c);
            form += buf;
        }
    }
    std::string out;
    // A literal plus is already "%2B" here, so any "+" left was a space: "a+b c" becomes
    // "a%2Bb+c", then "a%2Bb%20c".
    for (char c : form) {
        if (c == '+')
            out += "%20";
        else
            out += c;
    }
    return out;
}

std::string MenuLinks::feedbackMailUrl(const std::string& address, const std::string& gameName) {
    return "mailto:" + address + "?subject=" + escapeSubject(gameName);
}

}  // namespace game
