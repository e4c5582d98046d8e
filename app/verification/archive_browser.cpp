/*
 * Builds a card that lists the entries of an opened archive and turns clicks into the caller's two
 * callbacks. A loop over the entries makes one row each: icon, name and size, then a preview and a
 * save button. A click on the row itself and a click on its preview button both end in preview,
 * while only the save button reaches save. The callbacks and the entry are copied into the row's
 * handlers, so the card doesn't refer back to the archive or to the caller's function objects once
 * it is built.
 */
#include "verification/archive_browser.h"

#include "localisation/localisation.h"
#include "theme/palette.h"
#include "verification/archive_entry_kind.h"
#include "verification/verifier_card_decoration.h"
#include "verification/verifier_step_header.h"
#include "widgets/plain_label.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QToolButton>
#include <QVBoxLayout>

namespace quorvantis::verification {

namespace {

using framework::Palette;

// A row that previews its entry when clicked outside its buttons.
class EntryRow : public QWidget {
public:
    EntryRow(std::function<void()> onClick)
        : m_onClick(std::move(onClick)) {
        setCursor(Qt::PointingHandCursor);
    }

protected:
    // Acts on release, not on press, and only while the pointer is still inside the row, so
    // dragging off before letting go cancels the click. The two tool buttons handle their own left
    // clicks, so pressing save doesn't also open the preview.
    void mouseReleaseEvent(QMouseEvent* event) override {
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
            m_onClick();
        }
    }

private:
    std::function<void()> m_onClick;
};

QToolButton* rowButton(const QString& objectName, const QString& glyph, const QString& tooltip) {
    auto* button = new QToolButton;
    button->setObjectName(objectName);
    button->setText(glyph);
    button->setToolTip(tooltip);
    button->setAutoRaise(true);
    button->setStyleSheet(
        QStringLiteral("QToolButton { font-size: 17px; color: %1; }").arg(Palette::ink.name()));
    return button;
}

} // namespace

QWidget* buildArchiveBrowser(const framework::Localisation& localisation, const identity::ZipArchive& archive,
                             const std::function<void(const identity::ZipEntry&)>& preview,
                             const std::function<void(const identity::ZipEntry&)>& save) {
    // The card is returned without a parent, so the caller must put it into a layout or delete it.
    // The widgets made below are handed over to the card through its layouts.
    auto* card = new QFrame;
    card->setObjectName(QStringLiteral("archiveBrowserCard"));
    verifierCardDecoration(*card, true);
    auto* layout = new QVBoxLayout(card);
    layout->setContentsMargins(20, 20, 20, 20);
    layout->setSpacing(14);
    layout->addWidget(
        verifierStepHeader(QStringLiteral("4"), localisation.tr("ui.audit_screen.parcourir_les_fichiers")));
    auto* box = new QFrame;
    box->setObjectName(QStringLiteral("archiveBrowserList"));
    // The selector names the list frame, because a bare QFrame rule would also draw the border
    // around the dividers and labels inside it.
    box->setStyleSheet(
        QStringLiteral("QFrame#archiveBrowserList { border: 1px solid %1; border-radius: 8px; }")
            .arg(Palette::lightBorder.name()));
    auto* list = new QVBoxLayout(box);
    list->setContentsMargins(0, 0, 0, 0);
    list->setSpacing(0);
    int index = 0;
    for (const identity::ZipEntry& entry : archive.entries) {
        // The divider goes before a row rather than after it, so three entries get two lines and
        // none trails at the bottom. An archive without entries leaves an empty bordered box.
        if (index > 0) {
            auto* divider = new QFrame;
            divider->setFrameShape(QFrame::HLine);
            divider->setStyleSheet(QStringLiteral("color: %1;").arg(Palette::lightBorder.name()));
            list->addWidget(divider);
        }
        auto* row = new EntryRow([preview, entry] { preview(entry); });
        row->setObjectName(QStringLiteral("archiveEntryRow%1").arg(index));
        auto* rowLayout = new QHBoxLayout(row);
        rowLayout->setContentsMargins(12, 8, 8, 8);
        auto* icon = new framework::PlainLabel(QStringLiteral("🗎"));
        icon->setStyleSheet(QStringLiteral("font-size: 20px; color: %1;").arg(Palette::gold.name()));
        auto* texts = new QVBoxLayout;
        texts->setSpacing(2);
        auto* name = new framework::PlainLabel(entry.name);
        // Unlike the row and button names, this name carries no index and repeats in each row, so
        // look it up within its row.
        name->setObjectName(QStringLiteral("archiveEntryName"));
        name->setWordWrap(true);
        name->setStyleSheet(QStringLiteral("font-weight: bold;"));
        auto* size = new framework::PlainLabel(archiveEntrySizeText(entry.bytes.size()));
        size->setObjectName(QStringLiteral("archiveEntrySize"));
        size->setStyleSheet(QStringLiteral("color: %1; font-size: 12px;").arg(Palette::mutedText.name()));
        texts->addWidget(name);
        texts->addWidget(size);
        auto* show = rowButton(QStringLiteral("archiveEntryPreview%1").arg(index), QStringLiteral("👁"),
                               localisation.tr("ui.audit_screen.apercu"));
        QObject::connect(show, &QToolButton::clicked, row, [preview, entry] { preview(entry); });
        auto* keep = rowButton(QStringLiteral("archiveEntrySave%1").arg(index), QStringLiteral("⤓"),
                               localisation.tr("ui.audit_screen.enregistrer_le_fichier"));
        QObject::connect(keep, &QToolButton::clicked, row, [save, entry] { save(entry); });
        rowLayout->addWidget(icon);
        // The stretch gives the spare width to the texts, which keeps both buttons at the right
        // edge.
        rowLayout->addLayout(texts, 1);
        rowLayout->addWidget(show);
        rowLayout->addWidget(keep);
        list->addWidget(row);
        ++index;
    }
    layout->addWidget(box);
    return card;
}

} // namespace quorvantis::verification
