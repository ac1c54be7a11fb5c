// TarelkaOnlineController: the room's saucer. It belongs to the room, not to a player, so it outlives
// whoever spawned it; the master client's copy is the one that drives it, the others follow its pose.
// A copy that arrives on a client registers itself as that client's saucer.
#pragma once

#include "engine/Component.h"

namespace game {

class NetView;

class TarelkaOnlineController : public engine::Component {
public:
    NetView* netView = nullptr;

    bool isMine() const;
    void start() override;
    void onDestroy() override;
};

}  // namespace game
