/*
 * Turns the current thread's call chain into text with the C library's backtrace functions,
 * keeping at most 63 frames.
 */
#include "shell/startup/stack_trace.h"

#include <QStringList>
#include <cstdlib>
#include <execinfo.h>

namespace quorvantis::shell {

QString currentStackTrace() {
    void* frames[64];
    const int count = backtrace(frames, 64);
    char** symbols = backtrace_symbols(frames, count);
    if (symbols == nullptr) {
        return QStringLiteral("(pile d'appels indisponible)");
    }
    QStringList lines;
    // Frame 0 is this function itself, so numbering starts at its caller.
    for (int i = 1; i < count; ++i) {
        lines << QStringLiteral("#%1 %2").arg(i - 1).arg(QString::fromLocal8Bit(symbols[i]));
    }
    // One free is enough: the array and its strings are a single allocation.
    std::free(symbols);
    return lines.join(QLatin1Char('\n'));
}

} // namespace quorvantis::shell
