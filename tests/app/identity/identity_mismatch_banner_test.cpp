/*
 * Checks that the mismatch banner appears for one status, takes no room otherwise, and leads to
 * the import screen. The status provider is overridden with a coroutine that waits on a promise
 * held by the fixture: answer() sets the status and finishes the promise, and recheck() puts a new
 * promise in place and invalidates the provider. The tests can thus look at the banner both during
 * a check and after it. A label under the banner serves as a gauge of the height it takes.
 */
#include "identity/screens/identity_recovery_screen.h"
#include "identity/widgets/identity_mismatch_banner.h"
#include "identity_providers.h"
#include "localisation/localisation.h"
#include "navigation/navigator.h"
#include "shell/root/app_root.h"
#include "state/provider_container.h"
#include "wait_until.h"

#include <QCoroFuture>
#include <QLabel>
#include <QPromise>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace identity = quorvantis::identity;
namespace fw = quorvantis::framework;
using identity::IdentityBindingStatus;
using identity::IdentityMismatchBanner;
using quorvantis::testing::waitUntil;

namespace {
namespace QV_UNIT_ID {

// The banner in a home-like page between two labels, over a status the test gives when it likes.
class IdentityMismatchBannerTest : public ::testing::Test {
protected:
    void SetUp() override {
        localisation.initialise();
        root = std::make_unique<quorvantis::shell::AppRoot>(
            container, localisation, QStringLiteral(QV_BUILD_DIR "/bundle/data/assets/fonts"), [this] {
                auto* home = new QWidget();
                auto* layout = new QVBoxLayout(home);
                // Without spacing, the position of the lower label depends on the upper label and
                // the banner, not on gaps around a hidden widget.
                layout->setSpacing(0);
                layout->addWidget(new QLabel(QStringLiteral("au-dessus")));
                banner = new IdentityMismatchBanner(localisation, container);
                layout->addWidget(banner);
                below = new QLabel(QStringLiteral("en dessous"));
                layout->addWidget(below);
                // The stretch takes the spare height, which would otherwise be shared among the
                // labels and the banner.
                layout->addStretch(1);
                return home;
            });
        root->resize(1280, 720);
        root->show();
    }
    fw::Navigator& navigator() { return *root->navigator(); }
    // A check still waiting at the end of a test is answered, so its coroutine can finish while
    // the container and the status it returns exist.
    void TearDown() override {
        if (!pending->future().isFinished()) {
            answer(std::nullopt);
        }
    }
    // Answers the pending check with status.
    void answer(std::optional<IdentityBindingStatus> status) {
        // The status is set before the promise finishes, because the coroutine reads it on
        // resuming. The result 0 is just a signal and its value is not read.
        next = status;
        pending->addResult(0);
        pending->finish();
        QCoreApplication::processEvents();
    }
    // The new promise has to be there before the invalidation: a run that found the finished one
    // would complete at once instead of staying in progress.
    void recheck() {
        pending = std::make_shared<QPromise<int>>();
        pending->start();
        container.invalidate(identity::identityBindingStatusProvider);
        QCoreApplication::processEvents();
    }
    // The top of the lower label within the page, which grows by the banner's height when the
    // banner is shown.
    int gapBetweenLabels() const { return below->y(); }

    std::optional<IdentityBindingStatus> next;
    std::shared_ptr<QPromise<int>> pending = [] {
        auto promise = std::make_shared<QPromise<int>>();
        promise->start();
        return promise;
    }();
    // Members are destroyed in reverse order, so root and its widgets go first, while the
    // container and the localisation they were given still exist.
    QTemporaryDir settings;
    fw::Localisation localisation{QStringLiteral(QV_SOURCE_DIR "/assets/translations"),
                                  settings.filePath(fw::Localisation::settingsFileName)};
    fw::state::ProviderContainer container{{identity::identityBindingStatusProvider.overrideWith(
        [this](fw::state::Ref&) -> QCoro::Task<std::optional<IdentityBindingStatus>> {
            // The future is taken before the wait, so a run keeps to the promise it started with
            // even if recheck() replaces pending.
            const QFuture<int> answered = pending->future();
            co_await answered;
            co_return next;
        })}};
    std::unique_ptr<quorvantis::shell::AppRoot> root;
    // Both are set by the page builder and belong to the page through its layout, so they are not
    // deleted here.
    IdentityMismatchBanner* banner = nullptr;
    QLabel* below = nullptr;
};

TEST_F(IdentityMismatchBannerTest, ShowsOnlyForAMismatch) {
    QCoreApplication::processEvents();
    // Measured before the first answer, with the banner hidden, as the baseline for the cases.
    const int gapWithoutBanner = gapBetweenLabels();
    EXPECT_FALSE(banner->isVisible()) << "while the first check runs";
    const struct {
        const char* name;
        std::optional<IdentityBindingStatus> status;
        bool shown;
    } cases[] = {
        {"mismatch", IdentityBindingStatus::mismatch, true},
        {"matches", IdentityBindingStatus::matches, false},
        {"unknown", IdentityBindingStatus::unknown, false},
        {"unbound", IdentityBindingStatus::unbound, false},
        {"no status", std::nullopt, false},
        {"mismatch again", IdentityBindingStatus::mismatch, true},
    };
    // The cases share one banner and their order counts: the last one shows that it comes back
    // after being hidden.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        answer(c.status);
        ASSERT_TRUE(waitUntil([&] { return banner->isShowingMismatch() == c.shown; }));
        // The layout moves the lower label through posted events, so they are handled before
        // positions are read.
        QCoreApplication::processEvents();
        EXPECT_EQ(banner->isVisible(), c.shown);
        EXPECT_EQ(gapBetweenLabels() > gapWithoutBanner, c.shown) << "a zero-size box otherwise";
        if (c.shown) {
            EXPECT_EQ(banner->findChild<QLabel*>("identityMismatchCardText")->text(),
                      localisation.tr("sovereignty.identity.mismatch_banner"));
        }
        // Leaves a new check waiting, which the next case answers, or TearDown after the last
        // case.
        recheck();
        EXPECT_EQ(banner->isVisible(), c.shown) << "the last status stays while the check runs again";
    }
}

TEST_F(IdentityMismatchBannerTest, ItsActionOpensTheImportScreen) {
    answer(IdentityBindingStatus::mismatch);
    ASSERT_TRUE(waitUntil([&] { return banner->isVisible(); }));
    // Images are saved when the variable names a folder. The resizing happens either way, so the
    // click below is made at a width of 600.
    const QString folder = qEnvironmentVariable("QV_SCREENSHOT_DIR");
    for (const int width : {1280, 600}) {
        root->resize(width, 720);
        QCoreApplication::processEvents();
        if (!folder.isEmpty()) {
            root->grab().save(folder + QStringLiteral("/identity_mismatch_banner_%1.png").arg(width));
        }
    }
    auto* action = banner->findChild<QPushButton*>("identityMismatchAction");
    ASSERT_NE(action, nullptr);
    EXPECT_EQ(action->text(), localisation.tr("sovereignty.identity.mismatch_banner_action"));
    QTest::mouseClick(action, Qt::LeftButton);
    // The page built in SetUp is the first route and the import screen is the second.
    ASSERT_EQ(navigator().routes().size(), 2u);
    EXPECT_NE(qobject_cast<identity::IdentityRecoveryScreen*>(navigator().top()), nullptr);
}

} // namespace QV_UNIT_ID
} // namespace
