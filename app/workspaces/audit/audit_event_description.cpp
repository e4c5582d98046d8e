/*
 * Turns a decrypted audit action into the sentence shown for it. auditRowText sorts the text into
 * plain sentence, unsupported action or known event, and passes a known event to
 * describeAuditEvent. That function rewrites the parameters that need it, then asks for the
 * translation whose key ends in the event type's name. Translation and date format come in as
 * functions, so the logic here depends on neither the language nor the locale.
 */
#include "workspaces/audit/audit_event_description.h"

#include "localisation/localisation.h"

#include <QRegularExpression>

namespace quorvantis::workspaces {

namespace {

// Replaces the first parameter of that name where it stands, so the order is kept, or adds it at
// the end.
void setParam(WorkspaceAuditEvent::Parameters& params, const QString& name, const QString& value) {
    for (auto& [key, current] : params) {
        if (key == name) {
            current = value;
            return;
        }
    }
    params.emplace_back(name, value);
}

// A missing destination reads as empty and so ends as the unknown directory, like an unrecognised
// one. A "directory" move without its folder name gives an empty text.
QString placeOf(const WorkspaceAuditEvent& event, const AuditTranslation& translate) {
    const QString destination = event.param(QStringLiteral("destination")).value_or(QString());
    if (destination == auditDestinationName(AuditDestination::directory)) {
        return event.param(QStringLiteral("directory")).value_or(QString());
    }
    if (destination == auditDestinationName(AuditDestination::root)) {
        return translate(QStringLiteral("ui.workspace_audit.root"), {});
    }
    return translate(QStringLiteral("ui.workspace_audit.unknown_directory"), {});
}

} // namespace

AuditTranslation auditTranslationOf(const framework::Localisation& localisation) {
    // The returned function keeps a reference to the localisation, which must outlive it.
    return [&localisation](const QString& key, const WorkspaceAuditEvent::Parameters& params) {
        QString text = localisation.tr(key);
        for (const auto& [name, value] : params) {
            text.replace(QLatin1Char('{') + name + QLatin1Char('}'), value);
        }
        return text;
    };
}

QString describeAuditEvent(const WorkspaceAuditEvent& event, const AuditTranslation& translate,
                           const AuditDateFormatter& formatDate) {
    WorkspaceAuditEvent::Parameters params = event.params;
    if (event.type == WorkspaceAuditEventType::inviteCodeGenerated) {
        const QString expiry = event.param(QStringLiteral("expiry")).value_or(QString());
        const QDateTime parsed = QDateTime::fromString(expiry, Qt::ISODateWithMs);
        // A missing or unparsable expiry is passed on as it was stored, so the sentence still
        // appears instead of failing on a bad date.
        setParam(params, QStringLiteral("expiry"),
                 parsed.isValid() ? formatDate(parsed.toLocalTime()) : expiry);
    }
    if (event.type == WorkspaceAuditEventType::bundleMoved) {
        setParam(params, QStringLiteral("destination"), placeOf(event, translate));
    }
    // Matches what is left once the parameters are filled in: with no "role" parameter, a "{role}"
    // in the translation is cut out rather than shown.
    static const QRegularExpression placeholder(QStringLiteral("\\{[A-Za-z0-9_]+\\}"));
    return translate(QStringLiteral("ui.workspace_audit.") + workspaceAuditEventTypeName(event.type), params)
        .remove(placeholder);
}

QString auditRowText(const QString& decrypted, const AuditTranslation& translate,
                     const AuditDateFormatter& formatDate) {
    // This test has to come first: decodeAuditEvent gives none both for a plain sentence and for
    // an unknown action, and only the former may be shown as it is.
    if (!parseAuditJson(decrypted)) {
        return decrypted;
    }
    const std::optional<WorkspaceAuditEvent> event = decodeAuditEvent(decrypted);
    if (!event) {
        return translate(QStringLiteral("ui.workspace_audit.unsupported_event"), {});
    }
    return describeAuditEvent(*event, translate, formatDate);
}

} // namespace quorvantis::workspaces
