#pragma once

#include "state/widget_ref.h"
#include "web_capture/capture/capture_panel.h"
#include "web_capture/models/web_constat_state.h"

#include <QCoroTask>
#include <QString>
#include <QWidget>
#include <optional>

namespace quorvantis::framework {
class Localisation;
}

namespace quorvantis::web_capture {

class CaptureAuditPanel;
class CaptureBrowserPanel;
class CaptureErrorPanel;
class CaptureSidebar;
class FinalizeProgressPanel;
class WebConstatScreenState;

// The capture screen: the dark column with the steps and, beside it, the panel of the capture's phase.
// It follows webConstatProvider, offers each step's operation, keeps the browser's own state, and opens
// the success dialog on each move into done while it is shown. mnemonic goes unchanged to finalize. Its
// back link is the page's to answer.
class WebConstatDesktopLayout : public QWidget {
    Q_OBJECT

public:
    static constexpr int kScreenshotQuality = 90;
    static constexpr char kPageSourceScript[] = "document.documentElement.outerHTML";

    WebConstatDesktopLayout(framework::state::ProviderContainer& container, QString mnemonic,
                            QWidget* parent = nullptr);

    WebConstatScreenState& screenState() const { return *m_screen; }
    CapturePanel panel() const { return m_panelKind; }
    QWidget* panelWidget() const { return m_panel; }

    // The address field submitted: prefixed when it has no scheme, then loaded once the browser exists.
    void normaliseCaptureUrl();
    // Screenshot, source and address of the page shown, recorded as one capture; one at a time.
    QCoro::Task<> captureCurrentPage();
    // The title, then the password, then the finalisation.
    QCoro::Task<> startFinalize();
    // The password typed twice, or nothing when the user cancels.
    QCoro::Task<std::optional<QString>> askFinalizePassword();
    // The error panel's retry: the audit again when it never gave a report, else back to the pages.
    void retry();

signals:
    void backRequested();

private:
    void render(const WebConstatState& state);
    void showPanel(CapturePanel kind);
    QWidget* buildPanel(CapturePanel kind);
    void onStateChange(const WebConstatState* previous, const WebConstatState& next);
    void showError(const QString& message);

    framework::state::ProviderContainer& m_container;
    const framework::Localisation& m_localisation;
    QString m_mnemonic;
    WebConstatScreenState* m_screen;
    CaptureSidebar* m_sidebar;
    QWidget* m_panelArea;
    QWidget* m_panel = nullptr;
    CapturePanel m_panelKind = CapturePanel::audit;
    CaptureAuditPanel* m_audit = nullptr;
    CaptureBrowserPanel* m_browser = nullptr;
    FinalizeProgressPanel* m_progress = nullptr;
    CaptureErrorPanel* m_error = nullptr;
    // Last, so that its subscriptions end before the widgets they update go.
    framework::state::WidgetRef m_ref;
};

} // namespace quorvantis::web_capture
