/*
 * Drives the sheet that asks for a destination folder with mouse and key events on a real window,
 * then checks its rows, state, footer path and final answer. The fixture's open() starts the sheet
 * as a detached coroutine, which stores the answer and sets a flag when the sheet ends; tests wait
 * on that flag. Three tests follow the tree, the search and the right-to-left layout in detail. A
 * table then runs small folder lists and ways of closing through one shared test body. What the
 * dialog shows has to be read while the sheet is still open, so checks come before the placing
 * click.
 */
#include "../../../support/qt_printers.h"
#include "../../../support/screenshot.h"
#include "../../../support/wait_until.h"
#include "localisation/localisation.h"
#include "navigation/bottom_sheet.h"
#include "notarisation/models/folder_color.h"
#include "proofs/folders/folder_row_delegate.h"
#include "proofs/folders/folder_tree.h"
#include "proofs/folders/move_to_folder_dialog.h"
#include "tasks/start_detached.h"
#include "theme/app_theme.h"
#include "widgets/elided_label.h"
#include "widgets/text_field.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <functional>
#include <gtest/gtest.h>

namespace fw = quorvantis::framework;
using quorvantis::notarisation::LocalDirectory;
using quorvantis::proofs::FolderRowDelegate;
using quorvantis::proofs::FolderTreeNode;
using quorvantis::proofs::MoveToFolderAnswer;
using quorvantis::proofs::MoveToFolderDialog;
using quorvantis::testing::saveScreenshot;
using quorvantis::testing::waitUntil;

namespace {
namespace QV_UNIT_ID {

// Without a parent the folder sits directly under the root. The default colour is the green that
// the root row is also expected to have.
LocalDirectory folder(const char* id, const char* name, std::optional<QString> parent = std::nullopt,
                      const char* color = "#557A61") {
    LocalDirectory directory;
    directory.id = QString::fromUtf8(id);
    directory.name = QString::fromUtf8(name);
    directory.parentId = std::move(parent);
    directory.colorHex = QString::fromUtf8(color);
    // The same for every folder, so no expected row order can come from the time.
    directory.timestamp = 1765800000000;
    return directory;
}

// Three levels, listed out of name order, with two colours of their own.
std::vector<LocalDirectory> threeLevels() {
    // Ids end in 1 to 7: 2 holds 3 and 4, and 3 holds 5 and 6. The lower-case "clients" tests the
    // sorting: compared by character code it would come after "Fournisseurs", since c is 0x63 and
    // F is 0x46, but the tests expect it before.
    return {folder("1765800000001", "Fournisseurs"),
            folder("1765800000002", "clients", std::nullopt, "#597487"),
            folder("1765800000003", "2024", QStringLiteral("1765800000002")),
            folder("1765800000004", "Archives", QStringLiteral("1765800000002"), "#C27D56"),
            folder("1765800000005", "Contrats signés", QStringLiteral("1765800000003"), "#0A0B0C"),
            folder("1765800000006", "Devis", QStringLiteral("1765800000003")),
            folder("1765800000007", "Banque")};
}

// The sheet over a window of the application's look, the answer it gave, and its widgets by name.
class MoveToFolderFixture : public ::testing::Test {
public:
    // Runs once per suite and needs the QApplication to exist already.
    static void SetUpTestSuite() {
        fw::AppTheme::apply(*qApp, QStringLiteral(QV_BUILD_DIR "/bundle/data/assets/fonts"));
    }

    void SetUp() override {
        localisation.initialise();
        window.setObjectName(QStringLiteral("window"));
        // The selector uses the object name set just above, so the background applies to this
        // window and is not inherited by the widgets of the sheet.
        window.setStyleSheet(QStringLiteral("#window { background: #F5F5F0; }"));
        window.resize(1280, 720);
        window.show();
        // The tests click at positions and grab pixels, which needs a window that is really shown
        // and laid out.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }
    // The detached coroutine holds a reference to this fixture. A test that ends with the sheet
    // open would leave it writing to a destroyed object, so the sheet is closed here and the
    // coroutine awaited.
    void TearDown() override {
        if (!done) {
            if (auto* sheet = window.findChild<fw::BottomSheet*>()) {
                sheet->close();
            }
            waitUntil([this] { return done; });
        }
    }

    void open(std::vector<LocalDirectory> folders, std::optional<QString> current) {
        // The lambda captures nothing and takes everything as parameters: parameters are kept in
        // the coroutine's frame, while captures would vanish with the temporary lambda at the
        // first suspension.
        fw::startDetached([](MoveToFolderFixture& f, std::vector<LocalDirectory> list,
                             std::optional<QString> id) -> QCoro::Task<> {
            f.answer =
                co_await MoveToFolderDialog::open(f.window, f.localisation, std::move(list), std::move(id));
            f.done = true;
        }(*this, std::move(folders), std::move(current)));
        // Looked up straight after the start, so the sheet must have built its dialog before the
        // coroutine first suspends.
        dialog = window.findChild<MoveToFolderDialog*>(QStringLiteral("moveToFolderDialog"));
        ASSERT_NE(dialog, nullptr);
        QApplication::processEvents();
    }
    // Returns a value, so it cannot use a fatal assertion; it records a failure with the widget's
    // name and gives back null.
    template <typename T> T* child(const char* name) const {
        T* found = dialog->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    QListView* list() const { return child<QListView>("moveToFolderList"); }
    // One dot per level makes the nesting part of the comparison: "..2024" is a row at depth 2,
    // below a folder at depth 1.
    QStringList names() const {
        QStringList shown;
        for (const FolderTreeNode& row : dialog->rows()) {
            shown << QString(row.depth, QLatin1Char('.')) + row.name;
        }
        return shown;
    }
    // The position in rows() is also used as the row number in the list's model. The first row of
    // that name wins; an unknown name records a failure and gives -1.
    int rowOf(const QString& name) const {
        const auto& rows = dialog->rows();
        for (std::size_t i = 0; i < rows.size(); ++i) {
            if (rows[i].name == name) {
                return int(i);
            }
        }
        ADD_FAILURE() << "no row " << name.toStdString();
        return -1;
    }
    // visualRect answers in the viewport's coordinates, which is why the clicks go to the viewport
    // and not to the list itself.
    QRect rowRect(const QString& name) const {
        return list()->visualRect(list()->model()->index(rowOf(name), 0));
    }
    void click(const QString& name) {
        QTest::mouseClick(list()->viewport(), Qt::LeftButton, {}, rowRect(name).center());
    }
    void clickArrow(const QString& name) {
        const FolderTreeNode& node = dialog->rows()[std::size_t(rowOf(name))];
        // Asks the delegate where it puts the arrow, so the click follows the row's depth and the
        // layout direction without fixed offsets.
        const QRect arrow = FolderRowDelegate::arrowRect(rowRect(name), node, list()->layoutDirection());
        QTest::mouseClick(list()->viewport(), Qt::LeftButton, {}, arrow.center());
    }
    // As a mouse gives it: a click, then the second press as a double click.
    void doubleClick(const QString& name) {
        click(name);
        QTest::mouseDClick(list()->viewport(), Qt::LeftButton, {}, rowRect(name).center());
    }
    // Adds to the text already in the field: typing "c" and later "o" searches for "co".
    void type(const QString& text) {
        QLineEdit* search = child<QLineEdit>("moveToFolderSearch");
        search->setFocus();
        QTest::keyClicks(search, text);
    }
    // The answer arrives through the coroutine, so it may be read only once done is set.
    void placeHere() {
        child<QPushButton>("moveToFolderPlaceHere")->click();
        ASSERT_TRUE(waitUntil([this] { return done; }));
    }
    // Reads the full text, so the result does not depend on how much of the path fits the width.
    QString footerPath() const { return child<fw::ElidedLabel>("moveToFolderTargetPath")->fullText(); }
    // Whether the pixels of widget hold color exactly.
    static bool draws(QWidget& widget, QColor color) {
        const QImage image = widget.grab().toImage();
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                // One exact match is enough: blended edge pixels do not count, but the inside of a
                // filled shape does.
                if (image.pixelColor(x, y).rgb() == color.rgb()) {
                    return true;
                }
            }
        }
        return false;
    }

    fw::Localisation localisation{QStringLiteral(QV_SOURCE_DIR "/assets/translations"), QString()};
    QWidget window;
    MoveToFolderDialog* dialog = nullptr;
    // Two levels of "nothing": an empty optional means the sheet was closed without an answer,
    // while an answer holding no id means the root was chosen.
    std::optional<MoveToFolderAnswer> answer;
    bool done = false;
};

TEST_F(MoveToFolderFixture, TheTreeOpensOnTheCurrentFolderAndMovesTheChoiceToTheChosenFolder) {
    open(threeLevels(), QStringLiteral("1765800000005"));
    saveScreenshot(window, QStringLiteral("move_to_folder_tree"), {1280, 720});
    saveScreenshot(window, QStringLiteral("move_to_folder_tree"), {600, 900});
    // The narrow screenshot was asked for at another size, and the height checked below is three
    // quarters of 720, so the window is put back first.
    window.resize(1280, 720);
    QApplication::processEvents();
    // Children by name in lower case under the root and under every expanded ancestor of the current one.
    EXPECT_EQ(names(), QStringList({"Dossier racine", ".Banque", ".clients", "..2024", "...Contrats signés",
                                    "...Devis", "..Archives", ".Fournisseurs"}));
    const auto& state = dialog->state();
    EXPECT_EQ(state.selectedFolderId, QStringLiteral("1765800000005"));
    // The current folder is in the set along with its ancestors 3 and 2, although it has no
    // children to show.
    EXPECT_EQ(state.expandedFolderIds,
              (QSet<QString>{"root", "1765800000005", "1765800000003", "1765800000002"}));
    // A path starts with "Racine"; the root chosen by itself reads "Dossier racine".
    EXPECT_EQ(footerPath(), QStringLiteral("Racine > clients > 2024 > Contrats signés"));
    auto* sheet = window.findChild<fw::BottomSheet*>();
    EXPECT_EQ(sheet->panel()->height(), 540) << "three quarters of the window";

    // The arrow folds a folder away, a double click opens it again; a click on the arrow chooses nothing.
    clickArrow(QStringLiteral("clients"));
    // Folding "clients" hides its four descendants, 8 rows down to 4. The chosen folder is one of
    // them and stays chosen while out of sight.
    EXPECT_EQ(names(), QStringList({"Dossier racine", ".Banque", ".clients", ".Fournisseurs"}));
    EXPECT_FALSE(dialog->state().expandedFolderIds.contains(QStringLiteral("1765800000002")));
    EXPECT_EQ(dialog->state().selectedFolderId, QStringLiteral("1765800000005"));
    doubleClick(QStringLiteral("clients"));
    // All 8 rows are back because "2024" kept its own expansion; had folding its parent cleared
    // that, there would be 6.
    EXPECT_EQ(names().size(), 8);
    EXPECT_EQ(dialog->state().selectedFolderId, QStringLiteral("1765800000002"))
        << "the first click chose it";

    click(QStringLiteral("Archives"));
    EXPECT_EQ(footerPath(), QStringLiteral("Racine > clients > Archives"));
    // A row without children has no arrow: a double click on it changes nothing.
    doubleClick(QStringLiteral("Banque"));
    EXPECT_EQ(names().size(), 8);
    EXPECT_FALSE(dialog->state().expandedFolderIds.contains(QStringLiteral("1765800000007")));
    // The double click on "Banque" also chose it, so "Archives" has to be chosen again before
    // placing.
    click(QStringLiteral("Archives"));
    placeHere();
    ASSERT_TRUE(answer);
    EXPECT_EQ(*answer, MoveToFolderAnswer{QStringLiteral("1765800000004")});
}

TEST_F(MoveToFolderFixture, ASearchListsMatchesWithTheirPathAndClearingItGivesTheTreeBack) {
    open(threeLevels(), QStringLiteral("1765800000006"));
    type(QStringLiteral("c"));
    saveScreenshot(window, QStringLiteral("move_to_folder_search"), {1280, 720});
    saveScreenshot(window, QStringLiteral("move_to_folder_search"), {600, 900});
    window.resize(1280, 720);
    QApplication::processEvents();
    EXPECT_TRUE(child<QToolButton>("moveToFolderSearchClear")->isVisible());
    // Matches are a flat list in the order the folders were given: "clients", "Archives",
    // "Contrats signés" have ids ending in 2, 4 and 5. By name "Archives" would come first.
    EXPECT_EQ(names(), QStringList({"Dossier racine", ".clients", ".Archives", ".Contrats signés"}))
        << "\"racine\" holds c: the root first, then the list order";
    type(QStringLiteral("o"));
    // "racine" contains c but not "co", so the root drops out as well.
    EXPECT_EQ(names(), QStringList({".Contrats signés"}));
    for (const FolderTreeNode& row : dialog->rows()) {
        EXPECT_FALSE(row.hasChildren);
        // "Contrats signés" is at depth 3 in the tree; as a match it is shown at depth 1.
        EXPECT_EQ(row.depth, 1);
    }
    click(QStringLiteral("Contrats signés"));
    EXPECT_EQ(dialog->state().selectedFolderId, QStringLiteral("1765800000005"));

    child<QToolButton>("moveToFolderSearchClear")->click();
    EXPECT_EQ(child<QLineEdit>("moveToFolderSearch")->text(), QString());
    EXPECT_EQ(dialog->state().searchQuery, QString());
    EXPECT_FALSE(child<QToolButton>("moveToFolderSearchClear")->isVisible());
    // The expansion made at set-up holds again.
    EXPECT_EQ(names().size(), 8);
}

TEST_F(MoveToFolderFixture, RightToLeftTheArrowAndTheRowsAreMirrored) {
    // Set for the whole application before the sheet is built, and set back at the end because
    // later tests share the application.
    QGuiApplication::setLayoutDirection(Qt::RightToLeft);
    open(threeLevels(), QStringLiteral("1765800000003"));
    const QRect row = rowRect(QStringLiteral("clients"));
    const QRect arrow = FolderRowDelegate::arrowRect(
        row, dialog->rows()[std::size_t(rowOf(QStringLiteral("clients")))], Qt::RightToLeft);
    EXPECT_GT(arrow.left(), row.center().x()) << "the arrow is on the right";
    clickArrow(QStringLiteral("clients"));
    EXPECT_EQ(names(), QStringList({"Dossier racine", ".Banque", ".clients", ".Fournisseurs"}));
    // Unfolds the folder again, so the screenshot shows the full tree.
    clickArrow(QStringLiteral("clients"));
    saveScreenshot(window, QStringLiteral("move_to_folder_tree_rtl"), {600, 900});
    QGuiApplication::setLayoutDirection(Qt::LeftToRight);
}

// One way for the sheet to be given its folders, used, and answered or closed.
struct SheetCase {
    const char* name;
    std::vector<LocalDirectory> folders;
    std::optional<QString> current;
    // Runs once the sheet is open. In a case without an answer it must end the sheet itself.
    std::function<void(MoveToFolderFixture&)> act;
    // Compared only in cases that expect an answer; otherwise it stays empty and unused.
    QStringList rows;
    std::optional<MoveToFolderAnswer> answer;
    std::function<void(MoveToFolderFixture&)> check = {};
};

// GoogleTest finds this by the type's namespace and prints the name; without it a failure would
// show the raw bytes of the struct.
void PrintTo(const SheetCase& c, std::ostream* out) {
    *out << c.name;
}

class MoveToFolderCases : public MoveToFolderFixture, public ::testing::WithParamInterface<SheetCase> {};

TEST_P(MoveToFolderCases, EachSheetShowsItsRowsAndAnswersOrNot) {
    const SheetCase& c = GetParam();
    open(c.folders, c.current);
    c.act(*this);
    // Without an expected answer the sheet may already be gone after act, so the dialog is not
    // touched again.
    if (c.answer) {
        EXPECT_EQ(names(), c.rows);
        if (c.check) {
            c.check(*this);
        }
        placeHere();
    }
    // Passes at once after placeHere(); for the closing cases this is the wait for the sheet to
    // end.
    ASSERT_TRUE(waitUntil([this] { return done; }));
    EXPECT_EQ(answer, c.answer);
}

const std::vector<SheetCase> kSheetCases = {
    {"no_folders",
     {},
     std::nullopt,
     [](MoveToFolderFixture&) {},
     {"Dossier racine"},
     MoveToFolderAnswer{std::nullopt},
     [](MoveToFolderFixture& f) {
         // The root row is there even without folders. It has no id, which is why placing on it
         // answers with an empty id.
         const FolderTreeNode& root = f.dialog->rows()[0];
         EXPECT_FALSE(root.id);
         EXPECT_FALSE(root.hasChildren);
         EXPECT_FALSE(FolderRowDelegate::hasArrow(root, false));
         EXPECT_EQ(root.colorHex, QStringLiteral("#557A61"));
         EXPECT_EQ(f.footerPath(), QStringLiteral("Dossier racine"));
     }},
    {"search_rac",
     {folder("1", "Tracteurs"), folder("2", "Clients"), folder("3", "RACCORDS", QStringLiteral("2"))},
     QStringLiteral("2"),
     [](MoveToFolderFixture& f) { f.type(QStringLiteral("rac")); },
     {"Dossier racine", ".Tracteurs", ".RACCORDS"},
     MoveToFolderAnswer{std::nullopt},
     [](MoveToFolderFixture& f) {
         // The rows are the root, "Tracteurs" and "RACCORDS", all containing "rac" whatever the
         // case. The last keeps its parent's id although it is listed flat.
         EXPECT_EQ(f.dialog->rows()[2].parentId, QStringLiteral("2"));
         // The sheet opened on folder 2, so the root must be clicked for the answer to hold no id.
         f.click(QStringLiteral("Dossier racine"));
         EXPECT_EQ(f.footerPath(), QStringLiteral("Dossier racine"));
     }},
    {"search_without_match",
     {folder("1", "Tracteurs")},
     std::nullopt,
     [](MoveToFolderFixture& f) { f.type(QStringLiteral("zz")); },
     {},
     MoveToFolderAnswer{std::nullopt},
     [](MoveToFolderFixture& f) {
         // With no match the empty view takes the list's place, but the choice stays on the root,
         // so placing still answers.
         EXPECT_TRUE(f.child<QWidget>("moveToFolderEmpty")->isVisible());
         EXPECT_FALSE(f.child<QListView>("moveToFolderList")->isVisible());
     }},
    {"orphan",
     {folder("1", "Clients"), folder("2", "Perdu", QStringLiteral("gone"))},
     std::nullopt,
     [](MoveToFolderFixture& f) {
         // The root and "Clients": a folder whose parent id is not in the list has no row to hang
         // under. The search goes over the folders themselves and so still finds it.
         EXPECT_EQ(f.dialog->rows().size(), 2u) << "not in the tree";
         f.type(QStringLiteral("perdu"));
         f.click(QStringLiteral("Perdu"));
     },
     {".Perdu"},
     MoveToFolderAnswer{QStringLiteral("2")},
     [](MoveToFolderFixture& f) {
         // The missing parent is left out of the path instead of breaking it.
         EXPECT_EQ(f.footerPath(), QStringLiteral("Racine > Perdu"));
         // Its second line: the path of a parent that is no folder.
         const quorvantis::proofs::FolderTree tree({folder("2", "Perdu", QStringLiteral("gone"))}, QString());
         EXPECT_EQ(tree.pathLabel(f.dialog->rows()[0].parentId), QStringLiteral("Racine > "));
     }},
    {"parents_of_each_other",
     {folder("a", "Alpha", QStringLiteral("b")), folder("b", "Beta", QStringLiteral("a")),
      folder("c", "Clients")},
     QStringLiteral("a"),
     [](MoveToFolderFixture&) {},
     {"Dossier racine", ".Clients"},
     MoveToFolderAnswer{QStringLiteral("a")},
     [](MoveToFolderFixture& f) {
         // Each folder names the other as parent, so climbing from "a" must stop at a folder
         // already met. Both end up in the set once, and neither can be reached from the root, so
         // the tree does not show them although "a" is still the answer.
         EXPECT_EQ(f.dialog->state().expandedFolderIds, (QSet<QString>{"root", "a", "b"}));
         EXPECT_EQ(f.footerPath(), QStringLiteral("Racine > Beta > Alpha"));
     }},
    {"own_colour",
     {folder("1", "Sombre", std::nullopt, "#0A0B0C")},
     QStringLiteral("1"),
     [](MoveToFolderFixture&) {},
     {"Dossier racine", ".Sombre"},
     MoveToFolderAnswer{QStringLiteral("1")},
     [](MoveToFolderFixture& f) {
         // This near-black differs from the default green, so finding it shows that the folder's
         // own colour is painted, first in the list and then in the footer icon.
         EXPECT_TRUE(MoveToFolderFixture::draws(*f.child<QListView>("moveToFolderList")->viewport(),
                                                QColor(0x0A, 0x0B, 0x0C)));
         EXPECT_TRUE(MoveToFolderFixture::draws(*f.child<QLabel>("moveToFolderTargetIcon"),
                                                QColor(0x0A, 0x0B, 0x0C)));
     }},
    {"unreadable_colour",
     {folder("1", "Vert", std::nullopt, "vert"), folder("2", "Sans couleur", std::nullopt, "")},
     QStringLiteral("1"),
     [](MoveToFolderFixture&) {},
     {"Dossier racine", ".Sans couleur", ".Vert"},
     MoveToFolderAnswer{QStringLiteral("1")},
     [](MoveToFolderFixture& f) {
         EXPECT_EQ(f.dialog->rows()[1].colorHex, QStringLiteral("#557A61"));
         // The text "vert" is no colour, and parsing it gives the default green, 55 7A 61 in
         // hexadecimal.
         EXPECT_EQ(quorvantis::notarisation::parseFolderColor(f.dialog->rows()[2].colorHex),
                   QColor(0x55, 0x7A, 0x61));
         EXPECT_TRUE(MoveToFolderFixture::draws(*f.child<QLabel>("moveToFolderTargetIcon"),
                                                QColor(0x55, 0x7A, 0x61)));
     }},
    {"closed_by_its_button",
     threeLevels(),
     std::nullopt,
     [](MoveToFolderFixture& f) {
         // Chooses a folder first, to show that a choice alone is not an answer when the sheet is
         // closed.
         f.click(QStringLiteral("Banque"));
         f.child<QToolButton>("moveToFolderClose")->click();
     },
     {},
     std::nullopt},
    {"dragged_away",
     threeLevels(),
     std::nullopt,
     [](MoveToFolderFixture& f) {
         QWidget* handle = f.child<QWidget>("moveToFolderDragHandle");
         QTest::mousePress(handle, Qt::LeftButton, {}, handle->rect().center());
         QTest::mouseMove(handle, handle->rect().center() + QPoint(0, 20));
         // There is no release afterwards, so the drag of 80 pixels must end the sheet by itself.
         QTest::mouseMove(handle, handle->rect().center() + QPoint(0, 80));
     },
     {},
     std::nullopt},
    {"backdrop_tapped",
     threeLevels(),
     std::nullopt,
     [](MoveToFolderFixture& f) {
         // The point is near the top corner of the sheet widget and has to lie outside the panel,
         // which is 540 of 720 pixels high.
         QTest::mouseClick(f.window.findChild<fw::BottomSheet*>(), Qt::LeftButton, {}, QPoint(20, 20));
     },
     {},
     std::nullopt},
};

INSTANTIATE_TEST_SUITE_P(Table, MoveToFolderCases, ::testing::ValuesIn(kSheetCases),
                         [](const ::testing::TestParamInfo<SheetCase>& info) {
                             // The case name becomes the end of the test's name, so it must be
                             // unique and made of letters, digits and underscores.
                             return std::string(info.param.name);
                         });

} // namespace QV_UNIT_ID
} // namespace
