/*
 * Checks that malformed input is refused with the right error, and that field paths and errors
 * have the right text form. The store tests send bad names, collection ids, writes and masks
 * through get, list and commit, and errorCode turns the RestError thrown into a code to compare.
 * Since errorCode also dumps the error as JSON, a refusal that quotes its input in an unwritable
 * form fails too. The RestError and FieldPath tests call those classes directly and need no store.
 */
#include "documents/field_path.h"
#include "documents/resource_path.h"
#include "store_test_support.h"

#include <fstream>
#include <iterator>

namespace quorvantis::backend::testing {
namespace {
namespace QV_UNIT_ID {

// GoogleTest builds a new fixture for each test, so every test starts with its own in-memory store
// and clock, and no document carries over.
class ValidationTest : public ::testing::Test {
protected:
    // Has to stay above the store: the function handed to the store captures the clock's address,
    // and members are built in this order and destroyed in reverse.
    SteppingClock clock;
    DocumentStore store{":memory:", "demo", clock.function()};
};

TEST_F(ValidationTest, MalformedDocumentNamesAreRefused) {
    // The name with "." has four segments, an even number as a document needs, so the count cannot
    // be what is wrong with it. The name with NUL is built with an explicit length of 3, because a
    // plain literal would end at the NUL and leave the harmless id "a".
    const std::string cases[] = {
        nameOf("users"),                                         // a collection
        nameOf("users//x"),                                      // empty segment
        nameOf("users/u1/"),                                     // trailing empty segment
        nameOf("users/./x/y"),                                   // "."
        nameOf("users/../x"),                                    // ".."
        nameOf("users/" + std::string(1501, 'a')),               // id too long
        nameOf("users/\xC3"),                                    // bad UTF-8
        nameOf("users/\xED\xA0\x80"),                            // UTF-16 surrogate
        nameOf("users/" + std::string("a\0b", 3)),               // NUL
        "projects/\xFF/databases/(default)/documents/users/u1",  // bad UTF-8 in another database
        "projects/other/databases/(default)/documents/users/u1", // another database
        "projects/demo/databases/(default)/documentsusers/u1",   // no separator
        kRoot,                                                   // the root
    };
    // Each name goes through a read, a delete and an update, so that no entry point can skip the
    // name check.
    for (const auto& name : cases) {
        // Cut short so that the id of 1501 letters does not flood a failure message.
        SCOPED_TRACE(name.substr(0, 120));
        EXPECT_EQ(errorCode([&] { store.get(name); }), RestError::Code::InvalidArgument);
        EXPECT_EQ(errorCode([&] {
                      // The outermost braces are the vector of writes, the next pair the JSON
                      // object, the innermost its key and value.
                      commitWrites(store, {{{"delete", name}}});
                  }),
                  RestError::Code::InvalidArgument);
        EXPECT_EQ(errorCode([&] {
                      commitWrites(store, {{{"update", {{"name", name}}}}});
                  }),
                  RestError::Code::InvalidArgument);
    }
    std::string longPath;
    // Adds whole collection and document pairs until the limit is passed. The closing "c/d" keeps
    // the number of segments even and removes the trailing slash, so only the length is at fault.
    while (longPath.size() <= ResourcePath::kMaxPathBytes) {
        longPath += "c/d/";
    }
    longPath += "c/d";
    EXPECT_EQ(errorCode([&] { store.get(nameOf(longPath)); }), RestError::Code::InvalidArgument);
}

TEST_F(ValidationTest, MalformedCollectionIdsAreRefused) {
    // The parent is the valid root here, so the id alone is wrong; the check after the loop turns
    // this round, with a plain id below a collection instead of a document.
    for (const std::string id : {"", ".", "..", "a/b"}) {
        SCOPED_TRACE(id);
        EXPECT_EQ(errorCode([&] { store.list(kRoot, id); }), RestError::Code::InvalidArgument);
    }
    EXPECT_EQ(errorCode([&] { store.list(nameOf("users"), "x"); }), RestError::Code::InvalidArgument);
}

TEST_F(ValidationTest, MalformedWritesAreRefused) {
    const json update = {{"name", nameOf("a/b")}};
    // nlohmann turns a braced list into an object when each element is a pair that starts with a
    // string, and into an array otherwise. So {"a"} is an array of one path, while
    // updateTransforms with one brace level less becomes an object where a list belongs. Take care
    // when editing the braces: they decide which mistake a row tests.
    const json cases[] = {
        {{"update", update}, {"delete", nameOf("a/b")}},
        json::object(),
        {{"update", update}, {"updateMask", {{"fieldPaths", {"a..b"}}}}},
        {{"update", update}, {"updateMask", {{"fieldPaths", {"`open"}}}}},
        {{"update", update}, {"updateMask", {{"fieldPaths", {"1a"}}}}},
        {{"update", update}, {"updateMask", {{"fieldPaths", {"a."}}}}},
        {{"update", update}, {"updateTransforms", {{{"fieldPath", "n"}, {"setToServerValue", "NOW"}}}}},
        {{"update", update}, {"updateTransforms", {{{"fieldPath", "n"}, {"increment", stringValue("1")}}}}},
        {{"update", update}, {"updateTransforms", {{{"fieldPath", "n"}, {"maximum", integerValue(1)}}}}},
        {{"update", update}, {"currentDocument", {{"exists", true}, {"updateTime", "2026-01-01T00:00:00Z"}}}},
        {{"update", update}, {"currentDocument", {{"exists", "yes"}}}},
        {{"update", {{"name", nameOf("a/b")}, {"fields", {{"x", {{"integerValue", "x"}}}}}}}},
        {{"update", {{"name", nameOf("a/b")}, {"extra", 1}}}},
        {{"delete", nameOf("a/b")}, {"updateMask", {{"fieldPaths", json::array()}}}},
        {{"transform", {{"document", nameOf("a/b")}}}},
        {{"update", update}, {"updateMask", {{"fieldPaths", "a"}}}},
        {{"update", update}, {"updateMask", "a"}},
        {{"update", update}, {"updateTransforms", {{"fieldPath", "n"}}}},
        {{"update", {{"name", nameOf("a/b")}, {"fields", {1, 2}}}}},
        {{"update", {{"name", 5}}}},
        {{"delete", nameOf("a/b")}, {"currentDocument", "yes"}},
        json::array(),
    };
    // Each write is committed alone, so a refusal can only come from the row named in the trace.
    for (const auto& write : cases) {
        SCOPED_TRACE(write.dump());
        EXPECT_EQ(errorCode([&] { commitWrites(store, {write}); }), RestError::Code::InvalidArgument);
    }
    EXPECT_EQ(errorCode([&] {
                  store.commit(json{{"writes", json::array()}, {"transaction", "t"}});
              }),
              RestError::Code::InvalidArgument);
    // All 501 deletes are well formed, which leaves their number as the reason for the refusal; in
    // the next check it is the size of one string.
    EXPECT_EQ(errorCode([&] {
                  store.commit(json{{"writes", std::vector<json>(501, {{"delete", nameOf("a/b")}})}});
              }),
              RestError::Code::InvalidArgument);
    EXPECT_EQ(errorCode([&] {
                  commitWrites(store, {setWrite("a/b", {{"big", stringValue(std::string(1'100'000, 'x'))}})});
              }),
              RestError::Code::InvalidArgument);
}

TEST(RestErrorTest, CarriesTheHttpStatusAndTheRestStatus) {
    struct Case {
        RestError::Code code;
        int httpStatus;
        const char* status;
    };
    // InvalidArgument and FailedPrecondition share HTTP status 400, so only the status text tells
    // them apart in the reply.
    const Case cases[] = {
        {RestError::Code::InvalidArgument, 400, "INVALID_ARGUMENT"},
        {RestError::Code::FailedPrecondition, 400, "FAILED_PRECONDITION"},
        {RestError::Code::Unauthenticated, 401, "UNAUTHENTICATED"},
        {RestError::Code::PermissionDenied, 403, "PERMISSION_DENIED"},
        {RestError::Code::NotFound, 404, "NOT_FOUND"},
        {RestError::Code::AlreadyExists, 409, "ALREADY_EXISTS"},
        {RestError::Code::Internal, 500, "INTERNAL"},
        {RestError::Code::Unimplemented, 501, "UNIMPLEMENTED"},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.status);
        const RestError error(testCase.code, "Missing or insufficient permissions.");
        // Comparing texts also pins the number type, since nlohmann holds 400 and 400.0 to be
        // equal as values. The order of keys written here does not matter, because its objects
        // keep them sorted.
        EXPECT_EQ(error.toJson().dump(), json({{"error",
                                                {{"code", testCase.httpStatus},
                                                 {"message", "Missing or insufficient permissions."},
                                                 {"status", testCase.status}}}})
                                             .dump());
    }
}

TEST(FieldPathTest, ParsesAndQuotes) {
    struct Case {
        const char* text;
        std::vector<std::string> segments;
        const char* canonical;
        const char* sqlPath;
    };
    // In the SQL path, nested segments are joined by mapValue.fields, the way a map value holds
    // its members. Each segment is quoted as a JSON string: for x`y\z the backslash is doubled and
    // the backquote left bare, while the field path escapes both. The real tab stays as it is in
    // the field path but becomes \t in the SQL path.
    const Case cases[] = {
        {"a", {"a"}, "a", "$.\"a\""},
        {"a.b_1", {"a", "b_1"}, "a.b_1", "$.\"a\".mapValue.fields.\"b_1\""},
        {"`a.b`.c", {"a.b", "c"}, "`a.b`.c", "$.\"a.b\".mapValue.fields.\"c\""},
        {"`x\\`y\\\\z`", {"x`y\\z"}, "`x\\`y\\\\z`", "$.\"x`y\\\\z\""},
        {"`tab\there`", {"tab\there"}, "`tab\there`", "$.\"tab\\there\""},
        {"`1st`", {"1st"}, "`1st`", "$.\"1st\""},
        {"__name__", {"__name__"}, "__name__", "$.\"__name__\""},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.text);
        const FieldPath path = FieldPath::parse(testCase.text);
        EXPECT_EQ(path.segments(), testCase.segments);
        EXPECT_EQ(path.text(), testCase.canonical);
        EXPECT_EQ(path.sqlJsonPath(), testCase.sqlPath);
    }
}

// Found by the resource path fuzzer: a field path that is not UTF-8 (a query parameter such as
// updateMask.fieldPaths may carry any bytes) was accepted, and the reply's JSON writer then threw on it.
TEST(FieldPathTest, AFieldPathThatIsNotUtf8IsRefused) {
    // Binary mode keeps the bytes unchanged on platforms that translate line ends.
    std::ifstream fixture(QV_DOCUMENTS_DATA_DIR "/field_path_not_utf8.txt", std::ios::binary);
    ASSERT_TRUE(fixture);
    const std::string text((std::istreambuf_iterator<char>(fixture)), std::istreambuf_iterator<char>());
    // Tries the whole text and the text without its last three bytes. The trace shows the size, as
    // the bytes are not printable text.
    for (const std::string& path : {text, text.substr(0, text.size() - 3)}) {
        SCOPED_TRACE(path.size());
        EXPECT_EQ(errorCode([&] { FieldPath::parse(path).sqlJsonPath(); }), RestError::Code::InvalidArgument);
    }
}

TEST_F(ValidationTest, AnUpdateMaskThatIsNotUtf8IsRefused) {
    // \xC3 opens a two-byte UTF-8 sequence, but the backquote after it is no continuation byte.
    EXPECT_EQ(errorCode([&] {
                  commitWrites(store, {{{"update", {{"name", nameOf("users/u1/bundles/b1")}}},
                                        {"updateMask", {{"fieldPaths", {std::string("`\xC3`")}}}}}});
              }),
              RestError::Code::InvalidArgument);
}

} // namespace QV_UNIT_ID
} // namespace
} // namespace quorvantis::backend::testing
