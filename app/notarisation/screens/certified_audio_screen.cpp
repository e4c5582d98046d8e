/*
 * Describes the audio page to the shared base class: a microphone icon, a position request and a
 * held recorder. The base constructor does all the work from this description; only the object
 * name is added here.
 */
#include "notarisation/screens/certified_audio_screen.h"

#include "localisation/translation_key.h"

namespace quorvantis::notarisation {

CertifiedAudioScreen::CertifiedAudioScreen(framework::state::ProviderContainer& container, QWidget* parent)
    : FieldCaptureScreen(
          container,
          {framework::translationKey("ui.certified_audio_screen.dictaphone_ia_certifie"),
           framework::translationKey("ui.certified_audio_screen.l_enregistrement_audio_certifie_et"),
           Icon::microphone,
           /*asksPosition=*/true, /*holdsRecorder=*/true},
          parent) {
    setObjectName(QStringLiteral("certifiedAudioScreen"));
}

} // namespace quorvantis::notarisation

#include "moc_certified_audio_screen.cpp"
