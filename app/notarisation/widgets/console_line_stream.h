#pragma once

#include <QObject>
#include <QString>

namespace quorvantis::notarisation {

// The console lines of a running notarisation, as a broadcast: each line goes, from the event loop, to
// the listeners connected when it is sent, and none is kept, so a panel that starts listening later
// never sees the earlier lines.
class ConsoleLineStream : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    void send(const QString& line) { emit lineSent(line); }

    // Connects receiver's slot for the lines sent from now on, each delivered by a queued call.
    template <typename Receiver, typename Slot> void listen(Receiver* receiver, Slot slot) {
        connect(this, &ConsoleLineStream::lineSent, receiver, slot, Qt::QueuedConnection);
    }

signals:
    void lineSent(const QString& line);
};

} // namespace quorvantis::notarisation
