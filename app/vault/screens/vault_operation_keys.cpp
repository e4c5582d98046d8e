/*
 * Fills one constant table of translation keys per layout, so that the vault operations can report
 * results without asking which layout they serve. The tables hold keys, not texts; the lookup
 * happens when a message is shown.
 */
#include "vault/screens/vault_operation_keys.h"

#include "localisation/translation_key.h"

namespace quorvantis::vault {

using framework::translationKey;

// The entries are matched to the struct's fields by position alone. All are plain strings, so a
// swapped pair compiles and reports the wrong message, and a missing last entry leaves
// revealRefused null.
const VaultOperationKeys VaultOperationKeys::mobile{
    translationKey("ui.local_vault_screen.utilisateur_non_connecte"),
    translationKey("ui.local_vault_screen.service_de_fichiers_indisponible"),
    translationKey("ui.local_vault_screen.echec_de_la_synchronisation"),
    translationKey("ui.local_vault_screen.preuve_s_sauvegardee_s_sur"),
    translationKey("ui.local_vault_screen.preuve_s_sauvegardee_s_sur_2"),
    translationKey("ui.local_vault_screen.preuve_s_restauree_s_avec"),
    translationKey("ui.local_vault_screen.coffre_fort_deja_parfaitement_synchronis"),
    translationKey("ui.local_vault_screen.aucune_sauvegarde_reussie"),
    translationKey("ui.local_vault_screen.synchronisation_partielle"),
    translationKey("ui.local_vault_screen.authentification_biometrique_requise_pou"),
    translationKey("ui.local_vault_screen.authentification_biometrique_echouee_pou"),
};

// Same order as the table above. The second entry, filesUnavailable, deliberately names the same
// narrow-screen key as there; the others belong to the desktop family.
const VaultOperationKeys VaultOperationKeys::desktop{
    translationKey("ui.local_vault_desktop_layout.utilisateur_non_connecte"),
    translationKey("ui.local_vault_screen.service_de_fichiers_indisponible"),
    translationKey("ui.local_vault_desktop_layout.erreur_de_synchronisation"),
    translationKey("ui.local_vault_desktop_layout.sauvegardee_s_et_restauree_s"),
    translationKey("ui.local_vault_desktop_layout.preuve_s_sauvegardee_s_sur"),
    translationKey("ui.local_vault_desktop_layout.preuve_s_restauree_s_localement"),
    translationKey("ui.local_vault_desktop_layout.coffre_fort_deja_synchronise"),
    translationKey("ui.local_vault_desktop_layout.aucune_sauvegarde_reussie"),
    translationKey("ui.local_vault_desktop_layout.synchronisation_partielle"),
    translationKey("ui.local_vault_desktop_layout.authentification_biometrique_requise_pou"),
    translationKey("ui.local_vault_desktop_layout.authentification_biometrique_echouee"),
};

} // namespace quorvantis::vault
