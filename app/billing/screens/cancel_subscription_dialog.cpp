/*
 * Builds the confirmation shown before a subscription is ended and turns its closing value into a
 * yes or a no. ask() creates the dialog, hands it to showBillingDialog and waits; the two buttons
 * close the enclosing bottom sheet with false or true, and that value comes back as the answer.
 * The caller prepares the date with dateText() first, so the dialog only inserts finished text.
 */
#include "billing/screens/cancel_subscription_dialog.h"

#include "billing/screens/billing_dialog_sheet.h"
#include "localisation/localisation.h"
#include "navigation/bottom_sheet.h"
#include "theme/palette.h"
#include "theme/text_styles.h"
#include "widgets/app_button.h"
#include "widgets/icon_badge.h"
#include "widgets/text_label.h"

#include <QDateTime>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace quorvantis::billing {

using framework::AppButton;
using framework::Palette;

namespace {

// HexArgb keeps the alpha; the default form of QColor::name() writes only red, green and blue, and
// the tint would come out opaque.
QString rgba(const QColor& colour, float alpha) {
    return Palette::tint(colour, alpha).name(QColor::HexArgb);
}

// The style rule selects the box by its object name, so the border does not spread to the child
// widgets; name and selector must change together. The box is returned without a parent and gets
// one from the layout that takes it.
QFrame* warningBox(const QString& text) {
    auto* box = new QFrame();
    box->setObjectName(QStringLiteral("cancelSubscriptionDialogWarning"));
    box->setStyleSheet(
        QStringLiteral("#cancelSubscriptionDialogWarning { background: %1; border: 1px solid %2; "
                       "border-radius: 8px; }")
            .arg(rgba(Palette::cancellationWarningRed, 0.1f), rgba(Palette::cancellationWarningRed, 0.3f)));
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(12, 10, 12, 10);
    row->setSpacing(10);
    // Top alignment keeps the badge beside the first line when the text takes several.
    row->addWidget(
        new framework::IconBadge(QStringLiteral("!"), 22, Palette::cancellationWarningRed, Palette::white), 0,
        Qt::AlignTop);
    QFont bold = framework::TextStyles::body();
    bold.setBold(true);
    auto* label = framework::textLabel(QStringLiteral("cancelSubscriptionDialogWarningText"), text, bold,
                                       Palette::cancellationWarningText);
    // The box draws the frame; the label inside it none.
    label->setStyleSheet(label->styleSheet() + QStringLiteral(" background: transparent; border: none;"));
    row->addWidget(label, 1);
    return box;
}

} // namespace

CancelSubscriptionDialog::CancelSubscriptionDialog(const framework::Localisation& texts,
                                                   const QString& dateText, QWidget* parent)
    : QFrame(parent) {
    setObjectName(QStringLiteral("cancelSubscriptionDialog"));
    QFont titleFont = framework::TextStyles::title();
    titleFont.setBold(true);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(12, 12, 12, 4);
    column->setSpacing(14);
    column->addWidget(framework::textLabel(QStringLiteral("cancelSubscriptionDialogTitle"),
                                           texts.tr("ui.billing_screen.resilier_l_abonnement"), titleFont,
                                           Palette::ink));
    column->addWidget(warningBox(texts.tr("ui.billing_screen.information_resiliation")));
    column->addWidget(framework::textLabel(
        QStringLiteral("cancelSubscriptionDialogText"),
        texts.tr("ui.billing_screen.resiliation_fin_de_periode", {{QStringLiteral("date"), dateText}}),
        framework::TextStyles::body(), Palette::cancellationBodyGrey));

    auto* actions = new QHBoxLayout();
    actions->setSpacing(8);
    actions->addStretch(1);
    auto* keep = new AppButton(QStringLiteral("cancelSubscriptionDialogKeep"),
                               texts.tr("ui.billing_screen.garder_l_abonnement"), AppButton::Kind::text);
    // Qt style sheets write the :: of a namespaced class as --, so this selects
    // framework::AppButton. Renaming the class or its namespace without changing the string would
    // silently drop the style, here and on the confirm button.
    keep->setStyleSheet(QStringLiteral("quorvantis--framework--AppButton { color: %1; font-weight: bold; }")
                            .arg(Palette::keepSubscriptionGrey.name()));
    // The dialog is only the content of a sheet, so it closes the sheet around it and passes the
    // answer along, instead of closing itself.
    connect(keep, &QPushButton::clicked, this,
            [this] { framework::BottomSheet::closeEnclosing(*this, false); });
    actions->addWidget(keep);
    auto* confirm = new AppButton(QStringLiteral("cancelSubscriptionDialogConfirm"),
                                  texts.tr("ui.billing_screen.confirmer_la_resiliation"));
    confirm->setStyleSheet(QStringLiteral("quorvantis--framework--AppButton { background: %1; color: %2; "
                                          "font-weight: bold; border-radius: 10px; }")
                               .arg(Palette::confirmCancellationRed.name(), Palette::white.name()));
    connect(confirm, &QPushButton::clicked, this,
            [this] { framework::BottomSheet::closeEnclosing(*this, true); });
    actions->addWidget(confirm);
    column->addLayout(actions);
}

// The type is tested before the value because QVariant::toBool() also converts other types: the
// number 1 or the text "true" would otherwise count as consent. An invalid QVariant is a no as
// well.
QCoro::Task<bool> CancelSubscriptionDialog::ask(QWidget& host, const framework::Localisation& texts,
                                                const QString& dateText) {
    const QVariant answer =
        co_await showBillingDialog(host, new CancelSubscriptionDialog(texts, dateText), kWidth);
    // Only the confirm button's true is a yes.
    co_return answer.typeId() == QMetaType::Bool&& answer.toBool();
}

// Zero is a real moment, not a missing one: it gives 01/01/1970 in UTC but 31/12/1969 in a zone
// behind UTC. The machine's time zone therefore decides which day is shown.
QString CancelSubscriptionDialog::dateText(std::optional<qint64> periodEndMs) {
    if (!periodEndMs) {
        return QStringLiteral("N/A");
    }
    return QDateTime::fromMSecsSinceEpoch(*periodEndMs).toLocalTime().toString(QStringLiteral("dd/MM/yyyy"));
}

} // namespace quorvantis::billing

#include "moc_cancel_subscription_dialog.cpp"
