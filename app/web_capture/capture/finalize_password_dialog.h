#pragma once

#include <QDialog>
#include <QString>

namespace quorvantis::framework {
class Localisation;
class TextField;
} // namespace quorvantis::framework

namespace quorvantis::web_capture {

class WebConstatScreenState;

// Asks twice for the password that encrypts the capture's archive. Its fields start empty and hidden;
// each eye button flips its own field's flag in the screen's state. A refused password shows a red snack
// bar on snackHost, the screen beneath, and leaves the dialog open as it is.
class FinalizePasswordDialog : public QDialog {
    Q_OBJECT

public:
    static constexpr int kContentWidth = 420;

    FinalizePasswordDialog(const framework::Localisation& localisation, WebConstatScreenState& screen,
                           QWidget& snackHost, QWidget* parent = nullptr);

    // The checks, in order; accepts the dialog with the trimmed password when they pass.
    void confirmFinalizePassword();
    // The accepted password, trimmed.
    QString password() const { return m_accepted; }

private:
    const framework::Localisation& m_localisation;
    QWidget& m_snackHost;
    framework::TextField* m_password;
    framework::TextField* m_confirmation;
    QString m_accepted;
};

} // namespace quorvantis::web_capture
