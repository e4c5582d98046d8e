/*
 * Wires the capsule export service to the signing, identity and storage services it takes through
 * its parts.
 */
#include "proofs/capsule/capsule_providers.h"

#include "folders/app_folders.h"
#include "identity_providers.h"
#include "shell/store/secure_box_providers.h"
#include "signed_in_uid_reader.h"

namespace quorvantis::proofs {

using framework::state::Provider;
using framework::state::Ref;

// The extern declaration in the header gives this const object external linkage; without it the
// name would be local to this file.
const Provider<std::shared_ptr<PcapExportService>>
    pcapExportServiceProvider("pcapExportServiceProvider", [](Ref& ref) {
        PcapExportService::Parts parts;
        parts.pqc = ref.watch(identity::pqcServiceProvider);
        parts.identity = ref.watch(identity::identityServiceProvider);
        parts.store = ref.watch(shell::secureBoxStoreProvider);
        parts.documentsFolder = framework::AppFolders::documents();
        parts.signedInUid = auth::signedInUidReader(ref);
        // Passed as a function so that each export gets its own time.
        parts.clock = [] {
            return QDateTime::currentDateTimeUtc();
        };
        return std::make_shared<PcapExportService>(std::move(parts));
    });

} // namespace quorvantis::proofs
