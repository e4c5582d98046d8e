/*
 * Opens the local vault page in a Navigator at narrow and wide sizes and checks what a user would
 * see there: the locked gate, search, proof cards, recovery phrase, cloud counts, messages and
 * sidebar. A test first prepares proofs, backups or the fake verification through the fixture,
 * then calls open() and waits for the vault to unlock before it reads cards. The page has two
 * layouts, so shownTabs() and hostOf() pick the one on show. The navigator and scope are fixture
 * members, so tests that open the page again replace the navigator, and a change of language
 * rebuilds the scope first.
 */
#include "dialog_driver.h"
#include "screenshot.h"
#include "settings/app_settings.h"
#include "shell/sidebar/desktop_sidebar.h"
#include "vault/screens/local_vault_desktop_layout.h"
#include "vault/screens/local_vault_screen.h"
#include "vault/screens/vault_archives_tab.h"
#include "vault/screens/vault_proof_card.h"
#include "vault/screens/vault_tabs.h"
#include "vault_screen_fixture.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTemporaryDir>
#include <QToolButton>
#include <cstdio>
#include <gtest/gtest.h>

namespace {
namespace QV_UNIT_ID {

using quorvantis::testing::runTask;

using quorvantis::vault::LocalVaultScreen;
using quorvantis::vault::VaultProofCard;
using quorvantis::vault::VaultTabs;

// Adds to the shared vault fixture a way to open the page, lookups by object name and a choice of
// language. The lookups return pointers owned by the widget tree, so they are good only until the
// navigator is replaced or reset.
class LocalVaultScreenTest : public quorvantis::testing::VaultScreenFixture {
protected:
    // Builds a new navigator and shows the vault in it. With asRoot the vault is the root page;
    // otherwise it is pushed above a plain label, so that going back has somewhere to land. The
    // result is null when the top page is not a LocalVaultScreen. The unlocking is not awaited
    // here: call waitUnlocked() before relying on the cards.
    LocalVaultScreen* open(QSize size, bool asRoot = false) {
        navigator = std::make_unique<quorvantis::framework::Navigator>([this, asRoot]() -> QWidget* {
            if (asRoot) {
                return new LocalVaultScreen(*scope);
            }
            auto* home = new QLabel(QStringLiteral("accueil"));
            home->setObjectName(QStringLiteral("rootTestPage"));
            return home;
        });
        scope->attachTo(*navigator);
        navigator->resize(size);
        navigator->show();
        if (!asRoot) {
            navigator->push(new LocalVaultScreen(*scope), QStringLiteral("/local-vault"));
        }
        // Lets the events queued by showing and pushing run, so that the page has its size and
        // layout before the caller asks showsDesktop().
        QCoreApplication::processEvents();
        return qobject_cast<LocalVaultScreen*>(navigator->top());
    }
    // Widgets with the same object names can exist in both layouts, so lookups start from the tabs
    // returned here and not from the whole page.
    static VaultTabs* shownTabs(LocalVaultScreen& screen) {
        return screen.showsDesktop() ? screen.desktopLayout()->tabs() : screen.tabs();
    }
    // The tabs are picked again at each poll, so the wait follows the layout on show. ASSERT_TRUE
    // in a helper returns only from the helper: after a timeout the test is marked as failed, but
    // the caller's next lines still run.
    void waitUnlocked(LocalVaultScreen& screen) {
        ASSERT_TRUE(quorvantis::testing::waitUntil(
            [&] { return shownTabs(screen)->operations().state().isAuthenticated; }));
    }
    // Searches the whole subtree and returns null when nothing bears the name. Tests use that null
    // to prove that a widget was not built at all, which is stricter than finding it hidden.
    template <typename W = QWidget> W* child(const QWidget& root, const QString& name) {
        return root.findChild<W*>(name);
    }
    // The file hash ends the card's object name, so a card is found whatever its place in the
    // list; null means that the proof has no card.
    VaultProofCard* card(VaultTabs& tabs, const QString& fileHash) {
        return tabs.findChild<VaultProofCard*>(QStringLiteral("vaultProofCard_") + fileHash);
    }
    int visibleCards(VaultTabs& tabs) { return int(tabs.archivesTab()->shownCards().size()); }
    // The width ends the name so that the two layouts do not overwrite each other's picture: a
    // page 600 wide gives vault_locked_600, one 1280 wide vault_locked_1280.
    void shoot(QWidget& page, const QString& name) {
        quorvantis::testing::saveScreenshot(page, name + QStringLiteral("_") + QString::number(page.width()));
    }
    // The screens opened from now on show their texts in language.
    void showIn(const char* language) {
        chosenTexts.setLanguage(QString::fromLatin1(language));
        shownTexts = &chosenTexts;
        // Comes last, so that the new scope is made once shownTexts points to the chosen language.
        // Call showIn() before open(), since a page receives its scope when it is constructed.
        makeScope();
    }
    // The layout whose snack bars and dialogs the shown tabs use.
    static QWidget& hostOf(LocalVaultScreen& screen) {
        return screen.showsDesktop() ? static_cast<QWidget&>(*screen.desktopLayout()) : screen;
    }

    // Must stay declared before chosenTexts: members are initialised in the order of declaration,
    // and the initialiser below asks this folder for a path.
    QTemporaryDir languageFolder;
    // Built by a lambda because initialise() has to run before the texts are used. The language
    // file lies in the temporary folder, which is removed with the fixture, so one test's choice
    // does not reach the next.
    quorvantis::framework::Localisation chosenTexts = [this] {
        quorvantis::framework::Localisation texts(QStringLiteral(QV_SOURCE_DIR "/assets/translations"),
                                                  languageFolder.filePath(QStringLiteral("language.json")));
        texts.initialise();
        return texts;
    }();
};

// Takes two contrasting proofs through the same steps in each layout, from the refused gate to the
// recovery phrase.
TEST_F(LocalVaultScreenTest, SearchCardsAndPasswordsInBothLayouts) {
    auto plain = proof(QStringLiteral("Contrat de bail"), true, QStringLiteral("Appartement rue Neuve"));
    plain.signature = QStringLiteral("s").repeated(20);
    auto longer = proof(QStringLiteral("Facture"), false);
    // 25 characters exceed the limit of both layouts, while the 20 of the first signature fit in
    // both.
    longer.signature = QStringLiteral("t").repeated(25);
    saveLocal(plain, QStringLiteral("mot-de-passe-1"));
    saveLocal(longer, QString());
    // Writes the password entry straight into the box, under the key made from the file hash and
    // the user id. The card of this proof is expected below to say that no password is recorded
    // and to offer no copy button.
    runTask(box->writeBoxString(
        quorvantis::notarisation::NotarisationRepository::passwordKey(longer.fileHash, uid), QString()));
    // One size on each side of the 1024 limit, so each layout goes through the whole scenario.
    for (const QSize size : {QSize(600, 900), QSize(1280, 720)}) {
        SCOPED_TRACE(size.width());
        const bool mobile = size.width() < 1024;
        // The previous pass leaves its requests recorded and the answer set to true; without this
        // reset the second pass would open at once and the count of one request would be wrong.
        fakeVerification.reasons.clear();
        fakeVerification.answer = false;
        LocalVaultScreen* screen = open(size);
        ASSERT_NE(screen, nullptr);
        EXPECT_EQ(screen->showsDesktop(), !mobile);
        // Only the layout on show asks for the gate; refused, it stays locked.
        ASSERT_TRUE(quorvantis::testing::waitUntil([&] {
            // The narrow layout shows its snack bar on the page itself, the wide one on
            // desktopLayout(), which is read only when that layout is on show.
            return !snackText(*screen).isEmpty() ||
                   (screen->showsDesktop() && !snackText(*screen->desktopLayout()).isEmpty());
        }));
        EXPECT_EQ(fakeVerification.reasons.size(), 1);
        VaultTabs& tabs = *shownTabs(*screen);
        EXPECT_TRUE(child(tabs, QStringLiteral("vaultArchivesLocked"))->isVisibleTo(&tabs));
        shoot(*navigator, QStringLiteral("vault_locked"));
        // The refusal is not final: with the fake now accepting, the unlock button sends a new
        // request that opens the vault.
        fakeVerification.answer = true;
        child<QPushButton>(tabs, QStringLiteral("vaultArchivesUnlock"))->click();
        waitUnlocked(*screen);

        QLineEdit* search = tabs.archivesTab()->searchField();
        // The query is trimmed, so blanks alone filter nothing. Next, "  NEUVE " finds
        // "Appartement rue Neuve" whatever the case, which keeps one card of the two.
        search->setText(QStringLiteral("   "));
        EXPECT_EQ(visibleCards(tabs), 2);
        search->setText(QStringLiteral("  NEUVE "));
        EXPECT_EQ(visibleCards(tabs), 1);
        search->setText(QStringLiteral(" Rien Ici "));
        EXPECT_EQ(visibleCards(tabs), 0);
        auto* noResult = child<QLabel>(tabs, QStringLiteral("vaultNoResultText"));
        ASSERT_NE(noResult, nullptr);
        EXPECT_TRUE(noResult->isVisibleTo(&tabs));
        // The message repeats the query as it was searched, trimmed and in lower case: " Rien Ici
        // " becomes "rien ici".
        EXPECT_TRUE(noResult->text().contains(QStringLiteral("rien ici")));
        child<QToolButton>(tabs, QStringLiteral("vaultSearchClear"))->click();
        EXPECT_EQ(visibleCards(tabs), 2);

        VaultProofCard* first = card(tabs, plain.fileHash);
        VaultProofCard* second = card(tabs, longer.fileHash);
        ASSERT_TRUE(first && second);
        // A card builds its body only when it is opened, so before the first tap there is nothing
        // to find, not merely something hidden.
        EXPECT_EQ(child(*first, QStringLiteral("vaultProofBody")), nullptr);
        emit first->tapped();
        emit second->tapped();
        // The limits and the endings differ: the narrow layout keeps 20 characters and adds three
        // dots, the wide one keeps 24 and adds the single ellipsis character. The 20-character
        // signature is therefore whole in both, and the 25-character one is cut in both.
        const QString longShown =
            mobile ? QStringLiteral("t").repeated(20) + "..." : QStringLiteral("t").repeated(24) + "…";
        EXPECT_EQ(child<QLabel>(*first, QStringLiteral("vaultProofSignature"))->text(), plain.signature);
        EXPECT_EQ(child<QLabel>(*second, QStringLiteral("vaultProofSignature"))->text(), longShown);
        // The button to copy the transaction id exists only on the first card, so its absence on
        // the second is checked as a null and not as a hidden widget.
        EXPECT_EQ(child(*second, QStringLiteral("vaultProofTxidCopy")), nullptr);
        EXPECT_NE(child(*first, QStringLiteral("vaultProofTxidCopy")), nullptr);

        child<QPushButton>(*first, QStringLiteral("vaultProofShowPassword"))->click();
        child<QPushButton>(*second, QStringLiteral("vaultProofShowPassword"))->click();
        // Passwords arrive asynchronously. The second card was asked last, so its label is the one
        // waited for before both are read.
        ASSERT_TRUE(quorvantis::testing::waitUntil(
            [&] { return child(*second, QStringLiteral("vaultProofPassword")); }));
        EXPECT_EQ(child<QLabel>(*first, QStringLiteral("vaultProofPassword"))->text(),
                  QStringLiteral("mot-de-passe-1"));
        EXPECT_NE(child(*first, QStringLiteral("vaultProofPasswordCopy")), nullptr);
        EXPECT_EQ(child<QLabel>(*second, QStringLiteral("vaultProofPassword"))->text(),
                  localisation.tr("ui.local_vault_screen.non_enregistre"));
        EXPECT_EQ(child(*second, QStringLiteral("vaultProofPasswordCopy")), nullptr);
        // Closes the second card for the picture. Once it is opened again its password must still
        // be on show, since the hide button is clicked without asking for the password again.
        emit second->tapped();
        shoot(*navigator, QStringLiteral("vault_open_card"));
        child<QPushButton>(*second, QStringLiteral("vaultProofHidePassword"));
        emit second->tapped();
        child<QPushButton>(*second, QStringLiteral("vaultProofHidePassword"))->click();
        // Hiding works per proof: the second hash leaves the set, while the first stays in it and
        // keeps its label.
        EXPECT_EQ(tabs.operations().state().shownPasswordIds, QSet<QString>({plain.fileHash}));
        EXPECT_NE(child(*first, QStringLiteral("vaultProofPassword")), nullptr);

        tabs.tabBar()->setCurrentIndex(1);
        child<QPushButton>(tabs, QStringLiteral("vaultRevealPhrase"))->click();
        ASSERT_TRUE(
            quorvantis::testing::waitUntil([&] { return tabs.operations().state().isPhraseRevealed; }));
        const auto chips = tabs.findChildren<QLabel*>(QStringLiteral("vaultPhraseChip"));
        // The chips carry their position counted from 1, so checking the first and the last proves
        // both the numbering and the order.
        ASSERT_EQ(chips.size(), 12);
        EXPECT_EQ(chips.front()->text(), QStringLiteral("1. abandon"));
        EXPECT_EQ(chips.back()->text(), QStringLiteral("12. about"));
        shoot(*navigator, QStringLiteral("vault_phrase"));
        // Destroys the page before the next pass. Objects given to deleteLater() wait for a
        // DeferredDelete event, which is delivered here explicitly so that none outlives its pass.
        navigator.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// Of the two backups published, one carries a record and the other does not. Only the first may
// count as a missing proof, raise the banner and light the badge.
TEST_F(LocalVaultScreenTest, BannerAboveTheEmptyStateAndBadgeOnlyForMissingProofs) {
    LocalVaultScreen* screen = open(QSize(600, 800));
    waitUnlocked(*screen);
    VaultTabs& tabs = *screen->tabs();
    auto* banner = child(tabs, QStringLiteral("vaultRestoreBanner"));
    auto* empty = child(tabs, QStringLiteral("vaultEmptyState"));
    EXPECT_FALSE(banner->isVisibleTo(&tabs));
    EXPECT_TRUE(empty->isVisibleTo(&tabs));
    const auto cloudOnly = proof(QStringLiteral("Nuage"));
    quorvantis::vault::VaultOperations::CloudMap map;
    map.insert(cloudOnly.fileHash, backupOf(cloudOnly));
    const auto bare = proof(QStringLiteral("Sans record"));
    map.insert(bare.fileHash, backupOf(bare, std::nullopt, false));
    fileManagement->publish(map);
    ASSERT_TRUE(quorvantis::testing::waitUntil([&] { return banner->isVisibleTo(&tabs); }));
    // The tops are integers, so being less than the other top plus 1 means at the same height or
    // higher.
    EXPECT_LT(banner->geometry().top(), empty->geometry().top() + 1);
    // The map has two entries but both counts are 1, because the backup without a record is left
    // out of each.
    EXPECT_EQ(tabs.counts().cloudProofs, 1);
    EXPECT_EQ(tabs.counts().missing, 1);
    navigator.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    // Empties the cloud state before the wide page opens; the map published above would otherwise
    // light the badge from the start and the first check would fail.
    fileManagement->publish({});
    screen = open(QSize(1280, 720));
    auto* badge = child(*screen->desktopLayout(), QStringLiteral("localVaultDesktopBadge"));
    EXPECT_FALSE(badge->isVisibleTo(screen));
    fileManagement->publish(map);
    EXPECT_TRUE(quorvantis::testing::waitUntil([&] { return badge->isVisibleTo(screen); }));
    // Leaves one entry, but without a record. The badge must go out although the map is not empty,
    // which shows that it follows the missing proofs and not the number of backups.
    quorvantis::vault::VaultOperations::CloudMap withoutRecords;
    withoutRecords.insert(bare.fileHash, backupOf(bare, std::nullopt, false));
    fileManagement->publish(withoutRecords);
    EXPECT_TRUE(quorvantis::testing::waitUntil([&] { return !badge->isVisibleTo(screen); }));
    // The sidebar sits on the vault's entry, with the signed-in e-mail and no administrator item.
    auto* sidebar = screen->desktopLayout()->sidebar();
    ASSERT_NE(sidebar, nullptr);
    EXPECT_EQ(sidebar->selectedIndex(), 6);
    EXPECT_EQ(sidebar->userEmail(), QStringLiteral("ana@example.org"));
    EXPECT_FALSE(sidebar->isAdmin());
}

// Shows one saved proof in three languages, spread over both layouts, to check that dates and
// sizes follow the chosen language and not the machine's locale.
TEST_F(LocalVaultScreenTest, CardsShowTheDateAndTheSizeInTheChosenLanguage) {
    auto record = proof(QStringLiteral("Bail"));
    // QDateTime takes this date and time as local time, so the card shows 14:03 whatever the
    // machine's time zone.
    record.timestamp = QDateTime(QDate(2024, 5, 1), QTime(14, 3)).toMSecsSinceEpoch();
    // Divided by 1048576 this gives 5.0999994, which is shown as 5.1. Division by a million would
    // give 5.3, so the expected texts also fix the unit's base.
    record.fileSize = 5347737;
    saveLocal(record);
    const QString hash = record.fileHash.left(10);
    struct Case {
        const char* language;
        QSize size;
        QString dateLine;
        const char* fileSize;
    };
    // Beyond the words, the languages differ in the order of the date, the decimal sign and the
    // unit. The Russian date has a narrow no-break space (U+202F) after the year, which an
    // ordinary space would not match.
    for (const Case& c : {Case{"en", {600, 900}, "May 1, 2024, 14:03 • " + hash + "…", "5.1 MB"},
                          Case{"fr", {1280, 720}, "1 mai 2024, 14:03 • " + hash + "…", "5,1 Mo"},
                          Case{"ru", {600, 900}, "1 мая 2024\u202fг., 14:03 • " + hash + "…", "5,1 МБ"}}) {
        SCOPED_TRACE(c.language);
        showIn(c.language);
        LocalVaultScreen* screen = open(c.size);
        waitUnlocked(*screen);
        VaultProofCard* shown = card(*shownTabs(*screen), record.fileHash);
        ASSERT_NE(shown, nullptr);
        EXPECT_EQ(child<QLabel>(*shown, QStringLiteral("vaultProofDateHash"))->text(), c.dateLine);
        // The size stands in the card's body, which is built on opening; the date line above is
        // readable while the card is still closed.
        emit shown->tapped();
        EXPECT_EQ(child<QLabel>(*shown, QStringLiteral("vaultProofSize"))->text().toStdString(), c.fileSize);
    }
}

// The cloud state is published by hand here, so the test can separate the count taken from the
// sync itself from the one taken from the published backups.
TEST_F(LocalVaultScreenTest, AfterASyncTheCloudCountShowsTheProofsItSaved) {
    const auto first = proof(QStringLiteral("Contrat"));
    const auto second = proof(QStringLiteral("Facture"));
    saveLocal(first);
    saveLocal(second);
    quorvantis::vault::VaultOperations::CloudMap both;
    both.insert(first.fileHash, backupOf(first));
    both.insert(second.fileHash, backupOf(second));
    quorvantis::vault::VaultOperations::CloudMap one;
    one.insert(first.fileHash, backupOf(first));
    struct Case {
        const char* language;
        QSize size;
        const char* none;
        const char* two;
        const char* single;
    };
    // Three counts per language cover its plural forms: French uses the singular for 0, and
    // Russian has a different ending for each of 0, 1 and 2.
    for (const Case& c :
         {Case{"en", {600, 900}, "0 proofs", "2 proofs", "1 proof"},
          Case{"en", {1280, 720}, "0 proofs", "2 proofs", "1 proof"},
          Case{"fr", {600, 900}, "0 preuve", "2 preuves", "1 preuve"},
          Case{"fr", {1280, 720}, "0 preuve", "2 preuves", "1 preuve"},
          Case{"ru", {600, 900}, "0 доказательств", "2 доказательства", "1 доказательство"}}) {
        SCOPED_TRACE(std::string(c.language) + " " + std::to_string(c.size.width()));
        showIn(c.language);
        LocalVaultScreen* screen = open(c.size);
        waitUnlocked(*screen);
        // The previous pass ended with one backup published; clearing it makes this pass start
        // from none.
        fileManagement->publish({});
        VaultTabs& tabs = *shownTabs(*screen);
        tabs.tabBar()->setCurrentIndex(1);
        auto* count = child<QLabel>(tabs, QStringLiteral("vaultCloudCount"));
        ASSERT_NE(count, nullptr);
        EXPECT_EQ(count->text().toStdString(), c.none);

        // The expectation is set before the click that starts the uploads: both saved proofs are
        // missing from the cloud, hence two.
        expectBackups(2);
        child<QPushButton>(tabs, QStringLiteral("vaultCloudSync"))->click();
        ASSERT_TRUE(quorvantis::testing::waitUntil([&] { return !tabs.operations().state().isSyncing; }));
        // Nothing has been published since the empty map, so the 2 can come only from the sync's
        // own result. The label is the one found earlier and is updated in place.
        EXPECT_EQ(count->text().toStdString(), c.two);
        shoot(*navigator, QStringLiteral("vault_keys_after_sync_") + QLatin1String(c.language));

        // Once the state shows them, its own backups are counted: one deleted elsewhere is gone.
        fileManagement->publish(both);
        // The same two proofs are now known from both the sync and the published state, and they
        // must be counted once: still 2, not 4.
        EXPECT_EQ(count->text().toStdString(), c.two);
        fileManagement->publish(one);
        EXPECT_EQ(count->text().toStdString(), c.single);
    }
}

// A wrong password and a cancelled dialog both leave the vault locked, but each must give its own
// message, in either layout and language.
TEST_F(LocalVaultScreenTest, TheGateTellsAWrongPasswordFromACancel) {
    // A machine whose PAM cannot verify its user: the account's password is asked.
    fakeVerification.biometrics = false;
    fakeVerification.deviceSupported = false;
    struct Case {
        const char* language;
        QSize size;
        const char* wrong;
        const char* cancelled;
    };
    for (const Case& c : {Case{"en",
                               {600, 900},
                               "Incorrect password: the vault stays locked.",
                               "Authentication required to open the vault."},
                          Case{"en",
                               {1280, 720},
                               "Incorrect password: the vault stays locked.",
                               "Authentication required to open the vault."},
                          Case{"fr",
                               {600, 900},
                               "Mot de passe incorrect : le coffre-fort reste verrouillé.",
                               "Authentification requise pour ouvrir le coffre-fort."},
                          Case{"fr",
                               {1280, 720},
                               "Mot de passe incorrect : le coffre-fort reste verrouillé.",
                               "Authentification requise pour ouvrir le coffre-fort."}}) {
        SCOPED_TRACE(std::string(c.language) + " " + std::to_string(c.size.width()));
        showIn(c.language);
        LocalVaultScreen* screen = open(c.size);
        QWidget& host = hostOf(*screen);
        // Opening the page is enough to bring up the dialog. It is looked for under the host of
        // the layout on show, the same widget whose snack bar is read afterwards.
        QDialog* dialog = quorvantis::testing::shownDialog(host, "accountPasswordDialog");
        ASSERT_NE(dialog, nullptr);
        dialog->findChild<QLineEdit*>(QStringLiteral("accountPasswordDialogField"))
            ->setText(QStringLiteral("faux"));
        quorvantis::testing::pressDialogButton(dialog, "Accept");
        ASSERT_TRUE(quorvantis::testing::waitUntil([&] { return !snackText(host).isEmpty(); }));
        EXPECT_EQ(snackText(host).toStdString(), c.wrong);
        shoot(*navigator, QStringLiteral("vault_gate_wrong_password_") + QLatin1String(c.language));

        VaultTabs& tabs = *shownTabs(*screen);
        // After a wrong password the dialog is not expected to return by itself; the unlock button
        // starts a new request, which is then cancelled.
        child<QPushButton>(tabs, QStringLiteral("vaultArchivesUnlock"))->click();
        dialog = quorvantis::testing::shownDialog(host, "accountPasswordDialog");
        quorvantis::testing::pressDialogButton(dialog, "Cancel");
        // Waits for the exact text, not just for any message: the one about the wrong password may
        // still be on show and would end a simpler wait too early.
        ASSERT_TRUE(
            quorvantis::testing::waitUntil([&] { return snackText(host).toStdString() == c.cancelled; }));
        EXPECT_FALSE(tabs.operations().state().isAuthenticated);
    }
    // The screens go before the verification they were given.
    navigator.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Both layouts share one state: the vault opened on the wide layout stays open on the narrow one and on
// the wide one again, which is the same layout, with no second question.
TEST_F(LocalVaultScreenTest, CrossingTheWidthKeepsTheVaultOpenInBothLayouts) {
    fakeVerification.reasons.clear();
    LocalVaultScreen* screen = open(QSize(1280, 720));
    waitUnlocked(*screen);
    auto* first = screen->desktopLayout();
    // Taken once the vault is open, so that requests made by crossing the width would raise the
    // number compared at the end.
    const auto asked = fakeVerification.reasons.size();
    navigator->resize(700, 720);
    QCoreApplication::processEvents();
    EXPECT_FALSE(screen->showsDesktop());
    EXPECT_TRUE(screen->tabs()->operations().state().isAuthenticated);
    EXPECT_FALSE(child(*screen->tabs(), QStringLiteral("vaultArchivesLocked"))->isVisible());
    navigator->resize(1280, 720);
    QCoreApplication::processEvents();
    ASSERT_TRUE(screen->showsDesktop());
    // The same pointer proves that the wide layout was kept while the narrow one was on show, and
    // not built again.
    EXPECT_EQ(screen->desktopLayout(), first);
    EXPECT_TRUE(first->tabs()->operations().state().isAuthenticated);
    // The condition is never true, so this is a pause that keeps events running. It gives a late
    // second request time to be recorded before the counts are compared.
    quorvantis::testing::waitUntil([] { return false; }, 100);
    EXPECT_EQ(fakeVerification.reasons.size(), asked);
}

// The back button has two outcomes: a pushed page is popped and uncovers the page below, while a
// root page has nothing below it and is replaced by the home. One route remains in both cases.
TEST_F(LocalVaultScreenTest, BackPopsOrLeavesOnlyTheHome) {
    LocalVaultScreen* screen = open(QSize(600, 800));
    child<QToolButton>(*screen, QStringLiteral("localVaultBack"))->click();
    ASSERT_EQ(navigator->routes().size(), 1u);
    EXPECT_EQ(navigator->top()->objectName(), QStringLiteral("rootTestPage"));
    navigator.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    screen = open(QSize(600, 800), true);
    child<QToolButton>(*screen, QStringLiteral("localVaultBack"))->click();
    QCoreApplication::processEvents();
    ASSERT_EQ(navigator->routes().size(), 1u);
    // This name differs from the label that open() puts at the root, so the check cannot pass by
    // finding the page of the first half.
    EXPECT_EQ(navigator->top()->objectName(), QStringLiteral("homeTestPage"));
}

// The capture starts before the page opens, so a line printed while opening or unlocking counts
// too. Revealing several secrets afterwards must not add another.
TEST_F(LocalVaultScreenTest, WithoutCaptureProtectionOneConsoleLinePerOpening) {
    const auto shown = proof(QStringLiteral("Secret"));
    saveLocal(shown, QStringLiteral("pw"));
    ::testing::internal::CaptureStdout();
    LocalVaultScreen* screen = open(QSize(600, 800));
    waitUnlocked(*screen);
    VaultTabs& tabs = *screen->tabs();
    VaultProofCard* c = card(tabs, shown.fileHash);
    ASSERT_NE(c, nullptr);
    emit c->tapped();
    // Shown, hidden and shown again, and the phrase beside it: still one line.
    for (int i = 0; i < 3; ++i) {
        runTask(tabs.operations().toggleProofPassword(shown));
    }
    runTask(tabs.operations().revealRecoveryPhrase());
    const QString line = QStringLiteral("[VAULT] Screen-capture protection unavailable");
    ASSERT_TRUE(quorvantis::testing::waitUntil([&] { return tabs.operations().state().isPhraseRevealed; }));
    // A later round trip to the plugin comes back after the vault's own requests.
    EXPECT_FALSE(runTask(screenProtector.isAvailable()));
    QCoreApplication::processEvents();
    // Empties the C library's output buffer so that lines printed so far are in the captured file
    // when it is read.
    std::fflush(stdout);
    const QString printed = QString::fromStdString(::testing::internal::GetCapturedStdout());
    // Exactly one: a missing line fails as well as a repeated one, and the whole output is added
    // to the failure message.
    EXPECT_EQ(printed.count(line), 1) << printed.toStdString();
}

TEST_F(LocalVaultScreenTest, TheAdministratorSeesTheAdministratorItem) {
    // The fixture's user is signed out first, then an account with the administrator's address is
    // created, which signs it in.
    runTask(auth.signOut());
    runTask(auth.createUserWithEmailAndPassword(
        QString::fromLatin1(quorvantis::framework::settings::kAdministratorEmail),
        QStringLiteral("pass-1234")));
    // The provider follows the sign-in asynchronously, so the page is opened only once it reports
    // the new address. A null pointer means that there is no value yet, an empty optional that
    // nobody is signed in; both keep the wait going.
    ASSERT_TRUE(quorvantis::testing::waitUntil([&] {
        const auto* user = scope->read(quorvantis::auth::authStateProvider).valueOrNull();
        return user != nullptr && user->has_value() &&
               (*user)->email == QLatin1String(quorvantis::framework::settings::kAdministratorEmail);
    }));
    LocalVaultScreen* screen = open(QSize(1280, 720));
    auto* sidebar = screen->desktopLayout()->sidebar();
    ASSERT_NE(sidebar, nullptr);
    EXPECT_TRUE(sidebar->isAdmin());
    // The index is the same as for an ordinary user, so the additional item does not shift the
    // vault's entry.
    EXPECT_EQ(sidebar->selectedIndex(), 6);
}

} // namespace QV_UNIT_ID
} // namespace
