#include "platform/EnetRoomService.h"

#include <utility>

namespace platform {

namespace {

std::shared_ptr<EnetNetwork> orOwn(std::shared_ptr<EnetNetwork> network) {
    return network ? std::move(network) : std::make_shared<EnetNetwork>();
}

}  // namespace

EnetRoomService::EnetRoomService(EnetRoomServiceConfig config, std::shared_ptr<EnetNetwork> network)
    : RoomClient(config, orOwn(std::move(network))->transport(config.timeoutMs), &EnetNetwork::now) {}

}  // namespace platform
