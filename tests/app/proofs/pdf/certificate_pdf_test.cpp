// The proof certificate as a reader sees it: poppler's tools read the written PDF (page size, embedded
// fonts, text, images), so the checks do not trust our own writer.
#include "await_task.h"
#include "pdf_checks.h"
#include "pdf_context_fixture.h"
#include "proofs/pdf/build_proof_certificate_pdf.h"
#include "proofs/pdf/certificate_pages.h"
#include "proofs/pdf/pdf_text.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace qp = quorvantis::proofs;
namespace qn = quorvantis::notarisation;
using Json = nlohmann::ordered_json;

namespace {
namespace QV_UNIT_ID {

// A file that cannot be opened fails the test but does not stop it: the caller goes on with empty
// bytes.
QByteArray readFile(const QString& path) {
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    return file.readAll();
}

// Parses the stored record anew on each call, so a test can change fields of its copy without
// touching what other tests see. Text that is no JSON throws out of the parse.
qn::NotarisationRecord anchoredRecord() {
    const QByteArray text =
        readFile(QStringLiteral(QV_SOURCE_DIR "/tests/data/proofs/certificate/anchored_record.json"));
    return qn::NotarisationRecord::fromMap(Json::parse(text.toStdString()));
}

using quorvantis::testing::runTool;
using ReadCertificate = quorvantis::testing::ReadPdf;

ReadCertificate readCertificate(const QByteArray& pdf, const QString& name) {
    return quorvantis::testing::readPdf(pdf, QStringLiteral(QV_BUILD_DIR "/test-artifacts/certificate"),
                                        name);
}

// Gives a real JPEG of exactly the asked pixel size. The photo test recognises its images in the
// PDF by that size, so width and height matter more than the picture.
QByteArray jpeg(int width, int height, const QColor& colour) {
    QImage image(width, height, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient gradient(0, 0, width, height);
    gradient.setColorAt(0, colour);
    gradient.setColorAt(1, Qt::white);
    painter.fillRect(image.rect(), gradient);
    // Painting ends here, before the image is encoded; otherwise the painter would stay active on
    // it until the function returns.
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG", 85);
    return bytes;
}

// Each inner pair with a text first becomes a key and its value, so the braces build nested
// objects. Only the name, the latitude and the mocked flag vary; the fixed altitude 35 is what the
// tests expect back as "35.0 m".
Json photoEntry(const char* fileName, double latitude, bool mocked) {
    return {{"fileName", fileName},
            {"capturedAt", "2025-03-01T10:00:00Z"},
            {"location",
             {{"latitude", latitude},
              {"longitude", 2.3522},
              {"altitude", 35},
              {"accuracy", 4.2},
              {"isMocked", mocked}}}};
}

// Records the calls of the two embedding callbacks in the order they arrive. Both lambdas hold a
// pointer to this object, so it must stay in place and outlive the build that was given them.
struct Embedding {
    std::vector<std::pair<int, int>> embedded;
    // The index is empty when the failed image is a single one rather than an entry of a photo
    // list.
    std::vector<std::optional<int>> failed;
    qp::PhotoEmbedded onEmbedded() {
        return [this](int index, int count) {
            embedded.emplace_back(index, count);
        };
    }
    qp::PhotoFailed onFailed() {
        return [this](std::optional<int> index, const QString&) {
            failed.push_back(index);
        };
    }
};

// Waits for the build to finish before returning the PDF bytes, so a test can read the calls
// collected in embedding straight afterwards. The files map may lack names from the list; such
// entries are listed without content.
QByteArray build(const qp::PdfContext& context, const qn::NotarisationRecord& record,
                 const std::optional<Json>& metadata, const QStringList& names,
                 const QHash<QString, QByteArray>& files, Embedding& embedding) {
    // A fixed time at an offset of 3600 seconds, 12:30 here being 11:30 UTC, keeps the generation
    // date independent of the clock and time zone of the machine.
    const QDateTime generated(QDate(2025, 3, 3), QTime(12, 30, 0), Qt::OffsetFromUTC, 3600);
    return quorvantis::testing::awaitTask(qp::buildProofCertificatePdf(
        names, files, generated, context, metadata, embedding.onEmbedded(), embedding.onFailed(), record));
}

// The parameter is the language code. It selects the translations and also goes into the name of
// the PDF, so the runs for different languages do not share a file name.
class CertificatePdf : public ::testing::TestWithParam<const char*> {};

TEST_P(CertificatePdf, IsA4WithEmbeddedFontsAndShowsEveryPreparedValue) {
    const QString language = QString::fromLatin1(GetParam());
    const qp::PdfContext context = qp::testing::loadContext(language);
    const qn::NotarisationRecord record = anchoredRecord();
    // The longitude is given as text on purpose: it must be read as a number and shown with six
    // decimals like the latitude, "2.3522" becoming 2.352200°.
    const Json metadata = {
        {"location", {{"latitude", 48.8566}, {"longitude", "2.3522"}, {"altitude", 35}, {"accuracy", 12.5}}}};
    Embedding embedding;
    const QStringList names{QStringLiteral("contrat.pdf"), QStringLiteral("annexes/plan.png"),
                            QStringLiteral("metadata.json")};
    // The files map is empty, so annexes/plan.png is listed in the archive but has no bytes. That
    // is why no embedding call is expected at the end of this test.
    const ReadCertificate pdf = readCertificate(build(context, record, metadata, names, {}, embedding),
                                                QStringLiteral("certificate_%1.pdf").arg(language));

    // QPdfWriter writes the media box of A4 in whole points.
    EXPECT_TRUE(pdf.info.contains(QStringLiteral("595 x 842 pts (A4)"))) << pdf.info.toStdString();
    EXPECT_GE(pdf.pages(), 3);
    // Matches one row of the font listing: the name, then type and encoding as free text, then
    // three yes/no columns and the two numbers of the object. The end anchor ties the flags to the
    // last columns; the first flag, capture 2, tells whether the font is embedded. Heading lines
    // have no such flags and drop out.
    static const QRegularExpression embedded(
        QStringLiteral("^(\\S+)\\s.*\\s(yes|no)\\s+(yes|no)\\s+(yes|no)\\s+\\d+\\s+\\d+$"),
        QRegularExpression::MultilineOption);
    QStringList embeddedFonts;
    for (auto match = embedded.globalMatch(pdf.fonts); match.hasNext();) {
        const auto font = match.next();
        EXPECT_EQ(font.captured(2), QStringLiteral("yes")) << font.captured(1).toStdString();
        embeddedFonts << font.captured(1);
    }
    // The hyphen in "NotoSans-" matters, since "NotoSans" alone would also be found in
    // NotoSansArabic. These name checks also catch a listing in which no row matched, where the
    // loop above would check nothing.
    const QString regular =
        language == QLatin1String("ar") ? QStringLiteral("NotoSansArabic") : QStringLiteral("NotoSans-");
    EXPECT_TRUE(embeddedFonts.join(u' ').contains(regular)) << pdf.fonts.toStdString();
    EXPECT_TRUE(embeddedFonts.join(u' ').contains(QStringLiteral("NimbusMonoPS"))) << pdf.fonts.toStdString();

    for (const char* shown : {"48.856600°", "2.352200°", "35.0 m", "12.5 m", "dossier.zip",
                              "ML-DSA-87 (FIPS 204)", "contrat.pdf", "annexes/plan.png"}) {
        EXPECT_TRUE(pdf.text.contains(QString::fromUtf8(shown))) << shown;
    }
    EXPECT_TRUE(pdf.text.contains(record.fileHash));
    EXPECT_TRUE(pdf.text.contains(qp::publicKeyFingerprint(record.publicKey)));
    // The signature as four parts, each shown as full lines of 64 characters and a shorter last one.
    const qp::CertificateData data =
        qp::prepareCertificateData(names, QDateTime::currentDateTime(), context, metadata, record);
    // Stops the test here on a wrong count, before the single lines are searched.
    ASSERT_EQ(data.signatureParts.size(), 4);
    const QStringList lines = pdf.lines();
    for (const QString& part : data.signatureParts) {
        const QStringList partLines = qp::splitIntoLines64(part).split(u'\n');
        // The record's parts have 2314 characters, the last one 2312. 36 full lines hold 2304,
        // leaving 10 or 8 for a 37th line.
        EXPECT_EQ(partLines.size(), 37);
        for (const QString& line : partLines) {
            EXPECT_TRUE(lines.contains(line)) << line.toStdString();
        }
    }
    // The token's digest is what an outside tool computes from its base64 text.
    const QString digest =
        runTool(QStringLiteral("sh"), {QStringLiteral("-c"), QStringLiteral("base64 -d | sha256sum")},
                record.tsSignatureB64->toLatin1())
            .section(u' ', 0, 0);
    // A failed command would leave a text of another length, which this catches before the search.
    // The search itself compares whole lines, so the digest must stand on a line of its own.
    EXPECT_EQ(digest.size(), 64);
    EXPECT_TRUE(lines.contains(digest));
    // On the last page the page number equals the page count, so both placeholders get the same
    // value.
    const QString lastFooter = qp::pdfTr(context, QStringLiteral("common.page"),
                                         {{QStringLiteral("page"), QString::number(pdf.pages())},
                                          {QStringLiteral("pages"), QString::number(pdf.pages())}});
    EXPECT_TRUE(pdf.hasLine(lastFooter)) << lastFooter.toStdString();
    EXPECT_TRUE(embedding.embedded.empty());
}

// Three photos are announced in the metadata and the middle one cannot be decoded. The build must
// still finish, report that photo by its position and give pages to the other two.
TEST_P(CertificatePdf, PhotoPagesFollowTheFlowAndACorruptPhotoIsReportedAndLeftOut) {
    const QString language = QString::fromLatin1(GetParam());
    const qp::PdfContext context = qp::testing::loadContext(language);
    const Json metadata = {{"photos",
                            {photoEntry("IMG_1.jpg", 48.8566, false), photoEntry("IMG_2.jpg", 48.8567, false),
                             photoEntry("IMG_3.jpg", 48.8568, false)}}};
    const QStringList names{QStringLiteral("photos/IMG_1.jpg"), QStringLiteral("photos/IMG_2.jpg"),
                            QStringLiteral("photos/IMG_3.jpg"), QStringLiteral("metadata.json")};
    // The second photo starts with the marker bytes of a JPEG, so a look at its first bytes would
    // accept it; it fails only when decoded. The other two differ in orientation, which gives each
    // its own pixel size.
    const QHash<QString, QByteArray> files{{names[0], jpeg(640, 480, Qt::darkGreen)},
                                           {names[1], QByteArray("\xFF\xD8\xFF not really a photo")},
                                           {names[2], jpeg(480, 640, Qt::darkBlue)}};
    Embedding embedding;
    const ReadCertificate pdf =
        readCertificate(build(context, anchoredRecord(), metadata, names, files, embedding),
                        QStringLiteral("certificate_%1_photos.pdf").arg(language));
    // Positions count from 1 and the total stays 3. The corrupt photo is counted here too, so this
    // callback tells that a photo was handled, not that it got a page; the failure is reported
    // separately as 2.
    EXPECT_EQ(embedding.embedded, (std::vector<std::pair<int, int>>{{1, 3}, {2, 3}, {3, 3}}));
    EXPECT_EQ(embedding.failed, (std::vector<std::optional<int>>{2}));
    // Matches rows of the image listing by type and by the pixel sizes of the two good photos,
    // capturing the page number. Images of other sizes are passed over. A photo scaled to other
    // dimensions before embedding would no longer match.
    static const QRegularExpression photoImage(
        QStringLiteral("^\\s*(\\d+)\\s+\\d+\\s+image\\s+(640\\s+480|480\\s+640)\\s"),
        QRegularExpression::MultilineOption);
    std::vector<int> photoPages;
    for (auto match = photoImage.globalMatch(pdf.images); match.hasNext();) {
        photoPages.push_back(match.next().captured(1).toInt());
    }
    // Checked first so that a missing photo prints the image listing instead of only a mismatch of
    // page numbers.
    ASSERT_EQ(photoPages.size(), 2u) << pdf.images.toStdString();
    // The two photos are the last two pages, counted in every footer.
    EXPECT_EQ(photoPages, (std::vector<int>{pdf.pages() - 1, pdf.pages()}));
    const QString firstFooter = qp::pdfTr(context, QStringLiteral("common.page"),
                                          {{QStringLiteral("page"), QStringLiteral("1")},
                                           {QStringLiteral("pages"), QString::number(pdf.pages())}});
    EXPECT_TRUE(pdf.hasLine(firstFooter)) << firstFooter.toStdString();
    EXPECT_TRUE(pdf.text.contains(QStringLiteral("IMG_3.jpg")));
    // The third photo keeps its number although the second was left out: numbers follow the place
    // in the list, not the count of pages shown.
    EXPECT_TRUE(pdf.text.contains(QStringLiteral("#3")));
}

INSTANTIATE_TEST_SUITE_P(Languages, CertificatePdf, ::testing::Values("fr", "en", "ar"));

// A context whose translation file has an empty "pdf" section, so every text shows its key.
class KeyedCertificate : public ::testing::Test {
protected:
    // Builds a small asset folder in a temporary directory: the real fonts and logo, but own
    // translation files. A failed assertion in here makes the framework skip the test body, so a
    // broken folder does not show up as missing texts.
    void SetUp() override {
        for (const char* file : {"fonts/pdf/NotoSans-Regular.ttf", "fonts/pdf/NotoSans-Bold.ttf",
                                 "fonts/pdf/NotoSansArabic-Regular.ttf", "fonts/pdf/NotoSansArabic-Bold.ttf",
                                 "fonts/pdf/NimbusMonoPS-Regular.otf", "images/quorvantis_logo_pdf.png"}) {
            const QString target = m_assets.filePath(QString::fromLatin1(file));
            // QFile::copy does not create folders, so the target's folder has to exist first.
            QDir().mkpath(QFileInfo(target).absolutePath());
            ASSERT_TRUE(
                QFile::copy(QDir(qp::testing::bundleAssets()).filePath(QString::fromLatin1(file)), target));
        }
        // Only these two languages get a file, so the tests of this class ask for "en" or "ar".
        for (const char* language : {"en", "ar"}) {
            QDir().mkpath(m_assets.filePath(QStringLiteral("translations")));
            QFile file(
                m_assets.filePath(QStringLiteral("translations/%1.json").arg(QLatin1String(language))));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            // The content reaches the disk at the latest when file goes out of scope at the end of
            // the round, before a test loads the context.
            file.write(R"({"pdf": {}})");
        }
    }

    qp::PdfContext context(const char* language = "en") {
        return quorvantis::testing::awaitTask(
            qp::loadPdfContext(m_assets.path(), QString::fromLatin1(language)));
    }

    // Renders a certificate for two plain entries without content and returns the text read back
    // from the PDF. With the empty translations that text contains keys, so tests can search for
    // them whatever the wording. The file is named after the running test, so several calls within
    // one test share the name.
    QString text(const qn::NotarisationRecord& record, const std::optional<Json>& metadata = std::nullopt,
                 const char* language = "en") {
        Embedding embedding;
        const QStringList names{QStringLiteral("notes.txt"), QStringLiteral("metadata.json")};
        return readCertificate(
                   build(context(language), record, metadata, names, {}, embedding),
                   QStringLiteral("keyed_%1.pdf")
                       .arg(QLatin1String(::testing::UnitTest::GetInstance()->current_test_info()->name())))
            .text;
    }

    // Lives as long as one test; its destructor removes the folder with the copied assets.
    QTemporaryDir m_assets;
};

// Walks once through the text, looking for each key behind the place of the one before. A key that
// occurs only earlier therefore counts as missing.
TEST_F(KeyedCertificate, ShowsTheSectionsInTheirOrder) {
    const QString shown = text(anchoredRecord());
    qsizetype previous = -1;
    for (const char* key : {"proof.title",
                            "proof.generated_at",
                            "proof.section_description",
                            "proof.document_title",
                            "proof.anchoring_date",
                            "common.anchored_on_arweave",
                            "proof.assurance_box_title",
                            "proof.section_crypto",
                            "proof.file_hash",
                            "proof.txid",
                            "proof.signature_part",
                            "proof.public_key_fingerprint",
                            "proof.public_key_part",
                            "proof.hardware_seal",
                            "proof.section_timestamp",
                            "proof.qualified_banner",
                            "proof.tsa_provider",
                            "proof.regulation",
                            "proof.tsr_size",
                            "proof.tsr_hash",
                            "proof.tsr_part",
                            "proof.legal_note",
                            "proof.section_geolocation",
                            "proof.latitude",
                            "proof.anti_spoofing",
                            "proof.no_location",
                            "proof.section_tree",
                            "proof.cloud_vault",
                            "proof.archive_end",
                            "proof.blockchain_storage",
                            "proof.ledger_holds_archive",
                            "format.pqc_signature_entry",
                            "format.pqc_key_entry",
                            "proof.archive_entry",
                            "proof.token_kept",
                            "proof.certification_title",
                            "proof.certification_text"}) {
        // A key that is not found gives -1, which is never above previous. The place then stays
        // where it was, so one missing key does not make the following ones fail as well.
        const qsizetype at = shown.indexOf(QString::fromLatin1(key), previous + 1);
        EXPECT_GT(at, previous) << key;
        if (at > previous) {
            previous = at;
        }
    }
    // Header and footer are checked for presence only and take no part in the order above.
    EXPECT_TRUE(shown.contains(QStringLiteral("proof.header")));
    EXPECT_TRUE(shown.contains(QStringLiteral("proof.footer")));
}

// Each record starts as the complete one and loses or changes a few fields, so a difference in the
// shown keys comes from those fields. The lists name both what must appear and what must not,
// since a section shown without its data would be as wrong as a missing one.
TEST_F(KeyedCertificate, EdgeCasesOfTheRecordShowWhatTheyHave) {
    qn::NotarisationRecord draft = anchoredRecord();
    draft.txid = std::nullopt;
    draft.anchoringType = qn::AnchoringType::proofOnly;
    draft.tsSignatureB64 = std::nullopt;
    draft.timestampedAt = std::nullopt;
    draft.hardwareSealPublicJson = std::nullopt;
    // The token stays while status and provider change. The timestamp table must depend on the
    // token being there, and only the qualified banner may disappear.
    qn::NotarisationRecord pendingWithToken = anchoredRecord();
    pendingWithToken.timestampStatus = QStringLiteral("pending");
    pendingWithToken.tsaProvider = QStringLiteral("Quorvantis Local TSA");
    qn::NotarisationRecord emptyToken = anchoredRecord();
    // An empty text is still a token, unlike std::nullopt. The table is shown with its size as not
    // available, and hash and parts are left out.
    emptyToken.tsSignatureB64 = QString();
    // Status and provider stay as they were, so this shows that they alone do not bring up the
    // banner.
    qn::NotarisationRecord qualifiedWithoutToken = anchoredRecord();
    qualifiedWithoutToken.tsSignatureB64 = std::nullopt;
    qn::NotarisationRecord levelOne = anchoredRecord();
    levelOne.assuranceLevel = QStringLiteral("N1");
    levelOne.hardwareSealPublicJson =
        QStringLiteral(R"({"envelopeSha256": "abc", "degradedReason": "no_capture"})");
    // Keys are searched as plain substrings, and "proof.ledger_holds" is the beginning of
    // "proof.ledger_holds_archive". For the draft the absent list therefore names the longer key,
    // which tells the two texts apart.
    struct Case {
        const char* name;
        qn::NotarisationRecord record;
        std::vector<const char*> shown;
        std::vector<const char*> absent;
    } cases[] = {
        {"proof-only draft without token, seal or location",
         draft,
         {"proof.status_local", "proof.assurance_pending", "proof.txid_unavailable", "proof.signature_part",
          "proof.public_key_part", "proof.timestamp_unavailable", "proof.not_provided_offline",
          "proof.not_provided", "proof.no_location", "proof.private_vault_entry", "common.not_available",
          "proof.ledger_holds", "proof.certification_text"},
         {"proof.assurance_box_title", "proof.hardware_seal", "proof.tsa_provider", "proof.legal_note",
          "proof.token_kept", "proof.archive_entry", "proof.ledger_holds_archive"}},
        {"a token without an ok status still shows its table",
         pendingWithToken,
         {"proof.tsa_provider", "proof.status_not_qualified", "proof.tsr_part", "proof.legal_note",
          "proof.token_kept"},
         {"proof.qualified_banner", "proof.timestamp_unavailable", "[TSR]"}},
        {"an empty token",
         emptyToken,
         {"proof.tsa_provider", "proof.tsr_size", "common.not_available", "proof.legal_note",
          "proof.token_kept"},
         {"proof.tsr_hash", "proof.tsr_part", "proof.timestamp_unavailable"}},
        {"a qualified provider without token has no banner",
         qualifiedWithoutToken,
         {"proof.timestamp_unavailable"},
         {"proof.qualified_banner", "proof.legal_note"}},
        {"level n1 has no key security but its reason",
         levelOne,
         {"proof.assurance_box_title", "proof.n1_reason", "proof.hardware_seal"},
         {"proof.key_security"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString shown = text(c.record);
        for (const char* key : c.shown) {
            EXPECT_TRUE(shown.contains(QString::fromLatin1(key))) << key;
        }
        for (const char* key : c.absent) {
            EXPECT_FALSE(shown.contains(QString::fromLatin1(key))) << key;
        }
    }
}

// The Arabic tree must mark its entries with bullets and hold neither of the two branch drawings.
// One mocked photo out of two is enough to replace the certified text by the alert.
TEST_F(KeyedCertificate, AnArabicTreeUsesBulletsAndAPhotoTableFlagsAMockedPhoto) {
    const Json metadata = {
        {"photos", {photoEntry("IMG_1.jpg", 48.8566, false), photoEntry("IMG_2.jpg", 48.8567, true)}}};
    const QString shown = text(anchoredRecord(), metadata, "ar");
    EXPECT_TRUE(shown.contains(QString::fromUtf8("•"))) << shown.toStdString();
    EXPECT_FALSE(shown.contains(QStringLiteral("|--")));
    EXPECT_FALSE(shown.contains(QStringLiteral("\\--")));
    for (const char* key : {"proof.geo_per_photo", "proof.gps_alert_photos", "48.856700°", "#2"}) {
        // Read as UTF-8 because the list contains a degree sign, which takes two bytes in the
        // source and would become two characters as Latin-1.
        EXPECT_TRUE(shown.contains(QString::fromUtf8(key))) << key;
    }
    EXPECT_FALSE(shown.contains(QStringLiteral("proof.gps_certified_photos")));
}

// Covers the choice of the location source. A "location" key decides even when it is null; without
// it the first photo is used, and a later photo does not step in when the first has no location.
TEST(CertificateData, LocationComesFromTheMetadataOrItsFirstPhoto) {
    const qp::PdfContext context = qp::testing::loadContext(QStringLiteral("en"));
    const QString offline = qp::pdfTr(context, QStringLiteral("proof.not_provided_offline"));
    const QString notProvided = qp::pdfTr(context, QStringLiteral("proof.not_provided"));
    struct Case {
        const char* name;
        std::optional<Json> metadata;
        QString latitude;
        QString altitude;
        // True as soon as a location object is found, even if its numbers cannot be read: the
        // latitude "n/a" shows as "-" and still counts as known.
        bool known;
        // With photos as the source, one mocked photo anywhere in the list sets this, while
        // latitude and altitude come from the first. It stays false when no location was found,
        // even if a later photo is mocked.
        bool spoofed;
    } cases[] = {
        {"no metadata", std::nullopt, offline, notProvided, false, false},
        {"neither location nor photos", Json::object(), offline, notProvided, false, false},
        {"null location ignores the photos",
         Json{{"location", nullptr}, {"photos", {photoEntry("a.jpg", 1.5, true)}}}, offline, notProvided,
         false, false},
        {"location as text", Json{{"location", {{"latitude", "48.8566"}, {"altitude", 35}}}},
         QString::fromUtf8("48.856600°"), "35.0 m", true, false},
        {"location that is no number", Json{{"location", {{"latitude", "n/a"}, {"isMocked", true}}}}, "-",
         "-", true, true},
        {"first photo, any mocked",
         Json{{"photos", {photoEntry("a.jpg", 1.5, false), photoEntry("b.jpg", 2.5, true)}}},
         QString::fromUtf8("1.500000°"), "35.0 m", true, true},
        {"first photo without location",
         Json{{"photos", {Json{{"fileName", "a.jpg"}}, photoEntry("b.jpg", 2.5, true)}}}, offline,
         notProvided, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const qp::CertificateData data = qp::prepareCertificateData({}, QDateTime::currentDateTime(), context,
                                                                    c.metadata, anchoredRecord());
        EXPECT_EQ(data.latitude, c.latitude);
        EXPECT_EQ(data.altitude, c.altitude);
        EXPECT_EQ(data.locationKnown, c.known);
        EXPECT_EQ(data.spoofed, c.spoofed);
    }
    // A value of the wrong type must throw, unlike a missing or null location, which falls back to
    // the "not provided" texts.
    for (const Json& wrong : {Json{{"photos", "x"}}, Json{{"photos", {1}}}, Json{{"location", 3}}}) {
        EXPECT_THROW(
            qp::prepareCertificateData({}, QDateTime::currentDateTime(), context, wrong, anchoredRecord()),
            std::exception)
            << wrong.dump();
    }
}

// Fixes how signature and token are cut and how the archive gets its name. Parts have the length
// of a quarter, rounded up: ten characters give 3, 3, 3 and 1, and two characters give only two
// parts of one.
TEST(CertificateData, SignatureTokenAndArchiveNameArePreparedAsShown) {
    const qp::PdfContext context = qp::testing::loadContext(QStringLiteral("en"));
    struct Case {
        const char* name;
        QString signature;
        std::optional<QString> token;
        QString fileName;
        QStringList signatureParts;
        // Size of the decoded token: "AAEC" stands for the three bytes 00 01 02. It is empty when
        // the text cannot be decoded, as with "***".
        std::optional<qsizetype> tokenSize;
        // The parts are cut from the base64 text, not from the decoded bytes: the four characters
        // of "AAEC" give four parts.
        int tokenParts;
        // The ending .zip is added unless it is there in lower case, so "a.ZIP" becomes
        // "a.ZIP.zip".
        QString archiveName;
    } cases[] = {
        {"ten characters", "0123456789", "AAEC", "dossier", {"012", "345", "678", "9"}, 3, 4, "dossier.zip"},
        {"empty signature, undecodable token", "", "***", "contrat.zip", {}, std::nullopt, 0, "contrat.zip"},
        {"two characters", "ab", std::nullopt, "a.ZIP", {"a", "b"}, std::nullopt, 0, "a.ZIP.zip"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        qn::NotarisationRecord record = anchoredRecord();
        record.signature = c.signature;
        record.tsSignatureB64 = c.token;
        record.fileName = c.fileName;
        const qp::CertificateData data =
            qp::prepareCertificateData({}, QDateTime::currentDateTime(), context, std::nullopt, record);
        EXPECT_EQ(data.signatureParts, c.signatureParts);
        EXPECT_EQ(data.tokenSize, c.tokenSize);
        EXPECT_EQ(data.tokenParts.size(), c.tokenParts);
        // The hash must be present exactly when the size is, so an undecodable token shows
        // neither.
        EXPECT_EQ(data.tokenHash.has_value(), c.tokenSize.has_value());
        EXPECT_EQ(data.archiveName, c.archiveName);
    }
    const qp::CertificateData real =
        qp::prepareCertificateData({}, QDateTime::currentDateTime(), context, std::nullopt, anchoredRecord());
    // An ML-DSA-87 signature has 4627 bytes, so 9254 hex characters. A quarter rounded up is 2314;
    // three such parts take 6942 and leave 2312 for the last.
    EXPECT_EQ(real.signatureParts.size(), 4);
    EXPECT_EQ(real.signatureParts[0].size(), 2314);
    EXPECT_EQ(real.signatureParts[3].size(), 2312);
    // The token decoded from the record must be as long as the stored token file. An empty size
    // compares unequal to a number, so a failed decoding is caught too.
    EXPECT_EQ(
        real.tokenSize,
        readFile(QStringLiteral(QV_SOURCE_DIR "/tests/data/proofs/certificate/timestamp_token.tsr")).size());
    EXPECT_EQ(real.timestampDate, QStringLiteral("03/03/2025 11:06:41 UTC"));
    EXPECT_TRUE(real.qualified);
    EXPECT_EQ(real.algorithmLabel, QStringLiteral("ML-DSA-87 (FIPS 204)"));
    // What the token stamps, as python's json and hashlib compute it from the record's four values.
    EXPECT_EQ(real.stampedDigest,
              QStringLiteral("5a15ef98840a1fc6701f1fc07af7db658f0bc271c1ca1c03ee48a7d4934fbe5b"));
}

TEST(CertificatePages, EntryTagsLinesAndFingerprints) {
    const qp::PdfContext context = qp::testing::loadContext(QStringLiteral("en"));
    const QString file = qp::pdfTr(context, QStringLiteral("proof.tag_file"));
    // Media endings are recognised in either case, but metadata.json and signature.pqc only when
    // written exactly so. Whatever matches nothing gets the translated file tag.
    const std::pair<const char*, QString> tags[] = {
        {"photos/IMG_1.JPG", "[IMAGE]"}, {"scan.jpeg", "[IMAGE]"},        {"clip.MOV", "[VIDEO]"},
        {"memo.m4a", "[AUDIO]"},         {"metadata.json", "[METADATA]"}, {"METADATA.JSON", file},
        {"signature.pqc", "[PQ-SIG]"},   {"signature.PQC", file},         {"notes.txt", file},
    };
    for (const auto& [name, tag] : tags) {
        EXPECT_EQ(qp::archiveEntryTag(context, QString::fromLatin1(name)), tag) << name;
    }
    // The break goes between lines and never after the last: 64 characters stay one line, and 65
    // give a full line, a break and one character.
    EXPECT_EQ(qp::splitIntoLines64(QString()), QString());
    EXPECT_EQ(qp::splitIntoLines64(QString(64, u'a')), QString(64, u'a'));
    EXPECT_EQ(qp::splitIntoLines64(QString(65, u'a')), QString(64, u'a') + u'\n' + u'a');
    // sha256 of the two bytes 00 ff, as `printf '\x00\xff' | sha256sum` gives it.
    EXPECT_EQ(qp::publicKeyFingerprint(QStringLiteral("00FF")),
              runTool(QStringLiteral("sh"),
                      {QStringLiteral("-c"), QStringLiteral("printf '\\000\\377' | sha256sum")})
                  .section(u' ', 0, 0));
    // Empty text, an odd number of digits and a character that is no hex digit each give "-"
    // instead of a digest of partly read bytes.
    for (const char* notHex : {"", "0", "0g", "abc"}) {
        EXPECT_EQ(qp::publicKeyFingerprint(QString::fromLatin1(notHex)), QStringLiteral("-")) << notHex;
    }
    EXPECT_TRUE(qp::photoMatchesEntry(QStringLiteral("IMG_1.jpg"), QStringLiteral("photos/IMG_1.jpg")));
    // The entry's whole file name has to match. Comparing only the end would accept this one, as
    // XIMG_1.jpg ends in IMG_1.jpg.
    EXPECT_FALSE(qp::photoMatchesEntry(QStringLiteral("IMG_1.jpg"), QStringLiteral("photos/XIMG_1.jpg")));
}

// The metadata is an empty object, so images are picked by the ending of the entry name.
// Upper-case PNG is passed over without a call to either callback, although its bytes are a valid
// image.
TEST(CertificatePdfImage, WithoutPhotosOnlyALowerCaseImageEndingGetsAPage) {
    const qp::PdfContext context = qp::testing::loadContext(QStringLiteral("en"));
    struct Case {
        const char* name;
        QString entry;
        QByteArray bytes;
        size_t embedded;
        size_t failed;
        // Pages beyond those of the certificate text. An undecodable image is announced and
        // reported as failed but adds none.
        int extraPages;
    } cases[] = {
        {"upper-case ending", "scan.PNG", jpeg(300, 200, Qt::red), 0, 0, 0},
        {"lower-case ending", "scan.png", jpeg(300, 200, Qt::red), 1, 0, 1},
        {"not an image", "scan.jpg", QByteArray("text"), 1, 1, 0},
    };
    int flowPages = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Embedding embedding;
        const ReadCertificate pdf = readCertificate(
            build(context, anchoredRecord(), Json::object(), {c.entry}, {{c.entry, c.bytes}}, embedding),
            QStringLiteral("single_image.pdf"));
        EXPECT_EQ(embedding.embedded.size(), c.embedded);
        EXPECT_EQ(embedding.failed.size(), c.failed);
        // The check for empty comes first because front() on an empty vector is undefined.
        if (!embedding.failed.empty()) {
            EXPECT_FALSE(embedding.failed.front().has_value());
        }
        // The first case sets the page count the others are measured against, so a case that adds
        // no page has to stay at the head of the table.
        if (flowPages == 0) {
            flowPages = pdf.pages();
        }
        EXPECT_EQ(pdf.pages(), flowPages + c.extraPages);
    }
}

} // namespace QV_UNIT_ID
} // namespace
