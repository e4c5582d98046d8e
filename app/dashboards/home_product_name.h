#pragma once

#include <QWidget>

namespace quorvantis::dashboards {

// The product's mark above its name, in the middle of both home layouts.
class HomeProductName : public QWidget {
    Q_OBJECT

public:
    explicit HomeProductName(QWidget* parent = nullptr);
};

} // namespace quorvantis::dashboards
