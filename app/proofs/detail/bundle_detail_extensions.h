#pragma once

#include <QWidget>
#include <functional>
#include <vector>

namespace quorvantis::proofs {

class NotarisationBundleDetail;

// What later features plug into the proof detail. Each factory builds its widget once, given the
// detail, whose record, state, text fields and scope it reads and whose state it changes through
// NotarisationBundleDetail::updateState; a widget follows the state by the detail's stateChanged
// signal. A slot left empty shows nothing: no tab segment, no panel, no button.
struct BundleDetailExtensions {
    using Factory = std::function<QWidget*(NotarisationBundleDetail& detail)>;

    // The decrypt tab, between the proof tab and the manage tab.
    Factory decryptTab;
    // The RFC 3161 panel of a proof whose timestamp status is "ok".
    Factory timestampPanel;
    // Full-width buttons of an anchored proof, in order (certificate, capsule, package).
    std::vector<Factory> anchoredProofActions;
};

} // namespace quorvantis::proofs
