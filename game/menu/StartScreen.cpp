// The start screen's rules: the modes, sound and language, quit, and the tips.
#include "game/menu/StartScreen.h"

#include "engine/Audio.h"
#include "engine/Engine.h"
#include "engine/Ui.h"
#include "game/core/PrefsKeys.h"
#include "game/core/SceneNames.h"
#include "game/menu/LanguageScript.h"
#include "game/menu/StartManager.h"
#include "platform/SettingsStore.h"

namespace game {

// Runs the start screen on state it shares with the manager: tipePanel says which panel is open,
// and podskCount which tip is next, with -1 for none. Mode buttons pass the manager's guard, play
// a click and load a scene; the back action comes in through back(), which closes the open panel
// or offers to quit. The tips advance one step per onPodsk() call and, finished or cut short, hand
// over to the consent panel. Sound changes go to the listener, the button's picture and the
// settings store together.
void StartScreen::applySound(bool muted) {
    // This scene's listener starts enabled unless the player muted the game.
    engine::Audio& au = m_.engine().audio();
    if (muted) {
        au.listenerVolume = 0.0f;
        au.listenerEnabled = false;
    } else {
        au.listenerEnabled = true;
    }
    if (butZvuk) butZvuk->sprite = volumSprits[muted ? 1 : 0];
}

void StartScreen::enableModes() {
    // The race and online modes open once their scenes are part of the game.
    setModeButton(butStartGonki, m_.engine().hasScene(kGonkiLobbyScene));
    setModeButton(butStartOnline, m_.engine().hasScene(kOnlineLobbyScene));
}

void StartScreen::setModeButton(engine::UIButton* b, bool on) {
    if (!b) return;
    // The front end shades a button that cannot be pressed; the scene adds a lock to a missing mode.
    b->interactable = on;
}

void StartScreen::startTips() {
    // Stored before the first tip shows, so tips that are cut short do not return at the next
    // launch.
    if (platform::SettingsStore* s = m_.store()) s->setInt(PrefsKeys::kIsObuchen, 1);
    // Must be 0 before the call below: at -1 onPodsk() does nothing.
    podskCount = 0;
    onPodsk();
}

void StartScreen::endTips() {
    StartManager::setShown(imageTen, false);
    // tipsRunning() tests for -1; without this the next back action would end the tips again
    // instead of reaching the open panel.
    podskCount = -1;
    m_.consentRating.openConsentPanel();
}

void StartScreen::show() {
    startSpace();
    StartManager::setShown(canvasStart, true);
    StartManager::setShown(zemlya, true);
    m_.tipeCanvas = StartManager::kCanvasStart;
}

// Leaves tipeCanvas and the ambience as they are; the sound is stopped separately by stopSpace().
void StartScreen::hide() {
    StartManager::setShown(canvasStart, false);
    StartManager::setShown(zemlya, false);
}

void StartScreen::startSpace() {
    // Both the manager's start() and show() come here, so a sound already playing is left to run
    // on instead of starting over.
    if (audioSpace && !audioSpace->isPlaying()) audioSpace->play();
}

void StartScreen::stopSpace() {
    if (audioSpace) audioSpace->stop();
}

void StartScreen::back() {
    // Panel numbers repeat between screens (1 is the quit panel here but the upgrade confirmation
    // in the garage), so this switch holds only while tipeCanvas is the start screen.
    switch (m_.tipePanel) {
        case 0:
            showPanelQuit();
            break;
        case StartManager::kPanelQuit:
            m_.vosprZvuk(StartManager::kSoundCancel);
            closePanelQuit();
            break;
        case StartManager::kPanelNastr:
        // Settings and consent close the same way: both panels are hidden whichever was open, and
        // the glows that onNastrBut() turned off come back.
        case StartManager::kPanelAds:
            m_.vosprZvuk(StartManager::kSoundCancel);
            m_.tipePanel = 0;
            enablePSstart();
            StartManager::setShown(panelNastr, false);
            StartManager::setShown(m_.consentRating.panelAds, false);
            break;
        case StartManager::kPanelBonus:
            m_.bonusShop.closeBonusDay();
            break;
        default:
            break;
    }
}

void StartScreen::loadScene(const char* name) {
    engine::Engine& e = m_.engine();
    // With the scene absent the menu stays up and usable, and only a log line tells of the press.
    if (!e.hasScene(name)) {
        m_.logLine(std::string("scene \"") + name + "\" is not part of this build");
        return;
    }
    e.loadScene(name);
}

// ------------------------------------------------------------------------------------------ buttons

void StartScreen::onStartGame() {
    // With a panel open, the guard runs the back action and returns true: a press while the
    // settings are open closes them and starts no run.
    if (m_.guard()) return;
    m_.vosprZvuk(StartManager::kSoundClick);
    loadScene(kSoloScene);
}

void StartScreen::onStartGameGonki() {
    if (m_.guard()) return;
    m_.vosprZvuk(StartManager::kSoundClick);
    loadScene(kGonkiLobbyScene);
}

void StartScreen::onStartGameOnline() {
    if (m_.guard()) return;
    m_.vosprZvuk(StartManager::kSoundClick);
    loadScene(kOnlineLobbyScene);
}

void StartScreen::onNastrBut() {
    if (m_.guard()) return;
    m_.vosprZvuk(StartManager::kSoundClick);
    disablePSstart();
    m_.tipePanel = StartManager::kPanelNastr;
    StartManager::setShown(panelNastr, true);
}

void StartScreen::onZvukBut() {
    m_.vosprZvuk(StartManager::kSoundClick);
    engine::Audio& au = m_.engine().audio();
    platform::SettingsStore* s = m_.store();
    // The stored setting, not the listener, decides which way to switch; the manager's start()
    // reads the same setting for applySound().
    const bool muted = s && PrefsKeys::isMuted(*s);
    if (!muted) {
        if (s) s->setString(PrefsKeys::kIsVolum, PrefsKeys::kNo);
        au.listenerVolume = 0.0f;
        au.listenerEnabled = false;
        if (butZvuk) butZvuk->sprite = volumSprits[1];
    } else {
        if (s) s->setString(PrefsKeys::kIsVolum, PrefsKeys::kYes);
        au.listenerVolume = 1.0f;
        au.listenerEnabled = true;
        if (butZvuk) butZvuk->sprite = volumSprits[0];
    }
}

void StartScreen::onLangvBut() {
    m_.vosprZvuk(StartManager::kSoundClick);
    // Switches between languages 0 and 1; any value other than 0 goes to 0.
    if (LanguageScript* langv = m_.langv) langv->setLang(langv->lang == 0 ? 1 : 0);
}

void StartScreen::onPodsk() {
    auto arrow = [this](int i, bool shown) {
        if (i < 0 || i >= kTipSteps) return;
        StartManager::setShown(imStrelka[static_cast<std::size_t>(i)], shown);
        StartManager::setShown(textPodsk[static_cast<std::size_t>(i)], shown);
    };
    // The count names the step to show next. A full pass takes seven calls, for counts 0 to 6: the
    // intro, five arrows, then the close. startTips() makes the first call itself.
    switch (podskCount) {
        case 0:
            StartManager::setShown(imageTen, true);
            StartManager::setShown(tPodsk, true);
            podskCount = 1;
            break;
        case 1:
            StartManager::setShown(tPodsk, false);
            arrow(0, true);
            podskCount = 2;
            break;
        case 2:
        case 3:
        case 4:
        case 5:
            // Arrow indices trail the count: at 3, arrow 1 is hidden, arrow 2 shown and the count
            // becomes 4. At 5 the last arrow, 4, appears, and step 6 hides it.
            arrow(podskCount - 2, false);
            arrow(podskCount - 1, true);
            ++podskCount;
            break;
        case 6:
            StartManager::setShown(imageTen, false);
            arrow(kTipSteps - 1, false);
            podskCount = -1;
            m_.consentRating.openConsentPanel();
            break;
        default:
            break;
    }
}

void StartScreen::showPanelQuit() {
    m_.tipePanel = StartManager::kPanelQuit;
    StartManager::setShown(panelQuit, true);
    if (panelQuit)
        if (auto* a = panelQuit->getComponent<engine::AudioSource>()) a->play();
}

// The glows need no restoring here, since showPanelQuit() leaves them on.
void StartScreen::closePanelQuit() {
    StartManager::setShown(panelQuit, false);
    m_.tipePanel = 0;
}

void StartScreen::closeAplication() {
    m_.engine().quit();
}

void StartScreen::disablePSstart() {
    for (engine::GameObject* g : psButStart) StartManager::setShown(g, false);
}

void StartScreen::enablePSstart() {
    for (engine::GameObject* g : psButStart) StartManager::setShown(g, true);
}

}  // namespace game
