// The menu's garage and shop, built into the start scene.
#include "game/scenes/menuGarageSetup.h"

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

namespace game::menuscene {

// Creates the garage's widgets once, hidden pieces included. It stores pointers to the ones that
// change later in the manager's garage and consentRating groups or in the text component, and
// gives the buttons lambdas that call the manager. Nothing is looked up by name afterwards, so a
// widget whose pointer is not stored keeps its first look. The lambdas hold the manager by
// reference, so it must outlive the canvas. The stage has to exist before this runs: the model's
// upright framing is set here only if sm.garage.cube is already there.
void buildGarage(UiBuilder& b, const MenuLook& look, StartManager& sm, LanguageScript& lv) {
    GameObject& cv = b.canvas("canvasGarage", 0);
    sm.garage.canvasGarage = &cv;
    // Upright the stage is framed against this canvas: the model where the column leaves room for it.
    if (auto* pose = sm.garage.cube ? sm.garage.cube->getComponent<PortraitPose>() : nullptr)
        pose->framing = PortraitPose::Framing{cv.getComponent<engine::UICanvas>(), menustage::kModelYPortrait,
                                              menustage::kStageScalePortrait, Vec3(0, 0.3f, 0)};
    // The back button, the cross and the cancel buttons of this canvas share onCancelBut, which is
    // not told which one was pressed. The manager has to work out from its own state what to
    // close.
    iconButton(b, "butGaragBack", cv, Vec2(0, 0), Vec2(70, 64), 80, kGrey, as::kSpriteBack,
               [&sm] { sm.onCancelBut(); });
    sm.tCoinsGarage = &look.coinPill("coinPillGarage", cv, false, "coinPillGarageText");
    balance(*sm.tCoinsGarage);
    // Upright, the stage's pieces stand in a column over the rows (offsets from the centre, y down).
    const float sy = kStageYPortrait;
    sm.garage.textNameSputnik =
        &b.text("textNameSputnik", cv, Vec2(kStageX, -290), Vec2(360, 70), 48, kText, true);
    // Sideways the stage stands at kStageX, beside the rows; upright it is centred, so the same
    // piece gets x 0 and a height counted from sy. Moving the upright stage as a whole therefore
    // means changing only kStageYPortrait, not these offsets.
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
        // This text and the mark above take the same place: sideways the mark covers y -249 to
        // -207 and the text -234 to -178. They are meant for opposite cases, a model being flown
        // and a locked one, so both start hidden and only one of them should be on at a time.
        sm.garage.textLockedSputnik =
            &b.text("textLockedSputnik", cv, Vec2(kStageX, -206), Vec2(560, 56), 22, kTextDim, true);
        UiBuilder::portraitBox(sm.garage.textLockedSputnik->gameObject(), Vec2(0, sy - 228), Vec2(640, 56));
        sm.garage.textLockedSputnik->gameObject().setActive(false);
    }

    // The arrows stand evenly about the stage's axis, 215 to each side. At 90 wide their inner
    // edges are 170 from the axis, which leaves the 130 wide lock clear between them. Upright the
    // distance grows to 320.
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
        // This button only opens the purchase panel; the paying call, onBuySputnik, hangs on the
        // tick inside that panel. The name and price written here are first values, and both texts
        // are handed to the manager so that they can follow the model on show.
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
    // These lists, the pictures in detali above and the pointer and handler lists below are read
    // with the same index, so they must keep one order. For k = 1 the row is detalSpeed, with
    // butSpeed, progressSpeed, onSpeedUpgrade and the second picture. The spellings differ between
    // lists and are the names objects are found by, so they can't be derived from one another.
    const char* rowNames[] = {"detalRul", "detalSpeed", "detalSheet", "detalBat"};
    const char* butNames[] = {"butRull", "butSpeed", "butSheet", "butBat"};
    const char* barNames[] = {"progressRul", "progressSpeed", "progressShet", "progressBat"};
    // These are the addresses of the manager's own pointer fields, since the buttons do not exist
    // yet. The end of the loop body writes each new button through them, which lets one loop fill
    // four separately named fields.
    GameObject** buttons[] = {&sm.garage.butRull, &sm.garage.butSpeed, &sm.garage.butSheet,
                              &sm.garage.butBat};
    UIImage** bars[] = {&sm.garage.progressRul, &sm.garage.progressSpeed, &sm.garage.progressShet,
                        &sm.garage.progressBat};
    // The upgrade handlers take no argument, so each part needs a handler of its own here; a wrong
    // order would make one row's button upgrade another part.
    const Action upgrades[] = {[&sm] { sm.onRulUpgrade(); }, [&sm] { sm.onSpeedUpgrade(); },
                               [&sm] { sm.onSheetUpgrade(); }, [&sm] { sm.onBatUpgrade(); }};
    // The lists above hold four entries each while the loop runs to kRespectCount, so that
    // constant must not grow without a new entry in every list; otherwise the loop would read past
    // their ends.
    for (int k = 0; k < SputnikModels::kRespectCount; ++k) {
        const std::size_t i = static_cast<std::size_t>(k);
        const std::string n = std::to_string(k);
        // Rows are 130 apart and 120 high, which leaves a gap of 10: their y runs -195, -65, 65,
        // 195, evenly about the middle of the canvas.
        GameObject& row =
            b.box(rowNames[k], cv, Vec2(335, -195.0f + 130.0f * static_cast<float>(k)), Vec2(580, 120));
        // Upright the rows hang from the bottom edge instead of the centre, at -472, -348, -224
        // and -100. The step of 124 leaves only 4 between rows, so a taller row needs a larger
        // step and a higher start.
        UiBuilder::portraitAt(row, Vec2(0.5f, 1), Vec2(0, -472.0f + 124.0f * static_cast<float>(k)),
                              Vec2(580, 120));
        UiBuilder::image(row, as::kSpriteRounded, kRow, 20);
        GameObject& fx = b.stretch("detalPS" + n, row);
        UiBuilder::image(fx, as::kSpriteGlow, kGlow);
        fx.addComponent<UiPulse>().period = 0.6f;
        fx.setActive(false);
        // The effect component sits on the row and not on the glow, because the glow starts
        // inactive and the row does not. It gets the glow and the sound as pointers, and the
        // manager reaches both through butDetaliPS.
        auto& effect = row.addComponent<timerActiveScript>();
        effect.ps = &fx;
        effect.audio = &b.sound(row, as::kClipUpgrade);
        sm.garage.butDetaliPS[i] = &effect;

        b.picture("detalIcon" + n, row, Vec2(-245, 0), Vec2(76), sm.garage.detali[i]);
        // The upper line is tightly packed, measured from the row's centre: picture -283 to -207,
        // name -200 to -14, level -10 to 200, button 210 to 286, with the row ending at 290.
        // Widening one piece means moving its neighbours.
        lv.t_part[i] = &b.text("detalName" + n, row, Vec2(-107, -28), Vec2(186, 34), 24, kText, true, "",
                               UIText::Align::Left);
        sm.garage.detaliLevel[i] = &b.text("detalLevel" + n, row, Vec2(95, -28), Vec2(210, 34), 20, kTextDim,
                                           true, "", UIText::Align::Left);
        // The lower line uses the same space: bar -200 to 60, coin 71 to 105, price 110 to 206,
        // just short of the button at 210.
        GameObject& barBack = b.box("progressBack" + n, row, Vec2(-70, 16), Vec2(260, 22));
        UiBuilder::image(barBack, as::kSpriteRounded, kBarBack, 11);
        // The fill is stretched over its whole background and cut off by fillAmount, so a level
        // change needs only that number and never a new size. The first value, 0.1, shows 26 of
        // the bar's 260 units.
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
        // The cover is a child of the button, so it moves with it in both layouts and can be shown
        // or hidden without touching the button itself. It is made after the plus sign because it
        // has to lie over it.
        GameObject& cover = b.stretch(std::string(butNames[k]) + "Short", up);
        UiBuilder::image(cover, as::kSpriteRounded, kUpgradeShort, 20);
        cover.setActive(false);
        sm.garage.upgradeShort[i] = &cover;
        *buttons[k] = &up;
    }

    // The unlock message, under the stage.
    {
        // Sideways the message fills y 123 to 197 and the buy button begins at 202, so the two can
        // be on screen together. Upright it goes above the stage's centre while the buy button is
        // far below it.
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
        // The call returns the whole panel, shade included, and hands back its card through c. The
        // manager keeps the panel to show or hide everything at once, while the contents are put
        // on the card. The other panels here are built the same way.
        sm.garage.podtvPanel = &look.panel("podtvPanel", cv, size, &c);
        b.sound(*sm.garage.podtvPanel, as::kClipCountdownTick);
        lv.t_confirm = &b.text("t_confirm", *c, Vec2(0, -185), Vec2(460, 60), 40, kText, true);
        look.closeButton("butPodtvClose", *c, size, [&sm] { sm.onCancelBut(); });
        // It starts with the first row's picture only to have a valid sprite. The detali list must
        // be filled before this line.
        sm.garage.imagePanelPodtv =
            &b.picture("imagePanelPodtv", *c, Vec2(0, -75), Vec2(130), sm.garage.detali[0]);
        sm.garage.textLevelPodtv =
            &b.text("textLevelPodtv", *c, Vec2(0, 30), Vec2(560, 50), 32, kTextDim, true);
        const Vec2 bsize(184, 110);
        // The pay button starts in the middle because the video button starts hidden. Once both
        // are shown their centres must be at least 184 apart, the width of one button, so showing
        // the video may also mean moving this one; its position comes from constants in Garage for
        // that reason.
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
        // The shade is the image on the panel object itself, not on the card, so it is lightened
        // through the panel's pointer.
        sm.garage.panelBuySputnik->getComponent<UIImage>()->color = Vec4(0, 0, 0, 0.3f);
        b.sound(*sm.garage.panelBuySputnik, as::kClipCountdownTick);
        sm.garage.textPanelBuySputnik =
            &b.text("textPanelBuySputnik", *c, Vec2(0, -140), Vec2(520, 64), 42, kText, true);
        b.picture("panelBuySputnikIcon", *c, Vec2(0, -40), Vec2(110), as::kSpriteSatelliteIcon);
        GameObject& amount = b.box("panelBuySputnikAmount", *c, Vec2(0, 60), Vec2(320, 64));
        b.picture("panelBuySputnikCoin", amount, Vec2(-90, 0), Vec2(50), as::kSpriteCoin);
        sm.garage.pricePanelBuySputnik = &b.text("pricePanelBuySputnik", amount, Vec2(35, 0), Vec2(190, 60),
                                                 44, kGold, true, "", UIText::Align::Left);
        // The cancel buttons each have a text field of their own in the text component, since one
        // field can point to only one label. A new cancel button needs a new field, or the earlier
        // label would no longer be updated.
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
        // The panel is a child of the garage canvas, so it can be seen only while the garage is
        // on. The advertising consent, kept in the same group of the manager, belongs to the start
        // canvas instead.
        sm.consentRating.panelLikeGame = &look.panel("panelLikeGame", cv, size, &c);
        b.picture("panelLikeGameStar", *c, Vec2(0, -140), Vec2(70), as::kSpriteStar, kGold);
        sm.consentRating.textPanelRating =
            &b.text("t_text5", *c, Vec2(0, -20), Vec2(580, 150), 30, kText, true);
        // The manager and the text component point to the same label. Whichever writes last
        // decides what the player reads, so a language change can replace a text the manager has
        // set.
        lv.t_text5 = sm.consentRating.textPanelRating;
        textButton(
            b, "butLikeNo", *c, Vec2(-150, 125), Vec2(250, 88), kGrey, [&sm] { sm.likeGameNo(); }, "t_net",
            &lv.t_net);
        textButton(
            b, "butLikeYes", *c, Vec2(150, 125), Vec2(250, 88), kGreen, [&sm] { sm.likeGameYes(); }, "t_da",
            &lv.t_da);
    }

    // Switching off the canvas hides all of it but leaves each child's own state alone. That is
    // why the pieces that depend on the model were switched off one by one above: they stay hidden
    // when the canvas is turned on.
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
    // With both anchors on one point the title keeps its own size and is placed 64 below the
    // middle of the top edge. The text builder takes no anchor, so it is set afterwards.
    tr->anchorMin = tr->anchorMax = Vec2(0.5f, 0.0f);
    tr->anchoredPosition = Vec2(0, 64);
    UiBuilder::portraitAt(title.gameObject(), Vec2(0.5f, 0), Vec2(0, 160), Vec2(560, 80));
    lv.t_add_coins = &title;

    // The free gift: 200 coins for a video every six hours.
    {
        // The glow shares the card's centre and is larger, 520 x 560 against 380 x 440, so a rim
        // of 70 at the sides and 60 above and below shows. It is made before the card in order to
        // lie behind it.
        glow(b, "magazFreeGlow", cv, Vec2(0.5f), Vec2(0, 30), Vec2(520, 560), 0.0f);
        GameObject& item = look.card("butMagazFree", cv, Vec2(0, 30), Vec2(380, 440));
        b.onClick(item, [&sm] { sm.onButMagazFree(); });
        b.picture("magazFreeGift", item, Vec2(0, -100), Vec2(170), as::kSpriteGift);
        GameObject& amount = b.box("magazFreeAmount", item, Vec2(0, 35), Vec2(260, 70));
        b.picture("magazFreeCoin", amount, Vec2(-70, 0), Vec2(54), as::kSpriteCoin);
        // The amount comes from the shared constant, here and in the panel below, so the two can't
        // disagree.
        b.text("magazFreeCoins", amount, Vec2(30, 0), Vec2(140, 64), 50, kGold, true,
               std::to_string(BonusAndShop::kFreeGiftCoins), UIText::Align::Left);
        GameObject& foot = b.box("magazFreeFoot", item, Vec2(0, 150), Vec2(330, 100));
        UiBuilder::image(foot, as::kSpriteRounded, kRow, 18);
        // The foot has two states in one place: this countdown, or the video icon with its two
        // words. The countdown's box spans x -150 to 150, right across both others, so they start
        // hidden and must replace it, not join it.
        sm.bonusShop.textPriceFree =
            &b.text("textPriceFree", foot, Vec2(0), Vec2(300, 60), 36, kTextDim, true, "00:00:00");
        GameObject& icon = b.box("iconMoviesFree", foot, Vec2(-110, 0), Vec2(64));
        UiBuilder::image(icon, as::kSpriteVideo, kWhite);
        icon.setActive(false);
        sm.bonusShop.iconMoviesFree = &icon;
        // An empty box that serves as a parent: one pointer switches both lines of text together.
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

}  // namespace game::menuscene
