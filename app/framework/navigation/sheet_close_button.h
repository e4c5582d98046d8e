#pragma once

#include <QToolButton>

namespace quorvantis::framework {

// The "✕" at the top of a sheet: closes the sheet it is in, without a result.
class SheetCloseButton : public QToolButton {
    Q_OBJECT

public:
    SheetCloseButton(const QString& objectName, const QString& toolTip, QWidget* parent = nullptr);
};

} // namespace quorvantis::framework
