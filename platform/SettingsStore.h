// The key-value settings store that holds all progress: 32-bit ints and strings by key.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <variant>
#include <vector>

namespace platform {

class SettingsStore {
public:
    using Value = std::variant<std::int32_t, std::string>;
    struct Entry {
        std::string key;
        Value value;
    };

    virtual ~SettingsStore() = default;

    virtual bool hasKey(const std::string& key) const = 0;
    // 0 when absent or when the key holds a string.
    virtual std::int32_t getInt(const std::string& key) const = 0;
    virtual void setInt(const std::string& key, std::int32_t value) = 0;
    // "" when absent or when the key holds an int.
    virtual std::string getString(const std::string& key) const = 0;
    virtual void setString(const std::string& key, const std::string& value) = 0;

    // Every entry, sorted by key (for dumps and tests).
    virtual std::vector<Entry> entries() const = 0;

    // Values set whose write did not reach the disk (it was full, or failed); they stay readable.
    // Always 0 for a store that keeps nothing on disk.
    virtual std::size_t unsavedCount() const { return 0; }
    // Writes the unsaved values again; true when nothing is left unsaved.
    virtual bool retryUnsaved() { return true; }
};

}  // namespace platform
