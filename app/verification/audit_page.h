#pragma once

#include <QScrollArea>

class QVBoxLayout;

namespace quorvantis::framework {
class FileSelector;
class PrintingClient;
} // namespace quorvantis::framework

namespace quorvantis::verification {

class AuditScreenState;

// The universal verifier's scrolling column, built again from the state after each update: the
// explanation, the transaction card, the report, the download and decrypt cards or the proof-only card,
// step 4, and the new-search button. At most maxWidth wide, centred.
class AuditPage : public QScrollArea {
    Q_OBJECT

public:
    AuditPage(AuditScreenState& state, framework::FileSelector& fileSelector,
              framework::PrintingClient& printing, int maxWidth, QWidget* parent = nullptr);

    // Step 4 of an archive holding a web capture: its report in place of the file list.
    QWidget* captureReportSlot() const { return m_captureSlot; }

private:
    void render();

    AuditScreenState& m_state;
    framework::FileSelector& m_fileSelector;
    framework::PrintingClient& m_printing;
    QWidget* m_column;
    QVBoxLayout* m_cards;
    QWidget* m_captureSlot = nullptr;
};

} // namespace quorvantis::verification
