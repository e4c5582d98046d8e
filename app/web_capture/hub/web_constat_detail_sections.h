#pragma once

#include "web_capture/models/web_constat.h"

#include <QString>
#include <functional>

class QWidget;

namespace quorvantis::framework {
class Localisation;
}

namespace quorvantis::web_capture {

// What the read-only sections ask of their screen.
struct DetailSectionActions {
    // Copies a whole value with the copied message.
    std::function<void(const QString& value)> copy;
    // Opens the value dialog of a block.
    std::function<void(const QString& label, const QString& value)> viewFull;
    // Opens the source dialog of the capture at index.
    std::function<void(int index)> viewSource;
};

// The date, and the txid with its copy control when the record has one.
QWidget* buildHeaderSection(const framework::Localisation& l, const WebConstat& constat,
                            const DetailSectionActions& actions);
// The address, clock offset, proxy chip and operating system of the audit.
QWidget* buildAuditSection(const framework::Localisation& l, const WebConstat& constat);
// One card per page: its number, source link, address, DNS answer, time and screenshot (read from its
// file now; a grey stand-in when the file is not there).
QWidget* buildCapturesSection(const framework::Localisation& l, const WebConstat& constat,
                              const DetailSectionActions& actions);
// The fingerprint, signature and public key as copyable blocks.
QWidget* buildCryptoSection(const framework::Localisation& l, const WebConstat& constat,
                            const DetailSectionActions& actions);
// A long value's block: its label, the view-full and copy links, the value cut at 80 units.
QWidget* copyableValueBlock(const framework::Localisation& l, const QString& objectName, const QString& label,
                            const QString& value, const DetailSectionActions& actions);

} // namespace quorvantis::web_capture
