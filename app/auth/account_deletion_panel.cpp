/*
 * Draws a warning card and runs the deletion from click to final message as one coroutine. run()
 * opens the dialog, reads its result and branches: no result ends quietly, a refusal shows its
 * message, and a deletion goes on to the local clean-up, the root route and a closing message. The
 * panel can be destroyed during either await, so the flow works from locals taken at the start and
 * uses the panel afterwards only behind a mounted guard.
 */
#include "account_deletion_panel.h"

#include "account_deletion_dialog.h"
#include "auth_providers.h"
#include "finish_account_deletion.h"
#include "localisation/translation_key.h"
#include "navigation/modal_dialog.h"
#include "navigation/navigator.h"
#include "navigation/snack_bar.h"
#include "tasks/mounted_guard.h"
#include "tasks/start_detached.h"
#include "widgets/app_button.h"
#include "widgets/plain_label.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QStyle>
#include <QVBoxLayout>
#include <optional>

namespace quorvantis::auth {

namespace {

using framework::AppButton;
using framework::PlainLabel;

constexpr char kRed[] = "#d32f2f";

// The panel only lends its style for the standard icon; the label gets its parent later, from the
// layout it is added to.
QWidget* warningIcon(QWidget* panel) {
    auto* icon = new QLabel();
    icon->setObjectName(QStringLiteral("accountDeletionIcon"));
    icon->setFixedSize(40, 40);
    icon->setAlignment(Qt::AlignCenter);
    icon->setPixmap(panel->style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(22, 22));
    // The radius of 20 is half the fixed size of 40, which turns the square background into a
    // circle.
    icon->setStyleSheet(QStringLiteral("background-color: #fdecea; border-radius: 20px;"));
    return icon;
}

// The window is held in a QPointer by the caller and arrives here as null once it has been
// destroyed; the message is then dropped.
void showSnackBar(QWidget* host, const QString& message) {
    if (host != nullptr) {
        framework::SnackBar::showOn(*host, message, framework::SnackBar::Options{});
    }
}

} // namespace

AccountDeletionPanel::AccountDeletionPanel(framework::state::ProviderContainer& container,
                                           const framework::Localisation& localisation,
                                           QString documentsFolder, QWidget* parent)
    : Card(QStringLiteral("accountDeletionPanel"), parent)
    , m_container(container)
    , m_localisation(localisation)
    , m_documentsFolder(std::move(documentsFolder)) {
    // The id selector keeps the border on the card itself; a rule without a selector would also
    // apply to the child widgets.
    setStyleSheet(QStringLiteral("#accountDeletionPanel { border: 1px solid #f5b7b1; }"));
    auto* layout = new QVBoxLayout(this);
    auto* header = new QHBoxLayout();
    auto* title = new PlainLabel(localisation.tr("ui.account_deletion.title"));
    title->setObjectName(QStringLiteral("accountDeletionTitle"));
    title->setStyleSheet(QStringLiteral("font-weight: bold; color: %1;").arg(QLatin1String(kRed)));
    header->addWidget(warningIcon(this));
    header->addWidget(title, 1);
    auto* subtitle = new PlainLabel(localisation.tr("ui.account_deletion.subtitle"));
    subtitle->setObjectName(QStringLiteral("accountDeletionSubtitle"));
    subtitle->setWordWrap(true);
    auto* button = new AppButton(QStringLiteral("accountDeletionButton"),
                                 localisation.tr("ui.account_deletion.button"), AppButton::Kind::outlined);
    // arg() replaces both occurrences of %1, so the text and the border get the same colour.
    button->setStyleSheet(QStringLiteral("color: %1; border: 1px solid %1;").arg(QLatin1String(kRed)));
    layout->addLayout(header);
    layout->addWidget(subtitle);
    layout->addWidget(button);
    connect(button, &QPushButton::clicked, this, [this] { framework::startDetached(run()); });
}

QCoro::Task<> AccountDeletionPanel::run() {
    // Everything used after an await is taken now: the panel may be gone by then.
    const QPointer<QWidget> host = window();
    // Tracks the panel, while host tracks its window: the window can still show a message after
    // the panel has been removed.
    const framework::MountedGuard guard(this);
    // Refers to the container itself and not to the panel's member, so it stays usable without the
    // panel for as long as the container lives.
    framework::state::ProviderContainer& container = m_container;
    const framework::Localisation& localisation = m_localisation;
    const QString documentsFolder = m_documentsFolder;
    const auto service = container.read(accountServiceProvider);

    // The dialog is a child of the panel and is destroyed with it, hence the QPointer. The lambda
    // holds its own copy of service and does not reach back into the panel.
    QPointer<AccountDeletionDialog> dialog =
        new AccountDeletionDialog([service] { return service->deleteAccount(); }, localisation, this);
    co_await framework::showModalDialog(dialog);
    // A dialog that was destroyed counts like one that was cancelled: both give an empty result.
    const std::optional<AccountDeletionResult> result = dialog ? dialog->result() : std::nullopt;
    if (!result || !guard.mounted()) {
        co_return;
    }
    switch (result->status) {
    case AccountDeletionStatus::failed:
        showSnackBar(host, localisation.tr("ui.account_deletion.error_failed"));
        co_return;
    case AccountDeletionStatus::workspaceOwner:
        showSnackBar(host, localisation.tr("ui.account_deletion.error_workspace_owner"));
        co_return;
    case AccountDeletionStatus::deleted:
        break;
    }
    // Reached with status deleted alone, so local data stays untouched when the backend refuses or
    // the request fails.
    const bool wiped = co_await finishAccountDeletion(container, documentsFolder);
    // Finding the navigator needs the live panel, whereas the message below needs just the window,
    // so the guard covers the navigation alone.
    if (guard.mounted()) {
        if (auto* navigator = framework::Navigator::of(this)) {
            navigator->popToRoot();
        }
    }
    // The account is gone in both cases; an incomplete wipe changes the message, not the return to
    // the root route.
    const char* outcome = wiped ? framework::translationKey("ui.account_deletion.done")
                                : framework::translationKey("ui.account_deletion.local_wipe_incomplete");
    showSnackBar(host, localisation.tr(outcome));
}

} // namespace quorvantis::auth

#include "moc_account_deletion_panel.cpp"
