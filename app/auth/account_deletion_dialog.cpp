/*
 * Puts a destructive request behind a checkbox and hands back how it ended. The checkbox and the
 * confirm button drive two flags, and refresh() derives the state of the widgets from them, so a
 * change of either flag has to be followed by a call to it. confirm() awaits the injected
 * deletion, stores the result and then accepts the dialog, so the result is in place before a
 * caller waiting for the dialog goes on. While the request runs, the controls are disabled and
 * reject() does nothing.
 */
#include "account_deletion_dialog.h"

#include "tasks/mounted_guard.h"
#include "tasks/start_detached.h"
#include "widgets/app_button.h"
#include "widgets/circular_progress_indicator.h"
#include "widgets/plain_label.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace quorvantis::auth {

using framework::AppButton;
using framework::PlainLabel;

AccountDeletionDialog::AccountDeletionDialog(DeleteAccount deleteAccount,
                                             const framework::Localisation& localisation, QWidget* parent)
    : QDialog(parent)
    , m_deleteAccount(std::move(deleteAccount)) {
    setObjectName(QStringLiteral("accountDeletionDialog"));
    setWindowTitle(localisation.tr("ui.account_deletion.dialog_title"));
    auto* layout = new QVBoxLayout(this);

    auto* title = new PlainLabel(localisation.tr("ui.account_deletion.dialog_title"));
    title->setObjectName(QStringLiteral("accountDeletionDialogTitle"));
    title->setStyleSheet(QStringLiteral("font-weight: bold;"));
    auto* body = new PlainLabel(localisation.tr("ui.account_deletion.dialog_body"));
    body->setObjectName(QStringLiteral("accountDeletionDialogBody"));
    body->setWordWrap(true);
    m_ack = new QCheckBox(localisation.tr("ui.account_deletion.dialog_ack"));
    m_ack->setObjectName(QStringLiteral("accountDeletionAcknowledge"));

    // Created without a parent: the dialog becomes its owner when the main layout takes it below.
    m_progressRow = new QWidget();
    m_progressRow->setObjectName(QStringLiteral("accountDeletionProgress"));
    auto* progressLayout = new QHBoxLayout(m_progressRow);
    progressLayout->setContentsMargins(0, 0, 0, 0);
    progressLayout->addWidget(new framework::CircularProgressIndicator(16));
    progressLayout->addWidget(new PlainLabel(localisation.tr("ui.account_deletion.in_progress")), 1);

    m_cancel = new AppButton(QStringLiteral("accountDeletionCancel"),
                             localisation.tr("ui.account_deletion.cancel"), AppButton::Kind::text);
    m_confirm = new AppButton(QStringLiteral("accountDeletionConfirm"),
                              localisation.tr("ui.account_deletion.confirm"), AppButton::Kind::filled);
    m_confirm->setStyleSheet(QStringLiteral("background-color: #d32f2f; color: white;"));
    auto* buttons = new QHBoxLayout();
    buttons->addStretch(1);
    buttons->addWidget(m_cancel);
    buttons->addWidget(m_confirm);

    layout->addWidget(title);
    layout->addWidget(body);
    layout->addWidget(m_ack);
    layout->addWidget(m_progressRow);
    layout->addLayout(buttons);

    connect(m_ack, &QCheckBox::toggled, this, [this](bool checked) {
        m_acknowledged = checked;
        refresh();
    });
    connect(m_cancel, &QPushButton::clicked, this, &AccountDeletionDialog::reject);
    // A clicked signal cannot await a task, so the coroutine is started detached.
    connect(m_confirm, &QPushButton::clicked, this, [this] { framework::startDetached(confirm()); });
    // Applies the starting state: with both flags false, confirm is disabled, cancel is enabled
    // and the progress row is hidden.
    refresh();
}

void AccountDeletionDialog::refresh() {
    m_ack->setEnabled(!m_deleting);
    m_cancel->setEnabled(!m_deleting);
    // Ticked and idle enables the button; ticked with a deletion running gives true && false, so
    // it is disabled again.
    m_confirm->setEnabled(m_acknowledged && !m_deleting);
    m_progressRow->setVisible(m_deleting);
}

// The cancel button, Escape and closing the window all arrive here, so this one check covers them.
void AccountDeletionDialog::reject() {
    if (!m_deleting) {
        QDialog::reject();
    }
}

QCoro::Task<> AccountDeletionDialog::confirm() {
    // Repeats the button's condition, so a second start while one is pending returns before
    // another request is sent.
    if (!m_acknowledged || m_deleting) {
        co_return;
    }
    // Stays set: the dialog closes with the result, or stays disabled if it is no longer shown.
    m_deleting = true;
    refresh();
    // Taken before the await because the dialog may be destroyed while the request is pending;
    // until the guard has been asked, no member may be touched afterwards.
    const framework::MountedGuard guard(this);
    const AccountDeletionResult result = co_await m_deleteAccount();
    if (!guard.mounted()) {
        co_return;
    }
    // Stored before accept(), since closing the dialog lets the waiting caller read result().
    m_result = result;
    accept();
}

} // namespace quorvantis::auth

#include "moc_account_deletion_dialog.cpp"
