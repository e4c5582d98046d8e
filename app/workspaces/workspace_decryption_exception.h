#pragma once

#include "errors/app_exception.h"

namespace quorvantis::workspaces {

// A workspace text or key wrap that does not open: the cause stays in the console line, not here, so
// callers can tell a wrong recovery phrase from every other failure by this type alone.
class WorkspaceDecryptionException : public framework::AppException {
public:
    WorkspaceDecryptionException()
        : AppException(QStringLiteral("WorkspaceDecryptionException")) {}
};

} // namespace quorvantis::workspaces
