#pragma once

#include <QPushButton>

namespace quorvantis::framework {

// The buttons of the theme; every one is found by its object name.
class AppButton : public QPushButton {
    Q_OBJECT

public:
    enum class Kind { filled, outlined, text };

    AppButton(const QString& objectName, const QString& label, Kind kind = Kind::filled,
              QWidget* parent = nullptr);
};

} // namespace quorvantis::framework
