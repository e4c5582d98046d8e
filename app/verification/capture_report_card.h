#pragma once

#include <nlohmann/json.hpp>

class QWidget;

namespace quorvantis::framework {
class FileSelector;
}

namespace quorvantis::verification {

class AuditScreenState;

// The card of the captured page at index (from 0) of the report: its badge, source and save buttons, its
// address, DNS answer and time, and its screenshot when the archive holds one. Named
// "captureReportCard<index>".
QWidget* buildCaptureReportCard(AuditScreenState& state, QWidget& host, framework::FileSelector& fileSelector,
                                int index, const nlohmann::ordered_json& capture);

} // namespace quorvantis::verification
