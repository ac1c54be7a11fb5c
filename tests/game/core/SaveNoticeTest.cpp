// The notice over every scene while progress cannot be saved.
#include <gtest/gtest.h>

#include "engine/Engine.h"
#include "engine/Ui.h"
#include "game/core/SaveNotice.h"
#include "platform/MemorySettingsStore.h"

namespace {

using game::SaveNotice;

// A store on a full disk: every set is kept in memory and counted unsaved until the disk frees.
class FullDiskStore final : public platform::SettingsStore {
public:
    bool full = true;
    // Counts the calls to retryUnsaved, so a test can tell that the notice really tried again
    // while the disk was still full.
    int retries = 0;

    bool hasKey(const std::string& k) const override { return mem_.hasKey(k); }
    std::int32_t getInt(const std::string& k) const override { return mem_.getInt(k); }
    std::string getString(const std::string& k) const override { return mem_.getString(k); }
    // The value is stored even when the disk is full, so reads keep working. The counter grows per
    // call, not per key: setting one key twice adds 2.
    void setInt(const std::string& k, std::int32_t v) override {
        mem_.setInt(k, v);
        if (full) ++unsaved_;
    }
    void setString(const std::string& k, const std::string& v) override {
        mem_.setString(k, v);
        if (full) ++unsaved_;
    }
    std::vector<Entry> entries() const override { return mem_.entries(); }
    std::size_t unsavedCount() const override { return unsaved_; }
    // Succeeds or fails as a whole. It is also true when nothing was waiting, since the result
    // only says that no unsaved set remains.
    bool retryUnsaved() override {
        ++retries;
        if (!full) unsaved_ = 0;
        return unsaved_ == 0;
    }

private:
    platform::MemorySettingsStore mem_;
    std::size_t unsaved_ = 0;
};

struct SaveNoticeTest : ::testing::Test {
    engine::Engine e;
    FullDiskStore store;
    void SetUp() override {
        e.setService<platform::SettingsStore>(&store);
        // Neither scene creates the notice, so if it appears it must come from SaveNotice::watch.
        e.registerScene("a", [](engine::Engine& en) { en.createObject("thing"); });
        e.registerScene("b", [](engine::Engine& en) { en.createObject("other"); });
        e.loadSceneNow("a");
    }
    // Calls watch after every frame, since the fixture drives it by hand; frames run without it
    // would neither show the notice nor retry.
    void frames(int n) {
        for (int i = 0; i < n; ++i) {
            e.frame(1.0f / 60);
            SaveNotice::watch(e);
        }
    }
    // Looks the object up afresh on each call, so no pointer is kept across a scene change.
    const engine::GameObject* line() const { return e.find("saveNoticeLine"); }
};

TEST_F(SaveNoticeTest, NothingIsCreatedWhileEverySaveSucceeds) {
    // Must come before the set, which would otherwise count as unsaved.
    store.full = false;
    store.setInt("coins", 4);
    frames(3);
    EXPECT_EQ(e.find(SaveNotice::kObjectName), nullptr);
}

TEST_F(SaveNoticeTest, ShownInThePlayersLanguageAcrossScenesUntilTheRetrySucceeds) {
    // Language 1 is the one whose notice text is in Russian.
    store.setInt("lang", 1);
    store.setInt("coins", 40);
    frames(1);
    ASSERT_NE(line(), nullptr);
    EXPECT_TRUE(engine::Ui::visible(*line()));
    const auto* text = e.find("saveNoticeText")->getComponent<engine::UIText>();
    EXPECT_NE(text->text.find("Прогресс не сохраняется"), std::string::npos) << text->text;

    e.loadSceneNow("b");
    frames(SaveNotice::kRetryFrames + 1);
    ASSERT_NE(line(), nullptr);  // still up in the next scene, and retrying
    EXPECT_GE(store.retries, 1);

    store.full = false;
    // Freeing the disk does not clear the count by itself; a retry has to do it, so the test runs
    // past a whole retry interval.
    frames(SaveNotice::kRetryFrames + 1);
    EXPECT_EQ(store.unsavedCount(), 0u);
    EXPECT_EQ(line(), nullptr);  // hidden once everything is on disk
}

}  // namespace
