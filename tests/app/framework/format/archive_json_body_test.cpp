#include "format/archive_json_body.h"

#include <gtest/gtest.h>

namespace quorvantis::framework {
namespace {

// Fixed bytes: the archive's member first with every padding length, then the rest in its own order with
// JSON's escapes (quote, backslash, a control character, non-ASCII kept as UTF-8).
TEST(ArchiveJsonBodyTest, WritesTheArchiveFirstThenTheRestInOrder) {
    nlohmann::ordered_json rest = nlohmann::ordered_json::object();
    rest["fileHash"] = "ab";
    rest["title"] = "Contrat \"signé\"\\\n";
    rest["fileSize"] = 3;
    const struct {
        const char* name;
        QByteArray archive;
        QByteArray expected;
    } cases[] = {
        {"empty", QByteArray(),
         R"({"fileBytesB64":"","fileHash":"ab","title":"Contrat \"signé\"\\\n","fileSize":3})"},
        {"one byte", QByteArray("\xff", 1),
         R"({"fileBytesB64":"/w==","fileHash":"ab","title":"Contrat \"signé\"\\\n","fileSize":3})"},
        {"two bytes", QByteArray("\xfb\xef", 2),
         R"({"fileBytesB64":"++8=","fileHash":"ab","title":"Contrat \"signé\"\\\n","fileSize":3})"},
        {"three bytes", QByteArray("\0\x10\x83", 3),
         R"({"fileBytesB64":"ABCD","fileHash":"ab","title":"Contrat \"signé\"\\\n","fileSize":3})"},
        {"four bytes", QByteArray("PK\x03\x04", 4),
         R"({"fileBytesB64":"UEsDBA==","fileHash":"ab","title":"Contrat \"signé\"\\\n","fileSize":3})"},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        EXPECT_EQ(archiveJsonBody(test.archive, rest), test.expected);
    }
}

TEST(ArchiveJsonBodyTest, AnEmptyRestClosesAfterTheArchive) {
    EXPECT_EQ(archiveJsonBody(QByteArray("abc"), nlohmann::ordered_json::object()),
              QByteArray(R"({"fileBytesB64":"YWJj"})"));
}

// Every length modulo three over all byte values, against Qt's encoder.
TEST(ArchiveJsonBodyTest, EncodesAsStandardBase64) {
    QByteArray archive;
    for (int i = 0; i < 770; ++i) {
        archive.append(char(i * 7 + 3));
        const QByteArray body = archiveJsonBody(archive, nlohmann::ordered_json::object());
        ASSERT_EQ(body, "{\"fileBytesB64\":\"" + archive.toBase64() + "\"}") << i;
    }
}

} // namespace
} // namespace quorvantis::framework
