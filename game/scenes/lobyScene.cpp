// The online lobby's objects and layout, on the 1280 x 720 reference canvas: one card in the middle
// with the connection's status on top, the players online below it and the nickname at the bottom; the
// start button under the card, the back button and the coins in the top corners. Every button has a
// name of its own, so scripts and tests can press it.
#include "game/scenes/lobyScene.h"

#include <array>

#include "assets/Assets.h"
#include "engine/Audio.h"
#include "engine/Engine.h"
#include "engine/Ui.h"
#include "game/core/KitNames.h"
#include "game/core/TextTable.h"
#include "game/core/UiBuilder.h"
#include "game/menu/ZagruzkaScript.h"
#include "game/online/LanguageScript3.h"
#include "game/online/LobyManager.h"
#include "game/online/RoomPump.h"
#include "game/scenes/MenuLook.h"
#include "game/scenes/RunHud.h"

namespace game {
namespace {

using namespace kit;

namespace as = assets;

constexpr Vec4 kLobyCard{0.09f, 0.12f, 0.22f, 0.94f};
constexpr Vec4 kField{0.93f, 0.95f, 1.0f, 1.0f};
constexpr Vec2 kCardSize{720, 330};
constexpr Vec4 kBotsFace{0.16f, 0.2f, 0.32f, 0.95f};
constexpr Vec2 kBotsSize{280, 64};
constexpr float kKnobShift = 21.0f;  // the knob's offset from the track's centre, right when on

// The bot switch's state as the player reads it: the knob on the side of the state, and the word
// beside it. Presentation only; the manager keeps the state and the track's colour.
class BotsSwitchLook : public engine::Component {
public:
    const LobyManager* manager = nullptr;
    const LanguageScript3* lang = nullptr;
    engine::UIRect* knob = nullptr;
    UIText* state = nullptr;
    std::array<TextTable::Pair, 2> texts;  // off, on

    void update() override {
        if (!manager || !knob || !state || !lang) return;
        const bool on = manager->wantsBots();
        knob->anchoredPosition.x = on ? kKnobShift : -kKnobShift;
        state->text = lang->get(texts[on ? 1 : 0]);
    }
};

void buildLobby(UiBuilder& b, const MenuLook& look, LobyManager& m, LanguageScript3& lv) {
    GameObject& cv = b.canvas("canvasLoby", 0);

    // Top corners: back, coins.
    {
        lv.t_cancel = &runhud::lobbyBack(b, cv, [&m] { m.cancel(); });
        m.tCoins = &look.coinPill("coinPill", cv, false, "tCoins");
    }

    GameObject& c = look.card("cardLoby", cv, Vec2(0, -40), kCardSize);

    // The connection's status: the first thing a player looks for.
    {
        GameObject& r = b.box("connectRow", c, Vec2(0, -105), Vec2(620, 76));
        UiBuilder::image(r, as::kSpriteRounded, kRow, 18);
        b.picture("connectIcon", r, Vec2(-260, 0), Vec2(44), as::kSpriteSatelliteIcon);
        m.connect = &b.text("connect", r, Vec2(20, 0), Vec2(500, 64), 40, kGold, true);
    }

    // Players online: "NOW PLAING  37+  USERS".
    {
        GameObject& r = b.box("plaingRow", c, Vec2(0, -10), Vec2(620, 64));
        lv.t_plaing =
            &b.text("t_plaing", r, Vec2(-205, 0), Vec2(300, 52), 26, kTextDim, false, "", Align::Right);
        m.countPlaers = &b.text("countPlaers", r, Vec2(0, 0), Vec2(100, 52), 34, kText, true, "0+");
        // Wide enough for the Russian word on one line.
        lv.t_users = &b.text("t_users", r, Vec2(200, 0), Vec2(290, 52), 26, kTextDim, false, "", Align::Left);
    }

    // The nickname the others see over the satellite.
    {
        b.picture("vvodIcon", c, Vec2(-230, 90), Vec2(48), as::kSpriteSatelliteIcon);
        GameObject& g = b.box("vvod", c, Vec2(30, 90), Vec2(440, 62));
        UiBuilder::image(g, as::kSpriteRounded, kField, 14, true);
        auto& field = g.addComponent<engine::UIInputField>();
        field.placeholder = "Sputnik";
        field.onEndEdit = [&m](const std::string&) { m.inputNick(); };
        b.label(g, "", 30, kTextDark, false, Align::Left);
        m.vvod = &field;
    }

    // The bot switch, small in the bottom left corner (upright: centred above start, clear of it): a
    // track with a knob that stands right and green while bot pilots may join, left and grey when not.
    {
        GameObject& sw =
            b.placed("butBots", cv, Vec2(0.0f, 1.0f), Vec2(0.0f, 1.0f), Vec2(30, -40), kBotsSize);
        UiBuilder::portrait(sw, Vec2(0.5f, 1.0f), Vec2(0.5f, 1.0f), Vec2(0, -200), kBotsSize);
        UiBuilder::image(sw, as::kSpriteRounded, kBotsFace, 24, true);
        b.onClick(sw, [&m] { m.toggleBots(); });
        lv.t_bots = &b.text("t_bots", sw, Vec2(-89, 0), Vec2(96, 56), 28, kWhite, true);
        GameObject& track = b.box("botsTrack", sw, Vec2(0, 0), Vec2(86, 44));
        m.botsSwitch = &UiBuilder::image(track, as::kSpriteRounded, kGreen, 23);
        GameObject& knob = b.box("botsKnob", track, Vec2(kKnobShift, 0), Vec2(38, 38));
        UiBuilder::image(knob, as::kSpriteCircle, kWhite);
        BotsSwitchLook& state = sw.addComponent<BotsSwitchLook>();
        state.manager = &m;
        state.lang = &lv;
        state.knob = knob.getComponent<engine::UIRect>();
        state.state = &b.text("botsState", sw, Vec2(92, 0), Vec2(88, 56), 20, kWhite, true);
        state.texts = {TextTable::instance().pair(LanguageScript3::kComponent, "botsOff"),
                       TextTable::instance().pair(LanguageScript3::kComponent, "botsOn")};
    }

    // Start: matchmaking, usable once connected.
    {
        GameObject& start =
            b.placed("butStart", cv, Vec2(0.5f, 1.0f), Vec2(0.5f, 1.0f), Vec2(0, -60), Vec2(420, 120));
        UiBuilder::image(start, as::kSpriteRounded, kGreen, 28, true);
        b.onClick(start, [&m] { m.JoinRoom(); });
        m.butStart = start.getComponent<engine::UIButton>();
        m.butStart->interactable = false;  // the connection decides
        b.picture("imStart", start, Vec2(-140, 0), Vec2(70), as::kSpriteRocketIcon);
        lv.t_start = &b.text("t_start", start, Vec2(40, 0), Vec2(260, 100), 46, kWhite, true);
    }
}

}  // namespace

void buildLobyScene(engine::Engine& e) {
    // First, so that a lobby reached from the menu finds the surviving one and removes the newcomer.
    ZagruzkaScript::create(e);

    GameObject& managerObj = e.createObject("LobyManager");
    // The text component first: it picks the language before the manager's start writes the status.
    LanguageScript3& lv = managerObj.addComponent<LanguageScript3>();
    LobyManager& m = managerObj.addComponent<LobyManager>();
    m.lang = &lv;
    m.audioClick = &managerObj.addComponent<engine::AudioSource>();
    m.clickClip = as::kClipClick;
    managerObj.addComponent<RoomPump>();

    MenuLook::buildSky(e);
    MenuLook::buildEarth(e);
    UiBuilder b(e);
    buildLobby(b, MenuLook(b, kLobyCard), m, lv);
}

}  // namespace game
