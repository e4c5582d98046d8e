#pragma once

#include <QString>

namespace quorvantis::framework {

// The application's folders, created when first asked for.
class AppFolders {
public:
    // The folder "documents" inside the application-support folder, never the user's Documents. Files
    // are deleted there by name pattern, so it is never the application-support folder itself (on Linux
    // Qt's local and roaming data folders are one).
    static QString documents();
    // Where the diagnostics log, the remembered settings and the documents folder live.
    static QString applicationSupport();
    static QString temporary();
};

} // namespace quorvantis::framework
