#pragma once

#include "notarisation/capture/arweave_gateway_client.h"
#include "notarisation/capture/capture_attestation_source.h"
#include "notarisation/capture/capture_seal_key_store.h"
#include "notarisation/capture/capture_seal_service.h"
#include "state/provider.h"

#include <memory>

namespace quorvantis::notarisation {

// The ledger gateway client, made at the first read from ARWEAVE_GATEWAY_URL and kept for the process.
extern const framework::state::Provider<std::shared_ptr<ArweaveGatewayClient>> arweaveGatewayProvider;
extern const framework::state::Provider<CaptureAttestationSource> captureAttestationSourceProvider;
extern const framework::state::Provider<CaptureSealKeyStore> captureSealKeyStoreProvider;
// Watches the two above.
extern const framework::state::Provider<CaptureSealService> captureSealServiceProvider;

} // namespace quorvantis::notarisation
