/*
 * Drives the screen that imports a recovery phrase, from typing and previewing the words to the
 * check against the account's identity document. A restore validates the phrase, compares it with
 * that document or writes one when there is none, stores the phrase and goes back to the first
 * route. A refusal keeps the screen open with an error and stores nothing. The tests follow this
 * through the widgets, the stored phrase, the server's documents and a probe provider that returns
 * to 0 after an import. The screen is deleted on leaving, so it must not be read afterwards.
 */
#include "identity/screens/identity_recovery_screen.h"
#include "identity/services/identity_binding_service.h"
#include "identity/widgets/phrase_word_cell.h"
#include "identity_screens_fixture.h"
#include "theme/app_theme.h"
#include "theme/palette.h"

#include <QPointer>

namespace identity = quorvantis::identity;
namespace fw = quorvantis::framework;
using identity::IdentityRecoveryScreen;
using identity::PhraseWordCell;
using quorvantis::testing::IdentityDocuments;
using quorvantis::testing::kBoundPhrase;
using quorvantis::testing::kOtherPhrase;
using quorvantis::testing::memberKeyOf;
using quorvantis::testing::runTask;
using quorvantis::testing::waitUntil;

namespace {
namespace QV_UNIT_ID {

// Each test starts with the screen pushed over the first route.
class IdentityRecoveryScreenTest : public quorvantis::testing::IdentityScreensFixture {
protected:
    void SetUp() override {
        IdentityScreensFixture::SetUp();
        screen = push(new IdentityRecoveryScreen(localisation, *scope));
    }
    // Replaces the whole text in one step, so nothing of an earlier case remains.
    void type(const QString& text) { child<QPlainTextEdit>("recoveryPhraseInput")->setPlainText(text); }
    QPushButton* restore() { return child<QPushButton>("recoveryRestore"); }
    // Positions count from 1. The result is null when no cell has been made for that position.
    PhraseWordCell* cell(int position) {
        return screen->findChild<PhraseWordCell*>(QStringLiteral("recoveryPreviewCell%1").arg(position));
    }
    // A failed ASSERT leaves this helper but not the calling test, so callers still check the
    // outcome themselves.
    void restoreAndSettle() {
        click("recoveryRestore");
        // The route goes before the screen is deleted: asked first, the screen is read only while it lives.
        ASSERT_TRUE(waitUntil([&] { return backAtTheFirstRoute() || !screen->busy(); }, 30000));
    }
    // Puts the document on the server directly, without going through the screen. The check mixes
    // the phrase's member key with alice's id, so binding her to kOtherPhrase makes an import of
    // kBoundPhrase a mismatch.
    void bindAliceTo(const QString& phrase) {
        documentsOf.identity(
            alice, {{"version", IdentityDocuments::integer(1)},
                    {"check", IdentityDocuments::text(identity::IdentityBindingService::computeIdentityCheck(
                                  memberKeyOf(phrase), alice))}});
    }

    IdentityRecoveryScreen* screen = nullptr;
};

TEST_F(IdentityRecoveryScreenTest, TheWordsAreThePiecesBetweenRunsOfWhiteSpace) {
    const struct {
        const char* name;
        QString text;
        QStringList words;
    } cases[] = {
        {"nothing", QString(), {}},
        {"blanks only", QStringLiteral("  \t \n "), {}},
        {"single blanks", QStringLiteral("legal winner thank"), {"legal", "winner", "thank"}},
        {"runs of blanks, tabs and line breaks",
         QStringLiteral("  legal \t\twinner\n\nthank   year \r\n"),
         {"legal", "winner", "thank", "year"}},
        {"capitals kept as typed", QStringLiteral("Legal WINNER"), {"Legal", "WINNER"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        type(c.text);
        // Splitting leaves no empty pieces: the text with tabs, doubled line breaks and a trailing
        // carriage return still gives four words.
        EXPECT_EQ(screen->words(), c.words);
        EXPECT_EQ(child<QLabel>("recoveryWordCount")->text(),
                  localisation.tr("sovereignty.recovery.word_count",
                                  {{QStringLiteral("count"), QString::number(c.words.size())}}));
        // The icon and the hint take turns, and text made of blanks counts as no words, so it
        // brings the hint back.
        EXPECT_EQ(child<QWidget>("recoveryWordCountIcon")->isVisible(), !c.words.isEmpty());
        EXPECT_EQ(child<QWidget>("recoveryPreviewHint")->isVisible(), c.words.isEmpty());
    }
    screenshots(QStringLiteral("identity_recovery_screen_partial"));
}

TEST_F(IdentityRecoveryScreenTest, RestoreWaitsForExactlyTwelveWords) {
    const QStringList twelve = kBoundPhrase.split(QLatin1Char(' '));
    const struct {
        const char* name;
        qsizetype words;
        bool enabled;
    } cases[] = {{"eleven", 11, false}, {"twelve", 12, true}, {"thirteen", 13, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The phrase supplies at most twelve words, so the thirteenth has to be added by hand.
        QStringList words = twelve.mid(0, std::min<qsizetype>(c.words, 12));
        if (c.words == 13) {
            words << QStringLiteral("extra");
        }
        type(words.join(QLatin1Char(' ')));
        EXPECT_EQ(restore()->isEnabled(), c.enabled);
        // Twelve cells are expected even for fewer words. With eleven words cell 12 is empty, and
        // with thirteen words cell 13 exists and has the overflow tone.
        const int cells = int(std::max<qsizetype>(12, c.words));
        for (int position = 1; position <= cells; ++position) {
            ASSERT_NE(cell(position), nullptr);
            ASSERT_TRUE(cell(position)->isVisible()) << position;
            const PhraseWordCell::Tone expected = position > c.words ? PhraseWordCell::Tone::empty
                                                  : position > 12    ? PhraseWordCell::Tone::overflow
                                                                     : PhraseWordCell::Tone::normal;
            EXPECT_EQ(cell(position)->tone(), expected) << position;
        }
        // A thirteenth cell may be missing or merely hidden while there are twelve words or fewer,
        // and both are accepted.
        EXPECT_TRUE(cell(13) == nullptr || cell(13)->isVisible() == (c.words == 13));
        const QColor count = child<QLabel>("recoveryWordCount")->palette().color(QPalette::WindowText);
        EXPECT_EQ(count, c.enabled ? fw::Palette::successGreen : fw::Palette::mutedText);
    }
    // The last case typed thirteen words, so the cell looked up here exists and still shows the
    // extra one.
    const QLabel* number = cell(13)->findChild<QLabel*>("recoveryPreviewCell13Number");
    EXPECT_EQ(number->palette().color(QPalette::WindowText), fw::AppTheme::error);
    EXPECT_EQ(cell(13)->word(), "extra");
    screenshots(QStringLiteral("identity_recovery_screen_thirteen_words"));
}

TEST_F(IdentityRecoveryScreenTest, ABadChecksumIsRefusedWithoutARequestAndEmptyingClearsTheError) {
    // Twelve words from the list, so the button is enabled, but the last one does not fit the
    // checksum. The phrase is therefore refused after the click and not by the word count.
    type(QStringLiteral(
        "abandon abandon abandon abandon abandon abandon abandon abandon abandon abandon abandon abandon"));
    // Taken just before the restore, so an equal count afterwards shows that the refusal came
    // without asking the store.
    const int before = storeRequests;
    restoreAndSettle();
    EXPECT_EQ(screen->errorText(), localisation.tr("sovereignty.recovery.error_invalid"));
    EXPECT_TRUE(child<QWidget>("recoveryError")->isVisible());
    EXPECT_EQ(storeRequests, before);
    screenshots(QStringLiteral("identity_recovery_screen_invalid"));
    // One word is still a phrase being edited, so the error stays. The blanks typed next count as
    // no words, which clears it and brings back the hint.
    type(QStringLiteral("abandon"));
    EXPECT_FALSE(screen->errorText().isEmpty()) << "editing keeps the error";
    type(QStringLiteral(" \n "));
    EXPECT_TRUE(screen->errorText().isEmpty());
    EXPECT_FALSE(child<QWidget>("recoveryError")->isVisible());
    EXPECT_TRUE(child<QWidget>("recoveryPreviewHint")->isVisible());
}

TEST_F(IdentityRecoveryScreenTest, ARefusedOrUncheckedPhraseIsNotStored) {
    const struct {
        const char* name;
        std::function<void()> arrange;
        const char* error;
        bool offersSignOut;
    } cases[] = {
        {"bound to another phrase", [&] { bindAliceTo(kOtherPhrase); }, "sovereignty.identity.error_mismatch",
         false},
        {"the store cannot be reached", [&] { breakTheStore(); }, "sovereignty.identity.error_unverified",
         true},
    };
    // The cases run on the same screen and in this order, because the store is not repaired once
    // it has been broken. Alice's document from the first case is still there, but can no longer
    // be consulted in the second.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.arrange();
        // The probe is moved away from 0, the value it has after an import. Finding 7 again shows
        // that a refusal did not reset what depends on the phrase.
        scope->notifier(quorvantis::testing::phraseRestoreProbe).setState(7);
        type(kBoundPhrase);
        ::testing::internal::CaptureStdout();
        restoreAndSettle();
        ::testing::internal::GetCapturedStdout();
        EXPECT_EQ(screen->errorText(), localisation.tr(c.error));
        EXPECT_FALSE(storedPhrase().has_value());
        EXPECT_EQ(scope->read(quorvantis::testing::phraseRestoreProbe), 7);
        // The very same screen is still on top, so the user can correct the phrase where it was
        // typed.
        EXPECT_EQ(top<IdentityRecoveryScreen>(), screen);
        EXPECT_TRUE(restore()->isEnabled()) << "not busy any more";
        // Only a phrase that cannot be checked leaves the user with nothing to correct.
        EXPECT_EQ(shown("recoverySignOut"), c.offersSignOut);
    }
    screenshots(QStringLiteral("identity_recovery_unverified"));
    // The last case left the sign-out button visible, so it can be used here.
    click("recoverySignOut");
    ASSERT_TRUE(waitUntil([&] { return !runTask(auth.currentUser()).has_value(); }));
    // The controller is awaited separately from the authentication service. Its state then holds a
    // value, and that value is an empty user, which differs from having no value yet.
    ASSERT_TRUE(waitUntil([&] { return controllerState().hasValue(); }));
    EXPECT_EQ(*controllerState().valueOrNull(), std::nullopt);
}

TEST_F(IdentityRecoveryScreenTest, TheAccountsPhraseIsStoredAndTheFirstRouteComesBack) {
    bindAliceTo(kBoundPhrase);
    scope->notifier(quorvantis::testing::phraseRestoreProbe).setState(7);
    // Capitals, mixed separators and outer blanks are typed on purpose: the phrase has to be
    // brought to its normal form before it is checked and stored.
    type(QStringLiteral("  ") + kBoundPhrase.toUpper().replace(QLatin1Char(' '), QStringLiteral(" \t\n")) +
         QStringLiteral(" "));
    // Clicked without waiting for the end, since the busy state below exists only while the check
    // runs.
    click("recoveryRestore");
    EXPECT_TRUE(screen->busy());
    EXPECT_TRUE(child<QWidget>("recoveryRestoreBusy")->isVisible());
    EXPECT_EQ(child<QLabel>("recoveryRestoreChecking")->text(),
              localisation.tr("sovereignty.identity.checking"));
    EXPECT_FALSE(restore()->isEnabled());
    screenshots(QStringLiteral("identity_recovery_screen_checking"));
    // From here on the screen may be deleted, so the rest looks at the box, the probe and the
    // snack bar.
    ASSERT_TRUE(waitUntil([&] { return backAtTheFirstRoute(); }, 30000));
    EXPECT_EQ(storedPhrase(), kBoundPhrase) << "the normal form";
    EXPECT_EQ(scope->read(quorvantis::testing::phraseRestoreProbe), 0)
        << "what depends on the phrase starts afresh";
    EXPECT_EQ(snackBarText(), localisation.tr("sovereignty.recovery.success_message"));
    screenshot(*root, QStringLiteral("identity_recovery_success_1280"));
}

// One row of the table: whether alice already has a document for the phrase when the import
// starts.
struct LeavingCase {
    const char* name;
    bool bound;
};

// GoogleTest finds this overload by argument-dependent lookup and prints the case's name in its
// messages instead of the raw bytes of the struct.
void PrintTo(const LeavingCase& c, std::ostream* out) {
    *out << c.name;
}

class LeavingDuringTheCheck : public IdentityRecoveryScreenTest,
                              public ::testing::WithParamInterface<LeavingCase> {};

// The import must not depend on the life of the screen that started it: it goes on storing and
// binding after the user has left.
TEST_P(LeavingDuringTheCheck, StillImportsTheAccountsPhrase) {
    if (GetParam().bound) {
        bindAliceTo(kBoundPhrase);
    }
    scope->notifier(quorvantis::testing::phraseRestoreProbe).setState(7);
    // A QPointer turns null when its object is destroyed, whereas the fixture's plain pointer
    // would dangle.
    const QPointer<IdentityRecoveryScreen> shown = screen;
    type(kBoundPhrase);
    click("recoveryRestore");
    ASSERT_TRUE(shown->busy());
    click("recoveryBack");
    // Delivers the pending deletions at once without running the event loop for other work, so the
    // screen goes before the check can move on.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(shown.isNull()) << "the screen is gone while its check runs";
    // With the screen gone there is no busy state left to ask, so the probe's return from 7 to 0
    // marks the end of the import.
    ASSERT_TRUE(waitUntil([&] { return scope->read(quorvantis::testing::phraseRestoreProbe) == 0; }, 30000))
        << "the check ran to its end";
    EXPECT_EQ(storedPhrase(), kBoundPhrase);
    // The same document is expected in both cases: arranged beforehand for the bound account,
    // written by the import for the other.
    const auto fields = documentsOf.identityOf(alice);
    ASSERT_TRUE(fields.has_value());
    EXPECT_EQ(QString::fromStdString((*fields)["check"]["stringValue"].get<std::string>()),
              identity::IdentityBindingService::computeIdentityCheck(memberKeyOf(kBoundPhrase), alice));
    EXPECT_TRUE(snackBarText().isEmpty()) << "nothing is told over the screen below";
}

INSTANTIATE_TEST_SUITE_P(Table, LeavingDuringTheCheck,
                         ::testing::Values(LeavingCase{"bound_account", true},
                                           LeavingCase{"unbound_account", false}),
                         [](const ::testing::TestParamInfo<LeavingCase>& info) {
                             // The name becomes the last part of the test's name, where GoogleTest
                             // accepts letters, digits and underscores, hence bound_account and
                             // not words with blanks.
                             return std::string(info.param.name);
                         });

// No document is arranged for alice, so the one found at the end comes from the import itself. It
// holds the check that bindAliceTo would have written for the same phrase.
TEST_F(IdentityRecoveryScreenTest, AnUnboundAccountIsBoundToTheImportedPhrase) {
    type(kBoundPhrase);
    restoreAndSettle();
    ASSERT_TRUE(backAtTheFirstRoute());
    EXPECT_EQ(storedPhrase(), kBoundPhrase);
    const auto fields = documentsOf.identityOf(alice);
    ASSERT_TRUE(fields.has_value());
    EXPECT_EQ(QString::fromStdString((*fields)["check"]["stringValue"].get<std::string>()),
              identity::IdentityBindingService::computeIdentityCheck(memberKeyOf(kBoundPhrase), alice));
}

TEST_F(IdentityRecoveryScreenTest, WithoutASignedInUserTheRestoreFails) {
    // The user leaves after the screen was opened, so the restore itself meets the missing
    // account. The phrase is valid and the button works, yet without an account to check against
    // nothing is stored.
    runTask(auth.signOut());
    type(kBoundPhrase);
    restoreAndSettle();
    EXPECT_EQ(screen->errorText(), localisation.tr("errors.generic"));
    EXPECT_FALSE(storedPhrase().has_value());
}

} // namespace QV_UNIT_ID
} // namespace
