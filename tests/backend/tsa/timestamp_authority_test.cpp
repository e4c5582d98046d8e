#include "timestamp_authority.h"
#include "timestamp_certificate_pdf.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <openssl/sha.h>
#include <openssl/ts.h>
#include <random>
#include <regex>
#include <sys/stat.h>

using quorvantis::backend::TimestampAuthority;
using quorvantis::backend::TimestampCertificatePdf;

namespace {
namespace QV_UNIT_ID {

namespace fs = std::filesystem;

struct TempDir {
    fs::path path;
    TempDir() {
        path = fs::temp_directory_path() / ("qv-tsa-" + std::to_string(std::random_device{}()));
        fs::create_directories(path);
    }
    ~TempDir() { fs::remove_all(path); }
};

std::array<std::uint8_t, 32> sha256(const std::string& text) {
    std::array<std::uint8_t, 32> digest{};
    SHA256(reinterpret_cast<const unsigned char*>(text.data()), text.size(), digest.data());
    return digest;
}

std::string hex(const std::array<std::uint8_t, 32>& bytes) {
    static const char digits[] = "0123456789abcdef";
    std::string out;
    for (const auto b : bytes) {
        out += digits[b >> 4];
        out += digits[b & 15];
    }
    return out;
}

void writeFile(const fs::path& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Exit status of an openssl command, or -1 when openssl is not installed.
int openssl(const std::string& arguments) {
    if (std::system("command -v openssl >/dev/null 2>&1") != 0) {
        return -1;
    }
    return std::system(("openssl " + arguments + " >/dev/null 2>&1").c_str());
}

TEST(TimestampAuthority, RepliesVerifyWithOpensslAgainstTheRootAndCarryTheFingerprint) {
    TempDir dir;
    const auto authority = TimestampAuthority::openOrCreate(dir.path.string());
    const auto digest = sha256("archive chiffrée");
    const auto stamp = authority->stamp(digest);
    writeFile(dir.path / "reply.tsr", stamp.replyDer);
    EXPECT_TRUE(std::regex_match(stamp.timestampedAt, std::regex(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\dZ)")))
        << stamp.timestampedAt;

    const unsigned char* cursor = stamp.replyDer.data();
    TS_RESP* reply = d2i_TS_RESP(nullptr, &cursor, static_cast<long>(stamp.replyDer.size()));
    ASSERT_NE(reply, nullptr);
    const ASN1_OCTET_STRING* imprint =
        TS_MSG_IMPRINT_get_msg(TS_TST_INFO_get_msg_imprint(TS_RESP_get_tst_info(reply)));
    EXPECT_EQ(std::vector<std::uint8_t>(imprint->data, imprint->data + imprint->length),
              std::vector<std::uint8_t>(digest.begin(), digest.end()));
    TS_RESP_free(reply);

    const std::string verify = "ts -verify -in " + (dir.path / "reply.tsr").string() + " -CAfile " +
                               authority->rootCertificatePath() + " -digest ";
    const int good = openssl(verify + hex(digest));
    if (good == -1) {
        GTEST_SKIP() << "openssl is not installed";
    }
    EXPECT_EQ(good, 0);
    EXPECT_NE(openssl(verify + hex(sha256("autre archive"))), 0);
}

TEST(TimestampAuthority, KeepsItsCertificatesAndAPrivateKeyOnlyItsOwnerCanRead) {
    TempDir dir;
    const std::string root = TimestampAuthority::openOrCreate(dir.path.string())->rootCertificatePem();
    const auto reopened = TimestampAuthority::openOrCreate(dir.path.string());
    EXPECT_EQ(reopened->rootCertificatePem(), root);
    EXPECT_NE(reopened->stamp(sha256("x")).serialHex, reopened->stamp(sha256("x")).serialHex);
    struct stat info {};
    ASSERT_EQ(::stat((dir.path / "tsa_key.pem").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}

TEST(TimestampCertificatePdf, IsAWellFormedPdfThatStatesTheTimestamp) {
    const auto bytes = TimestampCertificatePdf::build(
        {"Quorvantis TSA (local)", "2026-03-01T09:15:02Z", std::string(64, 'a'), "1F2E"});
    const std::string pdf(bytes.begin(), bytes.end());
    ASSERT_EQ(pdf.rfind("%PDF-1.4\n", 0), 0u);
    EXPECT_NE(pdf.find(std::string(64, 'a')), std::string::npos);
    EXPECT_NE(pdf.find("Quorvantis TSA \\(local\\)"), std::string::npos);
    // Every cross-reference entry points at the start of its object.
    const std::size_t xref = std::stoul(pdf.substr(pdf.rfind("startxref\n") + 10));
    ASSERT_EQ(pdf.compare(xref, 5, "xref\n"), 0);
    for (int object = 1; object <= 5; ++object) {
        const std::size_t entry = xref + std::string("xref\n0 6\n").size() + 20 * object;
        const std::size_t offset = std::stoul(pdf.substr(entry, 10));
        EXPECT_EQ(pdf.compare(offset, 8, std::to_string(object) + " 0 obj\n"), 0) << object;
    }
}

} // namespace QV_UNIT_ID
} // namespace
