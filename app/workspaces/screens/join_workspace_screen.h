#pragma once

#include "state/widget_ref.h"

#include <QCoroTask>
#include <QWidget>
#include <array>
#include <optional>

class QLineEdit;

namespace quorvantis::framework {
class Localisation;
class ProgressButton;
} // namespace quorvantis::framework

namespace quorvantis::workspaces {

class WorkspaceFormFrame;
class WorkspaceNoteBox;

// Takes an invite code in four boxes of four characters, joins its workspace, opens it and puts its
// shared vault in place of this page.
class JoinWorkspaceScreen : public QWidget {
    Q_OBJECT

public:
    static constexpr int kMaxContentWidth = 560;
    static constexpr int kGroupLength = 4;
    static constexpr int kBoxWidth = 68;

    explicit JoinWorkspaceScreen(framework::state::ProviderContainer& container, QWidget* parent = nullptr);

    bool isLoading() const { return m_isLoading; }
    std::optional<QString> errorText() const { return m_error; }

    QCoro::Task<> join();

private:
    QWidget* buildBoxes();
    bool boxesFull() const;
    void onTyped(std::size_t box);
    void render();

    const framework::Localisation& m_texts;
    WorkspaceFormFrame* m_frame;
    std::array<QLineEdit*, 4> m_boxes{};
    WorkspaceNoteBox* m_errorBox = nullptr;
    framework::ProgressButton* m_join = nullptr;
    bool m_isLoading = false;
    std::optional<QString> m_error;
    // Last: its subscriptions end before the widgets they update.
    framework::state::WidgetRef m_ref;
};

} // namespace quorvantis::workspaces
