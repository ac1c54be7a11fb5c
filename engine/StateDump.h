// Named state fields a component reports for dumps (the script runner's `dump`, tests, bug reports).
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace engine {

class StateDump {
public:
    void add(const std::string& key, bool v) { fields_.emplace_back(key, v ? "true" : "false"); }
    void add(const std::string& key, int v) { fields_.emplace_back(key, std::to_string(v)); }
    void add(const std::string& key, std::int64_t v) { fields_.emplace_back(key, std::to_string(v)); }
    void add(const std::string& key, float v) { fields_.emplace_back(key, number(static_cast<double>(v))); }
    void add(const std::string& key, double v) { fields_.emplace_back(key, number(v)); }
    void add(const std::string& key, const std::string& v) { fields_.emplace_back(key, quote(v)); }
    void add(const std::string& key, const char* v) { add(key, std::string(v)); }

    // Each value already as JSON text.
    const std::vector<std::pair<std::string, std::string>>& fields() const { return fields_; }

    static std::string quote(const std::string& s);
    static std::string number(double v);

private:
    std::vector<std::pair<std::string, std::string>> fields_;
};

}  // namespace engine
