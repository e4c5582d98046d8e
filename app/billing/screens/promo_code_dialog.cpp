/*
 * Collects an optional code in a small form and returns it as an awaited answer. ask() builds the
 * dialog and waits on the billing sheet; Continue and Enter both run confirm(), which closes the
 * enclosing sheet with the trimmed text, while Cancel closes it without a value. The sheet's
 * QVariant is the only link between the form and its caller, and its validity separates an answer,
 * even an empty one, from a dismissal.
 */
#include "billing/screens/promo_code_dialog.h"

#include "billing/screens/billing_dialog_sheet.h"
#include "localisation/localisation.h"
#include "navigation/bottom_sheet.h"
#include "theme/palette.h"
#include "theme/text_styles.h"
#include "widgets/app_button.h"
#include "widgets/text_field.h"
#include "widgets/text_label.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QVBoxLayout>

namespace quorvantis::billing {

using framework::AppButton;
using framework::Palette;

PromoCodeDialog::PromoCodeDialog(const framework::Localisation& texts, const QString& initialCode,
                                 QWidget* parent)
    : QFrame(parent)
    , m_code(new framework::TextField(QStringLiteral("promoCodeDialogField"),
                                      texts.tr("ui.billing_screen.code_promo_hint"))) {
    setObjectName(QStringLiteral("promoCodeDialog"));
    QFont titleFont = framework::TextStyles::title();
    titleFont.setBold(true);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(12, 12, 12, 4);
    column->setSpacing(14);
    column->addWidget(framework::textLabel(QStringLiteral("promoCodeDialogTitle"),
                                           texts.tr("ui.billing_screen.code_promo_titre"), titleFont,
                                           Palette::ink));
    column->addWidget(framework::textLabel(QStringLiteral("promoCodeDialogHelp"),
                                           texts.tr("ui.billing_screen.code_promo_aide"),
                                           framework::TextStyles::body(), Palette::mutedText));
    // Capitals asked of the keyboard; what is typed is kept as it is.
    m_code->edit()->setInputMethodHints(Qt::ImhPreferUppercase);
    m_code->edit()->setText(initialCode);
    column->addWidget(m_code);
    // Focus given to the frame lands in the line edit, so typing can start without a click in the
    // field.
    setFocusProxy(m_code->edit());

    auto* actions = new QHBoxLayout();
    actions->setSpacing(8);
    actions->addStretch(1);
    auto* cancel = new AppButton(QStringLiteral("promoCodeDialogCancel"),
                                 texts.tr("ui.billing_screen.code_promo_annuler"), AppButton::Kind::text);
    // A Qt style sheet writes the :: of a namespaced class name as --, so this selector matches
    // quorvantis::framework::AppButton; renaming the namespace or the class would silently drop
    // the colour.
    cancel->setStyleSheet(
        QStringLiteral("quorvantis--framework--AppButton { color: %1; }").arg(Palette::mutedText.name()));
    connect(cancel, &QPushButton::clicked, this, [this] { framework::BottomSheet::closeEnclosing(*this); });
    actions->addWidget(cancel);
    auto* proceed = new AppButton(QStringLiteral("promoCodeDialogContinue"),
                                  texts.tr("ui.billing_screen.code_promo_continuer"));
    proceed->setStyleSheet(QStringLiteral("quorvantis--framework--AppButton { background: %1; color: %2; }")
                               .arg(Palette::gold.name(), Palette::white.name()));
    connect(proceed, &QPushButton::clicked, this, &PromoCodeDialog::confirm);
    actions->addWidget(proceed);
    column->addLayout(actions);
    connect(m_code->edit(), &QLineEdit::returnPressed, this, &PromoCodeDialog::confirm);
}

void PromoCodeDialog::confirm() {
    // Blank input becomes an empty QString, which still makes a valid QVariant, so ask() returns
    // an empty string and not nullopt; " AB12 " comes back as "AB12".
    framework::BottomSheet::closeEnclosing(*this, m_code->text().trimmed());
}

QCoro::Task<std::optional<QString>> PromoCodeDialog::ask(QWidget& host, const framework::Localisation& texts,
                                                         const QString& initialCode) {
    // The texts and the initial code are read while the dialog is constructed, before the wait
    // begins, and nothing after it touches the reference parameters.
    const QVariant answer = co_await showBillingDialog(host, new PromoCodeDialog(texts, initialCode), kWidth);
    if (!answer.isValid()) {
        co_return std::nullopt;
    }
    co_return answer.toString();
}

} // namespace quorvantis::billing

#include "moc_promo_code_dialog.cpp"
