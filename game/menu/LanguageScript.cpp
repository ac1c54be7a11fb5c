// The menu's text tables and their elements.
#include "game/menu/LanguageScript.h"

#include <algorithm>

#include "engine/Engine.h"
#include "engine/StateDump.h"
#include "engine/Ui.h"
#include "game/menu/BonusAndShop.h"
#include "platform/SettingsStore.h"
#include "platform/SystemServices.h"

namespace game {

namespace {

// The null check lets a scene leave out elements it doesn't have: the text is skipped and the rest
// are still written.
void put(engine::UIText* t, const TextTable::Pair& p, int lang) {
    if (t) t->text = TextTable::pick(p, lang);
}

}  // namespace

// Loads both languages of each table up front, so a later language switch only picks again from
// these fields. No UI element is touched here; that waits for writeTexts().
LanguageScript::LanguageScript() {
    const TextTable& tt = TextTable::instance();
    auto g = [&tt](const char* table) { return tt.pair(kComponent, table); };
    la = g("la");
    quit_game = g("quit_game");
    cancel = g("cancel");
    exit = g("exit");
    upgrade = g("upgrade");
    video = g("video");
    video_ads = g("video_ads");
    level = g("level");
    confirm = g("confirm");
    no_coin = g("no_coin");
    go_store = g("go_store");
    add_coins = g("add_coins");
    settings = g("settings");
    sound = g("sound");
    language = g("language");
    ads = g("ads");
    video_level = g("video_level");
    video_coins = g("video_coins");
    text1 = g("text1");
    text2 = g("text2");
    text3 = g("text3");
    text4 = g("text4");
    yes_continue = g("yes_continue");
    no_razr = g("no_razr");
    text5 = g("text5");
    yes = g("yes");
    no = g("no");
    text6 = g("text6");
    text7 = g("text7");
    text8 = g("text8");
    text9 = g("text9");
    text10 = g("text10");
    text11 = g("text11");
    text12 = g("text12");
    text13 = g("text13");
    garage = g("garage");
    shop = g("shop");
    privacy = g("privacy");
    leave = g("leave");
    flying = g("flying");
    unlock_how = g("unlock_how");
    day = g("day");
    // The copy writes as many entries as the list returns into a fixed array of kParts, so the
    // count asked for and the array's size must stay the same constant.
    const std::vector<Pair> parts = tt.list(kComponent, "part", kParts);
    std::copy(parts.begin(), parts.end(), part.begin());
    const std::vector<Pair> days = tt.list(kComponent, "bonusDay", kBonusDays);
    // Swaps the indices: the list comes as day then language, while bonusDay is language then day.
    // For example days[2][1] lands in bonusDay[1][2].
    for (int d = 0; d < kBonusDays; ++d)
        for (int l = 0; l < TextTable::kLanguageCount; ++l)
            bonusDay[static_cast<std::size_t>(l)][static_cast<std::size_t>(d)] =
                days[static_cast<std::size_t>(d)][static_cast<std::size_t>(l)];
}

// The value storeLang returns, not the raw argument, becomes the current language. It must be
// assigned before writeTexts(), which reads lang for each element.
void LanguageScript::setLang(int l) {
    lang = TextTable::storeLang(engine().service<platform::SettingsStore>(), l);
    writeTexts();
}

// Can be called again at any time, since each text is replaced whole and nothing is appended to
// the old one.
void LanguageScript::writeTexts() {
    put(t_la, la, lang);
    put(t_quit, quit_game, lang);
    for (engine::UIText* t : {t_cancel, t_cancel2, t_cancel3}) put(t, cancel, lang);
    put(t_exit, exit, lang);
    put(t_upgrade, upgrade, lang);
    for (engine::UIText* t : {t_video, t_video2, t_video3}) put(t, video, lang);
    // The video buttons say what they give; the shop's tile keeps its plain "watch ads".
    put(t_watch, video_level, lang);
    // Built by hand because the sum goes in front of the translated words, so it needs its own
    // null check. The sum comes from BonusAndShop's constant and follows it when that changes.
    if (t_watch2)
        t_watch2->text =
            "+" + std::to_string(BonusAndShop::kFreeGiftCoins) + " " + TextTable::pick(video_coins, lang);
    put(t_watch3, video_ads, lang);
    put(t_confirm, confirm, lang);
    put(t_no_coins, no_coin, lang);
    put(t_go_store, go_store, lang);
    put(t_add_coins, add_coins, lang);
    put(t_setings, settings, lang);
    put(t_sound, sound, lang);
    put(t_langv, language, lang);
    put(t_ads, ads, lang);
    put(t_text1, text1, lang);
    put(t_text2, text2, lang);
    put(t_text3, text3, lang);
    put(t_text4, text4, lang);
    put(t_yes_razr, yes_continue, lang);
    put(t_no_razr, no_razr, lang);
    put(t_text5, text5, lang);
    put(t_da, yes, lang);
    put(t_net, no, lang);
    put(t_podsk1, text8, lang);
    put(t_podsk2, text9, lang);
    put(t_podsk3, text10, lang);
    put(t_podsk4, text11, lang);
    put(t_podsk5, text12, lang);
    put(t_podsk6, text13, lang);
    // The mode captions reuse text8, text13 and text9, which also fill t_podsk1, t_podsk6 and
    // t_podsk2 above, so editing one of these tables changes both places.
    put(t_mode_solo, text8, lang);
    put(t_mode_race, text13, lang);
    put(t_mode_online, text9, lang);
    put(t_garage, garage, lang);
    put(t_shop, shop, lang);
    put(t_settings_button, settings, lang);
    put(t_privacy, privacy, lang);
    put(t_leave, leave, lang);
    put(t_flying, flying, lang);
    for (int k = 0; k < kParts; ++k)
        put(t_part[static_cast<std::size_t>(k)], part[static_cast<std::size_t>(k)], lang);
    // Days count from 0 in the array but from 1 on screen: d = 0 shows the day word and 1, d = 4
    // shows it and 5. The bonusDay names are not used here; they are read through
    // getTextBonusDay().
    for (int d = 0; d < kBonusDays; ++d)
        if (engine::UIText* t = t_day[static_cast<std::size_t>(d)])
            t->text = get(day) + " " + std::to_string(d + 1);
}

std::string LanguageScript::getTextLevel() const {
    return get(level);
}

// Both indices are clamped before the lookup, so an out-of-range day gives the nearest one: -1
// reads day 0 and 7 reads day 4.
std::string LanguageScript::getTextBonusDay(int p) const {
    const std::size_t row = static_cast<std::size_t>(TextTable::clampLang(lang));
    return bonusDay[row][static_cast<std::size_t>(std::clamp(p, 0, kBonusDays - 1))];
}

// Gives two lines: the phrase with the previous name, then the progress, such as "3 / 5" for done
// 3 and need 5. The numbers are printed as passed, without clamping.
std::string LanguageScript::getTextUnlockHow(const std::string& previous, int done, int need) const {
    return get(unlock_how) + " " + previous + "\n" + std::to_string(done) + " / " + std::to_string(need);
}

// text6 and text7 have no element in writeTexts(). A caller that shows one must ask again after a
// language switch, as the returned string doesn't change with it.
std::string LanguageScript::getText6() const {
    return get(text6);
}

std::string LanguageScript::getText7() const {
    return get(text7);
}

void LanguageScript::dumpState(engine::StateDump& out) const {
    out.add("lang", lang);
}

}  // namespace game
