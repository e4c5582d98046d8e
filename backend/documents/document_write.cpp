/*
 * Turns the JSON of one write into a DocumentWrite, or throws on the first rule it breaks.
 * DocumentWrite::fromJson settles update or delete, then passes the mask, transforms and
 * precondition to helpers that refuse unknown names before they read a value. The size checks in
 * those helpers depend on that order: with foreign names gone, the number of members tells which
 * combination is present. Preconditions are recorded here, not tested against a stored document.
 */
#include "documents/document_write.h"

#include "documents/request_shape.h"
#include "documents/rest_error.h"

namespace quorvantis::backend {

using nlohmann::json;

namespace {

ResourcePath documentNamed(const ValueCodec& codec, const std::string& name) {
    ResourcePath path = ResourcePath::fromName(codec.root(), name);
    if (!path.isDocument()) {
        throw RestError::invalidArgument("Not a document path: \"" + name + "\"");
    }
    return path;
}

DocumentWrite::Transform transformOf(const ValueCodec& codec, const json& item) {
    RequestShape::onlyKeys(item, {"fieldPath", "setToServerValue", "increment"}, "fieldTransform");
    DocumentWrite::Transform transform;
    transform.field = FieldPath::parse(RequestShape::string(item, "fieldPath", "fieldTransform"));
    // Unknown names are already refused and fieldPath is present, so two members mean exactly one
    // operation: fieldPath alone gives 1, and fieldPath with both operations gives 3.
    if (item.size() != 2) {
        throw RestError::invalidArgument("A fieldTransform needs exactly one of setToServerValue, increment");
    }
    if (item.contains("setToServerValue")) {
        if (item["setToServerValue"] != "REQUEST_TIME") {
            throw RestError::invalidArgument("setToServerValue must be \"REQUEST_TIME\"");
        }
        return transform;
    }
    transform.operation = DocumentWrite::Transform::Operation::Increment;
    transform.operand = codec.normalise(item["increment"]);
    // NaN has a tag of its own, so a doubleValue of NaN would be refused if Number alone were
    // accepted.
    if (ValueCodec::tagOf(transform.operand) != ValueCodec::Tag::Number &&
        ValueCodec::tagOf(transform.operand) != ValueCodec::Tag::NaN) {
        throw RestError::invalidArgument("increment takes an integerValue or a doubleValue");
    }
    return transform;
}

DocumentWrite::Precondition preconditionOf(const json& item) {
    RequestShape::onlyKeys(item, {"exists", "updateTime"}, "currentDocument");
    DocumentWrite::Precondition precondition;
    // An empty object has size 0 and one with both names has size 2, so a precondition that passes
    // sets one optional and leaves the other empty.
    if (item.size() != 1) {
        throw RestError::invalidArgument("currentDocument needs exactly one of exists, updateTime");
    }
    if (item.contains("exists")) {
        if (!item["exists"].is_boolean()) {
            throw RestError::invalidArgument("currentDocument.exists must be true or false");
        }
        precondition.exists = item["exists"].get<bool>();
    } else {
        precondition.updateTime =
            Timestamp::parse(RequestShape::string(item, "updateTime", "currentDocument"));
    }
    return precondition;
}

std::vector<FieldPath> maskOf(const json& item) {
    RequestShape::onlyKeys(item, {"fieldPaths"}, "updateMask");
    std::vector<FieldPath> mask;
    // A mask without fieldPaths becomes an empty list, not an absent mask: the write then names no
    // field to change instead of replacing the document.
    const json paths = item.value("fieldPaths", json::array());
    if (!paths.is_array()) {
        throw RestError::invalidArgument("updateMask.fieldPaths must be an array");
    }
    for (const auto& path : paths) {
        if (!path.is_string()) {
            throw RestError::invalidArgument("updateMask.fieldPaths holds strings");
        }
        mask.push_back(FieldPath::parse(path.get<std::string>()));
    }
    return mask;
}

} // namespace

DocumentWrite DocumentWrite::fromJson(const ValueCodec& codec, const json& write) {
    RequestShape::onlyKeys(write, {"update", "delete", "updateMask", "updateTransforms", "currentDocument"},
                           "write");
    DocumentWrite result;
    // The two results are equal when both names are present and when neither is, so one comparison
    // refuses both cases.
    if (write.contains("update") == write.contains("delete")) {
        throw RestError::invalidArgument("A write needs exactly one of update, delete");
    }
    if (write.contains("delete")) {
        // Refusing these here means the mask and transform steps below run for updates only, while
        // currentDocument applies to both kinds.
        if (write.contains("updateMask") || write.contains("updateTransforms")) {
            throw RestError::invalidArgument("A delete takes no updateMask or updateTransforms");
        }
        result.kind = Kind::Delete;
        result.document = documentNamed(codec, RequestShape::string(write, "delete", "write"));
    } else {
        const json& update = write["update"];
        // createTime and updateTime are accepted but not read, and the result carries neither.
        RequestShape::onlyKeys(update, {"name", "fields", "createTime", "updateTime"}, "write.update");
        result.document = documentNamed(codec, RequestShape::string(update, "name", "write.update"));
        result.fields = codec.normaliseFields(update.value("fields", json()));
    }
    if (write.contains("updateMask")) {
        result.updateMask = maskOf(write["updateMask"]);
    }
    if (write.contains("updateTransforms")) {
        if (!write["updateTransforms"].is_array()) {
            throw RestError::invalidArgument("updateTransforms must be an array");
        }
        for (const auto& item : write["updateTransforms"]) {
            result.transforms.push_back(transformOf(codec, item));
        }
    }
    if (write.contains("currentDocument")) {
        result.precondition = preconditionOf(write["currentDocument"]);
    }
    return result;
}

} // namespace quorvantis::backend
