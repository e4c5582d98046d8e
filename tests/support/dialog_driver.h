#pragma once

#include "wait_until.h"

#include <QDialog>
#include <QPushButton>
#include <QString>
#include <QWidget>
#include <gtest/gtest.h>

namespace quorvantis::testing {

// The dialog named name once parent shows it, or null when it does not appear in time.
inline QDialog* shownDialog(QWidget& parent, const char* name) {
    QDialog* found = nullptr;
    waitUntil([&] {
        found = parent.findChild<QDialog*>(QString::fromLatin1(name));
        return found != nullptr && found->isVisible();
    });
    return found;
}

// Clicks the dialog's button named after it with suffix ("Accept", "Cancel").
inline void pressDialogButton(QDialog* dialog, const char* suffix) {
    ASSERT_NE(dialog, nullptr);
    auto* button = dialog->findChild<QPushButton*>(dialog->objectName() + QString::fromLatin1(suffix));
    ASSERT_NE(button, nullptr);
    button->click();
}

} // namespace quorvantis::testing
