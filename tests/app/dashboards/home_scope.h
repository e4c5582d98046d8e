/*
 * Builds a complete application window around the home, so that tests can drive it without a real
 * sign-in. The constructor loads the translations, gathers the provider overrides, makes the
 * container from them and then the root view on that container. A test creates a scope, calls show
 * with a window size, and follows the open pages through navigator and routeNames.
 */
#pragma once

#include "dashboards/dashboards_providers.h"
#include "dashboards/home_screen.h"
#include "dashboards/signed_in_email.h"
#include "hosted/hosted_user.h"
#include "localisation/localisation.h"
#include "localisation/localisation_provider.h"
#include "session_providers.h"
#include "shell/root/app_root.h"
#include "shell/sidebar/destination_pages.h"
#include "shell/sidebar/sidebar_providers.h"
#include "state/provider_container.h"

#include <QGuiApplication>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <optional>

namespace quorvantis::testing {

// The application as the module wires it: the home and the placeholders of the sidebar's destinations
// under a root view, with a signed-in user of the given e-mail (nobody for nullopt) and the start
// tasks given to the home. The root's start page, "/", is a stand-in for the start-screen gate that
// shows the home as its content.
class HomeScope {
public:
    // A null QString is still a signed-in user, only one without an address; nullopt alone means
    // that nobody is signed in.
    explicit HomeScope(std::optional<QString> email, dashboards::HomeStartTasks startTasks = {},
                       dashboards::WebCaptureHubPage webCaptureHub = {}) {
        localisation.initialise();
        std::vector<framework::state::ProviderOverride> overrides;
        overrides.push_back(framework::localisationProvider.overrideWithValue(&localisation));
        overrides.push_back(auth::authStateProvider.overrideWith(
            [email](framework::state::Ref&,
                    framework::state::StreamSink<std::optional<framework::HostedUser>> sink) {
                sink.add(email ? std::optional(framework::HostedUser{QStringLiteral("uid-1"), *email, true})
                               : std::nullopt);
            }));
        // The container is still null here. The lambdas capture this and dereference it when
        // called, so none of them may run before the container is created below.
        shell::DestinationPages pages = shell::DestinationPages::placeholders(
            localisation, [this] { return dashboards::signedInEmail(*container); });
        pages.home = [this] {
            return new dashboards::HomeScreen(*container);
        };
        overrides.push_back(shell::destinationPagesProvider.overrideWithValue(pages));
        overrides.push_back(dashboards::homeStartTasksProvider.overrideWithValue(std::move(startTasks)));
        overrides.push_back(
            dashboards::webCaptureHubPageProvider.overrideWithValue(std::move(webCaptureHub)));
        container = std::make_unique<framework::state::ProviderContainer>(std::move(overrides));
        root = std::make_unique<shell::AppRoot>(
            *container, localisation, QStringLiteral(QV_BUILD_DIR "/bundle/data/assets/fonts"), [this] {
                auto* gate = new QWidget();
                gate->setObjectName(QStringLiteral("authChecker"));
                auto* layout = new QVBoxLayout(gate);
                layout->setContentsMargins(0, 0, 0, 0);
                layout->addWidget(new dashboards::HomeScreen(*container));
                return gate;
            });
    }
    // The layout direction belongs to the whole process: without this reset, a test that switched
    // to Arabic would leave the next one laid out from right to left.
    ~HomeScope() { QGuiApplication::setLayoutDirection(Qt::LeftToRight); }

    // The size is set before the window appears, so the first frame already has the width that
    // decides between the wide and the narrow layout. A second call resizes the open window.
    void show(QSize size) {
        root->resize(size);
        root->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(root.get()));
    }

    framework::Navigator& navigator() const { return *root->navigator(); }
    // Runs from the bottom of the stack to the top, for example / and then /help.
    QStringList routeNames() const {
        QStringList names;
        for (const auto& route : navigator().routes()) {
            names << route.name;
        }
        return names;
    }

    // The order of these members matters: localisation takes its settings path from the directory,
    // and root, declared last, is destroyed before the container and the translations it was
    // given.
    QTemporaryDir settings;
    framework::Localisation localisation{QStringLiteral(QV_SOURCE_DIR "/assets/translations"),
                                         settings.filePath(framework::Localisation::settingsFileName)};
    std::unique_ptr<framework::state::ProviderContainer> container;
    std::unique_ptr<shell::AppRoot> root;
};

} // namespace quorvantis::testing
