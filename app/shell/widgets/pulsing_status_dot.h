#pragma once

#include <QColor>
#include <QEasingCurve>
#include <QPainter>
#include <QSequentialAnimationGroup>
#include <QWidget>
#include <chrono>
#include <memory>

namespace quorvantis::shell {

// A small dot that breathes to show a live state: its opacity runs from low to high and back without
// end, eased in and out, with a glow in its own colour. The animation exists only while the dot is
// shown; hiding or removing the dot stops and releases it.
class PulsingStatusDot : public QWidget {
    Q_OBJECT

public:
    // active: the running signature of the home screen; draft: a draft among the notarisation hub's proofs.
    enum class Variant { active, draft };

    struct Style {
        int diameter;
        QColor colour;
        std::chrono::milliseconds period; // one way, low to high
        double lowOpacity;
        double highOpacity;
        double glowShare; // of the current opacity
        int glowBlur;
        int glowSpread;
    };

    static Style styleOf(Variant variant);
    // The ease-in-out curve (cubic 0.42, 0, 0.58, 1).
    static QEasingCurve curve();
    // The opacity a dot of this style shows at this point of a clock, for dots painted by a delegate
    // (a list's rows cannot hold the widget): the same breathing, there and back each two periods.
    static double opacityAt(const Style& style, std::chrono::milliseconds clock);
    // The dot and its glow around centre.
    static void paintDot(QPainter& painter, const QPointF& centre, const Style& style, double opacity);

    explicit PulsingStatusDot(Variant variant, QWidget* parent = nullptr);
    ~PulsingStatusDot() override;

    const Style& style() const { return m_style; }
    // The dot's current colour opacity.
    double opacity() const;
    // The running animation, or null while the dot is not shown.
    QAbstractAnimation* animation() const { return m_animation.get(); }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void release();

    Style m_style;
    QEasingCurve m_curve;
    // The controller's value, 0 to 1 and back.
    double m_controller = 0;
    std::unique_ptr<QSequentialAnimationGroup> m_animation;
};

} // namespace quorvantis::shell
