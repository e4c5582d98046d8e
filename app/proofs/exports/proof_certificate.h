#pragma once

#include "notarisation/models/notarisation_record.h"

#include <QByteArray>
#include <QCoroTask>
#include <QString>

namespace quorvantis::proofs {

class NotarisationBundleDetail;

// The certificate button: the cached certificate when the detail knows one, else the password (while
// no archive key is held: the one the box keeps for the proof, else the one typed) and a six-phase run
// under DecryptProgressDialog: the archive (the detail's decryption, the cache file, then the cloud vault
// or the ledger gateway; none fails the run), its decryption and ZIP, the PDF, the sealed cache file and
// the encrypted copy in the cloud record; the PDF is then opened or saved.
QCoro::Task<> generateProofCertificate(NotarisationBundleDetail& detail);
// Hands the cache file's PDF to saveCertificatePdf; a file that cannot be read or unsealed clears the
// detail's cache flags and starts a new run.
QCoro::Task<> openCachedCertificate(NotarisationBundleDetail& detail);
// Whether the certificate of the detail's proof is cached in the current document language.
QCoro::Task<> checkPdfCache(NotarisationBundleDetail& detail);
// Opens the PDF in the desktop's viewer from a private temporary folder, else offers the save dialog;
// when both fail, writes it to the documents folder and says where. A failure there reaches the caller.
QCoro::Task<> saveCertificatePdf(NotarisationBundleDetail& detail, QByteArray pdf, QString fileName);
// "Quorvantis_Preuve_" + the base name of the record's fileName without ".zip" + ".pdf"; separators and
// control characters of a restored or shared record's name are dropped.
QString certificateFileName(const notarisation::NotarisationRecord& record);

} // namespace quorvantis::proofs
