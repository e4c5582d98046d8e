// The onboarding pages walked by their controls, and what each way out stores in secure storage.
#include "../../support/fake_secure_storage.h"
#include "../../support/fake_timer_source.h"
#include "../../support/screenshot.h"
#include "../../support/wait_until.h"
#include "localisation/localisation_provider.h"
#include "navigation/snack_bar.h"
#include "shell/onboarding/fade_rise_effect.h"
#include "shell/onboarding/highlight_surface.h"
#include "shell/onboarding/onboarding_page_view.h"
#include "shell/onboarding/onboarding_progress_dots.h"
#include "shell/onboarding/onboarding_screen.h"
#include "shell/store/secure_storage_provider.h"
#include "state/provider_container.h"
#include "theme/app_theme.h"
#include "theme/palette.h"

#include <QAbstractAnimation>
#include <QAbstractButton>
#include <QApplication>
#include <QGraphicsOpacityEffect>
#include <QTemporaryDir>
#include <QTest>
#include <QVariantAnimation>
#include <QWheelEvent>
#include <gtest/gtest.h>
#include <memory>

using quorvantis::shell::FadeRiseEffect;
using quorvantis::shell::HighlightSurface;
using quorvantis::shell::OnboardingScreen;
using quorvantis::testing::waitUntil;
using Page = OnboardingScreen::Page;

namespace {
namespace QV_UNIT_ID {

// Builds a real screen on fake storage and fake timers, with the real translations and theme. Two
// clocks are involved: the pauses and step reveals move on with timers.advance, while Qt
// animations are taken to a chosen moment with setCurrentTime. Members are destroyed in reverse
// order, so the screen goes before the container, localisation and timers it was given.
class OnboardingScreenTest : public ::testing::Test {
protected:
    quorvantis::testing::FakeSecureStorage storage;
    quorvantis::testing::FakeTimerSource timers;
    // Declared before the localisation, whose settings path is built from it.
    QTemporaryDir settings;
    quorvantis::framework::Localisation localisation{
        QStringLiteral(QV_SOURCE_DIR "/assets/translations"),
        settings.filePath(quorvantis::framework::Localisation::settingsFileName)};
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
    // Tests that rebuild the fixture must call this before SetUp. SetUp replaces the container
    // first, and a screen still alive at that moment would be left with a reference to a destroyed
    // one.
    void TearDown() override { screen.reset(); }

    template <typename T = QAbstractButton> T* find(const char* name) {
        return screen->findChild<T*>(QString::fromLatin1(name));
    }
    // A widget that does not exist counts as not visible. Being shown is what matters, not being
    // on top or inside the visible part of a scrolled area.
    bool visible(const char* name) {
        const auto* widget = find<QWidget>(name);
        return widget != nullptr && widget->isVisible();
    }
    // QAbstractButton::click does nothing on a disabled button, so the state is asserted first;
    // otherwise a walk would stall without saying where. The assertion ends this helper only, and
    // the calling test goes on.
    void click(const char* name) {
        auto* button = find(name);
        ASSERT_NE(button, nullptr) << name;
        ASSERT_TRUE(button->isVisible() && button->isEnabled()) << name;
        button->click();
    }
    // Reports a missing animation with EXPECT, since ASSERT cannot be used in a function that
    // returns a value. Callers check for null before using the result.
    QAbstractAnimation* animation(const QString& name) {
        auto* found = screen->findChild<QAbstractAnimation*>(name);
        EXPECT_NE(found, nullptr) << name.toStdString();
        return found;
    }
    // Names are built in steps: the button onboardingNext has the surface onboardingNextHighlight,
    // whose animation is onboardingNextHighlightChange.
    HighlightSurface* surface(const QString& name) {
        auto* found = screen->findChild<HighlightSurface*>(name + QStringLiteral("Highlight"));
        EXPECT_NE(found, nullptr) << name.toStdString();
        return found;
    }
    // Takes the page move to its end at once rather than waiting for it.
    void finishMove() {
        QAbstractAnimation* move = animation(QStringLiteral("onboardingPageMove"));
        ASSERT_NE(move, nullptr);
        // A press that started no move is caught here, before the jump to the end could hide it.
        ASSERT_EQ(move->state(), QAbstractAnimation::Running);
        move->setCurrentTime(move->duration());
    }
    // Every change under way brought to its end, as it looks at rest.
    void settle() {
        // Repeats until a pass finds nothing to finish, because ending one animation may start
        // another. Members of a group are left to their group, and endless animations, whose total
        // duration is -1, are left out because they have no end to go to. Paused animations are
        // finished too.
        for (bool running = true; running;) {
            running = false;
            for (QAbstractAnimation* each : screen->findChildren<QAbstractAnimation*>()) {
                if (each->group() == nullptr && each->state() != QAbstractAnimation::Stopped &&
                    each->totalDuration() >= 0) {
                    each->setCurrentTime(each->totalDuration());
                    running = true;
                }
            }
        }
    }
    // Presses next and lets the page move to its end.
    void next(Page expected) {
        click("onboardingNext");
        finishMove();
        ASSERT_EQ(screen->currentPage(), expected);
    }
    void reachCommitment() {
        answerRoleAndNeed();
        next(Page::demo);
        next(Page::commitment);
    }
    // Starts on the first page and ends on mirror. Both questions need an answer before next is
    // enabled, so leaving out a tile would make the following click fail.
    void answerRoleAndNeed() {
        next(Page::role);
        click("onboardingTile_choice_legal");
        next(Page::need);
        click("onboardingTile_choice_ip");
        next(Page::mirror);
    }
    // The commitment page has no next button. Choosing a card starts a pause, and the move to the
    // plan begins when that pause has run out on the fake timers.
    void reachPlan() {
        reachCommitment();
        click("onboardingTile_choice_medium");
        timers.advance(std::chrono::milliseconds(OnboardingScreen::kCommitmentPauseMs));
        finishMove();
        ASSERT_EQ(screen->currentPage(), Page::plan);
    }
    void reachReady() {
        reachPlan();
        next(Page::pricing);
        next(Page::ready);
    }
    // At rest: every change finished first.
    void shoot(const QString& name) {
        settle();
        shootAsIs(name);
    }
    // As the screen is now, changes under way included (paused ones stay where they are).
    void shootAsIs(const QString& name) {
        quorvantis::testing::saveScreenshot(*screen, name, QSize(1280, 720));
        quorvantis::testing::saveScreenshot(*screen, name, QSize(600, 900));
        // Puts back the size the tests work at, whatever size the last picture was taken in.
        screen->resize(1280, 720);
    }
};

TEST_F(OnboardingScreenTest, TheForwardArrowsPointTheWayTheLanguageReads) {
    const struct {
        const char* language;
        QString arrow;
    } cases[] = {{"fr", QStringLiteral("→")},
                 {"ar", QStringLiteral("←")},
                 {"ur", QStringLiteral("←")},
                 {"en", QStringLiteral("→")}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.language);
        localisation.setLanguage(QString::fromLatin1(c.language));
        // Texts are read from a screen built after the language change. The start button belongs
        // to the last page yet is found without walking there, because the controls of all pages
        // exist from construction.
        screen = std::make_unique<OnboardingScreen>(
            *scope, true, [] {}, [](QWidget&) {}, timers);
        EXPECT_TRUE(find("onboardingNext")->text().endsWith(c.arrow))
            << find("onboardingNext")->text().toStdString();
        EXPECT_TRUE(find("onboardingStart")->text().endsWith(c.arrow));
    }
}

// The first page in the languages of other scripts, to be looked at for boxes and unjoined letters.
TEST_F(OnboardingScreenTest, TheFirstPageShownInEachScript) {
    for (const char* language : {"zh", "hi", "bn", "ar", "ur"}) {
        SCOPED_TRACE(language);
        localisation.setLanguage(QString::fromLatin1(language));
        screen = std::make_unique<OnboardingScreen>(
            *scope, true, [] {}, [](QWidget&) {}, timers);
        screen->show();
        EXPECT_EQ(screen->currentPage(), Page::problem);
        shoot(QStringLiteral("onboarding_1_problem_%1").arg(QString::fromLatin1(language)));
    }
}

// Walks the whole sequence once and checks on each page which controls are offered: where skip is
// shown, where next waits for an answer, and where neither exists. The timed pages are moved on by
// the fake timers, one step for each interval.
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
    EXPECT_TRUE(surface("onboardingTile_choice_creator")->highlighted());
    EXPECT_FALSE(surface("onboardingTile_choice_entrepreneur")->highlighted());
    shoot(QStringLiteral("onboarding_2_role"));
    next(Page::need);
    EXPECT_FALSE(find("onboardingNext")->isEnabled());
    click("onboardingTile_choice_contracts");
    shoot(QStringLiteral("onboarding_3_need"));
    next(Page::mirror);
    // The description is filled with the translated name of the role chosen last, creator, and not
    // entrepreneur, which was tapped first.
    EXPECT_EQ(find<QLabel>("onboardingMirrorDesc")->text(),
              localisation.tr("onboarding.mirror.desc",
                              {{"role", localisation.tr("onboarding.q1.choice_creator")}}));
    EXPECT_TRUE(visible("onboardingSkip"));
    shoot(QStringLiteral("onboarding_4_mirror"));

    next(Page::demo);
    // -1 means that no step is revealed yet. Each interval adds one, so after the four below the
    // last index is 3.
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
    // One millisecond short of the pause the page must still be there, and the one that follows
    // must start the move. Handling pending events in between gives a move begun too early the
    // chance to show.
    timers.advance(std::chrono::milliseconds(OnboardingScreen::kCommitmentPauseMs - 1));
    QApplication::processEvents();
    EXPECT_EQ(screen->currentPage(), Page::commitment);
    timers.advance(std::chrono::milliseconds(1));
    finishMove();
    EXPECT_EQ(screen->currentPage(), Page::plan);
    for (int k = 0; k < 4; ++k) {
        timers.advance(std::chrono::milliseconds(OnboardingScreen::kPlanStepMs));
        EXPECT_EQ(screen->planStep(), k);
    }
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

// Each case walks to a page, leaves by one button and compares the whole storage, so an entry too
// many fails as much as one missing. Answers are stored as translation keys, not as the words
// shown, and only the start button adds a first action.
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
        // Tearing down first matters, see TearDown. The walks reach the screen through the
        // fixture, so they act on the new one.
        TearDown();
        SetUp();
        c.walk();
        click(c.button);
        // Storing is asynchronous, so the click alone proves nothing. The entries are compared
        // once completion is reported, by which time they must all be written.
        ASSERT_TRUE(waitUntil([&] { return completions == 1; }));
        EXPECT_EQ(storage.entries, c.stored);
    }
}

TEST_F(OnboardingScreenTest, NeitherDragNorWheelMovesThePages) {
    auto* pages = find<quorvantis::shell::OnboardingPageView>("onboardingPages");
    ASSERT_NE(pages, nullptr);
    // A drag of 800 pixels to the left, then a sideways wheel turn: the gestures that would turn a
    // page in an ordinary swiping view.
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

// Opening the referral dialog neither leaves the page nor stores anything. A failed write must
// leave the user on the ready page with a message and without completion. The second click asserts
// that the start button is enabled, so the attempt can be repeated.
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

// The page counts as changed when the move passes its middle, and the dots, the skip and next
// buttons and the demo's timer all follow that moment. The move is paused and set by hand so that
// real time cannot carry it on between two checks.
TEST_F(OnboardingScreenTest, TheNewPageIsReportedHalfWayThroughTheMove) {
    auto* pages = find<quorvantis::shell::OnboardingPageView>("onboardingPages");
    auto* dots = find<quorvantis::shell::OnboardingProgressDots>("onboardingProgressDots");
    ASSERT_NE(pages, nullptr);
    ASSERT_NE(dots, nullptr);
    click("onboardingNext");
    auto* move = qobject_cast<QVariantAnimation*>(animation(QStringLiteral("onboardingPageMove")));
    ASSERT_NE(move, nullptr);
    ASSERT_EQ(move->state(), QAbstractAnimation::Running);
    move->pause();
    EXPECT_EQ(move->duration(), 380);
    // Points of cubic-bezier(0.42, 0, 0.58, 1), from its definition.
    for (const auto& [time, value] : {std::pair{0.25, 0.12916}, {0.5, 0.5}, {0.75, 0.87084}}) {
        EXPECT_NEAR(move->easingCurve().valueForProgress(time), value, 1e-3) << time;
    }

    int reportedAt = -1;
    // Goes through the move a millisecond at a time to find the first moment the new page is
    // reported. The move lasts 380 ms and its curve is symmetric, so the middle is at 190 ms; 191
    // is accepted for rounding. If the page is not reported at all, -1 fails the lower bound.
    for (int ms = 0; ms < move->duration() && reportedAt < 0; ++ms) {
        move->setCurrentTime(ms);
        if (screen->currentPage() == Page::role) {
            reportedAt = ms;
        }
    }
    EXPECT_GE(reportedAt, 190);
    EXPECT_LE(reportedAt, 191);
    EXPECT_NEAR(pages->offset(), 0.5, 0.01);
    EXPECT_EQ(move->state(), QAbstractAnimation::Paused) << "still moving";
    // What depends on the page follows it from there, not from the end of the move.
    EXPECT_EQ(dots->current(), 1);
    EXPECT_FALSE(visible("onboardingSkip"));
    EXPECT_FALSE(find("onboardingNext")->isEnabled());
    shootAsIs(QStringLiteral("onboarding_move_midway"));
    move->setCurrentTime(move->duration());
    EXPECT_EQ(move->state(), QAbstractAnimation::Stopped);
    EXPECT_EQ(pages->offset(), 1.0);
    EXPECT_EQ(screen->currentPage(), Page::role);

    // The demo starts revealing its steps half-way into the move to it.
    click("onboardingTile_choice_legal");
    next(Page::need);
    click("onboardingTile_choice_ip");
    next(Page::mirror);
    click("onboardingNext");
    // The same animation object serves each move, so the pointer taken for the first one still
    // applies. It is held at 190 + 5 = 195 ms, just past the middle.
    move->pause();
    move->setCurrentTime(move->duration() / 2 + 5);
    ASSERT_EQ(screen->currentPage(), Page::demo);
    // One interval reveals the first step while the move is still paused, which shows that the
    // timer did not wait for the move to end.
    timers.advance(std::chrono::milliseconds(OnboardingScreen::kDemoStepMs));
    EXPECT_EQ(screen->demoStep(), 0);
    EXPECT_EQ(move->state(), QAbstractAnimation::Paused);
}

// Every highlight a tap changes: 200 ms, linearly, between the plain and the highlighted look.
TEST_F(OnboardingScreenTest, HighlightsChangeOver200Milliseconds) {
    // `reach` prepares the page, `act` is the tap under test, and `changes` lists the surfaces it
    // affects with the state each ends in. The next button is listed where the first answer
    // enables it, but not for a second choice, when it is already highlighted.
    const struct {
        const char* name;
        std::function<void()> reach;
        std::function<void()> act;
        std::vector<std::pair<QString, bool>> changes;
    } cases[] = {
        {"first role tile",
         [this] { next(Page::role); },
         [this] { click("onboardingTile_choice_legal"); },
         {{"onboardingTile_choice_legal", true}, {"onboardingNext", true}}},
        {"another role tile",
         [this] {
             next(Page::role);
             click("onboardingTile_choice_entrepreneur");
         },
         [this] { click("onboardingTile_choice_legal"); },
         {{"onboardingTile_choice_legal", true}, {"onboardingTile_choice_entrepreneur", false}}},
        {"need tile",
         [this] {
             next(Page::role);
             click("onboardingTile_choice_legal");
             next(Page::need);
         },
         [this] { click("onboardingTile_choice_evidence"); },
         {{"onboardingTile_choice_evidence", true}, {"onboardingNext", true}}},
        {"commitment card",
         [this] { reachCommitment(); },
         [this] { click("onboardingTile_choice_high"); },
         {{"onboardingTile_choice_high", true}}},
        {"next button on reaching a question",
         [] {},
         [this] {
             click("onboardingNext");
             finishMove();
         },
         {{"onboardingNext", false}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        c.reach();
        // Finishes whatever the preparation started, so that an animation found running afterwards
        // was started by the tap.
        settle();
        c.act();
        for (const auto& [name, highlighted] : c.changes) {
            SCOPED_TRACE(name.toStdString());
            HighlightSurface* changing = surface(name);
            ASSERT_NE(changing, nullptr);
            auto* change = qobject_cast<QVariantAnimation*>(animation(changing->objectName() + "Change"));
            ASSERT_NE(change, nullptr);
            ASSERT_EQ(change->state(), QAbstractAnimation::Running);
            change->pause();
            EXPECT_EQ(change->duration(), 200);
            EXPECT_EQ(change->easingCurve().type(), QEasingCurve::Linear);
            change->setCurrentTime(0);
            // Progress runs from 0 to 1 when a highlight appears and from 1 to 0 when it goes.
            // Half-way, at 100 of 200 ms, both stand at 0.5.
            EXPECT_EQ(changing->progress(), highlighted ? 0.0 : 1.0);
            change->setCurrentTime(100);
            EXPECT_NEAR(changing->progress(), 0.5, 1e-9);
        }
        // All changes of the case are held at their middle for this picture, which is why they are
        // finished in a second loop and not in the one above.
        shootAsIs(QStringLiteral("onboarding_highlight_midway_%1")
                      .arg(QString::fromLatin1(c.name).replace(' ', '_')));
        for (const auto& [name, highlighted] : c.changes) {
            SCOPED_TRACE(name.toStdString());
            HighlightSurface* changing = surface(name);
            QAbstractAnimation* change = animation(changing->objectName() + "Change");
            // Reaching the total duration stops even a paused animation, so no resume is needed.
            change->setCurrentTime(200);
            EXPECT_EQ(change->state(), QAbstractAnimation::Stopped);
            EXPECT_EQ(changing->progress(), highlighted ? 1.0 : 0.0);
            // Highlighted means a glow; a highlighted tile also has the 2-wide gold border.
            EXPECT_EQ(changing->look().glow.alpha() > 0, highlighted);
            // The next button shows its state by its fill, gold or stone, where the tiles show it
            // by their border.
            if (name != "onboardingNext") {
                EXPECT_EQ(changing->look().borderWidth, highlighted ? 2.0 : 1.0);
                EXPECT_EQ(changing->look().border == quorvantis::framework::Palette::gold, highlighted);
                // The weight has no steps in between; question tiles change it with the highlight.
                if (auto* label = screen->findChild<QLabel*>(name + "Text")) {
                    EXPECT_EQ(label->font().bold(), highlighted);
                }
            } else {
                EXPECT_EQ(changing->look().fill, highlighted ? quorvantis::framework::Palette::gold
                                                             : quorvantis::framework::Palette::stone);
            }
        }
    }
}

TEST_F(OnboardingScreenTest, ADemoStepChangesItsCardOver400MillisecondsAndFadesInItsTickOver300) {
    answerRoleAndNeed();
    next(Page::demo);
    // Ends the animations without moving the fake timers, so no demo step has been revealed yet.
    settle();
    const auto tickOpacity = [this](int step) {
        // The bytes made by toLatin1 last until the end of this statement, which is enough because
        // `find` copies the name into a QString.
        auto* tick =
            find<QWidget>(QStringLiteral("onboardingDemoStep%1Done").arg(step).toLatin1().constData());
        return qobject_cast<QGraphicsOpacityEffect*>(tick->graphicsEffect())->opacity();
    };
    for (int step = 0; step < 4; ++step) {
        EXPECT_EQ(surface(QStringLiteral("onboardingDemoStep%1").arg(step))->progress(), 0.0);
        EXPECT_EQ(tickOpacity(step), 0.0);
    }
    timers.advance(std::chrono::milliseconds(OnboardingScreen::kDemoStepMs));
    ASSERT_EQ(screen->demoStep(), 0);
    HighlightSurface* card = surface(QStringLiteral("onboardingDemoStep0"));
    auto* change =
        qobject_cast<QVariantAnimation*>(animation(QStringLiteral("onboardingDemoStep0HighlightChange")));
    QAbstractAnimation* tick = animation(QStringLiteral("onboardingDemoStep0DoneFade"));
    ASSERT_NE(change, nullptr);
    ASSERT_NE(tick, nullptr);
    ASSERT_EQ(change->state(), QAbstractAnimation::Running);
    ASSERT_EQ(tick->state(), QAbstractAnimation::Running);
    change->pause();
    tick->pause();
    EXPECT_EQ(change->duration(), 400);
    EXPECT_EQ(tick->duration(), 300);
    EXPECT_EQ(change->easingCurve().type(), QEasingCurve::Linear);

    // Both are set to the same moment of different durations: 150 of 400 ms gives the card 0.375,
    // and 150 of 300 ms gives the tick 0.5.
    change->setCurrentTime(150);
    tick->setCurrentTime(150);
    EXPECT_NEAR(card->progress(), 0.375, 1e-9);
    EXPECT_NEAR(tickOpacity(0), 0.5, 1e-9);
    EXPECT_TRUE(find<QLabel>("onboardingDemoStep0Text")->font().bold()) << "the weight changes at once";
    EXPECT_EQ(surface(QStringLiteral("onboardingDemoStep1"))->progress(), 0.0);
    EXPECT_EQ(tickOpacity(1), 0.0);
    shootAsIs(QStringLiteral("onboarding_5_demo_midway"));

    change->setCurrentTime(400);
    tick->setCurrentTime(300);
    EXPECT_EQ(card->progress(), 1.0);
    EXPECT_EQ(card->look().border, quorvantis::framework::Palette::gold);
    EXPECT_EQ(card->look().fill, quorvantis::framework::Palette::white);
    EXPECT_EQ(tickOpacity(0), 1.0);
    // The next step changes its own card only; the first one stays done.
    timers.advance(std::chrono::milliseconds(OnboardingScreen::kDemoStepMs));
    EXPECT_EQ(screen->demoStep(), 1);
    EXPECT_EQ(change->state(), QAbstractAnimation::Stopped);
    EXPECT_EQ(tick->state(), QAbstractAnimation::Stopped);
    EXPECT_EQ(card->progress(), 1.0);
    EXPECT_EQ(animation(QStringLiteral("onboardingDemoStep1HighlightChange"))->state(),
              QAbstractAnimation::Running);
}

// The reveal is a drawing effect on the row: opacity goes from 0 to 1 while the lowering goes from
// 0.15 to 0, each on its own curve within the same 350 ms. The layout must not notice, so the
// row's geometry is compared with what it was at rest.
TEST_F(OnboardingScreenTest, APlanRowRisesFromBelowAndFadesInOver350Milliseconds) {
    reachPlan();
    settle();
    const auto effect = [this](int row) {
        auto* widget = find<QWidget>(QStringLiteral("onboardingPlanRow%1").arg(row).toLatin1().constData());
        return qobject_cast<FadeRiseEffect*>(widget->graphicsEffect());
    };
    for (int row = 0; row < 4; ++row) {
        ASSERT_NE(effect(row), nullptr);
        EXPECT_EQ(effect(row)->opacity(), 0.0) << "invisible until revealed";
        EXPECT_EQ(effect(row)->lowering(), 0.15);
    }
    // Taken before the reveal starts, to be compared with the geometry half-way through.
    const QRect rest = find<QWidget>("onboardingPlanRow0")->geometry();
    timers.advance(std::chrono::milliseconds(OnboardingScreen::kPlanStepMs));
    ASSERT_EQ(screen->planStep(), 0);
    QAbstractAnimation* reveal = animation(QStringLiteral("onboardingPlanRow0Reveal"));
    ASSERT_NE(reveal, nullptr);
    ASSERT_EQ(reveal->state(), QAbstractAnimation::Running);
    reveal->pause();
    EXPECT_EQ(reveal->totalDuration(), 350);

    reveal->setCurrentTime(175);
    // At 175 of 350 ms the linear opacity is 0.5, while the lowering has done more than half its
    // way: 0.15 × 0.31536 leaves about 0.0473.
    EXPECT_NEAR(effect(0)->opacity(), 0.5, 1e-6) << "linear";
    // Ease-out, cubic-bezier(0, 0, 0.58, 1), stands at 0.68464 half-way.
    EXPECT_NEAR(effect(0)->lowering(), 0.15 * (1 - 0.68464), 1e-4);
    EXPECT_EQ(find<QWidget>("onboardingPlanRow0")->geometry(), rest) << "drawn lower, laid out in place";
    EXPECT_EQ(effect(1)->opacity(), 0.0);
    shootAsIs(QStringLiteral("onboarding_7_plan_midway"));

    reveal->setCurrentTime(350);
    EXPECT_EQ(reveal->state(), QAbstractAnimation::Stopped);
    EXPECT_EQ(effect(0)->opacity(), 1.0);
    EXPECT_EQ(effect(0)->lowering(), 0.0);
    // A later row's reveal leaves the first where it is.
    timers.advance(std::chrono::milliseconds(OnboardingScreen::kPlanStepMs));
    EXPECT_EQ(reveal->state(), QAbstractAnimation::Stopped);
    EXPECT_EQ(animation(QStringLiteral("onboardingPlanRow1Reveal"))->state(), QAbstractAnimation::Running);
}

} // namespace QV_UNIT_ID
} // namespace
