/*
 * Tests the proof detail from the outside: what it shows for a record, and what its buttons do to
 * the repository, the cloud backup, the clipboard and the workspaces. A test prepares fields and
 * stored records, opens the detail through the fixture, acts on widgets found by object name, then
 * waits for a snack bar or for detailEnded. Many tests loop over cases in one fixture, so state
 * such as changes, shares, write faults and the container is reset where a case depends on it. The
 * folder and countdown helpers are also called directly with their edge values.
 */
#include "bundle_detail_fixture.h"
#include "dialog_driver.h"
#include "identity/pqc/pqc_service.h"
#include "proofs/detail/certificate_key_dialog.h"
#include "proofs/detail/copyable_field_row.h"
#include "proofs/detail/detail_draft_countdown.h"
#include "proofs/detail/detail_folder_lookup.h"
#include "screenshot.h"
#include "settings/app_settings.h"
#include "theme/palette.h"
#include "widgets/text_controller.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QCryptographicHash>
#include <QFile>
#include <QGuiApplication>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QTest>
#include <gtest/gtest.h>

namespace quorvantis::testing {
namespace {
namespace QV_UNIT_ID {

using notarisation::NotarisationRecord;
using proofs::NotarisationBundleDetail;

// Adds widget helpers and a draft that can really be anchored. The plain draftRecord() is enough
// for display, but it has no archive and no signature made by the key pair.
class NotarisationBundleDetailTest : public BundleDetailFixture {
protected:
    // Closed sheets linger hidden until their deletion: any shown widget of that name counts.
    bool visible(const QString& name) {
        // All widgets of the name are looked at, because a hidden leftover may be found before the
        // one on screen. Visibility is judged relative to the navigator, so it does not matter
        // whether the window itself is shown.
        const QList<QWidget*> widgets = navigator->findChildren<QWidget*>(name);
        return std::any_of(widgets.begin(), widgets.end(),
                           [&](const QWidget* widget) { return widget->isVisibleTo(navigator.get()); });
    }
    QString textOf(const QString& name) {
        auto* label = find<QLabel>(name);
        return label == nullptr ? QString() : label->text();
    }
    // A disabled button fails the check instead of swallowing the click silently. The assertions
    // leave only this helper; the calling test carries on.
    void click(const QString& name) {
        auto* button = find<QAbstractButton>(name);
        ASSERT_NE(button, nullptr);
        ASSERT_TRUE(button->isEnabled()) << name.toStdString();
        button->click();
    }
    void openManageTab(NotarisationBundleDetail& detail) {
        click(QStringLiteral("bundleDetailTabManage"));
        ASSERT_EQ(detail.currentTab(), 2);
    }
    // A draft left by a failed anchoring: its archive cached, signed with the phrase's key pair, its
    // record and password stored.
    NotarisationRecord cachedDraft() {
        // The key pair is derived once and kept for the later calls in the same process, since the
        // phrase does not change.
        static const identity::PqcKeyPair keyPair =
            runTask(identity::PqcService().derivePqcKeyPair(QString::fromLatin1(kPhrase)), 120000);
        const QByteArray archive = QByteArray("archive chiffrée du bail").repeated(40);
        NotarisationRecord draft = draftRecord();
        // The hash is the SHA-256 of the archive in hex, and it serves as id too. It differs from
        // kHash, so such a draft is looked up with storedAs() and not with stored().
        draft.fileHash = draft.id =
            QString::fromLatin1(QCryptographicHash::hash(archive, QCryptographicHash::Sha256).toHex());
        draft.fileSize = archive.size();
        draft.timestamp = now;
        draft.pqcAlgorithm = keyPair.algorithm;
        draft.publicKey = keyPair.publicKey;
        // The signature covers the 32 raw bytes of the hash, not its 64 hex characters, hence the
        // conversion back from hex.
        draft.signature =
            identity::PqcService().signWithKeyPair(keyPair, QByteArray::fromHex(draft.fileHash.toLatin1()));
        QFile file(repository->cachedArchivePath(draft.fileHash));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(archive);
        // The password is stored under the archive's hash and the user's uid, so it has to be
        // seeded after the hash is known.
        box->seed(notarisation::NotarisationRepository::passwordKey(draft.fileHash, uid),
                  QStringLiteral("pass-bail"));
        runTask(repository->saveNotarisation(draft));
        return draft;
    }
    // Reads the repository afresh, like stored(), but for a hash that the caller chooses.
    std::optional<NotarisationRecord> storedAs(const QString& fileHash) {
        for (const NotarisationRecord& record : repository->loadNotarisations()) {
            if (record.fileHash == fileHash) {
                return record;
            }
        }
        return std::nullopt;
    }
    billing::BillingInfo credits(double balance) {
        billing::BillingInfo info;
        info.profile.credits = balance;
        return info;
    }
};

// Each case states what must appear and also what must stay hidden, so a widget left over from the
// other state is caught.
TEST_F(NotarisationBundleDetailTest, ProofTabShowsADraftAndAnAnchoredProof) {
    NotarisationRecord withAddendum = anchoredRecord();
    withAddendum.timestampAddendumTxid = QStringLiteral("Ad_dendumTxid0123456789abcdefghijklmnopqrstu");
    NotarisationRecord emptyTxid = draftRecord();
    emptyTxid.txid = QString();
    // The status says anchored here although there is no usable txid. The case expects a draft, so
    // the txid decides and not the status.
    emptyTxid.status = notarisation::NotarisationStatus::anchored;
    struct Case {
        const char* name;
        NotarisationRecord record;
        bool draft;
        QString txidShown;
        bool addendum;
    };
    const Case cases[] = {
        {"draft", draftRecord(), true, QStringLiteral("Non applicable"), false},
        {"anchored", anchoredRecord(), false, kTxid, false},
        {"anchored with addendum", withAddendum, false, kTxid, true},
        {"empty txid is a draft", emptyTxid, true, QStringLiteral("Non applicable"), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Opening replaces the navigator, so the lookups below see only this case's widgets. The
        // container can stay, since the record is passed in directly.
        NotarisationBundleDetail* detail = open(c.record);
        ASSERT_NE(detail, nullptr);
        EXPECT_EQ(textOf(QStringLiteral("bundleDetailTitle")), QStringLiteral("Contrat de bail"));
        EXPECT_TRUE(textOf(QStringLiteral("bundleDetailDate")).startsWith(QStringLiteral("Notarisé le ")));
        EXPECT_EQ(find<QWidget>(QStringLiteral("bundleDetailStatus"))->property("draft").toBool(), c.draft);
        EXPECT_EQ(textOf(QStringLiteral("bundleDetailStatusTitle")),
                  c.draft ? QStringLiteral("Statut : brouillon local")
                          : QStringLiteral("Statut : ancrage certifié sur la blockchain"));
        EXPECT_EQ(visible(QStringLiteral("bundleDetailCountdown")), c.draft);
        EXPECT_EQ(visible(QStringLiteral("bundleDetailCostCard")), c.draft);
        EXPECT_EQ(visible(QStringLiteral("bundleDetailAnchor")), c.draft);
        EXPECT_EQ(find<proofs::CopyableFieldRow>(QStringLiteral("bundleDetailTxid"))->shownValue(),
                  c.txidShown);
        EXPECT_EQ(visible(QStringLiteral("bundleDetailTxidLink")), !c.draft);
        EXPECT_EQ(visible(QStringLiteral("bundleDetailAddendum")), c.addendum);
        EXPECT_EQ(visible(QStringLiteral("bundleDetailAddendumDone")), c.addendum);
        EXPECT_EQ(find<proofs::CopyableFieldRow>(QStringLiteral("bundleDetailFileHash"))->shownValue(),
                  kHash);
        EXPECT_TRUE(textOf(QStringLiteral("bundleDetailSignatureLabel"))
                        .contains(QStringLiteral("ML-DSA-87 (FIPS 204)")));
        // No decrypt tab and no anchored-proof buttons until something is plugged in.
        EXPECT_EQ(navigator->findChild<QWidget*>(QStringLiteral("bundleDetailTabDecrypt")), nullptr);
        // The tab view keeps the same height in every case, whether or not the draft cards or the
        // addendum are shown.
        EXPECT_EQ(find<QWidget>(QStringLiteral("bundleDetailTabView"))->height(), 420);
    }
}

// The cost is one QRV for each started 30 MiB, and at least one. 31457281 bytes is 30 MiB plus one
// byte and costs 2.00, an empty archive costs 1.00, and 300 MiB costs 10.00. Without billing
// information the balance counts as 10.00, and a balance equal to the cost is enough.
TEST_F(NotarisationBundleDetailTest, CostAndBalanceDecideTheAnchorButton) {
    struct Case {
        const char* name;
        qint64 fileSize;
        std::optional<double> balance;
        QString cost;
        QString balanceLine;
        bool enough;
    };
    const Case cases[] = {
        {"empty archive, no billing", 0, std::nullopt, QStringLiteral("1.00 QRV"),
         QStringLiteral("Votre solde : 10.00 QRV"), true},
        {"30 MiB and one byte", 31457281, 50.0, QStringLiteral("2.00 QRV"),
         QStringLiteral("Votre solde : 50.00 QRV"), true},
        {"half a credit", 0, 0.5, QStringLiteral("1.00 QRV"),
         QStringLiteral("Solde insuffisant (dispo : 0.50 QRV)"), false},
        {"300 MiB without billing", 314572800, std::nullopt, QStringLiteral("10.00 QRV"),
         QStringLiteral("Votre solde : 10.00 QRV"), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        billingInfo = c.balance ? std::optional(credits(*c.balance)) : std::nullopt;
        // The container keeps the billing value it has built. Dropping it makes open() build
        // another, which reads the billingInfo just set.
        scope.reset();
        NotarisationRecord record = draftRecord();
        record.fileSize = c.fileSize;
        ASSERT_NE(open(record), nullptr);
        // Billing is built by a coroutine, so the balance line is read only after the provider has
        // left its loading state and the widgets have had a chance to update.
        waitUntil([&] { return !scope->read(billing::billingInfoProvider).isLoading(); });
        QCoreApplication::processEvents();
        EXPECT_EQ(textOf(QStringLiteral("bundleDetailCost")), c.cost);
        EXPECT_EQ(textOf(QStringLiteral("bundleDetailBalance")), c.balanceLine);
        EXPECT_EQ(find<QWidget>(QStringLiteral("bundleDetailBalance"))->property("insufficient").toBool(),
                  !c.enough);
        EXPECT_EQ(visible(QStringLiteral("bundleDetailRecharge")), !c.enough);
        EXPECT_EQ(find<QAbstractButton>(QStringLiteral("bundleDetailAnchor"))->isEnabled(), c.enough);
        // Recharging is offered only when the balance is too low. The click must leave two routes
        // on the navigator.
        if (!c.enough) {
            click(QStringLiteral("bundleDetailRecharge"));
            EXPECT_EQ(navigator->routes().size(), 2u);
        }
    }
}

TEST_F(NotarisationBundleDetailTest, TimestampStatusShowsThePanelOrThePendingNotice) {
    // Counts the calls of the plugged-in builder over all cases, to tell a panel that was never
    // built from one that was built and hidden.
    int panels = 0;
    struct Case {
        const char* name;
        bool draft;
        std::optional<QString> status;
        bool panel;
        bool notice;
    };
    const Case cases[] = {
        {"anchored, ok", false, QStringLiteral("ok"), true, false},
        {"anchored, pending", false, QStringLiteral("pending"), false, true},
        {"anchored, none", false, std::nullopt, false, true},
        {"draft, none", true, std::nullopt, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The slot a later feature fills with its timestamp panel.
        scope = std::make_unique<framework::state::ProviderContainer>([&] {
            // The extension is added to the fixture's usual overrides. Because scope is set before
            // open() runs, open() uses this container instead of making its own.
            std::vector<framework::state::ProviderOverride> list = overrides();
            list.push_back(proofs::bundleDetailExtensionsProvider.overrideWithValue(
                proofs::BundleDetailExtensions{{},
                                               [&panels](NotarisationBundleDetail&) {
                                                   ++panels;
                                                   auto* panel = new QLabel(QStringLiteral("panneau"));
                                                   panel->setObjectName(
                                                       QStringLiteral("pluggedTimestampPanel"));
                                                   return panel;
                                               },
                                               {}}));
            return list;
        }());
        NotarisationRecord record = c.draft ? draftRecord() : anchoredRecord();
        record.timestampStatus = c.status;
        ASSERT_NE(open(record), nullptr);
        EXPECT_EQ(visible(QStringLiteral("pluggedTimestampPanel")), c.panel);
        EXPECT_EQ(visible(QStringLiteral("timestampCatchUpBanner")), c.notice);
    }
    // Only the anchored record with status ok may ask for the panel, so four openings add up to
    // one call.
    EXPECT_EQ(panels, 1);
}

TEST_F(NotarisationBundleDetailTest, CopyButtonsAndLinksPutTheirValueOnTheClipboard) {
    NotarisationRecord record = anchoredRecord();
    record.timestampAddendumTxid = QStringLiteral("Ad_dendumTxid0123456789abcdefghijklmnopqrstu");
    // The links follow the configured gateway, the built-in one without a configuration.
    const std::pair<std::optional<QString>, QString> gateways[] = {
        {QStringLiteral("LEDGER_GATEWAY_URL=") + origin + QStringLiteral("/ledger/"),
         origin + QStringLiteral("/ledger/")},
        {std::nullopt, QString::fromLatin1(framework::settings::kLedgerGatewayOrigin) + QLatin1Char('/')},
    };
    for (const auto& [configuration, gateway] : gateways) {
        SCOPED_TRACE(configuration.value_or(QStringLiteral("no environment")).toStdString());
        // The environment text is read when the overrides are made, so the container has to be
        // rebuilt for each gateway. The navigator goes first and its posted deletions are run
        // while the old container still exists.
        navigator.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        scope.reset();
        environmentText = configuration;
        ASSERT_NE(open(record, {1280, 720}), nullptr);
        const std::pair<const char*, QString> clicks[] = {
            {"bundleDetailFileHashCopy", kHash},
            {"bundleDetailTxidCopy", kTxid},
            {"bundleDetailTxidLink", gateway + kTxid},
            {"bundleDetailAddendumCopy", *record.timestampAddendumTxid},
            {"bundleDetailAddendumLink", gateway + *record.timestampAddendumTxid},
            {"bundleDetailSignatureCopy", record.signature},
        };
        for (const auto& [button, expected] : clicks) {
            SCOPED_TRACE(button);
            // A known text is put there before each click, so a button that copies nothing cannot
            // pass on the value of the one before.
            QGuiApplication::clipboard()->setText(QStringLiteral("avant"));
            click(QString::fromLatin1(button));
            // The link buttons are checked through the clipboard as well: they must leave the
            // gateway followed by the txid, with exactly one slash between.
            EXPECT_TRUE(waitUntil([&] { return QGuiApplication::clipboard()->text() == expected; }));
        }
    }

    // A draft's missing ledger id copies an empty text.
    ASSERT_NE(open(draftRecord()), nullptr);
    EXPECT_EQ(navigator->findChild<QWidget*>(QStringLiteral("bundleDetailTxidLink")), nullptr);
    QGuiApplication::clipboard()->setText(QStringLiteral("avant"));
    // The row shows "Non applicable" for a draft, but that label must not be what gets copied.
    click(QStringLiteral("bundleDetailTxidCopy"));
    EXPECT_TRUE(waitUntil([] { return QGuiApplication::clipboard()->text().isEmpty(); }));
}

TEST_F(NotarisationBundleDetailTest, DraftCountdownCountsWholeHoursAndMinutes) {
    const NotarisationRecord record = draftRecord();
    // A draft lasts 48 hours from its timestamp: 172800000 ms is 48 * 3600 * 1000.
    const qint64 expiry = record.timestamp + 172800000;
    struct Case {
        const char* name;
        qint64 remainingMs;
        QString text;
    };
    const Case cases[] = {
        {"nothing left", 0, QStringLiteral("Compte à rebours expiré : suppression imminente")},
        {"past", -5000, QStringLiteral("Compte à rebours expiré : suppression imminente")},
        {"47 h 59 min 30 s", (47 * 3600 + 59 * 60 + 30) * 1000LL,
         QStringLiteral("Temps restant avant destruction : 47 h 59 min")},
        {"one millisecond", 1, QStringLiteral("Temps restant avant destruction : 0 h 0 min")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The clock value is the expiry minus the time left. Seconds are dropped and not rounded,
        // so 47 h 59 min 30 s reads 47 h 59 min. One millisecond still reads 0 h 0 min, while
        // exactly 0 already counts as expired.
        EXPECT_EQ(proofs::detailDraftCountdown(localisation, record, expiry - c.remainingMs), c.text);
    }
    // Puts the clock 30 seconds after the draft's timestamp. It is set before opening, so the
    // detail's first text is already made from it.
    clockNow = expiry - (47 * 3600 + 59 * 60 + 30) * 1000LL;
    ASSERT_NE(open(record), nullptr);
    EXPECT_EQ(textOf(QStringLiteral("bundleDetailCountdown")),
              QStringLiteral("Temps restant avant destruction : 47 h 59 min"));
}

// Escape, from the sheet or from a field inside it, and the close button end the detail without a change,
// as a sheet on the narrow window and as a dialog on the wide one.
TEST_F(NotarisationBundleDetailTest, EscapeAndTheCloseButtonCloseTheDetail) {
    const QSize sizes[] = {{600, 900}, {1280, 720}};
    for (const QSize size : sizes) {
        SCOPED_TRACE(size.width());
        for (const char* way : {"escape", "escapeInField", "button"}) {
            SCOPED_TRACE(way);
            ASSERT_NE(open(anchoredRecord(), size), nullptr);
            // The keyboard of the window goes to the sheet as it opens.
            QWidget* target = navigator->focusWidget();
            // The focus must be on the sheet itself, or Escape would not reach it before the user
            // has clicked anywhere.
            ASSERT_EQ(target, navigator->findChildren<framework::BottomSheet*>().last());
            // The comparison goes through std::string because way is a char pointer, and comparing
            // two pointers would compare addresses rather than text.
            if (way == std::string("button")) {
                click(QStringLiteral("bundleDetailClose"));
            } else {
                if (way == std::string("escapeInField")) {
                    click(QStringLiteral("bundleDetailTabManage"));
                    auto* field = find<QLineEdit>(QStringLiteral("bundleDetailTitleField"));
                    ASSERT_NE(field, nullptr);
                    field->setFocus();
                    // Escape is now sent to the line edit, so the case passes only if the key gets
                    // from the field to the sheet.
                    target = field;
                }
                QTest::keyClick(target, Qt::Key_Escape);
            }
            ASSERT_TRUE(waitUntil([&] { return detailEnded; }));
            // changes is never reset in this test, so it must stay 0 over all six closings.
            EXPECT_EQ(changes, 0);
        }
    }
}

TEST_F(NotarisationBundleDetailTest, AnUnchangedSaveStoresTheRecordAgainAndCloses) {
    // The record is stored first, so the final comparison shows that saving rewrites it without
    // altering a field.
    runTask(repository->saveNotarisation(draftRecord()));
    NotarisationBundleDetail* detail = open(draftRecord());
    ASSERT_NE(detail, nullptr);
    openManageTab(*detail);
    // The workspace double lists nothing by default, so the chooser shows its empty notice in
    // place of the selection box.
    EXPECT_TRUE(visible(QStringLiteral("workspaceShareChooserEmpty")));
    EXPECT_FALSE(visible(QStringLiteral("workspaceShareChooserChoice")));
    click(QStringLiteral("bundleDetailSave"));
    ASSERT_TRUE(waitUntil([&] { return detailEnded; }));
    EXPECT_EQ(snackText(), QStringLiteral("Changements enregistrés avec succès"));
    EXPECT_TRUE(snackIn(framework::Palette::successGreen));
    // Saving reports a change even when no field was edited, so the caller refreshes after each
    // successful save.
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(stored(), draftRecord());
    EXPECT_TRUE(workspaces->shares.empty());
}

TEST_F(NotarisationBundleDetailTest, SavingTrimsTheTextsAndTheRootClearsTheFolder) {
    NotarisationRecord filed = anchoredRecord();
    // The proof starts inside a folder, so that choosing the root is a real change which has to
    // clear the id.
    filed.directoryId = QStringLiteral("a1");
    runTask(repository->saveNotarisation(filed));
    notarisation::LocalDirectory folder;
    folder.id = QStringLiteral("a1");
    folder.name = QStringLiteral("Baux");
    NotarisationBundleDetail* detail = open(filed, {600, 900}, {folder});
    ASSERT_NE(detail, nullptr);
    openManageTab(*detail);
    EXPECT_EQ(textOf(QStringLiteral("bundleDetailFolderName")), QStringLiteral("Baux"));
    find<QLineEdit>(QStringLiteral("bundleDetailTitleField"))->setText(QStringLiteral("  Bail révisé \n"));
    find<QPlainTextEdit>(QStringLiteral("bundleDetailDescriptionField"))
        ->setPlainText(QStringLiteral("\tNouvelle version  "));
    // Closing the folder sheet keeps the target; choosing the root in it sets the root.
    const auto openFolderSheet = [&] {
        // The row is a plain widget and not a button, so it gets a real mouse click instead of
        // click().
        QTest::mouseClick(find<QWidget>(QStringLiteral("bundleDetailFolderRow")), Qt::LeftButton);
        return waitUntil([&] { return visible(QStringLiteral("moveToFolderDialog")); });
    };
    ASSERT_TRUE(openFolderSheet());
    click(QStringLiteral("moveToFolderClose"));
    ASSERT_TRUE(waitUntil([&] { return !visible(QStringLiteral("moveToFolderDialog")); }));
    QCoreApplication::processEvents();
    // Closing the sheet without a choice must not be taken for choosing the root, since the root
    // is itself expressed as no folder id.
    EXPECT_EQ(detail->state().selectedFolderId, QStringLiteral("a1"));
    // Removes the closed folder sheet for good. Otherwise the lookups by name below could find its
    // hidden list and button instead of the new ones.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(openFolderSheet());
    auto* list = find<QListView>(QStringLiteral("moveToFolderList"));
    // Row 0 of the list is the root. The click goes to the viewport, because that is the widget in
    // which an item view receives mouse events.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      list->visualRect(list->model()->index(0, 0)).center());
    // Selecting a row does not move anything yet; the target changes once this button is pressed,
    // which the next line waits for.
    click(QStringLiteral("moveToFolderPlaceHere"));
    ASSERT_TRUE(waitUntil([&] { return !detail->state().selectedFolderId.has_value(); }));
    EXPECT_EQ(textOf(QStringLiteral("bundleDetailFolderName")), QStringLiteral("Dossier racine"));
    EXPECT_EQ(find<QWidget>(QStringLiteral("bundleDetailFolderIcon"))->property("colour"),
              QStringLiteral("#888888"));
    EXPECT_FALSE(visible(QStringLiteral("bundleDetailFolderPath")));
    click(QStringLiteral("bundleDetailSave"));
    ASSERT_TRUE(waitUntil([&] { return detailEnded; }));
    const std::optional<NotarisationRecord> saved = stored();
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->title, QStringLiteral("Bail révisé"));
    EXPECT_EQ(saved->description, QStringLiteral("Nouvelle version"));
    // The root is stored as no directory id at all, not as an id of its own.
    EXPECT_EQ(saved->directoryId, std::nullopt);
    // Editing the texts and the folder of an anchored proof must leave its ledger id alone.
    EXPECT_EQ(saved->txid, kTxid);
}

TEST_F(NotarisationBundleDetailTest, ASaveSharesIntoTheChosenWorkspace) {
    // The local password is stored once for all cases. A case sees it only where the cloud
    // metadata does not supply one, since the cloud password comes first.
    box->seed(notarisation::NotarisationRepository::passwordKey(kHash, uid),
              QStringLiteral("mot-de-passe-local"));
    struct Case {
        const char* name;
        std::optional<QString> cloudPassword;
        bool answer;
        std::optional<QString> sharedPassword;
    };
    const Case cases[] = {
        {"cloud password, shared", QStringLiteral("mot-de-passe-cloud"), true,
         QStringLiteral("mot-de-passe-cloud")},
        {"no cloud password, local one", std::nullopt, true, QStringLiteral("mot-de-passe-local")},
        {"share refused", QString(), false, QStringLiteral("mot-de-passe-local")},
    };
    workspaces->list(
        {{QStringLiteral("w1"), QStringLiteral("Équipe juridique")}, {QStringLiteral("w2"), std::nullopt}});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The same double serves every case, so its answer is set and its recorded shares are
        // cleared each time before the detail opens.
        workspaces->answer = c.answer;
        workspaces->shares.clear();
        cloudMetadata = vault::BundleMetadata{};
        cloudMetadata->filePassword = c.cloudPassword;
        cloudMetadata->tags = {QStringLiteral("bail")};
        changes = 0;
        runTask(repository->saveNotarisation(anchoredRecord()));
        NotarisationBundleDetail* detail = open(anchoredRecord());
        ASSERT_NE(detail, nullptr);
        openManageTab(*detail);
        auto* choice = find<QComboBox>(QStringLiteral("workspaceShareChooserChoice"));
        // The workspaces load asynchronously, so the entries are waited for before the box is
        // used.
        ASSERT_TRUE(waitUntil([&] { return choice->count() == 2; }));
        // No workspace is preselected, so saving without touching the box shares nothing. The
        // second workspace has no decrypted name and gets a placeholder label.
        EXPECT_EQ(choice->currentIndex(), -1);
        EXPECT_EQ(choice->itemText(1), QStringLiteral("Workspace chiffré"));
        choice->setCurrentIndex(0);
        // Setting the index from code does not emit activated, which Qt reserves for a choice by
        // the user. The signal is therefore sent by hand, as the detail listens to it.
        emit choice->activated(0);
        EXPECT_EQ(detail->state().selectedWorkspaceId, QStringLiteral("w1"));
        find<QLineEdit>(QStringLiteral("bundleDetailTitleField"))->setText(QStringLiteral("Bail partagé"));
        click(QStringLiteral("bundleDetailSave"));
        // The share is recorded before its answer is handled, so the snack bar is waited for too.
        // It shows that the detail has dealt with the answer.
        ASSERT_TRUE(waitUntil([&] { return !workspaces->shares.empty() && !snackText().isEmpty(); }));
        ASSERT_EQ(workspaces->shares.size(), 1u);
        const workspaces::WorkspaceNotifier::ProofShare& share = workspaces->shares.front();
        EXPECT_EQ(share.workspaceId, QStringLiteral("w1"));
        EXPECT_EQ(share.fileHash, kHash);
        // The title shared is the one just typed, not that of the record the detail was opened
        // with. The record map carries the same new title.
        EXPECT_EQ(share.title, QStringLiteral("Bail partagé"));
        EXPECT_EQ(share.filePassword, c.sharedPassword);
        EXPECT_EQ(share.tags, QStringList{QStringLiteral("bail")});
        EXPECT_EQ(share.recordMap["title"], "Bail partagé");
        // Stored before the share, whatever it answers.
        EXPECT_EQ(stored()->title, QStringLiteral("Bail partagé"));
        // The change is reported even when the share is refused, because the record itself has
        // been saved by then.
        EXPECT_EQ(changes, 1);
        if (c.answer) {
            EXPECT_EQ(snackText(),
                      QStringLiteral("Changements enregistrés et preuve partagée dans le workspace"));
            EXPECT_TRUE(waitUntil([&] { return detailEnded; }));
        } else {
            // A refused share leaves the detail open with its save button enabled, so the user can
            // try again.
            EXPECT_FALSE(detailEnded);
            EXPECT_EQ(snackText(),
                      QStringLiteral("Erreur : Exception: Erreur lors du partage chiffré de bout en bout"));
            EXPECT_TRUE(snackIn(framework::Palette::draftRed));
            EXPECT_TRUE(find<QAbstractButton>(QStringLiteral("bundleDetailSave"))->isEnabled());
        }
    }
}

TEST_F(NotarisationBundleDetailTest, DeletionAsksFirstAndRemovesTheCloudBackupToo) {
    const QString archive = repository->cachedArchivePath(kHash);
    struct Case {
        const char* name;
        const char* answer; // "Accept", "Cancel" or a tap outside
        bool failLocal;
        bool failCloud;
        bool deleted;
        QString message;
    };
    const Case cases[] = {
        {"confirmed", "Accept", false, false, true, QStringLiteral("Preuve supprimée du coffre-fort")},
        {"cancelled", "Cancel", false, false, false, QString()},
        {"dismissed", nullptr, false, false, false, QString()},
        {"local store fails", "Accept", true, false, false, QStringLiteral("Erreur : box write failed")},
        {"cloud copy stays", "Accept", false, true, true,
         QStringLiteral(
             "Preuve supprimée de cet appareil, mais sa copie dans le cloud n'a pas pu être supprimée : elle "
             "reste dans votre sauvegarde.")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        changes = 0;
        // The preparation has to write to the box, so the fault of an earlier case is lifted
        // first.
        box->failWrites = false;
        runTask(repository->saveNotarisation(anchoredRecord()));
        QFile file(archive);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("archive");
        file.close();
        expectBackups(1);
        // Each case starts with a backup in the cloud, so its absence at the end is the work of
        // the deletion.
        ASSERT_TRUE(runTask(repository->backupNotarisationMetadata(anchoredRecord(), QStringLiteral("pw"))));
        if (c.failCloud) {
            // Deletions go through the store's commit.
            addFault({{"path", "/firestore.googleapis.com/v1/projects/" + options.projectId.toStdString() +
                                   "/databases/(default)/documents:commit"},
                      {"status", 500},
                      {"body", R"({"error":{"code":500,"status":"INTERNAL","message":"panne"}})"}});
        }
        NotarisationBundleDetail* detail = open(anchoredRecord());
        ASSERT_NE(detail, nullptr);
        openManageTab(*detail);
        click(QStringLiteral("bundleDetailDelete"));
        ASSERT_TRUE(waitUntil([&] { return visible(QStringLiteral("deleteProofDialog")); }));
        // The local fault is switched on only once the question is on screen. The record is stored
        // by then, so the fault hits only what the answer sets off.
        box->failWrites = c.failLocal;
        if (c.answer != nullptr) {
            click(QStringLiteral("deleteProofDialog") + QString::fromLatin1(c.answer));
        } else {
            tapOutside();
        }
        // Without a message there is no snack bar to wait for. The closed question is waited for
        // instead, and one more round of events lets the detail act on the answer.
        if (c.message.isEmpty()) {
            ASSERT_TRUE(waitUntil([&] { return !visible(QStringLiteral("deleteProofDialog")); }));
            QCoreApplication::processEvents();
        } else {
            ASSERT_TRUE(waitUntil([&] { return snackText() == c.message; })) << snackText().toStdString();
            // The red colour is used for each deletion message, including the one that reports
            // success.
            EXPECT_TRUE(snackIn(framework::Palette::draftRed));
        }
        box->failWrites = false;
        if (c.deleted) {
            // A copy left in the cloud does not keep the detail open: the local entry is gone, so
            // the detail ends and reports one change.
            EXPECT_TRUE(waitUntil([&] { return detailEnded; }));
        }
        EXPECT_EQ(detailEnded, c.deleted);
        EXPECT_EQ(changes, c.deleted ? 1 : 0);
        EXPECT_EQ(stored().has_value(), !c.deleted);
        // The document is asked of the server and not of the local cache, which could still hold
        // the state from before the deletion.
        const bool backupLeft = runTask(bundleDocument(kHash).get(framework::documents::GetOptions{
                                            framework::documents::Source::server}))
                                    .exists();
        // The backup goes before the local entry, so a failing local store leaves the proof here only (the
        // vault backs it up again) and never a backup that would bring a deleted proof back.
        const bool confirmed = c.answer != nullptr && QLatin1String(c.answer) == QLatin1String("Accept");
        // With a failing local store the deletion was confirmed and the cloud works, so the backup
        // is gone while the record stays. With a failing cloud it is the other way round. When the
        // question is refused, both remain.
        EXPECT_EQ(backupLeft, !confirmed || c.failCloud);
        // The cached archive file stays in each case; deleting a proof removes its record and
        // backup but not this file.
        EXPECT_TRUE(QFile::exists(archive));
    }
}

TEST_F(NotarisationBundleDetailTest, ADraftAnchoredFromItsDetailShowsItsLedgerId) {
    ASSERT_EQ(backend.put("/control/credits", {{"uid", uid.toStdString()}, {"credits", 5}}).status, 200);
    const NotarisationRecord draft = cachedDraft();
    NotarisationBundleDetail* detail = open(draft, {1280, 720});
    ASSERT_NE(detail, nullptr);
    expectBackups(1);
    click(QStringLiteral("bundleDetailAnchor"));
    // Checked straight after the click, with no events run in between: the button must be disabled
    // at once, so that a second click cannot start another anchoring.
    EXPECT_FALSE(find<QAbstractButton>(QStringLiteral("bundleDetailAnchor"))->isEnabled());
    EXPECT_EQ(find<QAbstractButton>(QStringLiteral("bundleDetailAnchor"))->text(),
              QStringLiteral("Ancrage en cours…"));
    QDialog* success = shownDialog(*navigator, "anchoringSuccessDialog");
    ASSERT_NE(success, nullptr);
    // The detail ends while the success dialog is still up, so the dialog must not depend on the
    // detail's widgets.
    EXPECT_TRUE(waitUntil([&] { return detailEnded; }));
    EXPECT_EQ(changes, 1);
    const std::optional<NotarisationRecord> anchored = storedAs(draft.fileHash);
    ASSERT_TRUE(anchored);
    ASSERT_FALSE(anchored->isDraft());
    EXPECT_EQ(anchored->status, notarisation::NotarisationStatus::anchored);
    // The dialog must show the id that was stored, so the stored record is read first and its txid
    // is compared with the end of the label.
    EXPECT_TRUE(success->findChild<QLabel*>(QStringLiteral("anchoringSuccessDialogTxid"))
                    ->text()
                    .endsWith(*anchored->txid));
    EXPECT_TRUE(success->findChild<QLabel*>(QStringLiteral("anchoringSuccessDialogText"))
                    ->text()
                    .contains(QStringLiteral("ML-DSA-87 (FIPS 204)")));
    saveScreenshot(*success, QStringLiteral("anchoring_success_dialog"));
    pressDialogButton(success, "Done");
    // The dialog must really be destroyed and not just hidden, so the search by name has to come
    // back empty.
    EXPECT_TRUE(waitUntil(
        [&] { return navigator->findChild<QDialog*>(QStringLiteral("anchoringSuccessDialog")) == nullptr; }));
}

TEST_F(NotarisationBundleDetailTest, AFailedAnchoringKeepsTheDetailOpen) {
    const NotarisationRecord draft = cachedDraft();
    // The backend is made to refuse the anchoring request itself; the draft is otherwise complete
    // and would be anchored.
    addFault({{"path", "/anchor"}, {"status", 500}, {"body", R"({"error":"panne du registre"})"}});
    NotarisationBundleDetail* detail = open(draft);
    ASSERT_NE(detail, nullptr);
    click(QStringLiteral("bundleDetailAnchor"));
    ASSERT_TRUE(
        waitUntil([&] { return snackText().startsWith(QStringLiteral("Erreur d'ancrage : ")); }, 60000))
        << snackText().toStdString();
    EXPECT_TRUE(snackIn(framework::Palette::draftRed));
    EXPECT_FALSE(detailEnded);
    EXPECT_EQ(changes, 0);
    // After the failure the stored record is still a draft, so its archive and password can be
    // used for another attempt.
    EXPECT_TRUE(storedAs(draft.fileHash)->isDraft());
    auto* anchor = find<QAbstractButton>(QStringLiteral("bundleDetailAnchor"));
    // The button has to return to its idle text as well as being enabled, since the click had
    // changed both.
    EXPECT_TRUE(anchor->isEnabled());
    EXPECT_EQ(anchor->text(), QStringLiteral("Finaliser l'ancrage blockchain"));
}

TEST_F(NotarisationBundleDetailTest, FolderRowNamesColoursAndLocatesTheTarget) {
    const auto folder = [](const char* id, const char* name, std::optional<QString> parent,
                           const char* colour) {
        notarisation::LocalDirectory directory;
        directory.id = QString::fromLatin1(id);
        // The name is read as UTF-8 because it may hold accents, while ids and colours are plain
        // ASCII.
        directory.name = QString::fromUtf8(name);
        directory.parentId = std::move(parent);
        directory.colorHex = QString::fromLatin1(colour);
        return directory;
    };
    const std::vector<notarisation::LocalDirectory> folders = {
        folder("a", "A", std::nullopt, "#0A0B0C"),
        folder("b", "B", QStringLiteral("a"), "#557A61"),
        folder("c", "C", QStringLiteral("b"), "#C27D56"),
        folder("x", "X", QStringLiteral("y"), "#597487"),
        folder("y", "Y", QStringLiteral("x"), "#597487"),
        folder("o", "Orphelin", QStringLiteral("disparu"), "#7A8B80"),
    };
    struct Case {
        const char* name;
        std::optional<QString> id;
        QString folderName;
        QString colour;
        QString path;
    };
    const Case cases[] = {
        {"root", std::nullopt, QStringLiteral("Dossier racine"), QStringLiteral("#888888"),
         QStringLiteral("Dossier racine")},
        {"C in B in A", QStringLiteral("c"), QStringLiteral("C"), QStringLiteral("#C27D56"),
         QStringLiteral("A > B > C")},
        {"loop", QStringLiteral("x"), QStringLiteral("X"), QStringLiteral("#597487"),
         QStringLiteral("Y > X")},
        {"lost parent", QStringLiteral("o"), QStringLiteral("Orphelin"), QStringLiteral("#7A8B80"),
         QStringLiteral("Orphelin")},
        {"no such folder", QStringLiteral("z"), QString(), QStringLiteral("#557A61"), QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The name of an unknown id is empty rather than the root's, so a folder that has vanished
        // is not mistaken for the root. Its colour falls back to #557A61, whereas the root has
        // #888888.
        EXPECT_EQ(proofs::folderNameOf(localisation, folders, c.id), c.folderName);
        EXPECT_EQ(proofs::folderColorOf(folders, c.id), c.colour);
        // The path is built from the folder up to its ancestors. From X the parent is Y, whose
        // parent is X again, so the walk stops at "Y > X" instead of running forever. A parent
        // that is not in the list ends the walk as well, leaving "Orphelin" alone.
        EXPECT_EQ(proofs::folderPathOf(localisation, folders, c.id), c.path);
    }
}

TEST_F(NotarisationBundleDetailTest, CertificateKeyDialogAnswersTrueFalseOrNothing) {
    ASSERT_NE(open(anchoredRecord()), nullptr);
    struct Case {
        const char* name;
        const char* button; // none: a tap outside
        std::optional<bool> answer;
    };
    const Case cases[] = {
        {"confirmed", "Accept", true}, {"cancelled", "Cancel", false}, {"dismissed", nullptr, std::nullopt}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        framework::TextController password;
        // The outer optional tells whether the dialog has ended, the inner one what it answered,
        // so a dismissal (ended, no answer) differs from still waiting. It is shared so that the
        // coroutine can write to it even if the test has left the loop.
        auto answer = std::make_shared<std::optional<std::optional<bool>>>();
        framework::startDetached(
            [](QWidget& host, const framework::Localisation& texts, framework::TextController& field,
               std::shared_ptr<std::optional<std::optional<bool>>> into) -> QCoro::Task<> {
                *into = co_await proofs::CertificateKeyDialog::ask(host, texts, field);
            }(*navigator, localisation, password, answer));
        ASSERT_TRUE(waitUntil([&] { return visible(QStringLiteral("certificateKeyDialog")); }));
        QLineEdit* field = nullptr;
        for (QLineEdit* candidate :
             navigator->findChildren<QLineEdit*>(QStringLiteral("certificateKeyDialogField"))) {
            // Fields of the dialogs closed in earlier cases may still exist, hidden. The visible
            // one is picked, since typing into a hidden one would not reach this controller.
            field = candidate->isVisibleTo(navigator.get()) ? candidate : field;
        }
        ASSERT_NE(field, nullptr);
        QTest::keyClicks(field, QStringLiteral("phrase"));
        EXPECT_EQ(field->echoMode(), QLineEdit::Password);
        // The characters are masked with the bullet U+2022, whatever the platform style would
        // choose.
        EXPECT_EQ(field->style()->styleHint(QStyle::SH_LineEdit_PasswordCharacter, nullptr, field), 0x2022);
        if (c.button != nullptr) {
            // The button is searched for among the visible ones too, so that one from an earlier
            // dialog is not pressed.
            for (QAbstractButton* button : navigator->findChildren<QAbstractButton*>(
                     QStringLiteral("certificateKeyDialog") + QString::fromLatin1(c.button))) {
                if (button->isVisibleTo(navigator.get())) {
                    button->click();
                }
            }
        } else {
            tapOutside();
        }
        ASSERT_TRUE(waitUntil([&] { return answer->has_value(); }));
        EXPECT_EQ(**answer, c.answer);
        // The typed text reaches the controller however the dialog ends, so a caller must go by
        // the answer and not by whether the text is filled in.
        EXPECT_EQ(password.text(), QStringLiteral("phrase"));
    }
}

TEST_F(NotarisationBundleDetailTest, Screenshots) {
    // A balance of 0.5 lies below the minimum cost of 1.00, so the draft pictures include the
    // insufficient balance and the recharge button. It is set before the first opening, which
    // builds the container used throughout.
    billingInfo = credits(0.5);
    NotarisationRecord anchored = anchoredRecord();
    anchored.timestampStatus = QStringLiteral("pending");
    notarisation::LocalDirectory top;
    top.id = QStringLiteral("a1");
    top.name = QStringLiteral("Immobilier");
    notarisation::LocalDirectory inner;
    inner.id = QStringLiteral("b2");
    inner.name = QStringLiteral("Baux signés");
    inner.parentId = top.id;
    inner.colorHex = QStringLiteral("#C27D56");
    // The proof lies in the inner folder, so the manage tab has a path of two names to show.
    anchored.directoryId = inner.id;
    const std::pair<QSize, const char*> frames[] = {{{1280, 720}, "desktop"}, {{600, 900}, "sheet"}};
    for (const auto& [size, frame] : frames) {
        SCOPED_TRACE(frame);
        ASSERT_NE(open(draftRecord(), size), nullptr);
        // The picture is taken once billing has loaded, so that it does not catch the balance in
        // its loading state.
        waitUntil([&] { return !scope->read(billing::billingInfoProvider).isLoading(); });
        saveScreenshot(*navigator, QStringLiteral("bundle_detail_draft_%1").arg(QString::fromLatin1(frame)));
        auto* page = find<QScrollArea>(QStringLiteral("bundleDetailPageProof"));
        // Scrolls to the bottom for a second picture, which shows the part of the page that the
        // first one may cut off.
        page->verticalScrollBar()->setValue(page->verticalScrollBar()->maximum());
        saveScreenshot(*navigator,
                       QStringLiteral("bundle_detail_draft_%1_end").arg(QString::fromLatin1(frame)));
        NotarisationBundleDetail* detail = open(anchored, size, {top, inner});
        ASSERT_NE(detail, nullptr);
        saveScreenshot(*navigator,
                       QStringLiteral("bundle_detail_anchored_%1").arg(QString::fromLatin1(frame)));
        openManageTab(*detail);
        EXPECT_EQ(textOf(QStringLiteral("bundleDetailFolderPath")),
                  QStringLiteral("Immobilier > Baux signés"));
        saveScreenshot(*navigator, QStringLiteral("bundle_detail_manage_%1").arg(QString::fromLatin1(frame)));
    }
}

} // namespace QV_UNIT_ID
} // namespace
} // namespace quorvantis::testing
