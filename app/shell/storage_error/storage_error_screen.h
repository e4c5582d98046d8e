#pragma once

#include "shell/storage_error/reset_storage.h"

#include <QColor>
#include <QString>
#include <QWidget>

namespace quorvantis::framework {
class Localisation;
}

namespace quorvantis::shell {

// The only screen of the application that starts when the local store cannot be opened: what failed,
// the technical details, and the button that resets the store and quits. It runs outside the
// application's localisation, so it is given one (French) to translate with; localisation and the
// reset's secure storage must outlive the screen.
class StorageErrorScreen : public QWidget {
    Q_OBJECT

public:
    static constexpr QColor background{0xF5, 0xF5, 0xF0};

    StorageErrorScreen(const QString& error, const QString& stackTrace,
                       const framework::Localisation& localisation, ResetStorageContext reset,
                       QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QWidget* detailsBox(const QString& details);

    const framework::Localisation& m_localisation;
    ResetStorageContext m_reset;
};

} // namespace quorvantis::shell
