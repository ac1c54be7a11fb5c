// The services zorvex-server runs, one subcommand each: `zorvex-server rooms ...`,
// `zorvex-server records ...` and `zorvex-server web ...` (the browser build's page). Each takes the
// arguments after its name and returns the exit code.
#pragma once

#include <string>
#include <vector>

namespace app::server {

int runRooms(const std::vector<std::string>& args);
int runRecords(const std::vector<std::string>& args);
int runWeb(const std::vector<std::string>& args);

}  // namespace app::server
