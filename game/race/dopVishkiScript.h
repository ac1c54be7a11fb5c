// dopVishkiScript: the race's 24 recharge towers, set to a route's stations once per race.
#pragma once

#include <vector>

#include "engine/Component.h"

namespace game {

class raceVishkaScript;

class dopVishkiScript : public engine::Component {
public:
    std::vector<raceVishkaScript*> massV;

    // Tower i to station list[i], for every i that both have.
    template <class List>
    void setPosV(const List& list) {
        for (std::size_t i = 0; i < list.size() && i < massV.size(); ++i)
            if (massV[i]) setPos(i, static_cast<int>(list[i]));
    }

private:
    void setPos(std::size_t i, int station);
};

}  // namespace game
