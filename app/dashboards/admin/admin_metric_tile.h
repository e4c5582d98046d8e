#pragma once

#include <QColor>
#include <QFrame>

class QLabel;

namespace quorvantis::dashboards {

// One figure of an account card: an icon in its colour beside a label above a value, each on at most
// two lines.
class AdminMetricTile : public QFrame {
    Q_OBJECT

public:
    AdminMetricTile(const QString& objectName, QColor iconColour, const QString& label, const QString& value,
                    QWidget* parent = nullptr);

    void setValue(const QString& value);
    QString value() const;

    bool hasHeightForWidth() const override { return true; }
    // 2.6 times wider than high.
    int heightForWidth(int width) const override;

private:
    QLabel* m_value;
};

} // namespace quorvantis::dashboards
