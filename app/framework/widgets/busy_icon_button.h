#pragma once

#include "widgets/app_button.h"

#include <QIcon>

namespace quorvantis::framework {

class CircularProgressIndicator;

// A theme button with an icon before its label; while busy it shows a small spinner where the icon
// was, the busy label, and is disabled.
class BusyIconButton : public AppButton {
    Q_OBJECT

public:
    BusyIconButton(const QString& objectName, const QString& label, const QString& busyLabel,
                   const QIcon& icon, Kind kind = Kind::filled, QWidget* parent = nullptr);

    void setBusy(bool busy);
    bool isBusy() const { return m_busy; }
    CircularProgressIndicator* indicator() const { return m_indicator; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void placeIndicator();

    QString m_label;
    QString m_busyLabel;
    QIcon m_icon;
    CircularProgressIndicator* m_indicator;
    bool m_busy = false;
};

} // namespace quorvantis::framework
