/*
 * Drives popToRoot against a complete AppRoot and checks that the root navigator always ends with
 * one route named "/". When the first route already has that name, the routes above it are popped
 * and the start screen survives; when it has another name, the whole stack gives way to a newly
 * built start screen. The homesBuilt counter, raised by the start-screen factory, tells the two
 * outcomes apart. A widget outside any AppRoot makes the call throw.
 */
#include "errors/app_exception.h"
#include "localisation/localisation.h"
#include "navigation/navigator.h"
#include "shell/root/app_root.h"
#include "shell/root/pop_to_root.h"
#include "state/provider_container.h"

#include <QLabel>
#include <QPointer>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace fw = quorvantis::framework;
using quorvantis::shell::AppRoot;
using quorvantis::shell::popToRoot;

namespace {
namespace QV_UNIT_ID {

class PopToRootTest : public ::testing::Test {
protected:
    void SetUp() override {
        localisation.initialise();
        root.resize(1280, 720);
        root.show();
    }

    QStringList routeNames() const {
        QStringList names;
        for (const auto& route : root.navigator()->routes()) {
            names << route.name;
        }
        return names;
    }

    QTemporaryDir settings;
    fw::Localisation localisation{QStringLiteral(QV_SOURCE_DIR "/assets/translations"),
                                  settings.filePath(fw::Localisation::settingsFileName)};
    fw::state::ProviderContainer container;
    int homesBuilt = 0;
    // Declared last because it uses the container, the localisation and the counter above; a
    // homesBuilt initialised after it could lose the count of a screen already built.
    AppRoot root{container, localisation, QStringLiteral(QV_BUILD_DIR "/bundle/data/assets/fonts"), [this] {
                     ++homesBuilt;
                     return new QLabel(QStringLiteral("accueil"));
                 }};
};

TEST_F(PopToRootTest, KeepsAStartRouteNamedSlashAndPushesNothing) {
    fw::Navigator& navigator = *root.navigator();
    // Kept as a QPointer, so a start screen that was deleted and rebuilt compares as null instead
    // of as a stale address.
    const QPointer<QWidget> home = navigator.top();
    // The caller sits in a navigator of its own inside a pushed page: the root one is popped.
    auto* page = new QWidget;
    auto* inner = new fw::Navigator([] { return new QLabel(QStringLiteral("intérieur")); }, page);
    navigator.push(page, QStringLiteral("/coffre"));
    navigator.push(new QLabel(QStringLiteral("détail")), QStringLiteral("/coffre/detail"));
    popToRoot(*inner->top());
    EXPECT_EQ(routeNames(), QStringList{"/"});
    EXPECT_EQ(navigator.top(), home.data()) << "the same start screen, not a new one";
    EXPECT_EQ(homesBuilt, 1);
}

TEST_F(PopToRootTest, ReplacesAStartRouteOfAnotherNameWithSlashAlone) {
    fw::Navigator& navigator = *root.navigator();
    // Leaves no route named "/" in the stack, so popping alone cannot reach one.
    navigator.replace(new QLabel(QStringLiteral("vérificateur")), QStringLiteral("/verifier"));
    auto* caller = new QLabel(QStringLiteral("aide"));
    navigator.push(caller, QStringLiteral("/aide"));
    popToRoot(*caller);
    EXPECT_EQ(routeNames(), QStringList{"/"});
    EXPECT_EQ(homesBuilt, 2) << "the start screen is built anew";
}

TEST(PopToRootOutsideTheApplication, Throws) {
    QWidget stray;
    EXPECT_THROW(popToRoot(stray), fw::AppException);
}

} // namespace QV_UNIT_ID
} // namespace
