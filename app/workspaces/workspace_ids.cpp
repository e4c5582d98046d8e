/*
 * Tests ids against their expected form and turns the answer into a pass-through check. Each
 * checked method runs one of the tests and hands the result to checked, which returns the same id
 * or throws, so a call can stand right inside the expression that uses the id. The returned
 * reference is the caller's own argument and must not be kept longer than that argument lives.
 */
#include "workspaces/workspace_ids.h"

#include "errors/format_error.h"
#include "notarisation/digest.h"

#include <QRegularExpression>

namespace quorvantis::workspaces {

namespace {

const QString& checked(bool valid, const QString& id, const char* what) {
    if (!valid) {
        // Both values go into a single arg call, so a %2 inside the id is not taken for a
        // placeholder. Only the first 80 characters of the id are quoted.
        throw framework::FormatError(
            QStringLiteral("%1 invalide : « %2 »").arg(QString::fromUtf8(what), id.left(80)));
    }
    return id;
}

} // namespace

bool WorkspaceIds::isUuidV4(const QString& id) {
    static const QRegularExpression pattern(QStringLiteral(
        "^[0-9a-fA-F]{8}-[0-9a-fA-F]{4}-4[0-9a-fA-F]{3}-[89abAB][0-9a-fA-F]{3}-[0-9a-fA-F]{12}$"));
    return pattern.match(id).hasMatch();
}

bool WorkspaceIds::isHashId(const QString& id) {
    return notarisation::isFingerprint(id);
}

bool WorkspaceIds::isUid(const QString& uid) {
    static const QRegularExpression pattern(QStringLiteral("^[A-Za-z0-9_-]{1,128}$"));
    return pattern.match(uid).hasMatch();
}

const QString& WorkspaceIds::checkedWorkspaceId(const QString& id) {
    return checked(isUuidV4(id), id, "Identifiant de workspace");
}

const QString& WorkspaceIds::checkedFolderId(const QString& id) {
    return checked(isUuidV4(id), id, "Identifiant de dossier");
}

const QString& WorkspaceIds::checkedBundleId(const QString& id) {
    return checked(isHashId(id), id, "Identifiant de preuve partagée");
}

const QString& WorkspaceIds::checkedInviteHash(const QString& hash) {
    return checked(isHashId(hash), hash, "Empreinte d'invitation");
}

const QString& WorkspaceIds::checkedUid(const QString& uid) {
    return checked(isUid(uid), uid, "Identifiant d'utilisateur");
}

} // namespace quorvantis::workspaces
