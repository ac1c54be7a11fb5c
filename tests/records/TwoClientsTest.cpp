// Two game clients on one machine and one records service: the first flies a race (headless, by the
// autopilot) and its run is uploaded; the second, whose best is faster, races it as a ghost.
#include <gtest/gtest.h>

#include <cstdio>
#include <regex>

#include "game/core/PrefsKeys.h"
#include "game/race/RouteTable.h"
#include "platform/SqliteDatabase.h"
#include "platform/SqliteSettingsStore.h"
#include "tests/records/ServerRig.h"

#ifdef ZORVEX_GAME_EXE
namespace server::test {
namespace {

// Runs the game headless on `script` against the service; its standard output.
std::string play(const std::filesystem::path& dataDir, const std::string& url, int seed) {
    const std::string command = std::string(ZORVEX_GAME_EXE) + " --headless --data-dir " + dataDir.string() +
                                " --clock 2026-12-23T10:00:00Z --seed " + std::to_string(seed) +
                                " --records " + url + " --script " + ZORVEX_TEST_DIR "/race_one_run.txt 2>&1";
    FILE* p = popen(command.c_str(), "r");
    if (!p) throw std::runtime_error("cannot run " + command);
    std::string out;
    char buf[1 << 14];
    while (std::size_t n = std::fread(buf, 1, sizeof buf, p)) out.append(buf, n);
    const int status = pclose(p);
    if (status != 0)
        throw std::runtime_error("the game failed:\n" +
                                 out.substr(out.size() > 4000 ? out.size() - 4000 : 0));
    return out;
}

TEST(TwoClients, TheSecondRacesTheFirstsUploadedRunAsAGhost) {
    TempDir dir;
    const std::string db = dir.path() / "records.db";
    ServerProcess service("sqlite:" + db);

    {
        platform::SqliteSettingsStore first(dir.path() / "first", [](const std::string&) {});
        first.setString(game::PrefsKeys::kNickname, "Alpha");
        platform::SqliteSettingsStore second(dir.path() / "second", [](const std::string&) {});
        second.setString(game::PrefsKeys::kNickname, "Bravo");
        // A best of one second on every route and model: every run of the service is slower.
        for (int r = 0; r < game::RouteTable::kRoutes; ++r)
            for (int m = 0; m < 3; ++m) {
                second.setInt(game::PrefsKeys::withRouteModel(game::PrefsKeys::kDeadTrassa, r, m), 2);
                second.setInt(game::PrefsKeys::withRouteModel(game::PrefsKeys::kTimeTrassa, r, m), 1000);
                second.setInt(game::PrefsKeys::withRouteModel(game::PrefsKeys::kPointTrassa, r, m),
                              game::RouteTable::kCityCounts[static_cast<std::size_t>(r)]);
            }
    }

    const std::string firstOut = play(dir.path() / "first", service.url(), 5);
    platform::SqliteDatabase file(db, platform::SqliteDatabase::Locking::Shared);
    auto row = file.prepare("SELECT COUNT(*) FROM records WHERE name = 'Alpha'");
    ASSERT_TRUE(row.step());
    ASSERT_EQ(row.columnInt64(0), 1) << firstOut.substr(firstOut.size() > 3000 ? firstOut.size() - 3000 : 0);

    const std::string secondOut = play(dir.path() / "second", service.url(), 5);
    // The first pilot is in the second one's race: on its results, beside the second pilot.
    EXPECT_TRUE(std::regex_search(secondOut, std::regex(R"("name":"tPRname[1-4]",[^}]*"text":"Alpha")")))
        << secondOut.substr(secondOut.size() > 3000 ? secondOut.size() - 3000 : 0);
    EXPECT_TRUE(std::regex_search(secondOut, std::regex(R"("name":"tPRname[1-4]",[^}]*"text":"Bravo")")))
        << secondOut.substr(secondOut.size() > 3000 ? secondOut.size() - 3000 : 0);
}

}  // namespace
}  // namespace server::test
#endif
