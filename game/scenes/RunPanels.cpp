/*
 * Fills the cards and hints that the run scenes show over play. Colours and the figures' row
 * builder come from the caller's Look, and the created texts and images are stored in the structs
 * and scripts passed in, which set their contents later. Offsets run from the card's centre with y
 * growing downward. The quit buttons reach the run through its host, looked up when they are
 * pressed.
 */
#include "game/scenes/RunPanels.h"

#include "assets/Assets.h"
#include "engine/Engine.h"
#include "engine/Ui.h"
#include "game/core/KitNames.h"
#include "game/core/ResultsPanel.h"
#include "game/core/UiBuilder.h"
#include "game/run/RunHost.h"
#include "game/scenes/UprightHints.h"
#include "game/solo/LanguageScript2.h"

namespace game::runpanels {

using namespace kit;

void gameOverHead(UiBuilder& b, GameObject& card, const Look& look, GameOverHead out) {
    GameObject& icon = b.box("imageGameOver", card, Vec2(0, -105), Vec2(120, 120));
    out.image = &UiBuilder::image(icon, assets::kSpriteBattery, look.white);
    out.title = &b.text("textGameOver", card, Vec2(0, 10), Vec2(600, 64), 46, look.gold, true);
}

GameObject& okButton(UiBuilder& b, GameObject& card, const Look& look, Vec2 at, Action ok) {
    GameObject& button = b.button("okButton", card, at, Vec2(280, 80), look.blue, std::move(ok));
    // The words are set directly, so this label is not handed to the language script.
    b.text("label", button, Vec2(0), Vec2(260, 60), 34, look.white, true).text = "OK";
    return button;
}

void resultsFigures(UiBuilder& b, GameObject& card, const Look& look, ResultsPanel& panel,
                    LanguageScript2& lang) {
    lang.t_result = &b.text("t_result", card, Vec2(0, -245), Vec2(600, 64), 48, look.white, true);
    // Rows step down by 50, from -165 to 35. Each call returns the text for the figure and hands
    // the caption to the language script through its last argument.
    panel.resTime = &look.row(b, card, "t_time", "resTime", -165, lang.t_time);
    panel.resCoins = &look.row(b, card, "t_coins", "resCoins", -115, lang.t_coins);
    panel.resRockets = &look.row(b, card, "t_rocket", "resRockets", -65, lang.t_rocket);
    panel.resHits = &look.row(b, card, "t_hit", "resHits", -15, lang.t_hit);
    panel.resBonus = &look.row(b, card, "t_bonus", "resBonus", 35, lang.t_bonus);
    // The total is laid out by hand to fit larger type and the badge: the caption spans -300 to
    // 80, the figure 90 to 290 and the badge 298 to 350, so none overlap.
    lang.t_total =
        &b.text("t_total", card, Vec2(-110, 108), Vec2(380, 56), 36, look.white, true, "", Align::Left);
    panel.resTotal =
        &b.text("resTotal", card, Vec2(190, 108), Vec2(200, 56), 44, look.gold, true, "", Align::Right);
    GameObject& x2 = b.box("textDouble", card, Vec2(324, 108), Vec2(52, 40));
    UiBuilder::image(x2, assets::kSpriteRounded, look.green, 12);
    b.text("label", x2, Vec2(0), Vec2(52, 40), 22, look.white, true).text = "×2";
    // Hidden from the start. The panel holds the whole badge, so one switch shows its face and
    // label together.
    x2.setActive(false);
    panel.textDouble = &x2;
}

// The host is looked up at each press, so a button may be built before the host exists, and a
// press without one does nothing. The engine is held by reference and must outlive the button.
Action hostCall(engine::Engine& e, void (RunHost::*fn)()) {
    return [&e, fn] {
        if (RunHost* host = RunHost::of(e)) (host->*fn)();
    };
}

void quitQuestion(UiBuilder& b, GameObject& card, const Look& look, QuitCard names) {
    engine::Engine& e = b.engine();
    names.question = &b.text("t_quit", card, Vec2(0, -55), Vec2(500, 64), 40, look.white, true);
    // Centres at -130 and 130 with a width of 230 leave 30 between the two buttons.
    GameObject& back = b.button(names.cancelName, card, Vec2(-130, 75), Vec2(230, 76), look.grey,
                                hostCall(e, &RunHost::closePanelQuit));
    names.cancelText = &b.text("t_cancel", back, Vec2(0), Vec2(220, 60), 28, look.white, true);
    GameObject& out = b.button(names.exitName, card, Vec2(130, 75), Vec2(230, 76), look.red,
                               hostCall(e, &RunHost::closeAplication));
    names.exitLabel = &b.text(names.exitText, out, Vec2(0), Vec2(220, 60), 28, look.white, true);
}

void turnHints(UiBuilder& b, GameObject& canvas, Vec4 white, float uprightFromBottom, TurnHints out) {
    auto hint = [&](const std::string& name, float x, const char* arrow, UIText*& caption) -> GameObject& {
        GameObject& h = b.box(name, canvas, Vec2(x, 40), Vec2(390, 170));
        // The sign of x tells the placement which side the hint is for, so a hint at 0 would count
        // as left.
        upright::placeMoveHint(h, x > 0, uprightFromBottom);
        GameObject& a = b.box("arrow", h, Vec2(0, -30), Vec2(96, 96));
        UiBuilder::image(a, arrow, Vec4(1, 1, 1, 0.85f));
        // The caption's name follows from the hint's: anything but "podskLeft" gets "t_right", so
        // renaming the left hint would give it the wrong caption.
        caption = &b.text(name == "podskLeft" ? "t_left" : "t_right", h, Vec2(0, 52), Vec2(390, 44), 26,
                          white, true);
        h.setActive(false);
        return h;
    };
    out.left = &hint("podskLeft", -330, assets::kSpriteArrowLeft, out.leftText);
    out.right = &hint("podskRight", 330, assets::kSpriteArrowRight, out.rightText);
}

}  // namespace game::runpanels
