#pragma once

#include "proofs/detail/bundle_detail_extensions.h"

#include <QCoroTask>
#include <QWidget>
#include <memory>

class QVBoxLayout;

namespace quorvantis::framework {
class FileSelector;
class ProgressButton;
class TextField;
} // namespace quorvantis::framework

namespace quorvantis::proofs {

class ArchiveDecryption;
class NotarisationBundleDetail;

// The detail's decrypt tab: the archive password and the decrypt button until the archive is open, then
// its files, a preview of each PDF and their extraction into a chosen folder; no way back to the form
// while the detail stays open.
class DecryptTab : public QWidget {
    Q_OBJECT

public:
    DecryptTab(NotarisationBundleDetail& detail, std::shared_ptr<const ArchiveDecryption> decryption,
               framework::FileSelector& fileSelector, QWidget* parent = nullptr);

    // Nothing at all for an empty password. A failure leaves the state as it was and says why in red.
    QCoro::Task<> decryptAndBrowse();
    QCoro::Task<> extractDecryptedFiles();
    // The preview sheet of a decrypted file that has bytes; nothing for one that has none.
    QCoro::Task<> previewFile(QString name);

    static bool isPdfName(const QString& name);
    // The tab of each detail over the detail's scope: its decryption and file dialog.
    static BundleDetailExtensions::Factory factory();

private:
    void render();
    QWidget* fileList();

    NotarisationBundleDetail& m_detail;
    std::shared_ptr<const ArchiveDecryption> m_decryption;
    framework::FileSelector& m_fileSelector;
    QWidget* m_form;
    framework::TextField* m_password;
    framework::ProgressButton* m_decrypt;
    QVBoxLayout* m_column;
    QWidget* m_list = nullptr;
    // From the folder dialog to the extraction's message: a click meanwhile starts nothing.
    bool m_extracting = false;
};

} // namespace quorvantis::proofs
