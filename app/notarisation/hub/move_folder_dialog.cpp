/*
 * Lists the places a folder can be moved to and carries out the choice. The constructor builds one
 * button for the root and one for each folder moveDestinations returns; a click starts choose as a
 * detached coroutine, which awaits the caller's Move and closes the enclosing sheet if it reports
 * success. The dialog stores nothing itself: that is left to Move, and show just puts a built
 * dialog on its host.
 */
#include "notarisation/hub/move_folder_dialog.h"

#include "localisation/localisation.h"
#include "navigation/bottom_sheet.h"
#include "notarisation/models/folder_color.h"
#include "notarisation/models/local_folder_operations.h"
#include "proofs/detail/centred_sheet.h"
#include "proofs/folders/folder_glyphs.h"
#include "tasks/mounted_guard.h"
#include "tasks/start_detached.h"
#include "theme/palette.h"
#include "theme/text_styles.h"
#include "widgets/app_button.h"
#include "widgets/plain_label.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace quorvantis::notarisation {

using framework::Palette;

namespace {

// Drawn at 40 pixels though folderEntry shows it at 20, so it has detail to spare on a screen with
// a scale factor of 2.
QIcon folderIcon(const QColor& color, proofs::FolderGlyph glyph) {
    QPixmap pixmap(40, 40);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    proofs::paintFolderGlyph(painter, QRectF(0, 0, 40, 40), color, glyph);
    return QIcon(pixmap);
}

QPushButton* folderEntry(const QString& objectName, const QString& text, const QIcon& icon) {
    auto* button = new QPushButton(icon, text);
    button->setObjectName(objectName);
    button->setIconSize(QSize(20, 20));
    button->setCursor(Qt::PointingHandCursor);
    button->setFlat(true);
    button->setStyleSheet(QStringLiteral("QPushButton { text-align: left; padding: 10px 8px; color: %1; }"
                                         "QPushButton:hover { background: %2; border-radius: 8px; }")
                              .arg(Palette::ink.name(), Palette::white.name()));
    return button;
}

} // namespace

MoveFolderDialog::MoveFolderDialog(const framework::Localisation& localisation,
                                   const std::vector<LocalDirectory>& folders, const LocalDirectory& folder,
                                   Move move, QWidget* parent)
    : QFrame(parent)
    , m_move(std::move(move)) {
    setObjectName(QStringLiteral("moveFolderDialog"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(20, 20, 20, 16);
    column->setSpacing(8);
    auto* title =
        new framework::PlainLabel(localisation.tr("ui.notarisation_hub_screen.deplacer_le_dossier"));
    title->setObjectName(QStringLiteral("moveFolderDialogTitle"));
    title->setFont(framework::TextStyles::title());
    column->addWidget(title);

    auto* list = new QWidget();
    list->setObjectName(QStringLiteral("moveFolderDialogList"));
    auto* rows = new QVBoxLayout(list);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(2);
    auto* root = folderEntry(QStringLiteral("moveFolderDialogRoot"),
                             localisation.tr("ui.notarisation_hub_screen.racine_root"),
                             folderIcon(Palette::mutedText, proofs::FolderGlyph::root));
    connect(root, &QPushButton::clicked, this, [this] { framework::startDetached(choose(std::nullopt)); });
    rows->addWidget(root);
    for (const LocalDirectory& destination : moveDestinations(folders, folder)) {
        auto* button =
            folderEntry(QStringLiteral("moveFolderDialogTarget_") + destination.id, destination.name,
                        folderIcon(parseFolderColor(destination.colorHex), proofs::FolderGlyph::folder));
        // The id is copied into the handler because destination ends with its turn of the loop,
        // long before a click.
        connect(button, &QPushButton::clicked, this,
                [this, id = destination.id] { framework::startDetached(choose(id)); });
        rows->addWidget(button);
    }
    // Takes up the spare height, so that a short list stays at the top.
    rows->addStretch(1);
    auto* scroll = new QScrollArea();
    scroll->setObjectName(QStringLiteral("moveFolderDialogScroll"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidget(list);
    // Measured after the rows are in: a list 200 high asks for at least 204, while one of 500 is
    // held to 320 and can scroll.
    scroll->setMinimumHeight(std::min(320, list->sizeHint().height() + 4));
    scroll->setStyleSheet(
        QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
    column->addWidget(scroll, 1);

    auto* buttons = new QHBoxLayout();
    buttons->addStretch(1);
    auto* cancel = new framework::AppButton(QStringLiteral("moveFolderDialogCancel"),
                                            localisation.tr("ui.notarisation_hub_screen.annuler"),
                                            framework::AppButton::Kind::text);
    cancel->setStyleSheet(QStringLiteral("color: %1;").arg(Palette::mutedText.name()));
    connect(cancel, &QPushButton::clicked, this, [this] { framework::BottomSheet::closeEnclosing(*this); });
    buttons->addWidget(cancel);
    column->addLayout(buttons);
}

// A click during a pending move is dropped, so this dialog does not run two at once. A failed
// write clears m_busy and leaves the dialog ready for another try.
QCoro::Task<> MoveFolderDialog::choose(std::optional<QString> destinationId) {
    if (m_busy) {
        co_return;
    }
    const framework::MountedGuard guard(this);
    m_busy = true;
    // The copy lives in the coroutine's frame, so the function outlasts the dialog if that goes
    // away during the await.
    Move move = m_move;
    const bool stored = co_await move(std::move(destinationId));
    // Cancel stays usable during the move, so the dialog may be gone by now; its members are
    // touched only after this check.
    if (guard.mounted()) {
        m_busy = false;
        if (stored) {
            framework::BottomSheet::closeEnclosing(*this);
        }
    }
}

// Hides QWidget::show, so a dialog of this type is opened through its host and not with a plain
// show().
QCoro::Task<> MoveFolderDialog::show(QWidget& host, MoveFolderDialog* dialog) {
    co_await proofs::showCentredSheet(host, dialog, 420, true, Palette::paper.name());
}

} // namespace quorvantis::notarisation

#include "moc_move_folder_dialog.cpp"
