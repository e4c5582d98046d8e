#pragma once

#include <QDialog>
#include <optional>

namespace quorvantis::framework {
class Localisation;
}

namespace quorvantis::workspaces {

// Asks whether to revoke the member of that e-mail. Its cancel button answers no, its red button yes;
// closing it another way gives no answer.
class WorkspaceRevokeDialog : public QDialog {
    Q_OBJECT

public:
    // The result code of the cancel button.
    static constexpr int kAnsweredNo = 2;

    WorkspaceRevokeDialog(const framework::Localisation& texts, const QString& email,
                          QWidget* parent = nullptr);

    // The answer of a result code: yes, no, or none.
    static std::optional<bool> answerOf(int resultCode);
};

} // namespace quorvantis::workspaces
