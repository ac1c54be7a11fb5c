// The menu's layout in both languages: every text fits its box (measured with DejaVu Sans's average
// advances, a little generous), boxes stay inside their parents and the screen, and the buttons and texts
// that share a parent do not overlap. The longest run-time texts are put in first.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Ui.h"
#include "game/menu/LanguageScript.h"
#include "tests/game/menu/StartManagerFixture.h"

namespace game {
namespace {

using testing::MenuTest;

// Code points of UTF-8 text.
std::vector<char32_t> decode(const std::string& s) {
    // Expects valid UTF-8. Each turn of the loop takes one whole character, so a Cyrillic letter
    // of two bytes counts as one when widths are added up.
    std::vector<char32_t> out;
    for (std::size_t i = 0; i < s.size();) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        // The lead byte alone gives the length: below 0x80 one byte, below 0xE0 two, below 0xF0
        // three, otherwise four.
        const int len = c < 0x80 ? 1 : (c < 0xE0 ? 2 : (c < 0xF0 ? 3 : 4));
        // The mask strips the length bits from the lead byte, and each following byte adds six
        // bits. For 0xD0 0x92, 0xD0 & 0x1F is 0x10, and (0x10 << 6) | 0x12 gives 0x412. The bound
        // on i + k keeps a sequence cut short from reading past the end.
        char32_t cp = len == 1 ? c : (c & (0xFF >> (len + 1)));
        for (int k = 1; k < len && i + static_cast<std::size_t>(k) < s.size(); ++k)
            cp = (cp << 6) | (static_cast<unsigned char>(s[i + static_cast<std::size_t>(k)]) & 0x3F);
        out.push_back(cp);
        i += static_cast<std::size_t>(len);
    }
    return out;
}

// Advance in em of DejaVu Sans (regular), rounded up from the font's own averages per class.
float advance(char32_t c) {
    if (c == ' ') return 0.32f;
    if (c >= '0' && c <= '9') return 0.64f;
    if (c >= 'a' && c <= 'z') return 0.58f;
    if (c >= 'A' && c <= 'Z') return 0.7f;
    if (c >= 0x430 && c <= 0x45F) return 0.68f;  // Cyrillic lower case
    if (c >= 0x400 && c <= 0x42F) return 0.78f;  // Cyrillic capitals
    return 0.45f;                                // punctuation
}

// The width is in the units of fontSize, with 13 percent added for bold. "MAX" at size 20 is 3 *
// 0.7 * 20 = 42, or about 47.5 in bold.
float widthOf(const std::vector<char32_t>& word, const engine::UIText& t) {
    float w = 0;
    for (char32_t c : word) w += advance(c);
    return w * t.fontSize * (t.bold ? 1.13f : 1.0f);
}

// Lines after greedy word wrap, or -1 when a single word is wider than the box.
int lineCount(const engine::UIText& t, float boxWidth) {
    int lines = 0;
    std::vector<char32_t> all = decode(t.text);
    // One paragraph exists from the start and each line break adds another, so a blank line
    // between two breaks is an empty paragraph that still counts as a line.
    std::vector<std::vector<char32_t>> paragraphs(1);
    for (char32_t c : all) {
        if (c == '\n')
            paragraphs.emplace_back();
        else
            paragraphs.back().push_back(c);
    }
    const float space = advance(' ') * t.fontSize * (t.bold ? 1.13f : 1.0f);
    for (const auto& p : paragraphs) {
        ++lines;
        float x = 0;
        std::vector<char32_t> word;
        // Puts the collected word on the current line or starts a new one, and returns false if no
        // line could hold it. In a box of 100 with a space of 6, words of 60 and 50 need 116, so
        // the second opens a new line and x becomes 50. An empty word, as after a double space,
        // changes nothing.
        auto place = [&] {
            if (word.empty()) return true;
            const float w = widthOf(word, t);
            if (w > boxWidth) return false;
            if (x > 0 && x + space + w > boxWidth) {
                ++lines;
                x = w;
            } else {
                x += (x > 0 ? space : 0) + w;
            }
            word.clear();
            return true;
        };
        for (char32_t c : p) {
            if (c == ' ') {
                if (!place()) return -1;
            } else {
                word.push_back(c);
            }
        }
        // The last word of a paragraph has no space after it, so it has to be placed here.
        if (!place()) return -1;
    }
    return lines;
}

// Edges may stick out by up to half a unit, so that rounding in the layout arithmetic does not
// fail a box that exactly fills its parent.
bool inside(const engine::UIRect::Rect& in, const engine::UIRect::Rect& out) {
    const float eps = 0.5f;
    return in.x >= out.x - eps && in.y >= out.y - eps && in.x + in.w <= out.x + out.w + eps &&
           in.y + in.h <= out.y + out.h + eps;
}

// Rectangles must share more than half a unit in both directions to count as overlapping;
// neighbours that merely touch pass.
bool overlap(const engine::UIRect::Rect& a, const engine::UIRect::Rect& b) {
    return a.x < b.x + b.w - 0.5f && b.x < a.x + a.w - 0.5f && a.y < b.y + b.h - 0.5f &&
           b.y < a.y + a.h - 0.5f;
}

// The parameter is the stored language, 0 for English and 1 for Russian, so every test of the
// suite runs once in each.
class LayoutTest : public MenuTest, public ::testing::WithParamInterface<int> {
protected:
    // The widest values the run-time texts can take.
    void longestTexts(StartManager& sm) {
        const bool ru = GetParam() == 1;
        // The balance is an int, and its largest value has ten digits, the widest number these
        // texts can be given.
        for (engine::UIText* t : {sm.tCoins, sm.tCoinsGarage, sm.tCoinsMagaz}) t->text = "2147483647";
        sm.garage.textNameSputnik->text = "Sputnik 3";
        sm.garage.textLevelPodtv->text = sm.langv->getTextLevel() + " 19 / 20";
        sm.garage.textButPodtvBuy->text = "2000";
        for (engine::UIText* t : sm.garage.detaliPrice) t->text = "2000";
        sm.bonusShop.textBonusDay->text = ru ? "Четвертый день" : "Fourth day";
        sm.bonusShop.textCoinsBonusDay->text = "+1000";
        sm.garage.textUnlockSputnik->text = "Sputnik 3 is unlocked";
        sm.garage.textButBuySputnik->text = "BUY Sputnik 3";
        sm.garage.textPanelBuySputnik->text = "BUY Sputnik 3";
        sm.garage.pricePanelBuySputnik->text = "2000";
        sm.garage.priceButBuySputnik->text = "2000";
        sm.bonusShop.textPriceFree->text = "06:00:00";
    }

    // Makes three passes over the objects: texts against their own boxes, boxes against their
    // parents, and siblings against each other. The first two ignore whether an object is switched
    // on, so closed panels are measured without having to open them.
    void checkAll(const std::string& what) {
        const bool ru = GetParam() == 1;
        for (auto& o : e.objects()) {
            auto* t = o->getComponent<engine::UIText>();
            auto* r = o->getComponent<engine::UIRect>();
            if (!t || !r || t->text.empty()) continue;
            const auto box = r->canvasRect();
            const int lines = lineCount(*t, box.w);
            // A word too wide gives -1 lines, which fails here but passes the height check below,
            // so the fault is reported once and under its right name.
            EXPECT_GE(lines, 1) << what << ": a word of \"" << t->text << "\" is wider than " << o->name;
            // A line is taken to be 1.17 times the font size high, so two lines at size 20 need
            // 46.8 units of box height.
            EXPECT_LE(static_cast<float>(lines) * t->fontSize * 1.17f, box.h + 0.5f)
                << what << ": \"" << t->text << "\" takes " << lines << " lines in " << o->name << " ("
                << box.w << " x " << box.h << ")";
            (void)ru;
        }
        for (auto& o : e.objects()) {
            auto* r = o->getComponent<engine::UIRect>();
            if (!r || o->getComponent<engine::UICanvas>()) continue;
            engine::Transform* p = o->transform().parent();
            auto* pr = p ? p->gameObject().getComponent<engine::UIRect>() : nullptr;
            if (!pr) continue;
            // Glows may spill over their parent; everything else stays inside it.
            if (o->getComponent<engine::UIImage>() && o->getComponent<engine::UIImage>()->sprite == "glow")
                continue;
            EXPECT_TRUE(inside(r->canvasRect(), pr->canvasRect()))
                << what << ": " << o->name << " leaves " << p->gameObject().name;
        }
        // Buttons and texts side by side in one parent, both switched on, do not overlap.
        for (auto& a : e.objects()) {
            // Only the object's own switch is looked at, not its parents', so the contents of a
            // closed panel are compared too. Alternatives that are never on together do not count
            // as long as one of them is off.
            if (!a->activeSelf() || !a->transform().parent()) continue;
            if (!a->getComponent<engine::UIButton>() && !a->getComponent<engine::UIText>()) continue;
            for (auto& b : e.objects()) {
                // Comparing the addresses leaves each pair to be checked once and skips an object
                // paired with itself. Only siblings are compared, so a label lying inside its own
                // button is no overlap.
                if (b.get() <= a.get() || !b->activeSelf() ||
                    b->transform().parent() != a->transform().parent())
                    continue;
                if (!b->getComponent<engine::UIButton>() && !b->getComponent<engine::UIText>()) continue;
                EXPECT_FALSE(overlap(a->getComponent<engine::UIRect>()->canvasRect(),
                                     b->getComponent<engine::UIRect>()->canvasRect()))
                    << what << ": " << a->name << " overlaps " << b->name;
            }
        }
    }
};

TEST_P(LayoutTest, EveryTextFitsAndNothingOverlaps) {
    store.setInt("lang", GetParam());
    returningPlayer();
    StartManager& sm = open();
    // The long texts go in after the menu has written its own and before anything is measured;
    // otherwise the check would see only the short starting values.
    longestTexts(sm);
    checkAll("menu");

    // The rating panel's three questions in the same box.
    for (const std::string& q :
         {sm.langv->get(sm.langv->text5), sm.langv->getText6(), sm.langv->getText7()}) {
        sm.consentRating.textPanelRating->text = q;
        checkAll("rating");
    }
    // The confirm panel with its video button beside the coin button.
    sm.garage.butPodtvVideo->setActive(true);
    // The panel is not opened by a press here, so the test itself moves the coin button to the
    // place it has beside the video button. Left in the centre, it would not show the pair as the
    // player sees it.
    sm.garage.butPodtvBuy->getComponent<engine::UIRect>()->anchoredPosition.x = Garage::kPodtvBuyX;
    checkAll("confirm with video");
}

TEST_P(LayoutTest, EverythingStaysOnScreenAtAnyAspect) {
    store.setInt("lang", GetParam());
    returningPlayer();
    for (auto [w, h] :
         {std::pair{1280, 720}, std::pair{1024, 768}, std::pair{2560, 1080}, std::pair{800, 480}}) {
        e.input().screenWidth = w;
        e.input().screenHeight = h;
        // The menu is opened again for every size, after the size has been set, so each layout is
        // built for its own screen. The shapes run from 4:3 to wider than 21:9.
        open();
        for (auto& o : e.objects()) {
            auto* r = o->getComponent<engine::UIRect>();
            if (!r || o->getComponent<engine::UICanvas>()) continue;
            auto* img = o->getComponent<engine::UIImage>();
            if (img && img->sprite == "glow") continue;
            // This rectangle is in screen pixels, unlike the canvas units used in checkAll, so it
            // can be compared with w and h directly.
            const auto s = r->screenRect();
            EXPECT_TRUE(s.x >= -0.5f && s.y >= -0.5f && s.x + s.w <= static_cast<float>(w) + 0.5f &&
                        s.y + s.h <= static_cast<float>(h) + 0.5f)
                << o->name << " at " << w << "x" << h;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(BothLanguages, LayoutTest, ::testing::Values(0, 1),
                         [](const ::testing::TestParamInfo<int>& i) {
                             // Names the runs by language, so a failure reads as Russian or
                             // English instead of an index.
                             return i.param ? "Russian" : "English";
                         });

}  // namespace
}  // namespace game
