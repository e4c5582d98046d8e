/*
 * Puts a WorkspaceFolderSection in a real window and checks it from the outside: tile geometry,
 * texts, clicks and the reuse of widgets between updates. A test fills folders and metadata,
 * passes them to the section, and then finds tiles by object name, which carries the folder id.
 * Clicks come back through the two callbacks given at construction, which append to opened and
 * options. Each update is followed by a pass over pending events and a flush of deferred
 * deletions, so that lookups see the section in its settled state.
 */
#include "../../support/screenshot.h"
#include "localisation/localisation.h"
#include "notarisation/hub/hub_folder_tile.h"
#include "widgets/elided_label.h"
#include "workspaces/screens/workspace_folder_section.h"

#include <QApplication>
#include <QDateTime>
#include <QGridLayout>
#include <QLabel>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>
#include <gtest/gtest.h>
#include <numeric>

namespace ws = quorvantis::workspaces;
using quorvantis::notarisation::HubFolderTile;

namespace {
namespace QV_UNIT_ID {

// The index is padded to 12 decimal digits to keep the shape of a UUID: folderId(7) ends in
// 000000000007.
QString folderId(int index) {
    return QStringLiteral("5d2c1b0a-0000-4000-8000-%1").arg(index, 12, 10, QLatin1Char('0'));
}

// Noon of a day in local time, as updatedAt.
qint64 localNoon(int year, int month, int day) {
    // Noon keeps clear of clock changes around midnight, so 7 March reads back as 07/03 in the
    // zone the test runs in.
    return QDateTime(QDate(year, month, day), QTime(12, 0)).toMSecsSinceEpoch();
}

// The section alone in a window, with the folders it was given and what its tiles asked for.
class WorkspaceFoldersSection : public ::testing::Test {
public:
    void SetUp() override {
        localisation.initialise();
        auto* column = new QVBoxLayout(&window);
        section = new ws::WorkspaceFolderSection(
            localisation, {[this](const QString& id) { opened.append(id); },
                           [this](const QString& id, const QString& name, const QString& colorHex) {
                               // One string holds all three arguments, so a single comparison
                               // checks the id, the name and the colour, as in "<id>|Dossier
                               // 0|#C27D56".
                               options.append(id + QLatin1Char('|') + name + QLatin1Char('|') + colorHex);
                           }});
        // The section was created without a parent; adding it to the window's layout makes the
        // window its owner, so nothing here deletes it.
        column->addWidget(section);
        // The stretch takes the spare height, which would otherwise be offered to the section and
        // could pull its rows apart.
        column->addStretch(1);
        window.resize(600, 720);
        window.show();
    }
    // count folders, the first updated on 7 March, every one named and coloured but the last.
    void makeFolders(int count) {
        folders.clear();
        metadata.clear();
        for (int index = 0; index < count; ++index) {
            folders.push_back(
                {folderId(index), std::nullopt, QStringLiteral("scellé"), localNoon(2026, 3, 7)});
            // With a count of 3, indexes 0 and 1 get an entry and index 2 gets none. With a count
            // of 1, the only folder has no metadata.
            if (index + 1 < count) {
                ws::WorkspaceDirectoryMetadata shown;
                shown.name = QStringLiteral("Dossier %1").arg(index);
                shown.colorHex = QStringLiteral("#C27D56");
                metadata.insert(folderId(index), shown);
            }
        }
    }
    void show(bool desktop) {
        // setFolders takes positions in folders, in display order, not ids. Here they run 0, 1, 2
        // and so on, so that every folder is shown in the order of the vector.
        std::vector<std::size_t> all(folders.size());
        std::iota(all.begin(), all.end(), std::size_t(0));
        section->setFolders(folders, all, metadata, desktop);
        // Lets the layout settle before a test reads positions. processEvents does not deliver
        // deferred deletions, hence the separate call below: without it, a tile released with
        // deleteLater would still be found by name and counted.
        QApplication::processEvents();
        // The tiles that were let go.
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // The object name differs between cards and chips, so this returns null for a folder that is
    // currently shown as a chip, and chip does the reverse.
    HubFolderTile* card(int index) {
        return section->findChild<HubFolderTile*>(QStringLiteral("workspaceFolderCard_") + folderId(index));
    }
    HubFolderTile* chip(int index) {
        return section->findChild<HubFolderTile*>(QStringLiteral("workspaceFolderChip_") + folderId(index));
    }
    // Hidden tiles are counted too, since findChildren ignores visibility.
    QList<HubFolderTile*> tiles() { return section->findChildren<HubFolderTile*>(); }
    // Reads the full text, as the label may paint a shortened one when the tile is narrow. The
    // tile must not be null and must hold the label: neither is checked.
    static QString nameOn(HubFolderTile* tile) {
        return tile->findChild<quorvantis::framework::ElidedLabel*>(QStringLiteral("hubFolderTileName"))
            ->fullText();
    }
    static QString dateOn(HubFolderTile* tile) {
        return tile->findChild<QLabel*>(QStringLiteral("hubFolderTileDate"))->text();
    }

    // Declared before window, so it is destroyed after it and outlives the section that window
    // owns.
    quorvantis::framework::Localisation localisation{QStringLiteral(QV_SOURCE_DIR "/assets/translations"),
                                                     QString()};
    QWidget window;
    ws::WorkspaceFolderSection* section = nullptr;
    std::vector<ws::WorkspaceDirectoryModel> folders;
    QHash<QString, ws::WorkspaceDirectoryMetadata> metadata;
    QStringList opened;
    QStringList options;
};

TEST_F(WorkspaceFoldersSection, TheNarrowLayoutShowsCardsInTwoColumnsOneAndAHalfTimesAsWideAsHigh) {
    makeFolders(3);
    show(false);
    ASSERT_EQ(tiles().size(), 3);
    for (int index = 0; index < 3; ++index) {
        SCOPED_TRACE(index);
        HubFolderTile* tile = card(index);
        ASSERT_NE(tile, nullptr);
        EXPECT_TRUE(tile->isVisible());
        // The tolerance absorbs rounding to whole pixels: a card 290 wide and 193 high gives
        // 1.503.
        EXPECT_NEAR(double(tile->width()) / tile->height(), 1.5, 0.02);
    }
    EXPECT_EQ(card(0)->y(), card(1)->y());
    EXPECT_EQ(card(0)->width(), card(1)->width());
    EXPECT_LT(card(0)->x(), card(1)->x());
    // The third card opens the second row, directly under the first.
    EXPECT_EQ(card(2)->x(), card(0)->x());
    EXPECT_GT(card(2)->y(), card(0)->y());
    // The card's name, its date, and the placeholder of a folder whose metadata did not decrypt.
    EXPECT_EQ(nameOn(card(0)), QStringLiteral("Dossier 0"));
    EXPECT_EQ(dateOn(card(0)), QStringLiteral("07/03"));
    EXPECT_EQ(nameOn(card(2)), localisation.tr("ui.workspace_vault_screen.dossier_chiffre"));
    quorvantis::testing::saveScreenshot(window, QStringLiteral("workspace_folder_section_cards"), {600, 720});
}

TEST_F(WorkspaceFoldersSection, TheDesktopShowsChipsThatWrapOntoFurtherLines) {
    makeFolders(3);
    // Cards come first so that the null checks on card below prove the switch removed them, rather
    // than that they were never built.
    show(false);
    show(true);
    // The wrapping checked below depends on this width, so it is set again once the chips are in
    // place.
    window.resize(600, 720);
    QApplication::processEvents();
    ASSERT_EQ(tiles().size(), 3);
    for (int index = 0; index < 3; ++index) {
        ASSERT_NE(chip(index), nullptr);
        EXPECT_EQ(card(index), nullptr);
    }
    // Two chips fit on a line of 600 px; the third starts the next.
    EXPECT_EQ(chip(0)->y(), chip(1)->y());
    EXPECT_GT(chip(2)->y(), chip(0)->y());
    EXPECT_EQ(chip(2)->x(), chip(0)->x());
    EXPECT_EQ(nameOn(chip(2)), localisation.tr("ui.workspace_vault_screen.dossier_chiffre"));
    quorvantis::testing::saveScreenshot(window, QStringLiteral("workspace_folder_section_chips"), {600, 720});
    quorvantis::testing::saveScreenshot(window, QStringLiteral("workspace_folder_section_chips"),
                                        {1280, 720});
}

struct DateCase {
    const char* name;
    qint64 updatedAt;
    // Null when the text depends on the time zone. One millisecond after the epoch is still 31
    // December in zones behind UTC, so the test computes the expected text instead.
    const char* shown;
};

TEST_F(WorkspaceFoldersSection, TheCardsDateIsDayAndMonthAndEmptyBelowOne) {
    const DateCase cases[] = {
        {"a_day_in_december", localNoon(2025, 12, 31), "31/12"},
        {"the_first_of_january", localNoon(2027, 1, 1), "01/01"},
        {"one_millisecond", 1, nullptr},
        {"zero", 0, ""},
        {"negative", -5, ""},
    };
    for (const DateCase& row : cases) {
        SCOPED_TRACE(row.name);
        // Every row uses the same folder id with another updatedAt, so the section must also
        // refresh the date of a folder it already shows.
        folders = {{folderId(0), std::nullopt, QStringLiteral("scellé"), row.updatedAt}};
        show(false);
        const QString expected = row.shown != nullptr
                                     ? QString::fromLatin1(row.shown)
                                     : QDateTime::fromMSecsSinceEpoch(1).toString(QStringLiteral("dd/MM"));
        EXPECT_EQ(dateOn(card(0)), expected);
    }
}

TEST_F(WorkspaceFoldersSection, TapOpensAndMoreOrALongPressAsksForTheOptions) {
    makeFolders(2);
    show(false);
    QTest::mouseClick(card(0), Qt::LeftButton);
    EXPECT_EQ(opened, QStringList{folderId(0)});
    QTest::mouseClick(card(1)->findChild<QToolButton*>(QStringLiteral("hubFolderTileMore")), Qt::LeftButton);
    // A folder not decrypted offers its placeholder and the default colour.
    EXPECT_EQ(options,
              QStringList{folderId(1) + "|" + localisation.tr("ui.workspace_vault_screen.dossier_chiffre") +
                          "|#557A61"});
    // A held press asks for the options once and its release opens nothing.
    QTest::mousePress(card(0), Qt::LeftButton);
    // Emitted by hand between press and release, which spares the test the real holding time.
    emit card(0)->longPressed();
    QTest::mouseRelease(card(0), Qt::LeftButton);
    // One request came from the button of card 1 and one from the held press on card 0.
    EXPECT_EQ(options.size(), 2);
    EXPECT_EQ(options.last(), folderId(0) + QStringLiteral("|Dossier 0|#C27D56"));
    EXPECT_EQ(opened.size(), 1);
    // The next tap opens again.
    QTest::mouseClick(card(0), Qt::LeftButton);
    EXPECT_EQ(opened.size(), 2);

    show(true);
    QTest::mouseClick(chip(1), Qt::LeftButton);
    EXPECT_EQ(opened.last(), folderId(1));
    QTest::mouseClick(chip(0)->findChild<QToolButton*>(QStringLiteral("hubFolderTileMore")), Qt::LeftButton);
    EXPECT_EQ(options.last(), folderId(0) + QStringLiteral("|Dossier 0|#C27D56"));
    // The three openings are two taps on card 0 and one on chip 1; the button of a chip opens
    // nothing.
    EXPECT_EQ(opened.size(), 3);
}

TEST_F(WorkspaceFoldersSection, TilesOfFoldersAlreadyShownAreKeptAndAChangedOneIsRebuilt) {
    makeFolders(300);
    show(false);
    QList<HubFolderTile*> first;
    for (int index = 0; index < 300; ++index) {
        // Kept to compare addresses only. Some of these tiles are gone after the second show, so
        // the pointers must not be dereferenced.
        first.append(card(index));
    }
    // The same folders in reverse order, the second renamed and one gone.
    std::reverse(folders.begin(), folders.end());
    // After the reversal the last element is folder 0, so that is the one removed.
    folders.pop_back();
    metadata[folderId(1)].name = QStringLiteral("Renommé");
    show(false);
    EXPECT_EQ(tiles().size(), 299);
    EXPECT_EQ(card(0), nullptr);
    EXPECT_NE(card(1), first[1]);
    EXPECT_EQ(nameOn(card(1)), QStringLiteral("Renommé"));
    // Folder 299 has no metadata and must keep its tile as well.
    for (int index = 2; index < 300; ++index) {
        ASSERT_EQ(card(index), first[index]) << index;
    }
    // Shown in the new order: the last folder first.
    EXPECT_EQ(card(299)->pos(), QPoint(0, 0));
    // Folder 298 is second in the new order, on the first row, while folder 2 is second to last,
    // far below.
    EXPECT_LT(card(298)->y() + 1, card(2)->y());
}

TEST_F(WorkspaceFoldersSection, TilesOfFoldersNotShownAreHiddenAndShownAgainUntilTheirFolderIsGone) {
    makeFolders(4);
    // Unlike show, this passes the whole folder list with only some positions. The list tells the
    // section which folders exist, and the positions which of them to display.
    const auto showOnly = [this](std::vector<std::size_t> shown) {
        section->setFolders(folders, shown, metadata, false);
        QApplication::processEvents();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    };
    showOnly({0, 1});
    HubFolderTile* first = card(0);
    showOnly({2, 3});
    ASSERT_NE(card(0), nullptr);
    EXPECT_FALSE(card(0)->isVisible());
    EXPECT_TRUE(card(2)->isVisible());
    // The hidden tiles take no room: the first visible one starts at the origin.
    EXPECT_EQ(card(2)->pos(), QPoint(0, 0));
    // Back to the first folders: the same tiles, in their places.
    showOnly({0, 1});
    // The same address shows that the tile was hidden and brought back, not rebuilt.
    EXPECT_EQ(card(0), first);
    EXPECT_TRUE(card(0)->isVisible());
    EXPECT_EQ(card(0)->pos(), QPoint(0, 0));
    EXPECT_FALSE(card(2)->isVisible());
    // A folder no longer in the workspace takes its tile with it.
    folders.erase(folders.begin() + 2);
    // Positions 0 and 1 still mean the same folders, as the erased one came after them. The three
    // tiles left are those two and the hidden one of folder 3.
    showOnly({0, 1});
    EXPECT_EQ(tiles().size(), 3);
}

} // namespace QV_UNIT_ID
} // namespace
