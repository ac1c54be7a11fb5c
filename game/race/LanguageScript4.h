// The race lobby's texts ("LobyGonkiScene") in English and Russian, with the names of the eleven routes.
#pragma once

#include <array>
#include <string>

#include "engine/Component.h"
#include "game/core/TextBinder.h"

namespace engine {
class UIText;
}

namespace game {

class LanguageScript4 : public TextBinder {
public:
    static constexpr const char* kComponent = "LanguageScript4";
    static constexpr int kRouteCount = 11;

    // Reads its tables from the shared text table (TextTableError when one is missing).
    LanguageScript4();

    void writeTexts() override;

    // Route name `tipe` (clamped into 0..10): Russian when `lang` is not 0, English otherwise.
    std::string getNameTrassa(int tipe) const;

    Pair start, cancel, marshrut, progress, ochki, priz, bileti, PRIZ, kontrTchk, biletiBig, zakonch,
        bespl_popitka, video, video_ads, ownBest;
    std::array<std::string, kRouteCount> nameEn;
    std::array<std::string, kRouteCount> nameRu;

    engine::UIText* t_start = nullptr;
    engine::UIText* t_cancel = nullptr;
    engine::UIText* t_marshrut = nullptr;
    engine::UIText* t_progress = nullptr;
    engine::UIText* t_ochki = nullptr;
    engine::UIText* t_priz = nullptr;
    engine::UIText* t_bileti = nullptr;
    engine::UIText* t_priz_big = nullptr;
    engine::UIText* t_kontr_tchk = nullptr;
    engine::UIText* t_bilet2 = nullptr;
    engine::UIText* t_zakonch = nullptr;
    engine::UIText* t_popitka = nullptr;
    engine::UIText* t_video = nullptr;
    engine::UIText* t_video2 = nullptr;
    engine::UIText* t_watch = nullptr;
    engine::UIText* t_watch2 = nullptr;
    engine::UIText* t_ownBest = nullptr;
};

}  // namespace game
