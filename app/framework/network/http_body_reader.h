#pragma once

#include <QByteArrayView>
#include <QtGlobal>
#include <optional>

namespace quorvantis::framework {

// Takes a reply's body piece by piece as it arrives, in place of HttpResponse::body: a body of a hundred
// megabytes is then read while the rest is still on its way. Runs on the calling thread between two
// events, so a piece must be quick; it must not throw (the reader keeps its verdict for the caller).
class HttpBodyReader {
public:
    virtual ~HttpBodyReader() = default;
    // Once, before the first piece: the length the reply announced, when it announced a believable one.
    virtual void expect(std::optional<qint64> announcedLength) = 0;
    virtual void read(QByteArrayView piece) = 0;
};

} // namespace quorvantis::framework
