/*
 * Draws the verifier as a scrolling column of cards that is emptied and refilled each time the
 * state reports a change. The constructor builds the fixed frame once, connects changed() to
 * render() and then renders, so the page is filled before the first signal. No card survives from
 * one pass to the next: what is shown follows from the shared state's fields, and a new search
 * goes back to that state, whose next signal redraws the page. The file list's callbacks may run
 * long after the pass that made them, so they hold a guarded pointer to the page.
 */
#include "verification/audit_page.h"

#include "localisation/localisation.h"
#include "platform/file_selector.h"
#include "tasks/start_detached.h"
#include "theme/palette.h"
#include "verification/archive_browser.h"
#include "verification/archive_entry_preview_sheet.h"
#include "verification/audit_cards.h"
#include "verification/audit_screen_state.h"
#include "verification/save_archive_entry.h"
#include "verification/web_constat_report_view.h"
#include "widgets/app_button.h"
#include "widgets/plain_label.h"
#include "widgets/show_laid_out_widgets.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QScrollBar>
#include <QVBoxLayout>

namespace quorvantis::verification {

AuditPage::AuditPage(AuditScreenState& state, framework::FileSelector& fileSelector,
                     framework::PrintingClient& printing, int maxWidth, QWidget* parent)
    : QScrollArea(parent)
    , m_state(state)
    , m_fileSelector(fileSelector)
    , m_printing(printing)
    , m_column(new QWidget) {
    setObjectName(QStringLiteral("auditPage"));
    setWidgetResizable(true);
    setFrameShape(QFrame::NoFrame);
    auto* outer = new QWidget;
    outer->setObjectName(QStringLiteral("auditPageBackground"));
    // The rule names this widget because a bare background rule would also be inherited by the
    // cards inside it.
    outer->setStyleSheet(QStringLiteral("QWidget#auditPageBackground { background: %1; }")
                             .arg(framework::Palette::paper.name()));
    auto* row = new QHBoxLayout(outer);
    row->setContentsMargins(16, 24, 16, 24);
    row->addStretch();
    m_column->setObjectName(QStringLiteral("auditPageColumn"));
    m_column->setMaximumWidth(maxWidth);
    m_column->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    m_cards = new QVBoxLayout(m_column);
    m_cards->setContentsMargins(0, 0, 0, 0);
    m_cards->setSpacing(16);
    // The column takes the width first and the side stretches share what its maximum leaves. With
    // maxWidth 800 and a 1200 px viewport, 1168 px remain inside the margins: 800 for the column
    // and 184 on each side.
    row->addWidget(m_column, 100);
    row->addStretch();
    setWidget(outer);
    connect(&state, &AuditScreenState::changed, this, &AuditPage::render);
    render();
}

void AuditPage::render() {
    // Read before the cards go, because an emptied column shortens the scroll range and can pull
    // the position back.
    const int scrolled = verticalScrollBar()->value();
    while (QLayoutItem* item = m_cards->takeAt(0)) {
        // Out of the tree at once, so that nothing finds the old cards; deleted once the event that
        // led here (often a click on one of them) is done.
        if (QWidget* widget = item->widget()) {
            widget->hide();
            widget->setParent(nullptr);
            widget->deleteLater();
        }
        // takeAt() hands the layout item over to the caller, and the item does not own its widget.
        // The closing stretch has no widget, so this is all there is to free for it.
        delete item;
    }
    m_captureSlot = nullptr;
    const framework::Localisation& l = m_state.localisation();
    auto* explanation = new framework::PlainLabel(l.tr("ui.audit_screen.saisissez_un_txid_arweave_ou"));
    explanation->setObjectName(QStringLiteral("auditExplanation"));
    explanation->setWordWrap(true);
    explanation->setStyleSheet(QStringLiteral("color: %1;").arg(framework::Palette::bodySlate.name()));
    m_cards->addWidget(explanation);
    m_cards->addWidget(buildTransactionCard(m_state));
    const bool answered = m_state.archiveAnalysed || m_state.verificationFailed;
    if (m_state.isVerifying || answered) {
        m_cards->addWidget(buildReportCard(m_state, *this));
    }
    // Set as the last result of verifyTransaction(), so nothing can be downloaded or decrypted
    // from here while the checks still run.
    if (m_state.signatureVerified) {
        if (m_state.proofOnlyMode) {
            m_cards->addWidget(buildProofOnlyCard(m_state));
        } else {
            m_cards->addWidget(buildDownloadCard(m_state, *this));
            m_cards->addWidget(buildDecryptCard(m_state, *this));
            if (m_state.openedArchive) {
                const QPointer<AuditPage> page(this);
                const auto save = [page](const identity::ZipEntry& entry) {
                    if (page) {
                        framework::startDetached(saveArchiveEntry(*page, page->m_fileSelector,
                                                                  page->m_state.localisation(), entry));
                    }
                };
                // Holds its own copy of save, so an entry can still be saved from the preview
                // after this pass has ended.
                const auto preview = [page, save](const identity::ZipEntry& entry) {
                    if (page) {
                        framework::startDetached(showArchiveEntryPreview(
                            *page->window(), page->m_state.localisation(), page->m_printing, entry, save));
                    }
                };
                if (m_state.captureReport) {
                    m_captureSlot = buildWebConstatReportView(m_state, *this, m_fileSelector);
                    m_cards->addWidget(m_captureSlot);
                } else {
                    m_cards->addWidget(buildArchiveBrowser(l, *m_state.openedArchive, preview, save));
                }
            }
        }
    }
    if (answered) {
        auto* again =
            new framework::AppButton(QStringLiteral("auditNewSearchButton"),
                                     QStringLiteral("↻  ") + l.tr("ui.audit_screen.nouvelle_recherche"),
                                     framework::AppButton::Kind::text);
        connect(again, &QPushButton::clicked, this, [this] { m_state.startNewSearch(); });
        m_cards->addWidget(again, 0, Qt::AlignHCenter);
    }
    // Takes the spare height, so that a short column keeps its cards at the top.
    m_cards->addStretch();
    framework::showLaidOutWidgets(*m_cards);
    // setValue() clamps to the new range: if the column is now shorter, the view ends at its
    // bottom.
    verticalScrollBar()->setValue(scrolled);
}

} // namespace quorvantis::verification

#include "moc_audit_page.cpp"
