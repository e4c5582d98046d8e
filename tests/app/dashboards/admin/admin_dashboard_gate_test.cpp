/*
 * Checks which view the admin dashboard shows for each state of the sign-in stream, and how its
 * way back, code field and code validator behave. A scope holds the window, navigator and
 * localisation. A test shows it, opens the screen, pushes a user or an error into the stream and
 * then reads the view or a child widget. Each table row or combination gets a fresh scope, so no
 * sign-in carries over from one to the next.
 */
#include "../../../support/screenshot.h"
#include "admin_scope.h"
#include "dashboards/admin/admin_restricted_page.h"
#include "dashboards/admin/admin_reverification_page.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <gtest/gtest.h>
#include <stdexcept>

using quorvantis::dashboards::AdminDashboardScreen;
using quorvantis::dashboards::AdminReverificationPage;
using quorvantis::testing::AdminScope;
using View = AdminDashboardScreen::View;

namespace {
namespace QV_UNIT_ID {

// The address is compared letter for letter, so the administrator's own address in capitals is
// refused. The verified flag doesn't decide the view: both values lead to the code page.
TEST(AdminDashboardGateTest, OnlyTheAdministratorsAddressIsAskedForACodeEveryoneElseIsRefused) {
    const QString admin = QString::fromLatin1(quorvantis::framework::settings::kAdministratorEmail);
    struct Case {
        const char* name;
        // Two layers of optional tell two situations apart. An empty outer one means the stream
        // has sent nothing yet, while an outer one holding an empty inner one means it has
        // reported that nobody is signed in.
        std::optional<std::optional<quorvantis::framework::HostedUser>> user; // none: still loading
        bool fails;
        View view;
    } cases[] = {
        {"still loading", std::nullopt, false, View::waiting},
        {"the stream failed", std::nullopt, true, View::error},
        {"nobody signed in", std::optional<quorvantis::framework::HostedUser>(), false, View::restricted},
        {"no e-mail", quorvantis::framework::HostedUser{"uid-1", "", true}, false, View::restricted},
        {"another address", quorvantis::framework::HostedUser{"uid-1", "camille@example.org", true}, false,
         View::restricted},
        {"the address in other letter case",
         quorvantis::framework::HostedUser{"uid-1", admin.toUpper(), true}, false, View::restricted},
        // The backend refuses it a code (not_administrator); the flag seen here may predate the e-mail link.
        {"the address unverified here", AdminScope::administrator(false), false, View::reverification},
        {"the administrator", AdminScope::administrator(), false, View::reverification},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AdminScope scope;
        scope.show({1280, 720});
        AdminDashboardScreen& screen = scope.open();
        scope.container->read(quorvantis::auth::authStateProvider);
        if (c.fails) {
            scope.sink->addError(std::make_exception_ptr(std::runtime_error("flux coupé")));
            // Lets the error reach the screen before the view is read.
            QCoreApplication::processEvents();
        } else if (c.user) {
            // Takes off the outer layer only, so the inner value, possibly empty, is what gets
            // signed in.
            scope.signIn(*c.user);
        }
        EXPECT_EQ(screen.view(), c.view);
        if (c.view == View::error) {
            // The exception's own message must come through to the user inside the translated
            // sentence.
            EXPECT_EQ(screen.findChild<QLabel*>("adminDashboardError")->text(),
                      scope.localisation.tr("ui.admin_dashboard_screen.erreur", {{"err", "flux coupé"}}));
        }
        if (c.view == View::reverification) {
            EXPECT_EQ(screen.reverificationPage()->email(), admin);
            EXPECT_EQ(screen.findChild<QLineEdit*>("adminCodeField")->echoMode(), QLineEdit::Password);
        }
    }
}

// A character outside the basic plane takes two UTF-16 units. A digit and an emoji make 3 units
// and are too short, while a second digit brings them to 4 and passes, though a reader sees only
// three characters. Four spaces pass as well, since nothing is trimmed.
TEST(AdminDashboardGateTest, TheValidatorAsksForFourCharactersOrMoreCountedInUtf16Units) {
    struct Case {
        std::optional<QString> text;
        // The translation key of the message, or none when the code is accepted. An absent text
        // and an empty one share the same key.
        std::optional<QString> key;
    } cases[] = {
        {std::nullopt, "ui.admin_dashboard_screen.code_obligatoire"},
        {"", "ui.admin_dashboard_screen.code_obligatoire"},
        {"123", "ui.admin_dashboard_screen.code_trop_court"},
        {QString::fromUtf8("1\U0001F600"), "ui.admin_dashboard_screen.code_trop_court"},
        {QString::fromUtf8("1\U0001F6002"), std::nullopt},
        {"abcd", std::nullopt},
        {"    ", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.value_or("(none)").toStdString());
        EXPECT_EQ(AdminDashboardScreen::validateAdminCode(c.text), c.key);
    }
}

// Goes through all four pairings of how the screen was opened and who signed in. Each must end
// with the cockpit as the only route, so going back neither stacks a second one nor leaves the
// dashboard beneath it.
TEST(AdminDashboardGateTest, WithoutAPreviousScreenTheWayBackLeadsToTheCockpitAloneElseItCloses) {
    for (const bool above : {true, false}) {
        SCOPED_TRACE(above ? "opened above the home" : "opened in its place");
        for (const bool administrator : {true, false}) {
            AdminScope scope;
            scope.show({1280, 720});
            AdminDashboardScreen& screen = scope.open(above);
            scope.signIn(administrator
                             ? AdminScope::administrator()
                             : quorvantis::framework::HostedUser{"uid-2", "camille@example.org", true});
            auto* back =
                administrator
                    ? static_cast<QAbstractButton*>(screen.findChild<QToolButton*>("adminReverificationBack"))
                    : screen.findChild<QPushButton*>("adminRestrictedBack");
            ASSERT_NE(back, nullptr);
            back->click();
            QCoreApplication::processEvents();
            ASSERT_EQ(scope.navigator().routes().size(), 1U);
            EXPECT_EQ(scope.navigator().top()->objectName(), "cockpit");
        }
    }
}

// Types a code without sending it, signs out, then signs the same administrator in again on the
// same screen. The page comes back, but the field has to be empty.
TEST(AdminDashboardGateTest, SigningOutOrAnotherUserShowsTheRestrictedPageAndEmptiesTheField) {
    AdminScope scope;
    scope.show({1280, 720});
    AdminDashboardScreen& screen = scope.open();
    scope.signIn(AdminScope::administrator());
    screen.findChild<QLineEdit*>("adminCodeField")->setText("4829");
    scope.signIn(std::nullopt);
    EXPECT_EQ(screen.view(), View::restricted);
    scope.signIn(AdminScope::administrator());
    EXPECT_EQ(screen.view(), View::reverification);
    EXPECT_EQ(screen.findChild<QLineEdit*>("adminCodeField")->text(), "") << "nothing of the earlier session";
}

// Makes no checks and only saves pictures: three languages in two sizes, with both pages each
// time, twelve in all. One scope serves both pages, the second sign-in moving the open screen from
// the restricted page to the code page.
TEST(AdminDashboardGateTest, Screenshots) {
    for (const char* language : {"fr", "en", "ar"}) {
        for (const QSize size : {QSize(1280, 720), QSize(600, 900)}) {
            AdminScope scope(QString::fromLatin1(language));
            scope.show(size);
            scope.open();
            scope.signIn(quorvantis::framework::HostedUser{"uid-2", "camille@example.org", true});
            quorvantis::testing::saveScreenshot(*scope.root,
                                                QStringLiteral("admin_restricted_%1").arg(language), size);
            scope.signIn(AdminScope::administrator());
            quorvantis::testing::saveScreenshot(
                *scope.root, QStringLiteral("admin_reverification_%1").arg(language), size);
        }
    }
}

} // namespace QV_UNIT_ID
} // namespace
