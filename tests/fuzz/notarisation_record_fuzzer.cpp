// A proof record map from outside (the box, a backup): a record or a format error, and a record read
// back from its own map is the same record.
#include "errors/app_exception.h"
#include "fuzz_input.h"
#include "notarisation/models/notarisation_record.h"

using namespace quorvantis;
using notarisation::NotarisationRecord;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto map = nlohmann::ordered_json::parse(fuzz::textOf(data, size), nullptr, false);
    if (map.is_discarded()) {
        return 0;
    }
    NotarisationRecord record;
    try {
        record = NotarisationRecord::fromMap(map);
    } catch (const framework::AppException&) {
        return 0;
    }
    fuzz::require(NotarisationRecord::fromMap(record.toMap()) == record, "a record survives its own map");
    fuzz::require(NotarisationRecord::fromMap(nlohmann::ordered_json::parse(record.toJson().toStdString())) ==
                      record,
                  "a record survives its own JSON");
    return 0;
}
