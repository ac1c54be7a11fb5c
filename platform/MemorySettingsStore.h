// A settings store held in memory only: the double the game's tests use, and the cache in front of the
// SQLite store, so both give the same answers.
#pragma once

#include <string>
#include <unordered_map>
#include <unordered_set>

#include "platform/LogSink.h"
#include "platform/SettingsStore.h"

namespace platform {

class MemorySettingsStore final : public SettingsStore {
public:
    explicit MemorySettingsStore(LogSink log = {});

    bool hasKey(const std::string& key) const override;
    std::int32_t getInt(const std::string& key) const override;
    void setInt(const std::string& key, std::int32_t value) override;
    std::string getString(const std::string& key) const override;
    void setString(const std::string& key, const std::string& value) override;
    std::vector<Entry> entries() const override;

    // The stored value, or null when the key is absent.
    const Value* find(const std::string& key) const;
    void set(const std::string& key, Value value);
    void clear();

private:
    // Says once per key that it was read as the other kind: a game bug, but one read every step
    // must not flood the log.
    void reportKindMismatch(const std::string& key, const char* asked) const;

    std::unordered_map<std::string, Value> values_;
    LogSink log_;
    mutable std::unordered_set<std::string> reportedMismatches_;
};

}  // namespace platform
