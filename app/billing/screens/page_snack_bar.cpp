/*
 * Captures the top-level window rather than the widget passed in, so the callback still works
 * after that widget is destroyed.
 */
#include "billing/screens/page_snack_bar.h"

#include "navigation/snack_bar.h"

#include <QPointer>
#include <QWidget>

namespace quorvantis::billing {

ActivationSnackBar pageSnackBar(QWidget& context) {
    return [host = QPointer<QWidget>(context.window())](const QString& message) {
        if (host) {
            framework::SnackBar::showOn(*host, message, framework::SnackBar::Options{});
        }
    };
}

} // namespace quorvantis::billing
