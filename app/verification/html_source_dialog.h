#pragma once

#include <QDialog>

namespace quorvantis::framework {
class Localisation;
}

namespace quorvantis::verification {

// A captured page's whole source, 700 x 520, selectable in a scrolling monospace box, as plain text; copy
// puts it on the clipboard and closes, close closes.
class HtmlSourceDialog : public QDialog {
    Q_OBJECT

public:
    static constexpr int kWidth = 700;
    static constexpr int kHeight = 520;

    HtmlSourceDialog(const framework::Localisation& localisation, const QString& source, QWidget* parent);
};

// Opens the dialog over host; it deletes itself once closed.
void showHtmlSourceDialog(QWidget& host, const framework::Localisation& localisation, const QString& source);

} // namespace quorvantis::verification
