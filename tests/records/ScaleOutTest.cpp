// Several service processes behind one PostgreSQL: started together they set the schema up once, and
// a run uploaded through one is an opponent through the other.
#include <gtest/gtest.h>

#include "tests/records/ServerRig.h"

namespace server::test {
namespace {

TEST(ScaleOut, TwoServicesOnOnePostgresqlShareTheRuns) {
    ZORVEX_NEED_POSTGRES();
    TestPostgres pg;
    std::unique_ptr<ServerProcess> a, b;
    std::thread other([&] { b = std::make_unique<ServerProcess>(pg.url()); });
    a = std::make_unique<ServerProcess>(pg.url());
    other.join();

    const auto& run = shippedRuns().front();
    httplib::Client toA("127.0.0.1", a->port()), toB("127.0.0.1", b->port());
    auto added = toA.Post("/v1/collections/" + run.collection + "/documents",
                          platform::RecordsJson::encodeFields(run.fields), "application/json");
    ASSERT_TRUE(added);
    ASSERT_EQ(added->status, 201) << added->body;
    auto got = toB.Post("/v1/collections/" + run.collection + "/query",
                        R"({"orderBy":"score","startAt":0,"limit":3})", "application/json");
    ASSERT_TRUE(got);
    std::vector<platform::RecordDocument> docs;
    platform::WireError e;
    ASSERT_TRUE(platform::RecordsJson::decodeDocuments(got->body, docs, e)) << got->body;
    ASSERT_EQ(docs.size(), 1u);
    EXPECT_EQ(docs[0].id, platform::RecordsJson::decodeId(added->body));
    EXPECT_EQ(docs[0].fields, run.fields);
}

}  // namespace
}  // namespace server::test
