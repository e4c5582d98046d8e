#pragma once

#include <QString>
#include <QVariantAnimation>
#include <QWidget>

namespace quorvantis::shell {

// The confirmation of a copy: a dark pill with a gold check and the message in white (two lines at
// most, cut with an ellipsis), at most as wide as its place. It slides up into its place while it fades
// in and takes no pointer events; assistive technologies see it as an alert named by its message.
class CopiedToast : public QWidget {
    Q_OBJECT

public:
    static constexpr int slideDistance = 12;
    static constexpr int entranceMs = 180;

    CopiedToast(const QString& message, Qt::LayoutDirection direction, QWidget* parent = nullptr);

    QString message() const { return m_message; }
    // How far the entrance has come, 0 (below its place, invisible) to 1 (in place, opaque).
    double entrance() const { return m_entrance; }
    QVariantAnimation& entranceAnimation() { return m_animation; }
    // The pill inside this widget's box, where it ends up.
    QRect pillRect() const;
    // The message as drawn: its lines, the last one cut with an ellipsis when the text is longer.
    QStringList visibleLines() const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    QStringList lines(int textWidth) const;
    int naturalTextWidth() const;
    int textWidthFor(int boxWidth) const;
    QSize pillSizeFor(int boxWidth) const;
    void paintCheck(QPainter& painter, const QRectF& area) const;

    QString m_message;
    QFont m_font;
    QVariantAnimation m_animation;
    double m_entrance = 0;
};

} // namespace quorvantis::shell
