#pragma once

#include <QWidget>

namespace quorvantis::billing {

// The billing page's storage gauge: a gold fill over a dark track, filled to a share between 0 and 1.
class StorageBar : public QWidget {
    Q_OBJECT

public:
    StorageBar(const QString& objectName, int thickness, QWidget* parent = nullptr);

    double ratio() const { return m_ratio; }
    // Clamped to 0..1.
    void setRatio(double ratio);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int m_thickness;
    double m_ratio = 0;
};

} // namespace quorvantis::billing
