#pragma once

#include "auth_scope_fixture.h"
#include "navigation/navigator.h"
#include "navigation/snack_bar.h"
#include "screenshot.h"
#include "theme/app_theme.h"
#include "wait_until.h"
#include "widgets/sms_code_fields.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace quorvantis::testing {

// The account screens over the stand-in, shown in a window that holds a navigator whose first route is a
// plain page, so a screen can be pushed above it and its pops and returns to the root counted.
class AuthScreenFixture : public AuthScopeFixture {
protected:
    std::unique_ptr<framework::Navigator> navigator;

    void SetUp() override {
        AuthScopeFixture::SetUp();
        // The application's look, as the module sets it at start.
        framework::AppTheme::apply(*qApp, QStringLiteral(QV_BUILD_DIR "/bundle/data/assets/fonts"));
        navigator = std::make_unique<framework::Navigator>([] {
            auto* root = new QWidget();
            root->setObjectName(QStringLiteral("testRootPage"));
            return root;
        });
        navigator->resize(1280, 720);
        navigator->show();
    }
    void TearDown() override {
        navigator.reset();
        AuthScopeFixture::TearDown();
    }

    // Pushes screen above the root page and gives it back.
    template <typename W> W* push(W* screen) {
        navigator->push(screen, screen->objectName());
        return screen;
    }

    // Within the screen on top, so a popped screen that waits for its deletion is never found.
    template <typename T = QWidget> T* find(const char* name) const {
        return navigator->top()->findChild<T*>(QString::fromLatin1(name));
    }
    void click(const char* name) {
        auto* button = find<QAbstractButton>(name);
        ASSERT_NE(button, nullptr) << name;
        ASSERT_TRUE(button->isVisible() && button->isEnabled()) << name;
        button->click();
    }
    QString textOf(const char* name) const {
        const auto* label = find<QLabel>(name);
        return label != nullptr ? label->text() : QStringLiteral("<no %1>").arg(QLatin1String(name));
    }
    bool shown(const char* name) const {
        const auto* widget = find(name);
        return widget != nullptr && widget->isVisible();
    }
    // Types code into the six fields named fieldsName, one character a field, after emptying them all.
    void typeCode(const char* fieldsName, const QString& code) {
        auto* fields = find<framework::SmsCodeFields>(fieldsName);
        for (QLineEdit* field : fields->fields()) {
            field->clear();
        }
        for (int i = 0; i < code.size(); ++i) {
            QTest::keyClicks(fields->fields()[i], code.mid(i, 1));
        }
    }
    QString snackBar() const {
        const auto* bar = framework::SnackBar::current(*navigator);
        return bar != nullptr ? bar->text() : QString();
    }

    // Waits until the signed-in user's stream names the user (or nobody), as a screen reads it at once.
    void waitForSignedInUser(bool signedIn) {
        ASSERT_TRUE(waitUntil([&] {
            const auto* user = scope->read(auth::authStateProvider).valueOrNull();
            return user != nullptr && user->has_value() == signedIn;
        }));
    }
    // A new account, signed in through the controller as the sign-up screen does.
    void signUp(const std::string& email, const std::string& password = "pass-1234") {
        runTask(controller().signUp(QString::fromStdString(email), QString::fromStdString(password)));
        ASSERT_TRUE(controllerState().hasValue());
        waitForSignedInUser(true);
    }
    int mailsTo(const std::string& email) {
        int count = 0;
        for (const auto& message : backend.get("/control/outbox/email").body) {
            count += message["to"] == email ? 1 : 0;
        }
        return count;
    }
    int smsTo(const std::string& phone) {
        int count = 0;
        for (const auto& message : backend.get("/control/outbox/sms").body) {
            count += message["to"] == phone ? 1 : 0;
        }
        return count;
    }
    // Opens the link of the last e-mail to the address, as a person would in a browser.
    void followVerificationLink(const std::string& email) {
        const std::string link = backend.lastEmail(email)["content"].value("link", std::string());
        ASSERT_EQ(link.rfind(backend.server->origin(), 0), 0u) << link;
        const auto page = backend.client->Get(link.substr(backend.server->origin().size()).c_str());
        ASSERT_TRUE(page);
        ASSERT_EQ(page->status, 200) << page->body;
    }

    // The navigator's window at each size, saved for looking at.
    void screenshots(const QString& name) {
        for (const QSize size : {QSize(1280, 720), QSize(600, 900)}) {
            saveScreenshot(*navigator, name, size);
        }
    }
};

} // namespace quorvantis::testing
