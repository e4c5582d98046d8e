#pragma once

#include "notarisation/models/notarisation_record.h"
#include "workspaces/models/workspace_bundle_metadata.h"

#include <QByteArray>
#include <QCoroTask>
#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

class QWidget;

namespace quorvantis::framework {
class FileSelector;
class Localisation;
} // namespace quorvantis::framework

namespace quorvantis::proofs {
class ArchiveDecryption;
}

namespace quorvantis::workspaces {

// The files of a proof shared into a workspace, as its details hold them: fetched from the service
// with the shared password, decrypted and unpacked in memory only, and saved into a folder on request.
// Results that arrive once the details are gone change nothing.
class SharedProofFiles : public QObject {
    Q_OBJECT

public:
    struct State {
        bool isLoading = false;
        std::optional<QString> error;
        // The archive's entries without "files/", in archive order, each name once.
        QStringList fileNames;
        QHash<QString, QByteArray> files;
        bool keyRevealed = false;
    };

    struct Parts {
        // With the shared-proof policy.
        std::shared_ptr<const proofs::ArchiveDecryption> decryption;
        const framework::Localisation* localisation = nullptr;
        framework::FileSelector* fileSelector = nullptr;
    };

    SharedProofFiles(WorkspaceBundleMetadata metadata, Parts parts, QObject* parent = nullptr);

    const State& state() const { return m_state; }
    const WorkspaceBundleMetadata& metadata() const { return m_metadata; }
    // The proof's record from its notarisationMap; none when the map is absent or unreadable.
    const std::optional<notarisation::NotarisationRecord>& record() const { return m_record; }
    void setKeyRevealed(bool revealed);

    // Fetches, decrypts and unpacks the archive; the outcome is in the state.
    QCoro::Task<> loadSharedProofFiles();
    // Writes the files into a chosen folder; the outcome is a snack bar over host.
    QCoro::Task<> extractSharedProofFiles(QWidget& host);

signals:
    void changed();

private:
    void update(State next);
    // The failure's text as the details show it.
    QString failureText(const std::exception& error) const;

    WorkspaceBundleMetadata m_metadata;
    std::optional<notarisation::NotarisationRecord> m_record;
    Parts m_parts;
    State m_state;
    // Raised by every load, so that an overtaken one changes nothing.
    int m_loads = 0;
};

} // namespace quorvantis::workspaces
