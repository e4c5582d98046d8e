/*
 * Drives the FAQ screen inside a real AppRoot, reached by a click on the help screen's entry,
 * while its documents come from the backend the base fixture provides. A test places documents or
 * faults first, then calls start() and openFaq(), and follows the screen through the object name
 * of its current stacked page. Loads finish asynchronously, so outcomes are awaited with a time
 * limit, while states that must appear at once are checked straight after the click. Screenshots
 * are taken at widths of 1280 and 600 along the way.
 */
#include "help_support_fixture.h"
#include "screenshot.h"
#include "shell/help/faq_screen.h"
#include "shell/help/faq_tile.h"
#include "shell/help/help_support_screen.h"
#include "shell/root/app_root.h"
#include "widgets/circular_progress_indicator.h"

#include <QLabel>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <memory>

namespace framework = quorvantis::framework;
using nlohmann::json;
using quorvantis::shell::AppRoot;
using quorvantis::shell::FaqScreen;
using quorvantis::shell::FaqTile;
using quorvantis::shell::HelpSupportScreen;
using quorvantis::testing::saveScreenshot;
using quorvantis::testing::waitUntil;

namespace {
namespace QV_UNIT_ID {

// The request path that faults are matched against; the host forms its first segment.
const std::string kRunQuery =
    "/firestore.googleapis.com/v1/projects/quorvantis-app/databases/(default)/documents:runQuery";

// Owns the objects under the screen. The root is built from references to interface and scope, and
// its home factory captures this, so all of them have to outlive it.
class FaqScreenTest : public quorvantis::testing::HelpSupportFixture {
protected:
    QTemporaryDir settings;
    std::unique_ptr<framework::Localisation> interface;
    std::unique_ptr<AppRoot> root;

    // The root goes first, while the clients and the scope that its screens refer to still exist;
    // the base class then takes down its own part.
    void TearDown() override {
        root.reset();
        HelpSupportFixture::TearDown();
    }

    // The help screen in language, from which the FAQ is opened as a user would.
    void start(const QString& language) {
        interface =
            std::make_unique<framework::Localisation>(QStringLiteral(QV_SOURCE_DIR "/assets/translations"),
                                                      settings.filePath(QStringLiteral("language.json")));
        interface->initialise();
        interface->setLanguage(language);
        root = std::make_unique<AppRoot>(*scope, *interface,
                                         QStringLiteral(QV_BUILD_DIR "/bundle/data/assets/fonts"),
                                         [this] { return new HelpSupportScreen(*interface, *scope); });
        root->resize(1280, 720);
        root->show();
    }
    // Expects the help screen on top of the navigator. EXPECT is used because ASSERT returns
    // without a value and does not compile in a function that returns a pointer; a wrong top
    // screen therefore gives a recorded failure and a null result.
    FaqScreen* openFaq() {
        QTest::mouseClick(root->navigator()->top()->findChild<QWidget*>(QStringLiteral("helpFaqEntry")),
                          Qt::LeftButton);
        auto* screen = qobject_cast<FaqScreen*>(root->navigator()->top());
        EXPECT_NE(screen, nullptr);
        return screen;
    }
    // The stacked pages carry the names faqLoading, faqEmpty, faqError and faqList, so the current
    // page's object name tells the state.
    static QString state(FaqScreen* screen) {
        return screen->findChild<QStackedWidget*>()->currentWidget()->objectName();
    }
    // Returns false when 15 seconds pass without the state, which callers turn into a fatal
    // failure before they touch widgets of that page.
    static bool waitForState(FaqScreen* screen, const char* name) {
        return waitUntil([&] { return state(screen) == QLatin1String(name); }, 15000);
    }
    static QStringList questions(FaqScreen* screen) {
        QStringList shown;
        for (FaqTile* tile : screen->findChildren<FaqTile*>()) {
            shown.append(tile->findChild<QLabel*>(QStringLiteral("faqQuestion"))->text());
        }
        return shown;
    }
    // isVisible() is true only when the ancestors are shown as well, so this relies on start()
    // having shown the root.
    static bool refreshing(FaqScreen* screen) {
        return screen->findChild<framework::CircularProgressIndicator*>(QStringLiteral("faqRefreshIndicator"))
            ->isVisible();
    }
    // Writes a published item with French texts. The argument extra is taken by value and
    // completed here, so a caller can add an order or English texts, but a statut given there is
    // overwritten. Using an id again replaces what the next load reads.
    void putItem(const std::string& id, const std::string& questionFr, const std::string& answerFr,
                 json extra = json::object()) {
        extra["statut"] = text("publie");
        extra["question_fr"] = text(questionFr);
        extra["answer_fr"] = text(answerFr);
        putFaq(id, extra);
    }
};

// Item b has order 1 and a has order 2, so b comes first although it was stored second. It has no
// English text and falls back to French, while the draft c stays out. Its markup has to appear
// literally, tags included.
TEST_F(FaqScreenTest, PublishedItemsShowInTheInterfaceLanguageAsPlainTextWithSelectableAnswers) {
    putItem("a", "Comment vérifier ?", "Ouvrez le vérificateur.",
            {{"ordre", {{"integerValue", "2"}}},
             {"question_en", text("How do I verify a proof?")},
             {"answer_en", text("Open the verifier and choose the file with its proof package.")}});
    putItem("b", "<b>Gras</b> ?", "<i>Penché</i> & <a href='x'>lien</a>",
            {{"ordre", {{"integerValue", "1"}}}});
    putFaq("c",
           {{"statut", text("brouillon")}, {"question_en", text("Draft")}, {"answer_en", text("Hidden")}});
    start(QStringLiteral("en"));
    FaqScreen* screen = openFaq();
    ASSERT_TRUE(waitForState(screen, "faqList"));
    EXPECT_EQ(questions(screen), QStringList({"<b>Gras</b> ?", "How do I verify a proof?"}));

    const QList<FaqTile*> tiles = screen->findChildren<FaqTile*>();
    auto* question = tiles[0]->findChild<QLabel*>(QStringLiteral("faqQuestion"));
    auto* answer = tiles[0]->findChild<QLabel*>(QStringLiteral("faqAnswer"));
    EXPECT_EQ(question->textFormat(), Qt::PlainText);
    EXPECT_EQ(answer->textFormat(), Qt::PlainText);
    EXPECT_EQ(answer->text(), QStringLiteral("<i>Penché</i> & <a href='x'>lien</a>"));
    EXPECT_FALSE(answer->isVisible());
    // The first click unfolds the tile; before it the answer label exists but is hidden.
    QTest::mouseClick(tiles[0], Qt::LeftButton);
    EXPECT_TRUE(answer->isVisible());
    EXPECT_TRUE(answer->textInteractionFlags().testFlag(Qt::TextSelectableByMouse));
    // A click inside the answer selects text; it does not fold the tile.
    QTest::mouseClick(answer, Qt::LeftButton);
    EXPECT_TRUE(tiles[0]->expanded());
    QTest::mouseClick(tiles[1], Qt::LeftButton);
    EXPECT_EQ(tiles[1]->findChild<QLabel*>(QStringLiteral("faqAnswer"))->text(),
              QStringLiteral("Open the verifier and choose the file with its proof package."));
    saveScreenshot(*root, QStringLiteral("faq_list_1280"));
    root->resize(600, 720);
    saveScreenshot(*root, QStringLiteral("faq_list_600"));
    QTest::mouseClick(tiles[1], Qt::LeftButton);
    EXPECT_FALSE(tiles[1]->expanded());
}

// Changes the stored documents behind the screen's back, so the questions shown tell whether a
// read took place.
TEST_F(FaqScreenTest, TheListIsKeptForTheRunAndReloadsOnlyOnRequest) {
    start(QStringLiteral("fr"));
    FaqScreen* screen = openFaq();
    ASSERT_TRUE(waitForState(screen, "faqEmpty"));
    EXPECT_EQ(screen->findChild<QLabel*>(QStringLiteral("faqEmptyText"))->text(),
              interface->tr("support.faq.empty"));
    saveScreenshot(*root, QStringLiteral("faq_empty_1280"));
    root->resize(600, 720);
    saveScreenshot(*root, QStringLiteral("faq_empty_600"));

    putItem("a", "Première ?", "Oui.");
    // The indicator has to be visible as soon as the click returns, before the reply has been
    // handled.
    QTest::mouseClick(screen->findChild<QToolButton*>(QStringLiteral("faqRefreshButton")), Qt::LeftButton);
    EXPECT_TRUE(refreshing(screen));
    ASSERT_TRUE(waitForState(screen, "faqList"));
    EXPECT_FALSE(refreshing(screen));
    EXPECT_EQ(questions(screen), QStringList({"Première ?"}));

    // Closed and opened again: the kept list, without a new read.
    putItem("a", "Changée ?", "Oui.");
    QTest::mouseClick(screen->findChild<QToolButton*>(QStringLiteral("faqBack")), Qt::LeftButton);
    // The pointer is taken again because the screen now on top is the one opened by this click,
    // not the one that was closed.
    screen = openFaq();
    EXPECT_EQ(state(screen), QStringLiteral("faqList"));
    EXPECT_EQ(questions(screen), QStringList({"Première ?"}));

    screen->setFocus();
    // Holds the reply back for 300 ms, long enough to see that F5 keeps the old list on display
    // while the indicator turns.
    addFault({{"path", kRunQuery}, {"delayMs", 300}});
    QTest::keyClick(screen, Qt::Key_F5);
    EXPECT_TRUE(refreshing(screen));
    saveScreenshot(*root, QStringLiteral("faq_refreshing_600"));
    EXPECT_EQ(state(screen), QStringLiteral("faqList"));
    // Waits on the indicator, not on the state: the page is faqList before, during and after this
    // refresh, so waiting for it would return at once with the old question.
    ASSERT_TRUE(waitUntil([&] { return !refreshing(screen); }, 15000));
    EXPECT_EQ(questions(screen), QStringList({"Changée ?"}));
}

TEST_F(FaqScreenTest, AFailedLoadShowsTheErrorUntilARetrySucceeds) {
    // The order is stored as a string where the other items use an integer, and this makes the
    // load fail.
    putItem("a", "Mauvais ordre ?", "Oui.", {{"ordre", text("x")}});
    start(QStringLiteral("fr"));
    FaqScreen* screen = openFaq();
    ASSERT_TRUE(waitForState(screen, "faqError"));
    EXPECT_EQ(screen->findChild<QLabel*>(QStringLiteral("faqErrorText"))->text(),
              interface->tr("support.faq.error"));
    saveScreenshot(*root, QStringLiteral("faq_error_1280"));
    root->resize(600, 720);
    saveScreenshot(*root, QStringLiteral("faq_error_600"));

    putItem("a", "Bon ordre ?", "Oui.", {{"ordre", {{"integerValue", "1"}}}});
    // The store unreachable for one more try, then answering.
    addFault({{"path", kRunQuery}, {"status", 503}});
    // Three loads run in this test: the unusable order, then the 503, then a good reply. The fault
    // covers one request, so the second retry gets through without clearing it.
    QTest::mouseClick(screen->findChild<QWidget*>(QStringLiteral("faqRetryButton")), Qt::LeftButton);
    EXPECT_EQ(state(screen), QStringLiteral("faqLoading"));
    ASSERT_TRUE(waitForState(screen, "faqError"));
    QTest::mouseClick(screen->findChild<QWidget*>(QStringLiteral("faqRetryButton")), Qt::LeftButton);
    ASSERT_TRUE(waitForState(screen, "faqList"));
    EXPECT_EQ(questions(screen), QStringList({"Bon ordre ?"}));
}

TEST_F(FaqScreenTest, AnIndicatorTurnsWhileTheFirstLoadRuns) {
    putItem("a", "Lente ?", "Oui.");
    // Set before the screen opens, so the first read is already slowed and the loading page is
    // still there for both screenshots.
    addFault({{"path", kRunQuery}, {"delayMs", 800}});
    start(QStringLiteral("fr"));
    FaqScreen* screen = openFaq();
    EXPECT_EQ(state(screen), QStringLiteral("faqLoading"));
    saveScreenshot(*root, QStringLiteral("faq_loading_1280"));
    root->resize(600, 720);
    saveScreenshot(*root, QStringLiteral("faq_loading_600"));
    ASSERT_TRUE(waitForState(screen, "faqList"));
    EXPECT_EQ(questions(screen), QStringList({"Lente ?"}));
}

} // namespace QV_UNIT_ID
} // namespace
