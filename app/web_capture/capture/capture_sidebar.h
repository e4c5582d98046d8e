#pragma once

#include "web_capture/models/web_constat_state.h"

#include <QFrame>
#include <array>

namespace quorvantis::framework {
class Localisation;
}

namespace quorvantis::web_capture {

class CaptureAuditSummary;
class CaptureStepTab;

// The capture screen's dark column, kWidth wide: the back link, the standard's badge, the title, the
// three step tabs and, once the audit is done, its summary at the foot.
class CaptureSidebar : public QFrame {
    Q_OBJECT

public:
    static constexpr int kWidth = 280;

    explicit CaptureSidebar(const framework::Localisation& localisation, QWidget* parent = nullptr);

    void render(const WebConstatState& state);

signals:
    void backRequested();

private:
    std::array<CaptureStepTab*, 3> m_tabs{};
    CaptureAuditSummary* m_summary;
};

} // namespace quorvantis::web_capture
