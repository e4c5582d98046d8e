#pragma once

#include <QColor>
#include <QTimer>
#include <QWidget>
#include <optional>

namespace quorvantis::framework {

// A spinning arc while work of unknown length runs, or a filled share of a circle for a known one.
class CircularProgressIndicator : public QWidget {
    Q_OBJECT

public:
    explicit CircularProgressIndicator(int diameter = 36, QWidget* parent = nullptr);

    // A value in [0, 1] shows that share; none spins.
    void setValue(std::optional<double> value);
    std::optional<double> value() const { return m_value; }
    void setColor(const QColor& color);

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    std::optional<double> m_value;
    QColor m_color;
    QTimer m_spin;
    int m_angle = 0;
};

} // namespace quorvantis::framework
