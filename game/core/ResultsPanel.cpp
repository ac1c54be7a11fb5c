// Filling the results panel.
#include "game/core/ResultsPanel.h"

#include "engine/GameObject.h"
#include "engine/Ui.h"

namespace game {

// The texts and the offer are set before the panel is shown, so it never opens with the previous
// run's figures.
void ResultsPanel::showResults(const std::string& time, int coinsP, int rockets, int hits, int coinsB,
                               int total, bool offerDouble) {
    engine::setText(resTime, time);
    engine::setText(resCoins, std::to_string(coinsP));
    engine::setText(resRockets, std::to_string(rockets));
    engine::setText(resHits, std::to_string(hits));
    engine::setText(resBonus, std::to_string(coinsB));
    engine::setText(resTotal, std::to_string(total));
    // Clears the label that showDoubled may have left on after an earlier run.
    engine::show(textDouble, false);
    engine::show(doubleButton, offerDouble);
    engine::show(panelResults, true);
}

// The caller passes the total already doubled; nothing is multiplied here.
void ResultsPanel::showDoubled(int doubledTotal) {
    engine::show(textDouble, true);
    engine::show(doubleButton, false);
    engine::setText(resTotal, std::to_string(doubledTotal));
}

// The total text and the open panel stay as they were.
void ResultsPanel::withdrawDouble() {
    engine::show(textDouble, false);
    engine::show(doubleButton, false);
}

}  // namespace game
