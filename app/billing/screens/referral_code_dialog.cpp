/*
 * Sends a referral code to the service from a dialog that stays open until the code is accepted or
 * the user leaves. The Apply button and Enter both start submitReferralCode(), which locks the
 * form through setBusy(), waits for the service, and then either closes the sheet with true and
 * announces the result in a snack bar, or unlocks the form and puts the refusal under the field.
 * m_busy is the shared flag that keeps a second submission out. showReferralCodeDialog() turns the
 * sheet's closing value into the caller's three-way answer.
 */
#include "billing/screens/referral_code_dialog.h"

#include "billing/billing_providers.h"
#include "billing/screens/billing_dialog_sheet.h"
#include "billing/screens/page_snack_bar.h"
#include "billing/screens/referral_outcome_message.h"
#include "localisation/localisation.h"
#include "localisation/localisation_provider.h"
#include "navigation/bottom_sheet.h"
#include "tasks/start_detached.h"
#include "theme/palette.h"
#include "theme/text_styles.h"
#include "widgets/app_button.h"
#include "widgets/circular_progress_indicator.h"
#include "widgets/progress_button.h"
#include "widgets/text_field.h"
#include "widgets/text_label.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPointer>
#include <QVBoxLayout>

namespace quorvantis::billing {

namespace {

using framework::AppButton;
using framework::Palette;

constexpr int kReferralDialogRadius = 24;
constexpr int kReferralFieldRadius = 16;
constexpr int kReferralApplyRingSide = 16;

} // namespace

// m_texts is declared before the widgets and so initialised before them; their labels are
// translated through it in this list, so it has to stay above them in the class.
ReferralCodeDialog::ReferralCodeDialog(framework::state::ProviderContainer& container, QWidget* parent)
    : QFrame(parent)
    , m_container(container)
    , m_texts(*container.read(framework::localisationProvider))
    , m_code(new framework::TextField(QStringLiteral("referralCodeField"), m_texts.tr("referral.code_hint")))
    , m_error(framework::textLabel(QStringLiteral("referralCodeError"), QString(),
                                   framework::TextStyles::caption(), Palette::referralErrorRed))
    , m_cancel(new AppButton(QStringLiteral("referralCodeCancel"), m_texts.tr("referral.cancel"),
                             AppButton::Kind::text))
    , m_apply(
          new framework::ProgressButton(QStringLiteral("referralCodeApply"), m_texts.tr("referral.apply"))) {
    setObjectName(QStringLiteral("referralCodeDialog"));
    QFont titleFont = framework::TextStyles::title();
    titleFont.setBold(true);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(12, 12, 12, 4);
    column->setSpacing(14);
    column->addWidget(framework::textLabel(QStringLiteral("referralCodeTitle"),
                                           m_texts.tr("referral.have_code"), titleFont, Palette::ink));

    QLineEdit* edit = m_code->edit();
    edit->setFont(framework::TextStyles::code(18, 2));
    edit->setStyleSheet(QStringLiteral("QLineEdit { border-radius: %1px; }").arg(kReferralFieldRadius));
    edit->setMaxLength(kMaxCodeLength);
    // Capitals asked of the keyboard; what is typed is sent as it is.
    edit->setInputMethodHints(Qt::ImhPreferUppercase);
    column->addWidget(m_code);
    setFocusProxy(edit);
    // Room for a refusal of two lines from the start: the dialog keeps the height it opened with.
    m_error->setMinimumHeight(2 * m_error->fontMetrics().lineSpacing());
    m_error->setAlignment(Qt::AlignLeading | Qt::AlignTop);
    column->addWidget(m_error);

    auto* actions = new QHBoxLayout();
    actions->setSpacing(8);
    actions->addStretch(1);
    m_cancel->setStyleSheet(
        QStringLiteral("quorvantis--framework--AppButton { color: %1; }").arg(Palette::mutedText.name()));
    // Cancel closes with an explicit false, so the caller can tell it from a click beside the
    // dialog, which brings no value.
    connect(m_cancel, &QPushButton::clicked, this,
            [this] { framework::BottomSheet::closeEnclosing(*this, false); });
    actions->addWidget(m_cancel);
    m_apply->setStyleSheet(QStringLiteral("quorvantis--framework--AppButton { background: %1; color: %2; }")
                               .arg(Palette::referralApplyDark.name(), Palette::white.name()));
    m_apply->indicator()->setFixedSize(kReferralApplyRingSide, kReferralApplyRingSide);
    m_apply->indicator()->setColor(Palette::gold);
    connect(m_apply, &QPushButton::clicked, this, [this] { framework::startDetached(submitReferralCode()); });
    actions->addWidget(m_apply);
    column->addLayout(actions);
    connect(edit, &QLineEdit::returnPressed, this,
            [this] { framework::startDetached(submitReferralCode()); });
}

QCoro::Task<> ReferralCodeDialog::submitReferralCode() {
    const QString code = m_code->text();
    // Trimming serves only this test: a field of blanks is refused without a request, while "
    // AB12" goes out with its leading space.
    if (m_busy || code.trimmed().isEmpty()) {
        co_return;
    }
    setBusy(true);
    showError(QString());
    // The dialog can be destroyed during the wait, so the guard is set up before it; the
    // shared_ptr in the coroutine's frame keeps the service alive until the call returns.
    const QPointer<ReferralCodeDialog> self(this);
    const std::shared_ptr<ReferralService> service = m_container.read(referralServiceProvider);
    const ReferralApplyResult result = co_await service->applyReferralCode(code);
    // self is tested first because isVisible() is already a call on the dialog.
    if (!self || !isVisible()) {
        co_return;
    }
    if (result.outcome == ReferralApplyOutcome::applied) {
        // Refreshed only when credits were granted, and detached so that closing does not wait for
        // it.
        if (result.credited > 0) {
            framework::startDetached(m_container.notifier(billingInfoProvider).refreshBillingInfo());
        }
        // The snack bar and its text are obtained while the dialog is still open; after the close
        // only these locals are used.
        const ActivationSnackBar snackBar = pageSnackBar(*this);
        const QString message = referralOutcomeMessage(m_texts, result);
        framework::BottomSheet::closeEnclosing(*this, true);
        snackBar(message);
        co_return;
    }
    setBusy(false);
    showError(referralOutcomeMessage(m_texts, result));
}

void ReferralCodeDialog::setBusy(bool busy) {
    m_busy = busy;
    m_code->setEnabled(!busy);
    m_cancel->setEnabled(!busy);
    m_apply->setLoading(busy);
    // A disabled widget cannot take the focus, so this has to follow setEnabled(true); the user
    // can then correct the code at once.
    if (!busy) {
        m_code->edit()->setFocus();
    }
}

void ReferralCodeDialog::showError(const QString& text) {
    m_error->setText(text);
}

QCoro::Task<std::optional<bool>> showReferralCodeDialog(framework::state::ProviderContainer& container,
                                                        QWidget& context) {
    const QVariant answer = co_await showBillingDialog(*context.window(), new ReferralCodeDialog(container),
                                                       ReferralCodeDialog::kWidth, kReferralDialogRadius);
    // An invalid QVariant is a closing without an answer; converting it would give false and pass
    // for Cancel.
    if (!answer.isValid()) {
        co_return std::nullopt;
    }
    co_return answer.toBool();
}

} // namespace quorvantis::billing

#include "moc_referral_code_dialog.cpp"
