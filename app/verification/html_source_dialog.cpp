/*
 * Shows a page's HTML source as read-only text in a window of fixed size. The constructor puts a
 * header row above the text box and wires the two buttons: copying accepts the dialog, closing
 * rejects it. showHtmlSourceDialog() creates the dialog on the heap, leaves its deletion to Qt and
 * returns without waiting. The copy handler reads the localisation when clicked, so that object
 * must outlive the dialog.
 */
#include "verification/html_source_dialog.h"

#include "localisation/localisation.h"
#include "shell/widgets/copy_to_clipboard.h"
#include "tasks/start_detached.h"
#include "theme/palette.h"
#include "widgets/app_button.h"
#include "widgets/plain_label.h"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace quorvantis::verification {

HtmlSourceDialog::HtmlSourceDialog(const framework::Localisation& localisation, const QString& source,
                                   QWidget* parent)
    : QDialog(parent) {
    using framework::Palette;
    setObjectName(QStringLiteral("htmlSourceDialog"));
    const QString title = localisation.tr("ui.audit_screen.source_html");
    setWindowTitle(title);
    setFixedSize(kWidth, kHeight);
    auto* layout = new QVBoxLayout(this);
    auto* header = new QHBoxLayout;
    auto* icon = new framework::PlainLabel(QStringLiteral("</>"));
    icon->setObjectName(QStringLiteral("htmlSourceDialogIcon"));
    icon->setStyleSheet(QStringLiteral("color: %1; font-weight: bold;").arg(Palette::gold.name()));
    auto* heading = new framework::PlainLabel(title);
    heading->setObjectName(QStringLiteral("htmlSourceDialogTitle"));
    heading->setStyleSheet(QStringLiteral("font-weight: bold; font-size: 16px;"));
    auto* copy = new framework::AppButton(QStringLiteral("htmlSourceDialogCopy"),
                                          QStringLiteral("⧉  ") + localisation.tr("ui.audit_screen.copier"),
                                          framework::AppButton::Kind::text);
    auto* close = new QToolButton;
    close->setObjectName(QStringLiteral("htmlSourceDialogClose"));
    close->setText(QStringLiteral("✕"));
    close->setToolTip(localisation.tr("ui.audit_screen.fermer"));
    close->setAutoRaise(true);
    header->addWidget(icon);
    // The stretch factor gives the heading the spare width, which keeps the two buttons at the
    // right edge.
    header->addWidget(heading, 1);
    header->addWidget(copy);
    header->addWidget(close);
    // Plain text however long: QPlainTextEdit never reads markup.
    auto* text = new QPlainTextEdit;
    text->setObjectName(QStringLiteral("htmlSourceDialogText"));
    text->setPlainText(source);
    text->setReadOnly(true);
    // This has to follow setReadOnly(), which sets the interaction flags itself and would drop
    // selection by keyboard.
    text->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    // Source lines stay unbroken, and long ones are reached by scrolling sideways.
    text->setLineWrapMode(QPlainTextEdit::NoWrap);
    text->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    text->setStyleSheet(
        QStringLiteral("QPlainTextEdit { background: %1; border: 1px solid %2; border-radius: 8px; }")
            .arg(Palette::paper.name(), Palette::lightBorder.name()));
    layout->addLayout(header);
    layout->addWidget(text, 1);
    // The handler copies the string it captured and not the box's content, because reading the
    // text back from the box would turn "\r\n" line ends into "\n".
    connect(copy, &QPushButton::clicked, this, [this, source, &localisation] {
        // The toast goes to the window under the dialog, which stays when the dialog closes.
        QWidget* under = parentWidget() != nullptr ? parentWidget() : this;
        framework::startDetached(
            shell::copyToClipboard(*under, source, localisation.tr("ui.audit_screen.source_html_copiee")));
        // Closing comes after the copy has been started, since it also schedules the dialog's
        // deletion when WA_DeleteOnClose is set.
        accept();
    });
    connect(close, &QToolButton::clicked, this, &QDialog::reject);
}

void showHtmlSourceDialog(QWidget& host, const framework::Localisation& localisation, const QString& source) {
    auto* dialog = new HtmlSourceDialog(localisation, source, &host);
    // open() returns at once, so the dialog cannot live on the stack. The attribute deletes it
    // after either button, and as a child of host it also goes when host does.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->open();
}

} // namespace quorvantis::verification

#include "moc_html_source_dialog.cpp"
