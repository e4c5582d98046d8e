#pragma once

#include "proofs/detail/bundle_detail_extensions.h"

namespace quorvantis::proofs {

// Plugs the certificate button into the detail: the first of the anchored proof's actions.
void addProofCertificate(BundleDetailExtensions& extensions);
// Plugs the exports into the proof detail: the timestamp panel and, after whatever actions are there
// already, the capsule and package buttons.
void addProofExports(BundleDetailExtensions& extensions);

} // namespace quorvantis::proofs
