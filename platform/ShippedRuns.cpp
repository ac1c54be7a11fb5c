/*
 * Turns recorded runs into lines of tab-separated text and back. read() loads a whole file and
 * hands it to parse(), which cuts it into lines, checks the column count and the collection, and
 * converts each column by its position: a name, then integers, then base64 blobs. line() goes the
 * other way but picks the form from the type of each value, so the order of the fields is the
 * caller's to keep. Nothing is kept between calls; the column table and the alphabet are
 * constants.
 */
#include "platform/ShippedRuns.h"

#include <array>
#include <charconv>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "platform/RecordsSchema.h"

namespace platform {

namespace {

// A character's place here is its six-bit value, for encoding and decoding alike, so the order
// must not change.
constexpr std::string_view kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
// The columns after the collection: the document's fields in the upload's order.
constexpr std::array<const char*, 10> kColumns = {"name", "tipe",  "dead",  "time", "day",
                                                  "year", "point", "score", "pos",  "angle"};
// These two count within kColumns; in a split line each column sits one place higher, after the
// collection. Places 1 to 7 are integers, 8 and 9 blobs.
constexpr std::size_t kNameColumn = 0;
constexpr std::size_t kFirstBlobColumn = 8;

// Gives 0 for 'A', 26 for 'a', 52 for '0' and 63 for '/'. '=' is not in the alphabet and gives -1,
// which is how padding in the first two places of a group is refused.
int sextet(char c) {
    const auto at = kAlphabet.find(c);
    return at == std::string_view::npos ? -1 : static_cast<int>(at);
}

// The pieces are views into `line`, so its text must outlive them. Empty columns are kept: two
// tabs in a row give an empty piece between them, and n tabs give n + 1 pieces.
std::vector<std::string_view> splitTabs(std::string_view line) {
    std::vector<std::string_view> out;
    for (;;) {
        const auto tab = line.find('\t');
        out.push_back(line.substr(0, tab));
        if (tab == std::string_view::npos) return out;
        line.remove_prefix(tab + 1);
    }
}

bool isCollection(std::string_view name) {
    for (const char* c : RecordsSchema::kCollections)
        if (name == c) return true;
    return false;
}

}  // namespace

// Packs up to three bytes into the top of a 24-bit number and cuts it into four sextets. The
// single byte 0x4D becomes 0x4D0000, whose sextets start 19, 16, and comes out as "TQ==".
std::string ShippedRuns::base64(const RecordBytes& bytes) {
    std::string out;
    // Rounds up to whole groups: 4 bytes need (4 + 2) / 3 * 4 = 8 characters.
    out.reserve((bytes.size() + 2) / 3 * 4);
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        const std::size_t n = std::min<std::size_t>(3, bytes.size() - i);
        std::uint32_t v = static_cast<std::uint32_t>(bytes[i]) << 16;
        if (n > 1) v |= static_cast<std::uint32_t>(bytes[i + 1]) << 8;
        if (n > 2) v |= bytes[i + 2];
        out += kAlphabet[(v >> 18) & 63];
        out += kAlphabet[(v >> 12) & 63];
        out += n > 1 ? kAlphabet[(v >> 6) & 63] : '=';
        out += n > 2 ? kAlphabet[v & 63] : '=';
    }
    return out;
}

// On false, `out` may hold the bytes of earlier groups, so use it only after true. Empty text is a
// valid empty blob.
bool ShippedRuns::fromBase64(std::string_view text, RecordBytes& out) {
    out.clear();
    if (text.size() % 4 != 0) return false;
    for (std::size_t i = 0; i < text.size(); i += 4) {
        const bool last = i + 4 == text.size();
        const int pad = (text[i + 3] == '=' ? 1 : 0) + (text[i + 2] == '=' ? 1 : 0);
        if (pad && !last) return false;
        // Refuses a group such as "AB=C", where padding is followed by a character.
        if (text[i + 2] == '=' && text[i + 3] != '=') return false;
        std::uint32_t v = 0;
        for (int k = 0; k < 4 - pad; ++k) {
            const int s = sextet(text[i + static_cast<std::size_t>(k)]);
            if (s < 0) return false;
            v |= static_cast<std::uint32_t>(s) << (18 - 6 * k);
        }
        // Bits past the last byte must be zero, so every blob has one spelling.
        if ((pad == 1 && (v & 0xFF) != 0) || (pad == 2 && (v & 0xFFFF) != 0)) return false;
        // Padding decides how many of the three bytes are real. "TQ==" gives only 0x4D, while
        // "TR==" has been refused above because its number, 0x4D1000, has a bit set below the
        // first byte.
        out.push_back(static_cast<std::uint8_t>(v >> 16));
        if (pad < 2) out.push_back(static_cast<std::uint8_t>(v >> 8));
        if (pad < 1) out.push_back(static_cast<std::uint8_t>(v));
    }
    return true;
}

std::vector<ShippedRun> ShippedRuns::parse(std::string_view text, const std::string& source) {
    std::vector<ShippedRun> runs;
    int lineNo = 0;
    while (!text.empty()) {
        const auto end = text.find('\n');
        std::string_view line = text.substr(0, end);
        // The last line may lack a newline. Without the npos case, end + 1 would wrap to 0,
        // nothing would be removed and the loop would not end.
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        ++lineNo;
        // A file with CRLF line ends would otherwise carry the '\r' into the last column and spoil
        // its base64.
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (line.empty() || line.front() == '#') continue;

        // Throws, so the code after a failed check does not run; the column count below is
        // therefore settled before any column is indexed.
        const auto fail = [&](const std::string& why) {
            throw std::runtime_error(source + ":" + std::to_string(lineNo) + ": " + why);
        };
        const auto cols = splitTabs(line);
        if (cols.size() != kColumns.size() + 1)
            fail("expected " + std::to_string(kColumns.size() + 1) + " tab-separated columns, found " +
                 std::to_string(cols.size()));
        if (!isCollection(cols[0])) fail("unknown route collection \"" + std::string(cols[0]) + "\"");

        ShippedRun run;
        run.collection = std::string(cols[0]);
        for (std::size_t i = 0; i < kColumns.size(); ++i) {
            const std::string_view col = cols[i + 1];
            if (i == kNameColumn) {
                if (col.empty()) fail("an empty \"name\"");
                run.fields.push_back({kColumns[i], std::string(col)});
            } else if (i >= kFirstBlobColumn) {
                RecordBytes bytes;
                if (!fromBase64(col, bytes)) fail(std::string("\"") + kColumns[i] + "\" is not base64");
                run.fields.push_back({kColumns[i], std::move(bytes)});
            } else {
                std::int32_t v = 0;
                // The number must fill the column and fit 32 bits: "12x" stops short of the end,
                // "2147483648" is out of range, and from_chars takes no leading space or plus
                // sign.
                const auto [p, ec] = std::from_chars(col.data(), col.data() + col.size(), v);
                if (col.empty() || ec != std::errc{} || p != col.data() + col.size())
                    fail(std::string("\"") + kColumns[i] + "\" is not a 32-bit integer");
                // Widened because line() looks for integers as 64-bit values.
                run.fields.push_back({kColumns[i], std::int64_t{v}});
            }
        }
        runs.push_back(std::move(run));
    }
    return runs;
}

// Opened as binary so the bytes reach parse() unchanged, which deals with line ends itself. An
// empty file gives no runs and is not an error.
std::vector<ShippedRun> ShippedRuns::read(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw std::runtime_error(file.string() + ": cannot be opened");
    std::ostringstream text;
    text << in.rdbuf();
    if (in.bad()) throw std::runtime_error(file.string() + ": cannot be read");
    return parse(text.str(), file.string());
}

// Text is written as it stands, with no escaping, so a name must hold no tab or line break if
// parse() is to read the line back.
std::string ShippedRuns::line(const ShippedRun& run) {
    std::string out = run.collection;
    for (const RecordField& f : run.fields) {
        out += '\t';
        if (const auto* s = std::get_if<std::string>(&f.value))
            out += *s;
        else if (const auto* n = std::get_if<std::int64_t>(&f.value))
            out += std::to_string(*n);
        else if (const auto* b = std::get_if<RecordBytes>(&f.value))
            out += base64(*b);
    }
    return out;
}

}  // namespace platform
