#pragma once

#include <QString>

namespace quorvantis::framework {

// The application's folders, created when first asked for. The documents folder is the application's
// own data folder, never the user's Documents: files are deleted there by name pattern.
class AppFolders {
public:
    static QString documents();
    // Where the diagnostics log and the remembered settings live.
    static QString applicationSupport();
    static QString temporary();
};

} // namespace quorvantis::framework
