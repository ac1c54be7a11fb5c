// The flight-time bonus of a run: every 30 s of flight pays coins that grow with each payment up to
// 10. The solo run pays 6, 7, 8, 9, then 10; the online run pays 5, 6, 7, 8, 9, then 10.
#pragma once

namespace game::flight {

struct FlightTimeBonus {
    static constexpr float kInterval = 30.0f;
    float bonusOtschet = kInterval;  // seconds to the next bonus
    int countBonusTime = 0;          // bonuses paid, counted up to 5

    enum class Pay {
        AfterCounting,   // solo: the count grows, then pays count + 5
        BeforeCounting,  // online: pays count + 5, then the count grows
    };
    // Time passes in the run step; the coins due when another 30 s have passed, else 0.
    int tickBonus(float dt, Pay pay);
};

}  // namespace game::flight
