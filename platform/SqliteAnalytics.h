// Analytics recorded in "analytics.db" in the data directory, beside the settings, for
// `zorvex --analytics` to read back.
#pragma once

#include <filesystem>
#include <memory>
#include <vector>

#include "platform/Analytics.h"
#include "platform/Clock.h"
#include "platform/LogSink.h"
#include "platform/SqliteDatabase.h"

namespace platform {

class SqliteAnalytics final : public Analytics {
public:
    static constexpr const char* kFileName = "analytics.db";

    // Opens or creates <dataDirectory>/analytics.db (and the directory). Other processes may read it
    // while it is open. A damaged file is moved aside and a new one started (logged); anything else
    // that stops it from opening throws std::runtime_error naming the path. `clock` must outlive this.
    SqliteAnalytics(const std::filesystem::path& dataDirectory, const Clock& clock, LogSink log = {});

    // One transaction per event: an event is recorded whole or not at all.
    void logEvent(const std::string& name, const AnalyticsParams& params) override;

    // Every recorded event, oldest first, each with its parameters in their logged order. Rows that
    // do not read back (a tampered file) are skipped and logged.
    std::vector<AnalyticsEvent> events() const;

    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
    const Clock& clock_;
    LogSink log_;
    std::unique_ptr<SqliteDatabase> db_;
};

}  // namespace platform
