// Bodies a records service client can send, and answers the game reads back: the first byte picks the
// decoder (a query, a document's fields, a list of documents in JSON or in CBOR); the rest is the body.
// Nothing may crash; what decodes encodes back to the same thing; a decoded upload goes through the run
// check, which either passes it or says why not, as does every document of an answer.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "FuzzCheck.h"
#include "game/race/RunCheck.h"
#include "platform/RecordsJson.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const int which = data[0] % 4;
    const std::string_view body(reinterpret_cast<const char*>(data + 1), size - 1);
    platform::WireError error;
    if (which == 0) {
        platform::RecordQuery q("ostrova");
        if (platform::RecordsJson::decodeQuery("ostrova", body, q, error)) {
            fuzzCheck(q.orderField() == "score" && q.limitCount() && *q.limitCount() <= 3,
                      "the race's query only");
            platform::RecordQuery again("ostrova");
            fuzzCheck(platform::RecordsJson::decodeQuery("ostrova", platform::RecordsJson::encodeQuery(q),
                                                         again, error),
                      "an encoded query decodes");
            fuzzCheck(again.equal() == q.equal() && again.in() == q.in() &&
                          again.startValue() == q.startValue() && again.limitCount() == q.limitCount(),
                      "the same query back");
        } else {
            fuzzCheck(!error.error.empty(), "a refusal says why");
        }
    } else if (which == 1) {
        std::vector<platform::RecordField> fields;
        if (platform::RecordsJson::decodeFields(body, fields, error, 2400 * 12)) {
            std::vector<platform::RecordField> again;
            fuzzCheck(platform::RecordsJson::decodeFields(platform::RecordsJson::encodeFields(fields), again,
                                                          error, 2400 * 12),
                      "encoded fields decode");
            // NaN reals are the one value that is not equal to itself.
            bool nan = false;
            for (const auto& f : fields)
                if (const auto* d = std::get_if<double>(&f.value)) nan = nan || *d != *d;
            fuzzCheck(nan || again == fields, "the same fields back");
            const auto v =
                game::RunCheck::check("vladivostokmoskva", fields, [](const std::string&) { return true; });
            fuzzCheck(v.ok() || !v.detail.empty(), "a refused run says why");
            // A stored run's fingerprint is the same run as itself.
            for (const auto& f : fields)
                if (const auto* b = std::get_if<platform::RecordBytes>(&f.value);
                    b && f.name == "pos" && v.ok()) {
                    const auto print = game::RunCheck::fingerprint(*b);
                    fuzzCheck(print.size() < 5 * 12 || game::RunCheck::sameRun(print, print),
                              "a run is itself");
                }
        } else {
            fuzzCheck(!error.error.empty(), "a refusal says why");
        }
    } else {
        const auto format =
            which == 2 ? platform::RecordsJson::Format::Json : platform::RecordsJson::Format::Cbor;
        std::vector<platform::RecordDocument> docs;
        if (platform::RecordsJson::decodeDocuments(body, docs, error, format)) {
            // An answer encodes back in its own form to the same documents, and in the other without fault.
            std::vector<platform::RecordDocument> again;
            fuzzCheck(platform::RecordsJson::decodeDocuments(
                          platform::RecordsJson::encodeDocuments(docs, format), again, error, format),
                      "an encoded answer decodes");
            const auto other =
                which == 2 ? platform::RecordsJson::Format::Cbor : platform::RecordsJson::Format::Json;
            std::vector<platform::RecordDocument> unused;
            fuzzCheck(platform::RecordsJson::decodeDocuments(
                          platform::RecordsJson::encodeDocuments(docs, other), unused, error, other),
                      "the other form decodes");
            bool nan = false;
            for (const auto& d : docs)
                for (const auto& f : d.fields)
                    if (const auto* r = std::get_if<double>(&f.value)) nan = nan || *r != *r;
            fuzzCheck(nan || again == docs, "the same documents back");
            // The game judges every opponent it is sent; none may trip the check.
            for (const auto& d : docs) {
                const auto v = game::RunCheck::checkDocument("ostrova", d.fields,
                                                             [](const std::string&) { return true; });
                fuzzCheck(v.ok() || !v.detail.empty(), "a refused opponent says why");
            }
        } else {
            fuzzCheck(!error.error.empty(), "a refusal says why");
        }
    }
    return 0;
}
