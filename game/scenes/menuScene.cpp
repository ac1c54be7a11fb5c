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
#include "game/scenes/menuStage.h"

namespace game {
namespace {

using engine::GameObject;
using engine::UIImage;
using engine::UIRect;
using engine::UIText;
using engine::Vec2;
using engine::Vec3;
using engine::Vec4;

namespace as = assets;

// The menu's own colours; the rest are shared with the lobby.
constexpr Vec4 kLink{0.5f, 0.78f, 1.0f, 1.0f};
constexpr Vec4 kGlow{1.0f, 0.85f, 0.4f, 0.55f};
// Laid over an upgrade button the coins cannot pay: it greys the green face and its "+".
constexpr Vec4 kUpgradeShort{0.32f, 0.35f, 0.42f, 0.72f};

// The start screen's pieces that move in a window taller than wide (from the bottom centre, or the top).
constexpr Vec2 kGaragPortrait{-190, -548};
constexpr Vec2 kMagazPortrait{190, -548};
constexpr float kGaragPortraitSize = 130;
constexpr float kPortraitTitleY = 336;
// Upright, the start screen's cards between the title and the garage and shop (from the centre).
constexpr float kNastrPortraitY = -112;
constexpr float kCornerStep = 86;
constexpr float kBalanceCount =
    1.1f;  // seconds a balance takes to count to a new sum  // the top-right buttons, one under the other

using Action = std::function<void()>;

// ------------------------------------------------------------------------------ the menu's looks

// A button with a bold label in it.
GameObject& textButton(UiBuilder& b, const std::string& name, GameObject& parent, Vec2 offset, Vec2 size,
                       Vec4 color, Action fn, const std::string& labelName, UIText** label,
                       float fontSize = 30, Vec4 textColor = kText) {
    GameObject& g = b.button(name, parent, offset, size, color, std::move(fn));
    UIText& t = b.text(labelName, g, Vec2(0), size - Vec2(24, 12), fontSize, textColor, true);
    if (label) *label = &t;
    return g;
}
// A round button with a picture in it.
GameObject& iconButton(UiBuilder& b, const std::string& name, GameObject& parent, Vec2 anchor, Vec2 offset,
                       float size, Vec4 color, const std::string& sprite, Action fn,
                       UIImage** icon = nullptr) {
    GameObject& g = b.anchored(name, parent, anchor, offset, Vec2(size));
    UiBuilder::image(g, as::kSpriteCircle, color, 0, true);
    b.onClick(g, std::move(fn));
    UIImage& img = b.picture(name + "Icon", g, Vec2(0), Vec2(size * 0.58f), sprite);
    if (icon) *icon = &img;
    return g;
}
GameObject& glow(UiBuilder& b, const std::string& name, GameObject& parent, Vec2 anchor, Vec2 offset,
                 Vec2 size, float phase) {
    GameObject& g = b.anchored(name, parent, anchor, offset, size);
    UiBuilder::image(g, as::kSpriteGlow, kGlow);
    g.addComponent<UiPulse>().phase = phase;
    return g;
}

// A coin balance: coins won fly into it and it counts up to the new sum (spent ones count down).
void balance(UIText& t) {
    t.countUp = kBalanceCount;
    t.countChanges = true;
}

// ------------------------------------------------------------------------------ the start screen

void buildStartScreen(UiBuilder& b, const MenuLook& look, StartManager& sm, LanguageScript& lv) {
    GameObject& cv = b.canvas("canvasStart", 0);
    sm.startScreen.canvasStart = &cv;
    sm.tCoins = &look.coinPill("coinPillStart", cv, true, "coinPillStartText");
    balance(*sm.tCoins);

    // Top right, down the edge: exit (the back action: the quit panel), settings, privacy; each with
    // its name on its left.
    const Vec2 topRight(1, 0);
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
    const float modeY = -100.0f;
    const float modeX[] = {0.0f, -345.0f, 345.0f};
    const Vec2 modeSize(320, 130);
    // Upright, the modes stack up from the bottom edge, solo nearest the thumb.
    const float modePortraitY[] = {-100.0f, -234.0f, -368.0f};
    const Vec2 modePortraitSize(600, 118);
    const char* glowNames[] = {"psSolo", "psGonki", "psOnline"};
    for (int i = 0; i < 3; ++i) {
        GameObject& g = glow(b, glowNames[i], cv, bottom, Vec2(modeX[i], modeY), Vec2(330, 190), 0.2f * i);
        UiBuilder::portraitAt(g, bottom, Vec2(0, modePortraitY[i]), Vec2(620, 170));
        sm.startScreen.psButStart[static_cast<std::size_t>(i)] = &g;
    }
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
        UiBuilder::image(g, as::kSpriteRounded, m.ready ? m.color : Vec4(0.45f, 0.5f, 0.62f, 1.0f), 24, true);
        b.onClick(g, m.fn);
        UIImage& icon = b.picture(std::string(m.name) + "Icon", g, Vec2(-114, 0), Vec2(68), m.icon);
        UiBuilder::portraitBox(icon.gameObject(), Vec2(-220, 0), Vec2(68));
        *m.caption = &b.text(std::string(m.name) + "Text", g, Vec2(36, 0), Vec2(232, 112), 26, kText, true);
        UiBuilder::portraitBox((*m.caption)->gameObject(), Vec2(40, 0), Vec2(420, 100));
        if (!m.ready) {
            // Not in this build yet: dimmed, with a lock over its picture.
            (*m.caption)->color = kTextDim;
            UIImage& lock =
                b.picture(std::string(m.name) + "Lock", g, Vec2(-114, 0), Vec2(44), as::kSpriteLock);
            UiBuilder::portraitBox(lock.gameObject(), Vec2(-220, 0), Vec2(44));
        }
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
    GameObject& garagCaption =
        b.anchored("butGaragCaption", cv, Vec2(0, 0.5f), Vec2(150, 100), Vec2(220, 40));
    lv.t_garage = &b.label(garagCaption, "", 28, kText, true);
    UiBuilder::portraitAt(garagCaption, bottom, kGaragPortrait + Vec2(0, 88), Vec2(220, 36));
    GameObject& shopCaption =
        b.anchored("butMagazCaption", cv, Vec2(1, 0.5f), Vec2(-150, 100), Vec2(220, 40));
    lv.t_shop = &b.label(shopCaption, "", 28, kText, true);
    UiBuilder::portraitAt(shopCaption, bottom, kMagazPortrait + Vec2(0, 88), Vec2(220, 36));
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
        for (int d = 0; d < LanguageScript::kBonusDays; ++d) {
            const auto k = static_cast<std::size_t>(d);
            const std::string n = std::to_string(d);
            GameObject& tile = b.box("bonusTrack" + n, *c,
                                     Vec2(-224.0f + 112.0f * static_cast<float>(d), -52), Vec2(100, 96));
            UiBuilder::image(tile, as::kSpriteRounded, kRow, 14);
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
        UiBuilder::portraitBox(close, Vec2(tall.x / 2 - 40, -tall.y / 2 + 40), Vec2(56));
        lv.t_text1 = &b.text("t_text1", *c, Vec2(0, -245), Vec2(840, 104), 26, kText);
        UiBuilder::portraitBox(lv.t_text1->gameObject(), Vec2(0, -325), Vec2(600, 130));
        lv.t_text2 = &b.text("t_text2", *c, Vec2(0, -148), Vec2(900, 80), 30, kGold, true);
        UiBuilder::portraitBox(lv.t_text2->gameObject(), Vec2(0, -195), Vec2(700, 120));
        lv.t_text3 = &b.text("t_text3", *c, Vec2(0, -35), Vec2(900, 130), 22, kTextDim);
        UiBuilder::portraitBox(lv.t_text3->gameObject(), Vec2(0, -40), Vec2(700, 150));
        GameObject& link = b.box("butAdsInfo", *c, Vec2(0, 62), Vec2(900, 48));
        UiBuilder::portraitBox(link, Vec2(0, 80), Vec2(700, 80));
        b.onClick(link, [&sm] { sm.infoAdsConsent(); });
        lv.t_text4 = &b.text("t_text4", link, Vec2(0), Vec2(900, 44), 24, kLink);
        UiBuilder::portraitBox(lv.t_text4->gameObject(), Vec2(0), Vec2(700, 76));
        GameObject& yes =
            b.button("adsYes", *c, Vec2(0, 148), Vec2(900, 76), kWhite, [&sm] { sm.addAdsConsent(); });
        UiBuilder::portraitBox(yes, Vec2(0, 200), Vec2(700, 96));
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
        GameObject& shade = b.backdrop("imageTen", cv);
        UiBuilder::image(shade, as::kSpritePlain, Vec4(0, 0, 0, 0.78f), 0, true);
        auto& tap = shade.addComponent<engine::UIPointerHandler>();
        tap.onPointerUp = [&sm] { sm.onPodsk(); };
        sm.startScreen.imageTen = &shade;
        lv.t_podsk5 = &b.text("t_podsk5", shade, Vec2(0, -20), Vec2(960, 330), 40, kText, true);
        UiBuilder::portraitBox(lv.t_podsk5->gameObject(), Vec2(0, -80), Vec2(720, 420));
        sm.startScreen.tPodsk = &lv.t_podsk5->gameObject();
        sm.startScreen.tPodsk->setActive(false);

        // Tips in order: solo, race, online (a ring around the card, the text above it), garage, shop
        // (an arrow pointing at the button, the text beside it).
        const Vec2 tipAnchor[] = {bottom, bottom, bottom, Vec2(0, 0.5f), Vec2(1, 0.5f)};
        const Vec2 markPos[] = {Vec2(modeX[0], modeY), Vec2(modeX[1], modeY), Vec2(modeX[2], modeY),
                                Vec2(280, 0), Vec2(-280, 0)};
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
        const Vec2 textPortrait(0, -800);
        const Vec2 textPortraitSize(700, 160);
        UIText** tips[] = {&lv.t_podsk1, &lv.t_podsk6, &lv.t_podsk2, &lv.t_podsk3, &lv.t_podsk4};
        const char* tipNames[] = {"t_podsk1", "t_podsk6", "t_podsk2", "t_podsk3", "t_podsk4"};
        for (int i = 0; i < StartScreen::kTipSteps; ++i) {
            GameObject& arrow =
                b.anchored("imStrelka" + std::to_string(i), shade, tipAnchor[i], markPos[i], markSize[i]);
            UiBuilder::portraitAt(arrow, bottom, markPortrait[i], markPortraitSize[i]);
            UiBuilder::image(arrow, markSprite[i], kGold);
            arrow.setActive(false);
            sm.startScreen.imStrelka[static_cast<std::size_t>(i)] = &arrow;
            GameObject& t = b.anchored(tipNames[i], shade, tipAnchor[i], textPos[i], textSize[i]);
            UiBuilder::portraitAt(t, bottom, textPortrait, textPortraitSize);
            *tips[i] = &b.label(t, "", 34, kText, true);
            t.setActive(false);
            sm.startScreen.textPodsk[static_cast<std::size_t>(i)] = &t;
        }
        shade.setActive(false);
    }
}

// ------------------------------------------------------------------------------ the garage

void buildGarage(UiBuilder& b, const MenuLook& look, StartManager& sm, LanguageScript& lv) {
    GameObject& cv = b.canvas("canvasGarage", 0);
    sm.garage.canvasGarage = &cv;
    // Upright the stage is framed against this canvas: the model where the column leaves room for it.
    if (auto* pose = sm.garage.cube ? sm.garage.cube->getComponent<PortraitPose>() : nullptr)
        pose->framing = PortraitPose::Framing{cv.getComponent<engine::UICanvas>(), menustage::kModelYPortrait,
                                              menustage::kStageScalePortrait, Vec3(0, 0.3f, 0)};
    iconButton(b, "butGaragBack", cv, Vec2(0, 0), Vec2(70, 64), 80, kGrey, as::kSpriteBack,
               [&sm] { sm.onCancelBut(); });
    sm.tCoinsGarage = &look.coinPill("coinPillGarage", cv, false, "coinPillGarageText");
    balance(*sm.tCoinsGarage);
    // Upright, the stage's pieces stand in a column over the rows (offsets from the centre, y down).
    const float sy = menustage::kStageYPortrait;
    using menustage::kStageX;
    sm.garage.textNameSputnik =
        &b.text("textNameSputnik", cv, Vec2(kStageX, -290), Vec2(360, 70), 48, kText, true);
    UiBuilder::portraitBox(sm.garage.textNameSputnik->gameObject(), Vec2(0, sy - 300), Vec2(360, 70));
    // The mark of the model being flown, under its name; a locked model says there how it opens.
    {
        GameObject& mark = b.box("flyingMark", cv, Vec2(kStageX, -228), Vec2(230, 42));
        UiBuilder::portraitBox(mark, Vec2(0, sy - 232), Vec2(230, 42));
        UiBuilder::image(mark, as::kSpriteRounded, kGreen, 21);
        b.picture("flyingMarkIcon", mark, Vec2(-88, 0), Vec2(26), as::kSpriteCheck);
        lv.t_flying = &b.text("t_flying", mark, Vec2(16, 0), Vec2(176, 36), 22, kWhite, true);
        mark.setActive(false);
        sm.garage.flyingMark = &mark;
        sm.garage.textLockedSputnik =
            &b.text("textLockedSputnik", cv, Vec2(kStageX, -206), Vec2(560, 56), 22, kTextDim, true);
        UiBuilder::portraitBox(sm.garage.textLockedSputnik->gameObject(), Vec2(0, sy - 228), Vec2(640, 56));
        sm.garage.textLockedSputnik->gameObject().setActive(false);
    }

    sm.garage.butLeft = &iconButton(b, "butLeft", cv, Vec2(0.5f), Vec2(kStageX - 215, 0), 90, kBlue,
                                    as::kSpriteArrowLeft, [&sm] { sm.onLeftBut(); });
    UiBuilder::portraitBox(*sm.garage.butLeft, Vec2(-320, sy), Vec2(90));
    sm.garage.butRight = &iconButton(b, "butRight", cv, Vec2(0.5f), Vec2(kStageX + 215, 0), 90, kBlue,
                                     as::kSpriteArrowRight, [&sm] { sm.onRightBut(); });
    UiBuilder::portraitBox(*sm.garage.butRight, Vec2(320, sy), Vec2(90));
    GameObject& lock = b.box("secret2", cv, Vec2(kStageX, -10), Vec2(130));
    UiBuilder::portraitBox(lock, Vec2(0, sy - 10), Vec2(130));
    UiBuilder::image(lock, as::kSpriteLock, kTextDim);
    lock.setActive(false);
    sm.garage.secret2 = &lock;

    // Buy button of a model not yet owned: name, coin and price.
    {
        GameObject& buy = b.button(
            "butBuySputnik", cv, Vec2(kStageX, 255), Vec2(380, 106), kGold,
            [&sm] { sm.setPanelBuySputnik(); }, 22);
        UiBuilder::portraitBox(buy, Vec2(0, sy + 360), Vec2(380, 106));
        sm.garage.textButBuySputnik = &b.text("textButBuySputnik", buy, Vec2(0, -22), Vec2(350, 44), 30,
                                              kTextDark, true, "BUY Sputnik 2");
        b.picture("butBuySputnikCoin", buy, Vec2(-48, 24), Vec2(36), as::kSpriteCoin);
        sm.garage.priceButBuySputnik = &b.text("priceButBuySputnik", buy, Vec2(30, 24), Vec2(110, 42), 30,
                                               kTextDark, true, "1000", UIText::Align::Left);
        buy.setActive(false);
        sm.garage.butBuySputnik = &buy;
    }

    // The four parts, each a row: picture; name and level over the progress bar; price; the upgrade
    // button, under a grey cover while the coins cannot pay it.
    sm.garage.detali = {as::tuningSprite(3), as::tuningSprite(1), as::tuningSprite(4), as::tuningSprite(2)};
    const char* rowNames[] = {"detalRul", "detalSpeed", "detalSheet", "detalBat"};
    const char* butNames[] = {"butRull", "butSpeed", "butSheet", "butBat"};
    const char* barNames[] = {"progressRul", "progressSpeed", "progressShet", "progressBat"};
    GameObject** buttons[] = {&sm.garage.butRull, &sm.garage.butSpeed, &sm.garage.butSheet,
                              &sm.garage.butBat};
    UIImage** bars[] = {&sm.garage.progressRul, &sm.garage.progressSpeed, &sm.garage.progressShet,
                        &sm.garage.progressBat};
    const Action upgrades[] = {[&sm] { sm.onRulUpgrade(); }, [&sm] { sm.onSpeedUpgrade(); },
                               [&sm] { sm.onSheetUpgrade(); }, [&sm] { sm.onBatUpgrade(); }};
    for (int k = 0; k < SputnikModels::kRespectCount; ++k) {
        const std::size_t i = static_cast<std::size_t>(k);
        const std::string n = std::to_string(k);
        GameObject& row =
            b.box(rowNames[k], cv, Vec2(335, -195.0f + 130.0f * static_cast<float>(k)), Vec2(580, 120));
        UiBuilder::portraitAt(row, Vec2(0.5f, 1), Vec2(0, -472.0f + 124.0f * static_cast<float>(k)),
                              Vec2(580, 120));
        UiBuilder::image(row, as::kSpriteRounded, kRow, 20);
        GameObject& fx = b.stretch("detalPS" + n, row);
        UiBuilder::image(fx, as::kSpriteGlow, kGlow);
        fx.addComponent<UiPulse>().period = 0.6f;
        fx.setActive(false);
        auto& effect = row.addComponent<timerActiveScript>();
        effect.ps = &fx;
        effect.audio = &b.sound(row, as::kClipUpgrade);
        sm.garage.butDetaliPS[i] = &effect;

        b.picture("detalIcon" + n, row, Vec2(-245, 0), Vec2(76), sm.garage.detali[i]);
        lv.t_part[i] = &b.text("detalName" + n, row, Vec2(-107, -28), Vec2(186, 34), 24, kText, true, "",
                               UIText::Align::Left);
        sm.garage.detaliLevel[i] = &b.text("detalLevel" + n, row, Vec2(95, -28), Vec2(210, 34), 20, kTextDim,
                                           true, "", UIText::Align::Left);
        GameObject& barBack = b.box("progressBack" + n, row, Vec2(-70, 16), Vec2(260, 22));
        UiBuilder::image(barBack, as::kSpriteRounded, kBarBack, 11);
        UIImage& fill = UiBuilder::image(b.stretch(barNames[k], barBack), as::kSpriteRounded,
                                         Vec4(0.3f, 0.85f, 1.0f, 1), 11);
        fill.fillMethod = UIImage::Fill::Horizontal;
        fill.fillAmount = 0.1f;  // level 0 until the garage draws the model
        *bars[k] = &fill;
        GameObject& coin = b.box("detalCoin" + n, row, Vec2(88, 16), Vec2(34));
        UiBuilder::image(coin, as::kSpriteCoin, kWhite);
        sm.garage.detaliIconPrice[i] = &coin;
        sm.garage.detaliPrice[i] = &b.text("detaliPrice" + n, row, Vec2(158, 16), Vec2(96, 40), 26, kGold,
                                           true, "", UIText::Align::Left);
        GameObject& up = b.button(butNames[k], row, Vec2(248, 0), Vec2(76), kGreen, upgrades[k], 20);
        b.text(std::string(butNames[k]) + "Text", up, Vec2(0, -3), Vec2(64), 52, kWhite, true, "+");
        GameObject& cover = b.stretch(std::string(butNames[k]) + "Short", up);
        UiBuilder::image(cover, as::kSpriteRounded, kUpgradeShort, 20);
        cover.setActive(false);
        sm.garage.upgradeShort[i] = &cover;
        *buttons[k] = &up;
    }

    // The unlock message, under the stage.
    {
        GameObject& toast = b.box("unlockSputnik", cv, Vec2(kStageX, 160), Vec2(460, 74));
        UiBuilder::portraitBox(toast, Vec2(0, sy - 150), Vec2(460, 74));
        UiBuilder::image(toast, as::kSpriteRounded, kGold, 24);
        sm.garage.textUnlockSputnik =
            &b.text("textUnlockSputnik", toast, Vec2(0), Vec2(430, 64), 28, kTextDark, true);
        toast.setActive(false);
        sm.garage.unlockSputnik = &toast;
    }

    // Confirm an upgrade: coins, or a video for a cheap one.
    {
        const Vec2 size(620, 460);
        GameObject* c = nullptr;
        sm.garage.podtvPanel = &look.panel("podtvPanel", cv, size, &c);
        b.sound(*sm.garage.podtvPanel, as::kClipCountdownTick);
        lv.t_confirm = &b.text("t_confirm", *c, Vec2(0, -185), Vec2(460, 60), 40, kText, true);
        look.closeButton("butPodtvClose", *c, size, [&sm] { sm.onCancelBut(); });
        sm.garage.imagePanelPodtv =
            &b.picture("imagePanelPodtv", *c, Vec2(0, -75), Vec2(130), sm.garage.detali[0]);
        sm.garage.textLevelPodtv =
            &b.text("textLevelPodtv", *c, Vec2(0, 30), Vec2(560, 50), 32, kTextDim, true);
        const Vec2 bsize(184, 110);
        GameObject& pay = b.button("butPodtvBuy", *c, Vec2(0, Garage::kPodtvButtonsY), bsize, kGreen,
                                   [&sm] { sm.onPodtvBuy(); });
        b.picture("butPodtvBuyCoin", pay, Vec2(-46, -18), Vec2(40), as::kSpriteCoin);
        sm.garage.textButPodtvBuy = &b.text("textButPodtvBuy", pay, Vec2(22, -18), Vec2(96, 44), 32, kWhite,
                                            true, "", UIText::Align::Left);
        lv.t_upgrade = &b.text("t_upgrade", pay, Vec2(0, 30), Vec2(170, 36), 20, kWhite, true);
        sm.garage.butPodtvBuy = &pay;
        GameObject& video = b.button("butPodtvVideo", *c, Vec2(-Garage::kPodtvBuyX, Garage::kPodtvButtonsY),
                                     bsize, kPurple, [&sm] { sm.onVideoPodtv(); });
        b.picture("butPodtvVideoIcon", video, Vec2(-58, -18), Vec2(40), as::kSpriteVideo);
        lv.t_video = &b.text("t_video", video, Vec2(20, -18), Vec2(120, 40), 24, kWhite, true);
        lv.t_watch = &b.text("t_watch", video, Vec2(0, 30), Vec2(170, 32), 20, kWhite);
        video.setActive(false);
        sm.garage.butPodtvVideo = &video;
    }

    // Buy a model.
    {
        const Vec2 size(600, 420);
        GameObject* c = nullptr;
        sm.garage.panelBuySputnik = &look.panel("panelBuySputnik", cv, size, &c);
        // Beside the stage (upright: under it) over a light shade, so the model on sale stays in view.
        c->getComponent<UIRect>()->anchoredPosition = Vec2(300, 0);
        UiBuilder::portraitBox(*c, Vec2(0, 330), size);
        sm.garage.panelBuySputnik->getComponent<UIImage>()->color = Vec4(0, 0, 0, 0.3f);
        b.sound(*sm.garage.panelBuySputnik, as::kClipCountdownTick);
        sm.garage.textPanelBuySputnik =
            &b.text("textPanelBuySputnik", *c, Vec2(0, -140), Vec2(520, 64), 42, kText, true);
        b.picture("panelBuySputnikIcon", *c, Vec2(0, -40), Vec2(110), as::kSpriteSatelliteIcon);
        GameObject& amount = b.box("panelBuySputnikAmount", *c, Vec2(0, 60), Vec2(320, 64));
        b.picture("panelBuySputnikCoin", amount, Vec2(-90, 0), Vec2(50), as::kSpriteCoin);
        sm.garage.pricePanelBuySputnik = &b.text("pricePanelBuySputnik", amount, Vec2(35, 0), Vec2(190, 60),
                                                 44, kGold, true, "", UIText::Align::Left);
        textButton(
            b, "butBuySputnikCancel", *c, Vec2(-140, 150), Vec2(250, 84), kGrey, [&sm] { sm.onCancelBut(); },
            "t_cancel3", &lv.t_cancel3);
        GameObject& pay = b.button("butBuySputnikPay", *c, Vec2(140, 150), Vec2(250, 84), kGreen,
                                   [&sm] { sm.onBuySputnik(); });
        b.picture("butBuySputnikPayIcon", pay, Vec2(0), Vec2(50), as::kSpriteCheck);
    }

    // Not enough coins.
    {
        const Vec2 size(620, 380);
        GameObject* c = nullptr;
        sm.garage.panelNoCoins = &look.panel("panelNoCoins", cv, size, &c);
        b.sound(*sm.garage.panelNoCoins, as::kClipBatteryEmpty, 0.7f);
        b.picture("panelNoCoinsIcon", *c, Vec2(0, -105), Vec2(96), as::kSpriteCoin);
        lv.t_no_coins = &b.text("t_no_coins", *c, Vec2(0, -5), Vec2(560, 64), 40, kText, true);
        textButton(
            b, "butNoCoinsCancel", *c, Vec2(-150, 110), Vec2(270, 92), kGrey, [&sm] { sm.onCancelBut(); },
            "t_cancel2", &lv.t_cancel2);
        textButton(
            b, "butGoStore", *c, Vec2(150, 110), Vec2(270, 92), kGreen, [&sm] { sm.onGoStore(); },
            "t_go_store", &lv.t_go_store, 26);
    }

    // Rate the game.
    {
        const Vec2 size(660, 400);
        GameObject* c = nullptr;
        sm.consentRating.panelLikeGame = &look.panel("panelLikeGame", cv, size, &c);
        b.picture("panelLikeGameStar", *c, Vec2(0, -140), Vec2(70), as::kSpriteStar, kGold);
        sm.consentRating.textPanelRating =
            &b.text("t_text5", *c, Vec2(0, -20), Vec2(580, 150), 30, kText, true);
        lv.t_text5 = sm.consentRating.textPanelRating;
        textButton(
            b, "butLikeNo", *c, Vec2(-150, 125), Vec2(250, 88), kGrey, [&sm] { sm.likeGameNo(); }, "t_net",
            &lv.t_net);
        textButton(
            b, "butLikeYes", *c, Vec2(150, 125), Vec2(250, 88), kGreen, [&sm] { sm.likeGameYes(); }, "t_da",
            &lv.t_da);
    }

    cv.setActive(false);
}

// ------------------------------------------------------------------------------ the shop

void buildShop(UiBuilder& b, const MenuLook& look, StartManager& sm, LanguageScript& lv) {
    GameObject& cv = b.canvas("canvasMagazin", 0);
    sm.bonusShop.canvasMagazin = &cv;
    iconButton(b, "butMagazBack", cv, Vec2(0, 0), Vec2(70, 64), 80, kGrey, as::kSpriteBack,
               [&sm] { sm.onCancelBut(); });
    sm.tCoinsMagaz = &look.coinPill("coinPillMagaz", cv, false, "coinPillMagazText");
    balance(*sm.tCoinsMagaz);
    UIText& title = b.text("t_add_coins", cv, Vec2(0), Vec2(560, 80), 52, kText, true);
    UIRect* tr = title.gameObject().getComponent<UIRect>();
    tr->anchorMin = tr->anchorMax = Vec2(0.5f, 0.0f);
    tr->anchoredPosition = Vec2(0, 64);
    UiBuilder::portraitAt(title.gameObject(), Vec2(0.5f, 0), Vec2(0, 160), Vec2(560, 80));
    lv.t_add_coins = &title;

    // The free gift: 200 coins for a video every six hours.
    {
        glow(b, "magazFreeGlow", cv, Vec2(0.5f), Vec2(0, 30), Vec2(520, 560), 0.0f);
        GameObject& item = look.card("butMagazFree", cv, Vec2(0, 30), Vec2(380, 440));
        b.onClick(item, [&sm] { sm.onButMagazFree(); });
        b.picture("magazFreeGift", item, Vec2(0, -100), Vec2(170), as::kSpriteGift);
        GameObject& amount = b.box("magazFreeAmount", item, Vec2(0, 35), Vec2(260, 70));
        b.picture("magazFreeCoin", amount, Vec2(-70, 0), Vec2(54), as::kSpriteCoin);
        b.text("magazFreeCoins", amount, Vec2(30, 0), Vec2(140, 64), 50, kGold, true,
               std::to_string(BonusAndShop::kFreeGiftCoins), UIText::Align::Left);
        GameObject& foot = b.box("magazFreeFoot", item, Vec2(0, 150), Vec2(330, 100));
        UiBuilder::image(foot, as::kSpriteRounded, kRow, 18);
        sm.bonusShop.textPriceFree =
            &b.text("textPriceFree", foot, Vec2(0), Vec2(300, 60), 36, kTextDim, true, "00:00:00");
        GameObject& icon = b.box("iconMoviesFree", foot, Vec2(-110, 0), Vec2(64));
        UiBuilder::image(icon, as::kSpriteVideo, kWhite);
        icon.setActive(false);
        sm.bonusShop.iconMoviesFree = &icon;
        GameObject& label = b.box("textMoviesFree", foot, Vec2(40, 0), Vec2(220, 90));
        lv.t_video3 = &b.text("t_video3", label, Vec2(0, -16), Vec2(210, 44), 32, kText, true);
        lv.t_watch3 = &b.text("t_watch3", label, Vec2(0, 24), Vec2(210, 32), 22, kTextDim);
        label.setActive(false);
        sm.bonusShop.textMoviesFree = &label;
    }

    // The free-gift panel.
    {
        const Vec2 size(560, 430);
        GameObject* c = nullptr;
        sm.bonusShop.panelMagFree = &look.panel("panelMagFree", cv, size, &c);
        look.closeButton("butMagFreeClose", *c, size, [&sm] { sm.onCancelBut(); });
        b.picture("panelMagFreeGift", *c, Vec2(0, -105), Vec2(150), as::kSpriteGift);
        GameObject& amount = b.box("panelMagFreeAmount", *c, Vec2(0, 25), Vec2(260, 70));
        b.picture("panelMagFreeCoin", amount, Vec2(-70, 0), Vec2(54), as::kSpriteCoin);
        b.text("panelMagFreeCoins", amount, Vec2(30, 0), Vec2(140, 64), 50, kGold, true,
               std::to_string(BonusAndShop::kFreeGiftCoins), UIText::Align::Left);
        look.videoButton(
            "butMagazMovies", *c, Vec2(0, 140), Vec2(320, 104), -110, [&sm] { sm.onButBuyMagazMovies(); },
            &lv.t_video2, &lv.t_watch2);
    }

    cv.setActive(false);
}

}  // namespace

void buildMenuScene(engine::Engine& e) {
    // First, so that a menu loaded again finds the surviving one and removes the newcomer.
    ZagruzkaScript::create(e);

    GameObject& managerObj = e.createObject("StartManager");
    // The text component first: it picks the language before the manager's start reads texts.
    LanguageScript& lv = managerObj.addComponent<LanguageScript>();
    StartManager& sm = managerObj.addComponent<StartManager>();
    sm.langv = &lv;
    sm.audio = &managerObj.addComponent<engine::AudioSource>();
    sm.audioClip = {as::kClipReward, as::kClipCollect, as::kClipCancel,
                    as::kClipClick,  as::kClipClick,   as::kClipUpgrade};
    sm.startScreen.volumSprits = {as::kSpriteSoundOn, as::kSpriteSoundOff};
    GameObject& space = e.createObject("audioSpace");
    auto& ambience = space.addComponent<engine::AudioSource>();
    ambience.clip = as::kClipSpaceAmbience;
    ambience.loop = true;
    ambience.volume = 0.6f;
    sm.startScreen.audioSpace = &ambience;

    buildMenuStage(e, sm);
    UiBuilder b(e);
    const MenuLook look(b);
    buildStartScreen(b, look, sm, lv);
    buildGarage(b, look, sm, lv);
    buildShop(b, look, sm, lv);
}

}  // namespace game
