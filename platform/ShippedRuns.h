// The recorded runs that come with the game, so that a fresh install has opponents on every route: a text
// file of one run a line, read when the embedded records store is created and written by the tool that
// flies them. A line holds tab-separated columns: the route's collection, then the document's fields in
// the upload's order ("name", "tipe", "dead", "time", "day", "year", "point", "score" as text and
// integers, "pos" and "angle" as base64). Lines starting with '#' and empty lines are comments.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/RecordsStore.h"

namespace platform {

struct ShippedRun {
    std::string collection;
    std::vector<RecordField> fields;  // in the upload's order
};

class ShippedRuns {
public:
    // Every run of the file; throws std::runtime_error naming the file and line when it cannot be read
    // or a line is not a run of a known route (nothing half-read is returned).
    static std::vector<ShippedRun> read(const std::filesystem::path& file);
    static std::vector<ShippedRun> parse(std::string_view text, const std::string& source);
    // One line (without its newline) for a run whose fields are those above, in that order.
    static std::string line(const ShippedRun& run);

    static std::string base64(const RecordBytes& bytes);
    // False on anything that is not canonical padded base64.
    static bool fromBase64(std::string_view text, RecordBytes& out);
};

}  // namespace platform
