/*
 * Turns the stage at which reading a ledger reply failed into a sentence for the screen: text()
 * looks up the message key for the fault's kind, then has the given localisation fill in the
 * record's field.
 */
#include "verification/ledger_reply_fault.h"

#include "localisation/localisation.h"

namespace quorvantis::verification {

namespace {

const char* keyOf(LedgerReplyFault::Kind kind) {
    switch (kind) {
    case LedgerReplyFault::Kind::notJson:
        return "ui.audit_screen.reponse_du_registre_illisible";
    case LedgerReplyFault::Kind::notAnObject:
        return "ui.audit_screen.enregistrement_pas_un_objet_json";
    case LedgerReplyFault::Kind::missingField:
        return "ui.audit_screen.champ_absent_de_l_enregistrement";
    case LedgerReplyFault::Kind::notText:
        return "ui.audit_screen.champ_texte_attendu";
    case LedgerReplyFault::Kind::notTextOrNull:
        return "ui.audit_screen.champ_texte_ou_null_attendu";
    // Falls out to the return below the switch, so a value outside the enumerators also yields a
    // message.
    case LedgerReplyFault::Kind::notBase64:
        break;
    }
    return "ui.audit_screen.archive_base64_invalide";
}

} // namespace

QString LedgerReplyFault::text(const framework::Localisation& localisation) const {
    // The field goes along for every kind, and is empty when the fault concerns no key.
    return localisation.tr(keyOf(kind), {{QStringLiteral("key"), field}});
}

} // namespace quorvantis::verification
