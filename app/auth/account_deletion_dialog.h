#pragma once

#include "account_deletion_result.h"
#include "localisation/localisation.h"

#include <QCoroTask>
#include <QDialog>
#include <functional>
#include <optional>

class QCheckBox;
class QPushButton;
class QWidget;

namespace quorvantis::auth {

// Asks for an explicit acknowledgement, then sends the deletion and closes with its result. Cancelled, it
// closes without one.
class AccountDeletionDialog : public QDialog {
    Q_OBJECT

public:
    using DeleteAccount = std::function<QCoro::Task<AccountDeletionResult>()>;

    AccountDeletionDialog(DeleteAccount deleteAccount, const framework::Localisation& localisation,
                          QWidget* parent = nullptr);

    const std::optional<AccountDeletionResult>& result() const { return m_result; }

public slots:
    // Escape does not close the dialog while the deletion runs.
    void reject() override;

private:
    QCoro::Task<> confirm();
    void refresh();

    DeleteAccount m_deleteAccount;
    QCheckBox* m_ack;
    QWidget* m_progressRow;
    QPushButton* m_cancel;
    QPushButton* m_confirm;
    std::optional<AccountDeletionResult> m_result;
    bool m_acknowledged = false;
    bool m_deleting = false;
};

} // namespace quorvantis::auth
