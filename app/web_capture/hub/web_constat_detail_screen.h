#pragma once

#include "localisation/localisation.h"
#include "tasks/timer_source.h"
#include "web_capture/hub/web_constat_detail_clock.h"
#include "web_capture/hub/web_constat_detail_state.h"

#include <QCoroTask>
#include <QWidget>
#include <functional>
#include <memory>

class QLabel;
class QScrollArea;
class QVBoxLayout;

namespace quorvantis::framework {
class BusyIconButton;
namespace state {
class ProviderContainer;
}
} // namespace quorvantis::framework

namespace quorvantis::web_capture {

class DetailTextDialog;

// One stored capture, without the sidebar: a fixed top bar with its actions (verify, PDF report,
// evidence package) and a scrolling column of the header, the draft card, the audit, the pages, the
// cryptographic values and the verify panel. It works on its own copy of the record, which only a
// successful re-anchoring replaces. The four actions run independently, each behind its own flag, and
// touch nothing once the screen is closed.
class WebConstatDetailScreen : public QWidget {
    Q_OBJECT

public:
    static constexpr std::chrono::seconds countdownPeriod{30};

    WebConstatDetailScreen(framework::state::ProviderContainer& container, WebConstat constat,
                           QWidget* parent = nullptr);
    ~WebConstatDetailScreen() override;

    const WebConstatDetailState& state() const { return m_state; }
    // The draft card's countdown as it reads now.
    QString countdownText() const;

    QCoro::Task<> startVerification();
    QCoro::Task<> exportPdfReport();
    QCoro::Task<> exportEvidencePackage();
    QCoro::Task<> reanchorDraft();
    void updateRemaining();

signals:
    void stateChanged();

private:
    void change(const std::function<void(WebConstatDetailState&)>& edit);
    void render();
    // Scrolls the column just enough to show the section named objectName whole.
    void bringIntoView(const QString& objectName);
    QWidget* buildTopBar();
    QWidget* buildDraftCard();
    void scheduleTick();
    void showError(const QString& message);
    void showInfo(const QString& message);
    void copy(const QString& value);
    void openDialog(DetailTextDialog* dialog);

    framework::state::ProviderContainer& m_container;
    const framework::Localisation& m_localisation;
    WebConstatDetailClock m_clock;
    WebConstatDetailState m_state;
    QLabel* m_statusChip = nullptr;
    framework::BusyIconButton* m_verifyButton = nullptr;
    framework::BusyIconButton* m_pdfButton = nullptr;
    framework::BusyIconButton* m_packageButton = nullptr;
    QLabel* m_countdown = nullptr;
    QScrollArea* m_scroll = nullptr;
    QVBoxLayout* m_sections = nullptr;
    std::unique_ptr<framework::TimerSource::Pending> m_tick;
};

} // namespace quorvantis::web_capture
