// zorvex-server records: not served by this build yet.
#include <iostream>

#include "app/server/ServerCommands.h"

namespace app::server {

int runRecords(const std::vector<std::string>& /*args*/) {
    std::cerr << "zorvex-server: the records service is not part of this build\n";
    return 2;
}

}  // namespace app::server
