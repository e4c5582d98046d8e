/*
 * Shows the startup failure screen with a fixed error text and reads its widgets back by object
 * name. The checks cover the French and English wording for each fatal step, the error text shown
 * verbatim, and the room each text gets at two window widths. The last test puts the screen in a
 * host window and follows a press on the quit button to that window's close event. Each test
 * builds its own screen, so they share only the error text.
 */
#include "../../support/qt_printers.h"
#include "../../support/wait_until.h"
#include "shell/startup/startup_failure_screen.h"
#include "shell/widgets/product_icon.h"

#include <QCloseEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <QtTest/QTest>
#include <gtest/gtest.h>

using quorvantis::shell::ProductIcon;
using quorvantis::shell::StartupFailureScreen;
using quorvantis::shell::StartupSteps;
using quorvantis::testing::waitUntil;

namespace {
namespace QV_UNIT_ID {

// Markup in the error must be shown as it is, not read as rich text.
const QString kError =
    QStringLiteral("Traductions illisibles : /opt/quorvantis/data/assets/translations/fr.json (unterminated "
                   "object) <b>x</b>");

// Stands for the runner's window: records the close that ends the process.
class HostWindow : public QWidget {
public:
    explicit HostWindow(StartupSteps::FatalStep step) {
        auto* fill = new QVBoxLayout(this);
        fill->setContentsMargins(0, 0, 0, 0);
        // The layout makes this window the parent and owner of the screen, so the stored pointer
        // is valid as long as the window is.
        fill->addWidget(screen = new StartupFailureScreen(step, kError));
    }
    StartupFailureScreen* screen;
    int closes = 0;

protected:
    void closeEvent(QCloseEvent* event) override {
        // Counted before the event is accepted, so a second close request for one press would show
        // up as 2.
        ++closes;
        event->accept();
    }
};

// Also checks that the label is set to plain text, so markup in a message could not be
// interpreted. A missing label is reported and gives an empty string, because a fatal assertion
// cannot be used in a function that returns a value.
QString labelText(const QWidget& screen, const char* objectName) {
    auto* label = screen.findChild<QLabel*>(objectName);
    EXPECT_NE(label, nullptr) << objectName;
    if (label == nullptr) {
        return {};
    }
    EXPECT_EQ(label->textFormat(), Qt::PlainText) << objectName;
    return label->text();
}

// The texts are built in, so they are there even when the translation files are what failed.
TEST(StartupFailureScreen, SaysInFrenchAndEnglishWhichStepFailedWithTheErrorAndAQuitButton) {
    struct Case {
        StartupSteps::FatalStep step;
        const char* french;
        const char* english;
    } cases[] = {
        {StartupSteps::FatalStep::localisation, "Les textes de l'application n'ont pas pu être chargés.",
         "The application's texts could not be loaded."},
        {StartupSteps::FatalStep::backend, "La connexion aux services en ligne n'a pas pu être préparée.",
         "The connection to the online services could not be prepared."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.english);
        // Built directly from the step and the error, with no translations loaded by the test.
        StartupFailureScreen screen(c.step, kError);
        screen.resize(1280, 720);
        screen.show();
        EXPECT_EQ(labelText(screen, "startupFailureTitle"), "Le démarrage a échoué");
        EXPECT_EQ(labelText(screen, "startupFailureTitleEnglish"), "Quorvantis could not start");
        EXPECT_EQ(labelText(screen, "startupFailureMessage"), QString::fromUtf8(c.french));
        EXPECT_EQ(labelText(screen, "startupFailureMessageEnglish"), QString::fromUtf8(c.english));

        auto* details = screen.findChild<QPlainTextEdit*>("startupFailureDetails");
        ASSERT_NE(details, nullptr);
        // The text ends in a bold tag. Had it been read as rich text, the tags would be missing
        // from what is read back.
        EXPECT_EQ(details->toPlainText(), kError);
        EXPECT_TRUE(details->isReadOnly());

        auto* icon = screen.findChild<ProductIcon*>("productIcon");
        ASSERT_NE(icon, nullptr);
        EXPECT_EQ(icon->size(), QSize(80, 80));

        auto* quit = screen.findChild<QPushButton*>("startupFailureQuitButton");
        ASSERT_NE(quit, nullptr);
        EXPECT_EQ(quit->text(), "Quitter / Quit");
        EXPECT_TRUE(quit->isEnabled());
        EXPECT_EQ(quit->width(), details->width()) << "the button spans the column";
    }
}

// Wide and narrow windows: every text gets the height its wrapped lines need and nothing leaves the
// screen, so no line is cut off.
TEST(StartupFailureScreen, NothingIsClippedInAWideOrANarrowWindow) {
    for (const QSize size : {QSize(1280, 720), QSize(600, 720)}) {
        SCOPED_TRACE(size.width());
        StartupFailureScreen screen(StartupSteps::FatalStep::backend, kError);
        screen.resize(size);
        screen.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&screen));
        for (QWidget* child : screen.findChildren<QWidget*>()) {
            // Children placed directly inside a scroll area are skipped: the scroll area manages
            // their geometry, and its content may rightly be larger than what is visible.
            if (!child->isVisible() || child->parentWidget() == nullptr ||
                child->parentWidget()->inherits("QAbstractScrollArea")) {
                continue;
            }
            SCOPED_TRACE(child->objectName().toStdString());
            // Position and size in screen coordinates, so that nested children are measured
            // against the same rectangle as direct ones.
            const QRect placed(child->mapTo(&screen, QPoint(0, 0)), child->size());
            EXPECT_TRUE(screen.rect().contains(placed)) << "outside the screen";
            // The height a wrapped text needs depends on its width: at 600 pixels it may take more
            // lines than at 1280. Such widgets are therefore asked for the height at their actual
            // width, and other labels and buttons for their minimum size hint.
            if (child->hasHeightForWidth()) {
                EXPECT_GE(child->height(), child->heightForWidth(child->width())) << "text cut off";
            } else if (child->inherits("QLabel") || child->inherits("QPushButton")) {
                EXPECT_GE(child->height(), child->minimumSizeHint().height()) << "text cut off";
            }
        }
        // The error box can scroll, so the checks above would let it shrink almost to nothing.
        // This keeps more than 60 pixels of it.
        EXPECT_GT(screen.findChild<QPlainTextEdit*>("startupFailureDetails")->height(), 60);
    }
}

TEST(StartupFailureScreen, QuitClosesTheWindowThatHoldsIt) {
    HostWindow window(StartupSteps::FatalStep::localisation);
    window.resize(800, 600);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // click() runs the connected slots before it returns, so the close can be checked without
    // waiting.
    window.screen->findChild<QPushButton*>("startupFailureQuitButton")->click();
    EXPECT_EQ(window.closes, 1);
    EXPECT_FALSE(window.isVisible());
}

} // namespace QV_UNIT_ID
} // namespace
