// What the game asks of the system it runs on: the language, reachability, opening addresses.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace platform {

class SystemServices {
public:
    virtual ~SystemServices() = default;
    // 0 English, 1 Russian.
    virtual int systemLanguage() const = 0;
    virtual bool isReachable() const = 0;
    // Hands an address (https:, mailto:) to the system's handler; false when nothing took it.
    virtual bool openUrl(const std::string& url) = 0;
};

// A fixed answer for tests and headless runs; remembers the addresses it was asked to open.
class FixedSystemServices final : public SystemServices {
public:
    int language = 0;
    bool reachable = true;
    std::vector<std::string> openedUrls;
    int systemLanguage() const override { return language; }
    bool isReachable() const override { return reachable; }
    bool openUrl(const std::string& url) override {
        openedUrls.push_back(url);
        return true;
    }
};

}  // namespace platform
