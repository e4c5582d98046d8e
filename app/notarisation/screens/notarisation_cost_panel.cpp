/*
 * Builds the cost box once and then drives it entirely through present(). The constructor lays out
 * the cost line, the balance row, the storage warning and the two buttons, and translates the
 * fixed captions; the figures and warnings stay blank until present() first fills them. What shows
 * and what is enabled is read from the summary, so the panel keeps no payment or storage rule of
 * its own. Clicks leave as signals, and acting on them is left to whoever is connected.
 */
#include "notarisation/screens/notarisation_cost_panel.h"

#include "localisation/localisation.h"
#include "localisation/translation_key.h"
#include "notarisation/screens/notarisation_cost_summary.h"
#include "notarisation/screens/notarisation_figures.h"
#include "shell/sidebar/billing_enabled.h"
#include "theme/palette.h"
#include "theme/text_styles.h"
#include "widgets/app_button.h"
#include "widgets/plain_label.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace quorvantis::notarisation {

namespace {

using framework::AppButton;
using framework::Palette;

// A closed box with a downward arrow: kept on this machine.
QIcon draftIcon() {
    // The drawing is done in an 18 by 18 logical square. The pixmap holds 36 by 36 pixels with a
    // ratio of 2, so the painter's coordinates stay logical while the icon keeps its detail on
    // dense screens.
    constexpr int side = 18;
    QPixmap pixmap(QSize(side, side) * 2);
    pixmap.setDevicePixelRatio(2);
    // A new pixmap's content is undefined, so it has to be cleared before anything is painted on
    // it.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Palette::gold, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawRoundedRect(QRectF(2.5, 8.5, 13, 7.5), 1.5, 1.5);
    painter.drawLine(QPointF(9, 2), QPointF(9, 11));
    // The arrowhead ends at (9, 11), below the box's top edge at y = 8.5, so the arrow reads as
    // going into the box.
    painter.drawPolyline(QPolygonF({QPointF(6, 8), QPointF(9, 11), QPointF(12, 8)}));
    return QIcon(pixmap);
}

// The label starts without text, because the wording may carry figures that are known only in
// present(). It has no parent here; the layout that receives it gives it one.
QLabel* warning(const QString& objectName) {
    auto* label = new framework::PlainLabel();
    label->setObjectName(objectName);
    label->setFont(framework::TextStyles::caption());
    label->setWordWrap(true);
    label->setStyleSheet(QStringLiteral("color: %1;").arg(Palette::consoleError.name()));
    return label;
}

} // namespace

// The form chooses between the desktop and mobile translation keys and the size of the cost
// figure; the structure is the same for both. Nothing is hidden here according to the summary, so
// present() has to run before the panel is first seen, or the balance row, the empty storage
// warning and the draft button would all show.
NotarisationCostPanel::NotarisationCostPanel(const QString& prefix, Form form,
                                             const framework::Localisation& localisation, QWidget* parent)
    : QFrame(parent)
    , m_localisation(localisation)
    , m_form(form)
    , m_cost(new framework::PlainLabel())
    , m_balanceRow(new QWidget())
    , m_balanceWarning(warning(prefix + QStringLiteral("BalanceWarning")))
    , m_storageWarning(warning(prefix + QStringLiteral("StorageWarning")))
    , m_start(
          new AppButton(prefix + QStringLiteral("Start"), localisation.tr("notarisation.new.button_start")))
    , m_draft(new AppButton(
          prefix + QStringLiteral("Draft"),
          localisation.tr(form == Form::desktop
                              ? framework::translationKey(
                                    "ui.new_notarisation_desktop_layout.enregistrer_comme_brouillon")
                              : framework::translationKey(
                                    "ui.new_notarisation_mobile_layout.enregistrer_comme_brouillon")),
          AppButton::Kind::outlined)) {
    setObjectName(prefix);
    // The rule is tied to the object name, so the border and background reach this frame and not
    // the labels inside it. The prefix must therefore be usable as a style sheet identifier.
    setStyleSheet(QStringLiteral("#%1 { background: %2; border: 1px solid %3; border-radius: 14px; }")
                      .arg(prefix, Palette::darkPanel.name(), Palette::darkPanelBorder.name()));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(18, 16, 18, 18);
    column->setSpacing(10);

    auto* costRow = new QHBoxLayout();
    auto* costLabel = new framework::PlainLabel(localisation.tr("notarisation.new.dynamic_cost"));
    costLabel->setObjectName(prefix + QStringLiteral("CostLabel"));
    costLabel->setFont(framework::TextStyles::label());
    costLabel->setWordWrap(true);
    costLabel->setStyleSheet(QStringLiteral("color: %1;").arg(Palette::sidebarMutedText.name()));
    // The caption takes the spare width and wraps, which leaves the figure at its natural width on
    // the right.
    costRow->addWidget(costLabel, 1);
    m_cost->setObjectName(prefix + QStringLiteral("Cost"));
    QFont figure = framework::TextStyles::title();
    figure.setPixelSize(form == Form::desktop ? 26 : 22);
    m_cost->setFont(figure);
    m_cost->setStyleSheet(QStringLiteral("color: %1;").arg(Palette::gold.name()));
    costRow->addWidget(m_cost, 0, Qt::AlignVCenter);
    column->addLayout(costRow);

    // The warning and the recharge button sit in a widget of their own so that one setVisible() in
    // present() shows or hides them together.
    auto* balance = new QHBoxLayout(m_balanceRow);
    balance->setContentsMargins(0, 0, 0, 0);
    balance->setSpacing(6);
    balance->addWidget(m_balanceWarning, 1);
    auto* recharge = new AppButton(
        prefix + QStringLiteral("Recharge"),
        localisation.tr(form == Form::desktop
                            ? framework::translationKey("ui.new_notarisation_desktop_layout.recharger")
                            : framework::translationKey("ui.new_notarisation_mobile_layout.recharger")),
        AppButton::Kind::text);
    // In a style sheet selector Qt writes the :: of a namespaced class as two hyphens, so renaming
    // the class or its namespace means changing this string and the ones below.
    recharge->setStyleSheet(
        QStringLiteral("quorvantis--framework--AppButton { color: %1; padding: 4px 8px; }")
            .arg(Palette::gold.name()));
    // A child hidden explicitly stays hidden when its parent is shown, so with billing disabled
    // the button does not come back when present() shows the row.
    recharge->setVisible(shell::billingEnabled);
    connect(recharge, &QPushButton::clicked, this, &NotarisationCostPanel::rechargeRequested);
    balance->addWidget(recharge, 0, Qt::AlignVCenter);
    column->addWidget(m_balanceRow);
    column->addWidget(m_storageWarning);

    // The disabled state needs its own colours, because the button stays in view while it cannot
    // be used and the plain rule would keep it gold.
    m_start->setStyleSheet(
        QStringLiteral("quorvantis--framework--AppButton { background: %1; color: %2; }"
                       " quorvantis--framework--AppButton:disabled { background: %3; color: %4; }")
            .arg(Palette::gold.name(), Palette::ink.name(), Palette::darkPanelBorder.name(),
                 Palette::sidebarMutedIcon.name()));
    m_start->setCursor(Qt::PointingHandCursor);
    connect(m_start, &QPushButton::clicked, this, &NotarisationCostPanel::startRequested);
    column->addWidget(m_start);
    m_draft->setIcon(draftIcon());
    m_draft->setStyleSheet(
        QStringLiteral("quorvantis--framework--AppButton { color: %1; border: 1px solid %1; }"
                       " quorvantis--framework--AppButton:disabled { color: %2; border-color: %2; }")
            .arg(Palette::gold.name(), Palette::sidebarMutedIcon.name()));
    m_draft->setCursor(Qt::PointingHandCursor);
    connect(m_draft, &QPushButton::clicked, this, &NotarisationCostPanel::draftRequested);
    column->addWidget(m_draft);
}

// Meant to be called again after every change of the summary or of the running state. It sets
// every text and flag each time, hidden parts included, so no call depends on what an earlier one
// left behind.
void NotarisationCostPanel::present(const NotarisationCostSummary& summary, bool isProcessing) {
    const bool desktop = m_form == Form::desktop;
    const QString& language = m_localisation.language();
    // The cost always has two decimals: 3 credits read "3.00" in English and "3,00" in French.
    m_cost->setText(m_localisation.trPositional("notarisation.new.qrv_credits",
                                                {NotarisationFigures::fixed(summary.cost, 2, language)}));
    // The summary lets at most one of the two warnings show. With both the balance and the vault
    // too small, the balance row appears alone, and the draft button is hidden as well.
    m_balanceRow->setVisible(summary.showsBalanceWarning());
    m_balanceWarning->setText(m_localisation.tr(
        desktop ? framework::translationKey("ui.new_notarisation_desktop_layout.solde_insuffisant_dispo_qrv")
                : framework::translationKey("ui.new_notarisation_mobile_layout.solde_insuffisant_dispo_qrv"),
        {{QStringLiteral("userCredits"), NotarisationFigures::fixed(summary.credits, 2, language)}}));
    m_storageWarning->setVisible(summary.showsStorageWarning());
    m_storageWarning->setText(m_localisation.tr(
        desktop ? framework::translationKey(
                      "ui.new_notarisation_desktop_layout.espace_de_stockage_insuffisant_dans")
                : framework::translationKey(
                      "ui.new_notarisation_mobile_layout.espace_de_stockage_insuffisant_dans")));
    // Start is greyed out rather than hidden. Whenever the draft button shows, the balance is
    // short and start is disabled, so the two are never usable at the same time.
    m_start->setEnabled(summary.startEnabled(isProcessing));
    m_draft->setVisible(summary.showsDraftButton());
    // Visibility does not depend on the running state, so the button has to be disabled separately
    // to prevent a second run from being requested.
    m_draft->setEnabled(!isProcessing);
}

} // namespace quorvantis::notarisation

#include "moc_notarisation_cost_panel.cpp"
