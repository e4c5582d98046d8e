// The web captures' list in the local box, as loading shows it: every readable entry that is no expired
// draft, of no other user; each record survives its own map; when expired drafts are dropped from the
// box, everything else stays there, unreadable entries included; a list nested too deep reads as none.
#include "format/json_within_depth.h"
#include "fuzz_input.h"
#include "in_memory_secure_box_store.h"
#include "web_capture/models/web_constat_time.h"
#include "web_capture/services/web_constat_service.h"

using namespace quorvantis;
using web_capture::WebConstat;
using web_capture::WebConstatService;
using Json = nlohmann::ordered_json;

namespace {

// How many arrays and objects nest in value, itself included when it is one.
int nestingOf(const Json& value) {
    int deepest = 0;
    std::vector<std::pair<const Json*, int>> open{{&value, 1}};
    while (!open.empty()) {
        const auto [current, depth] = open.back();
        open.pop_back();
        if (!current->is_structured()) {
            continue;
        }
        deepest = std::max(deepest, depth);
        for (const Json& child : *current) {
            open.emplace_back(&child, depth + 1);
        }
    }
    return deepest;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const QDateTime now =
        *web_capture::parseWebConstatTime(QStringLiteral("2026-12-16T10:00:05.120Z"));
    static const QString uid = QStringLiteral("fuzz-user");
    const QString text = QString::fromUtf8(fuzz::bytesOf(data, size));
    const QString listKey = QString::fromLatin1(WebConstatService::kListKey);
    const auto box = std::make_shared<testing::InMemorySecureBoxStore>();
    box->seed(listKey, text);
    WebConstatService::Parts parts;
    parts.store = box;
    parts.signedInUid = [] {
        return std::optional<QString>(uid);
    };
    parts.console = [](const QString&) {
    };
    parts.clock = [] {
        return now;
    };
    WebConstatService service(parts);
    const std::vector<WebConstat> shown = service.loadWebConstats();

    // What the list holds, entry by entry, as the records read it.
    const Json list = Json::parse(text.toStdString(), nullptr, false);
    if (nestingOf(list) > framework::kMaxJsonDepth) {
        fuzz::require(shown.empty() && box->value(listKey) == text,
                      "a list nested too deep is unreadable as a whole and left as it is");
        return 0;
    }
    std::size_t visible = 0;
    std::size_t kept = 0;
    bool expired = false;
    if (list.is_array()) {
        for (const Json& entry : list) {
            try {
                const WebConstat record = WebConstat::fromMap(entry);
                if (record.isExpiredDraft(now)) {
                    expired = true;
                    continue;
                }
                visible += !record.ownerUid || *record.ownerUid == uid;
            } catch (const std::exception&) {
            }
            ++kept;
        }
    }
    fuzz::require(shown.size() == visible, "every readable, live capture of the user is shown");
    for (const WebConstat& record : shown) {
        fuzz::require(WebConstat::fromMap(record.toMap()) == record, "a capture survives its own map");
    }
    if (!expired) {
        fuzz::require(box->value(listKey) == text, "a list without expired drafts is left as it is");
        return 0;
    }
    const Json written = Json::parse(box->value(listKey).toStdString(), nullptr, false);
    fuzz::require(written.is_array() && written.size() == kept,
                  "dropping expired drafts keeps every other entry");
    return 0;
}
