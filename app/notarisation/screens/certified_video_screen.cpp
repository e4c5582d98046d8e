/*
 * Describes the video page to the shared base class: it has the same camera icon as the photo page
 * but also asks for the position, and without a recorder the base destructor has nothing to
 * release.
 */
#include "notarisation/screens/certified_video_screen.h"

#include "localisation/translation_key.h"

namespace quorvantis::notarisation {

CertifiedVideoScreen::CertifiedVideoScreen(framework::state::ProviderContainer& container, QWidget* parent)
    : FieldCaptureScreen(
          container,
          {framework::translationKey("ui.certified_video_screen.video_terrain_certifiee"),
           framework::translationKey("ui.certified_video_screen.l_enregistrement_de_video_terrain"),
           Icon::camera,
           /*asksPosition=*/true, /*holdsRecorder=*/false},
          parent) {
    setObjectName(QStringLiteral("certifiedVideoScreen"));
}

} // namespace quorvantis::notarisation

#include "moc_certified_video_screen.cpp"
