// The menu's objects and layout. The UI is laid out for a 1280 x 720 reference canvas that scales with
// the window; corner items are anchored to their corners so wider windows keep them there. Every
// button has a name of its own, so scripts and tests can press it.
#include "game/scenes/menuScene.h"

#include <cstdint>
#include <functional>
#include <string>

#include "assets/Assets.h"
#include "engine/Audio.h"
#include "engine/Engine.h"
#include "engine/Ui.h"
#include "engine/Visual.h"
#include "game/core/SceneNames.h"
#include "game/core/UiBuilder.h"
#include "game/menu/LanguageScript.h"
#include "game/menu/PortraitPose.h"
#include "game/menu/SpinObject.h"
#include "game/menu/StartManager.h"
#include "game/menu/UiPulse.h"
#include "game/menu/ZagruzkaScript.h"
#include "game/menu/timerActiveScript.h"
#include "game/scenes/MenuLook.h"
#include "game/scenes/MenuPieces.h"
#include "game/scenes/menuGarageSetup.h"

namespace game {
namespace {

// The looks, colours and names the menu's builders share (engine types, `as` for the assets).
using namespace menuscene;

// ------------------------------------------------------------------------------ the start screen

void buildStartScreen(UiBuilder& b, const MenuLook& look, StartManager& sm, LanguageScript& lv) {
    // The start canvas is the one of the three that stays on after building. Besides the start
    // buttons it carries the settings, quit, daily bonus and advertising panels and the
    // first-launch tips, whose pointers go to different groups of the manager: startScreen,
    // bonusShop and consentRating.
    GameObject& cv = b.canvas("canvasStart", 0);
    sm.startScreen.canvasStart = &cv;
    sm.tCoins = &look.coinPill("coinPillStart", cv, true, "coinPillStartText");
    balance(*sm.tCoins);

    // Top right, down the edge: exit (the back action: the quit panel), settings, privacy; each with
    // its name on its left.
    const Vec2 topRight(1, 0);
    // One row of the table below. The caption is the address of a field in the text component,
    // filled when the loop makes the label, so that the component can write the name in the chosen
    // language.
    struct Corner {
        const char* name;
        const char* sprite;
        Action fn;
        UIText** caption;
    };
    Corner corner[] = {
        {"butExit", as::kSpriteExit, [&sm] { sm.onCancelBut(); }, &lv.t_leave},
        {"butNastr", as::kSpriteSettings, [&sm] { sm.onNastrBut(); }, &lv.t_settings_button},
        {"butSecurity", as::kSpriteShield, [&sm] { sm.onSecurityBut(); }, &lv.t_privacy},
    };
    for (int i = 0; i < 3; ++i) {
        const float y = 60 + kCornerStep * static_cast<float>(i);
        // The x offsets count back from the right edge: the 72 wide icon covers -102 to -30. The
        // caption is placed by its right middle at -114, so it ends 12 short of the icon and a
        // longer word grows away from it, to the left.
        iconButton(b, corner[i].name, cv, topRight, Vec2(-66, y), 72, kGrey, corner[i].sprite, corner[i].fn);
        GameObject& t = b.placed(std::string(corner[i].name) + "Caption", cv, topRight, Vec2(1, 0.5f),
                                 Vec2(-114, y), Vec2(240, 40));
        *corner[i].caption = &b.label(t, "", 24, kTextDim, true, UIText::Align::Right);
    }

    UIText& title = b.text("title", cv, Vec2(0), Vec2(520, 140), 112, kGold, true, "Zorvex");
    UIRect* tr = title.gameObject().getComponent<UIRect>();
    tr->anchorMin = tr->anchorMax = Vec2(0.5f, 0.0f);
    tr->anchoredPosition = Vec2(0, 92);
    UiBuilder::portraitAt(title.gameObject(), Vec2(0.5f, 0), Vec2(0, kPortraitTitleY), Vec2(520, 140));

    // The glows behind the five start buttons: solo, race, online, garage, shop.
    const Vec2 bottom(0.5f, 1.0f);
    // Sideways the cards share one line. They are 320 wide and 345 apart, which leaves gaps of 25,
    // and the outer edges reach 505 from the middle of a canvas whose half width is 640. Both
    // position lists keep the order solo, race, online, which the glows, the cards and the tips
    // all index.
    const float modeY = -100.0f;
    const float modeX[] = {0.0f, -345.0f, 345.0f};
    const Vec2 modeSize(320, 130);
    // Upright, the modes stack up from the bottom edge, solo nearest the thumb.
    const float modePortraitY[] = {-100.0f, -234.0f, -368.0f};
    // The upright step of 134 against a height of 118 leaves 16 between the stacked cards.
    const Vec2 modePortraitSize(600, 118);
    const char* glowNames[] = {"psSolo", "psGonki", "psOnline"};
    for (int i = 0; i < 3; ++i) {
        // The glows come before the cards so that they lie behind them, each a little larger: 330
        // x 190 round a card of 320 x 130. The last argument climbs by 0.2 from one glow to the
        // next, and the garage and shop below carry on with 0.6 and 0.8.
        GameObject& g = glow(b, glowNames[i], cv, bottom, Vec2(modeX[i], modeY), Vec2(330, 190), 0.2f * i);
        UiBuilder::portraitAt(g, bottom, Vec2(0, modePortraitY[i]), Vec2(620, 170));
        sm.startScreen.psButStart[static_cast<std::size_t>(i)] = &g;
    }
    // Slots 3 and 4 are the garage and the shop, the same order as the tips further down. Keep the
    // two in step if a start button is added.
    sm.startScreen.psButStart[3] = &glow(b, "psGarag", cv, Vec2(0, 0.5f), Vec2(150, 0), Vec2(230), 0.6f);
    UiBuilder::portraitAt(*sm.startScreen.psButStart[3], bottom, kGaragPortrait, Vec2(200));
    sm.startScreen.psButStart[4] = &glow(b, "psMagaz", cv, Vec2(1, 0.5f), Vec2(-150, 0), Vec2(230), 0.8f);
    UiBuilder::portraitAt(*sm.startScreen.psButStart[4], bottom, kMagazPortrait, Vec2(200));

    // The three modes, as cards along the bottom.
    struct Mode {
        const char* name;
        float x;
        float portraitY;
        Vec4 color;
        const char* icon;
        UIText** caption;
        Action fn;
        // Tells whether the engine knows the mode's lobby scene. It is read once, while the menu
        // is built, so the lobby scenes must be registered before that for their cards to come up
        // in colour.
        bool ready;
    };
    engine::Engine& e = b.engine();
    Mode modes[] = {
        {"butStartSolo", modeX[0], modePortraitY[0], kOrange, as::kSpriteSatelliteIcon, &lv.t_mode_solo,
         [&sm] { sm.onStartGame(); }, true},
        {"butStartGonki", modeX[1], modePortraitY[1], kBlue, as::kSpriteFinishFlag, &lv.t_mode_race,
         [&sm] { sm.onStartGameGonki(); }, e.hasScene(kGonkiLobbyScene)},
        {"butStartOnline", modeX[2], modePortraitY[2], kPurple, as::kSpriteRocketIcon, &lv.t_mode_online,
         [&sm] { sm.onStartGameOnline(); }, e.hasScene(kOnlineLobbyScene)},
    };
    for (Mode& m : modes) {
        GameObject& g = b.anchored(m.name, cv, bottom, Vec2(m.x, modeY), modeSize);
        UiBuilder::portraitAt(g, bottom, Vec2(0, m.portraitY), modePortraitSize);
        // Readiness changes only the look: a grey card still gets its click handler on the next
        // line, so a tap on it reaches the manager as well.
        UiBuilder::image(g, as::kSpriteRounded, m.ready ? m.color : Vec4(0.45f, 0.5f, 0.62f, 1.0f), 24, true);
        b.onClick(g, m.fn);
        UIImage& icon = b.picture(std::string(m.name) + "Icon", g, Vec2(-114, 0), Vec2(68), m.icon);
        // Sideways the icon covers x -148 to -80 and the caption starts right at -80. The upright
        // card is 600 wide instead of 320, so the icon moves out to -254 to -186 and the caption
        // widens to -170 to 250.
        UiBuilder::portraitBox(icon.gameObject(), Vec2(-220, 0), Vec2(68));
        *m.caption = &b.text(std::string(m.name) + "Text", g, Vec2(36, 0), Vec2(232, 112), 26, kText, true);
        UiBuilder::portraitBox((*m.caption)->gameObject(), Vec2(40, 0), Vec2(420, 100));
        if (!m.ready) {
            // Not in this build yet: dimmed, with a lock over its picture.
            (*m.caption)->color = kTextDim;
            // The lock has the icon's centre in both layouts and is smaller, 44 against 68, so the
            // picture still shows round it. If the icon moves, the lock has to move too.
            UIImage& lock =
                b.picture(std::string(m.name) + "Lock", g, Vec2(-114, 0), Vec2(44), as::kSpriteLock);
            UiBuilder::portraitBox(lock.gameObject(), Vec2(-220, 0), Vec2(44));
        }
        // The name is compared as a std::string because comparing two char pointers would compare
        // addresses, not letters. Only the race and online buttons are kept for the manager; solo
        // needs no pointer here.
        if (std::string(m.name) == "butStartGonki")
            sm.startScreen.butStartGonki = g.getComponent<engine::UIButton>();
        if (std::string(m.name) == "butStartOnline")
            sm.startScreen.butStartOnline = g.getComponent<engine::UIButton>();
    }

    // Garage on the left, shop on the right (upright: side by side above the modes), each named
    // under it; the shop carries the free-gift badge.
    GameObject& garag = iconButton(b, "butGarag", cv, Vec2(0, 0.5f), Vec2(150, 0), 150, kBlue,
                                   as::kSpriteSatelliteIcon, [&sm] { sm.onGaragBut(); });
    UiBuilder::portraitAt(garag, bottom, kGaragPortrait, Vec2(kGaragPortraitSize));
    GameObject& shop = iconButton(b, "butMagaz", cv, Vec2(1, 0.5f), Vec2(-150, 0), 150, kGreen,
                                  as::kSpriteGift, [&sm] { sm.onMagBut(); });
    UiBuilder::portraitAt(shop, bottom, kMagazPortrait, Vec2(kGaragPortraitSize));
    // The caption hangs on the canvas and not on the button, so it needs its own anchor and
    // upright place. Sideways the button ends 75 below its centre and the caption starts at 80.
    GameObject& garagCaption =
        b.anchored("butGaragCaption", cv, Vec2(0, 0.5f), Vec2(150, 100), Vec2(220, 40));
    lv.t_garage = &b.label(garagCaption, "", 28, kText, true);
    UiBuilder::portraitAt(garagCaption, bottom, kGaragPortrait + Vec2(0, 88), Vec2(220, 36));
    GameObject& shopCaption =
        b.anchored("butMagazCaption", cv, Vec2(1, 0.5f), Vec2(-150, 100), Vec2(220, 40));
    lv.t_shop = &b.label(shopCaption, "", 28, kText, true);
    UiBuilder::portraitAt(shopCaption, bottom, kMagazPortrait + Vec2(0, 88), Vec2(220, 36));
    // The badge is a child of the shop button and follows it in both layouts; y runs down, so (50,
    // -50) is the upper right corner. Its pointer goes to the shop's group although the badge is
    // on the start screen.
    GameObject& badge = b.box("iconMagFree", shop, Vec2(50, -50), Vec2(48));
    UiBuilder::portraitBox(badge, Vec2(41, -41), Vec2(48));
    UiBuilder::image(badge, as::kSpriteCircle, kRed);
    b.text("iconMagFreeText", badge, Vec2(0), Vec2(40), 32, kWhite, true, "!");
    badge.setActive(false);
    sm.bonusShop.iconMagFree = &badge;

    // Settings: a light shade only, so pressing any other button closes it (the menu's guard); the card
    // sits between the title and the modes.
    {
        const Vec2 size(560, 360);
        GameObject* c = nullptr;
        sm.startScreen.panelNastr = &look.panel("panelNastr", cv, size, &c, false);
        UiBuilder::portraitBox(*c, Vec2(0, kNastrPortraitY), size);
        lv.t_setings = &b.text("t_setings", *c, Vec2(0, -128), Vec2(400, 60), 40, kText, true);
        look.closeButton("butNastrClose", *c, size, [&sm] { sm.onCancelBut(); });
        // The controls further down are children of the card, not of the rows, and line up with
        // them only because they use the same y values. Rows are 84 high and 85 apart. Their
        // labels end at x 65 and the controls start at 115.
        const float rows[] = {-40, 45, 130};
        UIText** labels[] = {&lv.t_sound, &lv.t_langv, &lv.t_ads};
        const char* rowNames[] = {"rowSound", "rowLangv", "rowAds"};
        for (int i = 0; i < 3; ++i) {
            GameObject& row = b.box(rowNames[i], *c, Vec2(0, rows[i]), Vec2(480, 84));
            UiBuilder::image(row, as::kSpriteRounded, kRow, 18);
            *labels[i] = &b.text(std::string(rowNames[i]) + "Text", row, Vec2(-80, 0), Vec2(290, 76), 32,
                                 kText, false, "", UIText::Align::Left);
        }
        GameObject& zvuk =
            b.button("butZvuk", *c, Vec2(170, rows[0]), Vec2(110, 68), kBlue, [&sm] { sm.onZvukBut(); });
        // What the manager keeps is the icon inside the button, not the button, since it is the
        // picture that changes between the two volumSprits. The first picture is the sound-on one.
        sm.startScreen.butZvuk = &b.picture("butZvukIcon", zvuk, Vec2(0), Vec2(48), as::kSpriteSoundOn);
        textButton(
            b, "butLangv", *c, Vec2(170, rows[1]), Vec2(110, 68), kBlue, [&sm] { sm.onLangvBut(); }, "t_la",
            &lv.t_la, 32);
        GameObject& ads =
            b.button("butAds", *c, Vec2(170, rows[2]), Vec2(110, 68), kBlue, [&sm] { sm.onAdsBut(); });
        b.picture("butAdsIcon", ads, Vec2(0), Vec2(40), as::kSpriteArrowRight);
    }

    // Quit.
    {
        const Vec2 size(600, 320);
        GameObject* c = nullptr;
        sm.startScreen.panelQuit = &look.panel("panelQuit", cv, size, &c);
        // The settings, quit and daily bonus cards share kNastrPortraitY, so changing that
        // constant moves all three upright.
        UiBuilder::portraitBox(*c, Vec2(0, kNastrPortraitY), size);
        b.sound(*sm.startScreen.panelQuit, as::kClipCountdownTick);
        lv.t_quit = &b.text("t_quit", *c, Vec2(0, -60), Vec2(540, 100), 44, kText, true);
        textButton(
            b, "butQuitCancel", *c, Vec2(-140, 80), Vec2(250, 90), kGrey, [&sm] { sm.onCancelBut(); },
            "t_cancel", &lv.t_cancel);
        textButton(
            b, "butQuitExit", *c, Vec2(140, 80), Vec2(250, 90), kRed, [&sm] { sm.closeAplication(); },
            "t_exit", &lv.t_exit);
    }

    // Daily bonus: the day's name, the five-day track with today marked and the days paid ticked, the
    // coins paid today.
    {
        const Vec2 size(600, 360);
        GameObject* c = nullptr;
        sm.bonusShop.panelBonusDay = &look.panel("panelBonusDay", cv, size, &c);
        UiBuilder::portraitBox(*c, Vec2(0, kNastrPortraitY), size);
        sm.bonusShop.textBonusDay =
            &b.text("textBonusDay", *c, Vec2(0, -134), Vec2(480, 54), 40, kGold, true);
        // The tiles stand 112 apart and are 100 wide: -224, -112, 0, 112, 224 for five days, with
        // the outer edges at 274 inside a card that ends at 300. A sixth tile would be centred at
        // 336, outside the card, so a longer track needs a new start and step. kBonusCoins must
        // have an amount for each day.
        for (int d = 0; d < LanguageScript::kBonusDays; ++d) {
            const auto k = static_cast<std::size_t>(d);
            const std::string n = std::to_string(d);
            GameObject& tile = b.box("bonusTrack" + n, *c,
                                     Vec2(-224.0f + 112.0f * static_cast<float>(d), -52), Vec2(100, 96));
            UiBuilder::image(tile, as::kSpriteRounded, kRow, 14);
            // Today's mark and the tick are separate objects, so a tile can show either, both or
            // neither. The mark is see-through gold over the whole tile and is made before the
            // texts so that they stay readable on it.
            GameObject& today = b.stretch("bonusToday" + n, tile);
            UiBuilder::image(today, as::kSpriteRounded, Vec4(kGold.x, kGold.y, kGold.z, 0.45f), 14);
            today.setActive(false);
            sm.bonusShop.dayToday[k] = &today;
            lv.t_day[k] = &b.text("bonusTrackDay" + n, tile, Vec2(0, -28), Vec2(92, 28), 20, kTextDim, true);
            b.text("bonusTrackCoins" + n, tile, Vec2(0, 2), Vec2(92, 30), 24, kGold, true,
                   std::to_string(BonusAndShop::kBonusCoins[k]));
            GameObject& done = b.box("bonusDone" + n, tile, Vec2(0, 30), Vec2(24));
            UiBuilder::image(done, as::kSpriteCheck, kGreen);
            done.setActive(false);
            sm.bonusShop.dayDone[k] = &done;
        }
        GameObject& amount = b.box("bonusAmount", *c, Vec2(0, 40), Vec2(420, 70));
        b.picture("bonusGift", amount, Vec2(-160, 0), Vec2(62), as::kSpriteGift);
        b.picture("bonusCoin", amount, Vec2(-85, 0), Vec2(52), as::kSpriteCoin);
        sm.bonusShop.textCoinsBonusDay = &b.text("textCoinsBonusDay", amount, Vec2(50, 0), Vec2(200, 66), 52,
                                                 kGold, true, "", UIText::Align::Left);
        // Closing goes through closeBonusDay and not the shared onCancelBut, so the manager knows
        // that it was the bonus that was accepted.
        GameObject& ok =
            b.button("butBonusClose", *c, Vec2(0, 128), Vec2(220, 72), kGreen, [&sm] { sm.closeBonusDay(); });
        b.picture("butBonusCloseIcon", ok, Vec2(0), Vec2(46), as::kSpriteCheck);
    }

    // Advertising consent; upright, a tall card with the same pieces one under the other.
    {
        const Vec2 size(1000, 660);
        const Vec2 tall(760, 900);
        GameObject* c = nullptr;
        sm.consentRating.panelAds = &look.panel("panelAds", cv, size, &c);
        UiBuilder::portraitBox(*c, Vec2(0), tall);
        GameObject& close = look.closeButton("butAdsClose", *c, size, [&sm] { sm.onCancelBut(); });
        // The cross was placed for the sideways card, so the taller one needs it placed again: 760
        // / 2 - 40 = 340 and -900 / 2 + 40 = -410, the upper right corner since y runs down.
        UiBuilder::portraitBox(close, Vec2(tall.x / 2 - 40, -tall.y / 2 + 40), Vec2(56));
        lv.t_text1 = &b.text("t_text1", *c, Vec2(0, -245), Vec2(840, 104), 26, kText);
        UiBuilder::portraitBox(lv.t_text1->gameObject(), Vec2(0, -325), Vec2(600, 130));
        lv.t_text2 = &b.text("t_text2", *c, Vec2(0, -148), Vec2(900, 80), 30, kGold, true);
        // Upright the boxes are narrower but higher, here 700 x 120 instead of 900 x 80, because
        // the same sentence then breaks into more lines. A longer translation has to fit both
        // boxes.
        UiBuilder::portraitBox(lv.t_text2->gameObject(), Vec2(0, -195), Vec2(700, 120));
        lv.t_text3 = &b.text("t_text3", *c, Vec2(0, -35), Vec2(900, 130), 22, kTextDim);
        UiBuilder::portraitBox(lv.t_text3->gameObject(), Vec2(0, -40), Vec2(700, 150));
        // The box takes the click and the text is its child with a size of its own, so both need
        // an upright size; changing one alone would leave the words and the area that can be
        // pressed out of step.
        GameObject& link = b.box("butAdsInfo", *c, Vec2(0, 62), Vec2(900, 48));
        UiBuilder::portraitBox(link, Vec2(0, 80), Vec2(700, 80));
        b.onClick(link, [&sm] { sm.infoAdsConsent(); });
        lv.t_text4 = &b.text("t_text4", link, Vec2(0), Vec2(900, 44), 24, kLink);
        UiBuilder::portraitBox(lv.t_text4->gameObject(), Vec2(0), Vec2(700, 76));
        GameObject& yes =
            b.button("adsYes", *c, Vec2(0, 148), Vec2(900, 76), kWhite, [&sm] { sm.addAdsConsent(); });
        UiBuilder::portraitBox(yes, Vec2(0, 200), Vec2(700, 96));
        // The two answers are kept as images, which gives the manager their colour to work with.
        // Both start white, so neither answer looks chosen before the manager has coloured them.
        sm.consentRating.adsYes = yes.getComponent<UIImage>();
        lv.t_yes_razr = &b.text("t_yes_razr", yes, Vec2(0), Vec2(860, 68), 28, kTextDark, true);
        UiBuilder::portraitBox(lv.t_yes_razr->gameObject(), Vec2(0), Vec2(660, 84));
        GameObject& no =
            b.button("adsNo", *c, Vec2(0, 240), Vec2(900, 76), kWhite, [&sm] { sm.delAdsConsent(); });
        UiBuilder::portraitBox(no, Vec2(0, 315), Vec2(700, 96));
        sm.consentRating.adsNo = no.getComponent<UIImage>();
        lv.t_no_razr = &b.text("t_no_razr", no, Vec2(0), Vec2(860, 68), 28, kTextDark, true);
        UiBuilder::portraitBox(lv.t_no_razr->gameObject(), Vec2(0), Vec2(660, 84));
    }

    // First-launch tips: the shade takes every tap; arrows and texts are its children, so hiding the
    // shade hides the tip on show with it.
    {
        // Made last on this canvas, because the shade has to cover everything built before it.
        GameObject& shade = b.backdrop("imageTen", cv);
        UiBuilder::image(shade, as::kSpritePlain, Vec4(0, 0, 0, 0.78f), 0, true);
        auto& tap = shade.addComponent<engine::UIPointerHandler>();
        tap.onPointerUp = [&sm] { sm.onPodsk(); };
        sm.startScreen.imageTen = &shade;
        // This is the long text in the middle, kept apart in tPodsk; despite its number it is not
        // one of the five steps, which point at buttons.
        lv.t_podsk5 = &b.text("t_podsk5", shade, Vec2(0, -20), Vec2(960, 330), 40, kText, true);
        UiBuilder::portraitBox(lv.t_podsk5->gameObject(), Vec2(0, -80), Vec2(720, 420));
        sm.startScreen.tPodsk = &lv.t_podsk5->gameObject();
        sm.startScreen.tPodsk->setActive(false);

        // Tips in order: solo, race, online (a ring around the card, the text above it), garage, shop
        // (an arrow pointing at the button, the text beside it).
        const Vec2 tipAnchor[] = {bottom, bottom, bottom, Vec2(0, 0.5f), Vec2(1, 0.5f)};
        const Vec2 markPos[] = {Vec2(modeX[0], modeY), Vec2(modeX[1], modeY), Vec2(modeX[2], modeY),
                                Vec2(280, 0), Vec2(-280, 0)};
        // The rings are larger than the cards they surround: 400 x 196 round 320 x 130 leaves 40
        // at the sides and 33 above and below.
        const Vec2 markSize[] = {Vec2(400, 196), Vec2(400, 196), Vec2(400, 196), Vec2(90, 70), Vec2(90, 70)};
        const Vec2 textPos[] = {Vec2(modeX[0], -268), Vec2(modeX[1], -268), Vec2(modeX[2], -268),
                                Vec2(540, 0), Vec2(-540, 0)};
        const Vec2 textSize[] = {Vec2(330, 110), Vec2(330, 110), Vec2(330, 110), Vec2(420, 160),
                                 Vec2(420, 160)};
        const char* markSprite[] = {as::kSpriteRing, as::kSpriteRing, as::kSpriteRing, as::kSpriteArrowLeft,
                                    as::kSpriteArrowRight};
        // Upright: rings round the stacked modes, arrows beside the garage and the shop, every text in
        // the free space over them.
        const Vec2 markPortrait[] = {Vec2(0, modePortraitY[0]), Vec2(0, modePortraitY[1]),
                                     Vec2(0, modePortraitY[2]), kGaragPortrait + Vec2(130, 0),
                                     kMagazPortrait - Vec2(130, 0)};
        const Vec2 markPortraitSize[] = {Vec2(680, 170), Vec2(680, 170), Vec2(680, 170), Vec2(90, 70),
                                         Vec2(90, 70)};
        // One place serves every upright text, which works because the tips are shown one at a
        // time.
        const Vec2 textPortrait(0, -800);
        const Vec2 textPortraitSize(700, 160);
        // The order is that of the steps, not of the numbers in the names: the race tip is
        // t_podsk6 and comes second. The names below must follow the same order.
        UIText** tips[] = {&lv.t_podsk1, &lv.t_podsk6, &lv.t_podsk2, &lv.t_podsk3, &lv.t_podsk4};
        const char* tipNames[] = {"t_podsk1", "t_podsk6", "t_podsk2", "t_podsk3", "t_podsk4"};
        for (int i = 0; i < StartScreen::kTipSteps; ++i) {
            GameObject& arrow =
                b.anchored("imStrelka" + std::to_string(i), shade, tipAnchor[i], markPos[i], markSize[i]);
            // Upright every mark is measured from the bottom edge, even those of the garage and
            // shop that hang on the side edges sideways, because the buttons themselves move
            // there.
            UiBuilder::portraitAt(arrow, bottom, markPortrait[i], markPortraitSize[i]);
            UiBuilder::image(arrow, markSprite[i], kGold);
            arrow.setActive(false);
            sm.startScreen.imStrelka[static_cast<std::size_t>(i)] = &arrow;
            GameObject& t = b.anchored(tipNames[i], shade, tipAnchor[i], textPos[i], textSize[i]);
            UiBuilder::portraitAt(t, bottom, textPortrait, textPortraitSize);
            *tips[i] = &b.label(t, "", 34, kText, true);
            // Arrow and text are switched off separately from the shade, so turning the shade on
            // shows no tip until the manager turns on the pair for the current step.
            t.setActive(false);
            sm.startScreen.textPodsk[static_cast<std::size_t>(i)] = &t;
        }
        shade.setActive(false);
    }
}

// ------------------------------------------------------------------------------ the garage

}  // namespace

// Builds the menu in the order its parts depend on one another: the surviving loading object, the
// manager with its texts and sounds, the stage, then the start, garage and shop canvases. The
// canvas builders fill in the manager's pointers, so the manager can't use a widget before this
// function has finished.
void buildMenuScene(engine::Engine& e) {
    // First, so that a menu loaded again finds the surviving one and removes the newcomer.
    ZagruzkaScript::create(e);

    GameObject& managerObj = e.createObject("StartManager");
    // The text component first: it picks the language before the manager's start reads texts.
    LanguageScript& lv = managerObj.addComponent<LanguageScript>();
    // The click handlers of all three canvases hold a reference to this component, so it must live
    // as long as their buttons do.
    StartManager& sm = managerObj.addComponent<StartManager>();
    sm.langv = &lv;
    sm.audio = &managerObj.addComponent<engine::AudioSource>();
    // The clips are chosen by position, so their order is part of the agreement with the manager.
    // The click stands at 3 and 4; dropping the repeated entry would shift the upgrade sound from
    // 5 to 4.
    sm.audioClip = {as::kClipReward, as::kClipCollect, as::kClipCancel,
                    as::kClipClick,  as::kClipClick,   as::kClipUpgrade};
    sm.startScreen.volumSprits = {as::kSpriteSoundOn, as::kSpriteSoundOff};
    // The ambience has an object and a source of its own, apart from the manager's source for
    // short sounds, so the loop can be controlled without touching those.
    GameObject& space = e.createObject("audioSpace");
    auto& ambience = space.addComponent<engine::AudioSource>();
    ambience.clip = as::kClipSpaceAmbience;
    ambience.loop = true;
    ambience.volume = 0.6f;
    sm.startScreen.audioSpace = &ambience;

    // The stage goes before the canvases because buildGarage looks at sm.garage.cube to frame the
    // model upright. With a null cube it skips the framing without any message, so a wrong order
    // would show only on an upright screen.
    buildMenuStage(e, sm);
    UiBuilder b(e);
    const MenuLook look(b);
    buildStartScreen(b, look, sm, lv);
    buildGarage(b, look, sm, lv);
    buildShop(b, look, sm, lv);
}

}  // namespace game
