#pragma once

#include <QColor>
#include <QWidget>

namespace quorvantis::framework {

// A horizontal slider over a real range cut into equal steps. It shows its value clamped to the range,
// also a value between two steps, and keeps that value until the user moves it; pressing, dragging, the
// wheel and the arrow keys put it on a step, minimum + k * (maximum - minimum) / divisions.
class StepSlider : public QWidget {
    Q_OBJECT

public:
    StepSlider(const QString& objectName, double minimum, double maximum, int divisions,
               QWidget* parent = nullptr);

    double value() const { return m_value; }
    // The value as given; the thumb stands at it clamped to the range.
    void setValue(double value);
    void setColors(QColor active, QColor inactive);

    double minimum() const { return m_minimum; }
    double maximum() const { return m_maximum; }
    int divisions() const { return m_divisions; }
    // The value of step k (0 to divisions).
    double stepValue(int k) const;
    // Where the thumb's centre stands, in the widget's coordinates.
    QPointF thumbCentre() const;

    QSize sizeHint() const override;

signals:
    // Only for a move by the user, with the step's value.
    void valueChanged(double value);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    // The share of the track the value covers, 0 to 1.
    double fraction() const;
    // The step nearest to the current value.
    int nearestStep() const;
    int stepAt(double x) const;
    void moveToStep(int k);
    double trackLeft() const;
    double trackWidth() const;

    double m_minimum;
    double m_maximum;
    int m_divisions;
    double m_value;
    QColor m_active{0x1A, 0x1A, 0x1A};
    QColor m_inactive{0xE5, 0xE5, 0xE0};
    bool m_dragging = false;
    int m_wheelRemainder = 0;
};

} // namespace quorvantis::framework
