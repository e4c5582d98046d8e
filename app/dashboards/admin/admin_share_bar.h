#pragma once

#include <QColor>
#include <QWidget>

namespace quorvantis::dashboards {

// A rounded track with a fill from its leading end over share (0 to 1) of its width.
class AdminShareBar : public QWidget {
    Q_OBJECT

public:
    AdminShareBar(const QString& objectName, int height, QWidget* parent = nullptr);

    void setShare(double share, QColor fill);
    double share() const { return m_share; }
    QColor fill() const { return m_fill; }
    // The width the fill covers now.
    double fillWidth() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double m_share = 0;
    QColor m_fill;
};

} // namespace quorvantis::dashboards
