#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

namespace quorvantis::backend {

// Checks REST `Value`s and brings them to one canonical form, and gives each value a byte key whose
// order (memcmp) is the store's order of values: null, booleans, NaN, numbers (integers and doubles
// compared by value), timestamps, strings (UTF-8 bytes), bytes, references (segment by segment),
// arrays, maps.
class ValueCodec {
public:
    // First byte of every order key: the rank of the value's type.
    enum class Tag : unsigned char {
        Null = 0x05,
        Boolean = 0x0A,
        NaN = 0x0F,
        Number = 0x14,
        Timestamp = 0x19,
        String = 0x1E,
        Bytes = 0x23,
        Reference = 0x28,
        Array = 0x32,
        Map = 0x37,
    };

    static constexpr int kMaxDepth = 20;

    // `root` is the database's "projects/{p}/databases/{d}/documents"; references must point under it.
    explicit ValueCodec(std::string root);

    const std::string& root() const { return m_root; }

    // Throws RestError (INVALID_ARGUMENT) on a malformed or unsupported value.
    nlohmann::json normalise(const nlohmann::json& value) const;
    // A document's `fields` map (absent or null gives the empty map).
    nlohmann::json normaliseFields(const nlohmann::json& fields) const;

    // Keys of canonical values (as stored or as given by normalise).
    static std::string orderKey(const nlohmann::json& value);
    static std::string tagKey(Tag tag) { return std::string(1, static_cast<char>(tag)); }
    static Tag tagOf(const nlohmann::json& value);

    static std::optional<std::int64_t> integerOf(const nlohmann::json& value);
    static std::optional<double> doubleOf(const nlohmann::json& value);
    static nlohmann::json integerValue(std::int64_t number);
    static nlohmann::json doubleValue(double number);

private:
    nlohmann::json normaliseAt(const nlohmann::json& value, int depth) const;
    nlohmann::json normaliseMap(const nlohmann::json& body, int depth) const;
    nlohmann::json normaliseArray(const nlohmann::json& body, int depth) const;

    std::string m_root;
};

} // namespace quorvantis::backend
