/*
 * Builds the administrator screen inside a full root view, with the session, the texts and the
 * pages replaced through provider overrides. The constructor gathers the overrides, makes the
 * container from them and then the root view on that container. A test calls show() to get an
 * exposed window, signIn() to push a user through the replaced session provider, and open() to put
 * the screen on the root's navigator; open() may also come before signIn(), which shows the screen
 * while the session is still loading.
 */
#pragma once

#include "dashboards/admin/admin_dashboard_screen.h"
#include "hosted/hosted_user.h"
#include "localisation/localisation.h"
#include "localisation/localisation_provider.h"
#include "session_providers.h"
#include "settings/app_settings.h"
#include "shell/root/app_root.h"
#include "shell/sidebar/destination_pages.h"
#include "shell/sidebar/sidebar_providers.h"
#include "state/provider_container.h"
#include "state/stream_sink.h"

#include <QGuiApplication>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>
#include <optional>

namespace quorvantis::testing {

// The administrator screen under a root view whose start page is a stand-in for the cockpit, with the
// signed-in user set by the test: nothing until signIn() or fail() (loading), then what they give.
class AdminScope {
public:
    using User = std::optional<framework::HostedUser>;

    explicit AdminScope(const QString& language = QStringLiteral("fr"),
                        std::vector<framework::state::ProviderOverride> extra = {}) {
        localisation.initialise();
        localisation.setLanguage(language);
        std::vector<framework::state::ProviderOverride> overrides = std::move(extra);
        overrides.push_back(framework::localisationProvider.overrideWithValue(&localisation));
        // The override adds nothing itself: it only keeps the sink, so the session stays loading
        // until signIn() adds a value.
        overrides.push_back(auth::authStateProvider.overrideWith(
            [this](framework::state::Ref&, framework::state::StreamSink<User> next) { sink.emplace(next); }));
        shell::DestinationPages pages =
            shell::DestinationPages::placeholders(localisation, [] { return QString(); });
        // Set before pages is handed to the override and copied into the root's factory, so both
        // places build the same cockpit.
        pages.home = [] {
            auto* home = new QWidget();
            home->setObjectName(QStringLiteral("cockpit"));
            return home;
        };
        overrides.push_back(shell::destinationPagesProvider.overrideWithValue(pages));
        container = std::make_unique<framework::state::ProviderContainer>(std::move(overrides));
        root = std::make_unique<shell::AppRoot>(*container, localisation,
                                                QStringLiteral(QV_BUILD_DIR "/bundle/data/assets/fonts"),
                                                [pages] { return pages.home(); });
    }
    // The direction belongs to the whole application, so it is put back for the tests that follow
    // in the same process.
    ~AdminScope() { QGuiApplication::setLayoutDirection(Qt::LeftToRight); }

    void show(QSize size) {
        root->resize(size);
        root->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(root.get()));
    }
    // Opens the screen above the cockpit (the mobile home's shortcut) or in its place (the sidebar).
    dashboards::AdminDashboardScreen& open(bool above = true) {
        auto* screen = new dashboards::AdminDashboardScreen(*container);
        if (above) {
            navigator().push(screen, QStringLiteral("admin"));
        } else {
            navigator().replace(screen, QStringLiteral("admin"));
        }
        QCoreApplication::processEvents();
        return *screen;
    }
    void signIn(User user) {
        // Reading the provider makes it run its override, which fills sink. Without this, sink
        // could still be empty when nothing has asked for the session yet.
        container->read(auth::authStateProvider);
        sink->add(std::move(user));
        QCoreApplication::processEvents();
    }
    static framework::HostedUser administrator(bool verified = true) {
        return {QStringLiteral("uid-admin"), QString::fromLatin1(framework::settings::kAdministratorEmail),
                verified};
    }

    framework::Navigator& navigator() const { return *root->navigator(); }

    // The order of the members counts: localisation takes its file path from settings, and
    // destruction runs backwards, so root goes before the container it was built on, and the
    // container before the sink and the texts.
    QTemporaryDir settings;
    framework::Localisation localisation{QStringLiteral(QV_SOURCE_DIR "/assets/translations"),
                                         settings.filePath(framework::Localisation::settingsFileName)};
    std::optional<framework::state::StreamSink<User>> sink;
    std::unique_ptr<framework::state::ProviderContainer> container;
    std::unique_ptr<shell::AppRoot> root;
};

} // namespace quorvantis::testing
