#pragma once

#include "workspaces/audit/workspace_audit_event.h"

#include <QDateTime>
#include <QString>
#include <functional>

namespace quorvantis::framework {
class Localisation;
}

namespace quorvantis::workspaces {

// A localisation key and named parameters to the localised text with the parameters filled in.
using AuditTranslation =
    std::function<QString(const QString& key, const WorkspaceAuditEvent::Parameters& params)>;
// A local date-time to text.
using AuditDateFormatter = std::function<QString(const QDateTime& local)>;

// The translation of the interface's language, each "{name}" replaced by its parameter.
AuditTranslation auditTranslationOf(const framework::Localisation& localisation);

// The event's sentence: the expiry as the formatter's local time, the destination of a move as its
// folder or a localised place, and no placeholder left unfilled.
QString describeAuditEvent(const WorkspaceAuditEvent& event, const AuditTranslation& translate,
                           const AuditDateFormatter& formatDate);
// What the audit view shows for one decrypted action: a plain sentence as it is, an action this client
// does not know as the unsupported-event text, else its sentence.
QString auditRowText(const QString& decrypted, const AuditTranslation& translate,
                     const AuditDateFormatter& formatDate);

} // namespace quorvantis::workspaces
