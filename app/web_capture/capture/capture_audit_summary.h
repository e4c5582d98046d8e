#pragma once

#include "web_capture/models/web_constat_audit_report.h"

#include <QFrame>

class QLabel;

namespace quorvantis::framework {
class ElidedLabel;
class IconBadge;
class Localisation;
} // namespace quorvantis::framework

namespace quorvantis::web_capture {

// The audit's card at the foot of the capture screen's dark column: the public address, the clock offset
// and whether a proxy was found, each value on one line cut with an ellipsis.
class CaptureAuditSummary : public QFrame {
    Q_OBJECT

public:
    explicit CaptureAuditSummary(const framework::Localisation& localisation, QWidget* parent = nullptr);

    void setReport(const WebConstatAuditReport& report);

private:
    const framework::Localisation& m_localisation;
    framework::ElidedLabel* m_ip;
    framework::ElidedLabel* m_ntp;
    framework::ElidedLabel* m_proxy;
    framework::IconBadge* m_proxyIcon;
};

} // namespace quorvantis::web_capture
