/*
 * Tests the console panel that prints lines sent to a ConsoleLineStream, in its desktop and mobile
 * forms. Lines enter through lines.send() and come back out through panel->shownLines() once the
 * event loop has run, so the tests wait for a count before they compare texts. Scroll position,
 * painted rows and the child on show are read from the widgets themselves. Line colours come from
 * a static function and are tested without a panel.
 */
#include "localisation/localisation.h"
#include "notarisation/widgets/console_line_stream.h"
#include "notarisation/widgets/console_line_view.h"
#include "notarisation/widgets/notarisation_console_panel.h"
#include "screenshot.h"
#include "sizing/adaptive_sizing.h"
#include "theme/app_theme.h"
#include "theme/palette.h"
#include "wait_until.h"

#include <QLabel>
#include <QScrollBar>
#include <QStackedLayout>
#include <gtest/gtest.h>
#include <memory>

namespace fw = quorvantis::framework;
using quorvantis::notarisation::ConsoleLineStream;
using quorvantis::notarisation::ConsoleLineView;
using quorvantis::notarisation::NotarisationConsolePanel;
using quorvantis::testing::waitUntil;
using Form = NotarisationConsolePanel::Form;

namespace {
namespace QV_UNIT_ID {

class NotarisationConsolePanelTest : public ::testing::Test {
protected:
    void SetUp() override {
        localisation.initialise();
        fw::AppTheme::apply(*qApp, QStringLiteral(QV_BUILD_DIR "/bundle/data/assets/fonts"));
    }

    // A panel shown on its own at size, whose set-up has run.
    std::unique_ptr<NotarisationConsolePanel> shownPanel(Form form, QSize size = {1280, 720}) {
        auto panel = std::make_unique<NotarisationConsolePanel>(form, localisation, lines, sizing);
        panel->resize(size);
        panel->show();
        // The first pass of the event loop completes the panel's set-up. A line sent before it
        // would not be shown, so callers may send as soon as this returns.
        QCoreApplication::processEvents();
        return panel;
    }
    // The current widget of the stack tells what the console shows: the placeholder before the
    // first line, the line view afterwards. The cast needs the area's layout to be a
    // QStackedLayout.
    static QWidget* shownConsoleChild(const NotarisationConsolePanel& panel) {
        auto* area = panel.findChild<QWidget*>("consolePanelArea");
        return static_cast<QStackedLayout*>(area->layout())->currentWidget();
    }

    fw::Localisation localisation{QStringLiteral(QV_SOURCE_DIR "/assets/translations"), QString()};
    ConsoleLineStream lines;
    fw::AdaptiveSizing sizing{QSizeF(600, 800), fw::AdaptiveSizing::defaultDesignSize, {}};
};

// The tag must stand at the very first character and match in case. A leading space, a lower-case
// tag or a tag at the end gives the plain text colour, as does an empty line; of two tags the
// first decides.
TEST(NotarisationConsoleLineColour, ComesFromTheTagTheLineBeginsWith) {
    struct Case {
        const char* line;
        QColor colour;
    } cases[] = {
        {"[ERREUR] Exception: réseau", fw::Palette::consoleError},
        {"[OK] Ancrage terminé avec succès.", fw::Palette::consoleSuccess},
        {"[CRYPTO] Chiffrement AES-256-GCM...", fw::Palette::consoleCrypto},
        {"[PQC] Signature ML-DSA-87...", fw::Palette::consoleCrypto},
        {"[ARWEAVE] Ancrage sur la blockchain...", fw::Palette::consoleCrypto},
        {"[TSA] Horodatage RFC 3161 (Quorvantis)...", fw::Palette::consoleCrypto},
        {"[ZIP] Création du bundle archive...", fw::Palette::consoleText},
        {"Terminé [OK]", fw::Palette::consoleText},
        {"[ok] en minuscules", fw::Palette::consoleText},
        {" [OK] après une espace", fw::Palette::consoleText},
        {"[ERREUR][OK] le premier compte", fw::Palette::consoleError},
        {"", fw::Palette::consoleText},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(NotarisationConsolePanel::lineColor(QString::fromUtf8(c.line)), c.colour);
    }
}

TEST_F(NotarisationConsolePanelTest, ALineSentBeforeTheSetUpIsLostAndThePlaceholderStaysUntilTheNext) {
    for (Form form : {Form::desktop, Form::mobile}) {
        SCOPED_TRACE(form == Form::desktop ? "desktop" : "mobile");
        auto panel = std::make_unique<NotarisationConsolePanel>(form, localisation, lines, sizing);
        panel->resize(1280, 720);
        panel->show();
        // Sent after show() but before the event loop has run, which is why this test builds its
        // panel by hand instead of calling shownPanel().
        lines.send(QStringLiteral("[ZIP] Création du bundle archive..."));
        QCoreApplication::processEvents();
        // A second pass gives a line that was merely late the chance to arrive, so an empty list
        // means it is lost.
        QCoreApplication::processEvents();
        EXPECT_TRUE(panel->shownLines().empty());
        auto* placeholder = panel->findChild<QLabel*>("consolePanelPlaceholder");
        ASSERT_NE(placeholder, nullptr);
        EXPECT_EQ(shownConsoleChild(*panel), placeholder);
        EXPECT_EQ(placeholder->text(),
                  localisation.tr(form == Form::desktop
                                      ? "ui.new_notarisation_desktop_layout.initialisation"
                                      : "ui.new_notarisation_mobile_layout.initialisation"));
        EXPECT_EQ(placeholder->font().family(), "Fira Code");

        lines.send(QStringLiteral("[CRYPTO] Dérivation de clé Argon2id..."));
        // The test stops here if nothing arrives, since front() needs at least one line.
        ASSERT_TRUE(waitUntil([&] { return panel->shownLines().size() == 1; }));
        EXPECT_EQ(panel->shownLines().front(), "[CRYPTO] Dérivation de clé Argon2id...");
        EXPECT_EQ(shownConsoleChild(*panel), panel->lineView());
    }
}

TEST_F(NotarisationConsolePanelTest, TwentyLinesInQuickSuccessionArriveInOrderAndEndScrolledToTheLast) {
    auto panel = shownPanel(Form::desktop);
    std::vector<QString> sent;
    for (int i = 0; i < 20; ++i) {
        sent.push_back(QStringLiteral("[CRYPTO] étape %1").arg(i));
        lines.send(sent.back());
    }
    ASSERT_TRUE(waitUntil([&] { return panel->shownLines().size() == 20; }));
    EXPECT_EQ(panel->shownLines(), sent);
    QScrollBar* bar = panel->lineView()->verticalScrollBar();
    // Without overflow the maximum would be 0 and the scroll check that follows would hold with no
    // scrolling done.
    EXPECT_GT(bar->maximum(), 0) << "twenty lines overflow the 220 px console";
    EXPECT_TRUE(waitUntil([&] { return bar->value() == bar->maximum(); }));
    quorvantis::testing::saveScreenshot(*panel, QStringLiteral("console_panel_desktop"));
}

TEST_F(NotarisationConsolePanelTest, TheFormsTakeTheirMeasures) {
    auto desktop = shownPanel(Form::desktop);
    EXPECT_LE(desktop->findChild<QWidget*>("consolePanelCard")->width(),
              NotarisationConsolePanel::desktopCardMaxWidth);
    EXPECT_EQ(desktop->findChild<QWidget*>("consolePanelArea")->height(), 220);
    EXPECT_EQ(desktop->findChild<QLabel*>("consolePanelNote")->text(),
              localisation.tr("ui.new_notarisation_desktop_layout.vous_pouvez_utiliser_d_autres"));

    auto mobile = shownPanel(Form::mobile, {600, 800});
    EXPECT_EQ(mobile->findChild<QWidget*>("consolePanelArea")->height(), int(sizing.h(200)));
    // Each side is cut to whole pixels before doubling: a scaled margin of 10.7 gives 2 * 10 = 20,
    // not 21.
    const int margins = 2 * int(sizing.w(NotarisationConsolePanel::mobileSideDesignMargin));
    EXPECT_EQ(mobile->findChild<QWidget*>("consolePanelCard")->width(), 600 - margins);
    EXPECT_EQ(mobile->findChild<QLabel*>("consolePanelNote")->text(),
              localisation.tr("ui.new_notarisation_mobile_layout.vous_pouvez_utiliser_d_autres"));

    const ConsoleLineView* view = desktop->lineView();
    EXPECT_EQ(view->font().family(), "Fira Code");
    // Row heights round up: a 13 px font gives 13 * 1.4 = 18.2 and so a row of 19 px.
    EXPECT_EQ(view->rowHeight(), int(std::ceil(view->font().pixelSize() * 1.4)));
}

TEST_F(NotarisationConsolePanelTest, TheListPaintsOnlyTheRowsInView) {
    auto panel = shownPanel(Form::desktop);
    for (int i = 0; i < 5000; ++i) {
        lines.send(QStringLiteral("[PQC] ligne %1").arg(i));
    }
    ASSERT_TRUE(waitUntil([&] { return panel->shownLines().size() == 5000; }));
    QScrollBar* bar = panel->lineView()->verticalScrollBar();
    ASSERT_TRUE(waitUntil([&] { return bar->value() == bar->maximum(); }));
    // repaint() paints at once, so paintedRows() tells of the rows at the final scroll position.
    panel->lineView()->viewport()->repaint();
    const auto [first, last] = panel->lineView()->paintedRows();
    const int inView = panel->lineView()->viewport()->height() / panel->lineView()->rowHeight();
    // Two more than the whole rows that fit, for rows cut at the top and bottom: 220 px with rows
    // of 19 px holds 11 whole rows and can touch 13.
    EXPECT_LE(last - first, inView + 2);
    // last is one past the last painted row: the 5000 lines have indexes 0 to 4999.
    EXPECT_EQ(last, 5000) << "the end is in view";
}

} // namespace QV_UNIT_ID
} // namespace
