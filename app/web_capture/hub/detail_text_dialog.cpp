/*
 * Lays out a fixed-size dialog once, in its constructor: a header row over a read-only text box
 * that fills the rest. The content is needed only while the constructor runs, apart from the copy
 * function, which the copy button's handler keeps for itself. The caller opens the dialog; it
 * closes as accepted after a copy and as rejected from the close button.
 */
#include "web_capture/hub/detail_text_dialog.h"

#include "localisation/localisation.h"
#include "theme/palette.h"
#include "theme/text_styles.h"
#include "web_capture/hub/detail_blocks.h"
#include "widgets/plain_label.h"

#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace quorvantis::web_capture {

using framework::Palette;

DetailTextDialog::DetailTextDialog(const framework::Localisation& localisation, Content content,
                                   QWidget* parent)
    : QDialog(parent) {
    setObjectName(content.objectName);
    setWindowTitle(content.title);
    setFixedSize(content.size);
    // A right-to-left language mirrors the header, so the symbol starts on the right and the
    // buttons end on the left.
    setLayoutDirection(localisation.layoutDirection());
    // The selector names this dialog alone, so that the background and radius do not spread to its
    // children.
    setStyleSheet(QStringLiteral("#%1 { background: %2; border-radius: 12px; }")
                      .arg(content.objectName, Palette::white.name()));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(20, 16, 20, 20);
    column->setSpacing(12);

    auto* header = new QHBoxLayout();
    header->setSpacing(10);
    auto* mark = new framework::PlainLabel(content.symbol);
    mark->setObjectName(content.objectName + QStringLiteral("Symbol"));
    mark->setFont(framework::TextStyles::body());
    mark->setStyleSheet(QStringLiteral("color: %1;").arg(Palette::gold.name()));
    header->addWidget(mark);
    auto* title = new framework::PlainLabel(content.title);
    title->setObjectName(content.objectName + QStringLiteral("Title"));
    QFont bold = framework::TextStyles::body();
    bold.setBold(true);
    title->setFont(bold);
    // The stretch gives the title the free width and pushes the buttons to the far end.
    header->addWidget(title, 1);
    // An empty function must not be called, so without one there is neither button nor handler.
    if (content.onCopy) {
        const QString tip = localisation.tr("web_constat.detail.copy_tooltip");
        QPushButton* copy =
            linkButton(content.objectName + QStringLiteral("Copy"), QStringLiteral("⧉"), QString(), tip);
        // onCopy is captured by value, because content is gone by the time of a click. It runs
        // before accept(), while the dialog is still open.
        connect(copy, &QPushButton::clicked, this, [this, onCopy = content.onCopy] {
            onCopy();
            accept();
        });
        header->addWidget(copy);
    }
    // A symbol without text: the translated words serve as tooltip and accessible name.
    QPushButton* close = linkButton(content.objectName + QStringLiteral("Close"), QStringLiteral("✕"),
                                    QString(), localisation.tr("web_constat.detail.close"));
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    header->addWidget(close);
    column->addLayout(header);

    auto* body = new QPlainTextEdit();
    body->setObjectName(content.objectName + QStringLiteral("Text"));
    body->setReadOnly(true);
    // Set after setReadOnly, which replaces the interaction flags with its own. In this order the
    // text can be selected with the keyboard as well as the mouse.
    body->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    body->setFont(framework::TextStyles::monospace());
    // Keys and signatures have no spaces: they wrap anywhere rather than scroll sideways.
    body->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    // Page source shows its tags as typed, since the text is set as plain text.
    body->setPlainText(content.text);
    body->setStyleSheet(QStringLiteral("QPlainTextEdit { background: %1; border: 1px solid %2;"
                                       " border-radius: 8px; padding: 8px; color: %3; }")
                            .arg(Palette::valueBox.name(), Palette::lightBorder.name(), Palette::ink.name()));
    column->addWidget(body, 1);
}

} // namespace quorvantis::web_capture

#include "moc_detail_text_dialog.cpp"
