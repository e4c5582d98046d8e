/*
 * Drives the recovery phrase screens through their widgets: generation shows twelve words,
 * verification asks for three of them, and finishing stores the phrase and binds it to the member.
 * The fixture pushes a verification screen with a fixed seed and clicks candidate chips by object
 * name; the tests then read the screen, the stored phrase and the identity document. Storing and
 * binding go on after the finish click returns, so their results are awaited with waitUntil. A
 * failed storage write must leave neither phrase nor document, whereas a refused binding write
 * must still leave the phrase.
 */
#include "../../support/python_runner.h"
#include "identity/screens/mnemonic_verification_screen.h"
#include "identity/screens/recovery_phrase_generation_screen.h"
#include "identity/services/identity_binding_service.h"
#include "identity/widgets/phrase_word_cell.h"
#include "identity_screens_fixture.h"

#include <QPointer>

namespace identity = quorvantis::identity;
using identity::MnemonicVerificationScreen;
using identity::PhraseWordCell;
using identity::RecoveryPhraseGenerationScreen;
using quorvantis::testing::IdentityDocuments;
using quorvantis::testing::kBoundPhrase;
using quorvantis::testing::PythonRunner;
using quorvantis::testing::waitUntil;

namespace {
namespace QV_UNIT_ID {

class RecoveryPhraseScreensTest : public quorvantis::testing::IdentityScreensFixture {
protected:
    MnemonicVerificationScreen* openVerification(const QString& phrase = kBoundPhrase, unsigned seed = 5) {
        // The generator starts from a fixed number, so a failing run can be repeated with the same
        // random sequence.
        return push(new MnemonicVerificationScreen(localisation, *scope, phrase, std::mt19937(seed)));
    }
    // Chooses, for each asked place, the right word or another candidate.
    void answer(MnemonicVerificationScreen& screen, const std::vector<bool>& right) {
        const QStringList words = kBoundPhrase.split(QLatin1Char(' '));
        for (int i = 0; i < screen.challenges().size(); ++i) {
            const auto& challenge = screen.challenges().at(i);
            const QString& wanted = words.at(challenge.position);
            for (int j = 0; j < challenge.candidates.size(); ++j) {
                // Clicks the first candidate whose correctness is the one wanted. With the right
                // word at index 0 and false asked for, j = 0 compares true with false and is
                // passed over, and j = 1 is clicked. The break keeps a later match from replacing
                // this answer.
                if ((challenge.candidates.at(j) == wanted) == right.at(i)) {
                    // Chip names count places from 1 but candidates from 0: position 4 with the
                    // third candidate is verificationChip5_2.
                    click(QStringLiteral("verificationChip%1_%2").arg(challenge.position + 1).arg(j));
                    break;
                }
            }
        }
    }
    QPushButton* finish() { return child<QPushButton>("verificationFinish"); }
};

TEST_F(RecoveryPhraseScreensTest, EachOpeningShowsANewValidPhraseInTwoColumns) {
    // The phrases are checked by a separate Python library, so a mistake in the application's own
    // word list or checksum cannot confirm itself.
    const auto python = PythonRunner::find({QStringLiteral("mnemonic")});
    ASSERT_TRUE(python.has_value()) << "python3-mnemonic is missing (scripts/setup installs it)";
    QStringList phrases;
    for (int opening = 0; opening < 2; ++opening) {
        auto* screen = push(new RecoveryPhraseGenerationScreen(localisation, *scope));
        const QStringList words = screen->phrase().split(QLatin1Char(' '));
        ASSERT_EQ(words.size(), 12);
        // Exit code 3 marks a phrase the library rejects, which keeps it apart from the 1 Python
        // returns for an uncaught error such as a failed import.
        const auto checked = python->run(
            QStringLiteral("import sys, mnemonic; "
                           "sys.exit(0 if mnemonic.Mnemonic('english').check(sys.argv[1]) else 3)"),
            {screen->phrase()});
        EXPECT_EQ(checked.exitCode, 0) << checked.err.toStdString();
        for (int i = 0; i < 12; ++i) {
            auto* cell =
                screen->findChild<PhraseWordCell*>(QStringLiteral("recoveryGenerationWord%1").arg(i + 1));
            ASSERT_NE(cell, nullptr);
            EXPECT_EQ(cell->numberText(), PhraseWordCell::positionText(i + 1));
            EXPECT_EQ(cell->word(), words.at(i));
            // An odd i is the right-hand cell of a row. Since the names count from 1, the number i
            // itself names its left neighbour: i = 3 is Word4, compared with Word3.
            if (i % 2 == 1) {
                auto* left =
                    screen->findChild<PhraseWordCell*>(QStringLiteral("recoveryGenerationWord%1").arg(i));
                EXPECT_EQ(left->y(), cell->y()) << "two words a row";
                EXPECT_LT(left->x(), cell->x());
            }
        }
        // The loop takes its expected numbers from positionText, so these literals are what pins
        // the two-digit form.
        EXPECT_EQ(screen->findChild<PhraseWordCell*>("recoveryGenerationWord1")->numberText(), "01");
        EXPECT_EQ(screen->findChild<PhraseWordCell*>("recoveryGenerationWord12")->numberText(), "12");
        if (opening == 0) {
            screenshots(QStringLiteral("recovery_phrase_generation_screen"));
        }
        phrases << screen->phrase();
        click("recoveryGenerationWritten");
        auto* verification = top<MnemonicVerificationScreen>();
        ASSERT_NE(verification, nullptr);
        navigator().pop();
        EXPECT_EQ(top<RecoveryPhraseGenerationScreen>(), screen) << "the same phrase after coming back";
        click("recoveryGenerationBack");
        ASSERT_TRUE(backAtTheFirstRoute());
    }
    // Two random twelve-word phrases agree by chance with negligible probability, so equality here
    // would mean that a phrase was reused between openings.
    EXPECT_NE(phrases.at(0), phrases.at(1));
}

TEST_F(RecoveryPhraseScreensTest, FinishNeedsExactlyThreeAnswers) {
    auto* screen = openVerification();
    ASSERT_EQ(screen->challenges().size(), 3);
    EXPECT_FALSE(finish()->isEnabled());
    answer(*screen, {true, true, true});
    EXPECT_TRUE(finish()->isEnabled());
    const auto& last = screen->challenges().at(2);
    // Answers are keyed by the zero-based position in the phrase, not by the order of the
    // questions.
    const QString chosen = screen->answers().value(last.position);
    const int index = int(last.candidates.indexOf(chosen));
    const QString chip = QStringLiteral("verificationChip%1_%2").arg(last.position + 1).arg(index);
    // A second click on the chosen chip withdraws the answer.
    click(chip);
    EXPECT_FALSE(child<QPushButton>(chip)->isChecked()) << "deselected";
    EXPECT_EQ(screen->answers().size(), 2);
    EXPECT_FALSE(finish()->isEnabled());
    // Chosen again first, so that the next click replaces an answer instead of filling an empty
    // place.
    click(chip);
    // The next candidate, wrapping round after the fourth: index 3 gives (3 + 1) % 4 = 0.
    const QString other = QStringLiteral("verificationChip%1_%2").arg(last.position + 1).arg((index + 1) % 4);
    click(other);
    EXPECT_FALSE(child<QPushButton>(chip)->isChecked()) << "one answer a place";
    EXPECT_TRUE(child<QPushButton>(other)->isChecked());
    EXPECT_TRUE(finish()->isEnabled());
}

TEST_F(RecoveryPhraseScreensTest, AWrongAnswerClearsAllThreeAndKeepsThePlaces) {
    auto* screen = openVerification();
    // This is a copy, so the comparison after the failed attempt is with the earlier questions and
    // not with the screen's current list.
    const auto challenges = screen->challenges();
    // One wrong answer is enough to clear the two right ones as well, so what remains on the
    // screen does not tell which place was wrong.
    answer(*screen, {true, false, true});
    click("verificationFinish");
    EXPECT_EQ(screen->errorText(), localisation.tr("sovereignty.verification.error_mismatch"));
    EXPECT_TRUE(child<QWidget>("verificationError")->isVisible());
    EXPECT_TRUE(screen->answers().isEmpty());
    EXPECT_EQ(screen->challenges(), challenges);
    EXPECT_FALSE(finish()->isEnabled());
    EXPECT_FALSE(storedPhrase().has_value());
    screenshots(QStringLiteral("mnemonic_verification_screen_error"));
}

TEST_F(RecoveryPhraseScreensTest, RightAnswersStoreAndBindThePhraseAndReturnToTheFirstRoute) {
    auto* screen = openVerification();
    answer(*screen, {true, true, true});
    click("verificationFinish");
    ASSERT_TRUE(waitUntil([&] { return backAtTheFirstRoute(); }, 30000));
    EXPECT_EQ(storedPhrase(), kBoundPhrase);
    const auto fields = documentsOf.identityOf(alice);
    ASSERT_TRUE(fields.has_value());
    EXPECT_EQ((*fields)["version"], IdentityDocuments::integer(1));
    // The expected check is recomputed from this phrase's key and alice, so a binding made with
    // another phrase or for another member would not match.
    EXPECT_EQ(QString::fromStdString((*fields)["check"]["stringValue"].get<std::string>()),
              identity::IdentityBindingService::computeIdentityCheck(
                  quorvantis::testing::memberKeyOf(kBoundPhrase), alice));
}

TEST_F(RecoveryPhraseScreensTest, LeavingDuringTheCheckStillStoresAndBindsThePhrase) {
    bool identityFound = false;
    // The test waits on this provider because the screen, which could otherwise report the end of
    // the check, is destroyed halfway.
    const auto subscription =
        scope->listen(identity::hasSovereignIdentityProvider, [&](const auto*, const auto& next) {
            identityFound = next.hasData() && next.requireValue();
        });
    // QPointer turns null when the screen is destroyed, which is how the test can see it go
    // without touching a dangling pointer.
    const QPointer<MnemonicVerificationScreen> screen = openVerification();
    answer(*screen, {true, true, true});
    click("verificationFinish");
    // If the check had already ended here, leaving the screen would prove nothing about a check in
    // progress.
    ASSERT_TRUE(screen->busy());
    navigator().pop();
    // Deferred deletion normally waits for the event loop. Sending those events now destroys the
    // screen at once, while the check is still running.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(screen.isNull()) << "the screen is gone while its check runs";
    ASSERT_TRUE(waitUntil([&] { return identityFound; }, 30000)) << "the check ran to its end";
    EXPECT_EQ(storedPhrase(), kBoundPhrase);
    const auto fields = documentsOf.identityOf(alice);
    ASSERT_TRUE(fields.has_value());
    EXPECT_EQ(QString::fromStdString((*fields)["check"]["stringValue"].get<std::string>()),
              identity::IdentityBindingService::computeIdentityCheck(
                  quorvantis::testing::memberKeyOf(kBoundPhrase), alice));
}

TEST_F(RecoveryPhraseScreensTest, AStoreThatCannotBeWrittenStoresNothing) {
    box.failWrites = true;
    auto* screen = openVerification();
    answer(*screen, {true, true, true});
    click("verificationFinish");
    ASSERT_TRUE(waitUntil([&] { return !screen->busy(); }, 30000));
    EXPECT_EQ(screen->errorText(), localisation.tr("errors.generic"));
    // After a failed store the screen stays on top, where the member can read the error.
    EXPECT_EQ(top<MnemonicVerificationScreen>(), screen);
    box.failWrites = false;
    EXPECT_FALSE(storedPhrase().has_value());
    // A document without the stored phrase would bind the member to a key whose phrase was not
    // kept.
    EXPECT_FALSE(documentsOf.identityOf(alice).has_value());
}

TEST_F(RecoveryPhraseScreensTest, ARefusedBindingWriteStillStoresThePhrase) {
    // Set before the click, so the binding's write meets the 403 while the phrase's own storage is
    // left working.
    quorvantis::testing::answerStoreRequests(*backend.server, quorvantis::testing::kStoreCommits, 403);
    auto* screen = openVerification();
    answer(*screen, {true, true, true});
    ::testing::internal::CaptureStdout();
    click("verificationFinish");
    // The result is kept and asserted after the capture has ended: a failing ASSERT returns from
    // the test, and at this point it would leave stdout captured.
    const bool returned = waitUntil([&] { return backAtTheFirstRoute(); }, 30000);
    const std::string console = ::testing::internal::GetCapturedStdout();
    ASSERT_TRUE(returned);
    // A refused binding is reported on the console and does not hold the member on the screen.
    EXPECT_NE(console.find("[IDENTITY] Liaison reportée : "), std::string::npos) << console;
    EXPECT_EQ(storedPhrase(), kBoundPhrase);
    EXPECT_FALSE(documentsOf.identityOf(alice).has_value());
}

} // namespace QV_UNIT_ID
} // namespace
