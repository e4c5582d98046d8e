/*
 * Prepares the save of one capture's screenshot and leaves the dialog and the failure message to
 * saveShowingFailure(), whose task it returns.
 */
#include "verification/save_capture_screenshot.h"

#include "localisation/localisation.h"
#include "verification/save_archive_entry.h"

namespace quorvantis::verification {

QCoro::Task<> saveCaptureScreenshot(QWidget& host, framework::FileSelector& fileSelector,
                                    const framework::Localisation& localisation, int index,
                                    QByteArray bytes) {
    framework::SaveFileRequest request;
    request.title = localisation.tr("ui.audit_screen.enregistrer_la_capture");
    // Counts from 1 for the reader: index 0 is offered as "capture_1.png".
    request.suggestedName = QStringLiteral("capture_%1.png").arg(index + 1);
    request.bytes = std::move(bytes);
    return saveShowingFailure(host, fileSelector, localisation, std::move(request));
}

} // namespace quorvantis::verification
