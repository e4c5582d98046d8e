/*
 * Lays out the title field, the capture count and the finalize button in one row. The title is
 * tied to the TextController handed in by the caller, while render drives the other two from the
 * number of captures. A click is only passed on as finalizeRequested. The constructor sets neither
 * the count's text nor the button's enabled state, so render has to run once before the bar is
 * right.
 */
#include "web_capture/capture/finalize_bar.h"

#include "localisation/localisation.h"
#include "theme/palette.h"
#include "theme/text_styles.h"
#include "widgets/app_button.h"
#include "widgets/plain_label.h"
#include "widgets/text_controller.h"

#include <QHBoxLayout>
#include <QLineEdit>

namespace quorvantis::web_capture {

namespace {
using framework::Palette;
} // namespace

FinalizeBar::FinalizeBar(const framework::Localisation& localisation,
                         framework::TextController& titleController, QWidget* parent)
    : QFrame(parent)
    , m_localisation(localisation)
    , m_title(new QLineEdit())
    , m_count(new framework::PlainLabel())
    , m_finalize(new framework::AppButton(QStringLiteral("webConstatFinalize"),
                                          QStringLiteral("\u2713  ") +
                                              localisation.tr("web_constat.finalize.button_finalize"))) {
    setObjectName(QStringLiteral("webConstatFinalizeBar"));
    setStyleSheet(QStringLiteral("#webConstatFinalizeBar { background: %1; border-top: 1px solid %2; }")
                      .arg(Palette::white.name(), Palette::lightBorder.name()));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(16, 12, 16, 12);
    row->setSpacing(12);
    m_title->setObjectName(QStringLiteral("webConstatTitleField"));
    m_title->setPlaceholderText(localisation.tr("web_constat.finalize.title_hint"));
    // The placeholder doubles as the accessible name, as the row has no separate label for the
    // field.
    m_title->setAccessibleName(m_title->placeholderText());
    titleController.attach(*m_title);
    row->addWidget(m_title, 1);
    m_count->setObjectName(QStringLiteral("webConstatCapturesCount"));
    m_count->setFont(framework::TextStyles::label());
    const QColor tint = Palette::tint(Palette::gold);
    // HexArgb keeps the tint's alpha; the plain name() form drops it and would give an opaque
    // badge.
    m_count->setStyleSheet(
        QStringLiteral("#webConstatCapturesCount { color: %1; background: %2; border-radius: 12px;"
                       " padding: 4px 12px; }")
            .arg(Palette::ink.name(), tint.name(QColor::HexArgb)));
    row->addWidget(m_count);
    connect(m_finalize, &QPushButton::clicked, this, &FinalizeBar::finalizeRequested);
    row->addWidget(m_finalize);
}

void FinalizeBar::render(int captureCount) {
    m_count->setVisible(captureCount > 0);
    // Translated afresh on each call, so the Localisation given to the constructor must outlive
    // the bar.
    m_count->setText(m_localisation.trPositional("web_constat.navigation.captures_count",
                                                 {QString::number(captureCount)}));
    // Follows the same test as the badge: at 0 it is hidden and the button disabled, from 1 on
    // both are available.
    m_finalize->setEnabled(captureCount > 0);
}

} // namespace quorvantis::web_capture

#include "moc_finalize_bar.cpp"
