/*
 * Checks how a folder is read from JSON, copied and written back, and how its colour text becomes
 * a QColor and returns to text. The folder tests start from a stored fixture and require the
 * output to match it byte for byte, so key order, spacing and letter case are part of the
 * contract. The colour tests are tables of odd inputs, in which whatever cannot be read yields the
 * same green that a folder without a colour gets.
 */
#include "../../support/qt_printers.h"
#include "errors/format_error.h"
#include "notarisation/models/folder_color.h"
#include "notarisation/models/local_directory.h"

#include <QDateTime>
#include <QFile>
#include <gtest/gtest.h>

using quorvantis::framework::FormatError;
using quorvantis::notarisation::folderColorHex;
using quorvantis::notarisation::HexLetters;
using quorvantis::notarisation::LocalDirectory;
using quorvantis::notarisation::LocalDirectoryChanges;
using quorvantis::notarisation::localDirectoryToJson;
using quorvantis::notarisation::parseFolderColor;
using Json = nlohmann::ordered_json;

namespace {
namespace QV_UNIT_ID {

// ASSERT_TRUE cannot be used in a function that returns a value. If the file does not open, the
// bytes are empty and the JSON parse in the calling test throws.
QByteArray fixture() {
    QFile file(QStringLiteral(QV_SOURCE_DIR "/tests/data/notarisation/local_directories.json"));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return file.readAll();
}

TEST(LocalDirectory, TheStoredListReadsAndIsWrittenBackByteForByte) {
    const QByteArray stored = fixture();
    const Json list = Json::parse(stored.toStdString());
    ASSERT_EQ(list.size(), 3u);
    std::vector<LocalDirectory> folders;
    for (const Json& map : list) {
        folders.push_back(LocalDirectory::fromMap(map));
    }
    EXPECT_EQ(folders[0].id, QStringLiteral("1765800000123456"));
    EXPECT_EQ(folders[0].parentId, std::nullopt);
    EXPECT_EQ(folders[1].name, QStringLiteral("2024 « été »"));
    EXPECT_EQ(folders[1].parentId, QStringLiteral("1765800000123456"));
    EXPECT_EQ(folders[1].colorHex, QStringLiteral("#0a0b0c"));
    // A negative timestamp is kept as stored, neither refused nor replaced by the current time.
    EXPECT_EQ(folders[2].timestamp, -1);

    QStringList texts;
    for (const LocalDirectory& folder : folders) {
        texts << localDirectoryToJson(folder);
    }
    // The pieces are joined with bare commas, so the fixture must stay compact: a space between
    // elements or a newline at the end of the file would fail here.
    EXPECT_EQ((QLatin1Char('[') + texts.join(QLatin1Char(',')) + QLatin1Char(']')).toUtf8(), stored);
}

TEST(LocalDirectory, MissingKeysTakeTheirDefaultsAndWrongKindsFail) {
    // A missing timestamp takes the current time, which cannot be known exactly, so the test reads
    // the clock before and after and expects a value in between.
    const qint64 before = QDateTime::currentMSecsSinceEpoch();
    const LocalDirectory empty = LocalDirectory::fromMap(Json::object());
    EXPECT_EQ(empty.id, QString());
    EXPECT_EQ(empty.name, QString());
    EXPECT_EQ(empty.parentId, std::nullopt);
    EXPECT_EQ(empty.colorHex, QStringLiteral("#557A61"));
    EXPECT_GE(empty.timestamp, before);
    EXPECT_LE(empty.timestamp, QDateTime::currentMSecsSinceEpoch());
    // A folder without a parent is written with an explicit null; the key is not left out.
    EXPECT_EQ(localDirectoryToJson(empty),
              QStringLiteral(R"({"id":"","name":"","parentId":null,"colorHex":"#557A61","timestamp":%1})")
                  .arg(empty.timestamp));

    struct Case {
        const char* name;
        Json map;
    };
    // A value of the wrong kind is refused, not converted: digits in quotes are no timestamp and
    // 1.5 is not rounded. Only an absent key gets a default.
    const std::vector<Case> wrong = {
        {"number_id", {{"id", 7}}},
        {"number_name", {{"name", 7}}},
        {"number_parent", {{"parentId", 1765800000123}}},
        {"list_colour", {{"colorHex", Json::array()}}},
        {"text_timestamp", {{"timestamp", "1765800000123"}}},
        {"fractional_timestamp", {{"timestamp", 1.5}}},
        {"not_an_object", Json::array()},
    };
    for (const Case& c : wrong) {
        SCOPED_TRACE(c.name);
        // The error must be a FormatError; an exception of the JSON library's own getting through
        // would fail the row.
        EXPECT_THROW(LocalDirectory::fromMap(c.map), FormatError);
    }
}

// An unset field in LocalDirectoryChanges means "keep", so copyWith cannot express a move to the
// root: an empty parentId leaves the old parent in place. The second folder of the fixture is used
// because it has a parent to lose.
TEST(LocalDirectory, ACopyKeepsIdAndTimestampAndNeverClearsTheParent) {
    const LocalDirectory folder = LocalDirectory::fromMap(Json::parse(fixture().toStdString())[1]);
    const LocalDirectory same = folder.copyWith({});
    EXPECT_EQ(same, folder);

    LocalDirectoryChanges changes;
    changes.name = QStringLiteral("Archives");
    changes.colorHex = QStringLiteral("#C27D56");
    const LocalDirectory renamed = folder.copyWith(changes);
    EXPECT_EQ(renamed.id, folder.id);
    EXPECT_EQ(renamed.timestamp, folder.timestamp);
    EXPECT_EQ(renamed.parentId, folder.parentId);
    EXPECT_EQ(renamed.name, QStringLiteral("Archives"));
    EXPECT_EQ(renamed.colorHex, QStringLiteral("#C27D56"));

    LocalDirectoryChanges moved;
    moved.parentId = QStringLiteral("other");
    EXPECT_EQ(folder.copyWith(moved).parentId, QStringLiteral("other"));
}

// The first "#" is replaced by "0xFF" and the result is read as a number whose low 32 bits are the
// colour. "#80112233" becomes 0xFF80112233, whose low 32 bits are 0x80112233, and that is how the
// first two digits end up as the alpha. "+#123456" still reads because the sign then stands before
// "0x", while "##123456" leaves a "#" among the digits.
TEST(FolderColor, ColourTextsReadAsARGBOrFallBackToTheFolderGreen) {
    struct Case {
        const char* text;
        QRgb argb;
    };
    const QRgb green = 0xFF557A61;
    const std::vector<Case> cases = {
        {"#557A61", 0xFF557A61},
        {"#0A0B0C", 0xFF0A0B0C},
        {"#0a0b0c", 0xFF0A0B0C},
        // Eight digits after "#": the first two are the alpha.
        {"#80112233", 0x80112233},
        // Without "#": read unchanged, decimal or after "0x".
        {"4283791969", 0xFF557A61},
        {"0x7F010203", 0x7F010203},
        {"0X7f010203", 0x7F010203},
        {" #123456 ", 0xFF123456},
        // Only the first "#" stands for "0xFF".
        {"##123456", green},
        {"", green},
        // "#" alone is "0xFF": blue, transparent.
        {"#", 0x000000FF},
        {"#GG0000", green},
        {"vert", green},
        {"12ab", green},
        {"0x", green},
        {"#12 34", green},
        {"+#123456", 0xFF123456},
        {"-+#123456", green},
        // Beyond 64 bits a decimal text does not read; 16 hexadecimal digits still do.
        {"99999999999999999999", green},
        {"0x0000000011223344", 0x11223344},
        {"0x00000000112233445", green},
        // A negative number keeps its low 32 bits.
        {"-1", 0xFFFFFFFF},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const QColor color = parseFolderColor(QString::fromUtf8(c.text));
        EXPECT_EQ(color.rgba(), c.argb) << std::hex << color.rgba();
        // An invalid QColor still returns a value from rgba(), so the spec is checked apart.
        EXPECT_EQ(color.spec(), QColor::Rgb);
    }
}

// QColor::fromRgba keeps the alpha, so 0x80ABCDEF really has one to drop. 0x00000A0B shows that
// each channel is padded to two digits: "#000A0B".
TEST(FolderColor, HexTextDropsTheAlphaInEitherCase) {
    EXPECT_EQ(folderColorHex(QColor::fromRgba(0x80ABCDEF), HexLetters::upper), QStringLiteral("#ABCDEF"));
    EXPECT_EQ(folderColorHex(QColor::fromRgba(0x80ABCDEF), HexLetters::lower), QStringLiteral("#abcdef"));
    EXPECT_EQ(folderColorHex(QColor::fromRgba(0x00000A0B), HexLetters::upper), QStringLiteral("#000A0B"));
    EXPECT_EQ(folderColorHex(parseFolderColor(QStringLiteral("#0a0b0c")), HexLetters::upper),
              QStringLiteral("#0A0B0C"));
}

} // namespace QV_UNIT_ID
} // namespace
