// The room service's client over ENet: the transport-free RoomClient on an ENet transport, with the
// machine's steady clock. Its network thread is shared: clients given the same EnetNetwork (the bot
// pilots, tests with many clients) are all served by one thread that sleeps until there is work.
#pragma once

#include <memory>

#include "platform/EnetNetwork.h"
#include "platform/RoomClient.h"

namespace platform {

using EnetRoomServiceConfig = RoomClientConfig;

class EnetRoomService final : public RoomClient {
public:
    // Without a network, the client has a thread of its own.
    explicit EnetRoomService(EnetRoomServiceConfig config, std::shared_ptr<EnetNetwork> network = nullptr);
};

}  // namespace platform
