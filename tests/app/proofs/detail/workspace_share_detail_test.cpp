#include "bundle_detail_fixture.h"
#include "screenshot.h"
#include "theme/palette.h"
#include "workspace_client.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <gtest/gtest.h>

namespace quorvantis::testing {
namespace {
namespace QV_UNIT_ID {

using proofs::NotarisationBundleDetail;

// The manage tab's chooser and save over the signed-in user's real workspace notifier, with B, a member
// of one of the user's workspaces, as a second installation against the same stand-in.
class WorkspaceShareChooser : public BundleDetailFixture {
protected:
    static constexpr std::chrono::milliseconds kPollInterval{150};
    static constexpr int kWithinPolls = int(kPollInterval.count()) * 40;

    std::unique_ptr<WorkspaceClient> bee;
    // The workspace B shares with the user.
    QString sharedId;
    QStringList notifierLines;

    void SetUp() override {
        BundleDetailFixture::SetUp();
        bee = std::make_unique<WorkspaceClient>(origin, kPollInterval);
        bee->signUp(QStringLiteral("b@example.org"), QStringLiteral("secret-123"));
        bee->setPhrase(
            QStringLiteral("legal winner thank year wave sausage worth useful legal winner thank yellow"));
        bee->start();
    }
    void TearDown() override {
        bee->stop();
        // Audit writes after a join may still be on their way.
        waitUntil([] { return false; }, 50);
        bee.reset();
        BundleDetailFixture::TearDown();
    }

    // The fixture's scope with the real workspace notifier in place of its double.
    void startScope() {
        std::vector<framework::state::ProviderOverride> list = overrides();
        std::erase_if(list, [](const framework::state::ProviderOverride& entry) {
            return entry.provider == &workspaces::workspaceProvider;
        });
        const auto console = [this](const QString& line) {
            notifierLines.append(line);
        };
        list.push_back(workspaces::workspaceProvider.overrideWith(
            [console] { return std::make_shared<workspaces::WorkspaceNotifier>(console); }));
        list.push_back(
            workspaces::workspaceRepositoryProvider.overrideWith([console](framework::state::Ref& ref) {
                return workspaces::makeWorkspaceRepository(ref, console);
            }));
        scope = std::make_unique<framework::state::ProviderContainer>(std::move(list));
    }
    workspaces::WorkspaceNotifier& notifier() { return scope->notifier(workspaces::workspaceProvider); }
    QString createdByUser(const QString& name) {
        const auto code = awaitTask(
            notifier().createWorkspace(name, std::nullopt, QDateTime::currentDateTimeUtc().addDays(7)));
        EXPECT_TRUE(code.has_value()) << notifierLines.join(QLatin1Char('\n')).toStdString();
        return code.value_or(QString());
    }
    // The user's three workspaces: "Cabinet Martin", which B joined, "Étude Dupont", and one of B's whose
    // name no key opens. Made in a scope of their own, closed again.
    void setUpWorkspaces() {
        startScope();
        ASSERT_TRUE(waitUntil(
            [&] {
                return scope->read(workspaces::workspaceProvider).hasData() &&
                       !scope->read(auth::authStateProvider).isLoading();
            },
            30000));
        const std::optional<QString> joined =
            awaitTask(bee->notifier().joinWorkspace(createdByUser(QStringLiteral("Cabinet Martin"))));
        ASSERT_TRUE(joined.has_value());
        sharedId = *joined;
        createdByUser(QStringLiteral("Étude Dupont"));
        const auto code = awaitTask(bee->notifier().createWorkspace(
            QStringLiteral("Dossier secret"), std::nullopt, QDateTime::currentDateTimeUtc().addDays(7)));
        ASSERT_TRUE(code.has_value());
        const std::optional<QString> secret = awaitTask(notifier().joinWorkspace(*code));
        ASSERT_TRUE(secret.has_value());
        const auto path = backend::ResourcePath::fromRelative("workspaces/" + secret->toStdString());
        nlohmann::json fields = *backend.server->documents().fieldsOf(path);
        fields["encryptedName"] = {{"stringValue", "bm90IGEgc2VhbGVkIHRleHQgYXQgYWxs"}};
        const auto reply =
            backend.put("/control/documents/workspaces/" + secret->toStdString(), {{"fields", fields}});
        ASSERT_EQ(reply.status, 200) << reply.raw;
        scope.reset();
    }
    // The detail of the anchored proof on its manage tab, in a new scope.
    NotarisationBundleDetail* openManageTab(QSize size = {600, 900}) {
        runTask(repository->saveNotarisation(anchoredRecord()));
        startScope();
        NotarisationBundleDetail* detail = open(anchoredRecord(), size);
        EXPECT_NE(detail, nullptr);
        if (detail != nullptr) {
            find<QAbstractButton>(QStringLiteral("bundleDetailTabManage"))->click();
        }
        return detail;
    }
    QComboBox* choice() { return find<QComboBox>(QStringLiteral("workspaceShareChooserChoice")); }
    bool shown(const QString& name) {
        const QList<QWidget*> widgets = navigator->findChildren<QWidget*>(name);
        return std::any_of(widgets.begin(), widgets.end(),
                           [&](const QWidget* widget) { return widget->isVisibleTo(navigator.get()); });
    }
    // Chooses the workspace of that id, edits the title and saves.
    void chooseAndSave(const QString& workspaceId) {
        ASSERT_TRUE(waitUntil([&] { return choice()->findData(workspaceId) >= 0; }, kWithinPolls));
        const int index = choice()->findData(workspaceId);
        choice()->setCurrentIndex(index);
        emit choice()->activated(index);
        find<QLineEdit>(QStringLiteral("bundleDetailTitleField"))->setText(QStringLiteral("Bail partagé"));
        find<QAbstractButton>(QStringLiteral("bundleDetailSave"))->click();
        ASSERT_TRUE(waitUntil([&] { return !snackText().isEmpty(); }, 30000));
    }
    QStringList offered() {
        QStringList names;
        for (int index = 0; index < choice()->count(); ++index) {
            names.append(choice()->itemText(index));
        }
        names.sort();
        return names;
    }
};

// A list held back by the store shows no choice until it lands; then every workspace is offered, the one
// whose name does not open as an encrypted workspace.
TEST_F(WorkspaceShareChooser, OffersTheUsersWorkspacesOnceTheListLands) {
    setUpWorkspaces();
    addFault({{"path", "/firestore.googleapis.com/v1/projects/" +
                           framework::HostedBackendOptions::defaults().projectId.toStdString() +
                           "/databases/(default)/documents:runQuery"},
              {"delayMs", 1500}});
    ASSERT_NE(openManageTab(), nullptr);
    EXPECT_FALSE(shown(QStringLiteral("workspaceShareChooserChoice")));
    ASSERT_TRUE(waitUntil([&] { return choice()->count() == 3; }, kWithinPolls));
    ASSERT_TRUE(waitUntil(
        [&] {
            return offered() == QStringList{QStringLiteral("Cabinet Martin"),
                                            QStringLiteral("Workspace chiffré"),
                                            QStringLiteral("Étude Dupont")};
        },
        kWithinPolls));
    EXPECT_TRUE(shown(QStringLiteral("workspaceShareChooserChoice")));
    EXPECT_FALSE(shown(QStringLiteral("workspaceShareChooserEmpty")));
    EXPECT_FALSE(shown(QStringLiteral("workspaceShareChooserError")));
    EXPECT_FALSE(shown(QStringLiteral("workspaceShareChooserLoading")));
    EXPECT_EQ(choice()->currentIndex(), -1);
}

// The manage tab with the user's workspaces offered and one chosen, as the desktop dialog and as the sheet.
TEST_F(WorkspaceShareChooser, Screenshots) {
    setUpWorkspaces();
    for (const QSize size : {QSize(1280, 720), QSize(600, 900)}) {
        SCOPED_TRACE(size.width());
        scope.reset();
        ASSERT_NE(openManageTab(size), nullptr);
        ASSERT_TRUE(waitUntil([&] { return choice()->count() == 3; }, kWithinPolls));
        const int index = choice()->findData(sharedId);
        choice()->setCurrentIndex(index);
        emit choice()->activated(index);
        auto* page = find<QScrollArea>(QStringLiteral("bundleDetailPageManage"));
        page->verticalScrollBar()->setValue(page->verticalScrollBar()->maximum());
        const QString name = QStringLiteral("workspace_share_manage_tab_%1").arg(size.width());
        saveScreenshot(*navigator, name);
        choice()->showPopup();
        saveScreenArea(*navigator, name + QStringLiteral("_list"));
        choice()->hidePopup();
    }
}

TEST_F(WorkspaceShareChooser, WithoutWorkspacesOrWithAnUnreadableBoxNothingCanBeChosen) {
    struct Case {
        const char* name;
        bool unreadableBox;
        const char* shownPart;
    };
    const Case cases[] = {{"no workspace", false, "workspaceShareChooserEmpty"},
                          {"an unreadable box", true, "workspaceShareChooserError"}};
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        scope.reset();
        ASSERT_NE(openManageTab(), nullptr);
        box->failReads = row.unreadableBox;
        // The notifier builds again for the signed-in user, now with the box as the case leaves it.
        scope->invalidate(workspaces::workspaceProvider);
        ASSERT_TRUE(waitUntil([&] { return shown(QString::fromLatin1(row.shownPart)); }, kWithinPolls));
        EXPECT_FALSE(shown(QStringLiteral("workspaceShareChooserChoice")));
        if (row.unreadableBox) {
            EXPECT_TRUE(find<QLabel>(QStringLiteral("workspaceShareChooserError"))
                            ->text()
                            .startsWith(QStringLiteral("Erreur")));
        }
        box->failReads = false;
        EXPECT_TRUE(find<QAbstractButton>(QStringLiteral("bundleDetailSave"))->isEnabled());
    }
}

// Chosen and saved: B, who selected the workspace, reads the proof's title and password.
TEST_F(WorkspaceShareChooser, ASavedShareReachesTheOtherMembers) {
    box->seed(notarisation::NotarisationRepository::passwordKey(kHash, uid),
              QStringLiteral("mot-de-passe-local"));
    setUpWorkspaces();
    awaitTask(bee->notifier().selectWorkspace(sharedId));
    ASSERT_TRUE(bee->state().workspaceKey.has_value());
    ASSERT_NE(openManageTab(), nullptr);
    chooseAndSave(sharedId);
    EXPECT_EQ(snackText(), QStringLiteral("Changements enregistrés et preuve partagée dans le workspace"));
    EXPECT_TRUE(waitUntil([&] { return detailEnded; }));
    ASSERT_TRUE(waitUntil([&] { return bee->state().bundleMetadata.contains(kHash); }, kWithinPolls));
    const workspaces::WorkspaceBundleMetadata read = bee->state().bundleMetadata.value(kHash);
    EXPECT_EQ(read.title, QStringLiteral("Bail partagé"));
    EXPECT_EQ(read.filePassword, QStringLiteral("mot-de-passe-local"));
    EXPECT_EQ(read.authorEmail, QStringLiteral("ana@example.org"));
    ASSERT_TRUE(read.notarisationMap.has_value());
    EXPECT_EQ((*read.notarisationMap)["title"], "Bail partagé");
}

// A share that fails (the stored phrase no longer opens the key) keeps the detail open with the edits,
// which the local save has stored all the same.
TEST_F(WorkspaceShareChooser, AFailedShareKeepsTheEdits) {
    setUpWorkspaces();
    ASSERT_NE(openManageTab(), nullptr);
    ASSERT_TRUE(waitUntil([&] { return choice()->findData(sharedId) >= 0; }, kWithinPolls));
    box->seed(QStringLiteral("user_mnemonic"),
              QStringLiteral("zoo zoo zoo zoo zoo zoo zoo zoo zoo zoo zoo wrong"));
    chooseAndSave(sharedId);
    EXPECT_EQ(snackText(),
              QStringLiteral("Erreur : Exception: Erreur lors du partage chiffré de bout en bout"));
    EXPECT_TRUE(snackIn(framework::Palette::draftRed));
    EXPECT_FALSE(detailEnded);
    EXPECT_EQ(find<QLineEdit>(QStringLiteral("bundleDetailTitleField"))->text(),
              QStringLiteral("Bail partagé"));
    EXPECT_EQ(stored()->title, QStringLiteral("Bail partagé"));
    EXPECT_TRUE(
        waitUntil([&] { return find<QAbstractButton>(QStringLiteral("bundleDetailSave"))->isEnabled(); }));
    EXPECT_FALSE(backend.server->documents()
                     .fieldsOf(backend::ResourcePath::fromRelative("workspaces/" + sharedId.toStdString() +
                                                                   "/bundles/" + kHash.toStdString()))
                     .has_value());
    EXPECT_TRUE(notifierLines.contains(QStringLiteral(
        "[WORKSPACE_PROVIDER] Erreur lors du partage de la preuve: WorkspaceDecryptionException")));
}

} // namespace QV_UNIT_ID
} // namespace
} // namespace quorvantis::testing
