#pragma once

#include <QString>
#include <QWidget>

namespace quorvantis::shell {

// The page of the two remote-configuration gates: on #F5F5F0, a centred translucent card at most 460 px
// wide with a gold icon, a title, a message and whatever the gate adds below.
class GateCard : public QWidget {
public:
    GateCard(const QString& objectName, QChar iconGlyph, const QString& title, const QString& message,
             QWidget* below, QWidget* parent = nullptr);
};

} // namespace quorvantis::shell
