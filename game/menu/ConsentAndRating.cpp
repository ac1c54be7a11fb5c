// Consent, privacy and rating.
#include "game/menu/ConsentAndRating.h"

#include "engine/Engine.h"
#include "engine/Ui.h"
#include "game/core/PrefsKeys.h"
#include "game/menu/LanguageScript.h"
#include "game/menu/MenuLinks.h"
#include "game/menu/StartManager.h"
#include "platform/SettingsStore.h"
#include "platform/SystemServices.h"

namespace game {

namespace {

// Yellow marks the answer in force, white the other one.
constexpr engine::Vec4 kTintChosen{1, 1, 0, 1};
constexpr engine::Vec4 kTintOther{1, 1, 1, 1};

}  // namespace

// Unlike onAdsBut, this leaves the button tints as they are. The disablePSstart call is undone by
// whichever of the three consent buttons closes the panel.
void ConsentAndRating::openConsentPanel() {
    StartManager::setShown(panelAds, true);
    m_.tipePanel = StartManager::kPanelAds;
    m_.startScreen.disablePSstart();
}

void ConsentAndRating::offerRating() {
    m_.tipePanel = StartManager::kPanelLike;
    // 0 is the opening question, 1 follows a yes and leads to the store page, 2 follows a no and
    // leads to the feedback mail.
    statusPanelRating = 0;
    if (textPanelRating && m_.langv) textPanelRating->text = m_.langv->get(m_.langv->text5);
    StartManager::setShown(panelLikeGame, true);
}

// A page that can't be opened is only logged; the callers get no result and carry on closing their
// panels.
void ConsentAndRating::openUrl(const std::string& url) {
    if (auto* sys = m_.engine().service<platform::SystemServices>()) {
        if (!sys->openUrl(url)) m_.logLine("the system did not open " + url);
    } else {
        m_.logLine("no system services to open " + url);
    }
}

void ConsentAndRating::tintConsent(bool yes) {
    if (adsYes) adsYes->color = yes ? kTintChosen : kTintOther;
    if (adsNo) adsNo->color = yes ? kTintOther : kTintChosen;
}

// Opens the consent panel only from the panel kPanelNastr; with any other panel value the press
// acts as cancel.
void ConsentAndRating::onAdsBut() {
    if (m_.tipePanel != StartManager::kPanelNastr) {
        m_.onCancelBut();
        return;
    }
    m_.vosprZvuk(StartManager::kSoundClick);
    platform::SettingsStore* s = m_.store();
    // Without a store, or without consent in it, the "no" button is the one tinted.
    tintConsent(s && PrefsKeys::hasAdsConsent(*s));
    StartManager::setShown(m_.startScreen.panelNastr, false);
    StartManager::setShown(panelAds, true);
    m_.tipePanel = StartManager::kPanelAds;
}

// Tints, stores the answer and closes the panel. Without a store the press still closes it, but
// the answer isn't written.
void ConsentAndRating::addAdsConsent() {
    m_.vosprZvuk(StartManager::kSoundClick);
    tintConsent(true);
    if (platform::SettingsStore* s = m_.store()) s->setString(PrefsKeys::kIsAdsConsent, PrefsKeys::kYes);
    m_.startScreen.enablePSstart();
    m_.tipePanel = 0;
    StartManager::setShown(panelAds, false);
}

void ConsentAndRating::delAdsConsent() {
    m_.vosprZvuk(StartManager::kSoundClick);
    tintConsent(false);
    // A refusal is written as a value of its own; the key isn't removed.
    if (platform::SettingsStore* s = m_.store()) s->setString(PrefsKeys::kIsAdsConsent, PrefsKeys::kNo);
    m_.startScreen.enablePSstart();
    m_.tipePanel = 0;
    StartManager::setShown(panelAds, false);
}

// Reading the privacy page closes the panel without an answer: the stored consent stays as it was.
void ConsentAndRating::infoAdsConsent() {
    m_.vosprZvuk(StartManager::kSoundClick);
    StartManager::setShown(panelAds, false);
    m_.startScreen.enablePSstart();
    m_.tipePanel = 0;
    openUrl(MenuLinks::adsPrivacyUrl(m_.store(), [this](const std::string& m) { m_.logLine(m); }));
}

void ConsentAndRating::onSecurityBut() {
    if (m_.guard()) return;
    m_.vosprZvuk(StartManager::kSoundClick);
    openUrl(MenuLinks::privacyUrl(m_.store(), [this](const std::string& m) { m_.logLine(m); }));
}

// The answer depends on the step: at 0 a yes only changes the question and keeps the panel open,
// while at 1 or 2 it opens the page and closes the panel.
void ConsentAndRating::likeGameYes() {
    m_.vosprZvuk(StartManager::kSoundClick);
    auto log = [this](const std::string& m) { m_.logLine(m); };
    switch (statusPanelRating) {
        case 0:
            if (textPanelRating && m_.langv) textPanelRating->text = m_.langv->getText6();
            statusPanelRating = 1;
            break;
        case 1:
            // The step stays at 1 after closing; offerRating sets it back to 0 before the panel is
            // shown again.
            openUrl(MenuLinks::storeUrl(m_.store(), log));
            StartManager::setShown(panelLikeGame, false);
            m_.tipePanel = 0;
            break;
        case 2:
            openUrl(MenuLinks::feedbackMailUrl(MenuLinks::feedbackEmail(m_.store(), log)));
            StartManager::setShown(panelLikeGame, false);
            m_.tipePanel = 0;
            break;
        default:
            break;
    }
}

// A first no asks for feedback instead, as step 2. A no at step 1 or 2 closes the panel and opens
// nothing.
void ConsentAndRating::likeGameNo() {
    m_.vosprZvuk(StartManager::kSoundClick);
    if (statusPanelRating == 0) {
        if (textPanelRating && m_.langv) textPanelRating->text = m_.langv->getText7();
        statusPanelRating = 2;
    } else {
        statusPanelRating = 0;
        StartManager::setShown(panelLikeGame, false);
        m_.tipePanel = 0;
    }
}

}  // namespace game
