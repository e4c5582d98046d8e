#pragma once

namespace quorvantis::notarisation {

// Where a capture's attestation would come from; the desktop has no such hardware, so it offers nothing.
struct CaptureAttestationSource {};

} // namespace quorvantis::notarisation
