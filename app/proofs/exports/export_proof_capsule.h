#pragma once

#include <QByteArray>
#include <QCoroTask>
#include <QString>

namespace quorvantis::framework {
class FileSelector;
}

namespace quorvantis::proofs {

class NotarisationBundleDetail;

// The capsule button's action: the export sheet, then the signed capsule in the save dialog, and the green
// "pcap_export.saved" snack bar once saved. Failures go to standard output as "[PCAP] Export impossible : "
// + the error and, while the detail is shown, to the red "pcap_export.error" snack bar.
QCoro::Task<> exportProofCapsule(NotarisationBundleDetail& detail);

// The save dialog titled "pcap_export.title" for a ".pcapc" file; true once the user saved it.
QCoro::Task<bool> saveCapsuleFile(framework::FileSelector& files, QString title, QByteArray bytes,
                                  QString name);

} // namespace quorvantis::proofs
