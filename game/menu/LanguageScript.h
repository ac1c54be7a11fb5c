// The menu's texts ("startScene") in English and Russian: picks the language when the scene starts,
// writes every menu text element, and switches the language at run time for the settings panel.
#pragma once

#include <array>
#include <string>

#include "engine/Component.h"
#include "game/core/TextBinder.h"

namespace engine {
class UIText;
}

namespace game {

class LanguageScript : public TextBinder {
public:
    static constexpr const char* kComponent = "LanguageScript";
    static constexpr int kBonusDays = 5;
    static constexpr int kParts = 4;

    // Reads its tables from the shared text table; throws TextTableError when one is missing.
    LanguageScript();

    void dumpState(engine::StateDump& out) const override;

    // Sets the language (clamped into 0..1), stores "lang" and rewrites every menu text.
    void setLang(int l);
    // Rewrites every menu text element in the current language.
    void writeTexts() override;

    std::string getTextLevel() const;
    // Day name p (clamped into 0..4) of the five-day bonus cycle.
    std::string getTextBonusDay(int p) const;
    std::string getText6() const;
    std::string getText7() const;
    // How a locked model opens: upgrade `previous`, `done` of `need` upgrades made.
    std::string getTextUnlockHow(const std::string& previous, int done, int need) const;

    // The tables, English first.
    Pair la, quit_game, cancel, exit, upgrade, video, video_ads, level, confirm, no_coin, go_store, add_coins,
        settings, sound, language, ads, text1, text2, text3, text4, yes_continue, no_razr, text5, yes, no,
        text6, text7, text8, text9, text10, text11, text12, text13;
    std::array<std::array<std::string, kBonusDays>, TextTable::kLanguageCount> bonusDay;
    // The captions of the round buttons, the garage's part names and marks, the bonus track's days.
    Pair garage, shop, privacy, leave, flying, unlock_how, day;
    std::array<Pair, kParts> part;
    // What the video buttons give: the next level of a part, and the gift's coins (after the sum).
    Pair video_level, video_coins;

    // The elements it writes (set by the scene; any may be left null).
    engine::UIText* t_la = nullptr;
    engine::UIText* t_quit = nullptr;
    engine::UIText* t_cancel = nullptr;
    engine::UIText* t_cancel2 = nullptr;
    engine::UIText* t_cancel3 = nullptr;
    engine::UIText* t_exit = nullptr;
    engine::UIText* t_upgrade = nullptr;
    engine::UIText* t_video = nullptr;
    engine::UIText* t_video2 = nullptr;
    engine::UIText* t_video3 = nullptr;
    engine::UIText* t_watch = nullptr;
    engine::UIText* t_watch2 = nullptr;
    engine::UIText* t_watch3 = nullptr;
    engine::UIText* t_confirm = nullptr;
    engine::UIText* t_no_coins = nullptr;
    engine::UIText* t_go_store = nullptr;
    engine::UIText* t_add_coins = nullptr;
    engine::UIText* t_setings = nullptr;
    engine::UIText* t_sound = nullptr;
    engine::UIText* t_langv = nullptr;
    engine::UIText* t_ads = nullptr;
    engine::UIText* t_text1 = nullptr;
    engine::UIText* t_text2 = nullptr;
    engine::UIText* t_text3 = nullptr;
    engine::UIText* t_text4 = nullptr;
    engine::UIText* t_yes_razr = nullptr;
    engine::UIText* t_no_razr = nullptr;
    engine::UIText* t_text5 = nullptr;
    engine::UIText* t_da = nullptr;
    engine::UIText* t_net = nullptr;
    engine::UIText* t_podsk1 = nullptr;
    engine::UIText* t_podsk2 = nullptr;
    engine::UIText* t_podsk3 = nullptr;
    engine::UIText* t_podsk4 = nullptr;
    engine::UIText* t_podsk5 = nullptr;
    engine::UIText* t_podsk6 = nullptr;
    // Captions under the three mode buttons, from the same tables as their tips.
    engine::UIText* t_mode_solo = nullptr;
    engine::UIText* t_mode_race = nullptr;
    engine::UIText* t_mode_online = nullptr;
    // Captions of the round buttons and the garage's rows, the bonus track's day names.
    engine::UIText* t_garage = nullptr;
    engine::UIText* t_shop = nullptr;
    engine::UIText* t_settings_button = nullptr;
    engine::UIText* t_privacy = nullptr;
    engine::UIText* t_leave = nullptr;
    engine::UIText* t_flying = nullptr;
    std::array<engine::UIText*, kParts> t_part{};
    std::array<engine::UIText*, kBonusDays> t_day{};
};

}  // namespace game
