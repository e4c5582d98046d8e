#pragma once

#include "localisation/localisation.h"

#include <QDialog>

namespace quorvantis::auth {

// Says that the authentication is too old for enrolling a second factor. Its one button is the only way
// out: neither a click outside nor Escape closes it. It is accepted when the user chooses to sign in again.
class SessionExpiredDialog : public QDialog {
    Q_OBJECT

public:
    explicit SessionExpiredDialog(const framework::Localisation& localisation, QWidget* parent = nullptr);

    void reject() override;
};

} // namespace quorvantis::auth
