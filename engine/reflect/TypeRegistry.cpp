/*
 * Keeps the process-wide table of reflected types and uses it to move values between authored JSON
 * and live instances. Add fills the table, and the two Find overloads look types up by name or by
 * type index. Fields and methods are then searched along the chain of bases. The struct helpers
 * look up a type's FieldInfo, let its access function turn an instance pointer into a field
 * pointer, and leave the value itself to the field's ValueType. Enum names live in a second table,
 * separate from the types.
 */
#include "engine/reflect/TypeRegistry.h"

#include <cxxabi.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <map>
#include <unordered_map>

#include "engine/base/Log.h"
#include "engine/base/Numbers.h"
#include "engine/reflect/Serializers.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"

namespace gp {
namespace {

// Only `types` owns the entries. The three maps hold plain pointers to them, which stay valid
// while the vector grows because each TypeInfo has its own allocation. A short name maps to a
// list, since types in different namespaces can share one.
struct RegistryState {
    std::vector<std::unique_ptr<TypeInfo>> types;
    std::unordered_map<std::type_index, TypeInfo*> byType;
    std::unordered_map<std::string, TypeInfo*> byFullName;
    std::unordered_map<std::string, std::vector<TypeInfo*>> byShortName;
};

// Built on the first call, so code that registers during static initialisation of another file
// finds it constructed.
RegistryState& State() {
    static RegistryState state;
    return state;
}

struct EnumState {
    std::unordered_map<std::type_index, std::vector<std::pair<std::string, long long>>> names;
};

EnumState& Enums() {
    static EnumState state;
    return state;
}

// "A::B::C" -> "A.B.C": the registry's spelling of namespaces.
std::string DotNamespaces(const std::string& name) {
    std::string out;
    out.reserve(name.size());
    for (size_t i = 0; i < name.size(); ++i) {
        // Only a pair of colons becomes a dot, and the extra increment skips the second one. A
        // lone colon is copied as it is.
        if (name[i] == ':' && i + 1 < name.size() && name[i + 1] == ':') {
            out.push_back('.');
            ++i;
        } else {
            out.push_back(name[i]);
        }
    }
    return out;
}

}  // namespace

std::string ReadableTypeName(const char* mangled) {
    int status = 0;
    // The demangler allocates its result with malloc, so it must be released with free, after the
    // text has been copied into `name`. On failure the mangled spelling is used instead, and
    // freeing null does nothing.
    char* demangled = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    std::string name = status == 0 && demangled ? demangled : mangled;
    std::free(demangled);
    return DotNamespaces(name);
}

// The base is stored as a type index and looked up on each call, so a type may be registered
// before its base. Until the base is registered, the chain simply ends here.
const TypeInfo* TypeInfo::Base() const { return base ? TypeRegistry::Find(*base) : nullptr; }

void TypeInfo::ForEachField(const std::function<void(const FieldInfo&)>& fn) const {
    if (const TypeInfo* b = Base()) b->ForEachField(fn);
    for (const FieldInfo& f : fields) fn(f);
}

const FieldInfo* TypeInfo::FindField(std::string_view name) const {
    // Own fields are searched before the base's, so a field hides an inherited one of the same
    // name. ForEachField still visits both.
    for (const FieldInfo& f : fields) {
        if (f.name == name) return &f;
    }
    const TypeInfo* b = Base();
    return b ? b->FindField(name) : nullptr;
}

const MethodInfo* TypeInfo::FindMethod(std::string_view name) const {
    for (const MethodInfo& m : methods) {
        if (m.name == name) return &m;
    }
    const TypeInfo* b = Base();
    return b ? b->FindMethod(name) : nullptr;
}

bool TypeInfo::IsA(const TypeInfo& other) const {
    for (const TypeInfo* t = this; t; t = t->Base()) {
        // Comparing addresses is enough because Add keeps a single TypeInfo per type index.
        if (t == &other) return true;
    }
    return false;
}

// Returns the stored entry, whose address stays the same even when the type is registered again.
// `info` must not be null.
TypeInfo& TypeRegistry::Add(std::unique_ptr<TypeInfo> info) {
    RegistryState& s = State();
    if (auto it = s.byType.find(info->type); it != s.byType.end()) {
        // A full registration replaces the minimal one AddComponent made for an unregistered type.
        TypeInfo* existing = it->second;
        // The old names have to leave both name maps before the move below overwrites them, as the
        // new registration may spell them differently. The entry is then refilled in place, so
        // TypeInfo pointers handed out earlier remain valid. Pointers to its old fields or methods
        // do not.
        auto& shorts = s.byShortName[existing->shortName];
        std::erase(shorts, existing);
        s.byFullName.erase(existing->fullName);
        *existing = std::move(*info);
        s.byFullName[existing->fullName] = existing;
        s.byShortName[existing->shortName].push_back(existing);
        return *existing;
    }
    TypeInfo* raw = info.get();
    s.types.push_back(std::move(info));
    s.byType[raw->type] = raw;
    s.byFullName[raw->fullName] = raw;
    s.byShortName[raw->shortName].push_back(raw);
    return *raw;
}

const TypeInfo* TypeRegistry::Find(std::string_view name) {
    RegistryState& s = State();
    const std::string key(name);
    if (auto it = s.byFullName.find(key); it != s.byFullName.end()) return it->second;
    // Scene files may spell namespaces with "::".
    const std::string dotted = DotNamespaces(key);
    if (auto it = s.byFullName.find(dotted); it != s.byFullName.end()) return it->second;
    // A short name counts only when exactly one type has it; an ambiguous one gives null. The size
    // test also guards front() against a list that Add has emptied.
    if (auto it = s.byShortName.find(dotted); it != s.byShortName.end() && it->second.size() == 1) {
        return it->second.front();
    }
    return nullptr;
}

const TypeInfo* TypeRegistry::Find(std::type_index type) {
    RegistryState& s = State();
    auto it = s.byType.find(type);
    return it == s.byType.end() ? nullptr : it->second;
}

// typeid on a reference yields the dynamic type. An object whose exact class is not registered
// therefore gives null, not the entry of its base.
const TypeInfo* TypeRegistry::Of(const Object& object) { return Find(std::type_index(typeid(object))); }

std::vector<const TypeInfo*> TypeRegistry::All() {
    std::vector<const TypeInfo*> out;
    for (auto& t : State().types) out.push_back(t.get());
    return out;
}

bool InvokeMethod(Component* target, std::string_view method, const Argument& argument) {
    if (!target) return false;
    const TypeInfo* type = TypeRegistry::Of(*target);
    const MethodInfo* m = type ? type->FindMethod(method) : nullptr;
    if (!m) return false;
    // `invoke` takes a void*, so the pointer must first become an Object*, the form in which
    // object instances are passed. The argument goes through unchanged; comparing its kind with
    // the method's is the work of ArgumentProblem.
    m->invoke(static_cast<Object*>(target), argument);
    return true;
}

std::string ArgumentProblem(const MethodInfo& method, const Argument& argument) {
    using Kind = MethodInfo::ArgKind;
    const auto passed = [&]() -> std::string {
        if (std::holds_alternative<int>(argument)) return "a whole number";
        if (std::holds_alternative<float>(argument)) return "a number";
        if (std::holds_alternative<bool>(argument)) return "a bool";
        if (std::holds_alternative<std::string>(argument)) return "text";
        if (std::holds_alternative<Ref<Object>>(argument)) return "an object";
        return "no argument";
    };
    const auto wants = [&](const char* what) {
        return Str(method.name, " takes ", what, " but the call passes ", passed());
    };
    switch (method.argKind) {
        case Kind::NONE:
            return std::holds_alternative<std::monostate>(argument) ? "" : wants("no argument");
        case Kind::INT:
            return std::holds_alternative<int>(argument) ? "" : wants("a whole number");
        case Kind::FLOAT:
            // A whole number is accepted where a float is wanted, but not the reverse: 2.0f for an
            // INT method is reported as "a number".
            return std::holds_alternative<float>(argument) || std::holds_alternative<int>(argument)
                       ? ""
                       : wants("a number");
        case Kind::BOOL:
            return std::holds_alternative<bool>(argument) ? "" : wants("a bool");
        case Kind::STRING:
            return std::holds_alternative<std::string>(argument) ? "" : wants("text");
        case Kind::OBJECT: {
            const auto* ref = std::get_if<Ref<Object>>(&argument);
            if (!ref) return wants("an object");
            // The argument can hold a reference whose object no longer exists, which gets its own
            // message. Without an acceptsObject function, any living object passes.
            Object* object = ref->Get();
            if (!object) return Str(method.name, " takes an object but the call's reference is gone");
            if (method.acceptsObject && !method.acceptsObject(object)) {
                const TypeInfo* type = TypeRegistry::Of(*object);
                return Str(method.name, " takes another kind of object than the ",
                           type ? type->shortName : std::string("object"), " the call passes");
            }
            return "";
        }
    }
    return "";
}

// --- value helpers -------------------------------------------------------------------------

void EnumNames::Register(std::type_index type, std::vector<std::pair<std::string, long long>> names) {
    // Registering a type again replaces its whole list of names.
    Enums().names[type] = std::move(names);
}

bool EnumNames::Has(std::type_index type) { return Enums().names.count(type) > 0; }

// The match is exact, including case, and `*value` is written only on success.
bool EnumNames::Find(std::type_index type, const std::string& name, long long* value) {
    auto it = Enums().names.find(type);
    if (it == Enums().names.end()) return false;
    for (auto& [n, v] : it->second) {
        if (n == name) {
            *value = v;
            return true;
        }
    }
    return false;
}

// When several names share a value, the first registered wins. The returned text belongs to the
// table and lasts until the type's names are registered again.
const char* EnumNames::NameOf(std::type_index type, long long value) {
    auto it = Enums().names.find(type);
    if (it == Enums().names.end()) return nullptr;
    for (auto& [n, v] : it->second) {
        if (v == value) return n.c_str();
    }
    return nullptr;
}

std::string JsonTypeName(const Json& j) {
    switch (j.type()) {
        case Json::value_t::null:
            return "null";
        case Json::value_t::boolean:
            return "a bool";
        case Json::value_t::number_integer:
        case Json::value_t::number_unsigned:
        case Json::value_t::number_float:
            return "a number";
        case Json::value_t::string:
            return "text";
        case Json::value_t::array:
            return "a list";
        case Json::value_t::object:
            return "an object";
        default:
            return "something else";
    }
}

void ReadField(const FieldInfo& field, void* instance, const Json& json, ReadContext& ctx) {
    try {
        // A null range means that the field has no bounds.
        field.type->ReadWhole(field.access(instance), json, ctx, field.range ? &*field.range : nullptr);
    } catch (const SerialError&) {
        throw;
    } catch (const std::exception& e) {
        // A JSON library error (a value of the wrong kind deep inside), told like ours.
        throw SerialError(e.what());
    }
}

void ReadStructFields(std::type_index type, void* value, const Json& json, ReadContext& ctx) {
    const TypeInfo* info = TypeRegistry::Find(type);
    if (!info) throw SerialError("this type is not registered for reading");
    if (!json.is_object()) throw SerialError("expected an object, found " + JsonTypeName(json));
    // Only keys present in the JSON are visited, so a field missing there keeps its value. An
    // unknown key is reported and skipped, whereas a bad value ends the loop, leaving the fields
    // read before it changed.
    for (auto it = json.begin(); it != json.end(); ++it) {
        const FieldInfo* f = info->FindField(it.key());
        if (!f) {
            const std::string problem = Str(info->shortName, " has no field \"", it.key(), "\"");
            Log::Warning(Str(ctx.where, ": ", problem));
            if (ctx.onProblem) ctx.onProblem(it.value(), problem);
            continue;
        }
        try {
            ReadField(*f, value, it.value(), ctx);
        } catch (const SerialError& e) {
            // Puts the key before the message, so nested calls build up a path with the outermost
            // key first.
            throw SerialError(it.key() + ": " + e.what());
        }
    }
}

Json WriteStructFields(std::type_index type, const void* value) {
    const TypeInfo* info = TypeRegistry::Find(type);
    if (!info) return nullptr;
    Json out = Json::object();
    // Bases come first, so when a name is declared twice the derived field's value is the one that
    // stays in the object.
    info->ForEachField(
        [&](const FieldInfo& f) { out[f.name] = f.type->Write(f.access(const_cast<void*>(value))); });
    return out;
}

// On false the destination has not been touched.
bool CopyStructFields(std::type_index type, void* destination, const void* source, CopyContext& ctx) {
    const TypeInfo* info = TypeRegistry::Find(type);
    if (!info || info->fields.empty()) return false;
    info->ForEachField([&](const FieldInfo& f) {
        f.type->Copy(f.access(destination), f.access(const_cast<void*>(source)), ctx);
    });
    return true;
}

Color ParseColor(const Json& j) {
    if (j.is_string()) {
        std::string s = j.get<std::string>();
        if (!s.empty() && s[0] == '#') s.erase(0, 1);
        // This length check lets `hex` take two characters at each offset it is given.
        if (s.size() != 6 && s.size() != 8) throw SerialError("expected #RRGGBB or #RRGGBBAA");
        auto hex = [&](size_t i) {
            unsigned value = 0;
            const std::string_view digits = std::string_view(s).substr(i, 2);
            // Two hexadecimal digits exactly: from_chars alone would take "-1" or one digit.
            if (!std::isxdigit(static_cast<unsigned char>(digits[0])) ||
                Numbers::Parse(digits, value, 16) != Numbers::Result::OK) {
                throw SerialError("bad hexadecimal colour");
            }
            // Maps 0..255 to 0..1: "#FF8000" gives 1.0, 128/255 (about 0.502) and 0.0, with alpha
            // 1.0.
            return static_cast<float>(value) / 255.0f;
        };
        // Offset 6 is read only when there are eight digits; a six-digit string has nothing there.
        return Color(hex(0), hex(2), hex(4), s.size() == 8 ? hex(6) : 1.0f);
    }
    using detail::ReadFloat;
    if (j.is_array() && (j.size() == 3 || j.size() == 4)) {
        // Array parts are not divided by 255, so full red is [1, 0, 0].
        return Color(ReadFloat(j[0]), ReadFloat(j[1]), ReadFloat(j[2]),
                     j.size() == 4 ? ReadFloat(j[3]) : 1.0f);
    }
    if (j.is_object()) {
        // Missing colour parts count as 0 and a missing alpha as 1, so {"r": 1} is opaque red.
        const auto part = [&](const char* name, float fallback) {
            return j.contains(name) ? ReadFloat(j[name]) : fallback;
        };
        return Color(part("r", 0.0f), part("g", 0.0f), part("b", 0.0f), part("a", 1.0f));
    }
    throw SerialError("expected a colour [r, g, b, a], found " + JsonTypeName(j));
}

// Lets a reference to one part of a game object stand for another. The object found is tried
// first, then the GameObject it is or belongs to, then that object's components.
Object* ResolveAs(Object* found, std::type_index wanted, bool (*isA)(Object*)) {
    if (!found) return nullptr;
    if (isA(found)) return found;
    GameObject* go = dynamic_cast<GameObject*>(found);
    if (!go) {
        if (auto* c = dynamic_cast<Component*>(found)) go = c->GetGameObject();
    }
    if (!go) return nullptr;
    if (isA(go)) return go;
    // The first match in component order wins when several components fit.
    for (const auto& c : go->Components()) {
        if (isA(c.get())) return c.get();
    }
    (void)wanted;
    return nullptr;
}

}  // namespace gp
