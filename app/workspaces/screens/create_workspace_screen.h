#pragma once

#include "state/widget_ref.h"
#include "workspaces/screens/workspace_screen_clock.h"

#include <QCoroTask>
#include <QDateTime>
#include <QWidget>
#include <optional>
#include <vector>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QStackedWidget;

namespace quorvantis::framework {
class Localisation;
class ProgressButton;
} // namespace quorvantis::framework

namespace quorvantis::workspaces {

class WorkspaceExpiryChip;
class WorkspaceFormFrame;

// Asks for a new workspace's name, an optional description and the first invite code's lifetime,
// creates it and then shows that code once, with its expiry and a warning to note it down.
class CreateWorkspaceScreen : public QWidget {
    Q_OBJECT

public:
    static constexpr int kMaxContentWidth = 600;

    explicit CreateWorkspaceScreen(framework::state::ProviderContainer& container, QWidget* parent = nullptr);

    QDateTime expiry() const { return m_expiry; }
    bool isLoading() const { return m_isLoading; }
    std::optional<QString> createdInviteCode() const { return m_createdInviteCode; }

    QCoro::Task<> create();

private:
    QWidget* buildForm();
    QWidget* buildResult();
    void renderForm();
    void showResult();

    const framework::Localisation& m_texts;
    WorkspaceScreenClock m_now;
    QDateTime m_expiry;
    bool m_isLoading = false;
    std::optional<QString> m_createdInviteCode;
    WorkspaceFormFrame* m_frame;
    QStackedWidget* m_views;
    QLineEdit* m_name = nullptr;
    QLabel* m_nameError = nullptr;
    QPlainTextEdit* m_description = nullptr;
    std::vector<WorkspaceExpiryChip*> m_chips;
    framework::ProgressButton* m_create = nullptr;
    QWidget* m_result = nullptr;
    QLabel* m_code = nullptr;
    QLabel* m_expiresOn = nullptr;
    // Last: its subscriptions end before the widgets they update.
    framework::state::WidgetRef m_ref;
};

} // namespace quorvantis::workspaces
