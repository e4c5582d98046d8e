/*
 * Runs one table of proofs through the two filter methods of HubFilter, one per layout, so that
 * each row states both answers side by side. A second group checks the size, cost and countdown
 * labels of ProofTileLabels. Its fixture reads the translations from the source tree but points
 * the language setting at a temporary directory, so no setting outlives a test. Sizes, timestamps
 * and the current time are fixed numbers, so the results do not depend on when the tests run.
 */
#include "localisation/localisation.h"
#include "notarisation/hub/hub_filter.h"
#include "notarisation/hub/proof_tile_labels.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {
namespace QV_UNIT_ID {

using quorvantis::framework::Localisation;
using quorvantis::notarisation::HubFilter;
using quorvantis::notarisation::NotarisationRecord;
using quorvantis::notarisation::ProofTileLabels;

// Leaving out directoryId puts the proof at the root: it then shows only under a filter whose
// folder is std::nullopt as well.
NotarisationRecord proof(const char* fileName, const char* title, const char* description = "",
                         std::optional<QString> directoryId = std::nullopt) {
    NotarisationRecord record;
    record.fileName = QString::fromUtf8(fileName);
    record.title = QString::fromUtf8(title);
    record.description = QString::fromUtf8(description);
    record.directoryId = std::move(directoryId);
    return record;
}

// For the same record and filter, narrow is the answer expected of matchesHubFilter and desktop
// the one expected of matchesHubDesktopFilter.
struct FilterCase {
    const char* name;
    NotarisationRecord record;
    HubFilter filter;
    bool narrow;
    bool desktop;
};

// The braces fill HubFilter by position: folder, query, category. With the defaults the filter
// asks for the root without a search, so only the category decides.
HubFilter in(const char* category, const char* query = "", std::optional<QString> folder = std::nullopt) {
    return HubFilter{std::move(folder), QString::fromUtf8(query), QString::fromLatin1(category)};
}

// One table for both layouts: where they differ, the row says so.
const std::vector<FilterCase>& filterCases() {
    // Built on the first call, then shared by reference. Some rows hold because a category looks
    // for pieces of text: "maison" contains "son", so the narrow layout lists maison.pdf under
    // audio and no longer under document. Categories can overlap: note.mp3 titled "photo souvenir"
    // is both photo and audio, and that keeps it out of document.
    static const std::vector<FilterCase> cases = {
        {"a filed proof is not at the root, even when it matches",
         proof("bail.pdf", "Bail", "", QStringLiteral("f1")), in("all", "bail"), false, false},
        {"a filed proof shows in its folder", proof("bail.pdf", "Bail", "", QStringLiteral("f1")),
         in("all", "", QStringLiteral("f1")), true, true},
        {"a root proof does not show in a folder", proof("bail.pdf", "Bail"),
         in("all", "", QStringLiteral("f1")), false, false},
        {"a search in capitals finds the title in small letters", proof("x.pdf", "contrat de bail"),
         in("all", "BAIL"), true, true},
        {"the file name alone is searched too", proof("facture-2024.pdf", "Papiers"), in("all", "facture"),
         true, true},
        {"the description is not searched", proof("x.pdf", "Papiers", "facture"), in("all", "facture"), false,
         false},
        {"the search is not trimmed", proof("x.pdf", "bail"), in("all", " bail"), false, false},
        {"maison.pdf holds son and is audio on the narrow layout", proof("maison.pdf", "Maison"),
         in("document"), false, true},
        {"maison.pdf under audio", proof("maison.pdf", "Maison"), in("audio"), true, false},
        {"contrat.pdf is a document", proof("contrat.pdf", "Contrat"), in("document"), true, true},
        {".HEIC in capitals is a photo", proof("IMG_0001.HEIC", "Vacances"), in("photo"), true, true},
        {".JPG in capitals is a photo", proof("IMG_0001.JPG", "Vacances"), in("photo"), true, true},
        {".webm is a video on the narrow layout only", proof("clip.webm", "Clip"), in("video"), true, false},
        {".flac is audio on the narrow layout only", proof("piste.flac", "Piste"), in("audio"), true, false},
        {".mkv is a video on the narrow layout", proof("film.mkv", "Film"), in("video"), true, false},
        {".mkv is a document on the desktop", proof("film.mkv", "Film"), in("document"), false, true},
        {".mp3 with photo in the title is a photo", proof("note.mp3", "photo souvenir"), in("photo"), true,
         true},
        {".mp3 with photo in the title is audio", proof("note.mp3", "photo souvenir"), in("audio"), true,
         true},
        {".mp3 with photo in the title is no document", proof("note.mp3", "photo souvenir"), in("document"),
         false, false},
        {"vocal in the description is audio", proof("x.bin", "Réunion", "message vocal"), in("audio"), true,
         true},
        {"recording in the file name is audio on the narrow layout", proof("recording-1.bin", "Réunion"),
         in("audio"), true, false},
        {"enregistrement in the title is audio on the narrow layout", proof("x.bin", "Enregistrement"),
         in("audio"), true, false},
        {"vidéo with its accent in the title", proof("x.bin", "Ma vidéo"), in("video"), true, true},
        {"an unknown category lets everything through", proof("x.bin", "X"), in("other"), true, true},
    };
    return cases;
}

TEST(HubFilter, EachLayoutListsTheProofsOfItsOwnRules) {
    for (const FilterCase& row : filterCases()) {
        SCOPED_TRACE(row.name);
        // Both methods run on every row, so a change meant for one layout also shows whether the
        // other one moved.
        EXPECT_EQ(row.filter.matchesHubFilter(row.record), row.narrow);
        EXPECT_EQ(row.filter.matchesHubDesktopFilter(row.record), row.desktop);
    }
}

class ProofTileLabelsTest : public ::testing::Test {
protected:
    // Must stay declared before localisation, whose initialiser takes a path from it. Members are
    // destroyed in reverse order, so the directory is removed only after localisation is gone.
    QTemporaryDir settings;
    Localisation localisation{QStringLiteral(QV_SOURCE_DIR "/assets/translations"),
                              settings.filePath(QStringLiteral("language.json"))};

    void SetUp() override { localisation.initialise(); }
};

// Units step by 1024. 1536 bytes are 1.5 KB and show as "2 KB", while 1572864 bytes are 1.5 MB and
// keep their decimal; an exact megabyte shows no ".0". 2199023255552 bytes stay at 2,048 GB
// instead of moving to a larger unit, and a negative size reads as zero.
TEST_F(ProofTileLabelsTest, SizesAreWholeBelowAMegabyteAndKeepOneDecimalAbove) {
    const struct {
        qint64 bytes;
        const char* language;
        const char* text;
    } cases[] = {
        {0, "fr", "0 o"},          {-5, "fr", "0 o"},         {1023, "fr", "1 023 o"},
        {1023, "en", "1,023 B"},   {1536, "en", "2 KB"},      {1048576, "en", "1 MB"},
        {1572864, "en", "1.5 MB"}, {1572864, "fr", "1,5 Mo"}, {2199023255552, "en", "2,048 GB"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(std::to_string(row.bytes) + " " + row.language);
        // Set for each row because the unit, the grouping of digits and the decimal mark all
        // follow the language.
        localisation.setLanguage(QString::fromLatin1(row.language));
        // French groups with a narrow no-break space.
        EXPECT_EQ(ProofTileLabels::localizedFileSize(localisation, row.bytes)
                      .replace(QChar(0x202F), QChar(' '))
                      .replace(QChar(0xA0), QChar(' ')),
                  QString::fromUtf8(row.text));
    }
}

// 30 MiB are 31457280 bytes. That exact size still costs 1, one byte more starts a second part,
// and 94371841 is three full parts plus one byte, hence 4. Zero and negative sizes fall to the
// minimum of 1.
TEST_F(ProofTileLabelsTest, CostIsOneCreditPerStarted30MebibytesAndAtLeastOne) {
    const std::pair<qint64, const char*> cases[] = {
        {0, "1 QRV"}, {-1, "1 QRV"}, {31457280, "1 QRV"}, {31457281, "2 QRV"}, {94371841, "4 QRV"}};
    for (const auto& [size, text] : cases) {
        SCOPED_TRACE(size);
        EXPECT_EQ(ProofTileLabels::proofCostLabel(size), QString::fromLatin1(text));
    }
}

TEST_F(ProofTileLabelsTest, DraftCountdownEndsAt48Hours) {
    localisation.setLanguage(QStringLiteral("en"));
    const qint64 now = 1800000000000;
    const qint64 hour = 3600000;
    const qint64 minute = 60000;
    const std::pair<qint64, const char*> cases[] = {
        {now - 47 * hour - 59 * minute, "Expires in 0 h 1 min"},
        {now - 48 * hour, "Expired"},
        {now - 49 * hour, "Expired"},
        {now - 2 * hour - 30 * minute - 59999, "Expires in 45 h 29 min"},
        {now, "Expires in 48 h 0 min"},
    };
    for (const auto& [timestamp, text] : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(ProofTileLabels::draftExpiryLabel(localisation, timestamp, now), QString::fromLatin1(text));
    }
}

} // namespace QV_UNIT_ID
} // namespace
