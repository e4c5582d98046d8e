#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <nlohmann/json.hpp>

namespace quorvantis::framework {

// The JSON body of an anchoring request: "fileBytesB64" first with the archive in base64, then the members
// of rest in their order. The base64 text is written straight into the body, so the archive is held once
// more only as that text, never as a JSON value or a second copy.
QByteArray archiveJsonBody(QByteArrayView archive, const nlohmann::ordered_json& rest);

} // namespace quorvantis::framework
