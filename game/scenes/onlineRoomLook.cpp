// The ranking strip and the room's results card, laid over what the room scene builds. Sizes are in the
// canvas's reference units: the strip fits the narrowest canvas (800 upright) and the card has a layout
// of its own for upright windows (the standings over the figures).
#include "game/scenes/onlineRoomLook.h"

#include <string>

#include "assets/Assets.h"
#include "engine/Engine.h"
#include "engine/Ui.h"
#include "game/core/KitNames.h"
#include "game/core/TextTable.h"
#include "game/core/UiBuilder.h"
#include "game/online/GameOnlineManager.h"
#include "game/online/RankStrip.h"
#include "game/online/RoomResults.h"
#include "game/online/topScript.h"
#include "game/scenes/MenuLook.h"
#include "game/scenes/MenuPieces.h"
#include "game/scenes/RunHud.h"
#include "game/solo/LanguageScript2.h"

namespace game {
namespace {

using namespace kit;
namespace as = assets;

constexpr const char* kTexts = "RoomLook";

// --- the strip: a title, the board's track, then the rank rows in two columns (three and two)
constexpr Vec2 kStripSize{648, 162};
constexpr float kStripBottom = 8;
constexpr float kTitleY = -60;
constexpr float kTrackY = -32;
constexpr Vec2 kStripRow{314, 28};
constexpr float kStripRowX = 163;
constexpr float kStripRowY0 = -1;
constexpr float kStripRowStep = 30;
constexpr float kStripFont = 20;
constexpr Vec4 kStripFace{0.03f, 0.05f, 0.1f, 0.86f};

// --- the results card
constexpr Vec2 kRoomCard{1120, 620};
constexpr Vec2 kRoomCardUpright{740, 1000};
constexpr Vec2 kStanding{510, 40};
constexpr float kStandingFont = 26;

engine::UIRect* rectOf(GameObject* g) {
    return g ? g->getComponent<engine::UIRect>() : nullptr;
}
GameObject* objectOf(UIText* t) {
    return t ? &t->gameObject() : nullptr;
}
// Where an element of a card goes, on its side and upright (centred offsets).
void place(GameObject* g, Vec2 at, Vec2 size, Vec2 upright, Vec2 uprightSize) {
    engine::UIRect* r = rectOf(g);
    if (!r) return;
    r->setCentered(at, size);
    UiBuilder::portraitBox(*g, upright, uprightSize);
}
void place(UIText* t, Vec2 at, Vec2 size, Vec2 upright, Vec2 uprightSize) {
    place(objectOf(t), at, size, upright, uprightSize);
}
GameObject* childNamed(GameObject& parent, const std::string& name) {
    for (engine::Transform* c : parent.transform().children())
        if (c->gameObject().name == name) return &c->gameObject();
    return nullptr;
}
TextTable::Pair text(const char* table) {
    return TextTable::instance().pair(kTexts, table);
}

}  // namespace

void dressRankStrip(UiBuilder& b, GameObject& cv, GameOnlineManager& gm, LanguageScript2& lang) {
    topScript* board = gm.board;
    if (!board) return;
    GameObject& strip =
        b.placed("rankStrip", cv, Vec2(0.5f, 1), Vec2(0.5f, 1), Vec2(0, -kStripBottom), kStripSize);
    // Darker than the HUD's other pieces: the name tags of satellites flying behind it must not show through.
    UiBuilder::image(strip, as::kSpriteRounded, kStripFace, 16);
    RankStrip& rs = strip.addComponent<RankStrip>();
    rs.board = board;
    rs.manager = &gm;
    rs.lang = &lang;
    rs.titleText = text("ranking");

    // The board's track moves into the strip, under its title, drawn before the rows.
    GameObject& track = board->gameObject();
    track.transform().setParent(&strip.transform(), false);
    if (engine::UIRect* r = rectOf(&track)) r->setCentered(Vec2(0, kTrackY), Vec2(560, 8));
    for (std::size_t k = 0; k < board->avotars.size(); ++k) {
        GameObject* avatar = board->avotars[k];
        if (!avatar) continue;
        if (engine::UIRect* r = rectOf(avatar)) r->sizeDelta = Vec2(RankStrip::kAvatar);
        // The rows carry the names: the labels on the track would print over each other at equal coins.
        if (board->textAvo[k]) board->textAvo[k]->gameObject().setActive(false);
        // The player's own avatar stands larger in a gold ring: it shows round another at the same coins.
        GameObject& ring = b.box("ownRing", *avatar, Vec2(0), Vec2(RankStrip::kOwnAvatar + 8));
        UiBuilder::image(ring, as::kSpriteRing, kGold);
        ring.setActive(false);
        rs.ownRing[k] = &ring;
    }

    rs.title = &b.text("rankTitle", strip, Vec2(-kStripSize.x / 2 + 14 + 170, kTitleY), Vec2(340, 26),
                       kStripFont, kTextDim, true, "", Align::Left);
    for (int i = 0; i < RankStrip::kRows; ++i) {
        const int col = i < 3 ? 0 : 1, line = i < 3 ? i : i - 3;
        GameObject& row = b.box(
            "rankRow" + std::to_string(i), strip,
            Vec2(col == 0 ? -kStripRowX : kStripRowX, kStripRowY0 + kStripRowStep * static_cast<float>(line)),
            kStripRow);
        RankStrip::Row& r = rs.rows[static_cast<std::size_t>(i)];
        r.root = &row;
        r.face = &UiBuilder::image(row, as::kSpriteRounded, Vec4(0, 0, 0, 0.5f), 10);
        r.dot = &b.picture("rankDot", row, Vec2(-143, 0), Vec2(14), as::kSpriteCircle);
        r.place = &b.text("rankPlace", row, Vec2(-120, 0), Vec2(28, 26), kStripFont, kText, true);
        r.name =
            &b.text("rankName", row, Vec2(-9, 0), Vec2(186, 26), kStripFont, kText, false, "", Align::Left);
        r.coins =
            &b.text("rankCoins", row, Vec2(120, 0), Vec2(64, 26), kStripFont, kGold, true, "", Align::Right);
        row.setActive(false);
    }
    rs.nameEms = 186 / kStripFont - 0.4f;
}

void dressRoomResults(UiBuilder& b, GameOnlineManager& gm, LanguageScript2& lang) {
    if (!gm.resTime || !gm.panelResults) return;
    engine::Transform* cardTr = gm.resTime->gameObject().transform().parent();
    if (!cardTr) return;
    GameObject& card = cardTr->gameObject();
    place(&card, Vec2(0), kRoomCard, Vec2(0), kRoomCardUpright);

    // Title and the place in the room.
    place(lang.t_result, Vec2(0, -262), Vec2(600, 60), Vec2(0, -440), Vec2(600, 60));
    UIText& placeText = b.text("roomPlace", card, Vec2(0), Vec2(700, 48), 36, kGold, true);
    place(&placeText, Vec2(0, -205), Vec2(700, 48), Vec2(0, -380), Vec2(700, 48));

    // The run's figures, in the left column (upright: under the standings).
    const float rowsY[] = {-140, -92, -44, 4, 52};
    UIText* labels[] = {lang.t_time, lang.t_coins, lang.t_rocket, lang.t_hit, lang.t_bonus};
    UIText* values[] = {gm.resTime, gm.resCoins, gm.resRockets, gm.resHits, gm.resBonus};
    for (int i = 0; i < 5; ++i) {
        const float y = rowsY[i], up = 40 + 46.0f * static_cast<float>(i);
        place(labels[i], Vec2(-380, y), Vec2(300, 44), Vec2(-170, up), Vec2(320, 44));
        place(values[i], Vec2(-130, y), Vec2(200, 44), Vec2(200, up), Vec2(240, 44));
    }
    // The figures count up as the card opens, row by row, as the solo run's do.
    gm.resCoins->countUp = 0.6f;
    gm.resRockets->countUp = 0.7f;
    gm.resHits->countUp = 0.8f;
    gm.resBonus->countUp = 0.9f;
    gm.resTotal->countUp = 1.2f;
    place(lang.t_total, Vec2(-365, 118), Vec2(350, 56), Vec2(-165, 290), Vec2(350, 56));
    place(gm.resTotal, Vec2(-110, 118), Vec2(160, 56), Vec2(220, 290), Vec2(160, 56));
    place(gm.textDouble, Vec2(-4, 118), Vec2(44, 36), Vec2(330, 290), Vec2(44, 36));

    // The room's pilots, richest first, in the right column (upright: on top). Kept by an object of its
    // own that runs while the card is hidden, so every pilot is seen during the run.
    RoomResults& rr = b.engine().createObject("roomResults").addComponent<RoomResults>();
    rr.manager = &gm;
    rr.board = gm.board;
    rr.lang = &lang;
    rr.texts = {text("place"), text("of"), text("pilots"), text("balance"), text("out"), text("you")};
    rr.placeText = &placeText;
    rr.pilotsTitle = &b.text("roomPilots", card, Vec2(0), Vec2(510, 36), 24, kTextDim, true, "", Align::Left);
    place(rr.pilotsTitle, Vec2(285, -152), Vec2(510, 36), Vec2(0, -322), Vec2(510, 36));
    for (int i = 0; i < RoomResults::kRows; ++i) {
        const float y = -104 + 46.0f * static_cast<float>(i), up = -276 + 46.0f * static_cast<float>(i);
        GameObject& row = b.box("roomPilot" + std::to_string(i), card, Vec2(0), kStanding);
        place(&row, Vec2(285, y), kStanding, Vec2(0, up), kStanding);
        RoomResults::Row& r = rr.rows[static_cast<std::size_t>(i)];
        r.root = &row;
        r.face = &UiBuilder::image(row, as::kSpriteRounded, kRow, 12);
        r.dot = &b.picture("pilotDot", row, Vec2(-232, 0), Vec2(18), as::kSpriteCircle);
        r.place = &b.text("pilotPlace", row, Vec2(-200, 0), Vec2(36, 36), kStandingFont, kText, true);
        r.name = &b.text("pilotName", row, Vec2(-25, 0), Vec2(300, 36), kStandingFont, kText, false, "",
                         Align::Left);
        r.coins = &b.text("pilotCoins", row, Vec2(187, 0), Vec2(115, 36), kStandingFont, kGold, true, "",
                          Align::Right);
        row.setActive(false);
    }
    rr.nameEms = 300 / kStandingFont - 0.5f;

    // The balance the coins fly into.
    GameObject& pill = b.box("roomBalance", card, Vec2(0), Vec2(510, 52));
    place(&pill, Vec2(285, 142), Vec2(510, 52), Vec2(0, -30), Vec2(510, 52));
    UiBuilder::image(pill, as::kSpriteRounded, kRow, 26);
    rr.balanceTitle =
        &b.text("balanceTitle", pill, Vec2(-130, 0), Vec2(220, 40), 24, kTextDim, true, "", Align::Left);
    b.picture("balanceCoin", pill, Vec2(20, 0), Vec2(36), as::kSpriteCoin, kGold);
    rr.balance =
        &b.text("roomBalanceText", pill, Vec2(140, 0), Vec2(190, 44), 32, kWhite, true, "", Align::Left);
    menuscene::balance(*rr.balance);

    // The doubling says it is a video, as every reward button does.
    if (GameObject* dbl = gm.doubleButton) {
        GameObject& icon = b.box("videoIcon", *dbl, Vec2(-70, 0), Vec2(40, 40));
        UiBuilder::image(icon, as::kSpriteVideo, kWhite);
        if (engine::UIRect* r = rectOf(objectOf(lang.t_double))) r->setCentered(Vec2(24, 0), Vec2(156, 60));
    }
    for (const char* name : {"doubleButton", "butMenu", "butRestart"}) {
        GameObject* g = childNamed(card, name);
        if (!g) continue;
        const float x =
            std::string(name) == "doubleButton" ? -230.0f : (std::string(name) == "butMenu" ? 0.0f : 230.0f);
        place(g, Vec2(x, 242), Vec2(210, 80), Vec2(x, 410), Vec2(210, 80));
    }
}

}  // namespace game
