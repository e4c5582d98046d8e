#pragma once

#include "proofs/capsule/pcap_export_service.h"
#include "state/provider.h"

#include <memory>

namespace quorvantis::proofs {

// The capsule service over the signing service, the recovery phrase, the local box and the archive cache.
extern const framework::state::Provider<std::shared_ptr<PcapExportService>> pcapExportServiceProvider;

} // namespace quorvantis::proofs
