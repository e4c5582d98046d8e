/*
 * Builds the dark column beside the capture panels: a back link, the titles, three step tabs and
 * the audit card at the foot. The titles and step labels are set once, while render brings the
 * tabs and the card in line with the state it is given. The tabs get their look from
 * captureStepStates, matched by position, and the card follows the presence of a report and not
 * the phase. Going back is only signalled to the owner.
 */
#include "web_capture/capture/capture_sidebar.h"

#include "localisation/localisation.h"
#include "theme/palette.h"
#include "theme/text_styles.h"
#include "web_capture/capture/capture_audit_summary.h"
#include "web_capture/capture/capture_step_tab.h"
#include "widgets/plain_label.h"
#include "widgets/text_label.h"

#include <QPushButton>
#include <QVBoxLayout>

namespace quorvantis::web_capture {

namespace {

using framework::Palette;

// A flat push button styled as a text link, so it keeps a button's keyboard focus and click
// handling. The caller connects it and gives it a parent by adding it to a layout.
QPushButton* backLink(const QString& text) {
    auto* back = new QPushButton(QStringLiteral("\u2190  ") + text);
    back->setObjectName(QStringLiteral("webConstatBack"));
    back->setCursor(Qt::PointingHandCursor);
    back->setFlat(true);
    back->setFont(framework::TextStyles::label());
    back->setStyleSheet(
        QStringLiteral("QPushButton { color: %1; border: none; padding: 4px 0px; text-align: left; }"
                       " QPushButton:hover { color: %2; }")
            .arg(Palette::sidebarMutedText.name(), Palette::white.name()));
    return back;
}

QLabel* standardBadge(const QString& text) {
    auto* badge = new framework::PlainLabel(text);
    badge->setObjectName(QStringLiteral("webConstatStandardBadge"));
    QFont font = framework::TextStyles::sidebarSection();
    badge->setFont(font);
    const QColor tint = Palette::tint(Palette::gold);
    // %1 occurs twice in the style and arg replaces both, so the text and the border get the same
    // gold. HexArgb writes the tint's alpha into the colour, which a plain name() would drop.
    badge->setStyleSheet(
        QStringLiteral("#webConstatStandardBadge { color: %1; background: %2; border: 1px solid %1;"
                       " border-radius: 6px; padding: 3px 8px; }")
            .arg(Palette::gold.name(), tint.name(QColor::HexArgb)));
    return badge;
}

} // namespace

CaptureSidebar::CaptureSidebar(const framework::Localisation& localisation, QWidget* parent)
    : QFrame(parent)
    , m_summary(new CaptureAuditSummary(localisation)) {
    setObjectName(QStringLiteral("webConstatSidebar"));
    setFixedWidth(kWidth);
    // Naming the column in the selector keeps its background from being applied to the widgets
    // inside it.
    setStyleSheet(QStringLiteral("#webConstatSidebar { background: %1; }").arg(Palette::darkColumn.name()));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(0);

    QPushButton* back = backLink(localisation.tr("ui.web_constat_desktop_layout.retour"));
    connect(back, &QPushButton::clicked, this, &CaptureSidebar::backRequested);
    column->addWidget(back, 0, Qt::AlignLeft);
    column->addSpacing(28);
    column->addWidget(standardBadge(localisation.tr("ui.web_constat_desktop_layout.nf_z67_147")), 0,
                      Qt::AlignLeft);
    column->addSpacing(12);
    column->addWidget(framework::textLabel(QStringLiteral("webConstatTitle"),
                                           localisation.tr("web_constat.title"),
                                           framework::TextStyles::title(), Palette::white));
    column->addSpacing(6);
    column->addWidget(framework::textLabel(QStringLiteral("webConstatSubtitle"),
                                           localisation.tr("web_constat.subtitle"),
                                           framework::TextStyles::caption(), Palette::sidebarMutedText));
    column->addSpacing(32);
    // The order matters: each label shares its index with a tab and with an entry of
    // captureStepStates, so a step added or moved here has to change there and in both loops too.
    const std::array<QString, 3> labels{localisation.tr("web_constat.audit.title_short"),
                                        localisation.tr("web_constat.navigation.title_short"),
                                        localisation.tr("web_constat.finalize.title_short")};
    for (int i = 0; i < 3; ++i) {
        // Indices run from 0 to 2 but the shown numbers and object names from 1 to 3, so index 0
        // becomes webConstatStep1.
        m_tabs[i] = new CaptureStepTab(QStringLiteral("webConstatStep%1").arg(i + 1), i + 1, labels[i]);
        column->addWidget(m_tabs[i]);
    }
    // Takes up the spare height, which pushes the audit card to the bottom.
    column->addStretch(1);
    column->addWidget(m_summary);
}

// Can be called for every state change, since it sets everything from the given state and
// remembers nothing between calls. The constructor does not hide the card, so a first call is
// needed to keep it out of sight while there is no report.
void CaptureSidebar::render(const WebConstatState& state) {
    const std::array<CaptureStepState, 3> steps = captureStepStates(state.phase);
    for (int i = 0; i < 3; ++i) {
        m_tabs[i]->setStepState(steps[i]);
    }
    m_summary->setVisible(state.auditReport.has_value());
    // Without a report there is nothing to read; the hidden card simply keeps its previous values
    // until the next one arrives.
    if (state.auditReport) {
        m_summary->setReport(*state.auditReport);
    }
}

} // namespace quorvantis::web_capture

#include "moc_capture_sidebar.cpp"
