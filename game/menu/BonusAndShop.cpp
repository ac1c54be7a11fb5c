// The daily bonus and the shop's gift.
#include "game/menu/BonusAndShop.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "engine/Engine.h"
#include "engine/Ui.h"
#include "game/core/DayStamp.h"
#include "game/core/PrefsKeys.h"
#include "game/menu/LanguageScript.h"
#include "game/menu/StartManager.h"
#include "game/menu/ZagruzkaScript.h"
#include "platform/Clock.h"
#include "platform/SettingsStore.h"

namespace game {

// ------------------------------------------------------------------------------------------ daily bonus

void BonusAndShop::checkBonusDay() {
    platform::SettingsStore* s = m_.store();
    if (!s) return;
    const platform::DateTime now = m_.utcNow();
    const std::int32_t c = DayStamp::dayOfYearStamp(now);
    // The very first check pays nothing: it sets day 0 and takes the present moment as anchor, so
    // the first bonus falls due one full period later or when the year changes.
    if (!s->hasKey(PrefsKeys::kBonusDay)) {
        s->setInt(PrefsKeys::kBonusDay, 0);
        s->setInt(PrefsKeys::kLastFreeBonus, c);
        s->setInt(PrefsKeys::kYearFreeBonus, now.year);
        return;
    }
    // The fallbacks are the present values, so a missing anchor gives a difference of 0 and pays
    // nothing.
    const std::int32_t last = PrefsKeys::readIntOr(*s, PrefsKeys::kLastFreeBonus, c);
    const std::int32_t year = PrefsKeys::readIntOr(*s, PrefsKeys::kYearFreeBonus, now.year);
    m_.logLine("daily bonus: year " + std::to_string(year) + ", anchor " + std::to_string(last) + ", now " +
               std::to_string(c) + ", day of year " + std::to_string(now.dayOfYear));

    // Wide: a tampered anchor must not overflow the difference.
    std::int64_t anchor = c;
    // Two stamps are compared only within one year. When the year differs the bonus is paid at
    // once, whatever the gap, and the present stamp becomes the anchor.
    if (year != now.year) {
        payBonus();
    } else {
        // With last = 1000, c = 87399 gives 86399 and returns with nothing written; c = 87400
        // gives 86400 and pays. c = 173799 still pays, with the anchor moved to 87400, so the next
        // bonus is due one second later. c = 173800 gives 172800, two whole periods: the cycle
        // restarts at c without a payment.
        const std::int64_t g = std::int64_t{c} - last;
        if (g >= 0 && g < kBonusPeriod) return;  // still the same period
        if (g >= kBonusPeriod && g < 2 * kBonusPeriod) {
            payBonus();
            // The next period is counted from the old anchor, so the grid stays fixed.
            anchor = std::int64_t{last} + kBonusPeriod;
        } else {
            // A missed period, or a clock that ran backwards: the cycle starts again.
            s->setInt(PrefsKeys::kBonusDay, 0);
        }
    }
    // The narrowing loses nothing: anchor is either c itself or last plus one period, which here
    // is at most c.
    s->setInt(PrefsKeys::kLastFreeBonus, static_cast<std::int32_t>(anchor));
    s->setInt(PrefsKeys::kYearFreeBonus, now.year);
}

// Pays the stored day and then steps it on, wrapping after the last: a stored 4 pays 1000 and
// leaves 0. A stored 7 is logged and treated as 4.
void BonusAndShop::payBonus() {
    platform::SettingsStore* s = m_.store();
    if (!s) return;
    const int stored = s->getInt(PrefsKeys::kBonusDay);
    const int t = std::clamp(stored, 0, static_cast<int>(kBonusCoins.size()) - 1);
    if (t != stored)
        m_.logLine("stored \"bonusDay\" = " + std::to_string(stored) + " is out of range, using " +
                   std::to_string(t));
    showPanelBonus(t);
    s->setInt(PrefsKeys::kBonusDay, t + 1 >= static_cast<int>(kBonusCoins.size()) ? 0 : t + 1);
}

// This does more than show the panel: every call also credits the day's coins and stores them. For
// tipe 2 it adds 350, marks tile 2 and ticks tiles 0 and 1.
void BonusAndShop::showPanelBonus(int tipe) {
    const int t = std::clamp(tipe, 0, static_cast<int>(kBonusCoins.size()) - 1);
    const int amount = kBonusCoins[static_cast<std::size_t>(t)];
    if (textBonusDay) textBonusDay->text = m_.langv ? m_.langv->getTextBonusDay(t) : std::string();
    if (textCoinsBonusDay) textCoinsBonusDay->text = "+" + std::to_string(amount);
    for (std::size_t d = 0; d < kBonusCoins.size(); ++d) {
        StartManager::setShown(dayToday[d], static_cast<int>(d) == t);
        StartManager::setShown(dayDone[d], static_cast<int>(d) < t);
    }
    // The sum is made in 64 bits so a huge balance can't overflow on the way into setCoins. What
    // gets stored is m_.coins as setCoins left it, not the raw sum.
    m_.setCoins(std::int64_t{m_.coins} + amount);
    if (platform::SettingsStore* s = m_.store()) s->setInt(PrefsKeys::kCoins, m_.coins);
    // The balance texts keep the old value until the panel is closed.
    StartManager::setShown(panelBonusDay, true);
    m_.tipePanel = StartManager::kPanelBonus;
    m_.startScreen.disablePSstart();
}

// The coins were already credited when the panel opened. Closing only brings the balance texts up
// to date and undoes the panel state and the disablePSstart call.
void BonusAndShop::closeBonusDay() {
    m_.vosprZvuk(StartManager::kSoundReward);
    m_.showCoins();
    StartManager::setShown(panelBonusDay, false);
    m_.tipePanel = 0;
    m_.startScreen.enablePSstart();
}

// ------------------------------------------------------------------------------------------ shop

void BonusAndShop::update() {
    // The shop's free gift: looked up every frame until it is due.
    if (!uslFreeMagaz) uslFreeMagaz = m_.getIsFree(0);
    // The badge comes on only on the start canvas, with the gift due and a video ready. Once on,
    // only a missing video turns it off here; endGift hides it after the gift.
    if (iconMagFree) {
        if (m_.tipeCanvas == StartManager::kCanvasStart && uslFreeMagaz && !iconMagFree->activeSelf() &&
            m_.videoReady())
            iconMagFree->setActive(true);
        // The badge promises a video: without one ready it would lead to nothing.
        else if (iconMagFree->activeSelf() && !m_.videoReady())
            iconMagFree->setActive(false);
    }
    // Seconds are split into hours, minutes and seconds: 3725 is shown as 01:02:05.
    if (m_.tipeCanvas == StartManager::kCanvasMagazin && textPriceFree) {
        const int left = secondsToFreeGift();
        char buf[16];
        std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", left / 3600, left / 60 % 60, left % 60);
        textPriceFree->text = buf;
    }
}

// A gift never stamped, or stamped in another year, counts as due.
int BonusAndShop::secondsToFreeGift() const {
    const platform::SettingsStore* s = m_.store();
    if (!s || !s->hasKey(PrefsKeys::kLastFree)) return 0;
    const platform::DateTime now = m_.utcNow();
    if (PrefsKeys::readIntOr(*s, PrefsKeys::kYearFree, now.year) != now.year) return 0;
    // The unsigned difference also covers a stamp later than the present: 5000 - 6000 wraps to
    // 4294966296, which is past the interval, so the gift is due. For an interval of 21600 and a
    // difference of 1000, 20600 seconds are left.
    const std::uint32_t diff = static_cast<std::uint32_t>(DayStamp::dayOfYearStamp(now)) -
                               static_cast<std::uint32_t>(s->getInt(PrefsKeys::kLastFree));
    const auto interval = static_cast<std::uint32_t>(DayStamp::kFreeInterval);
    return diff >= interval ? 0 : static_cast<int>(interval - diff);
}

// With the gift panel open, the first press closes only that panel and leaving the shop takes a
// second one. Any other panel value is left alone.
void BonusAndShop::back() {
    if (m_.tipePanel == 0) {
        m_.vosprZvuk(StartManager::kSoundCancel);
        StartManager::setShown(canvasMagazin, false);
        StartManager::setShown(panelMagFree, false);
        m_.startScreen.show();
        m_.tipePanel = 0;
    } else if (m_.tipePanel == StartManager::kPanelMagFree) {
        m_.vosprZvuk(StartManager::kSoundCancel);
        StartManager::setShown(panelMagFree, false);
        m_.tipePanel = 0;
    }
}

void BonusAndShop::onMagBut() {
    if (m_.guard()) return;
    m_.vosprZvuk(StartManager::kSoundClick);
    m_.startScreen.stopSpace();
    // The garage can be on show too, since Garage::onGoStore comes through here. Both tests must
    // run before tipeCanvas is overwritten below, or the old canvas would stay visible.
    if (m_.tipeCanvas == StartManager::kCanvasGarage) m_.garage.hide();
    if (m_.tipeCanvas == StartManager::kCanvasStart) m_.startScreen.hide();
    m_.tipeCanvas = StartManager::kCanvasMagazin;
    m_.tipePanel = 0;
    // With the gift due and a video ready, the countdown gives way to the video icon and text;
    // endGift swaps them back.
    if (uslFreeMagaz && m_.videoReady()) {
        if (textPriceFree) textPriceFree->gameObject().setActive(false);
        StartManager::setShown(iconMoviesFree, true);
        StartManager::setShown(textMoviesFree, true);
    }
    StartManager::setShown(canvasMagazin, true);
}

void BonusAndShop::onButMagazFree() {
    m_.vosprZvuk(StartManager::kSoundClick);
    if (m_.videoReady() && uslFreeMagaz) {
        StartManager::setShown(panelMagFree, true);
        m_.tipePanel = StartManager::kPanelMagFree;
    }
}

// Starts the video and grants nothing itself; the coins are paid in onButBuyMagazMoviesCont.
void BonusAndShop::onButBuyMagazMovies() {
    m_.vosprZvuk(StartManager::kSoundClick);
    if (m_.zagruzka) m_.zagruzka->showRewardAds(ZagruzkaScript::kRewardFreeGift);
}

void BonusAndShop::onButBuyMagazMoviesCont() {
    m_.vosprZvuk(StartManager::kSoundReward);
    m_.setCoins(std::int64_t{m_.coins} + kFreeGiftCoins);
    if (platform::SettingsStore* s = m_.store()) s->setInt(PrefsKeys::kCoins, m_.coins);
    m_.showCoins();
    endGift();
    // Index 0 is the shop's gift, the same one update asks getIsFree about; the garage's video
    // offer uses 1.
    m_.saveFree(0);
}

// No coins and no saveFree call: the wait isn't started anew, so update can find the gift due
// again on its next look.
void BonusAndShop::onButBuyMagazMoviesFail() {
    m_.vosprZvuk(StartManager::kSoundCancel);
    endGift();
}

void BonusAndShop::endGift() {
    StartManager::setShown(panelMagFree, false);
    StartManager::setShown(iconMagFree, false);
    m_.tipePanel = 0;
    // Clearing this makes update ask getIsFree again from the next frame on.
    uslFreeMagaz = false;
    if (textPriceFree) textPriceFree->gameObject().setActive(true);
    StartManager::setShown(iconMoviesFree, false);
    StartManager::setShown(textMoviesFree, false);
}

}  // namespace game
