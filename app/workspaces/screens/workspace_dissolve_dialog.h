#pragma once

#include <QDialog>

class QPushButton;

namespace quorvantis::framework {
class Localisation;
class TextField;
} // namespace quorvantis::framework

namespace quorvantis::workspaces {

// Asks for the workspace's name before dissolving it: the red button is enabled only while the typed
// text, trimmed, is exactly the expected name, trimmed (letter case counts).
class WorkspaceDissolveDialog : public QDialog {
    Q_OBJECT

public:
    // The result code of the cancel button.
    static constexpr int kAnsweredNo = 2;

    WorkspaceDissolveDialog(const framework::Localisation& texts, const QString& expectedName,
                            QWidget* parent = nullptr);

    static bool matches(const QString& typed, const QString& expectedName);

private:
    void refresh(const QString& typed);

    QString m_expectedName;
    QPushButton* m_confirm;
};

} // namespace quorvantis::workspaces
