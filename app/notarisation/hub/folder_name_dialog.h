#pragma once

#include "notarisation/models/folder_color.h"

#include <QCoroTask>
#include <QFrame>
#include <QString>
#include <functional>

namespace quorvantis::framework {
class Localisation;
class TextField;
} // namespace quorvantis::framework

namespace quorvantis::notarisation {

// The form of the folder dialogs that name and colour a folder: new folder and folder options on the
// narrow layout, new folder and rename on the desktop. A blank name keeps it open without a change; the
// picker's every colour becomes the dialog's colour text in the dialog's letter case.
class FolderNameDialog : public QFrame {
    Q_OBJECT

public:
    // Stores the folder; false keeps the dialog open (a failed write).
    using Confirm = std::function<QCoro::Task<bool>(QString name, QString colorHex)>;

    struct Texts {
        QString objectName;
        QString title;
        QString hint;
        // Empty for no caption above the picker.
        QString caption;
        QString cancel;
        QString confirm;
    };
    enum class Closing { afterSave, first };

    FolderNameDialog(const framework::Localisation& localisation, const Texts& texts, const QString& name,
                     const QString& colorHex, HexLetters letters, Closing closing, Confirm confirm,
                     QWidget* parent = nullptr);

    QString colorHex() const { return m_colorHex; }
    framework::TextField* nameField() const { return m_name; }

    // Shows the dialog in the middle of host, at most width wide; ends when it closes.
    static QCoro::Task<> show(QWidget& host, FolderNameDialog* dialog, int width = 420);

private:
    QCoro::Task<> submit();

    framework::TextField* m_name;
    QString m_colorHex;
    Closing m_closing;
    Confirm m_confirm;
    bool m_busy = false;
};

} // namespace quorvantis::notarisation
