#pragma once

#include <QString>
#include <QStringList>

namespace quorvantis::framework::documents {

// Checks ids and paths before anything is sent: no empty id, no "." or "..", no "/" inside an id, at
// most 1500 UTF-8 bytes per id; documents have an even number of ids, collections an odd one.
// Failures throw HostedServiceError "invalid-argument".
class DocumentPath {
public:
    static void checkId(const QString& id);
    static QString checkedDocument(const QString& path);
    static QString checkedCollection(const QString& path);

private:
    static QStringList checkedSegments(const QString& path);
};

} // namespace quorvantis::framework::documents
