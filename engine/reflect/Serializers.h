/*
 * Converts C++ values to and from JSON and copies them, with the code for each type chosen at
 * compile time through Serializer<V>. Lists and arrays call the serializer of their element, and
 * types without a specialisation go to the struct functions, which work field by field.
 * ValueTypeFor wraps a Serializer behind virtual calls on void pointers, and ValueTypeOf gives the
 * one instance per type. Bad input is reported by throwing SerialError; a plain Read may by then
 * have changed its target, which is why ReadWhole reads into a copy where the type allows it.
 */
#pragma once
// The value types the registry knows: numbers, bools, text, enums, vectors, quaternions, colours,
// lists and fixed arrays of any of these, handles to scene objects, shared assets by path, and
// registered structs (field by field). Other modules add their own by specialising Serializer<V>.
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <type_traits>
#include <typeindex>
#include <utility>
#include <vector>

#include "engine/base/Math.h"
#include "engine/reflect/ValueType.h"
#include "engine/scene/Assets.h"
#include "engine/scene/EventList.h"
#include "engine/scene/Ref.h"

namespace gp {

using Json = nlohmann::json;

// Enum names for reading enums authored as text; registered with GP_REFLECT_ENUM.
class EnumNames {
public:
    static void Register(std::type_index type, std::vector<std::pair<std::string, long long>> names);
    static bool Find(std::type_index type, const std::string& name, long long* value);
    static bool Has(std::type_index type);
    static const char* NameOf(std::type_index type, long long value);
};

// Reads and copies registered structs field by field (defined in TypeRegistry.cpp).
void ReadStructFields(std::type_index type, void* value, const Json& json, ReadContext& ctx);
Json WriteStructFields(std::type_index type, const void* value);
bool CopyStructFields(std::type_index type, void* destination, const void* source, CopyContext& ctx);

std::string JsonTypeName(const Json& j);

template <class V, class Enable = void>
struct Serializer {
    // Registered structs and plain classes.
    static std::string Name() { return "struct"; }
    static void Read(V& v, const Json& j, ReadContext& ctx) {
        if constexpr (std::is_default_constructible_v<V>) {
            ReadStructFields(typeid(V), &v, j, ctx);
        } else {
            // A type without a default constructor can still be written and copied; only reading
            // it fails.
            throw SerialError("this type cannot be read from a file");
        }
    }
    static Json Write(const V& v) { return WriteStructFields(typeid(V), &v); }
    static void Copy(V& d, const V& s, CopyContext& ctx) {
        // False sends the copy to plain assignment; a type that cannot be assigned either is left
        // as it is.
        if (!CopyStructFields(typeid(V), &d, &s, ctx)) {
            if constexpr (std::is_copy_assignable_v<V>) d = s;
        }
    }
};

template <>
struct Serializer<bool> {
    static std::string Name() { return "bool"; }
    // Numbers count as well: 0 is false, 1 and 0.5 are true. Text such as "true" is refused.
    static void Read(bool& v, const Json& j, ReadContext&) {
        if (j.is_boolean())
            v = j.get<bool>();
        else if (j.is_number())
            v = j.get<double>() != 0;
        else
            throw SerialError("expected a bool, found " + JsonTypeName(j));
    }
    static Json Write(const bool& v) { return v; }
    static void Copy(bool& d, const bool& s, CopyContext&) { d = s; }
};

namespace detail {
// An authored whole number that fits in I; SerialError otherwise (never a wrapped value).
template <class I>
I ReadWholeNumber(const Json& j) {
    const auto outOfRange = [](const std::string& text) {
        return SerialError(text + " is out of range (" + std::to_string(std::numeric_limits<I>::min()) +
                           " to " + std::to_string(std::numeric_limits<I>::max()) + ")");
    };
    // Unsigned has to come first: nlohmann's is_number_integer is true for unsigned numbers as
    // well, and 18446744073709551615 fetched as a signed 64-bit value would turn into -1.
    if (j.is_number_unsigned()) {
        const auto u = j.get<std::uint64_t>();
        // std::in_range compares by value across signedness, so 300 is refused for an 8-bit
        // unsigned field with "300 is out of range (0 to 255)". It does not accept char or
        // wchar_t, so fields of those types cannot be read this way.
        if (!std::in_range<I>(u)) throw outOfRange(std::to_string(u));
        return static_cast<I>(u);
    }
    if (j.is_number_integer()) {
        const auto i = j.get<std::int64_t>();
        if (!std::in_range<I>(i)) throw outOfRange(std::to_string(i));
        return static_cast<I>(i);
    }
    const double d = j.get<double>();
    // 2.0 and 1e3 arrive as floating point and are accepted as 2 and 1000; 2.5 is refused.
    if (d != std::floor(d)) throw SerialError("expected a whole number, found " + j.dump());
    // Compared as doubles first: converting a double beyond 64 bits to an integer is undefined.
    if (!(d >= -9223372036854775808.0 && d < 9223372036854775808.0) ||
        !std::in_range<I>(static_cast<std::int64_t>(d))) {
        throw outOfRange(j.dump());
    }
    return static_cast<I>(static_cast<std::int64_t>(d));
}

inline std::string NumberText(double d) {
    char text[32];
    std::snprintf(text, sizeof text, "%.15g", d);
    return text;
}

// An authored number as a float; SerialError when it is beyond the float range.
inline float ReadFloat(const Json& j) {
    if (!j.is_number()) throw SerialError("expected a number, found " + JsonTypeName(j));
    const double d = j.get<double>();
    // Checked as a double before the cast: 1e39 is refused here. The negated comparison also
    // refuses NaN, which a plain greater-than test would let through.
    if (!(std::fabs(d) <= static_cast<double>(std::numeric_limits<float>::max()))) {
        throw SerialError(j.dump() + " is too large for a float");
    }
    return static_cast<float>(d);
}
}  // namespace detail

template <class V>
struct Serializer<V, std::enable_if_t<std::is_arithmetic_v<V> && !std::is_same_v<V, bool>>> {
    static std::string Name() { return std::is_integral_v<V> ? "int" : "float"; }
    static void Read(V& v, const Json& j, ReadContext&) {
        if (!j.is_number()) throw SerialError("expected a number, found " + JsonTypeName(j));
        if constexpr (std::is_integral_v<V>) {
            v = detail::ReadWholeNumber<V>(j);
        } else if constexpr (std::is_same_v<V, float>) {
            v = detail::ReadFloat(j);
        } else {
            v = static_cast<V>(j.get<double>());
        }
    }
    static Json Write(const V& v) { return v; }
    static void Copy(V& d, const V& s, CopyContext&) { d = s; }
};

template <class V>
struct Serializer<V, std::enable_if_t<std::is_enum_v<V>>> {
    static std::string Name() { return "enum"; }
    static void Read(V& v, const Json& j, ReadContext&) {
        if (j.is_number()) {
            using U = std::underlying_type_t<V>;
            // Reading through the underlying type refuses a number the enum cannot hold: 256 for
            // one based on an 8-bit unsigned type. An enum with no registered names then accepts
            // every number that fits.
            const U x = detail::ReadWholeNumber<U>(j);
            // A number outside the named values would reach switches and tables that expect one.
            if (EnumNames::Has(typeid(V)) && !EnumNames::NameOf(typeid(V), static_cast<long long>(x))) {
                throw SerialError("no enum value is numbered " + std::to_string(x));
            }
            v = static_cast<V>(x);
        } else if (j.is_string()) {
            long long x = 0;
            if (!EnumNames::Find(typeid(V), j.get<std::string>(), &x)) {
                throw SerialError("unknown enum value \"" + j.get<std::string>() + "\"");
            }
            v = static_cast<V>(x);
        } else {
            throw SerialError("expected an enum value, found " + JsonTypeName(j));
        }
    }
    static Json Write(const V& v) {
        const char* name = EnumNames::NameOf(typeid(V), static_cast<long long>(v));
        // A named value is saved by name, so the text still reads back correctly after the enum is
        // renumbered.
        if (name) return name;
        return static_cast<long long>(v);
    }
    static void Copy(V& d, const V& s, CopyContext&) { d = s; }
};

template <>
struct Serializer<std::string> {
    static std::string Name() { return "string"; }
    static void Read(std::string& v, const Json& j, ReadContext&) {
        if (j.is_null())
            v.clear();
        else if (j.is_string())
            v = j.get<std::string>();
        else
            throw SerialError("expected text, found " + JsonTypeName(j));
    }
    static Json Write(const std::string& v) { return v; }
    static void Copy(std::string& d, const std::string& s, CopyContext&) { d = s; }
};

namespace detail {
template <int N>
void ReadFloats(float* out, const Json& j, const char* const* names) {
    // out has to point to N adjacent floats and names to at least N names. The list form must have
    // exactly N numbers. Everything is read into a local array first, so a bad third number leaves
    // the first two of out unchanged.
    if (j.is_array()) {
        if (j.size() != static_cast<size_t>(N)) {
            throw SerialError("expected " + std::to_string(N) + " numbers, found " +
                              std::to_string(j.size()));
        }
        float read[N];
        for (int i = 0; i < N; ++i) read[i] = ReadFloat(j[i]);
        for (int i = 0; i < N; ++i) out[i] = read[i];
    } else if (j.is_object()) {
        float read[N];
        // Names left out keep their present value: {"y": 2} read over (1, 5, 3) gives (1, 2, 3). A
        // name that is not expected is ignored.
        for (int i = 0; i < N; ++i) read[i] = j.contains(names[i]) ? ReadFloat(j[names[i]]) : out[i];
        for (int i = 0; i < N; ++i) out[i] = read[i];
    } else {
        throw SerialError("expected a list of " + std::to_string(N) + " numbers, found " + JsonTypeName(j));
    }
}
inline const char* const XYZW[] = {"x", "y", "z", "w"};
inline const char* const RGBA[] = {"r", "g", "b", "a"};
}  // namespace detail

template <>
struct Serializer<Vec2> {
    static std::string Name() { return "vec2"; }
    // Passing &v.x relies on x and y lying next to each other in memory as floats; Vec3 and Vec4
    // do the same with their members.
    static void Read(Vec2& v, const Json& j, ReadContext&) { detail::ReadFloats<2>(&v.x, j, detail::XYZW); }
    static Json Write(const Vec2& v) { return Json::array({v.x, v.y}); }
    static void Copy(Vec2& d, const Vec2& s, CopyContext&) { d = s; }
};
template <>
struct Serializer<Vec3> {
    static std::string Name() { return "vec3"; }
    static void Read(Vec3& v, const Json& j, ReadContext&) { detail::ReadFloats<3>(&v.x, j, detail::XYZW); }
    static Json Write(const Vec3& v) { return Json::array({v.x, v.y, v.z}); }
    static void Copy(Vec3& d, const Vec3& s, CopyContext&) { d = s; }
};
template <>
struct Serializer<Vec4> {
    static std::string Name() { return "vec4"; }
    static void Read(Vec4& v, const Json& j, ReadContext&) { detail::ReadFloats<4>(&v.x, j, detail::XYZW); }
    static Json Write(const Vec4& v) { return Json::array({v.x, v.y, v.z, v.w}); }
    static void Copy(Vec4& d, const Vec4& s, CopyContext&) { d = s; }
};

// Rotations: three numbers are Euler angles in degrees, four a quaternion (x, y, z, w).
template <>
struct Serializer<Quat> {
    static std::string Name() { return "quat"; }
    static void Read(Quat& q, const Json& j, ReadContext&) {
        using detail::ReadFloat;
        if (j.is_array() && j.size() == 3) {
            q = EulerDegrees(ReadFloat(j[0]), ReadFloat(j[1]), ReadFloat(j[2]));
        } else if (j.is_array() && j.size() == 4) {
            // The list ends with w but the constructor takes w first, so [0, 0, 0, 1] becomes w =
            // 1 with x, y and z zero.
            const Quat raw(ReadFloat(j[3]), ReadFloat(j[0]), ReadFloat(j[1]), ReadFloat(j[2]));
            if (!(glm::length(raw) > 0)) throw SerialError("a quaternion cannot be all zeros");
            // Makes up for rounded input: [0, 0, 0.7, 0.7] has a length of about 0.99 and is
            // scaled to about 0.7071 each, so the result is a pure rotation.
            q = glm::normalize(raw);
        } else {
            throw SerialError("expected Euler angles [x, y, z] or a quaternion [x, y, z, w]");
        }
    }
    static Json Write(const Quat& q) { return Json::array({q.x, q.y, q.z, q.w}); }
    static void Copy(Quat& d, const Quat& s, CopyContext&) { d = s; }
};

// Colours: [r, g, b] or [r, g, b, a] with floats from 0 to 1, or "#RRGGBB" / "#RRGGBBAA".
Color ParseColor(const Json& j);
template <>
struct Serializer<Color> {
    static std::string Name() { return "color"; }
    static void Read(Color& c, const Json& j, ReadContext&) { c = ParseColor(j); }
    static Json Write(const Color& c) { return Json::array({c.r, c.g, c.b, c.a}); }
    static void Copy(Color& d, const Color& s, CopyContext&) { d = s; }
};

template <class V, class A>
struct Serializer<std::vector<V, A>> {
    static std::string Name() { return "list of " + Serializer<V>::Name(); }
    static void Read(std::vector<V, A>& v, const Json& j, ReadContext& ctx) {
        if (j.is_null()) {
            v.clear();
            return;
        }
        if (!j.is_array()) throw SerialError("expected a list, found " + JsonTypeName(j));
        // Clearing before resizing gives each element a fresh default value. Resizing alone would
        // keep the old elements, and a Vec3 given as {"x": 1} would then keep its old y and z.
        v.clear();
        v.resize(j.size());
        for (size_t i = 0; i < j.size(); ++i) {
            // Each level of nesting adds its own prefix, so a list in a list reports "element 2:
            // element 0: ..." with the outer index first.
            try {
                Serializer<V>::Read(v[i], j[i], ctx);
            } catch (const SerialError& e) {
                throw SerialError("element " + std::to_string(i) + ": " + e.what());
            }
        }
    }
    static Json Write(const std::vector<V, A>& v) {
        Json out = Json::array();
        for (const auto& x : v) out.push_back(Serializer<V>::Write(x));
        return out;
    }
    static void Copy(std::vector<V, A>& d, const std::vector<V, A>& s, CopyContext& ctx) {
        // d and s have to be different lists, since clearing d would empty s as well. The elements
        // are copied through their own serializer so that references inside them go through ctx.
        d.clear();
        d.resize(s.size());
        for (size_t i = 0; i < s.size(); ++i) Serializer<V>::Copy(d[i], s[i], ctx);
    }
};

template <class V, size_t N>
struct Serializer<std::array<V, N>> {
    static std::string Name() { return "array of " + Serializer<V>::Name(); }
    static void Read(std::array<V, N>& v, const Json& j, ReadContext& ctx) {
        if (!j.is_array()) throw SerialError("expected a list, found " + JsonTypeName(j));
        if (j.size() > N) throw SerialError("at most " + std::to_string(N) + " elements");
        // A shorter list sets the first elements and leaves the others: [9] read over 1, 2, 3
        // gives 9, 2, 3. Unlike for a vector, null is refused.
        for (size_t i = 0; i < j.size(); ++i) Serializer<V>::Read(v[i], j[i], ctx);
    }
    static Json Write(const std::array<V, N>& v) {
        Json out = Json::array();
        for (const auto& x : v) out.push_back(Serializer<V>::Write(x));
        return out;
    }
    static void Copy(std::array<V, N>& d, const std::array<V, N>& s, CopyContext& ctx) {
        for (size_t i = 0; i < N; ++i) Serializer<V>::Copy(d[i], s[i], ctx);
    }
};

// Finds the component of type T on an object (defined with the scene loader).
Object* ResolveAs(Object* found, std::type_index wanted, bool (*isA)(Object*));

template <class T>
struct Serializer<Ref<T>> {
    static std::string Name() { return "reference"; }
    static void Read(Ref<T>& r, const Json& j, ReadContext& ctx) {
        if (j.is_null()) {
            r = nullptr;
            return;
        }
        // resolveRef can be empty, in a context that has no way to look objects up; only null can
        // be read there.
        if (!ctx.resolveRef) throw SerialError("references cannot be read here");
        Object* found = ctx.resolveRef(j);
        // ResolveAs is not a template, so it gets the wanted type as a type index and a
        // captureless lambda as its test for T. A null result throws below, so only an authored
        // null gives an empty reference.
        Object* typed = ResolveAs(found, typeid(T), [](Object* o) { return dynamic_cast<T*>(o) != nullptr; });
        if (!typed) throw SerialError("the referenced object has no " + ReadableName());
        r = Ref<T>(dynamic_cast<T*>(typed));
    }
    static Json Write(const Ref<T>& r) {
        if (!r) return nullptr;
        return Json{{"instance", r->GetInstanceId()}};
    }
    static void Copy(Ref<T>& d, const Ref<T>& s, CopyContext& ctx) {
        T* src = s.Get();
        if (!src) {
            d = nullptr;
            return;
        }
        // The new reference points to what the context maps the source object to. If that is null
        // or no T, the dynamic_cast gives null and d ends up empty.
        Object* mapped = ctx.Map(static_cast<Object*>(src));
        d = Ref<T>(dynamic_cast<T*>(mapped));
    }
    static std::string ReadableName();
};

std::string ReadableTypeName(const char* mangled);
template <class T>
std::string Serializer<Ref<T>>::ReadableName() {
    return ReadableTypeName(typeid(T).name());
}

// Shared assets (textures, materials, meshes, clips ...) are authored by path and cached.
template <class A>
struct Serializer<std::shared_ptr<A>> {
    static std::string Name() { return "asset"; }
    static void Read(std::shared_ptr<A>& v, const Json& j, ReadContext&) {
        if (j.is_null()) {
            v.reset();
            return;
        }
        if (!j.is_string()) throw SerialError("expected an asset path, found " + JsonTypeName(j));
        v = Assets::Load<A>(j.get<std::string>());
        // A failed load has already emptied v; through ReadWhole the field keeps its old asset, as
        // only the copy was touched.
        if (!v) throw SerialError("cannot load asset \"" + j.get<std::string>() + "\"");
    }
    static Json Write(const std::shared_ptr<A>& v) {
        if (!v) return nullptr;
        return Assets::PathOf(v.get());
    }
    // Both fields share one asset afterwards; the asset itself is not duplicated.
    static void Copy(std::shared_ptr<A>& d, const std::shared_ptr<A>& s, CopyContext&) { d = s; }
};

// Authored event lists: [{"target": {"ref": ...}, "component": "GameScreen", "method": "OnScreenTap",
// "argument": 3}, ...]. Listeners added in code are not copied.
template <>
struct Serializer<EventList> {
    static std::string Name() { return "event list"; }
    static void Read(EventList& v, const Json& j, ReadContext& ctx);
    static Json Write(const EventList& v);
    static void Copy(EventList& d, const EventList& s, CopyContext& ctx);
};

template <class V>
class ValueTypeFor final : public ValueType {
public:
    std::string Name() const override { return Serializer<V>::Name(); }
    void Read(void* value, const Json& json, ReadContext& ctx) const override {
        Serializer<V>::Read(*static_cast<V*>(value), json, ctx);
    }
    void ReadWhole(void* value, const Json& json, ReadContext& ctx, const NumberRange* range) const override {
        V& target = *static_cast<V*>(value);
        if constexpr (std::is_copy_constructible_v<V> && std::is_move_assignable_v<V>) {
            // Starting from the present value matters for input that sets only part of it, such as
            // a vector given by names or a short array. If the read or the range check throws,
            // target is unchanged.
            V read = target;
            Serializer<V>::Read(read, json, ctx);
            CheckRange(read, range);
            target = std::move(read);
        } else {
            // A type that cannot be copied or moved is read in place, so a throw can leave it half
            // read. Bounds play no part here, because Range accepts number fields only and those
            // take the other branch.
            Serializer<V>::Read(target, json, ctx);
        }
    }

private:
    static void CheckRange([[maybe_unused]] const V& v, const NumberRange* range) {
        if (!range) return;
        if constexpr (std::is_arithmetic_v<V>) {
            const double d = static_cast<double>(v);
            // Both bounds are allowed values: with 0 to 1000, 1000 passes and 1001 is refused. NaN
            // fails both comparisons and is refused by the negation.
            if (!(d >= range->min && d <= range->max)) {
                throw SerialError(Json(v).dump() + " is out of range (" + detail::NumberText(range->min) +
                                  " to " + detail::NumberText(range->max) + ")");
            }
        } else {
            throw SerialError("a range is only checked on numbers");
        }
    }
    Json Write(const void* value) const override {
        return Serializer<V>::Write(*static_cast<const V*>(value));
    }
    void Copy(void* d, const void* s, CopyContext& ctx) const override {
        Serializer<V>::Copy(*static_cast<V*>(d), *static_cast<const V*>(s), ctx);
    }
};

template <class V>
const ValueType* ValueTypeOf() {
    // Made on the first call, so registrations running during static initialisation can use it
    // whatever the order of source files. Each later call for V returns the same pointer, which
    // the caller must not delete.
    static const ValueTypeFor<V> instance;
    return &instance;
}

}  // namespace gp
