/*
 * Tests RFC 3161 style timestamping from both ends: the authority's replies are parsed with the
 * OpenSSL library and verified by the openssl command, and the PDF certificate is checked for its
 * structure and its printed text. Files pass through a TempDir, which also holds the authority's
 * key and certificates. The outside tools are optional: checks that need openssl or pdftotext are
 * skipped when the tool is not installed. The last test joins both parts, showing that the digest
 * printed on each page is the one the token verifies against.
 */
#include "timestamp_authority.h"
#include "timestamp_certificate_pdf.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <memory>
#include <openssl/sha.h>
#include <openssl/ts.h>
#include <optional>
#include <random>
#include <regex>
#include <sys/stat.h>

using quorvantis::backend::TimestampAuthority;
using quorvantis::backend::TimestampCertificatePdf;

namespace {
namespace QV_UNIT_ID {

namespace fs = std::filesystem;

// Declare it first in a test: locals are destroyed in reverse order, so the directory then
// outlives the authority that was opened on it.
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

// Writes the high half of each byte first, in lower case, so 0x1F becomes "1f". A digest always
// gives 64 characters.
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
    // The stream is a temporary, so the file is flushed and closed when this statement ends,
    // before another process reads it.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Exit status of an openssl command, or -1 when openssl is not installed.
int openssl(const std::string& arguments) {
    if (std::system("command -v openssl >/dev/null 2>&1") != 0) {
        return -1;
    }
    // On POSIX, system returns a wait status, in which exit code 1 reads as 256. Callers therefore
    // tell only zero from non-zero, with -1 kept for the missing tool.
    return std::system(("openssl " + arguments + " >/dev/null 2>&1").c_str());
}

// Exit status of openssl ts -verify of a reply against the authority's root and a digest in hex.
int verifyReply(const fs::path& reply, const TimestampAuthority& authority, const std::string& digestHex) {
    // With -digest, openssl takes the hash itself in hex, so the stamped data need not exist as a
    // file.
    return openssl("ts -verify -in " + reply.string() + " -CAfile " + authority.rootCertificatePath() +
                   " -digest " + digestHex);
}

TEST(TimestampAuthority, RepliesVerifyWithOpensslAgainstTheRootAndCarryTheFingerprint) {
    TempDir dir;
    const auto authority = TimestampAuthority::openOrCreate(dir.path.string());
    const auto digest = sha256("archive chiffrée");
    const auto stamp = authority->stamp(digest);
    writeFile(dir.path / "reply.tsr", stamp.replyDer);
    EXPECT_TRUE(std::regex_match(stamp.timestampedAt, std::regex(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\dZ)")))
        << stamp.timestampedAt;

    // d2i_TS_RESP moves the pointer it is given past the bytes it has read, so it gets a separate
    // cursor.
    const unsigned char* cursor = stamp.replyDer.data();
    TS_RESP* reply = d2i_TS_RESP(nullptr, &cursor, static_cast<long>(stamp.replyDer.size()));
    ASSERT_NE(reply, nullptr);
    const ASN1_OCTET_STRING* imprint =
        TS_MSG_IMPRINT_get_msg(TS_TST_INFO_get_msg_imprint(TS_RESP_get_tst_info(reply)));
    // The imprint still belongs to the parsed reply, so it must be compared before TS_RESP_free
    // releases it.
    EXPECT_EQ(std::vector<std::uint8_t>(imprint->data, imprint->data + imprint->length),
              std::vector<std::uint8_t>(digest.begin(), digest.end()));
    TS_RESP_free(reply);

    // Comes after the in-process checks so that those still run where openssl is missing.
    const int good = verifyReply(dir.path / "reply.tsr", *authority, hex(digest));
    if (good == -1) {
        GTEST_SKIP() << "openssl is not installed";
    }
    EXPECT_EQ(good, 0);
    // The same reply must fail for another digest; otherwise the success above would say nothing
    // about the fingerprint.
    EXPECT_NE(verifyReply(dir.path / "reply.tsr", *authority, hex(sha256("autre archive"))), 0);
}

TEST(TimestampAuthority, KeepsItsCertificatesAndAPrivateKeyOnlyItsOwnerCanRead) {
    TempDir dir;
    // The first authority is destroyed at the end of this statement, so the reopened one can have
    // the same root only by loading it from the directory.
    const std::string root = TimestampAuthority::openOrCreate(dir.path.string())->rootCertificatePem();
    const auto reopened = TimestampAuthority::openOrCreate(dir.path.string());
    EXPECT_EQ(reopened->rootCertificatePem(), root);
    // Stamping the same digest twice must still give two different serial numbers.
    EXPECT_NE(reopened->stamp(sha256("x")).serialHex, reopened->stamp(sha256("x")).serialHex);
    struct stat info {};
    ASSERT_EQ(::stat((dir.path / "tsa_key.pem").c_str(), &info), 0);
    // The mask drops the file type bits; what remains must be read and write for the owner and
    // nothing for others.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}

// The text of one page as pdftotext reads it; nothing when pdftotext is not installed.
std::optional<std::string> pdfPageText(const fs::path& pdf, int page) {
    if (std::system("command -v pdftotext >/dev/null 2>&1") != 0) {
        return std::nullopt;
    }
    // The same number as first and last page limits the output to that page, and the final dash
    // sends it to standard output, where the pipe reads it.
    const std::string command = "pdftotext -enc UTF-8 -layout -f " + std::to_string(page) + " -l " +
                                std::to_string(page) + " " + pdf.string() + " -";
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    std::string text;
    char buffer[4096];
    // fread gives 0 at the end of the output, which ends the loop. The buffer is not
    // null-terminated, so the length is passed along.
    while (const std::size_t read = std::fread(buffer, 1, sizeof buffer, pipe.get())) {
        text.append(buffer, read);
    }
    return text;
}

TEST(TimestampCertificatePdf, IsAWellFormedPdfWhoseObjectsTheCrossReferenceFinds) {
    const auto bytes = TimestampCertificatePdf::build(
        {"Quorvantis TSA (local)", "2026-03-01T09:15:02Z", std::string(64, 'a'), sha256("x"), "1F2E"});
    const std::string pdf(bytes.begin(), bytes.end());
    // Searching backwards from position 0 can match only at the very start, so this is a prefix
    // test.
    ASSERT_EQ(pdf.rfind("%PDF-1.4\n", 0), 0u);
    // Parentheses delimit strings in PDF, so those inside the name must be written with a
    // backslash.
    EXPECT_NE(pdf.find("Quorvantis TSA \\(local\\)"), std::string::npos);
    // Reads the file from its end, as a PDF reader does: the number after the last "startxref" and
    // its newline, 10 characters in all, is the offset of the table.
    const std::size_t xref = std::stoul(pdf.substr(pdf.rfind("startxref\n") + 10));
    ASSERT_EQ(pdf.compare(xref, 7, "xref\n0 "), 0);
    // Skips the 5 characters of "xref" and its newline, so that the search finds the end of the
    // next line, the one with the count.
    const std::size_t header = pdf.find('\n', xref + 5);
    // The count includes entry 0, which stands for no object. A line of "0 12" therefore means 11
    // objects.
    const int objects = std::stoi(pdf.substr(xref + 7, header - xref - 7)) - 1;
    EXPECT_EQ(objects, 3 + 2 * 4);
    for (int object = 1; object <= objects; ++object) {
        // Entries are exactly 20 bytes long and start right after the count line. Object 3 is thus
        // found 60 bytes into the list, and the first 10 digits of its entry are its offset.
        const std::size_t entry = header + 1 + 20 * object;
        const std::size_t offset = std::stoul(pdf.substr(entry, 10));
        // The 7 added characters are " 0 obj" and its newline, so object 11 is compared over 9
        // characters.
        EXPECT_EQ(pdf.compare(offset, std::to_string(object).size() + 7, std::to_string(object) + " 0 obj\n"),
                  0)
            << object;
    }
}

// Each page, in its language, names the token's imprint as the digest of the proof's compact JSON and
// prints the value openssl verifies the token against; the archive's fingerprint is named as such.
TEST(TimestampCertificatePdf, EachPageNamesTheStampedDigestThatTheTokenVerifiesAgainst) {
    TempDir dir;
    const auto authority = TimestampAuthority::openOrCreate(dir.path.string());
    const std::string fingerprint = hex(sha256("archive chiffrée"));
    // The token stamps the hash of this JSON text, which holds the archive's fingerprint as one
    // field. Every byte counts: a blank or another key order would give a different digest.
    const auto stamped =
        sha256(R"({"fileHash":")" + fingerprint +
               R"(","pqcAlgorithm":"ML-DSA-87","publicKey":"ab12","signature":"cd34","v":1})");
    const auto stamp = authority->stamp(stamped);
    writeFile(dir.path / "reply.tsr", stamp.replyDer);
    // The fingerprint goes in as hex text and the stamped digest as raw bytes. The time and serial
    // come from the same stamp as the saved reply, so both files describe one token.
    writeFile(dir.path / "certificate.pdf",
              TimestampCertificatePdf::build({"Autorité d'horodatage locale", stamp.timestampedAt,
                                              fingerprint, stamped, stamp.serialHex}));
    struct Page {
        int number;
        const char* stampedLabel;
        const char* fingerprintLabel;
        const char* authorityLine;
    };
    // The labels differ by language, while the authority's name stays as it was given on all four
    // pages.
    const Page pages[] = {
        {1, "Empreinte horodatée par le jeton (SHA-256) :", "Empreinte de l'archive chiffrée (fileHash) :",
         "Autorité : Autorité d'horodatage locale"},
        {2, "Digest stamped by the token (SHA-256):", "Fingerprint of the encrypted archive (fileHash):",
         "Authority: Autorité d'horodatage locale"},
        {3, "Huella sellada por el token (SHA-256):", "Huella del archivo cifrado (fileHash):",
         "Autoridad: Autorité d'horodatage locale"},
        {4, "Impressão carimbada pelo token (SHA-256):", "Impressão do arquivo cifrado (fileHash):",
         "Autoridade: Autorité d'horodatage locale"},
    };
    for (const Page& page : pages) {
        SCOPED_TRACE(page.number);
        const auto text = pdfPageText(dir.path / "certificate.pdf", page.number);
        if (!text) {
            // The skip leaves the whole test, so without pdftotext the openssl checks below do not
            // run either.
            GTEST_SKIP() << "pdftotext is not installed";
        }
        EXPECT_NE(text->find(page.authorityLine), std::string::npos) << *text;
        // The value must stand on the line directly under its own label. Finding it anywhere on
        // the page would not show that the two digests were kept apart.
        EXPECT_NE(text->find(std::string(page.stampedLabel) + "\n" + hex(stamped)), std::string::npos)
            << *text;
        EXPECT_NE(text->find(R"({"fileHash","pqcAlgorithm","publicKey","signature","v":1})"),
                  std::string::npos);
        EXPECT_NE(text->find(std::string(page.fingerprintLabel) + "\n" + fingerprint), std::string::npos);
        EXPECT_NE(text->find("openssl ts -verify -digest"), std::string::npos);
    }
    // The printed digest is the token's: openssl accepts it and refuses the fingerprint.
    const int good = verifyReply(dir.path / "reply.tsr", *authority, hex(stamped));
    if (good == -1) {
        GTEST_SKIP() << "openssl is not installed";
    }
    EXPECT_EQ(good, 0);
    EXPECT_NE(verifyReply(dir.path / "reply.tsr", *authority, fingerprint), 0);
}

} // namespace QV_UNIT_ID
} // namespace
