/*
 * Checks what a shared proof's tile works out from its data, calling the static helpers of Tile
 * directly and showing no widget. Each test fills a Tile::Data by hand and compares the look, the
 * title, the ownership or the date text that comes back. The data points at its metadata instead
 * of holding it, so the metadata must outlive the call. The title test also loads the real
 * translations, and the date test changes the TZ variable of the process.
 */
#include "localisation/localisation.h"
#include "workspaces/screens/shared_proof_tile.h"

#include <QDateTime>
#include <QTimeZone>
#include <ctime>
#include <gtest/gtest.h>

namespace ws = quorvantis::workspaces;
using Tile = ws::SharedProofTile;

namespace {
namespace QV_UNIT_ID {

// Data keeps the address of the local metadata, so lookOf has to run before this function returns;
// the Look comes back by value.
Tile::Look lookWith(std::optional<nlohmann::ordered_json> notarisationMap) {
    ws::WorkspaceBundleMetadata metadata;
    metadata.notarisationMap = std::move(notarisationMap);
    Tile::Data data;
    data.metadata = &metadata;
    return Tile::lookOf(data);
}

TEST(SharedProofTileLooks, AnyTextButProofOnlyOrEmptyGivesTheFullArchiveLook) {
    struct Case {
        const char* name;
        std::optional<nlohmann::ordered_json> map;
        Tile::Look look;
    };
    // Only a non-empty string other than "proofOnly" counts as a full archive, so "ledgerOnly"
    // does. The number 2 and a list in place of the map must fall back to proofOnly without
    // throwing.
    const std::vector<Case> cases = {
        {"fullArchive", nlohmann::ordered_json{{"anchoringType", "fullArchive"}}, Tile::Look::fullArchive},
        {"another text", nlohmann::ordered_json{{"anchoringType", "ledgerOnly"}}, Tile::Look::fullArchive},
        {"proofOnly", nlohmann::ordered_json{{"anchoringType", "proofOnly"}}, Tile::Look::proofOnly},
        {"empty text", nlohmann::ordered_json{{"anchoringType", ""}}, Tile::Look::proofOnly},
        {"missing key", nlohmann::ordered_json{{"title", "x"}}, Tile::Look::proofOnly},
        {"a number", nlohmann::ordered_json{{"anchoringType", 2}}, Tile::Look::proofOnly},
        {"no map", std::nullopt, Tile::Look::proofOnly},
        {"a map that is a list", nlohmann::ordered_json::array({"fullArchive"}), Tile::Look::proofOnly},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        EXPECT_EQ(lookWith(test.map), test.look);
    }
    Tile::Data sealed;
    EXPECT_EQ(Tile::lookOf(sealed), Tile::Look::proofOnly);
}

TEST(SharedProofTileLooks, OnlyAProofWithoutMetadataShowsThePlaceholderTitle) {
    quorvantis::framework::Localisation texts{QStringLiteral(QV_SOURCE_DIR "/assets/translations"),
                                              QString()};
    texts.initialise();
    // Metadata that is there but has no title gives an empty text; the placeholder is kept for a
    // proof with no metadata at all.
    const ws::WorkspaceBundleMetadata untitledMetadata;
    Tile::Data untitled;
    untitled.metadata = &untitledMetadata;
    EXPECT_EQ(Tile::titleOf(texts, untitled), QString());
    Tile::Data sealed;
    EXPECT_EQ(Tile::titleOf(texts, sealed), texts.tr("ui.workspace_vault_screen.chiffre"));
    // Guards the comparison above, which would also hold if both sides were the bare key because
    // no translation was loaded.
    EXPECT_NE(texts.tr("ui.workspace_vault_screen.chiffre"),
              QStringLiteral("ui.workspace_vault_screen.chiffre"));
}

TEST(SharedProofTileLooks, MineComparesTheAuthorWithTheSignedInUser) {
    Tile::Data data;
    data.authorUid = QStringLiteral("uid-a");
    data.currentUserId = QStringLiteral("uid-a");
    EXPECT_TRUE(Tile::isMine(data));
    data.currentUserId.clear(); // signed out
    EXPECT_FALSE(Tile::isMine(data));
    // Two empty ids are equal, so a proof without an author counts as mine when nobody is signed
    // in.
    data.authorUid.clear();
    EXPECT_TRUE(Tile::isMine(data));
}

// Each case runs in a process of its own, so the zone set here changes no other test.
TEST(SharedProofTileLooks, TheShareDateIsLocalTime) {
    struct Case {
        const char* zone;
        const char* text;
    };
    // The same instant, the epoch, is read in each zone: Kolkata is 5 h 30 ahead and gives 05:30,
    // New York is 5 h behind and gives 19:00 the day before.
    for (const Case test : {Case{"UTC", "01/01/1970 00:00"}, Case{"Asia/Kolkata", "01/01/1970 05:30"},
                            Case{"America/New_York", "31/12/1969 19:00"}}) {
        SCOPED_TRACE(test.zone);
        qputenv("TZ", test.zone);
        // The C library keeps the zone it read last, so a new TZ value counts only after tzset.
        tzset();
        EXPECT_EQ(Tile::dateText(QDateTime::fromMSecsSinceEpoch(0, Qt::UTC)), QString::fromLatin1(test.text));
    }
    qunsetenv("TZ");
    tzset();
}

} // namespace QV_UNIT_ID
} // namespace
