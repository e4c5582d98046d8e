/*
 * Checks how configuration text becomes keys and values, first from strings in memory and then
 * from a .env file in a folder. Lookups return an optional, so a key written with no value stays
 * distinct from a key that is absent. A missing file is an error, while a file of comments alone
 * is simply empty.
 */
#include "config/environment.h"
#include "errors/app_exception.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace fw = quorvantis::framework;

namespace {
namespace QV_UNIT_ID {

TEST(Environment, ReadsKeyValueLinesWithCommentsAndQuotes) {
    // A # inside quotes belongs to the value, so #frag survives, while the one after PLAIN's value
    // starts a comment. The two malformed lines at the end must not disturb the keys before them.
    const auto environment =
        fw::Environment::parse(QStringLiteral("# the client's configuration\n"
                                              "VEK_BACKEND_URL=https://api.quorvantis.example/\n"
                                              "  ARWEAVE_GATEWAY_URL = \"https://gateway.example/#frag\" \n"
                                              "IP_LOOKUP_URL='https://ip.example'\r\n"
                                              "PLAIN=value # trailing comment\n"
                                              "export EXPORTED=yes\n"
                                              "EMPTY=\n"
                                              "no equals sign here\n"
                                              "=no key\n"));
    const struct {
        const char* key;
        std::optional<QString> value;
    } cases[] = {
        {"VEK_BACKEND_URL", "https://api.quorvantis.example/"},
        {"ARWEAVE_GATEWAY_URL", "https://gateway.example/#frag"},
        {"IP_LOOKUP_URL", "https://ip.example"},
        {"PLAIN", "value"},
        {"EXPORTED", "yes"},
        {"EMPTY", ""},
        {"MISSING", std::nullopt},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.key);
        EXPECT_EQ(environment.value(row.key), row.value);
    }
}

TEST(Environment, APlaceholderOfCommentsOnlyHasNoKeys) {
    EXPECT_TRUE(fw::Environment::parse(QStringLiteral("# placeholder")).isEmpty());
}

TEST(Environment, LoadsFromTheAssetFolderAndFailsWhenTheFileIsAbsent) {
    QTemporaryDir folder;
    // Has to run before the file is created below, while the folder is still empty.
    EXPECT_THROW(fw::Environment::load(folder.path()), fw::AppException);
    QFile file(folder.filePath(".env"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("VEK_BACKEND_URL=http://127.0.0.1:8080\n");
    // Closing flushes the buffered line to disk, so that load can read it.
    file.close();
    EXPECT_EQ(fw::Environment::load(folder.path()).value("VEK_BACKEND_URL"), "http://127.0.0.1:8080");
}

} // namespace QV_UNIT_ID
} // namespace
