/*
 * Checks the callback that DocumentStore::commit accepts: it runs inside the commit with a
 * CommitView giving each document's fields before and after the batch, and an exception from it
 * cancels the writes. A first batch is inspected and accepted, then a second is refused and the
 * store is read again.
 */
#include "store_test_support.h"

namespace {
namespace QV_UNIT_ID {

using namespace quorvantis::backend;
using namespace quorvantis::backend::testing;

ResourcePath pathOf(const std::string& relative) {
    return ResourcePath::fromRelative(relative);
}

// The check of a commit sees every document before and after the batch, its own writes included, and a
// check that refuses leaves nothing written.
TEST(WorkspaceRulesCommitView, SeesTheBatchAppliedAndRollsBackWhenItRefuses) {
    DocumentStore store(":memory:", "demo");
    commitWrites(store, {setWrite("w/a", {{"n", integerValue(1)}}),
                         setWrite("w/untouched", {{"n", integerValue(7)}})});
    // The empty mask keeps the stored fields, so only the transform acts; without a mask the
    // update would replace the document.
    const json increment = {{"update", {{"name", nameOf("w/a")}}},
                            {"updateMask", {{"fieldPaths", json::array()}}},
                            {"updateTransforms", {{{"fieldPath", "n"}, {"increment", integerValue(1)}}}}};
    const json batch = {
        {"writes",
         {increment, increment, setWrite("w/b", {{"n", integerValue(2)}}), {{"delete", nameOf("w/gone")}}}}};

    // Two increments take n from 1 to 3, yet w/a is listed once. w/gone is listed too, though it
    // did not exist before its delete.
    std::vector<std::string> written;
    store.commit(batch, [&](const CommitView& view) {
        for (const ResourcePath& path : view.written()) {
            written.push_back(path.relative());
        }
        EXPECT_EQ((*view.before(pathOf("w/a")))["n"], integerValue(1));
        EXPECT_EQ((*view.after(pathOf("w/a")))["n"], integerValue(3));
        EXPECT_EQ(view.before(pathOf("w/b")), nullptr);
        EXPECT_EQ((*view.after(pathOf("w/b")))["n"], integerValue(2));
        EXPECT_EQ(view.after(pathOf("w/gone")), nullptr);
        EXPECT_EQ(*view.before(pathOf("w/untouched")), *view.after(pathOf("w/untouched")));
        EXPECT_EQ(view.after(pathOf("w/never")), nullptr);
    });
    EXPECT_EQ(written, (std::vector<std::string>{"w/a", "w/b", "w/gone"}));
    EXPECT_EQ((*store.fieldsOf(pathOf("w/a")))["n"], integerValue(3));

    const auto refuse = [](const CommitView&) {
        throw RestError(RestError::Code::PermissionDenied, "no");
    };
    // Applied, this batch would set n to 4 and remove w/b; both must still be as the first batch
    // left them.
    EXPECT_EQ(errorCode([&] {
                  store.commit(json{{"writes", {increment, {{"delete", nameOf("w/b")}}}}}, refuse);
              }),
              RestError::Code::PermissionDenied);
    EXPECT_EQ((*store.fieldsOf(pathOf("w/a")))["n"], integerValue(3));
    EXPECT_TRUE(store.fieldsOf(pathOf("w/b")).has_value());
}

} // namespace QV_UNIT_ID
} // namespace
