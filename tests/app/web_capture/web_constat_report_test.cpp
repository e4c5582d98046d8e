// The capture report as a reader sees it: poppler's tools read the written PDF (page size, embedded
// fonts, text, images), so the checks do not trust our own writer.
#include "await_task.h"
#include "page_screenshot.h"
#include "pdf_checks.h"
#include "pdf_context_fixture.h"
#include "web_capture/models/web_constat_time.h"
#include "web_capture/report/build_web_constat_pdf.h"
#include "web_capture/report/format_pdf_date_time.h"
#include "web_capture/report/ip_address_kind.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <ctime>
#include <gtest/gtest.h>

namespace qw = quorvantis::web_capture;
namespace qp = quorvantis::proofs;
using quorvantis::testing::ReadPdf;

namespace {
namespace QV_UNIT_ID {

// Turns a sample record into PDFs and checks their text, fonts, page size and images, then checks
// two helpers on their own: the sorting of IP addresses into kinds and the writing of local times.
// In the report tests, record() gives a complete anchored capture, the test changes the fields it
// is about, if any, and report() builds the PDF and reads it back for the expectations. The
// screenshots are real files in a temporary folder, so a test can delete or damage them between
// two reports.
constexpr int kShotWidth = 320;
// The size is what screenshotImages() recognises a screenshot by, so no other image in the report
// may share it. The caption test also spells it out as "320 × 180 pixels" and has to change with
// it.
constexpr int kShotHeight = 180;

QString artifacts() {
    // Under the build directory and not in a temporary folder, so what is written there can still
    // be looked at after a run.
    return QStringLiteral(QV_BUILD_DIR "/test-artifacts/web_capture_report");
}

QByteArray png(const QColor& colour) {
    return quorvantis::testing::pageScreenshotPng(QSize(kShotWidth, kShotHeight), colour);
}

class WebConstatReportTest : public ::testing::Test {
protected:
    // Deleted with its contents when the test ends, so a record's screenshot paths are valid only
    // within its own test.
    QTemporaryDir shots;

    // Opening for writing empties an existing file, so a further call of record() writes both
    // pictures afresh. A test that deletes or damages a picture must therefore keep using the
    // record it already has. The file is closed on return, before the path is used.
    QString writeShot(const QString& name, const QColor& colour) {
        const QString path = shots.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(png(colour));
        return path;
    }

    // An anchored capture of two pages, ML-DSA-87, with a qualified timestamp.
    qw::WebConstat record() {
        qw::WebConstat r;
        r.id = QStringLiteral("3f4e5d6c7b8a99aa");
        r.title = QStringLiteral("Offre de location été 2026");
        r.timestamp = *qw::parseWebConstatTime(QStringLiteral("2026-12-16T10:00:05.120Z"));
        r.status = qw::WebConstatStatus::anchored;
        // Filled by position: address, clock offset in milliseconds, whether a proxy was detected,
        // system name and a time. The fields that say where these values came from stay unset
        // here; the test on the audit's sources fills them.
        r.auditReport = {QStringLiteral("203.0.113.7"), 12, true, QStringLiteral("linux Debian GNU/Linux 12"),
                         QStringLiteral("2026-12-16T09:59:58.004Z")};
        // The second capture has no HTML and "N/A" for its address, so the ordinary reports also
        // cover a page with those gaps.
        r.captures = {{QStringLiteral("https://example.org/offre"),
                       writeShot(QStringLiteral("a.png"), Qt::red), QStringLiteral("<html></html>"),
                       QStringLiteral("93.184.216.34"), QStringLiteral("2026-12-16T10:00:01.100Z")},
                      {QStringLiteral("https://example.org/conditions"),
                       writeShot(QStringLiteral("b.png"), Qt::blue), QString(), QStringLiteral("N/A"),
                       QStringLiteral("2026-12-16T10:00:02.000Z")}};
        r.fileHash = QStringLiteral("9f86d081884c7d659a2feaa0c55ad015a3bf4f1b2b0b822cd15d6c15b0f00a08");
        r.txid = QStringLiteral("bNbA3TEQVL60xlgCcqdz4ZPHFZ711cZ3hmkpGttDt_U");
        // The hexadecimal lengths of ML-DSA-87 values: a signature of 4627 bytes gives 9254
        // characters and a public key of 2592 bytes gives 5184. Both are well over 256 characters,
        // so the report cuts them.
        r.signature = QString(9254, u'a');
        r.publicKey = QString(5184, u'b');
        r.pqcAlgorithm = QStringLiteral("ML-DSA-87");
        r.timestampStatus = QStringLiteral("ok");
        r.timestampedAt = QStringLiteral("2026-12-16T10:00:07Z");
        r.tsaProvider = QStringLiteral("Autorité de test");
        return r;
    }

    static ReadPdf report(const qw::WebConstat& r, const qp::PdfContext& context, const QString& name) {
        // The build is a coroutine and is run to its end here, so the tools read a complete
        // document.
        const QByteArray pdf = quorvantis::testing::awaitTask(qw::buildWebConstatPdf(r, context));
        return quorvantis::testing::readPdf(pdf, artifacts(), name + QStringLiteral(".pdf"));
    }
    // Loads the plain context of a language; the other overload is for a test that alters the
    // context first.
    static ReadPdf report(const qw::WebConstat& r, const QString& language, const QString& name) {
        return report(r, qp::testing::loadContext(language), name);
    }

    // The rows of "pdfimages -list" that are screenshots (the logo has another size).
    static int screenshotImages(const ReadPdf& pdf) {
        int count = 0;
        for (const QString& line : pdf.images.split(u'\n', Qt::SkipEmptyParts)) {
            const QStringList columns = line.split(u' ', Qt::SkipEmptyParts);
            // pdfimages puts page, number, type, width and height first, so the width is column 3
            // and the height column 4, counted from zero. The size check also passes over the
            // header rows, and the length check keeps short rows from being read past their end.
            if (columns.size() > 4 && columns[3] == QString::number(kShotWidth) &&
                columns[4] == QString::number(kShotHeight)) {
                ++count;
            }
        }
        return count;
    }
    // Finds the text anywhere, even inside a line, but not across a line break. Sentences that may
    // wrap are searched in the simplified text instead.
    static bool holds(const ReadPdf& pdf, const QString& text) { return pdf.text.contains(text); }
};

TEST_F(WebConstatReportTest, AnA4ReportEmbedsItsLanguagesFacesAndTheMonospaceFace) {
    const struct {
        const char* language;
        // The closing hyphen matters: "NotoSans-" does not match "NotoSansArabic-", so each case
        // asks for its own face.
        const char* face;
        const char* title;
    } cases[] = {{"fr", "NotoSans-", "Rapport de constat web"},
                 {"ar", "NotoSansArabic-", "تقرير معاينة الويب"},
                 {"en", "NotoSans-", "Web capture report"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.language);
        const QString language = QString::fromLatin1(c.language);
        const ReadPdf pdf = report(record(), language, QStringLiteral("report_") + language);
        // A4 is 210 × 297 mm, or 595.28 × 841.89 points; the pattern also takes the rounded 595 ×
        // 842.
        EXPECT_TRUE(pdf.info.contains(
            QRegularExpression(QStringLiteral("Page size:\\s+595(\\.28)? x 84(2|1\\.89) pts \\(A4\\)"))))
            << pdf.info.toStdString();
        EXPECT_GE(pdf.pages(), 2);
        bool face = false;
        bool mono = false;
        // The first two lines of the font list are the column titles and the dashes under them.
        const QStringList rows = pdf.fonts.split(u'\n', Qt::SkipEmptyParts).mid(2);
        EXPECT_FALSE(rows.isEmpty());
        for (const QString& row : rows) {
            // name, type words, encoding, then the emb, sub and uni columns: every font is embedded.
            const QStringList columns = row.split(u' ', Qt::SkipEmptyParts);
            // Counted from the end, because the type may be several words. The last five columns
            // are emb, sub, uni and the two numbers of the object id, so emb is at size - 5: in "X
            // CID TrueType Identity-H yes yes yes 12 0" that is 9 - 5 = 4, the first "yes".
            ASSERT_GE(columns.size(), 7) << row.toStdString();
            EXPECT_EQ(columns[columns.size() - 5], QStringLiteral("yes")) << row.toStdString();
            // Searched inside the name and not at its start, since a subset font carries a tag
            // such as "ABCDEF+" in front.
            face = face || columns[0].contains(QString::fromLatin1(c.face));
            mono = mono || columns[0].contains(QStringLiteral("NimbusMonoPS"));
        }
        EXPECT_TRUE(face) << pdf.fonts.toStdString();
        EXPECT_TRUE(mono) << pdf.fonts.toStdString();
        EXPECT_TRUE(pdf.hasLine(QString::fromUtf8(c.title))) << pdf.text.toStdString();
        // The monospace lines read left to right in every language.
        EXPECT_TRUE(pdf.lines().contains(record().fileHash)) << pdf.text.toStdString();
        EXPECT_EQ(screenshotImages(pdf), 2);
        // The first page as a picture, for a look.
        quorvantis::testing::runTool(
            QStringLiteral("pdftoppm"),
            {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("80"), QStringLiteral("-f"),
             QStringLiteral("1"), QStringLiteral("-l"), QStringLiteral("1"), pdf.path,
             artifacts() + QStringLiteral("/report_") + language + QStringLiteral("_page")});
    }
}

TEST_F(WebConstatReportTest, AnEmptyTextSectionShowsTheKeysInTheOrderOfTheBody) {
    qp::PdfContext context = qp::testing::loadContext(QStringLiteral("fr"));
    // With no texts at all a lookup finds nothing and the key itself is printed, so the page shows
    // its structure free of any language's wording.
    context.translations = qp::PdfTranslations(
        QStringLiteral("fr"), nlohmann::ordered_json{{"pdf", nlohmann::ordered_json::object()}});
    qw::WebConstat r = record();
    // One capture is kept, so the list below names the rows of a capture only once.
    r.captures.resize(1);
    const ReadPdf pdf = report(r, context, QStringLiteral("report_keys"));
    // Labels go through "common.label", which shows alone when missing; the values and headings show
    // their own keys.
    const QStringList order{QStringLiteral("constat.header"),
                            QStringLiteral("constat.title"),
                            QStringLiteral("Offre de location"),
                            QStringLiteral("constat.standard_value"),
                            QStringLiteral("constat.date_time_value"),
                            QStringLiteral("common.anchored_on_arweave"),
                            *r.txid,
                            QStringLiteral("constat.section_audit"),
                            QStringLiteral("203.0.113.7"),
                            QStringLiteral("+12 ms"),
                            QStringLiteral("constat.proxy_detected"),
                            QStringLiteral("linux Debian"),
                            QStringLiteral("2026-12-16T09:59:58.004Z"),
                            QStringLiteral("constat.section_captures"),
                            QStringLiteral("constat.capture"),
                            QStringLiteral("https://example.org/offre"),
                            QStringLiteral("93.184.216.34"),
                            QStringLiteral("2026-12-16T10:00:01.100Z"),
                            QStringLiteral("constat.section_crypto"),
                            r.fileHash,
                            r.txid->left(43),
                            QStringLiteral("constat.truncated"),
                            QStringLiteral("constat.truncated"),
                            QStringLiteral("2026-12-16T10:00:07Z"),
                            QStringLiteral("Autorité de test"),
                            QStringLiteral("constat.token_valid"),
                            QStringLiteral("constat.algorithms_title"),
                            QStringLiteral("constat.algorithms_text"),
                            QStringLiteral("constat.footer"),
                            QStringLiteral("common.page")};
    // Each search starts where the previous match ended. That enforces the order, and it makes a
    // repeated entry count twice: "constat.truncated" has to be found once for the signature and
    // once more for the public key.
    qsizetype at = 0;
    for (const QString& expected : order) {
        const qsizetype found = pdf.text.indexOf(expected, at);
        // Fatal, because indexOf gives -1 for a missing text and the later searches would then
        // start from a wrong position.
        ASSERT_GE(found, 0) << "after " << at << ": " << expected.toStdString() << "\n"
                            << pdf.text.toStdString();
        at = found + expected.size();
    }
    EXPECT_GE(pdf.text.count(QStringLiteral("common.label")), 14);
}

TEST_F(WebConstatReportTest, LongValuesTakeLinesOf64AndAreCutAfter256) {
    const struct {
        const char* name;
        qsizetype length;
        int lines;
        bool truncated;
    } cases[] = {{"a fingerprint's 64", 64, 1, false},
                 {"256", 256, 4, false},
                 {"257", 257, 4, true},
                 {"43 of a txid", 43, 1, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QString value;
        // Each run of 64 characters gets its own letter, from 'c' on, so a line can be recognised
        // by its content. The sample public key is all 'b' and cannot be mistaken for one. The
        // closing Z marks the last character: 257 gives 64 each of c, d, e and f, then Z alone on
        // what would be a fifth line.
        for (qsizetype i = 0; i < c.length - 1; ++i) {
            value.append(QChar(u'c' + int(i / 64)));
        }
        value.append(u'Z');
        qw::WebConstat r = record();
        r.signature = value;
        const ReadPdf pdf = report(r, QStringLiteral("fr"), QStringLiteral("report_value_%1").arg(c.length));
        const QStringList lines = pdf.lines();
        for (int line = 0; line < 4; ++line) {
            const QString chunk = value.mid(line * 64, 64);
            EXPECT_EQ(line < c.lines, !chunk.isEmpty() && lines.contains(chunk)) << line;
        }
        // The count in the message is that of the full value, not of the 256 characters shown.
        EXPECT_EQ(c.truncated, holds(pdf, QStringLiteral("valeur tronquée (257 caractères au total)")));
        // The public key of 5184 characters is always cut.
        EXPECT_TRUE(holds(pdf, QStringLiteral("valeur tronquée (5184 caractères au total)")));
        // The 257th character is cut off and must not stand on a line of its own.
        EXPECT_FALSE(c.truncated && lines.contains(QStringLiteral("Z")));
    }
}

TEST_F(WebConstatReportTest, TimestampRowsOnlyForAnOkStatusWithItsTime) {
    const struct {
        const char* name;
        std::optional<QString> status;
        std::optional<QString> at;
        std::optional<QString> provider;
        // Null when no timestamp rows are expected; the checks below derive that from this field.
        const char* authority;
        // Only a qualified authority's timestamp is called eIDAS.
        const char* label;
    } cases[] = {
        {"ok with time and authority", QStringLiteral("ok"), QStringLiteral("2026-12-16T10:00:07Z"),
         QStringLiteral("Autorité de test"), "Autorité de test", "Horodatage RFC 3161"},
        {"ok with a qualified authority", QStringLiteral("ok"), QStringLiteral("2026-12-16T10:00:07Z"),
         QStringLiteral("Quorvantis Qualified TSA"), "Quorvantis Qualified TSA", "Horodatage eIDAS"},
        {"ok without authority", QStringLiteral("ok"), QStringLiteral("2026-12-16T10:00:07Z"), std::nullopt,
         "Quorvantis Qualified TSA", "Horodatage RFC 3161"},
        {"ok without time", QStringLiteral("ok"), std::nullopt, QStringLiteral("Autorité de test"), nullptr,
         nullptr},
        {"failed", QStringLiteral("failed"), QStringLiteral("2026-12-16T10:00:07Z"), std::nullopt, nullptr,
         nullptr},
        {"OK in capitals", QStringLiteral("OK"), QStringLiteral("2026-12-16T10:00:07Z"), std::nullopt,
         nullptr, nullptr},
        {"no status", std::nullopt, QStringLiteral("2026-12-16T10:00:07Z"), std::nullopt, nullptr, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        qw::WebConstat r = record();
        r.timestampStatus = c.status;
        r.timestampedAt = c.at;
        r.tsaProvider = c.provider;
        const ReadPdf pdf = report(r, QStringLiteral("fr"), QStringLiteral("report_timestamp"));
        const bool rows = c.authority != nullptr;
        // Compared as equal, so the row must be there when expected and missing otherwise. The
        // status is matched exactly: "OK" in capitals gives no rows.
        EXPECT_EQ(rows, pdf.hasLayoutLine(QStringLiteral("Statut du jeton : Valide")));
        if (rows) {
            EXPECT_TRUE(
                pdf.hasLayoutLine(QString::fromUtf8(c.label) + QStringLiteral(" : 2026-12-16T10:00:07Z")));
            EXPECT_TRUE(pdf.hasLayoutLine(QStringLiteral("Autorité d'horodatage : ") +
                                          QString::fromUtf8(c.authority)));
        }
        // Searches the whole document and not just the timestamp row, so the term may not turn up
        // elsewhere in the other cases.
        EXPECT_EQ(holds(pdf, QStringLiteral("Horodatage eIDAS")),
                  c.label != nullptr && QString::fromUtf8(c.label) == QStringLiteral("Horodatage eIDAS"));
        // This line stands in for the rows, so a report shows either the rows or this line.
        EXPECT_EQ(!rows, pdf.hasLayoutLine(QStringLiteral("Horodatage : Non disponible pour ce constat")));
    }
}

TEST_F(WebConstatReportTest, TheTransactionShowsOnlyForAnAnchoredRecordThatHasOne) {
    const struct {
        const char* name;
        qw::WebConstatStatus status;
        // Absent and present but empty are different values here, yet the report must treat both
        // as having no transaction.
        std::optional<QString> txid;
        bool shown;
        const char* statusText;
    } cases[] = {
        {"anchored with txid", qw::WebConstatStatus::anchored,
         QStringLiteral("bNbA3TEQVL60xlgCcqdz4ZPHFZ711cZ3hmkpGttDt_U"), true, "Ancré sur Arweave"},
        {"draft holding a txid", qw::WebConstatStatus::draft,
         QStringLiteral("bNbA3TEQVL60xlgCcqdz4ZPHFZ711cZ3hmkpGttDt_U"), false, "Brouillon local, non ancré"},
        {"anchored without txid", qw::WebConstatStatus::anchored, std::nullopt, false, "Ancré sur Arweave"},
        {"anchored with an empty txid", qw::WebConstatStatus::anchored, QString(), false,
         "Ancré sur Arweave"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        qw::WebConstat r = record();
        r.status = c.status;
        r.txid = c.txid;
        const ReadPdf pdf = report(r, QStringLiteral("fr"), QStringLiteral("report_txid"));
        // The status text follows the status alone: an anchored record without a transaction still
        // reads as anchored.
        EXPECT_TRUE(pdf.hasLayoutLine(QStringLiteral("Statut : ") + QString::fromUtf8(c.statusText)));
        // Once in the title box, once as a block.
        EXPECT_EQ(pdf.text.count(QStringLiteral("bNbA3TEQVL60xlgCcqdz4ZPHFZ711cZ3hmkpGttDt_U")),
                  c.shown ? 2 : 0);
        // The label is counted as well, so that a hidden transaction does not leave an empty row
        // behind.
        EXPECT_EQ(pdf.text.count(QStringLiteral("Transaction Arweave")), c.shown ? 2 : 0);
    }
}

TEST_F(WebConstatReportTest, TheClockOffsetAndTheAlgorithmAreWrittenOut) {
    const struct {
        const char* name;
        qint64 offset;
        std::optional<QString> algorithm;
        // The sign is always written, with a plus for zero too.
        const char* offsetText;
        // Three ways to a label: ML-DSA-87 gains the name of its standard, a missing algorithm
        // gets the fallback "Crystals-Dilithium-5", and another id is printed as it stands.
        const char* label;
    } cases[] = {{"zero, ML-DSA-87", 0, QStringLiteral("ML-DSA-87"), "+0 ms", "ML-DSA-87 (FIPS 204)"},
                 {"behind, no algorithm", -15, std::nullopt, "-15 ms", "Crystals-Dilithium-5"},
                 {"ahead, another id", 1200, QStringLiteral("SLH-DSA"), "+1200 ms", "SLH-DSA"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        qw::WebConstat r = record();
        r.auditReport.ntpOffsetMs = c.offset;
        r.pqcAlgorithm = c.algorithm;
        const ReadPdf pdf = report(r, QStringLiteral("fr"), QStringLiteral("report_offset"));
        const QString offset = QString::fromLatin1(c.offsetText);
        const QString label = QString::fromLatin1(c.label);
        EXPECT_TRUE(pdf.hasLayoutLine(QStringLiteral("Synchronisation NTP : ") + offset))
            << pdf.text.toStdString();
        // The offset is written a second time, in brackets, and both places must agree.
        EXPECT_TRUE(holds(pdf, QStringLiteral("(écart d'horloge ") + offset + u')'));
        EXPECT_TRUE(pdf.hasLine(QStringLiteral("Signature ") + label + QStringLiteral(" :")));
        EXPECT_TRUE(pdf.hasLine(QStringLiteral("Clé publique ") + label + QStringLiteral(" :")));
        EXPECT_TRUE(holds(pdf, QStringLiteral("post-quantique ") + label));
        // The footer of every page names it.
        EXPECT_EQ(pdf.text.count(QStringLiteral("signature ") + label), pdf.pages());
    }
}

TEST_F(WebConstatReportTest, WithoutCapturesTheCryptographyFollowsTheirHeading) {
    qw::WebConstat r = record();
    r.captures.clear();
    const ReadPdf pdf = report(r, QStringLiteral("fr"), QStringLiteral("report_no_captures"));
    QStringList lines = pdf.lines();
    // With the blank lines gone, the next index is the next printed line.
    lines.removeAll(QString());
    const qsizetype heading = lines.indexOf(QStringLiteral("Pages capturées (0)"));
    ASSERT_GE(heading, 0) << pdf.text.toStdString();
    // value() gives an empty string past the end of the list, so a heading on the last line fails
    // the comparison instead of reading out of range.
    EXPECT_EQ(lines.value(heading + 1), QStringLiteral("Données cryptographiques"));
    EXPECT_EQ(screenshotImages(pdf), 0);
}

TEST_F(WebConstatReportTest, ADeletedOrUndecodableScreenshotLeavesItsRowsWithoutPicture) {
    // The same record is used to the end of the test, since another call of record() would write
    // both pictures again.
    qw::WebConstat r = record();
    // The report with both pictures is the baseline; it shows that the lower counts below come
    // from the changed files.
    const ReadPdf both = report(r, QStringLiteral("fr"), QStringLiteral("report_both_shots"));
    ASSERT_TRUE(QFile::remove(r.captures[1].screenshotPath));
    const ReadPdf deleted = report(r, QStringLiteral("fr"), QStringLiteral("report_deleted_shot"));
    EXPECT_EQ(screenshotImages(both), 2);
    EXPECT_EQ(screenshotImages(deleted), 1);
    // The rows of the capture come from the record and stay when its picture is gone.
    EXPECT_TRUE(deleted.hasLayoutLine(QStringLiteral("URL : https://example.org/conditions")));
    EXPECT_TRUE(deleted.hasLine(QStringLiteral("Capture 2")));
    QFile broken(r.captures[0].screenshotPath);
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // Starts like a PNG signature but holds no picture, so the first bytes alone must not be
    // enough to have it drawn.
    broken.write("\x89PNG pas une image");
    // Closed before the report is built, so that the bytes have reached the file.
    broken.close();
    EXPECT_EQ(screenshotImages(report(r, QStringLiteral("fr"), QStringLiteral("report_no_shot"))), 0);
    // Cut after its header, a picture still gives its size but no longer decodes when its page is drawn.
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // A PNG starts with 8 bytes of signature and a 25-byte header chunk that holds the size, 33 in
    // all. The first 64 bytes therefore still give 320 × 180, while the pixel data is cut off.
    broken.write(png(Qt::red).left(64));
    broken.close();
    const ReadPdf cut = report(r, QStringLiteral("fr"), QStringLiteral("report_cut_shot"));
    EXPECT_EQ(screenshotImages(cut), 0);
    EXPECT_TRUE(cut.hasLine(QStringLiteral("Capture 1")));
}

TEST(IpAddressKindTest, OnlyAnAddressOutsideTheLocalRangesIsPublic) {
    using qw::IpAddressKind;
    const struct {
        const char* address;
        IpAddressKind kind;
    } cases[] = {
        {"203.0.113.7", IpAddressKind::publicAddress},
        {"8.8.8.8", IpAddressKind::publicAddress},
        {"2a00:1450:4007:80c::200e", IpAddressKind::publicAddress},
        {"127.0.0.1", IpAddressKind::loopback},
        {"127.8.9.10", IpAddressKind::loopback},
        {"::1", IpAddressKind::loopback},
        {"::ffff:127.0.0.1", IpAddressKind::loopback},
        {"10.1.2.3", IpAddressKind::privateNetwork},
        {"172.16.0.1", IpAddressKind::privateNetwork},
        {"172.31.255.254", IpAddressKind::privateNetwork},
        {"172.32.0.1", IpAddressKind::publicAddress},
        {"192.168.1.5", IpAddressKind::privateNetwork},
        {"100.64.0.9", IpAddressKind::privateNetwork},
        {"fd12:3456::1", IpAddressKind::privateNetwork},
        {"::ffff:192.168.0.1", IpAddressKind::privateNetwork},
        {"169.254.10.20", IpAddressKind::linkLocal},
        {"fe80::1", IpAddressKind::linkLocal},
        {" 127.0.0.1 ", IpAddressKind::loopback},
        {"indisponible", IpAddressKind::notAnAddress},
        {"", IpAddressKind::notAnAddress},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.address);
        EXPECT_EQ(qw::ipAddressKindOf(QString::fromLatin1(c.address)), c.kind);
    }
}

TEST_F(WebConstatReportTest, TheAuditNamesItsSourcesAndCallsOnlyAPublicAddressPublic) {
    const struct {
        const char* name;
        QString address;
        // Server time minus machine time, so a positive offset means the machine is behind: 12
        // reads as "en retard de 12 ms" and -250 as "en avance de 250 ms", with the sign dropped
        // from the sentence.
        qint64 offset;
        // False leaves the source fields unset, as in an audit that did not keep them; their rows
        // must then be missing.
        bool sources;
        QString ipLine;
        QString side;
    } cases[] = {
        {"public, behind, sources kept", QStringLiteral("203.0.113.7"), 12, true,
         QStringLiteral("Adresse IP publique : 203.0.113.7"),
         QStringLiteral("Horloge de la machine en retard de 12 ms")},
        {"loopback, ahead, sources kept", QStringLiteral("127.0.0.1"), -250, true,
         QStringLiteral("Adresse IP : 127.0.0.1 — boucle locale, adresse non publique"),
         QStringLiteral("Horloge de la machine en avance de 250 ms")},
        {"link-local, on time, an older audit", QStringLiteral("fe80::1"), 0, false,
         QStringLiteral("Adresse IP : fe80::1 — lien local, adresse non publique"),
         QStringLiteral("Horloge de la machine à l'heure du serveur")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        qw::WebConstat r = record();
        r.auditReport.ipAddress = c.address;
        r.auditReport.ntpOffsetMs = c.offset;
        if (c.sources) {
            r.auditReport.ipLookupUrl = QStringLiteral("http://127.0.0.1:8080/ip");
            r.auditReport.ntpServer = QStringLiteral("127.0.0.1:4123");
            r.auditReport.proxyMethod = QStringLiteral("env+system");
            r.auditReport.osSource = QStringLiteral("/etc/os-release (PRETTY_NAME)");
        }
        const ReadPdf pdf = report(r, QStringLiteral("fr"), QStringLiteral("report_sources"));
        EXPECT_TRUE(pdf.hasLayoutLine(c.ipLine)) << pdf.layout.toStdString();
        // The other address lines say "adresse non publique", which this search does not match, so
        // only the public address may carry the label.
        EXPECT_EQ(pdf.text.contains(QStringLiteral("Adresse IP publique")), c.address == u"203.0.113.7");
        // The explanation may take two lines.
        const QString flat = pdf.text.simplified();
        EXPECT_TRUE(flat.contains(c.side)) << pdf.text.toStdString();
        EXPECT_TRUE(flat.contains(QStringLiteral("(écart = heure du serveur − heure de la machine)")));
        EXPECT_EQ(c.sources,
                  pdf.hasLayoutLine(QStringLiteral("Adresse IP demandée à : http://127.0.0.1:8080/ip")));
        EXPECT_EQ(c.sources, pdf.hasLayoutLine(QStringLiteral("Serveur NTP interrogé : 127.0.0.1:4123")));
        // The stored method is the short "env+system"; the report spells it out as a sentence that
        // names the variables.
        EXPECT_EQ(c.sources, holds(pdf, QStringLiteral("Variables http_proxy, https_proxy et all_proxy")));
        EXPECT_EQ(c.sources, pdf.hasLayoutLine(
                                 QStringLiteral("Nom du système lu dans : /etc/os-release (PRETTY_NAME)")));
        // The system name is printed in every case; only the row saying where it was read depends
        // on the sources.
        EXPECT_TRUE(pdf.hasLayoutLine(QStringLiteral("Système d'exploitation : linux Debian GNU/Linux 12")));
    }
}

TEST_F(WebConstatReportTest, EachPictureIsSaidToBeTheVisiblePartWithItsSize) {
    qw::WebConstat r = record();
    // One picture of two is removed, so a single caption shows that the text belongs to a picture
    // that was drawn and not to each capture.
    ASSERT_TRUE(QFile::remove(r.captures[1].screenshotPath));
    const ReadPdf pdf = report(r, QStringLiteral("fr"), QStringLiteral("report_visible_part"));
    EXPECT_EQ(
        pdf.text.count(QStringLiteral("Partie visible de la page dans le navigateur, 320 × 180 pixels")), 1)
        << pdf.text.toStdString();
    EXPECT_EQ(screenshotImages(pdf), 1);
}

// The token stamps the proof's four values, not the fingerprint: the report says so and gives the digest
// that `openssl ts -verify -digest` takes.
TEST_F(WebConstatReportTest, TheTokenRowsNameTheStampedJsonAndGiveItsDigest) {
    const struct {
        const char* language;
        // For Arabic only the Latin word "JSON" is looked for.
        const char* says;
    } cases[] = {{"fr", "SHA-256 du JSON compact"}, {"en", "SHA-256 of the compact JSON"}, {"ar", "JSON"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.language);
        // Kept in a variable so that the digest checked below is taken from the very record that
        // was printed.
        const qw::WebConstat r = record();
        const ReadPdf pdf = report(r, QString::fromLatin1(c.language), QStringLiteral("report_token"));
        EXPECT_TRUE(pdf.text.simplified().contains(QString::fromUtf8(c.says))) << pdf.text.toStdString();
        // Both in monospace lines, left to right in every language.
        const QStringList lines = pdf.lines();
        // The JSON is shown by its shape: the key names in order, with a value for "v" only.
        EXPECT_TRUE(
            lines.contains(QStringLiteral(R"({"fileHash","pqcAlgorithm","publicKey","signature","v":1})")))
            << pdf.text.toStdString();
        EXPECT_TRUE(lines.contains(r.stampedDigestHex())) << pdf.text.toStdString();
    }
    // Differs from the records above in its status alone, so a missing digest here is due to that
    // status.
    qw::WebConstat unstamped = record();
    unstamped.timestampStatus = QStringLiteral("failed");
    EXPECT_FALSE(report(unstamped, QStringLiteral("fr"), QStringLiteral("report_no_token"))
                     .lines()
                     .contains(unstamped.stampedDigestHex()));
}

// The machine's zone decides; every field but the year on two digits.
TEST(FormatPdfDateTimeTest, GivesTheLocalTimeOfTheMoment) {
    // TZ belongs to the whole process, so it is put back at the end for the tests that run after
    // this one.
    const QByteArray saved = qgetenv("TZ");
    const struct {
        const char* zone;
        const char* moment;
        const char* text;
    } cases[] = {{"UTC", "2026-01-02T03:04:05Z", "02/01/2026 03:04:05"},
                 {"Europe/Paris", "2026-07-01T22:05:09Z", "02/07/2026 00:05:09"},
                 {"America/New_York", "2026-07-01T22:05:09Z", "01/07/2026 18:05:09"},
                 {"Asia/Kolkata", "2026-12-31T20:00:00.999Z", "01/01/2027 01:30:00"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.zone);
        qputenv("TZ", c.zone);
        // The C library rereads TZ here; without it the zone of the previous case could stay in
        // force.
        tzset();
        const QDateTime moment = QDateTime::fromString(QString::fromLatin1(c.moment), Qt::ISODateWithMs);
        // Worked through: Paris is two hours ahead in July, so 22:05:09Z falls on the next day at
        // 00:05:09. Kolkata is 5:30 ahead, so 20:00 on 31 December becomes 01:30 on 1 January
        // 2027, and the .999 is dropped, not rounded up.
        EXPECT_EQ(qw::formatPdfDateTime(moment), QString::fromLatin1(c.text));
        // The same moment held as local time must give the same text, so the zone is not applied
        // twice.
        EXPECT_EQ(qw::formatPdfDateTime(moment.toLocalTime()), QString::fromLatin1(c.text));
    }
    // A null array means the variable was not set at all, which differs from set but empty, so it
    // is removed again and not set to an empty value.
    if (saved.isNull()) {
        qunsetenv("TZ");
    } else {
        qputenv("TZ", saved);
    }
    tzset();
}

} // namespace QV_UNIT_ID
} // namespace
