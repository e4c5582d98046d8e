/*
 * Runs the application's root widget with a small home and checks where it places that home, what
 * it makes reachable from it and how it reacts to a change of language. The fixture hands the root
 * a factory that counts its calls and keeps a pointer to the latest home, so a test can tell a
 * rebuilt home from one left alone. Provider container, localisation and settings folder belong to
 * the fixture and outlive the roots a test makes. The starting language is "fr".
 */
#include "../../support/await_task.h"
#include "../../support/qt_printers.h"
#include "errors/app_exception.h"
#include "localisation/localisation.h"
#include "shell/root/app_root.h"
#include "shell/root/responsive_layout.h"
#include "shell/root/set_app_locale.h"
#include "sizing/adaptive_sizing_provider.h"
#include "state/provider_container.h"
#include "tasks/mounted_guard.h"
#include "theme/app_theme.h"
#include "widgets/plain_label.h"

#include <QApplication>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace fw = quorvantis::framework;
using quorvantis::shell::AppRoot;
using quorvantis::shell::ResponsiveLayout;
using quorvantis::shell::setAppLocale;
using quorvantis::testing::awaitTask;

namespace {
namespace QV_UNIT_ID {

// The home is a responsive pair whose mobile side shows one translated text, built anew on every call.
class AppRootTest : public ::testing::Test {
protected:
    // Switching to Arabic or Urdu turns the direction of the whole application, which would
    // otherwise stay turned for later tests in the same process.
    void TearDown() override { QGuiApplication::setLayoutDirection(Qt::LeftToRight); }

    // A folder of this test's own: the cases run as parallel processes and must not share the file.
    QString settingsFile() const { return settingsFolder.filePath(fw::Localisation::settingsFileName); }

    // Reads the test's own settings file, so a second call within a test behaves like the next
    // start of the application.
    fw::Localisation makeLocalisation() const {
        fw::Localisation localisation(QStringLiteral(QV_SOURCE_DIR "/assets/translations"), settingsFile());
        localisation.initialise();
        return localisation;
    }

    // The caller must keep the returned root while it uses home, which points into that root's
    // widgets. Posted events are sent before returning so that pending layout work is done when
    // the test measures.
    std::unique_ptr<AppRoot> makeRoot(QSize windowSize) {
        auto root = std::make_unique<AppRoot>(
            container, localisation, QStringLiteral(QV_BUILD_DIR "/bundle/data/assets/fonts"), [this] {
                // Counted at each call, because a pointer alone can miss a rebuild when a new
                // widget lands at an old address.
                ++homesBuilt;
                auto* title = new fw::PlainLabel(localisation.tr("ui.main.coffre_fort_securise"));
                title->setObjectName(QStringLiteral("homeTitle"));
                home = new ResponsiveLayout(title, new QWidget);
                return home;
            });
        root->resize(windowSize);
        root->show();
        QCoreApplication::sendPostedEvents();
        return root;
    }

    // Declared before localisation, whose initialiser already needs the path of this folder;
    // members are initialised in the order of declaration.
    QTemporaryDir settingsFolder;
    fw::state::ProviderContainer container;
    fw::Localisation localisation = makeLocalisation();
    ResponsiveLayout* home = nullptr;
    int homesBuilt = 0;
};

// At 1023 wide the home gets a 600-pixel column starting at (1023 - 600) / 2 = 211, rounded down.
// The design size there is the window divided by 1.15: 1023 / 1.15 = 889.565 and 700 / 1.15 =
// 608.696. Widths of 600 and 1024 lie just outside the band and keep the full window with a design
// of 390 x 844.
TEST_F(AppRootTest, LaysTheApplicationOutInAColumnOnlyInTheMiddleBand) {
    constexpr fw::AdaptiveSizing::Options options{.minTextAdapt = true, .splitScreenMode = true};
    const QColor backdrop(0xF5, 0xF5, 0xF0);
    struct Case {
        const char* name;
        QSize window;
        QRect homeArea;
        QSizeF design;
        bool desktop;
    } cases[] = {
        {"1023 x 700: a 600-px column at the top centre",
         {1023, 700},
         {211, 0, 600, 700},
         {889.5652174, 608.6956522},
         false},
        {"1280 x 720: the whole window", {1280, 720}, {0, 0, 1280, 720}, {390, 844}, true},
        {"600 x 800: the whole window", {600, 800}, {0, 0, 600, 800}, {390, 844}, false},
        {"1024 x 768: the whole window", {1024, 768}, {0, 0, 1024, 768}, {390, 844}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto root = makeRoot(c.window);
        EXPECT_EQ(QRect(home->mapTo(root.get(), QPoint(0, 0)), home->size()), c.homeArea);
        EXPECT_EQ(home->current(), c.desktop ? home->desktopChild() : home->mobileChild());

        const fw::AdaptiveSizing& sizing = container.read(fw::adaptiveSizingProvider);
        EXPECT_EQ(sizing.frameSize(), QSizeF(c.homeArea.size()));
        EXPECT_NEAR(sizing.designSize().width(), c.design.width(), 1e-6);
        EXPECT_NEAR(sizing.designSize().height(), c.design.height(), 1e-6);
        // The checks above cover the two sizes; comparing with an object built from the same sizes
        // covers the two option flags as well.
        EXPECT_EQ(sizing, fw::AdaptiveSizing(sizing.frameSize(), sizing.designSize(), options));

        // The pixel at x = 2, halfway down, lies left of a column that starts at 211 and so shows
        // the backdrop. Without a column the home covers it.
        const QImage drawn = root->grab().toImage();
        const bool column = c.homeArea.width() < c.window.width();
        EXPECT_EQ(drawn.pixelColor(2, c.window.height() / 2) == backdrop, column);
    }
}

// No events are processed between a resize and its checks, so the resize itself has to move the
// home and update the sizing.
TEST_F(AppRootTest, FollowsResizesAcrossTheBand) {
    const auto root = makeRoot({1280, 720});
    root->resize(1023, 720);
    EXPECT_EQ(QRect(home->mapTo(root.get(), QPoint(0, 0)), home->size()), QRect(211, 0, 600, 720));
    EXPECT_EQ(home->current(), home->mobileChild());
    root->resize(1280, 720);
    EXPECT_EQ(home->geometry(), QRect(0, 0, 1280, 720));
    EXPECT_EQ(container.read(fw::adaptiveSizingProvider).frameSize(), QSizeF(1280, 720));
}

TEST_F(AppRootTest, AppliesTheThemeAndMakesTheLocalisationAndTheRootScopeReachableFromTheHome) {
    // Cleared first, so that a style sheet left by an earlier root cannot satisfy the check below.
    qApp->setStyleSheet({});
    const auto root = makeRoot({1280, 720});
    EXPECT_EQ(qApp->styleSheet(), fw::AppTheme::styleSheet());
    EXPECT_EQ(fw::Localisation::of(home), &localisation);
    EXPECT_EQ(fw::state::ProviderContainer::of(home), &container);
    EXPECT_EQ(AppRoot::of(home), root.get());
    EXPECT_EQ(root->windowTitle(), "Quorvantis");
}

// Starting from "fr", each code differs from the one before it and also flips the direction, so a
// step that did nothing would fail several checks.
TEST_F(AppRootTest, SwitchingLanguageRebuildsTheHomeInThatLanguageAndDirection) {
    const auto root = makeRoot({1280, 720});
    struct Case {
        const char* code;
        Qt::LayoutDirection direction;
    } cases[] = {
        {"ar", Qt::RightToLeft}, {"en", Qt::LeftToRight}, {"ur", Qt::RightToLeft}, {"fr", Qt::LeftToRight}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        ResponsiveLayout* previous = home;
        // Taken before the switch, since previous may no longer be dereferenced afterwards; the
        // guard can still tell that it is gone.
        const fw::MountedGuard previousMounted(previous);
        const int built = homesBuilt;
        awaitTask(setAppLocale(*previous, QString::fromLatin1(c.code)));

        EXPECT_EQ(homesBuilt, built + 1);
        EXPECT_FALSE(previousMounted.mounted());
        EXPECT_EQ(localisation.language(), c.code);
        EXPECT_EQ(root->layoutDirection(), c.direction);
        EXPECT_EQ(home->layoutDirection(), c.direction);
        EXPECT_EQ(QGuiApplication::layoutDirection(), c.direction);
        EXPECT_EQ(home->locale(), QLocale(QString::fromLatin1(c.code)));
        // The expected text is looked up after the switch, so a label built before the language
        // changed would not match.
        EXPECT_EQ(static_cast<QLabel*>(home->mobileChild())->text(),
                  localisation.tr("ui.main.coffre_fort_securise"));
        EXPECT_EQ(root->navigator()->top(), home);
    }
}

// "fr" is already the current language, so both the counter and the pointers must stay as they
// were.
TEST_F(AppRootTest, TheCurrentLanguageRebuildsNothing) {
    const auto root = makeRoot({1280, 720});
    ResponsiveLayout* before = home;
    const int built = homesBuilt;
    awaitTask(setAppLocale(*home, QStringLiteral("fr")));
    EXPECT_EQ(homesBuilt, built);
    EXPECT_EQ(home, before);
    EXPECT_EQ(root->navigator()->top(), before);
}

TEST_F(AppRootTest, TheChosenLanguageIsTheLanguageOfTheNextStart) {
    {
        // The inner scope destroys this root before the settings are read again, so the language
        // can only come from the file.
        const auto root = makeRoot({1280, 720});
        awaitTask(setAppLocale(*home, QStringLiteral("ur")));
    }
    EXPECT_EQ(makeLocalisation().language(), "ur");
}

TEST_F(AppRootTest, RefusesAnUnsupportedLanguageAndAWidgetOutsideTheApplication) {
    const auto root = makeRoot({1280, 720});
    ResponsiveLayout* before = home;
    // A refusal must leave no trace: same home, same language, and no settings file, which also
    // shows that starting up does not write one.
    EXPECT_THROW(awaitTask(setAppLocale(*home, QStringLiteral("de"))), fw::AppException);
    EXPECT_EQ(home, before);
    EXPECT_EQ(localisation.language(), "fr");
    EXPECT_FALSE(QFile::exists(settingsFile()));

    // "en" is a supported language, so the exception here is due to the widget, which has no
    // application root above it.
    QWidget stranger;
    EXPECT_THROW(awaitTask(setAppLocale(stranger, QStringLiteral("en"))), fw::AppException);
}

} // namespace QV_UNIT_ID
} // namespace
