#pragma once

#include <QDialog>
#include <QString>

namespace quorvantis::framework {
class Localisation;
}

namespace quorvantis::shell {

// Stands for a dialog of a part of the system that this version does not have: its title, the notice
// that the part is not there, and a button that closes it.
class PlaceholderDialog : public QDialog {
    Q_OBJECT

public:
    PlaceholderDialog(const framework::Localisation& localisation, const QString& objectName,
                      const QString& title, QWidget* parent = nullptr);
};

} // namespace quorvantis::shell
