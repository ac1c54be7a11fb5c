// The race lobby's text tables, route names and their elements.
#include "game/race/LanguageScript4.h"

#include <algorithm>

#include "engine/Engine.h"
#include "engine/StateDump.h"
#include "engine/Ui.h"
#include "platform/SettingsStore.h"
#include "platform/SystemServices.h"

namespace game {

// Loads the lobby's texts and route names once, at construction, and later hands the texts to
// their elements. Each text is a pair with English first and Russian second. writeTexts binds the
// pairs to the elements, while getNameTrassa picks a route name by the current language when
// asked.
LanguageScript4::LanguageScript4() {
    const TextTable& tt = TextTable::instance();
    readTables(kComponent, {{&start, "start"},
                            {&cancel, "cancel"},
                            {&marshrut, "marshrut"},
                            {&progress, "progress"},
                            {&ochki, "ochki"},
                            {&priz, "priz"},
                            {&bileti, "bileti"},
                            {&PRIZ, "PRIZ"},
                            {&kontrTchk, "kontrTchk"},
                            {&biletiBig, "biletiBig"},
                            {&zakonch, "zakonch"},
                            {&bespl_popitka, "bespl_popitka"},
                            {&video, "video"},
                            {&video_ads, "video_ads"},
                            {&ownBest, "ownBest"}});
    const std::vector<Pair> names = tt.list(kComponent, "nameTrassa", kRouteCount);
    // The loop follows the list's own length, so the list must not be longer than the kRouteCount
    // places in the two arrays.
    for (std::size_t r = 0; r < names.size(); ++r) {
        nameEn[r] = names[r][0];
        nameRu[r] = names[r][1];
    }
}

// video and video_ads each fill two elements. priz and PRIZ are separate texts whose names differ
// only in case, so take care not to swap them.
void LanguageScript4::writeTexts() {
    putTexts({{t_start, &start},
              {t_cancel, &cancel},
              {t_marshrut, &marshrut},
              {t_progress, &progress},
              {t_ochki, &ochki},
              {t_priz, &priz},
              {t_bileti, &bileti},
              {t_priz_big, &PRIZ},
              {t_kontr_tchk, &kontrTchk},
              {t_bilet2, &biletiBig},
              {t_zakonch, &zakonch},
              {t_popitka, &bespl_popitka},
              {t_video, &video},
              {t_video2, &video},
              {t_watch, &video_ads},
              {t_watch2, &video_ads},
              {t_ownBest, &ownBest}});
}

std::string LanguageScript4::getNameTrassa(int tipe) const {
    // Clamped while still signed: -1 gives route 0 and 11 gives route 10, where a direct cast
    // would turn -1 into a huge index.
    const std::size_t r = static_cast<std::size_t>(std::clamp(tipe, 0, kRouteCount - 1));
    return lang != 0 ? nameRu[r] : nameEn[r];
}

}  // namespace game
