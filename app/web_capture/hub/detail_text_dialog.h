#pragma once

#include <QDialog>
#include <QSize>
#include <functional>

namespace quorvantis::framework {
class Localisation;
}

namespace quorvantis::web_capture {

// A long text in full, selectable, in a scrolling monospace box under a header with a symbol, a title
// and a close button; with onCopy, also a copy button that copies and then closes. The text is laid out
// whole and never read as markup.
class DetailTextDialog : public QDialog {
    Q_OBJECT

public:
    struct Content {
        QString objectName;
        QString symbol;
        QString title;
        QString text;
        QSize size;
        // Copies the whole text; none: no copy button.
        std::function<void()> onCopy;
    };

    DetailTextDialog(const framework::Localisation& localisation, Content content, QWidget* parent = nullptr);

    // The value dialog (700 x 420, with copy) and the page-source dialog (700 x 520, without).
    static constexpr QSize valueSize{700, 420};
    static constexpr QSize sourceSize{700, 520};
};

} // namespace quorvantis::web_capture
