#pragma once

class QWidget;

namespace quorvantis::framework {
class FileSelector;
}

namespace quorvantis::verification {

class AuditScreenState;

// The cards of the universal verifier, each built from the state as it is now; the page builds them again
// after every update. host is the page, over which messages and dialogs appear.
QWidget* buildTransactionCard(AuditScreenState& state);
QWidget* buildReportCard(AuditScreenState& state, QWidget& host);
QWidget* buildDownloadCard(AuditScreenState& state, QWidget& host);
QWidget* buildDecryptCard(AuditScreenState& state, QWidget& host);
QWidget* buildProofOnlyCard(const AuditScreenState& state);

} // namespace quorvantis::verification
