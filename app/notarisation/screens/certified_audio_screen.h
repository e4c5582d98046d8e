#pragma once

#include "notarisation/screens/field_capture_screen.h"

namespace quorvantis::notarisation {

// The certified field audio capture; on a desktop its hardware guard page.
class CertifiedAudioScreen : public FieldCaptureScreen {
    Q_OBJECT

public:
    explicit CertifiedAudioScreen(framework::state::ProviderContainer& container, QWidget* parent = nullptr);
};

} // namespace quorvantis::notarisation
