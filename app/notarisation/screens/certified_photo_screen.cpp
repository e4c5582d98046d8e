/*
 * Describes the photo page to the shared base class: a camera icon, no recorder and no position
 * request, so the base only reads the seal service and starts the block fetch, and the redraw
 * counter stays at zero.
 */
#include "notarisation/screens/certified_photo_screen.h"

#include "localisation/translation_key.h"

namespace quorvantis::notarisation {

CertifiedPhotoScreen::CertifiedPhotoScreen(framework::state::ProviderContainer& container, QWidget* parent)
    : FieldCaptureScreen(container,
                         {framework::translationKey("ui.certified_photo_screen.photos_terrain_certifiees"),
                          framework::translationKey("ui.certified_photo_screen.la_capture_de_photos_terrain"),
                          Icon::camera,
                          /*asksPosition=*/false, /*holdsRecorder=*/false},
                         parent) {
    setObjectName(QStringLiteral("certifiedPhotoScreen"));
}

} // namespace quorvantis::notarisation

#include "moc_certified_photo_screen.cpp"
