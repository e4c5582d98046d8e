#pragma once

#include <QCoroTask>
#include <QVariant>

class QWidget;

namespace quorvantis::billing {

// Shows content as a dialog in the middle of host over the dimmed page, on the page colour with rounded
// corners, as high as the content asks for at width, with the keyboard in the content. What the
// content closes it with (BottomSheet::closeEnclosing); nothing after a click outside or Escape.
QCoro::Task<QVariant> showBillingDialog(QWidget& host, QWidget* content, int width, int cornerRadius = 20);

} // namespace quorvantis::billing
