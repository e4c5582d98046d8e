#pragma once

#include <QColor>
#include <QObject>

class QGraphicsDropShadowEffect;
class QVariantAnimation;
class QWidget;

namespace quorvantis::shell {

// The rounded card painted under a widget's own content, moving between a plain and a highlighted look
// over a fixed time whenever the highlight changes: the onboarding's tiles, demo steps and next button.
class HighlightSurface : public QObject {
    Q_OBJECT

public:
    struct Look {
        QColor fill;
        QColor border = Qt::transparent;
        qreal borderWidth = 0;
        // A soft shadow around the card; transparent for none.
        QColor glow = Qt::transparent;
    };

    // Named after owner with "Highlight" appended, as is its animation with "Change".
    HighlightSurface(QWidget& owner, qreal radius, const Look& plain, const Look& highlighted, int durationMs,
                     bool highlightedAtFirst = false);

    // Moves from the look shown now to the one asked for; asking for the current one changes nothing.
    void setHighlighted(bool highlighted);
    bool highlighted() const { return m_isHighlighted; }
    // 0 plain, 1 highlighted, in between while the change runs.
    qreal progress() const { return m_progress; }
    Look look() const;

    static QColor mix(const QColor& from, const QColor& to, qreal progress);

signals:
    void progressChanged(qreal progress);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void show(qreal progress);

    QWidget& m_owner;
    qreal m_radius;
    Look m_plain;
    Look m_highlighted;
    bool m_isHighlighted;
    qreal m_progress;
    QVariantAnimation* m_change;
    QGraphicsDropShadowEffect* m_glow = nullptr;
};

} // namespace quorvantis::shell
