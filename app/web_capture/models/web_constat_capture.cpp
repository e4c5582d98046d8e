/*
 * Converts one captured page between its fields and JSON, with one form for the local list and
 * another for the archive.
 */
#include "web_capture/models/web_constat_capture.h"

#include "web_capture/models/web_constat_map_reader.h"

namespace quorvantis::web_capture {

WebConstatCapture WebConstatCapture::fromMap(const nlohmann::ordered_json& map) {
    const WebConstatMapReader reader(map);
    // Five texts matched by position: a change in the order of the fields must be repeated here,
    // as the compiler can't notice a mix-up.
    return {
        reader.text("url"),       reader.text("screenshotPath"), reader.text("htmlSource"),
        reader.text("dnsResult"), reader.text("capturedAt"),
    };
}

nlohmann::ordered_json WebConstatCapture::toMap() const {
    nlohmann::ordered_json map = nlohmann::ordered_json::object();
    map["url"] = url.toStdString();
    map["screenshotPath"] = screenshotPath.toStdString();
    map["htmlSource"] = htmlSource.toStdString();
    map["dnsResult"] = dnsResult.toStdString();
    map["capturedAt"] = capturedAt.toStdString();
    return map;
}

// Leaves out the screenshot path and puts the page source last, so fromMap, which reads that path,
// is meant for the output of toMap and not for this one.
nlohmann::ordered_json WebConstatCapture::toConstatMap() const {
    nlohmann::ordered_json map = nlohmann::ordered_json::object();
    map["url"] = url.toStdString();
    map["dnsResult"] = dnsResult.toStdString();
    map["capturedAt"] = capturedAt.toStdString();
    map["htmlSource"] = htmlSource.toStdString();
    return map;
}

} // namespace quorvantis::web_capture
