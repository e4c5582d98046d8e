/*
 * Checks the two screens that stand in front of the app: one asking for an update, one shown
 * during maintenance. Both get their outside effects as callbacks, a link launcher and a
 * configuration refresh, so the tests record calls instead of opening a browser or fetching
 * anything. Their texts come from the shipped French translations.
 */
#include "../../support/await_task.h"
#include "../../support/fake_app_lifecycle.h"
#include "localisation/localisation.h"
#include "shell/diagnostics/diagnostic_logger.h"
#include "shell/remote_config/force_update_screen.h"
#include "shell/remote_config/maintenance_screen.h"

#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using namespace quorvantis;
using quorvantis::testing::awaitTask;

namespace {
namespace QV_UNIT_ID {

// Sets no language: with a settings path in a fresh directory, the tests below count on French as
// the starting language.
framework::Localisation french(const QTemporaryDir& dir) {
    framework::Localisation localisation(QStringLiteral(QV_SOURCE_DIR "/assets/translations"),
                                         dir.filePath("language.json"));
    localisation.initialise();
    return localisation;
}

TEST(ForceUpdateScreen, OffersTheLinkOnlyWhenOneIsConfigured) {
    QTemporaryDir dir;
    const auto localisation = french(dir);
    QStringList launched;
    // Records into launched by reference, so the list is declared first and outlives the screens
    // that receive this callback.
    const auto launch = [&](QString url) -> QCoro::Task<bool> {
        launched << url;
        co_return true;
    };
    // A link of spaces counts as no link, just like an empty one. The button is then absent
    // altogether, not merely hidden, and a note takes its place.
    for (const char* blank : {"", "   "}) {
        SCOPED_TRACE(blank);
        shell::ForceUpdateScreen screen(localisation, blank, launch);
        EXPECT_EQ(screen.findChild<QPushButton*>("forceUpdateButton"), nullptr);
        auto* note = screen.findChild<QLabel*>("forceUpdateNoLink");
        ASSERT_NE(note, nullptr);
        EXPECT_EQ(note->text(), localisation.tr("update.force.no_link"));
    }
    shell::ForceUpdateScreen screen(localisation, "  https://quorvantis.example/telecharger  ", launch);
    EXPECT_EQ(screen.findChild<QLabel*>("forceUpdateTitle")->text(), "Mise à jour requise");
    auto* button = screen.findChild<QPushButton*>("forceUpdateButton");
    ASSERT_NE(button, nullptr);
    QTest::mouseClick(button, Qt::LeftButton);
    // Comparing the whole list checks two things: the spaces around the link were removed, and one
    // click launched it once.
    EXPECT_EQ(launched, QStringList{"https://quorvantis.example/telecharger"});
}

TEST(ForceUpdateScreen, OpensOnlyHttpsLinksAndLogsAFailedLaunch) {
    struct Case {
        const char* link;
        bool opened;
    } cases[] = {{"https://quorvantis.example/maj", true},
                 {"http://quorvantis.example/maj", false},
                 {"javascript:alert(1)", false},
                 {"file:///etc/passwd", false},
                 {"https://", false},
                 {"://pas une adresse", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.link);
        int calls = 0;
        awaitTask(shell::ForceUpdateScreen::openUpdateLink(c.link, [&](QString) -> QCoro::Task<bool> {
            ++calls;
            co_return true;
        }));
        EXPECT_EQ(calls, c.opened ? 1 : 0);
    }
    ::testing::internal::CaptureStdout();
    // The launcher reports failure by returning false, which has to end in a log line and not in
    // an exception. Capturing starts before the call because the line goes to stdout.
    awaitTask(shell::ForceUpdateScreen::openUpdateLink(
        "https://quorvantis.example/maj", [](QString) -> QCoro::Task<bool> { co_return false; }));
    EXPECT_NE(::testing::internal::GetCapturedStdout().find(
                  "[UPDATE_GATE] Impossible d'ouvrir le lien de mise à jour."),
              std::string::npos);
}

TEST(MaintenanceScreen, ShowsItsTextsAndRefreshesWhileShown) {
    QTemporaryDir dir;
    const auto localisation = french(dir);
    int refreshes = 0;
    quorvantis::testing::FakeAppLifecycle lifecycle;
    // The counter and the lifecycle are declared before the screen, which uses both by reference,
    // so they are destroyed after it.
    shell::MaintenanceScreen screen(
        localisation,
        [&]() -> QCoro::Task<> {
            ++refreshes;
            co_return;
        },
        lifecycle);
    EXPECT_EQ(screen.findChild<QLabel*>("maintenanceTitle")->text(), "Maintenance en cours");
    EXPECT_NE(screen.findChild<QWidget*>("maintenanceProgress"), nullptr);
    EXPECT_EQ(refreshes, 0);
    awaitTask(screen.refresher().refreshRemoteConfig());
    EXPECT_EQ(refreshes, 1);
    // The pair adds exactly one refresh, from 1 to 2, so going to paused and coming back do not
    // both count.
    lifecycle.moveTo(framework::AppLifecycle::State::paused);
    lifecycle.moveTo(framework::AppLifecycle::State::resumed);
    EXPECT_EQ(refreshes, 2) << "a return to the foreground refreshes";
}

} // namespace QV_UNIT_ID
} // namespace
