// The shared pieces of the PDF documents: texts, formatting and the runs of mixed Latin and Arabic text.
#include "pdf_context_fixture.h"
#include "proofs/pdf/pdf_format.h"
#include "proofs/pdf/pdf_language.h"
#include "proofs/pdf/pdf_text.h"
#include "proofs/pdf/pdf_theme.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstdlib>
#include <ctime>
#include <gtest/gtest.h>

namespace qp = quorvantis::proofs;
using Json = nlohmann::ordered_json;
using Kind = qp::PdfTextRun::Kind;

namespace {
namespace QV_UNIT_ID {

struct FlatteningCase {
    const char* name;
    const char* file;
    std::vector<std::pair<QString, QString>> entries;
};

// Flattening joins the object names on the way down with dots: proof, then title, becomes
// "proof.title". Numbers, lists, null and booleans are dropped. A "pdf" member that is itself a
// text has no path, so it lands under the empty key.
TEST(PdfTranslations, FlattenThePdfSectionDepthFirstKeepingOnlyTexts) {
    const FlatteningCase cases[] = {
        {"nested object",
         R"({"pdf": {"proof": {"title": "Certificat", "n": 3}}})",
         {{"proof.title", "Certificat"}}},
        {"deeper and mixed",
         R"({"ui.x": "y", "pdf": {"a": {"b": {"c": "deep"}}, "d": "top", "e": [1], "f": null, "g": true}})",
         {{"a.b.c", "deep"}, {"d", "top"}}},
        {"section is a text", R"({"pdf": "alone"})", {{"", "alone"}}},
        {"section is a list", R"({"pdf": ["x"]})", {}},
        {"no section", R"({"ui.x": "y"})", {}},
    };
    for (const FlatteningCase& c : cases) {
        SCOPED_TRACE(c.name);
        const qp::PdfTranslations translations(QStringLiteral("fr"), Json::parse(c.file));
        // The size check and the lookups below complete each other: the lookups find a lost or
        // altered text, and only the count shows an entry that should have been dropped.
        EXPECT_EQ(translations.entries.size(), qsizetype(c.entries.size()));
        for (const auto& [key, value] : c.entries) {
            EXPECT_EQ(translations.entries.value(key, QStringLiteral("<none>")), value) << key.toStdString();
        }
    }
}

// In the "twice" row, {a} is filled at both places, {c} stays as written because no argument names
// it, and the argument z is ignored, which gives "xx y {c}". A key without a text comes back
// unchanged.
TEST(PdfTranslations, TranslateFillsNamedValuesAndShowsAMissingKeyAsItself) {
    const qp::PdfTranslations translations(
        QStringLiteral("en"),
        Json::parse(R"({"pdf": {"common": {"page": "{page} / {pages}", "twice": "{a}{a} {b} {c}"}}})"));
    struct Case {
        const char* name;
        QString key;
        qp::PdfArguments arguments;
        QString expected;
    } cases[] = {
        {"both placeholders", "common.page", {{"page", "2"}, {"pages", "5"}}, "2 / 5"},
        {"missing key", "common.missing", {{"page", "2"}}, "common.missing"},
        {"repeated, unfilled and unused", "common.twice", {{"a", "x"}, {"b", "y"}, {"z", "w"}}, "xx y {c}"},
        {"an argument holding another placeholder is taken literally",
         "common.page",
         {{"page", "{pages}"}, {"pages", "5"}},
         "5 / 5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(translations.translate(c.key, c.arguments), c.expected);
    }
}

TEST(PdfLanguage, SixDocumentLanguagesOthersAreEnglishAndTheCacheNamePutsTheLanguageFirst) {
    for (const char* code : {"fr", "en", "es", "pt", "ru", "ar"}) {
        EXPECT_EQ(qp::pdfLanguageOf(QString::fromLatin1(code)), QString::fromLatin1(code));
    }
    for (const char* code : {"de", "it", "zh", "ur", "", "FR"}) {
        EXPECT_EQ(qp::pdfLanguageOf(QString::fromLatin1(code)), QStringLiteral("en")) << code;
    }
    // Sixty-four characters, the length of a SHA-256 digest in hex.
    const QString hash(64, u'a');
    EXPECT_EQ(qp::pdfCacheFileName(hash, QStringLiteral("fr")),
              QStringLiteral("pdf_cache_v4_fr_") + hash + QStringLiteral(".pdf"));
}

// The sign belongs to the whole offset, and hours and minutes are taken from its size: -210 is 3 *
// 60 + 30 with a minus, so "-03:30"; 345 is 5 * 60 + 45. Zero takes the plus sign.
TEST(PdfFormat, UtcOffsetsAreSignedHoursAndMinutes) {
    const std::pair<int, const char*> cases[] = {
        {-210, "UTC-03:30"}, {60, "UTC+01:00"}, {0, "UTC+00:00"}, {345, "UTC+05:45"}, {-720, "UTC-12:00"}};
    for (const auto& [minutes, expected] : cases) {
        EXPECT_EQ(qp::pdfUtcOffset(minutes), QString::fromLatin1(expected)) << minutes;
    }
}

// Sets TZ for one row and puts the old zone back.
class ZoneScope {
public:
    // The old value is copied into m_old before setenv runs, since the pointer getenv returns may
    // not survive a change of the environment.
    explicit ZoneScope(const char* zone)
        : m_old(std::getenv("TZ") ? std::getenv("TZ") : "") {
        setenv("TZ", zone, 1);
        tzset();
    }
    // Runs when the row's scope ends, also after a failed expectation, so the next row and the
    // later tests start from the old zone.
    ~ZoneScope() {
        // An empty m_old means there was no zone to restore. Removing TZ gives back the system's
        // default, while an empty TZ would be read as UTC.
        if (m_old.empty()) {
            unsetenv("TZ");
        } else {
            setenv("TZ", m_old.c_str(), 1);
        }
        tzset();
    }

private:
    std::string m_old;
};

// A text with Z or an offset is converted to UTC: 10:00:00+02:00 becomes 08:00:00 UTC, also with
// the machine set to Tokyo. A text without a zone keeps its clock time and gets the translated
// "device_local_time" label, since nothing tells which zone it came from.
TEST(PdfFormat, DatesFromTextFollowTheirZoneWhateverTheMachinesZone) {
    const qp::PdfTranslations translations(
        QStringLiteral("fr"),
        Json::parse(
            R"({"pdf": {"common": {"date_time": "{date} à {time}", "device_local_time": "heure locale"}}})"));
    struct Case {
        const char* name;
        const char* zone;
        std::optional<QString> text;
        QString expected;
    } cases[] = {
        {"Z in Paris", "Europe/Paris", "2025-03-01T10:00:00Z", "01/03/2025 à 10:00:00 UTC"},
        {"Z in Sao Paulo", "America/Sao_Paulo", "2025-03-01T10:00:00Z", "01/03/2025 à 10:00:00 UTC"},
        {"offset converted to UTC", "Asia/Tokyo", "2025-03-01T10:00:00+02:00", "01/03/2025 à 08:00:00 UTC"},
        {"milliseconds", "UTC", "2025-12-31T23:59:59.250Z", "31/12/2025 à 23:59:59 UTC"},
        {"no zone in Paris", "Europe/Paris", "2025-03-01T10:00:00", "01/03/2025 à 10:00:00 (heure locale)"},
        {"no zone in Kolkata", "Asia/Kolkata", "2025-03-01T10:00:00", "01/03/2025 à 10:00:00 (heure locale)"},
        {"junk", "UTC", "hier soir", "hier soir"},
        {"empty", "UTC", QString(), "-"},
        {"missing", "UTC", std::nullopt, "-"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ZoneScope zone(c.zone);
        EXPECT_EQ(qp::pdfDateFromText(c.text, translations), c.expected);
    }
}

TEST(PdfFormat, LocalDateTimesCarryTheirOffsetAndUtcOnesSayUtc) {
    const qp::PdfTranslations translations(
        QStringLiteral("en"), Json::parse(R"({"pdf": {"common": {"date_time": "{date} {time}"}}})"));
    const QDateTime utc(QDate(2025, 3, 1), QTime(9, 5, 7), Qt::UTC);
    EXPECT_EQ(qp::pdfDateTime(utc, translations), QStringLiteral("01/03/2025 09:05:07 UTC"));
    // Must come before toLocalTime, which uses the zone in force when it runs. St. John's is three
    // and a half hours behind UTC on this date, so 09:05:07 turns into 05:35:07, and the half hour
    // shows that minutes are not lost from the offset.
    const ZoneScope zone("America/St_Johns");
    EXPECT_EQ(qp::pdfDateTime(utc.toLocalTime(), translations),
              QStringLiteral("01/03/2025 05:35:07 (UTC-03:30)"));
    // The zone is still St. John's here, yet the offset in the text alone decides: 10:00 at +01:00
    // is 09:00 UTC.
    EXPECT_EQ(qp::pdfUtcTimestamp(QStringLiteral("2025-03-01T10:00:00+01:00")),
              QStringLiteral("01/03/2025 09:00:00 UTC"));
    EXPECT_EQ(qp::pdfUtcTimestamp(QStringLiteral("pas une date")), QStringLiteral("pas une date"));
}

// Both formatters take the raw JSON value, because a number may arrive as a number or as text.
// Coordinates get six decimals and altitudes one. The boolean is refused instead of counting as 1,
// and whatever is not a number shows "-".
TEST(PdfFormat, CoordinatesAndAltitudesTakeNumbersAndNumericTexts) {
    struct Case {
        const char* name;
        Json value;
        const char* coordinate;
        const char* altitude;
    } cases[] = {
        {"number", 48.8566, "48.856600°", "48.9 m"},
        {"text", "2.35", "2.350000°", "2.4 m"},
        {"integer", 35, "35.000000°", "35.0 m"},
        {"negative", -0.1278, "-0.127800°", "-0.1 m"},
        {"null", nullptr, "-", "-"},
        {"junk text", "n/a", "-", "-"},
        {"boolean", true, "-", "-"},
        {"object", Json::object(), "-", "-"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(qp::pdfCoordinate(c.value), QString::fromUtf8(c.coordinate));
        EXPECT_EQ(qp::pdfAltitude(c.value), QString::fromUtf8(c.altitude));
    }
}

// More than diacritics is removed: characters outside the kept scripts go too, and the spaces
// around them stay, so "b" with a Hebrew and a Chinese word ends as "b" and two spaces. An emoji
// takes two UTF-16 units, and both must go, or half a character would be left.
TEST(PdfText, StripArabicDiacriticsKeepsOnlyWhatTheFontsDraw) {
    struct Case {
        const char* name;
        QString text;
        QString expected;
    } cases[] = {
        {"fatha and superscript alef go, letters stay", QString::fromUtf8("كَتَبَ هٰذا"),
         QString::fromUtf8("كتب هذا")},
        {"emoji in a file name", QString::fromUtf8("photo_😀_été.jpg"), QString::fromUtf8("photo__été.jpg")},
        {"carriage return, Hebrew, CJK", QString::fromUtf8("a\r\nb שלום 漢字"), QString::fromUtf8("a\nb  ")},
        {"Latin extended, Greek, Cyrillic, currency", QString::fromUtf8("Ǆ ẞ Ω Ж €"),
         QString::fromUtf8("Ǆ ẞ Ω Ж €")},
        {"presentation forms", QString::fromUtf8("ﻻ ﷲ"), QString::fromUtf8("ﻻ ﷲ")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(qp::stripArabicDiacritics(c.text), c.expected);
    }
}

// The flag is true for text whose brackets pair up and false for a single bracket without a
// partner, which becomes a piece of its own. In "(a]" the kinds differ, so neither bracket has a
// partner and three pieces result. Joined in order, the pieces give the text back.
TEST(PdfText, BracketRunsSplitAtTheFirstUnbalancedBracket) {
    using Pieces = std::vector<qp::BracketPiece>;
    struct Case {
        const char* name;
        QString text;
        Pieces expected;
    } cases[] = {
        {"balanced", "SHA-256 (v2)", {{true, "SHA-256 (v2)"}}},
        {"unclosed opener", "ABC (def", {{true, "ABC "}, {false, "("}, {true, "def"}}},
        {"stray closer", "a) b", {{true, "a"}, {false, ")"}, {true, " b"}}},
        {"mismatched kinds", "(a]", {{false, "("}, {true, "a"}, {false, "]"}}},
        {"nested balanced", "[a (b)]", {{true, "[a (b)]"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(qp::splitBracketRuns(c.text), c.expected);
    }
}

// Spaces between the scripts go to the neutral run, so a Latin run starts and ends on its own
// characters. A paired bracket after Latin text stays Latin, while one without a partner turns
// neutral. A percent sign joins the digits before it, as in "42%", but not those after it: "%1"
// splits into "%" and "1".
TEST(PdfText, MixedTextRunsKeepLatinBracketsAndLeaveArabicOnesNeutral) {
    using Runs = std::vector<qp::PdfTextRun>;
    const QString arabic = QString::fromUtf8("البصمة");
    const QString other = QString::fromUtf8("مثبت");
    struct Case {
        const char* name;
        QString text;
        Runs expected;
    } cases[] = {
        {"Latin name with a bracketed word",
         arabic + " SHA-256 (v2) " + other,
         {{Kind::neutral, arabic + " "}, {Kind::latin, "SHA-256 (v2)"}, {Kind::neutral, " " + other}}},
        {"bracket inside the Arabic part",
         arabic + " (" + other + ")",
         {{Kind::neutral, arabic + " (" + other + ")"}}},
        {"unbalanced opener",
         arabic + " ABC (def",
         {{Kind::neutral, arabic + " "}, {Kind::latin, "ABC"}, {Kind::neutral, " ("}, {Kind::latin, "def"}}},
        {"digits and percent",
         "%1 " + arabic + " 42%",
         {{Kind::neutral, "%"},
          {Kind::latin, "1"},
          {Kind::neutral, " " + arabic + " "},
          {Kind::latin, "42%"}}},
        {"Latin first", "PDF " + arabic, {{Kind::latin, "PDF"}, {Kind::neutral, " " + arabic}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(qp::pdfTextRuns(c.text), c.expected);
    }
}

class PdfContextTest : public ::testing::Test {};

TEST_F(PdfContextTest, AnUnsupportedLanguageLoadsEnglishAndArabicLoadsTheArabicFacesAndDirection) {
    const qp::PdfContext german = qp::testing::loadContext(QStringLiteral("de"));
    EXPECT_EQ(german.language(), QStringLiteral("en"));
    EXPECT_EQ(qp::pdfTr(german, QStringLiteral("proof.title")), QStringLiteral("Proof certificate"));
    EXPECT_EQ(qp::pdfTextDirection(german), Qt::LeftToRight);
    EXPECT_EQ(qp::pdfRegularFont(german).family(), QStringLiteral("Noto Sans"));
    EXPECT_FALSE(qp::pdfRegularFont(german).isBold());
    EXPECT_TRUE(qp::pdfBoldFont(german).isBold());

    const qp::PdfContext arabic = qp::testing::loadContext(QStringLiteral("ar"));
    EXPECT_EQ(qp::pdfTextDirection(arabic), Qt::RightToLeft);
    EXPECT_EQ(qp::pdfRegularFont(arabic).family(), QStringLiteral("Noto Sans Arabic"));
    EXPECT_TRUE(qp::pdfThemeForLanguage(arabic).bold.isBold());
    // Stops the test when the list is empty, since front() on the next line needs an element. The
    // fallback is the Latin family, for Latin characters in an Arabic document.
    ASSERT_EQ(qp::pdfFontFallback(arabic).size(), 1u);
    EXPECT_EQ(qp::pdfFontFallback(arabic).front().family(), QStringLiteral("Noto Sans"));
    EXPECT_FALSE(arabic.logo.isNull());
    EXPECT_EQ(arabic.mono.family(), QStringLiteral("Nimbus Mono PS"));
}

// A copy of the bundle's assets with one file changed or removed.
QString assetsWith(QTemporaryDir& folder, const QString& name, const std::optional<QByteArray>& content) {
    // The list must name what loadPdfContext reads for English: a file left out here would make
    // each load fail, and the rows that expect a failure would pass for the wrong reason.
    for (const char* file :
         {"translations/en.json", "fonts/pdf/NotoSans-Regular.ttf", "fonts/pdf/NotoSans-Bold.ttf",
          "fonts/pdf/NotoSansArabic-Regular.ttf", "fonts/pdf/NotoSansArabic-Bold.ttf",
          "fonts/pdf/NimbusMonoPS-Regular.otf", "images/quorvantis_logo_pdf.png"}) {
        const QString target = folder.filePath(QString::fromLatin1(file));
        QDir().mkpath(QFileInfo(target).absolutePath());
        QFile::copy(QDir(qp::testing::bundleAssets()).filePath(QString::fromLatin1(file)), target);
    }
    // Removed in both cases: without content the file stays missing, and with content a new file
    // is written in place of the copy, which may have inherited read-only permissions.
    QFile::remove(folder.filePath(name));
    if (content) {
        QFile file(folder.filePath(name));
        file.open(QIODevice::WriteOnly);
        file.write(*content);
    }
    return folder.path();
}

// Each row damages one asset and loads English. The missing Arabic bold face fails too, so the
// loader needs it whatever the language. "[1, 2]" is valid JSON but not an object and is refused,
// while an object without "pdf" still loads.
TEST_F(PdfContextTest, AMissingOrUnreadableAssetFailsAndAFileWithoutPdfShowsKeys) {
    struct Case {
        const char* name;
        QString file;
        std::optional<QByteArray> content;
        bool fails;
    } cases[] = {
        {"missing font", "fonts/pdf/NotoSansArabic-Bold.ttf", std::nullopt, true},
        {"font that is no font", "fonts/pdf/NotoSans-Bold.ttf", QByteArray("not a font"), true},
        {"missing logo", "images/quorvantis_logo_pdf.png", std::nullopt, true},
        {"logo that is no image", "images/quorvantis_logo_pdf.png", QByteArray("GIF? no"), true},
        {"translations that are a list", "translations/en.json", QByteArray("[1, 2]"), true},
        {"translations that are no JSON", "translations/en.json", QByteArray("{"), true},
        {"missing translations", "translations/en.json", std::nullopt, true},
        {"translations without pdf", "translations/en.json", QByteArray(R"({"ui.x": "y"})"), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir folder;
        const QString assets = assetsWith(folder, c.file, c.content);
        if (c.fails) {
            EXPECT_THROW(quorvantis::testing::awaitTask(qp::loadPdfContext(assets, QStringLiteral("en"))),
                         std::exception);
        } else {
            const qp::PdfContext context =
                quorvantis::testing::awaitTask(qp::loadPdfContext(assets, QStringLiteral("en")));
            EXPECT_EQ(qp::pdfTr(context, QStringLiteral("proof.title")), QStringLiteral("proof.title"));
        }
    }
}

// The text's script picks each span's face and the paragraph's direction, the document's language
// picks the alignment, and the style passed in gives the weight.
TEST_F(PdfContextTest, ParagraphsPickFacesAndDirectionByScriptAndDocument) {
    const qp::PdfContext french = qp::testing::loadContext(QStringLiteral("fr"));
    const qp::PdfContext arabic = qp::testing::loadContext(QStringLiteral("ar"));
    const qp::PdfTextStyle frenchBold{qp::pdfBoldFont(french), 9, Qt::black};
    const qp::PdfTextStyle arabicRegular{qp::pdfRegularFont(arabic), 9, Qt::black};
    const qp::PdfTextStyle arabicBold{qp::pdfBoldFont(arabic), 9, Qt::black};

    const qp::PdfParagraph plain = qp::buildPdfText(french, QStringLiteral("Empreinte"), frenchBold);
    ASSERT_EQ(plain.spans.size(), 1u);
    EXPECT_EQ(plain.direction, Qt::LeftToRight);
    EXPECT_EQ(plain.alignment, Qt::AlignLeading);
    EXPECT_TRUE(plain.spans[0].style.font == french.latinBold);

    const qp::PdfParagraph latinInArabic = qp::buildPdfText(arabic, QStringLiteral("Quorvantis"), arabicBold);
    ASSERT_EQ(latinInArabic.spans.size(), 1u);
    EXPECT_EQ(latinInArabic.direction, Qt::LeftToRight);
    // AlignAbsolute pins the text to the right-hand edge; without it Qt may swap left and right
    // according to the layout direction.
    EXPECT_EQ(latinInArabic.alignment, Qt::AlignRight | Qt::AlignAbsolute);
    EXPECT_TRUE(latinInArabic.spans[0].style.font == arabic.latinBold);
    // A monospace value keeps its face in an Arabic document.
    const qp::PdfParagraph monoInArabic =
        qp::buildPdfText(arabic, QStringLiteral("203.0.113.7"), {arabic.mono, 9, Qt::black});
    ASSERT_EQ(monoInArabic.spans.size(), 1u);
    EXPECT_TRUE(monoInArabic.spans[0].style.font == arabic.mono);
    EXPECT_EQ(monoInArabic.alignment, Qt::AlignRight | Qt::AlignAbsolute);

    const QString mixed = QString::fromUtf8("البصمة SHA-256 (v2)");
    // One text in both documents: the paragraph runs right to left in the French one too, so
    // direction does not come from the document's language.
    for (const qp::PdfContext* context : {&french, &arabic}) {
        SCOPED_TRACE(context->language().toStdString());
        const qp::PdfParagraph paragraph =
            qp::buildPdfText(*context, mixed, {qp::pdfRegularFont(*context), 9, Qt::black});
        EXPECT_EQ(paragraph.direction, Qt::RightToLeft);
        // Span 0 is the Arabic word and span 1 the Latin run. The latter is wrapped in U+2066 and
        // U+2069, the Unicode marks that open a left-to-right isolate and close it, so the text
        // around it does not reorder its brackets.
        ASSERT_EQ(paragraph.spans.size(), 2u);
        EXPECT_TRUE(paragraph.spans[0].style.font == context->arabicRegular);
        // The Latin run is isolated left to right; its brackets stay as written.
        EXPECT_EQ(paragraph.spans[1].text, QChar(0x2066) + QStringLiteral("SHA-256 (v2)") + QChar(0x2069));
        EXPECT_TRUE(paragraph.spans[1].style.font == context->latinRegular);
    }
    const qp::PdfParagraph boldMixed = qp::buildPdfText(arabic, mixed, arabicBold);
    EXPECT_TRUE(boldMixed.spans[0].style.font == arabic.arabicBold);
    EXPECT_TRUE(boldMixed.spans[1].style.font == arabic.latinBold);
    EXPECT_FALSE(qp::isPdfBoldStyle(arabic, arabicRegular));
}

} // namespace QV_UNIT_ID
} // namespace
