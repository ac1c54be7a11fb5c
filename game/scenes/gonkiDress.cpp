// The race's dress: every piece is built here, after the race scene's own objects, so the race itself
// is built exactly as before.
#include "game/scenes/gonkiDress.h"

#include <array>
#include <string>

#include "assets/Assets.h"
#include "engine/Audio.h"
#include "engine/Engine.h"
#include "engine/Ui.h"
#include "engine/Visual.h"
#include "game/core/KitNames.h"
#include "game/core/UiBuilder.h"
#include "game/hud/RaceHud.h"
#include "game/race/BallControllerPrizrak.h"
#include "game/race/GameGonkiManager.h"
#include "game/race/LanguageScript5.h"
#include "game/race/RacePresenter.h"
#include "game/scenes/MenuLook.h"
#include "game/scenes/RunHud.h"

namespace game {
namespace {

using namespace kit;
namespace as = assets;

// Each ghost in a colour of its own, seen through; the player's satellite stays solid, its tag gold.
constexpr std::array<Vec4, 3> kGhostColours{Vec4(0.35f, 0.9f, 1.0f, 1), Vec4(1.0f, 0.45f, 0.85f, 1),
                                            Vec4(0.6f, 1.0f, 0.35f, 1)};
// Applies to the ghost models only: their trails get 0.35, and the tags keep the table's full
// alpha of 1.
constexpr float kGhostAlpha = 0.42f;
constexpr Vec4 kTagBack{0.03f, 0.05f, 0.1f, 0.72f};
constexpr Vec4 kWrong{1.0f, 0.35f, 0.3f, 1};
constexpr Vec4 kNewBest{0.45f, 1.0f, 0.55f, 1};

// Recurses through the children, so parts below a node without a MeshRenderer are still reached.
// The colour is replaced whole, alpha included, which discards the tint the model was built with.
void tint(GameObject& g, Vec4 colour) {
    if (auto* mr = g.getComponent<engine::MeshRenderer>()) mr->color = colour;
    for (engine::Transform* c : g.transform().children()) tint(c->gameObject(), colour);
}

// Needs the ghosts already stored in gm.prizracContr. An empty slot is skipped but still counts in
// k, so the other ghosts keep their colours. The index wraps over the three colours: a fourth
// ghost would take the first one again.
void dressGhosts(GameGonkiManager& gm) {
    for (std::size_t k = 0; k < gm.prizracContr.size(); ++k) {
        BallControllerPrizrak* p = gm.prizracContr[k];
        if (!p) continue;
        const Vec4 c(glm::vec3(kGhostColours[k % kGhostColours.size()]), kGhostAlpha);
        // All the models are tinted, because the one to show is not chosen here.
        for (GameObject* model : p->apparat)
            if (model) tint(*model, c);
        if (p->trail) p->trail->color = Vec4(glm::vec3(c), 0.35f);
        // The name goes on a screen tag that never covers another; the label in the world stays unseen.
        if (p->tName) p->tName->size = 0;
    }
}

// Returns pointers to the box and its text for the presenter to keep. The colour goes to the edge
// strip and the text; the player flag only swaps the dark backing for a brownish gold one. The box
// starts hidden because its text is still empty.
RacePresenter::Tag tag(UiBuilder& b, GameObject& layer, const std::string& name, Vec4 colour, bool player) {
    GameObject& box = b.box(name, layer, Vec2(0), Vec2(120, 32));
    UiBuilder::image(box, as::kSpriteRounded, player ? Vec4(0.25f, 0.18f, 0.02f, 0.85f) : kTagBack, 12);
    GameObject& edge = b.placed(name + "Edge", box, Vec2(0, 0.5f), Vec2(0, 0.5f), Vec2(0), Vec2(6, 22));
    UiBuilder::image(edge, as::kSpriteRounded, colour, 3);
    GameObject& line = b.stretch(name + "Text", box, 2);
    UIText& t = b.label(line, "", 22, colour, true);
    box.setActive(false);
    return {&box, &t};
}

// Stores each piece in the HUD and leaves it inactive, so nothing shows until other code switches
// it on. A piece added here needs the same setActive(false).
void buildBoard(UiBuilder& b, GameObject& cv, RaceHud& hud) {
    // Under the next city's name at the top: its distance, then the clock, the cities and the place.
    GameObject& dist = b.anchored("raceDistance", cv, Vec2(0.5f, 0), Vec2(20, 86), Vec2(360, 30));
    // Upright, the distance drops by 84 units and the board below by 86, so the line stays above
    // the board.
    UiBuilder::portraitAt(dist, Vec2(0.5f, 0), Vec2(20, 170), Vec2(360, 30));
    hud.tDistance = &b.label(dist, "", 22, kTextDim, false, Align::Left);
    dist.setActive(false);

    GameObject& board = b.anchored("raceBoard", cv, Vec2(0.5f, 0), Vec2(0, 130), Vec2(640, 46));
    UiBuilder::portraitAt(board, Vec2(0.5f, 0), Vec2(0, 216), Vec2(640, 46));
    UiBuilder::image(board, as::kSpriteRounded, runhud::kHudBack, 23);
    // The three columns fill the 640 wide board without overlapping: the clock spans -305 to -135,
    // the cities -125 to 115 and the place 115 to 315.
    hud.tClock =
        &b.text("raceClock", board, Vec2(-220, 0), Vec2(170, 40), 30, kGold, true, "", Align::Center);
    hud.tCities = &b.text("raceCities", board, Vec2(-5, 0), Vec2(240, 40), 24, kText, true);
    hud.tPlace = &b.text("racePlace", board, Vec2(215, 0), Vec2(200, 40), 24, kText, true);
    hud.board = &board;
    board.setActive(false);

    // The text parameter is a reference to the HUD's pointer, so one call fills that field and
    // returns the box for the other. Both cues stand on the same spot and would cover each other
    // if shown together.
    auto cue = [&](const std::string& name, Vec4 colour, UIText*& text) -> GameObject& {
        GameObject& g = b.box(name, cv, Vec2(0, -150), Vec2(440, 72));
        UiBuilder::portraitBox(g, Vec2(0, -250), Vec2(440, 72));
        UiBuilder::image(g, as::kSpriteRounded, runhud::kHudBack, 36);
        text = &b.text(name + "Text", g, Vec2(0), Vec2(420, 64), 44, colour, true);
        g.setActive(false);
        return g;
    };
    hud.cityCue = &cue("cityCue", kGold, hud.tCityCue);
    hud.wrongCue = &cue("wrongCue", kWrong, hud.tWrongCue);

    GameObject& banner = b.box("finishBanner", cv, Vec2(0, -110), Vec2(760, 260));
    UiBuilder::portraitBox(banner, Vec2(0, -200), Vec2(720, 260));
    UiBuilder::image(banner, as::kSpriteRounded, Vec4(0.03f, 0.05f, 0.12f, 0.95f), 30);
    hud.tBannerTitle = &b.text("finishTitle", banner, Vec2(0, -68), Vec2(680, 90), 72, kGold, true);
    hud.tBannerTime = &b.text("finishTime", banner, Vec2(0, 20), Vec2(680, 66), 52, kWhite, true);
    hud.tBannerBest = &b.text("finishBest", banner, Vec2(0, 88), Vec2(680, 44), 30, kTextDim, true);
    // Stands at y 88 like finishBest, so the two lines share one place and only one of them can be
    // read at a time. The HUD keeps the object and not its text.
    GameObject& fresh = b.box("finishNewBest", banner, Vec2(0, 88), Vec2(680, 48));
    b.label(fresh, "", 38, kNewBest, true);
    hud.newBest = &fresh;
    hud.banner = &banner;
    banner.setActive(false);
}

// The row is 40 high around y 165, so it covers 145 to 185. The last table row ends at 139 and the
// menu button starts at 192, so moving either in the results panel means moving this too.
void buildResultsLine(UiBuilder& b, GameObject& card, RacePresenter& rp) {
    // Between the table and the button: the points this race won, and how far the next prize is.
    GameObject& row = b.box("pointsRow", card, Vec2(0, 165), Vec2(740, 40));
    rp.tPoints = &b.text("tPoints", row, Vec2(-230, 0), Vec2(270, 38), 26, kGold, true, "", Align::Left);
    rp.tPrize = &b.text("tPrize", row, Vec2(70, 0), Vec2(320, 38), 24, kText, false, "", Align::Right);
    GameObject& bar = b.box("prizeBar", row, Vec2(305, 0), Vec2(120, 14));
    UiBuilder::image(bar, as::kSpriteRounded, kRow, 7);
    GameObject& fill = b.stretch("prizeBarFill", bar, 0);
    engine::UIImage& img = UiBuilder::image(fill, as::kSpriteRounded, kGold, 7);
    // The fill image spans the whole bar and fillAmount decides how much of it is drawn, so the
    // bar starts empty.
    img.fillMethod = engine::UIImage::Fill::Horizontal;
    img.fillAmount = 0;
    rp.prizeBar = &img;
}

}  // namespace

// Must run after the ghosts and panels are built: it reads gm.prizracContr and gm.panelFinish, and
// looks for the results card by name.
void dressGonkiScene(UiBuilder& b, GameObject& cv, GameGonkiManager& gm, LanguageScript5& lang) {
    engine::Engine& e = b.engine();
    dressGhosts(gm);

    GameObject& host = e.createObject("racePresenter");
    RaceHud& hud = host.addComponent<RaceHud>();
    hud.cueSound = &host.addComponent<engine::AudioSource>();
    hud.wrongClip = as::kClipWrongCity;
    buildBoard(b, cv, hud);

    RacePresenter& rp = host.addComponent<RacePresenter>();
    rp.hud = &hud;
    rp.lang = &lang;
    // Tags under the HUD and the panels.
    GameObject& tags = b.canvas("TagCanvas", -1);
    rp.canvas = tags.getComponent<engine::UICanvas>();
    // Uses the same index and wrap as dressGhosts, so tag k has the colour of ghost k.
    for (std::size_t k = 0; k < rp.ghostTags.size(); ++k)
        rp.ghostTags[k] =
            tag(b, tags, "ghostTag" + std::to_string(k), kGhostColours[k % kGhostColours.size()], false);
    rp.playerTag = tag(b, tags, "playerTag", kGold, true);

    if (gm.panelFinish) rp.finishShade = gm.panelFinish->getComponent<engine::UIImage>();
    // The search includes inactive objects, so a hidden results panel is still found. Without the
    // card the points line is left out, and the presenter's tPoints, tPrize and prizeBar are not
    // set here.
    if (GameObject* card = e.findIncludingInactive("panelResultsCard")) buildResultsLine(b, *card, rp);
}

}  // namespace game
