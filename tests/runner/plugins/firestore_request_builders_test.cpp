/*
 * Describes document writes and queries as CBOR maps, passes them to the two builders and compares
 * what comes back with literal Firestore REST JSON. Every test first makes a codec from kRoot and
 * then a builder from that codec, so the codec has to be declared first. Most tests walk a table
 * of named cases. The accepting ones compare compact text, while the refusing ones hand the build
 * call to expectInvalidArgument. Small helpers supply the sentinel maps for server time and
 * increments, the filter maps and the JSON text.
 */
#include "document_write_builder.h"
#include "expect_invalid_argument.h"
#include "hosted_error.h"
#include "structured_query_builder.h"

#include <QCborArray>
#include <QJsonDocument>
#include <gtest/gtest.h>

using quorvantis::runner::firebase::DocumentWriteBuilder;
using quorvantis::runner::firebase::FirestoreValueCodec;
using quorvantis::runner::firebase::HostedError;
using quorvantis::runner::firebase::StructuredQueryBuilder;

using quorvantis::testing::expectInvalidArgument;

namespace {
namespace QV_UNIT_ID {

// The document names in the expected JSON spell this prefix out in full, so changing it means
// editing those literals too. A write's own path is relative to it: users/u/n/1 comes back as
// projects/p/databases/(default)/documents/users/u/n/1.
const QString kRoot = QStringLiteral("projects/p/databases/(default)/documents");

// A sentinel is a one-entry map whose key is an integer from the codec. Ordinary field names are
// text keys, so a document field cannot be mistaken for one. The key alone carries the meaning
// here, and the value is just null.
QCborMap serverTime() {
    QCborMap sentinel;
    sentinel.insert(qint64(FirestoreValueCodec::ServerTimestamp), QCborValue(nullptr));
    return sentinel;
}

// Takes any CBOR value rather than a number, so that the refusal table can also build an increment
// by text. The number's type must survive: 2 is expected as integerValue "2" and 0.5 as
// doubleValue 0.5.
QCborMap increment(const QCborValue& by) {
    QCborMap sentinel;
    sentinel.insert(qint64(FirestoreValueCodec::Increment), by);
    return sentinel;
}

// QJsonObject keeps its keys in sorted order, so the text does not depend on the order in which a
// builder inserts them. Arrays keep their order, which means the order of mask paths, transforms
// and filters is part of what the comparisons check.
std::string compact(const QJsonObject& object) {
    return QJsonDocument(object).toJson(QJsonDocument::Compact).toStdString();
}

// One row of the write table. The pointers refer to string literals, which live as long as the
// program, so the row owns only its map.
struct WriteCase {
    const char* name;
    QCborMap write;
    const char* expected; // compact JSON, keys sorted
};

TEST(DocumentWriteBuilderTest, WritesBecomeRestWritesWithMasksAndTransforms) {
    // Holds one plain value and one empty map, to show where a merge mask stops. Placed under b,
    // it must give the paths b.c and b.d: b itself is not listed because it has children, but the
    // empty d is, since nothing lies below it to stand for it.
    const QCborMap nested{{QStringLiteral("c"), 1}, {QStringLiteral("d"), QCborMap()}};
    // Mask paths follow the insertion order of the CBOR map, while the JSON fields are sorted:
    // question_fr, a-b`c, 9x in the mask, but 9x, a-b`c, question_fr under fields. Transformed
    // values leave both places. With n holding only count, n vanishes from fields and mask and
    // survives as the transform path n.count. In the quoted name the doubled backslash is JSON
    // escaping, so the path itself has a single one before the backtick.
    const WriteCase cases[] = {
        {"set replaces the whole document",
         {{QStringLiteral("kind"), QStringLiteral("set")},
          {QStringLiteral("path"), QStringLiteral("users/u/n/1")},
          {QStringLiteral("data"), QCborMap{{QStringLiteral("a"), 1}, {QStringLiteral("b"), nested}}}},
         R"({"update":{"fields":{"a":{"integerValue":"1"},"b":{"mapValue":{"fields":{"c":{"integerValue":"1"},"d":{"mapValue":{"fields":{}}}}}}},"name":"projects/p/databases/(default)/documents/users/u/n/1"}})"},
        {"merge masks every leaf, an empty map included",
         {{QStringLiteral("kind"), QStringLiteral("set")},
          {QStringLiteral("path"), QStringLiteral("users/u/n/1")},
          {QStringLiteral("merge"), true},
          {QStringLiteral("data"), QCborMap{{QStringLiteral("a"), 1}, {QStringLiteral("b"), nested}}}},
         R"({"update":{"fields":{"a":{"integerValue":"1"},"b":{"mapValue":{"fields":{"c":{"integerValue":"1"},"d":{"mapValue":{"fields":{}}}}}}},"name":"projects/p/databases/(default)/documents/users/u/n/1"},"updateMask":{"fieldPaths":["a","b.c","b.d"]}})"},
        {"server time and increments become transforms outside the mask",
         {{QStringLiteral("kind"), QStringLiteral("set")},
          {QStringLiteral("path"), QStringLiteral("users/u/n/1")},
          {QStringLiteral("merge"), true},
          {QStringLiteral("data"),
           QCborMap{{QStringLiteral("at"), serverTime()},
                    {QStringLiteral("n"), QCborMap{{QStringLiteral("count"), increment(2)}}},
                    {QStringLiteral("x"), 1.5}}}},
         R"({"update":{"fields":{"x":{"doubleValue":1.5}},"name":"projects/p/databases/(default)/documents/users/u/n/1"},"updateMask":{"fieldPaths":["x"]},"updateTransforms":[{"fieldPath":"at","setToServerValue":"REQUEST_TIME"},{"fieldPath":"n.count","increment":{"integerValue":"2"}}]})"},
        {"update places dotted paths and needs the document",
         {{QStringLiteral("kind"), QStringLiteral("update")},
          {QStringLiteral("path"), QStringLiteral("users/u/n/1")},
          {QStringLiteral("data"),
           QCborMap{{QStringLiteral("b.c"), 2}, {QStringLiteral("count"), increment(0.5)}}}},
         R"({"currentDocument":{"exists":true},"update":{"fields":{"b":{"mapValue":{"fields":{"c":{"integerValue":"2"}}}}},"name":"projects/p/databases/(default)/documents/users/u/n/1"},"updateMask":{"fieldPaths":["b.c"]},"updateTransforms":[{"fieldPath":"count","increment":{"doubleValue":0.5}}]})"},
        {"create writes the whole document only where there is none, merge ignored",
         {{QStringLiteral("kind"), QStringLiteral("create")},
          {QStringLiteral("path"), QStringLiteral("users/u/n/1")},
          {QStringLiteral("merge"), true},
          {QStringLiteral("data"), QCborMap{{QStringLiteral("a"), 1}, {QStringLiteral("b"), nested}}}},
         R"({"currentDocument":{"exists":false},"update":{"fields":{"a":{"integerValue":"1"},"b":{"mapValue":{"fields":{"c":{"integerValue":"1"},"d":{"mapValue":{"fields":{}}}}}}},"name":"projects/p/databases/(default)/documents/users/u/n/1"}})"},
        {"names that are not simple are quoted",
         {{QStringLiteral("kind"), QStringLiteral("set")},
          {QStringLiteral("path"), QStringLiteral("users/u/n/1")},
          {QStringLiteral("merge"), true},
          {QStringLiteral("data"), QCborMap{{QStringLiteral("question_fr"), 1},
                                            {QStringLiteral("a-b`c"), 2},
                                            {QStringLiteral("9x"), 3}}}},
         R"({"update":{"fields":{"9x":{"integerValue":"3"},"a-b`c":{"integerValue":"2"},"question_fr":{"integerValue":"1"}},"name":"projects/p/databases/(default)/documents/users/u/n/1"},"updateMask":{"fieldPaths":["question_fr","`a-b\\`c`","`9x`"]}})"},
        {"delete",
         {{QStringLiteral("kind"), QStringLiteral("delete")},
          {QStringLiteral("path"), QStringLiteral("users/u/n/1")}},
         R"({"delete":"projects/p/databases/(default)/documents/users/u/n/1"})"},
        {"delete of a document that must exist",
         {{QStringLiteral("kind"), QStringLiteral("delete")},
          {QStringLiteral("path"), QStringLiteral("users/u/n/1")},
          {QStringLiteral("exists"), true}},
         R"({"currentDocument":{"exists":true},"delete":"projects/p/databases/(default)/documents/users/u/n/1"})"},
        {"delete of a document that must not exist",
         {{QStringLiteral("kind"), QStringLiteral("delete")},
          {QStringLiteral("path"), QStringLiteral("users/u/n/1")},
          {QStringLiteral("exists"), false}},
         R"({"currentDocument":{"exists":false},"delete":"projects/p/databases/(default)/documents/users/u/n/1"})"},
    };
    const FirestoreValueCodec codec(kRoot);
    const DocumentWriteBuilder builder(codec);
    for (const auto& c : cases) {
        // Adds the case name to a failure message, as the comparison below sits on the same line
        // for every row.
        SCOPED_TRACE(c.name);
        // EXPECT rather than ASSERT lets the remaining rows run after a mismatch. Only the JSON
        // part of the result is compared here; the replacesWhole flag has its own test.
        EXPECT_EQ(compact(builder.build(c.write).rest), c.expected);
    }
}

// replacesWhole tells whether the data given is the document's full content after the write. It
// must hold for a set without merge and also for a create, and must be false as soon as old fields
// may remain or the server supplies a value.
TEST(DocumentWriteBuilderTest, OnlyAPlainSetSaysWhatTheDocumentHolds) {
    const FirestoreValueCodec codec(kRoot);
    const DocumentWriteBuilder builder(codec);
    const QCborMap data{{QStringLiteral("a"), 1}};
    // Always sends the merge key, even when false, so an explicit false has to behave as a set
    // that replaces the document.
    const auto write = [&](const char* kind, bool merge, const QCborMap& fields) {
        return builder.build({{QStringLiteral("kind"), QLatin1String(kind)},
                              {QStringLiteral("path"), QStringLiteral("users/u/n/1")},
                              {QStringLiteral("merge"), merge},
                              {QStringLiteral("data"), fields}});
    };
    EXPECT_TRUE(write("set", false, data).replacesWhole);
    EXPECT_FALSE(write("set", true, data).replacesWhole);
    // An update leaves the fields it does not name as they were, so its data is only part of the
    // document even though merge is false.
    EXPECT_FALSE(write("update", false, data).replacesWhole);
    EXPECT_TRUE(write("create", false, data).replacesWhole);
    // Same kind and merge flag as the first check; only the data differs. The time is filled in by
    // the server, so the caller's data cannot say what the document will hold.
    EXPECT_FALSE(write("set", false, QCborMap{{QStringLiteral("at"), serverTime()}}).replacesWhole);
}

// Document paths alternate collection and id, so they need an even number of segments: users/u/n
// has three and names a collection. The other path rows keep four segments and spoil one id
// instead, so that the count alone cannot explain the refusal. The integer 1 given for exists is a
// different CBOR type from true and must not be converted.
TEST(DocumentWriteBuilderTest, MalformedWritesAreRefused) {
    const struct {
        // The rows carry no expected text, since refusal is the one outcome wanted from all of
        // them.
        const char* name;
        QCborMap write;
    } cases[] = {
        {"collection path",
         {{QStringLiteral("kind"), QStringLiteral("delete")},
          {QStringLiteral("path"), QStringLiteral("users/u/n")}}},
        {"empty id",
         {{QStringLiteral("kind"), QStringLiteral("delete")},
          {QStringLiteral("path"), QStringLiteral("users//n/1")}}},
        {"dot-dot id",
         {{QStringLiteral("kind"), QStringLiteral("delete")},
          {QStringLiteral("path"), QStringLiteral("users/../n/1")}}},
        {"delete precondition not a boolean",
         {{QStringLiteral("kind"), QStringLiteral("delete")},
          {QStringLiteral("path"), QStringLiteral("users/u/n/1")},
          {QStringLiteral("exists"), 1}}},
        {"unknown kind",
         {{QStringLiteral("kind"), QStringLiteral("upsert")},
          {QStringLiteral("path"), QStringLiteral("users/u/n/1")},
          {QStringLiteral("data"), QCborMap()}}},
        {"data not a map",
         {{QStringLiteral("kind"), QStringLiteral("set")},
          {QStringLiteral("path"), QStringLiteral("users/u/n/1")},
          {QStringLiteral("data"), 1}}},
        {"empty update",
         {{QStringLiteral("kind"), QStringLiteral("update")},
          {QStringLiteral("path"), QStringLiteral("users/u/n/1")},
          {QStringLiteral("data"), QCborMap()}}},
        {"update path with an empty name",
         {{QStringLiteral("kind"), QStringLiteral("update")},
          {QStringLiteral("path"), QStringLiteral("users/u/n/1")},
          {QStringLiteral("data"), QCborMap{{QStringLiteral("a..b"), 1}}}}},
        {"increment by text",
         {{QStringLiteral("kind"), QStringLiteral("set")},
          {QStringLiteral("path"), QStringLiteral("users/u/n/1")},
          {QStringLiteral("data"), QCborMap{{QStringLiteral("n"), increment(QStringLiteral("1"))}}}}},
        {"server time inside an array",
         {{QStringLiteral("kind"), QStringLiteral("set")},
          {QStringLiteral("path"), QStringLiteral("users/u/n/1")},
          {QStringLiteral("data"), QCborMap{{QStringLiteral("l"), QCborArray{serverTime()}}}}}},
    };
    const FirestoreValueCodec codec(kRoot);
    const DocumentWriteBuilder builder(codec);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The call is wrapped in a lambda so that it runs inside the helper rather than before it.
        // The built result is dropped.
        expectInvalidArgument([&] { builder.build(c.write); });
    }
}

// Makes one entry for a query's filters array. The operator is the short caller's form, such as ==
// or array-contains, which the builder turns into names like EQUAL or ARRAY_CONTAINS. The value
// may be null or an array as well as a scalar, as the null test and the in filter need.
QCborMap filter(const char* field, const char* op, const QCborValue& value) {
    return {{QStringLiteral("field"), QLatin1String(field)},
            {QStringLiteral("op"), QLatin1String(op)},
            {QStringLiteral("value"), value}};
}

// The number of filters decides the shape: a single one stands directly under where, while two or
// more are wrapped in a compositeFilter joined by AND, in the order given. Comparing with null by
// == becomes a unaryFilter IS_NULL that has no value. Integers inside values are written as text,
// so 2 becomes "2", but the limit 5 stays a JSON number.
TEST(StructuredQueryBuilderTest, QueriesBecomeStructuredQueries) {
    const struct {
        const char* name;
        QCborMap query;
        // Kept apart from the JSON because the structured query does not contain the parent. Rows
        // whose query gives no parent expect an empty string.
        const char* parent;
        const char* expected;
    } cases[] = {
        {"one equality",
         {{QStringLiteral("parent"), QStringLiteral("users/u")},
          {QStringLiteral("collectionId"), QStringLiteral("bundles")},
          {QStringLiteral("filters"), QCborArray{filter("statut", "==", QStringLiteral("publie"))}}},
         "users/u",
         R"({"from":[{"collectionId":"bundles"}],"where":{"fieldFilter":{"field":{"fieldPath":"statut"},"op":"EQUAL","value":{"stringValue":"publie"}}}})"},
        {"collection group, two filters, order and limit",
         {{QStringLiteral("collectionId"), QStringLiteral("members")},
          {QStringLiteral("allDescendants"), true},
          {QStringLiteral("filters"),
           QCborArray{filter("uid", "==", QStringLiteral("u")), filter("isApproved", "==", true)}},
          {QStringLiteral("orderBy"),
           QCborArray{QCborMap{{QStringLiteral("field"), QStringLiteral("joinedAt")},
                               {QStringLiteral("descending"), true}}}},
          {QStringLiteral("limit"), 5}},
         "",
         R"({"from":[{"allDescendants":true,"collectionId":"members"}],"limit":5,"orderBy":[{"direction":"DESCENDING","field":{"fieldPath":"joinedAt"}}],"where":{"compositeFilter":{"filters":[{"fieldFilter":{"field":{"fieldPath":"uid"},"op":"EQUAL","value":{"stringValue":"u"}}},{"fieldFilter":{"field":{"fieldPath":"isApproved"},"op":"EQUAL","value":{"booleanValue":true}}}],"op":"AND"}}})"},
        {"null test, ranges and membership",
         {{QStringLiteral("collectionId"), QStringLiteral("faq")},
          {QStringLiteral("filters"),
           QCborArray{filter("gone", "==", QCborValue(nullptr)), filter("ordre", ">=", 2),
                      filter("ordre", "<", 9.5), filter("lang", "in", QCborArray{QStringLiteral("fr")}),
                      filter("tags", "array-contains", QStringLiteral("x")), filter("a.b", "!=", 0)}}},
         "",
         R"({"from":[{"collectionId":"faq"}],"where":{"compositeFilter":{"filters":[{"unaryFilter":{"field":{"fieldPath":"gone"},"op":"IS_NULL"}},{"fieldFilter":{"field":{"fieldPath":"ordre"},"op":"GREATER_THAN_OR_EQUAL","value":{"integerValue":"2"}}},{"fieldFilter":{"field":{"fieldPath":"ordre"},"op":"LESS_THAN","value":{"doubleValue":9.5}}},{"fieldFilter":{"field":{"fieldPath":"lang"},"op":"IN","value":{"arrayValue":{"values":[{"stringValue":"fr"}]}}}},{"fieldFilter":{"field":{"fieldPath":"tags"},"op":"ARRAY_CONTAINS","value":{"stringValue":"x"}}},{"fieldFilter":{"field":{"fieldPath":"a.b"},"op":"NOT_EQUAL","value":{"integerValue":"0"}}}],"op":"AND"}}})"},
    };
    const FirestoreValueCodec codec(kRoot);
    const StructuredQueryBuilder builder(codec);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto built = builder.build(c.query);
        // The builder returns the parent as separate segments, so they are joined with slashes
        // again before comparing: users and u give users/u.
        EXPECT_EQ(built.parent.join(QLatin1Char('/')).toStdString(), c.parent);
        EXPECT_EQ(compact(built.structuredQuery), c.expected);
    }
}

// The parent must be a document, so users alone, with one segment, is refused where users/u is
// accepted above. A collection id is a single segment and may not contain a slash. The field a. is
// refused because splitting at the dot leaves an empty last name, whereas a.b is a valid nested
// path.
TEST(StructuredQueryBuilderTest, MalformedQueriesAreRefused) {
    const struct {
        const char* name;
        QCborMap query;
    } cases[] = {
        {"no collection", {{QStringLiteral("parent"), QStringLiteral("users/u")}}},
        {"parent is a collection",
         {{QStringLiteral("parent"), QStringLiteral("users")},
          {QStringLiteral("collectionId"), QStringLiteral("x")}}},
        {"collection id with a slash", {{QStringLiteral("collectionId"), QStringLiteral("a/b")}}},
        {"unknown operator",
         {{QStringLiteral("collectionId"), QStringLiteral("a")},
          {QStringLiteral("filters"), QCborArray{filter("x", "~", 1)}}}},
        {"negative limit",
         {{QStringLiteral("collectionId"), QStringLiteral("a")}, {QStringLiteral("limit"), -1}}},
        {"empty field name",
         {{QStringLiteral("collectionId"), QStringLiteral("a")},
          {QStringLiteral("filters"), QCborArray{filter("a.", "==", 1)}}}},
    };
    const FirestoreValueCodec codec(kRoot);
    const StructuredQueryBuilder builder(codec);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each row must fail within build itself, as the helper is given nothing else to run.
        expectInvalidArgument([&] { builder.build(c.query); });
    }
}

} // namespace QV_UNIT_ID
} // namespace
