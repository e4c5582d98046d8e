#pragma once

#include <QCoroTask>
#include <QPointer>
#include <QVariant>
#include <QWidget>

namespace quorvantis::framework {

// A panel that rises from the bottom of a host over a dimmed backdrop, or stands in its middle as a
// dialog inside the window; a click on the backdrop or Escape closes it without a result, unless it is
// not dismissible. open() gives the result passed to close().
class BottomSheet : public QWidget {
    Q_OBJECT

public:
    enum class Placement { bottom, centred };
    // What a centred panel keeps free to each edge of the host.
    static constexpr int kCentredMargin = 24;

    struct Options {
        // Share of the host's height the panel takes.
        double heightFactor = 0.5;
        Placement placement = Placement::bottom;
        // A centred panel's widest width; it keeps a margin to the host's edges.
        int maxWidth = 760;
        // A click on the backdrop and Escape close it.
        bool dismissOnBackdrop = true;
        QString panelColor = QStringLiteral("#FFFFFF");
        // A handle at the top moves the panel's edge between the two shares; let go below the
        // smaller one, the sheet closes.
        bool draggable = false;
        double minHeightFactor = 0.5;
        double maxHeightFactor = 0.95;
        // The panel's corner radius: the top corners of a bottom panel, all four of a centred one.
        int cornerRadius = 16;
        // As tall as the content asks for at the panel's width, up to the host's height (less the margins
        // of a centred panel), instead of heightFactor.
        bool fitContent = false;
    };

    BottomSheet(QWidget& host, QWidget* content, Options options);

    static QCoro::Task<QVariant> open(QWidget& host, QWidget* content, Options options);

    void close(const QVariant& result = {});
    // Closes the sheet that holds widget, if one does.
    static void closeEnclosing(QWidget& widget, const QVariant& result = {});
    QWidget* panel() const { return m_panel; }
    // The share of the host's height the panel takes now.
    double heightFactor() const { return m_heightFactor; }

signals:
    void closed(const QVariant& result);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void place();
    // The panel's height at width: the share of the host's, or the content's own when fitted.
    int panelHeight(int width) const;

    bool dragHandle(QMouseEvent* event);

    QWidget& m_host;
    QWidget* m_panel;
    QWidget* m_handle = nullptr;
    // Where the keyboard was before the sheet took it, given back when it closes.
    QPointer<QWidget> m_previousFocus;
    Options m_options;
    double m_heightFactor;
    bool m_dragging = false;
    bool m_closed = false;
};

} // namespace quorvantis::framework
