#pragma once

#include "notarisation/screens/field_capture_screen.h"

namespace quorvantis::notarisation {

// The certified field video capture; on a desktop its hardware guard page.
class CertifiedVideoScreen : public FieldCaptureScreen {
    Q_OBJECT

public:
    explicit CertifiedVideoScreen(framework::state::ProviderContainer& container, QWidget* parent = nullptr);
};

} // namespace quorvantis::notarisation
