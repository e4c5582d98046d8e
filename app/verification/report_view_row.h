#pragma once

#include <QString>

class QWidget;

namespace quorvantis::framework {
class Localisation;
}

namespace quorvantis::verification {

struct ReportViewRowOptions {
    bool monospace = false;
    // A copy button after the value puts it on the clipboard with the "copied" message.
    bool copyable = false;
};

// A line of the capture report: the label in a grey cell of fixed width, then the value as plain text
// cut with an ellipsis where it does not fit. Named objectName, its value objectName + "Value".
QWidget* reportViewRow(const framework::Localisation& localisation, const QString& objectName,
                       const QString& label, const QString& value, ReportViewRowOptions options = {});

} // namespace quorvantis::verification
