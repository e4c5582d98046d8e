#pragma once

#include "notarisation/capture/capture_attestation_source.h"
#include "notarisation/capture/capture_seal_key_store.h"

#include <QString>

namespace quorvantis::notarisation {

// The sealing of field captures; the capture screens only read it, since the desktop seals nothing.
struct CaptureSealService {
    CaptureAttestationSource attestationSource;
    CaptureSealKeyStore keyStore;
    // The platform this build names on the wire.
    QString platform;
};

} // namespace quorvantis::notarisation
