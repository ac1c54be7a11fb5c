// The records service's wire form as the game reads an answer: JSON and CBOR give the same documents,
// and a CBOR answer that is malformed, nested too deep, of indefinite length or claims more than it
// holds is refused with a message instead of taking the game down.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/RecordsJson.h"

namespace {

using platform::RecordsJson;

const std::vector<platform::RecordDocument> kDocs = {
    {"7",
     {{"name", std::string("Орион")},
      {"score", std::int64_t{-5}},
      {"pos", platform::RecordBytes{0, 1, 2, 255}},
      {"angle", platform::RecordBytes{}},
      {"x", 1.5}}},
    {"8", {}},
};

TEST(RecordsJson, JsonAndCborAnswersReadAsTheSameDocuments) {
    for (auto format : {RecordsJson::Format::Json, RecordsJson::Format::Cbor}) {
        std::vector<platform::RecordDocument> got;
        platform::WireError e;
        ASSERT_TRUE(RecordsJson::decodeDocuments(RecordsJson::encodeDocuments(kDocs, format), got, e, format))
            << e.error;
        EXPECT_EQ(got, kDocs);
    }
}

TEST(RecordsJson, RefusesCborAnswersItCannotReadSafely) {
    const std::string good = RecordsJson::encodeDocuments(kDocs, RecordsJson::Format::Cbor);
    struct Case {
        const char* what;
        std::string body;
    };
    const std::vector<Case> cases = {
        {"empty", ""},
        {"cut short", good.substr(0, good.size() - 3)},
        {"a byte after the end", good + '\0'},
        {"nested deeper than an answer", std::string(5000, '\x81') + '\x00'},
        {"an indefinite-length byte string", std::string("\xa1\x69"
                                                         "documents\x5f\x41x\xff",
                                                         15)},
        {"a tag", "\xc1\x00"},
        {"an array claiming more items than bytes", "\x9b\x7f\xff\xff\xff\xff\xff\xff\xff"},
        {"not a map at the top", "\x80"},
    };
    for (const Case& c : cases) {
        std::vector<platform::RecordDocument> got;
        platform::WireError e;
        EXPECT_FALSE(RecordsJson::decodeDocuments(c.body, got, e, RecordsJson::Format::Cbor)) << c.what;
        EXPECT_FALSE(e.error.empty()) << c.what;
    }
}

}  // namespace
