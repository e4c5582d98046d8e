/*
 * Joins a launcher on the module side and the plugin on the host side through one in-process hub,
 * with a recording lambda where the real opener would be. One table of addresses then checks that
 * asking and launching give the same answer.
 */
#include "../support/wait_until.h"
#include "messenger_hub.h"
#include "platform/platform_exception.h"
#include "platform/url_launcher.h"
#include "url_launcher/url_launcher_plugin.h"

#include <gtest/gtest.h>
#include <optional>

using quorvantis::testing::waitUntil;

namespace {
namespace QV_UNIT_ID {

// A wrapping coroutine stores the task's value in result, and waitUntil watches for it. A task
// that does not end in time fails the expectation and counts as false.
bool await(QCoro::Task<bool> task) {
    std::optional<bool> result;
    auto run = [&]() -> QCoro::Task<> {
        result = co_await std::move(task);
    };
    auto started = run();
    EXPECT_TRUE(waitUntil([&] { return result.has_value(); }));
    return result.value_or(false);
}

TEST(UrlLauncherPlugin, OpensOnlyWebMailAndLocalFileAddresses) {
    quorvantis::engine::MessengerHub hub;
    QStringList opened;
    quorvantis::runner::UrlLauncherPlugin plugin(hub.hostEnd(), [&](const QUrl& url) {
        opened << url.toString();
        return true;
    });
    quorvantis::channels::BinaryMessenger module(hub.moduleEnd(), QvMessengerGetApi());
    quorvantis::framework::UrlLauncher launcher(module);

    struct Case {
        const char* url;
        bool launchable;
    } cases[] = {{"https://quorvantis.example/billing?session=1", true},
                 {"http://127.0.0.1:8080/", true},
                 {"mailto:support@quorvantis.example?subject=Aide", true},
                 {"file:///tmp/certificat.pdf", true},
                 {"javascript:alert(1)", false},
                 {"ms-settings:privacy", false},
                 {"https://", false},
                 {"mailto:", false},
                 {"not a url", false},
                 {"", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        EXPECT_EQ(await(launcher.canLaunch(c.url)), c.launchable);
        opened.clear();
        EXPECT_EQ(await(launcher.launch(c.url)), c.launchable);
        // Besides answering false, a refused address must leave the opener uncalled.
        EXPECT_EQ(opened.size(), c.launchable ? 1 : 0);
    }
}

} // namespace QV_UNIT_ID
} // namespace
