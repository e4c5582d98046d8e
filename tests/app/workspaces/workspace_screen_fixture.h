#pragma once

#include "../../support/screenshot.h"
#include "localisation/localisation_provider.h"
#include "navigation/navigator.h"
#include "navigation/snack_bar.h"
#include "preset_workspaces.h"
#include "scripted_session.h"
#include "shell/root/app_root.h"
#include "shell/sidebar/sidebar_providers.h"
#include "workspace_admin_clients.h"
#include "workspaces/screens/workspace_screen_clock.h"
#include "workspaces/screens/workspace_vault_page.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <memory>

namespace quorvantis::testing {

// The workspace clients with a clock the test sets, and a client's screens under an application root
// of that client's scope, as the module shows them.
class WorkspaceScreenFixture : public WorkspaceAdminClients {
public:
    QDateTime now = QDateTime::currentDateTimeUtc();

    void SetUp() override {
        extraOverrides = [this] {
            std::vector<framework::state::ProviderOverride> overrides;
            overrides.push_back(workspaces::workspaceScreenClockProvider.overrideWithValue(
                workspaces::WorkspaceScreenClock([this] { return now; })));
            // The shared vault as a page that names its workspace.
            overrides.push_back(workspaces::workspaceVaultPageProvider.overrideWithValue(
                workspaces::WorkspaceVaultPage([](const QString& workspaceId) -> QWidget* {
                    auto* page = new QLabel(workspaceId);
                    page->setObjectName(QStringLiteral("workspaceVaultScreen"));
                    return page;
                })));
            // The home the hub's back leads to when nothing lies under it.
            shell::DestinationPages pages;
            pages.home = [] {
                auto* home = new QLabel(QStringLiteral("home"));
                home->setObjectName(QStringLiteral("homeScreen"));
                return home;
            };
            overrides.push_back(shell::destinationPagesProvider.overrideWithValue(pages));
            return overrides;
        };
    }
    void TearDown() override {
        m_root.reset();
        m_presetScope.reset();
        WorkspaceAdminClients::TearDown();
    }

    // A scope of its own over a workspace state given in advance, later ones delivered by hand, and a
    // scripted signed-in user: for states the stand-in cannot be brought into at a chosen moment.
    PresetWorkspaces& preset(workspaces::WorkspaceState state, Scripted user = Scripted::yes) {
        // The pages of an earlier scope go first: they follow its providers.
        m_root.reset();
        presetTexts.initialise();
        std::vector<framework::state::ProviderOverride> overrides = extraOverrides();
        overrides.push_back(framework::localisationProvider.overrideWithValue(&presetTexts));
        overrides.push_back(scriptedSignedInUser(user));
        auto notifier = std::make_shared<PresetWorkspaces>(std::move(state));
        overrides.push_back(workspaces::workspaceProvider.overrideWith([notifier] { return notifier; }));
        m_presetScope = std::make_unique<framework::state::ProviderContainer>(std::move(overrides));
        return *notifier;
    }
    framework::state::ProviderContainer& presetScope() { return *m_presetScope; }
    // The page over the preset scope, at size.
    QWidget* showPreset(QWidget* page, QSize size = {1280, 720}) {
        return show(*m_presetScope, presetTexts, page, size);
    }
    framework::Localisation presetTexts{QStringLiteral(QV_SOURCE_DIR "/assets/translations"), QString()};

    // The root of the client's scope with page pushed over its start screen, at size.
    QWidget* show(WorkspaceClient& client, QWidget* page, QSize size = {1280, 720}) {
        return show(*client.scope, client.localisation, page, size);
    }
    QWidget* show(framework::state::ProviderContainer& scope, framework::Localisation& localisation,
                  QWidget* page, QSize size = {1280, 720}) {
        m_root = std::make_unique<shell::AppRoot>(scope, localisation,
                                                  QStringLiteral(QV_BUILD_DIR "/bundle/data/assets/fonts"),
                                                  [] { return new QLabel(QStringLiteral("accueil")); });
        m_root->resize(size);
        m_root->show();
        m_root->navigator()->push(page, QStringLiteral("/page"));
        QApplication::processEvents();
        return page;
    }
    shell::AppRoot& root() { return *m_root; }
    QWidget* top() { return m_root->navigator()->top(); }

    template <typename T = QWidget> T* find(const char* name) {
        return m_root->findChild<T*>(QString::fromLatin1(name));
    }
    // The snack bar shown now over the root's window, null when none.
    framework::SnackBar* snackBar() { return framework::SnackBar::current(*m_root->window()); }
    bool snackBarShows(const QString& text, const QColor& background) {
        return waitUntil(
            [&] {
                const framework::SnackBar* bar = snackBar();
                return bar != nullptr && bar->text() == text &&
                       bar->styleSheet().contains(background.name(QColor::HexArgb));
            },
            kWithinPolls);
    }
    // The open modal dialog of that object name, once it shows.
    QDialog* dialogNamed(const char* name) {
        QDialog* found = nullptr;
        waitUntil(
            [&] {
                for (QWidget* widget : QApplication::topLevelWidgets()) {
                    if (widget->objectName() == QLatin1String(name) && widget->isVisible()) {
                        found = qobject_cast<QDialog*>(widget);
                    }
                }
                return found != nullptr;
            },
            5000);
        return found;
    }

private:
    std::unique_ptr<framework::state::ProviderContainer> m_presetScope;
    std::unique_ptr<shell::AppRoot> m_root;
};

} // namespace quorvantis::testing
