#pragma once

#include <QByteArray>
#include <QCoroTask>
#include <QString>

namespace quorvantis::identity {

// Opens a workspace key wrapped under a member key. The identity binding only asks whether a wrap
// opens; the workspace cipher answers, given to this subsystem by the root scope.
class WorkspaceKeyUnwrapper {
public:
    virtual ~WorkspaceKeyUnwrapper() = default;

    // The key bytes; throws when the wrap does not open under the key.
    virtual QCoro::Task<QByteArray> unwrapWorkspaceKey(QString wrapped, QByteArray wrappingKey) const = 0;
};

} // namespace quorvantis::identity
