// The values of event payloads, state streams and instantiation data. The same variant as the game's
// (platform::NetValue), spelled with the standard library only so this layer needs nothing else.
#pragma once

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

namespace protocol {

using NetValue = std::variant<bool, std::int32_t, float, double, std::string, std::vector<std::int32_t>,
                              std::vector<float>>;
using NetValues = std::vector<NetValue>;

}  // namespace protocol
