#pragma once

class QWidget;

namespace quorvantis::framework {
class FileSelector;
}

namespace quorvantis::verification {

class AuditScreenState;

// Step 4 of an archive holding a web capture, built from the state as it is now: the header with the PDF
// export, the summary, the audit of the capturing machine and one card per captured page. host is the
// page, over which messages and dialogs appear. Named "webConstatReportCard".
QWidget* buildWebConstatReportView(AuditScreenState& state, QWidget& host,
                                   framework::FileSelector& fileSelector);

} // namespace quorvantis::verification
