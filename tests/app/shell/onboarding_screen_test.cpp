// The onboarding pages walked by their controls, and what each way out stores in secure storage.
#include "../../support/fake_secure_storage.h"
#include "../../support/fake_timer_source.h"
#include "../../support/screenshot.h"
#include "../../support/wait_until.h"
#include "localisation/localisation_provider.h"
#include "navigation/snack_bar.h"
#include "shell/onboarding/onboarding_page_view.h"
#include "shell/onboarding/onboarding_screen.h"
#include "shell/store/secure_storage_provider.h"
#include "state/provider_container.h"
#include "theme/app_theme.h"

#include <QAbstractButton>
#include <QApplication>
#include <QTest>
#include <QWheelEvent>
#include <gtest/gtest.h>
#include <memory>

using quorvantis::shell::OnboardingScreen;
using quorvantis::testing::waitUntil;
using Page = OnboardingScreen::Page;

namespace {

class OnboardingScreenTest : public ::testing::Test {
protected:
    quorvantis::testing::FakeSecureStorage storage;
    quorvantis::testing::FakeTimerSource timers;
    quorvantis::framework::Localisation localisation{QStringLiteral(QV_SOURCE_DIR "/assets/translations"),
                                                     QString()};
    std::unique_ptr<quorvantis::framework::state::ProviderContainer> scope;
    std::unique_ptr<OnboardingScreen> screen;
    int completions = 0;
    int referralDialogs = 0;

    void SetUp() override {
        localisation.initialise();
        quorvantis::framework::AppTheme::apply(*qApp,
                                               QStringLiteral(QV_BUILD_DIR "/bundle/data/assets/fonts"));
        scope = std::make_unique<quorvantis::framework::state::ProviderContainer>(
            std::vector{quorvantis::shell::secureStorageProvider.overrideWithValue(&storage),
                        quorvantis::framework::localisationProvider.overrideWithValue(&localisation)});
        screen = std::make_unique<OnboardingScreen>(
            *scope, true, [this] { ++completions; }, [this](QWidget&) { ++referralDialogs; }, timers);
        screen->resize(1280, 720);
        screen->show();
    }
    void TearDown() override { screen.reset(); }

    template <typename T = QAbstractButton> T* find(const char* name) {
        return screen->findChild<T*>(QString::fromLatin1(name));
    }
    bool visible(const char* name) {
        const auto* widget = find<QWidget>(name);
        return widget != nullptr && widget->isVisible();
    }
    void click(const char* name) {
        auto* button = find(name);
        ASSERT_NE(button, nullptr) << name;
        ASSERT_TRUE(button->isVisible() && button->isEnabled()) << name;
        button->click();
    }
    // Presses next and waits until the page has moved on.
    void next(Page expected) {
        click("onboardingNext");
        ASSERT_TRUE(waitUntil([&] { return screen->currentPage() == expected; }));
    }
    void answerRoleAndNeed() {
        next(Page::role);
        click("onboardingTile_choice_legal");
        next(Page::need);
        click("onboardingTile_choice_ip");
        next(Page::mirror);
    }
    void reachReady() {
        answerRoleAndNeed();
        next(Page::demo);
        next(Page::commitment);
        click("onboardingTile_choice_medium");
        timers.advance(std::chrono::milliseconds(OnboardingScreen::kCommitmentPauseMs));
        ASSERT_TRUE(waitUntil([&] { return screen->currentPage() == Page::plan; }));
        next(Page::pricing);
        next(Page::ready);
    }
    void shoot(const QString& name) {
        quorvantis::testing::saveScreenshot(*screen, name, QSize(1280, 720));
        quorvantis::testing::saveScreenshot(*screen, name, QSize(600, 900));
        screen->resize(1280, 720);
    }
};

TEST_F(OnboardingScreenTest, NinePagesWalkedByTheirControlsWithTheirOwnRules) {
    ASSERT_EQ(OnboardingScreen::pagesFor(true).size(), 9u);
    EXPECT_EQ(OnboardingScreen::pagesFor(false).size(), 8u);
    EXPECT_EQ(screen->currentPage(), Page::problem);
    EXPECT_TRUE(visible("onboardingPageProblem"));
    EXPECT_TRUE(visible("onboardingSkip"));
    shoot(QStringLiteral("onboarding_1_problem"));

    next(Page::role);
    EXPECT_FALSE(visible("onboardingSkip"));
    EXPECT_FALSE(find("onboardingNext")->isEnabled());
    click("onboardingTile_choice_entrepreneur");
    EXPECT_TRUE(find("onboardingNext")->isEnabled());
    // Choosing again moves the highlight.
    click("onboardingTile_choice_creator");
    EXPECT_NE(find<QWidget>("onboardingTile_choice_creator")->styleSheet().indexOf("2px"), -1);
    EXPECT_EQ(find<QWidget>("onboardingTile_choice_entrepreneur")->styleSheet().indexOf("2px"), -1);
    shoot(QStringLiteral("onboarding_2_role"));
    next(Page::need);
    EXPECT_FALSE(find("onboardingNext")->isEnabled());
    click("onboardingTile_choice_contracts");
    shoot(QStringLiteral("onboarding_3_need"));
    next(Page::mirror);
    EXPECT_EQ(find<QLabel>("onboardingMirrorDesc")->text(),
              localisation.tr("onboarding.mirror.desc",
                              {{"role", localisation.tr("onboarding.q1.choice_creator")}}));
    EXPECT_TRUE(visible("onboardingSkip"));
    shoot(QStringLiteral("onboarding_4_mirror"));

    next(Page::demo);
    EXPECT_EQ(screen->demoStep(), -1);
    for (int k = 0; k < 4; ++k) {
        timers.advance(std::chrono::milliseconds(OnboardingScreen::kDemoStepMs));
        EXPECT_EQ(screen->demoStep(), k);
    }
    shoot(QStringLiteral("onboarding_5_demo"));
    next(Page::commitment);
    EXPECT_FALSE(visible("onboardingNext"));
    EXPECT_FALSE(visible("onboardingSkip"));
    click("onboardingTile_choice_high");
    shoot(QStringLiteral("onboarding_6_commitment"));
    timers.advance(std::chrono::milliseconds(OnboardingScreen::kCommitmentPauseMs - 1));
    QApplication::processEvents();
    EXPECT_EQ(screen->currentPage(), Page::commitment);
    timers.advance(std::chrono::milliseconds(1));
    ASSERT_TRUE(waitUntil([&] { return screen->currentPage() == Page::plan; }));
    for (int k = 0; k < 4; ++k) {
        timers.advance(std::chrono::milliseconds(OnboardingScreen::kPlanStepMs));
        EXPECT_EQ(screen->planStep(), k);
    }
    QTest::qWait(OnboardingScreen::kPlanStepMs + 50);
    shoot(QStringLiteral("onboarding_7_plan"));
    next(Page::pricing);
    shoot(QStringLiteral("onboarding_8_pricing"));
    next(Page::ready);
    EXPECT_FALSE(visible("onboardingNext"));
    shoot(QStringLiteral("onboarding_9_ready"));
    // The last page does not move on and there is no way back.
    screen->goToNextPage();
    QApplication::processEvents();
    EXPECT_EQ(screen->currentPage(), Page::ready);
    EXPECT_EQ(completions, 0);
}

TEST_F(OnboardingScreenTest, EachWayOutStoresWhatWasChosenThenCompletes) {
    const struct {
        const char* name;
        std::function<void()> walk;
        const char* button;
        QHash<QString, QString> stored;
    } cases[] = {
        {"skip on the first page", [] {}, "onboardingSkip", {{"has_completed_onboarding", "true"}}},
        {"skip on mirror after two answers",
         [this] { answerRoleAndNeed(); },
         "onboardingSkip",
         {{"has_completed_onboarding", "true"},
          {"onboarding_role", "onboarding.q1.choice_legal"},
          {"onboarding_need", "onboarding.q2.choice_ip"}}},
        {"skip on demo after two answers",
         [this] {
             answerRoleAndNeed();
             next(Page::demo);
         },
         "onboardingSkip",
         {{"has_completed_onboarding", "true"},
          {"onboarding_role", "onboarding.q1.choice_legal"},
          {"onboarding_need", "onboarding.q2.choice_ip"}}},
        {"explore",
         [this] { reachReady(); },
         "onboardingExplore",
         {{"has_completed_onboarding", "true"},
          {"onboarding_role", "onboarding.q1.choice_legal"},
          {"onboarding_need", "onboarding.q2.choice_ip"},
          {"onboarding_commitment", "onboarding.commitment.choice_medium"}}},
        {"start",
         [this] { reachReady(); },
         "onboardingStart",
         {{"has_completed_onboarding", "true"},
          {"onboarding_role", "onboarding.q1.choice_legal"},
          {"onboarding_need", "onboarding.q2.choice_ip"},
          {"onboarding_commitment", "onboarding.commitment.choice_medium"},
          {"pending_first_action", "notarisation"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        storage.entries.clear();
        completions = 0;
        TearDown();
        SetUp();
        c.walk();
        click(c.button);
        ASSERT_TRUE(waitUntil([&] { return completions == 1; }));
        EXPECT_EQ(storage.entries, c.stored);
    }
}

TEST_F(OnboardingScreenTest, NeitherDragNorWheelMovesThePages) {
    auto* pages = find<quorvantis::shell::OnboardingPageView>("onboardingPages");
    ASSERT_NE(pages, nullptr);
    QTest::mousePress(pages, Qt::LeftButton, {}, QPoint(900, 300));
    QTest::mouseMove(pages, QPoint(100, 300));
    QTest::mouseRelease(pages, Qt::LeftButton, {}, QPoint(100, 300));
    QWheelEvent wheel(QPointF(600, 300), pages->mapToGlobal(QPointF(600, 300)), QPoint(-120, 0),
                      QPoint(-120, 0), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(pages, &wheel);
    QApplication::processEvents();
    EXPECT_EQ(screen->currentPage(), Page::problem);
    EXPECT_EQ(pages->offset(), 0.0);
}

TEST_F(OnboardingScreenTest, TheReferralDialogKeepsTheReadyPageAndAFailedWriteIsShownAndRetried) {
    reachReady();
    click("onboardingReferral");
    EXPECT_EQ(referralDialogs, 1);
    EXPECT_EQ(screen->currentPage(), Page::ready);
    EXPECT_TRUE(storage.entries.isEmpty());

    storage.failWrites = true;
    click("onboardingStart");
    ASSERT_TRUE(waitUntil([&] { return quorvantis::framework::SnackBar::current(*screen) != nullptr; }));
    EXPECT_EQ(quorvantis::framework::SnackBar::current(*screen)->text(),
              "Vos réponses n'ont pas pu être enregistrées. Réessayez.");
    EXPECT_EQ(completions, 0);
    EXPECT_EQ(screen->currentPage(), Page::ready);

    storage.failWrites = false;
    click("onboardingStart");
    ASSERT_TRUE(waitUntil([&] { return completions == 1; }));
    EXPECT_EQ(storage.entries.value("pending_first_action"), "notarisation");
}

} // namespace
