// The race lobby's text tables, route names and their elements.
#include "game/race/LanguageScript4.h"

#include <algorithm>

#include "engine/Engine.h"
#include "engine/StateDump.h"
#include "engine/Ui.h"
#include "platform/SettingsStore.h"
#include "platform/SystemServices.h"

namespace game {

LanguageScript4::LanguageScript4() {
    const TextTable& tt = TextTable::instance();
    auto g = [&tt](const char* table) { return tt.pair(kComponent, table); };
    start = g("start");
    cancel = g("cancel");
    marshrut = g("marshrut");
    progress = g("progress");
    ochki = g("ochki");
    priz = g("priz");
    bileti = g("bileti");
    PRIZ = g("PRIZ");
    kontrTchk = g("kontrTchk");
    biletiBig = g("biletiBig");
    zakonch = g("zakonch");
    bespl_popitka = g("bespl_popitka");
    video = g("video");
    video_ads = g("video_ads");
    ownBest = g("ownBest");
    const std::vector<Pair> names = tt.list(kComponent, "nameTrassa", kRouteCount);
    for (std::size_t r = 0; r < names.size(); ++r) {
        nameEn[r] = names[r][0];
        nameRu[r] = names[r][1];
    }
}

void LanguageScript4::writeTexts() {
    auto put = [this](engine::UIText* t, const Pair& p) {
        if (t) t->text = get(p);
    };
    put(t_start, start);
    put(t_cancel, cancel);
    put(t_marshrut, marshrut);
    put(t_progress, progress);
    put(t_ochki, ochki);
    put(t_priz, priz);
    put(t_bileti, bileti);
    put(t_priz_big, PRIZ);
    put(t_kontr_tchk, kontrTchk);
    put(t_bilet2, biletiBig);
    put(t_zakonch, zakonch);
    put(t_popitka, bespl_popitka);
    put(t_video, video);
    put(t_video2, video);
    put(t_watch, video_ads);
    put(t_watch2, video_ads);
    put(t_ownBest, ownBest);
}

std::string LanguageScript4::getNameTrassa(int tipe) const {
    const std::size_t r = static_cast<std::size_t>(std::clamp(tipe, 0, kRouteCount - 1));
    return lang != 0 ? nameRu[r] : nameEn[r];
}

void LanguageScript4::dumpState(engine::StateDump& out) const {
    out.add("lang", lang);
}

}  // namespace game
