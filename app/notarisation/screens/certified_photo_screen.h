#pragma once

#include "notarisation/screens/field_capture_screen.h"

namespace quorvantis::notarisation {

// The certified field photo capture; on a desktop its hardware guard page.
class CertifiedPhotoScreen : public FieldCaptureScreen {
    Q_OBJECT

public:
    explicit CertifiedPhotoScreen(framework::state::ProviderContainer& container, QWidget* parent = nullptr);
};

} // namespace quorvantis::notarisation
