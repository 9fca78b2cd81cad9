#pragma once
// How a field's value is read from authored JSON, written back, and copied on instantiate (where
// references into the copied tree are redirected to the copy).
#include <functional>
#include <nlohmann/json_fwd.hpp>
#include <stdexcept>
#include <string>
#include <unordered_map>

namespace gp {

class Object;
struct EventCall;

// A value in an authored file that cannot be read; the loader logs it with the file and the
// object path, leaves the field at its default and goes on.
class SerialError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct ReadContext {
    // Resolves a reference value ({"ref": ...} or {"prefab": ...}) to an object; throws
    // SerialError when it names nothing.
    std::function<Object*(const nlohmann::json& value)> resolveRef;
    std::string where;  // "file: object path" for messages
    // Optional, for a check of authored files (the asset-binding test) that must say where in the
    // file each thing is: told of what the reader passes over with only a warning (a record's
    // unknown field), and of every event call read, each with the JSON value concerned.
    std::function<void(const nlohmann::json& at, const std::string& problem)> onProblem;
    std::function<void(const EventCall& call, const nlohmann::json& at)> onEventCall;
};

// The bounds an authored number must lie in (both ends included); fields that size allocations or
// loops declare one, so a value from a file cannot make the game run out of memory or time.
struct NumberRange {
    double min;
    double max;
};

struct CopyContext {
    // Objects of the source tree and their copies.
    std::unordered_map<const Object*, Object*> remap;
    Object* Map(Object* source) const {
        auto it = remap.find(source);
        return it == remap.end() ? source : it->second;
    }
};

class ValueType {
public:
    virtual ~ValueType() = default;
    virtual std::string Name() const = 0;
    virtual void Read(void* value, const nlohmann::json& json, ReadContext& ctx) const = 0;
    // Read, but all or nothing: when the JSON is not a valid value (or a number falls outside
    // `range`), SerialError is thrown and the value keeps what it held.
    virtual void ReadWhole(void* value, const nlohmann::json& json, ReadContext& ctx,
                           const NumberRange* range) const = 0;
    virtual nlohmann::json Write(const void* value) const = 0;
    virtual void Copy(void* destination, const void* source, CopyContext& ctx) const = 0;
};

}  // namespace gp
