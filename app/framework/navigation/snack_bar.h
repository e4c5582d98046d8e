#pragma once

#include <QColor>
#include <QLabel>
#include <QPointer>
#include <QTimer>
#include <chrono>

namespace quorvantis::framework {

// A short message at the bottom of a screen. One at a time per host: a new one replaces the one shown.
class SnackBar : public QLabel {
public:
    struct Options {
        std::chrono::milliseconds duration{4000};
        QColor background{0x32, 0x32, 0x32};
        QColor foreground{Qt::white};
    };

    // The snack bar now shown over host (the text set as plain text).
    static SnackBar* showOn(QWidget& host, const QString& message, const Options& options);
    static SnackBar* current(const QWidget& host);

    void dismiss();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    SnackBar(QWidget& host, const QString& message, const Options& options);
    void place();

    QWidget& m_host;
    QTimer m_timer;
};

} // namespace quorvantis::framework
