/*
 * Keeps settings in a hash map from key to a value that is either an int or a string. The typed
 * getters go through find() and the setters through set(). A missing key or a value of the other
 * kind reads as 0 or the empty string, and the second case is also logged.
 */
#include "platform/MemorySettingsStore.h"

#include <algorithm>
#include <utility>

namespace platform {

MemorySettingsStore::MemorySettingsStore(LogSink log) : log_(logSinkOrStderr(std::move(log))) {}

bool MemorySettingsStore::hasKey(const std::string& key) const {
    return values_.contains(key);
}

// The pointer goes into the map: it lasts through later inserts but not past clear().
const SettingsStore::Value* MemorySettingsStore::find(const std::string& key) const {
    const auto it = values_.find(key);
    return it == values_.end() ? nullptr : &it->second;
}

std::int32_t MemorySettingsStore::getInt(const std::string& key) const {
    const Value* value = find(key);
    if (value == nullptr) return 0;
    if (const auto* number = std::get_if<std::int32_t>(value)) return *number;
    reportKindMismatch(key, "an int");
    return 0;
}

std::string MemorySettingsStore::getString(const std::string& key) const {
    const Value* value = find(key);
    if (value == nullptr) return {};
    if (const auto* text = std::get_if<std::string>(value)) return *text;
    reportKindMismatch(key, "a string");
    return {};
}

void MemorySettingsStore::setInt(const std::string& key, std::int32_t value) {
    set(key, value);
}

void MemorySettingsStore::setString(const std::string& key, const std::string& value) {
    set(key, value);
}

void MemorySettingsStore::set(const std::string& key, Value value) {
    values_[key] = std::move(value);
}

void MemorySettingsStore::clear() {
    values_.clear();
    // Forgotten as well, so a key misread again after clear() is logged again.
    reportedMismatches_.clear();
}

std::vector<SettingsStore::Entry> MemorySettingsStore::entries() const {
    std::vector<Entry> out;
    out.reserve(values_.size());
    for (const auto& [key, value] : values_) out.push_back(Entry{key, value});
    // The map has no fixed order; sorting by key gives the same list for the same content.
    std::sort(out.begin(), out.end(), [](const Entry& a, const Entry& b) { return a.key < b.key; });
    return out;
}

void MemorySettingsStore::reportKindMismatch(const std::string& key, const char* asked) const {
    // insert() gives second as false for a key already reported, whichever kind was asked for
    // then.
    if (!reportedMismatches_.insert(key).second) return;
    log_("settings: key \"" + key + "\" was read as " + asked +
         " but holds the other kind; reading the default");
}

}  // namespace platform
