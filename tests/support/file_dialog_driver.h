#pragma once

#include "wait_until.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>

namespace quorvantis::testing {

// Qt's own file dialog of that object name while it is shown, else null.
inline QFileDialog* visibleFileDialog(const char* name) {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        auto* dialog = qobject_cast<QFileDialog*>(widget);
        if (dialog != nullptr && dialog->isVisible() && dialog->objectName() == QLatin1String(name)) {
            return dialog;
        }
    }
    return nullptr;
}

// The dialog once it is shown, or null when it does not appear in time.
inline QFileDialog* shownFileDialog(const char* name, int timeoutMs = 30000) {
    waitUntil([name] { return visibleFileDialog(name) != nullptr; }, timeoutMs);
    return visibleFileDialog(name);
}

inline void pressFileDialogButton(QFileDialog* dialog, QDialogButtonBox::StandardButton which) {
    ASSERT_NE(dialog, nullptr);
    auto* buttons = dialog->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
    ASSERT_NE(buttons, nullptr);
    ASSERT_NE(buttons->button(which), nullptr);
    buttons->button(which)->click();
}

// Types the name into the dialog's name field, in folder, as a user would, and confirms.
inline void chooseInFileDialog(QFileDialog* dialog, const QString& folder, const QString& typed,
                               QDialogButtonBox::StandardButton confirm) {
    ASSERT_NE(dialog, nullptr);
    dialog->setDirectory(folder);
    auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    ASSERT_NE(name, nullptr);
    name->setText(typed);
    pressFileDialogButton(dialog, confirm);
}

// The name the dialog suggests, as its name field shows it.
inline QString suggestedFileName(QFileDialog* dialog) {
    auto* name = dialog == nullptr ? nullptr : dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    return name == nullptr ? QString() : name->text();
}

} // namespace quorvantis::testing
