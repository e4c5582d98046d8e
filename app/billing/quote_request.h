#pragma once

#include <QString>

namespace quorvantis::billing {

// The pre-written e-mail that asks for a quote for the professional plan, in French whatever the
// interface language.
class QuoteRequest {
public:
    static const QString subject;
    static const QString body;

    // "mailto:" + recipient + "?subject=" + the subject + "&body=" + the body, both as URI components.
    static QString address(const QString& recipient);
    // UTF-8 bytes percent-encoded, except A-Z a-z 0-9 - . _ ~ (the apostrophe too is encoded).
    static QString uriComponent(const QString& text);
};

} // namespace quorvantis::billing
