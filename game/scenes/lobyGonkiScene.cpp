// The race lobby's objects and layout, on the 1280 x 720 reference canvas: the route on top, one card
// with the progress (bar and four flags, points, next prize) on the left and the tickets and nickname on
// the right, the start button below it; the back button and the coins in the top corners. Every button
// has a name of its own, so scripts and tests can press it.
#include "game/scenes/lobyGonkiScene.h"

#include <functional>
#include <string>

#include "assets/Assets.h"
#include "engine/Audio.h"
#include "engine/Engine.h"
#include "engine/Ui.h"
#include "game/core/KitNames.h"
#include "game/core/UiBuilder.h"
#include "game/menu/ZagruzkaScript.h"
#include "game/race/LanguageScript4.h"
#include "game/race/LobyGonkiManager.h"
#include "game/scenes/MenuLook.h"
#include "game/scenes/RunHud.h"

namespace game {
namespace {

using namespace kit;
using Action = std::function<void()>;

namespace as = assets;

// The lobby's own colours; the rest are the menu's. Its cards are filled a touch more see-through.
constexpr Vec4 kLobyCard{0.09f, 0.12f, 0.22f, 0.94f};
constexpr Vec4 kField{0.93f, 0.95f, 1.0f, 1.0f};
constexpr Vec4 kBarFill{1.0f, 0.85f, 0.2f, 1.0f};

// The main card and its two halves.
constexpr Vec2 kCardSize{980, 320};
constexpr float kCardY = 0;
constexpr float kHalfX = 245;  // centre of each half
constexpr float kBarWidth = 400;
constexpr Vec2 kCardSizePortrait{760, 640};

// A text on the left of a row and its value on the right.
UIText& row(UiBuilder& b, GameObject& parent, const std::string& labelName, const std::string& valueName,
            float y, UIText** label) {
    GameObject& r = b.box(labelName + "Row", parent, Vec2(-kHalfX, y), Vec2(kBarWidth, 56));
    UiBuilder::image(r, as::kSpriteRounded, kRow, 16);
    *label = &b.text(labelName, r, Vec2(-75, 0), Vec2(220, 48), 28, kTextDim, false, "", Align::Left);
    return b.text(valueName, r, Vec2(115, 0), Vec2(140, 48), 32, kGold, true, "", Align::Right);
}

void buildWorld(engine::Engine& e) {
    MenuLook::buildSky(e);
    // The Earth the race goes round, turning slowly behind the card.
    MenuLook::buildEarth(e);
}

void buildLobby(UiBuilder& b, const MenuLook& look, LobyGonkiManager& m, LanguageScript4& lv) {
    GameObject& cv = b.canvas("canvasLoby", 0);

    // Top corners: back, coins.
    {
        lv.t_cancel = &runhud::lobbyBack(b, cv, [&m] { m.cancel(); });

        m.tCoins = &look.coinPill("coinPill", cv, false, "tCoins");
    }

    // The route of the next race.
    lv.t_marshrut = &b.text("t_marshrut", cv, Vec2(0, -258), Vec2(600, 40), 26, kTextDim, true);
    UiBuilder::portraitAt(lv.t_marshrut->gameObject(), Vec2(0.5f, 0), Vec2(0, 150), Vec2(700, 40));
    m.nameMarshrut = &b.text("nameMarshrut", cv, Vec2(0, -204), Vec2(900, 64), 46, kGold, true);
    UiBuilder::portraitAt(m.nameMarshrut->gameObject(), Vec2(0.5f, 0), Vec2(0, 230), Vec2(740, 112));

    GameObject& c = look.card("cardLoby", cv, Vec2(0, kCardY), kCardSize);
    GameObject& split = b.box("cardSplit", c, Vec2(0), Vec2(2, kCardSize.y - 60));
    UiBuilder::image(split, as::kSpritePlain, kCardEdge);

    // Left: progress toward the prizes, the flags standing on the bar at 0, 15, 30 and 45 points.
    lv.t_progress = &b.text("t_progress", c, Vec2(-kHalfX, -120), Vec2(kBarWidth, 44), 30, kText, true);
    {
        GameObject& barBack = b.box("progressBack", c, Vec2(-kHalfX, -18), Vec2(kBarWidth, 26));
        UiBuilder::image(barBack, as::kSpriteRounded, kBarBack, 13);
        UIImage& fill =
            UiBuilder::image(b.stretch("progressImage", barBack), as::kSpriteRounded, kBarFill, 13);
        fill.fillMethod = UIImage::Fill::Horizontal;
        fill.fillAmount = 0;
        m.progressImage = &fill;
        for (int i = 0; i < 4; ++i) {
            const float x = -kHalfX - kBarWidth / 2 + kBarWidth * static_cast<float>(i) / 3.0f;
            GameObject& flag = b.box("imFlag" + std::to_string(i), c, Vec2(x + 14, -58), Vec2(44));
            m.imFlag[static_cast<std::size_t>(i)] = &UiBuilder::image(flag, as::kSpriteFinishFlag, kWhite);
        }
    }
    m.countProgress = &row(b, c, "t_ochki", "countProgress", 42, &lv.t_ochki);
    m.countPriz = &row(b, c, "t_priz", "countPriz", 108, &lv.t_priz);
    b.picture("countPrizCoin", m.countPriz->gameObject(), Vec2(-100, 0), Vec2(34), as::kSpriteCoin);

    // Right: tickets, and the nickname the race shows to the others.
    lv.t_bileti = &b.text("t_bileti", c, Vec2(kHalfX, -120), Vec2(kBarWidth, 44), 30, kText, true);
    b.picture("biletIcon", c, Vec2(kHalfX - 70, -40), Vec2(96), as::kSpriteTicket, kGold);
    m.countBilet =
        &b.text("countBilet", c, Vec2(kHalfX + 55, -40), Vec2(160, 80), 56, kGold, true, "4/4", Align::Left);
    {
        b.picture("vvodIcon", c, Vec2(kHalfX - 170, 48), Vec2(48), as::kSpriteSatelliteIcon);
        GameObject& g = b.box("vvod", c, Vec2(kHalfX + 30, 48), Vec2(330, 58));
        UiBuilder::image(g, as::kSpriteRounded, kField, 14, true);
        auto& field = g.addComponent<engine::UIInputField>();
        field.placeholder = "Sputnik";
        field.onEndEdit = [&m](const std::string&) { m.inputNick(); };
        b.label(g, "", 28, kTextDark, false, Align::Left);
        m.vvod = &field;
    }
    // Under the nickname: the switch to race one's own kept best, a tick box and its text.
    {
        GameObject& sw = b.box("butOwnBest", c, Vec2(kHalfX, 114), Vec2(kBarWidth, 42));
        UiBuilder::image(sw, as::kSpriteRounded, kRow, 12, true);
        b.onClick(sw, [&m] { m.switchOwnBest(); });
        GameObject& tick = b.box("ownBestBox", sw, Vec2(-kBarWidth / 2 + 28, 0), Vec2(28));
        UiBuilder::image(tick, as::kSpriteRounded, kField, 6);
        m.imOwnBestOn =
            &b.picture("imOwnBestOn", tick, Vec2(0), Vec2(24), as::kSpriteCheck, kGreen).gameObject();
        lv.t_ownBest = &b.text("t_ownBest", sw, Vec2(24, 0), Vec2(kBarWidth - 90, 36), 24, kText, false, "",
                               Align::Left);
        m.butOwnBest = &sw;
        sw.setActive(false);
    }

    // Upright, the card's two halves stand one over the other.
    UiBuilder::portraitBox(c, Vec2(0, 40), kCardSizePortrait);
    for (engine::Transform* t : c.transform().children()) {
        GameObject& g = t->gameObject();
        const float x = g.getComponent<engine::UIRect>()->anchoredPosition.x;
        if (&g == &split)
            UiBuilder::portraitBox(g, Vec2(0, 4), Vec2(kCardSizePortrait.x - 60, 2));
        else if (x < 0)
            UiBuilder::portraitShift(g, Vec2(kHalfX, -155));
        else if (x > 0)
            UiBuilder::portraitShift(g, Vec2(-kHalfX, 165));
    }

    // Start: the race for a ticket, or the offer of a free try for a video.
    {
        GameObject& start =
            b.placed("butStart", cv, Vec2(0.5f, 1.0f), Vec2(0.5f, 1.0f), Vec2(0, -44), Vec2(420, 120));
        UiBuilder::image(start, as::kSpriteRounded, kGreen, 28, true);
        b.onClick(start, [&m] { m.startGonka(); });
        m.butStart = start.getComponent<engine::UIButton>();
        m.butStart->interactable = false;  // the connection and ticket rules decide
        m.imStart = &b.picture("imStart", start, Vec2(-140, 0), Vec2(70), as::kSpriteFinishFlag).gameObject();
        lv.t_start = &b.text("t_start", start, Vec2(40, 0), Vec2(260, 100), 46, kWhite, true);
        m.tStart = &lv.t_start->gameObject();
        m.imVideo = &b.picture("imVideo", start, Vec2(-140, 0), Vec2(64), as::kSpriteVideo).gameObject();
        lv.t_video = &b.text("t_video", start, Vec2(40, -20), Vec2(260, 50), 38, kWhite, true);
        m.tVideo = &lv.t_video->gameObject();
        lv.t_watch = &b.text("t_watch", start, Vec2(40, 26), Vec2(260, 36), 24, kWhite);
        m.tWatch = &lv.t_watch->gameObject();
        for (GameObject* g : {m.imVideo, m.tVideo, m.tWatch}) g->setActive(false);
    }

    // The prize panel.
    {
        const Vec2 size(600, 460);
        GameObject* pc = nullptr;
        m.panelPriz = &look.panel("panelPriz", cv, size, &pc);
        lv.t_priz_big = &b.text("t_priz_big", *pc, Vec2(0, -172), Vec2(520, 60), 46, kGold, true);
        b.picture("panelPrizTrophy", *pc, Vec2(0, -85), Vec2(100), as::kSpriteTrophy, kGold);
        m.textPrizProgress =
            &b.text("textPrizProgress", *pc, Vec2(0, -2), Vec2(300, 56), 44, kText, true, "15/45");
        lv.t_kontr_tchk = &b.text("t_kontr_tchk", *pc, Vec2(0, 46), Vec2(520, 36), 26, kTextDim);
        GameObject& amount = b.box("panelPrizAmount", *pc, Vec2(0, 100), Vec2(300, 64));
        b.picture("panelPrizCoin", amount, Vec2(-80, 0), Vec2(52), as::kSpriteCoin);
        m.textPrizNagrada = &b.text("textPrizNagrada", amount, Vec2(35, 0), Vec2(180, 60), 48, kGold, true,
                                    "650", Align::Left);
        GameObject& ok =
            b.button("butPrizClose", *pc, Vec2(0, 170), Vec2(220, 76), kGreen, [&m] { m.closePriz(); });
        b.picture("butPrizCloseIcon", ok, Vec2(0), Vec2(46), as::kSpriteCheck);
    }

    // The video offer: no tickets left, one free try for a video.
    {
        const Vec2 size(620, 460);
        GameObject* pc = nullptr;
        m.panelAds = &look.panel("panelAds", cv, size, &pc);
        look.closeButton("butAdsClose", *pc, size, [&m] { m.closePanelAds(); });
        lv.t_bilet2 = &b.text("t_bilet2", *pc, Vec2(0, -165), Vec2(460, 56), 44, kGold, true);
        lv.t_zakonch = &b.text("t_zakonch", *pc, Vec2(0, -115), Vec2(460, 40), 30, kText);
        b.picture("panelAdsTicket", *pc, Vec2(0, -40), Vec2(90), as::kSpriteTicket, kTextDim);
        lv.t_popitka = &b.text("t_popitka", *pc, Vec2(0, 50), Vec2(540, 84), 30, kText, true);
        look.videoButton(
            "butWatch", *pc, Vec2(0, 160), Vec2(340, 100), -115, [&m] { m.watchAdsVideo(); }, &lv.t_video2,
            &lv.t_watch2);
    }
}

}  // namespace

void buildLobyGonkiScene(engine::Engine& e) {
    // First, so that a lobby reached from the menu finds the surviving one and removes the newcomer.
    ZagruzkaScript::create(e);

    GameObject& managerObj = e.createObject("LobyGonkiManager");
    // The text component first: it picks the language before the manager's start names the route.
    LanguageScript4& lv = managerObj.addComponent<LanguageScript4>();
    LobyGonkiManager& m = managerObj.addComponent<LobyGonkiManager>();
    m.lang = &lv;
    m.audio = &managerObj.addComponent<engine::AudioSource>();
    m.audioClip = {as::kClipReward, as::kClipCancel, as::kClipCountdownGo};

    buildWorld(e);
    UiBuilder b(e);
    buildLobby(b, MenuLook(b, kLobyCard), m, lv);
}

}  // namespace game
