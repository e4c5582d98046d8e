// The password reset dialog over the login screen and the stand-in: what reaches the outbox, and that the
// confirmation follows only a reset the service accepted.
#include "auth_screen_fixture.h"
#include "dialog_driver.h"
#include "login_screen.h"
#include "screenshot.h"

#include <QDialog>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QTest>

using quorvantis::auth::LoginScreen;
using quorvantis::testing::pressDialogButton;
using quorvantis::testing::runTask;
using quorvantis::testing::shownDialog;
using quorvantis::testing::waitUntil;

namespace {
namespace QV_UNIT_ID {

// Every test starts on the login screen with the controller at rest. The dialog runs its request
// through that controller, so the tests follow the request in controllerState() and in the login
// screen's own button and snack bar.
class ForgotPasswordDialogTest : public quorvantis::testing::AuthScreenFixture {
protected:
    // A missing button gives a text such as "<no loginSignIn>", so the comparison fails with the
    // name in its message instead of dereferencing null.
    QString buttonText(const char* name) const {
        const auto* button = find<QAbstractButton>(name);
        return button != nullptr ? button->text() : QStringLiteral("<no %1>").arg(QLatin1String(name));
    }
    static constexpr char kSuccess[] =
        "Si un compte correspond à cette adresse, un e-mail de réinitialisation vient de lui être envoyé.";
    // Becomes null by itself if the closed dialog is destroyed, so it can be tested after closing
    // without dangling.
    QPointer<QDialog> dialog;

    void SetUp() override {
        AuthScreenFixture::SetUp();
        // Once the controller has settled, a loading state seen later comes from the test's own
        // request.
        ASSERT_TRUE(waitUntil([&] { return !controllerState().isLoading(); }));
        push(new LoginScreen(*scope));
    }
    void openDialog() {
        click("loginForgotPassword");
        dialog = shownDialog(*navigator, "forgotPasswordDialog");
        ASSERT_NE(dialog, nullptr);
    }
    void typeEmail(const QString& email) {
        QTest::keyClicks(dialog->findChild<QLineEdit*>(QStringLiteral("forgotPasswordDialogEmail")), email);
    }
    void waitUntilClosed() {
        // Closing may hide the dialog or destroy it, and either one ends the wait. The null test
        // comes first because isVisible() needs a live dialog.
        ASSERT_TRUE(waitUntil([&] { return dialog.isNull() || !dialog->isVisible(); }));
    }
    nlohmann::json resetMailTo(const std::string& email) { return backend.lastEmail(email); }
    // Counts the whole outbox, so a mail to an unexpected address would show as well.
    int mails() { return static_cast<int>(backend.get("/control/outbox/email").body.size()); }

    // The login screen with the dialog over it, as the window shows them, at each size.
    void screenshotsWithDialog(const QString& name) {
        if (qEnvironmentVariable("QV_SCREENSHOT_DIR").isEmpty()) {
            return;
        }
        for (const QSize size : {QSize(1280, 720), QSize(600, 900)}) {
            navigator->resize(size);
            QApplication::processEvents();
            QApplication::processEvents();
            QPixmap page = navigator->grab();
            const QPixmap over = dialog->grab();
            // The window manager's frame is not there under the test display: an outline stands for it.
            QPainter painter(&page);
            // The grabbed pixmap is measured in device pixels, while the painter and the navigator
            // use logical units, hence the division. With a ratio of 2, a dialog pixmap 800 pixels
            // wide covers 400 units, and in a window of 1280 it starts at (1280 - 400) / 2 = 440.
            const QRect place(QPoint((navigator->width() - over.width() / over.devicePixelRatio()) / 2,
                                     (navigator->height() - over.height() / over.devicePixelRatio()) / 2),
                              over.deviceIndependentSize().toSize());
            painter.drawPixmap(place, over);
            painter.setPen(QColor(0, 0, 0, 90));
            // A rectangle drawn with a one-pixel pen reaches one pixel past its width and height,
            // so it is shrunk by one to lie on the dialog's own edge.
            painter.drawRect(place.adjusted(0, 0, -1, -1));
            painter.end();
            QDir().mkpath(qEnvironmentVariable("QV_SCREENSHOT_DIR"));
            // Gives names such as forgot_password_1280x720.png, one for each size.
            page.save(
                QDir(qEnvironmentVariable("QV_SCREENSHOT_DIR"))
                    .filePath(QStringLiteral("%1_%2x%3.png").arg(name).arg(size.width()).arg(size.height())));
        }
    }
};

TEST_F(ForgotPasswordDialogTest, TheTrimmedEmailGetsTheResetMailAndOnlyThenTheConfirmation) {
    createUser("gil@example.org", "pass-1234");
    openDialog();
    EXPECT_EQ(dialog->findChild<QLineEdit*>(QStringLiteral("forgotPasswordDialogEmail"))->echoMode(),
              QLineEdit::Normal);
    typeEmail(QStringLiteral("  gil@example.org "));
    screenshotsWithDialog(QStringLiteral("forgot_password"));
    pressDialogButton(dialog, "Send");
    // The login screen shows the request running.
    EXPECT_EQ(buttonText("loginSignIn"), "Connexion en cours…");
    waitUntilClosed();
    EXPECT_EQ(resetMailTo("gil@example.org").value("content", nlohmann::json()).value("requestType", ""),
              "PASSWORD_RESET");
    EXPECT_EQ(snackBar(), kSuccess);
    ASSERT_TRUE(controllerState().hasData());
    // Data that holds no user: the request succeeded, and a reset signs nobody in.
    EXPECT_EQ(*controllerState().valueOrNull(), std::nullopt);
    EXPECT_EQ(buttonText("loginSignIn"), "Se connecter");
    screenshots(QStringLiteral("forgot_password_sent"));
}

TEST_F(ForgotPasswordDialogTest, ARefusedResetLeavesOnlyTheLoginScreensErrorSnackBar) {
    const struct {
        const char* name;
        const char* email;
        nlohmann::json fault;
        QString shown;
    } cases[] = {
        // As the hosted service answers an unknown address when it does not hide which accounts exist.
        {"unknown address",
         "nobody@example.org",
         {{"path", "/identitytoolkit.googleapis.com/v1/accounts:sendOobCode"},
          {"status", 400},
          {"body", R"({"error":{"code":400,"message":"EMAIL_NOT_FOUND"}})"}},
         "E-mail ou mot de passe incorrect."},
        {"not an address", "not-an-address", nullptr, "Cette adresse e-mail n'est pas valide."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (!c.fault.is_null()) {
            addFault(c.fault);
        }
        openDialog();
        typeEmail(QString::fromLatin1(c.email));
        pressDialogButton(dialog, "Send");
        waitUntilClosed();
        EXPECT_EQ(snackBar(), c.shown);
        EXPECT_TRUE(controllerState().hasError());
        EXPECT_TRUE(resetMailTo(c.email).is_null());
        // Cleared so that the next case cannot read this case's message.
        quorvantis::framework::SnackBar::current(*navigator)->dismiss();
    }
}

TEST_F(ForgotPasswordDialogTest, NoAddressOrCancelSendsNothingAndLeavesTheControllerAsItWas) {
    // An earlier refusal, so a state that any request would replace.
    runTask(controller().resetPassword(QStringLiteral("not-an-address")));
    ASSERT_TRUE(controllerState().hasError());
    ASSERT_EQ(snackBar(), "Cette adresse e-mail n'est pas valide.");
    quorvantis::framework::SnackBar::current(*navigator)->dismiss();
    // Two exception pointers are equal only when they refer to the same exception object. A second
    // request refused with the same text would therefore still differ from this one.
    const std::exception_ptr before = controllerState().error();
    const int mailsBefore = mails();

    openDialog();
    typeEmail(QStringLiteral("   "));
    pressDialogButton(dialog, "Send");
    // A blank address is not accepted: Send leaves the dialog open and the controller untouched.
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(controllerState().error(), before);

    // Joins the three spaces already typed. The field now holds an address that Send would accept
    // once trimmed, so it is Cancel that keeps the mail from going out.
    typeEmail(QStringLiteral("hal@example.org"));
    pressDialogButton(dialog, "Cancel");
    waitUntilClosed();
    EXPECT_EQ(controllerState().error(), before);
    EXPECT_EQ(mails(), mailsBefore);
    EXPECT_EQ(snackBar(), "");
}

TEST_F(ForgotPasswordDialogTest, DismissedWhileTheRequestRunsTheRequestCompletesAndNothingIsShown) {
    createUser("ivy@example.org", "pass-1234");
    openDialog();
    typeEmail(QStringLiteral("ivy@example.org"));
    pressDialogButton(dialog, "Send");
    // Makes sure that Escape falls while the request is running and not after it.
    ASSERT_TRUE(controllerState().isLoading());
    QTest::keyClick(dialog, Qt::Key_Escape);
    waitUntilClosed();
    // The dialog's closing says nothing about the request, which goes on without it, so its end is
    // waited for separately.
    ASSERT_TRUE(waitUntil([&] { return !controllerState().isLoading(); }));
    EXPECT_TRUE(controllerState().hasData());
    EXPECT_FALSE(resetMailTo("ivy@example.org").is_null());
    EXPECT_EQ(snackBar(), "");
}

} // namespace QV_UNIT_ID
} // namespace
