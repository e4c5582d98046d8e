#pragma once

#include "documents/document_store.h"
#include "documents/rest_error.h"

#include <fstream>
#include <gtest/gtest.h>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace quorvantis::backend::testing {

using nlohmann::json;

inline const std::string kRoot = "projects/demo/databases/(default)/documents";

inline std::string nameOf(const std::string& relative) {
    return kRoot + "/" + relative;
}

// A clock that starts at 2026-01-02T03:04:05Z and moves one second per reading.
struct SteppingClock {
    std::int64_t next = 1'767'323'045'000'000;

    DocumentStore::Clock function() {
        return [this] {
            const std::int64_t now = next;
            next += 1'000'000;
            return now;
        };
    }
};

inline json stringValue(const std::string& text) {
    return {{"stringValue", text}};
}
inline json integerValue(std::int64_t number) {
    return {{"integerValue", std::to_string(number)}};
}

inline json setWrite(const std::string& relative, const json& fields) {
    return {{"update", {{"name", nameOf(relative)}, {"fields", fields}}}};
}

inline json commitWrites(DocumentStore& store, const std::vector<json>& writes) {
    return store.commit(json{{"writes", writes}});
}

// The code of the RestError that `action` throws; fails the test when it throws none.
template <typename Action> RestError::Code errorCode(Action&& action) {
    try {
        action();
    } catch (const RestError& error) {
        // The refusal goes out as JSON, so whatever it quotes has to be writable.
        EXPECT_NO_THROW(error.toJson().dump());
        return error.code();
    }
    ADD_FAILURE() << "no RestError thrown";
    return RestError::Code::Internal;
}

// The relative paths of the documents of a runQuery answer, in order.
inline std::vector<std::string> pathsOf(const json& answer) {
    std::vector<std::string> paths;
    for (const auto& item : answer) {
        if (item.contains("document")) {
            paths.push_back(item["document"]["name"].get<std::string>().substr(kRoot.size() + 1));
        }
    }
    return paths;
}

inline json readJsonFile(const std::string& file) {
    std::ifstream in(std::string(QV_DOCUMENTS_DATA_DIR) + "/" + file);
    EXPECT_TRUE(in) << file;
    return json::parse(in);
}

} // namespace quorvantis::backend::testing
