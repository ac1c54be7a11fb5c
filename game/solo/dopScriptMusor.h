// dopScriptMusor: the launcher of one debris group. The run manager calls it on its timetable to put
// the whole group on the far side of the globe from the satellite, then shows the group.
#pragma once

#include <vector>

#include "engine/Component.h"

namespace engine {
class Transform;
}

namespace game {

class dopScriptMusor : public engine::Component {
public:
    std::vector<engine::Transform*> m;  // the pieces of the group

    // Places every piece at -t.position(), its local z toward the centre again and its heading
    // carried over by the smallest turn.
    void zapusk(engine::Transform& t);
};

}  // namespace game
