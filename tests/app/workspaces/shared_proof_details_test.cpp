/*
 * Drives the details widget of a shared proof through the object names of its children, with a
 * proof that A shares and B opens. A case builds the metadata with shareAndOpen, sometimes alters
 * its own copy, then calls open, which creates the widget inside the fixture's window. The helpers
 * child, text and settled read that widget, so they need open to have run. The archive loads
 * asynchronously after open returns, and cases that depend on its outcome wait for settled first.
 */
#include "../../support/screenshot.h"
#include "shared_proof_clients.h"
#include "widgets/elided_label.h"
#include "workspaces/widgets/shared_proof_details.h"

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTimeZone>
#include <QToolButton>
#include <algorithm>

namespace ws = quorvantis::workspaces;
using quorvantis::testing::awaitTask;
using quorvantis::testing::waitUntil;

namespace {
namespace QV_UNIT_ID {

// The details of a proof B opens in A's workspace, in a window of the screen's size.
class SharedProofDetailsTest : public quorvantis::testing::SharedProofClients {
public:
    // The member list has to be complete before a case starts, because depositorOf looks A up in
    // it and an early read could miss the author.
    void SetUp() override {
        makeTrio();
        select(B());
        ASSERT_TRUE(waitUntil([&] { return B().state().members.size() == 3; }, kWithinPolls));
        window.resize(1280, 720);
        window.show();
    }
    // The share date is fixed at 14 March 2026, 09:26 UTC, so the date cases can state the text
    // they expect.
    ws::SharedProofDetails& open(ws::WorkspaceBundleMetadata metadata, bool desktop = true,
                                 std::optional<QString> depositor = std::nullopt) {
        ws::SharedProofDetails::Inputs inputs{std::move(metadata),
                                              QDateTime(QDate(2026, 3, 14), QTime(9, 26), QTimeZone::utc()),
                                              desktop, std::move(depositor)};
        // The window is the parent and so owns the widget; details is a plain pointer to the
        // latest one and is not deleted by hand.
        details = new ws::SharedProofDetails(std::move(inputs), partsOfB(), &window);
        details->setGeometry(window.rect());
        details->show();
        // Pending show and layout events run here, before a case reads the widget or takes a
        // picture of it.
        QApplication::processEvents();
        return *details;
    }
    // A wrong name records a failure and returns null without ending the test, which is why text
    // checks the pointer.
    template <typename T = QLabel> T* child(const char* name) const {
        T* found = details->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    QString text(const char* name) const {
        const QLabel* label = child(name);
        return label != nullptr ? label->text() : QString();
    }
    // True after a failed load as well as a successful one, so a case still has to check the page
    // or the message.
    bool settled() const { return !details->files().state().isLoading; }

    QWidget window;
    ws::SharedProofDetails* details = nullptr;
};

TEST_F(SharedProofDetailsTest, ShowsTheProofItsSecretItsAnchoringAndItsFiles) {
    ws::SharedProofDetails& shown = open(shareAndOpen(anchoredRecord(false)), true,
                                         ws::SharedProofDetails::depositorOf(B().state().members, A().uid));
    ASSERT_TRUE(waitUntil([&] { return settled(); }, 60000));
    EXPECT_EQ(text("sharedProofTitle"), QStringLiteral("Rapport annuel"));
    EXPECT_EQ(text("sharedProofDepositor"),
              B().localisation.tr("ui.workspace_vault_screen.depose_par",
                                  {{QStringLiteral("value"), QStringLiteral("a@example.org")}}));
    // The password starts out masked; the click on the reveal button further down replaces the
    // mask with the text itself.
    EXPECT_EQ(text("sharedProofKey"), QString::fromUtf8(ws::SharedProofDetails::kHiddenKey));
    EXPECT_EQ(text("sharedProofFileTypeValue"), QStringLiteral("Document PDF"));
    EXPECT_EQ(text("sharedProofAlgorithmValue"), QStringLiteral("ML-DSA-65"));
    // Page 1 holds the files; page 2, met in the cases below, holds the error.
    EXPECT_EQ(child<QStackedWidget>("sharedProofFilesPages")->currentIndex(), 1);
    // Rows count from zero, so File1 is the second entry. The full text is compared because an
    // elided label may draw a shortened one.
    EXPECT_EQ(child<quorvantis::framework::ElidedLabel>("sharedProofFile1Name")->fullText(),
              QStringLiteral("a (2).txt"));
    quorvantis::testing::saveScreenshot(window, QStringLiteral("shared_proof_details_loaded"), window.size());

    child<QToolButton>("sharedProofRevealKey")->click();
    EXPECT_EQ(text("sharedProofKey"), QString::fromUtf8(kPassword));
    EXPECT_EQ(child<QToolButton>("sharedProofRevealKey")->toolTip(),
              B().localisation.tr("ui.workspace_vault_screen.masquer_la_cle"));
    quorvantis::testing::saveScreenshot(window, QStringLiteral("shared_proof_details_password_shown"),
                                        window.size());
    // The clipboard is polled rather than read once, so the copy may finish after the click has
    // returned.
    child<QToolButton>("sharedProofCopyKey")->click();
    EXPECT_TRUE(
        waitUntil([&] { return QApplication::clipboard()->text() == QString::fromUtf8(kPassword); }, 5000));
    QScrollBar* bar = child<QScrollArea>("sharedProofDetailsScroll")->verticalScrollBar();
    bar->setValue(bar->maximum());
    QApplication::processEvents();
    quorvantis::testing::saveScreenshot(window, QStringLiteral("shared_proof_details_files"), window.size());

    window.resize(600, 900);
    // The window has no layout to resize its child, so the widget gets the new size by hand.
    details->setGeometry(window.rect());
    QApplication::processEvents();
    quorvantis::testing::saveScreenshot(window, QStringLiteral("shared_proof_details_narrow"), window.size());
    (void)shown;
}

TEST_F(SharedProofDetailsTest, WithoutPasswordOrRecord) {
    ws::WorkspaceBundleMetadata metadata = shareAndOpen(anchoredRecord(false), std::nullopt);
    // The record is removed from B's copy after sharing, so the proof travels normally and just
    // the display lacks it.
    metadata.notarisationMap.reset();
    open(metadata);
    EXPECT_EQ(details->findChild<QWidget*>(QStringLiteral("sharedProofAnchoringSection")), nullptr);
    EXPECT_EQ(text("sharedProofDepositor"),
              B().localisation.tr("ui.workspace_vault_screen.depose_par",
                                  {{QStringLiteral("value"), QStringLiteral("Collaborateur")}}));
    EXPECT_EQ(child<QStackedWidget>("sharedProofFilesPages")->currentIndex(), 2);
    // Password and record are both missing, yet the message names the key: the password is checked
    // before the record.
    EXPECT_EQ(text("sharedProofFilesError"),
              B().localisation.tr("ui.workspace_vault_screen.cle_de_dechiffrement_e2ee_manquante"));
    child<QToolButton>("sharedProofRevealKey")->click();
    EXPECT_EQ(text("sharedProofKey"), QStringLiteral("N/A"));
    // Other text goes in first, so an empty clipboard afterwards proves that the copy button wrote
    // an empty string and did not simply do nothing.
    QApplication::clipboard()->setText(QStringLiteral("autre chose"));
    child<QToolButton>("sharedProofCopyKey")->click();
    EXPECT_TRUE(waitUntil([&] { return QApplication::clipboard()->text().isEmpty(); }, 5000));
    quorvantis::testing::saveScreenshot(window, QStringLiteral("shared_proof_details_error"), window.size());
}

TEST_F(SharedProofDetailsTest, TheDepositorIsTheAuthorsMembershipNeverTheDeclaredEmail) {
    const std::vector<ws::WorkspaceMember> members = B().state().members;
    // The uid selects the membership and its address is the result; an unknown or empty uid gives
    // nullopt, for which the widget shows its generic collaborator name.
    EXPECT_EQ(ws::SharedProofDetails::depositorOf(members, A().uid), QStringLiteral("a@example.org"));
    // An author who left, or none.
    EXPECT_EQ(ws::SharedProofDetails::depositorOf(members, QStringLiteral("ancien-membre")), std::nullopt);
    EXPECT_EQ(ws::SharedProofDetails::depositorOf(members, QString()), std::nullopt);
}

TEST_F(SharedProofDetailsTest, EmptyAlgorithmAndTxidLeaveTheirLinesOutAndDatesAreLocal) {
    nlohmann::ordered_json record = anchoredRecord(true);
    record["pqcAlgorithm"] = "";
    record["txid"] = "";
    open(shareAndOpen(record));
    EXPECT_EQ(details->findChild<QWidget*>(QStringLiteral("sharedProofAlgorithm")), nullptr);
    EXPECT_EQ(details->findChild<QWidget*>(QStringLiteral("sharedProofTxid")), nullptr);
    // With the algorithm empty its line disappears, but the public key label still needs a name
    // and falls back to this fixed one.
    EXPECT_EQ(text("sharedProofPublicKeyLabel"),
              B().localisation.tr("ui.workspace_vault_screen.cle_publique",
                                  {{QStringLiteral("PqcService"), QStringLiteral("Crystals-Dilithium-5")}}));
    // The expectation goes through the same conversion to local time, so it holds in whatever zone
    // the machine uses.
    EXPECT_EQ(text("sharedProofShareDateValue"), QDateTime(QDate(2026, 3, 14), QTime(9, 26), QTimeZone::utc())
                                                     .toLocalTime()
                                                     .toString(QStringLiteral("dd/MM/yyyy HH:mm")));
    ASSERT_TRUE(waitUntil([&] { return settled(); }, 60000));
    // A full archive is fetched by its txid, so with that empty the load ends in this error.
    EXPECT_EQ(text("sharedProofFilesError"),
              B().localisation.tr("ui.workspace_vault_screen.le_fichier_de_preuve_n"));
    // Retrying loads the same record again, so it must end on the error page once more.
    child<QPushButton>("sharedProofFilesRetry")->click();
    ASSERT_TRUE(waitUntil([&] { return settled(); }, 60000));
    EXPECT_EQ(child<QStackedWidget>("sharedProofFilesPages")->currentIndex(), 2);
}

// Both dates in the zone the run gives, against fixed texts: the entries shared_proof_dates_utc and
// shared_proof_dates_paris run this case under TZ=UTC and TZ=Europe/Paris.
TEST_F(SharedProofDetailsTest, DatesAreShownInTheTimeZoneOfTheRun) {
    // The record's timestamp of 1800000000000 ms is 15 January 2027, 08:00:00 UTC. Paris is one
    // hour ahead on both dates, since 14 March comes before the change to summer time: 09:26
    // becomes 10:26 and 08:00 becomes 09:00.
    const struct {
        const char* zone;
        const char* shared;
        const char* notarised;
    } zones[] = {{"UTC", "14/03/2026 09:26", "15/01/2027 08:00:00"},
                 {"Europe/Paris", "14/03/2026 10:26", "15/01/2027 09:00:00"}};
    // An unset TZ reads as empty, matches no row and skips the case.
    const QByteArray zone = qgetenv("TZ");
    const auto* found =
        std::find_if(std::begin(zones), std::end(zones), [&](const auto& row) { return zone == row.zone; });
    if (found == std::end(zones)) {
        GTEST_SKIP() << "run by its entries with TZ set";
    }
    open(shareAndOpen(anchoredRecord(false)));
    EXPECT_EQ(text("sharedProofShareDateValue"), QString::fromLatin1(found->shared));
    EXPECT_EQ(text("sharedProofNotarisedAtValue"), QString::fromLatin1(found->notarised));
    // The load that open started is left to finish before the fixture is torn down.
    ASSERT_TRUE(waitUntil([&] { return settled(); }, 60000));
}

} // namespace QV_UNIT_ID
} // namespace
