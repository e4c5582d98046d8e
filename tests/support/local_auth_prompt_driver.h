#pragma once

#include "local_auth/local_auth_prompt.h"
#include "wait_until.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>

namespace quorvantis::testing {

// The local-auth plugin's prompt once it waits for a password, or null when none does in time.
inline runner::LocalAuthPrompt* waitingLocalAuthPrompt(int timeoutMs = 15000) {
    runner::LocalAuthPrompt* found = nullptr;
    waitUntil(
        [&] {
            found = nullptr;
            for (QWidget* widget : QApplication::topLevelWidgets()) {
                auto* prompt = qobject_cast<runner::LocalAuthPrompt*>(widget);
                if (prompt != nullptr && prompt->isVisible() &&
                    prompt->findChild<QLineEdit*>(QStringLiteral("localAuthPromptPassword"))->isEnabled()) {
                    found = prompt;
                }
            }
            return found != nullptr;
        },
        timeoutMs);
    return found;
}

// Types the password into the prompt and presses its unlock button.
inline void answerLocalAuthPrompt(runner::LocalAuthPrompt* prompt, const QString& password) {
    ASSERT_NE(prompt, nullptr);
    prompt->findChild<QLineEdit*>(QStringLiteral("localAuthPromptPassword"))->setText(password);
    prompt->findChild<QPushButton*>(QStringLiteral("localAuthPromptUnlock"))->click();
}

} // namespace quorvantis::testing
