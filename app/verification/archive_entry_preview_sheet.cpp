/*
 * Shows one archive entry in a bottom sheet over a host widget and waits until that sheet closes.
 * The opening coroutine works out kind and size text, wraps close, save and copy as callbacks, and
 * passes them to the content widget, which builds the header and a body to suit the kind. The
 * callbacks must exist before the sheet does, because the content is an argument of the sheet's
 * constructor. They therefore share a guarded pointer that is filled in afterwards.
 */
#include "verification/archive_entry_preview_sheet.h"

#include "localisation/localisation.h"
#include "navigation/bottom_sheet.h"
#include "shell/widgets/copy_to_clipboard.h"
#include "tasks/start_detached.h"
#include "theme/palette.h"
#include "verification/zoomable_image_view.h"
#include "widgets/elided_label.h"
#include "widgets/pdf_page_preview.h"
#include "widgets/plain_label.h"

#include <QCoroSignal>
#include <QCoroTask>
#include <QFontDatabase>
#include <QFrame>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPointer>
#include <QToolButton>
#include <QVBoxLayout>

namespace quorvantis::verification {

namespace {

using framework::Palette;

QToolButton* iconButton(const QString& objectName, const QString& glyph, const QString& tooltip) {
    auto* button = new QToolButton;
    button->setObjectName(objectName);
    button->setText(glyph);
    button->setToolTip(tooltip);
    button->setAutoRaise(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setStyleSheet(
        QStringLiteral("QToolButton { font-size: 18px; color: %1; padding: 4px; }").arg(Palette::ink.name()));
    return button;
}

// The body used when a text or JSON entry can't be decoded. The centred layout keeps icon, title
// and explanation together in the middle of the space left under the header.
QWidget* notAvailableBody(const framework::Localisation& localisation) {
    auto* body = new QWidget;
    body->setObjectName(QStringLiteral("archiveEntryNotAvailable"));
    auto* layout = new QVBoxLayout(body);
    layout->setAlignment(Qt::AlignCenter);
    auto* icon = new framework::PlainLabel(QStringLiteral("🗎"));
    icon->setAlignment(Qt::AlignCenter);
    icon->setStyleSheet(QStringLiteral("font-size: 56px; color: %1;").arg(Palette::mutedText.name()));
    auto* title = new framework::PlainLabel(localisation.tr("ui.audit_screen.apercu_non_disponible"));
    title->setAlignment(Qt::AlignCenter);
    title->setStyleSheet(QStringLiteral("font-weight: bold; font-size: 16px;"));
    auto* detail = new framework::PlainLabel(localisation.tr("ui.audit_screen.ce_type_de_fichier_binaire"));
    detail->setAlignment(Qt::AlignCenter);
    detail->setWordWrap(true);
    detail->setStyleSheet(QStringLiteral("color: %1;").arg(Palette::mutedText.name()));
    layout->addWidget(icon);
    layout->addWidget(title);
    layout->addWidget(detail);
    return body;
}

} // namespace

// The whole sheet is built here from its arguments, and the handlers keep their own copies of the
// callbacks. Nothing is stored in members, so a different entry needs a new sheet.
ArchiveEntryPreviewSheet::ArchiveEntryPreviewSheet(const framework::Localisation& localisation,
                                                   framework::PrintingClient& printing,
                                                   identity::ZipEntry entry, ArchiveEntryKind kind,
                                                   const QString& sizeText, Actions actions, QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("archiveEntryPreviewSheet"));
    // Computed once and used twice, so that the copy button and the text body agree: both appear
    // when there is text, and neither does for an image, a PDF or undecodable bytes.
    const std::optional<QString> text = archiveEntryPreviewText(entry.bytes, kind);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 0, 8, 8);

    auto* header = new QHBoxLayout;
    auto* titles = new QVBoxLayout;
    auto* name = new framework::ElidedLabel(entry.name);
    name->setObjectName(QStringLiteral("archiveEntryPreviewName"));
    name->setStyleSheet(QStringLiteral("font-weight: bold; font-size: 16px;"));
    auto* size = new framework::PlainLabel(sizeText);
    size->setObjectName(QStringLiteral("archiveEntryPreviewSize"));
    size->setStyleSheet(QStringLiteral("color: %1;").arg(Palette::mutedText.name()));
    titles->addWidget(name);
    titles->addWidget(size);
    header->addLayout(titles, 1);
    if (text) {
        auto* copy = iconButton(QStringLiteral("archiveEntryPreviewCopy"), QStringLiteral("⧉"),
                                localisation.tr("ui.audit_screen.copier"));
        // What is copied is the text as displayed. For JSON that could be parsed this is the
        // re-indented form, not the entry's original bytes.
        connect(copy, &QToolButton::clicked, this,
                [copyText = actions.copy, shown = *text] { copyText(shown); });
        header->addWidget(copy);
    }
    auto* save = iconButton(QStringLiteral("archiveEntryPreviewSave"), QStringLiteral("⤓"),
                            localisation.tr("ui.audit_screen.enregistrer_le_fichier"));
    // The sheet is told to close before the save starts, so whatever the save displays isn't meant
    // to appear beneath an open preview. The save callback holds its own copy of the entry and
    // needs nothing from the sheet.
    connect(save, &QToolButton::clicked, this, [actions] {
        actions.close();
        actions.save();
    });
    auto* close = iconButton(QStringLiteral("archiveEntryPreviewClose"), QStringLiteral("✕"),
                             localisation.tr("ui.audit_screen.fermer"));
    connect(close, &QToolButton::clicked, this, [actions] { actions.close(); });
    header->addWidget(save);
    header->addWidget(close);
    layout->addLayout(header);
    auto* divider = new QFrame;
    divider->setFrameShape(QFrame::HLine);
    divider->setStyleSheet(QStringLiteral("color: %1;").arg(Palette::lightBorder.name()));
    layout->addWidget(divider);

    // Each kind has its own case that sets body. A new kind needs one too, because without it a
    // null pointer would reach the layout below.
    QWidget* body = nullptr;
    switch (kind) {
    case ArchiveEntryKind::image:
        body = new ZoomableImageView(entry.bytes);
        break;
    case ArchiveEntryKind::pdf:
        body = new framework::PdfPagePreview(
            printing, entry.bytes,
            framework::PdfPagePreview::Labels{localisation.tr("ui.pdf_page_preview.imprimer"),
                                              localisation.tr("ui.pdf_page_preview.format_a4"),
                                              localisation.tr("ui.pdf_page_preview.format_letter")});
        break;
    case ArchiveEntryKind::json:
    case ArchiveEntryKind::text:
        // An empty entry still counts as text: it decodes to an empty string, not to a missing
        // value, and opens an empty view instead of the notice.
        if (text) {
            auto* view = new QPlainTextEdit;
            view->setObjectName(QStringLiteral("archiveEntryText"));
            view->setReadOnly(true);
            // Set after read-only, which assigns interaction flags of its own. The text can be
            // selected with mouse or keyboard but not edited.
            view->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
            // A fixed-width font keeps the indentation of JSON and the columns of plain text
            // aligned.
            view->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
            view->setPlainText(*text);
            body = view;
        } else {
            body = notAvailableBody(localisation);
        }
        break;
    }
    // The stretch gives the body the height that the header and divider leave, so it grows when
    // the sheet is dragged taller.
    layout->addWidget(body, 1);
}

// The entry and the save callback are taken by value because they must survive in the coroutine
// while it is suspended. The host, the localisation and the printing client are held by reference,
// so the caller has to keep the latter two alive until the sheet has closed.
QCoro::Task<> showArchiveEntryPreview(QWidget& host, const framework::Localisation& localisation,
                                      framework::PrintingClient& printing, identity::ZipEntry entry,
                                      std::function<void(identity::ZipEntry)> save) {
    const ArchiveEntryKind kind = archiveEntryKindOf(entry.name);
    const QString sizeText = archiveEntrySizeText(entry.bytes.size());
    // A shared cell holding a guarded pointer. It is empty while the callbacks are being made, is
    // filled once the sheet exists, and reads as null again after the sheet is deleted, so close
    // then does nothing.
    auto sheet = std::make_shared<QPointer<framework::BottomSheet>>();
    ArchiveEntryPreviewSheet::Actions actions;
    actions.close = [sheet] {
        if (*sheet) {
            (*sheet)->close();
        }
    };
    actions.save = [save, entry] {
        save(entry);
    };
    // The copy callback can outlast the host, so it checks this guarded pointer first and copies
    // nothing when the host is gone.
    QPointer<QWidget> context(&host);
    actions.copy = [context, &localisation](const QString& text) {
        if (context) {
            framework::startDetached(shell::copyToClipboard(
                *context, text, localisation.tr("ui.audit_screen.contenu_copie_dans_le_presse")));
        }
    };
    // Created without a parent and passed straight to the bottom sheet. The actions are moved in,
    // so they must be complete by this point.
    auto* content =
        new ArchiveEntryPreviewSheet(localisation, printing, entry, kind, sizeText, std::move(actions));
    framework::BottomSheet::Options options;
    options.heightFactor = 0.8;
    options.draggable = true;
    options.minHeightFactor = 0.5;
    options.maxHeightFactor = 0.95;
    *sheet = new framework::BottomSheet(host, content, options);
    // The coroutine stays suspended here while the sheet is open. The shared cell was filled just
    // before, so the close button already finds the sheet.
    co_await qCoro(sheet->data(), &framework::BottomSheet::closed);
}

} // namespace quorvantis::verification

#include "moc_archive_entry_preview_sheet.cpp"
