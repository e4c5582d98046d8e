#pragma once

#include <QFrame>

namespace quorvantis::framework {

// A white rounded panel that groups related content.
class Card : public QFrame {
    Q_OBJECT

public:
    explicit Card(const QString& objectName, QWidget* parent = nullptr);
};

} // namespace quorvantis::framework
