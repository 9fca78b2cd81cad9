#pragma once
// A boxed value of the save store: what a bucket holds under a stored name and what the JSON
// reader returns. Numbers keep the type the reader gave them (32-bit int, 64-bit int, 32-bit float),
// because the typed reads of the store depend on it.
#include <cstdint>
#include <map>
#include <string>
#include <variant>
#include <vector>

namespace LMCore::SaveData {

class JsonValue;
using JsonArray = std::vector<JsonValue>;
// Ordered, so that a bucket's text is the same for the same contents.
using JsonObject = std::map<std::string, JsonValue, std::less<>>;

class JsonValue {
public:
    using Storage = std::variant<std::nullptr_t, bool, std::int32_t, std::int64_t, float, std::string,
                                 JsonArray, JsonObject>;

    JsonValue() : m_storage(nullptr) {}
    JsonValue(std::nullptr_t) : m_storage(nullptr) {}
    JsonValue(bool value) : m_storage(value) {}
    JsonValue(std::int32_t value) : m_storage(value) {}
    JsonValue(std::int64_t value) : m_storage(value) {}
    JsonValue(float value) : m_storage(value) {}
    JsonValue(std::string value) : m_storage(std::move(value)) {}
    JsonValue(const char* value) : m_storage(std::string(value)) {}
    JsonValue(JsonArray value) : m_storage(std::move(value)) {}
    JsonValue(JsonObject value) : m_storage(std::move(value)) {}

    template <class T>
    bool Is() const {
        return std::holds_alternative<T>(m_storage);
    }
    // The held value when it has type T, else null.
    template <class T>
    const T* As() const {
        return std::get_if<T>(&m_storage);
    }
    template <class T>
    T* As() {
        return std::get_if<T>(&m_storage);
    }
    bool IsNull() const { return Is<std::nullptr_t>(); }

    const Storage& Get() const { return m_storage; }

    friend bool operator==(const JsonValue& a, const JsonValue& b);

private:
    Storage m_storage;
};

}  // namespace LMCore::SaveData
