// ResultsPanel: the end-of-run results as the solo run and the room show them: time, station coins,
// rockets, hits, bonus coins and the total, with the offer to double the total for a video and the
// "x2" label once it is doubled.
#pragma once

#include <string>

namespace engine {
class GameObject;
class UIText;
}  // namespace engine

namespace game {

class ResultsPanel {
public:
    engine::GameObject* panelResults = nullptr;
    engine::UIText* resTime = nullptr;
    engine::UIText* resCoins = nullptr;
    engine::UIText* resRockets = nullptr;
    engine::UIText* resHits = nullptr;
    engine::UIText* resBonus = nullptr;
    engine::UIText* resTotal = nullptr;
    engine::GameObject* doubleButton = nullptr;
    engine::GameObject* textDouble = nullptr;  // "x2" label beside the doubled total

    // Shows the panel with the run's figures; the doubling is offered when `offerDouble`.
    void showResults(const std::string& time, int coinsP, int rockets, int hits, int coinsB, int total,
                     bool offerDouble);
    // The video paid out: the doubled total with its label, no second offer.
    void showDoubled(int doubledTotal);
    // The offer is gone either way (the video failed).
    void withdrawDouble();
};

}  // namespace game
