#pragma once

#include "web_capture/models/web_constat_phase.h"

#include <QWidget>

namespace quorvantis::framework {
class AppButton;
class Localisation;
} // namespace quorvantis::framework

namespace quorvantis::web_capture {

// The first step's panel: what the audit checks, with the start button before it runs and a spinning
// line in its place while it runs.
class CaptureAuditPanel : public QWidget {
    Q_OBJECT

public:
    explicit CaptureAuditPanel(const framework::Localisation& localisation, QWidget* parent = nullptr);

    void render(WebConstatPhase phase);

signals:
    void startRequested();

private:
    framework::AppButton* m_start;
    QWidget* m_running;
};

} // namespace quorvantis::web_capture
