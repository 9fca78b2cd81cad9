/*
 * Turns a JsonValue tree into the stored JSON text and back. Encoding appends to one string:
 * WriteValue picks the writer for the held type and calls itself for the items of arrays and
 * objects. Decoding lets nlohmann's SAX parser drive a TreeBuilder, which hangs each value under
 * the innermost open container. A handler that returns false stops the parse, and JsonDecode then
 * gives null instead of a partial tree.
 */
#include "core/SaveData/JsonSerializer.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>
#include <vector>

#include "core/SaveData/NumberText.h"
#include "core/SaveData/Utf8.h"

namespace LMCore::SaveData {

namespace {

constexpr char HEX_DIGITS[] = "0123456789abcdef";

void AppendUnit(std::string& out, unsigned unit) {
    out += "\\u";
    for (int shift = 12; shift >= 0; shift -= 4) out += HEX_DIGITS[(unit >> shift) & 0xF];
}

void WriteString(std::string& out, std::string_view text) {
    out += '"';
    std::size_t pos = 0;
    while (pos < text.size()) {
        char32_t cp = 0;
        // Next moves pos forward by at least one byte even on bad input, so the loop ends.
        Utf8::Next(text, pos, cp);  // a bad byte comes back as U+FFFD
        switch (cp) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\b':
                out += "\\b";
                break;
            case '\f':
                out += "\\f";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                // Only printable ASCII is copied as it stands; 127 and the control characters
                // without a short form above are escaped.
                if (cp >= 32 && cp <= 126) {
                    out += static_cast<char>(cp);
                } else if (cp < 0x10000) {
                    AppendUnit(out, static_cast<unsigned>(cp));
                } else {
                    const unsigned v = static_cast<unsigned>(cp) - 0x10000;
                    AppendUnit(out, 0xD800 + (v >> 10));
                    AppendUnit(out, 0xDC00 + (v & 0x3FF));
                }
        }
    }
    out += '"';
}

// FormatNumber takes finite values only, so the other cases are split off first. They go through
// WriteString and come back from the reader as texts, not as floats.
void WriteNumber(std::string& out, double value) {
    if (std::isnan(value)) {
        WriteString(out, "NaN");
    } else if (std::isinf(value)) {
        WriteString(out, value > 0 ? "Infinity" : "-Infinity");
    } else {
        out += NumberText::FormatNumber(value);
    }
}

// Integers and floats share the path through double, so the text does not keep the type: 2.0f is
// written as 2 and is read back as a 32-bit int. A 64-bit integer with more than 15 digits loses
// its tail: 1234567890123456789 becomes 1.23456789012346E+18.
void WriteValue(std::string& out, const JsonValue& value) {
    struct Writer {
        std::string& out;
        void operator()(std::nullptr_t) const { out += "null"; }
        void operator()(bool v) const { out += v ? "true" : "false"; }
        void operator()(std::int32_t v) const { WriteNumber(out, static_cast<double>(v)); }
        void operator()(std::int64_t v) const { WriteNumber(out, static_cast<double>(v)); }
        void operator()(float v) const { WriteNumber(out, static_cast<double>(v)); }
        void operator()(const std::string& v) const { WriteString(out, v); }
        void operator()(const JsonArray& v) const {
            out += '[';
            bool first = true;
            for (const JsonValue& item : v) {
                if (!first) out += ", ";
                first = false;
                WriteValue(out, item);
            }
            out += ']';
        }
        // Members come out in the map's name order, for example {"a":1, "b":[true, null]}. Names
        // are escaped like any other text.
        void operator()(const JsonObject& v) const {
            out += '{';
            bool first = true;
            for (const auto& [name, item] : v) {
                if (!first) out += ", ";
                first = false;
                WriteString(out, name);
                out += ':';
                WriteValue(out, item);
            }
            out += '}';
        }
    };
    std::visit(Writer{out}, value.Get());
}

// Picks the narrowest integer type: 2147483647 stays a 32-bit int, 2147483648 becomes a 64-bit
// one.
JsonValue IntegerValue(std::int64_t v) {
    if (v >= std::numeric_limits<std::int32_t>::min() && v <= std::numeric_limits<std::int32_t>::max()) {
        return JsonValue(static_cast<std::int32_t>(v));
    }
    return JsonValue(v);
}

// Builds the value tree from nlohmann's SAX events, which report integers and floats apart and
// hand over a float's own text.
class TreeBuilder : public nlohmann::json_sax<nlohmann::json> {
public:
    JsonValue m_root;

    bool null() override { return Put(JsonValue(nullptr)); }
    bool boolean(bool val) override { return Put(JsonValue(val)); }
    bool number_integer(number_integer_t val) override { return Put(IntegerValue(val)); }
    // The parser reports integers without a minus sign here, so ordinary small numbers pass this
    // way too. Only values above the signed 64-bit maximum, from 9223372036854775808 on, become
    // floats.
    bool number_unsigned(number_unsigned_t val) override {
        if (val <= static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
            return Put(IntegerValue(static_cast<std::int64_t>(val)));
        }
        return Put(JsonValue(static_cast<float>(val)));
    }
    // The parser's double is ignored and the raw text parsed again, so the value is rounded once,
    // straight to float. A number such as 1e39, which fits a double but not a float, becomes
    // infinity.
    bool number_float(number_float_t, const string_t& raw) override {
        // Also integers too long for 64 bits: kept as an approximate number rather than failing
        // the whole table.
        // nlohmann puts the locale's decimal point into the raw text; the stored form has '.'.
        std::string text = raw;
        // Whatever cannot belong to a number's digits, signs or exponent must be the decimal
        // point, so "1,5" becomes "1.5".
        for (char& c : text) {
            if (!(c >= '0' && c <= '9') && c != '-' && c != '+' && c != 'e' && c != 'E') c = '.';
        }
        float value = 0.0f;
        if (!NumberText::ParseFloat(text, value)) return false;
        return Put(JsonValue(value));
    }
    bool string(string_t& val) override { return Put(JsonValue(std::move(val))); }
    bool binary(binary_t&) override { return false; }
    bool start_object(std::size_t) override { return Open(JsonValue(JsonObject{})); }
    // One pending name is enough: Insert uses it up when the member's value arrives or its
    // container opens, before a nested object can report names of its own.
    bool key(string_t& val) override {
        m_key = std::move(val);
        return true;
    }
    bool end_object() override {
        m_stack.pop_back();
        return true;
    }
    bool start_array(std::size_t) override { return Open(JsonValue(JsonArray{})); }
    bool end_array() override {
        m_stack.pop_back();
        return true;
    }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override {
        return false;
    }

private:
    // Containers are only appended to while they are the innermost open one, so these pointers
    // stay valid: a parent never grows while its child is open.
    std::vector<JsonValue*> m_stack;
    std::string m_key;

    // Stores the value at its final place and returns its address there, which Open needs in order
    // to fill a container after inserting it. With nothing open, the value is the root.
    JsonValue* Insert(JsonValue value) {
        if (m_stack.empty()) {
            m_root = std::move(value);
            return &m_root;
        }
        JsonValue* parent = m_stack.back();
        if (JsonArray* array = parent->As<JsonArray>()) {
            array->push_back(std::move(value));
            return &array->back();
        }
        // A repeated name keeps the last value.
        JsonObject& object = *parent->As<JsonObject>();
        // The stack holds only what Open pushed, arrays and objects, so a parent that is not an
        // array must be an object. Map nodes do not move, so the address outlasts later inserts.
        return &object.insert_or_assign(std::move(m_key), std::move(value)).first->second;
    }
    bool Put(JsonValue value) {
        Insert(std::move(value));
        return true;
    }
    // The check comes before the push: 256 containers may be open at once, and the 257th ends the
    // parse.
    bool Open(JsonValue container) {
        if (m_stack.size() >= static_cast<std::size_t>(JsonSerializer::MAX_DEPTH)) return false;
        m_stack.push_back(Insert(std::move(container)));
        return true;
    }
};

}  // namespace

// The reserve only spares early reallocations; longer texts still grow the string.
std::string JsonSerializer::JsonEncode(const JsonValue& value) {
    std::string out;
    out.reserve(2000);
    WriteValue(out, value);
    return out;
}

JsonValue JsonSerializer::JsonDecode(std::string_view json, bool& success) {
    TreeBuilder builder;
    try {
        // The last two arguments make the parser reject anything after the root value and treat
        // comments as errors.
        success = nlohmann::json::sax_parse(json.data(), json.data() + json.size(), &builder,
                                            nlohmann::json::input_format_t::json, true, false);
    } catch (const nlohmann::json::exception&) {
        success = false;
    }
    if (!success) return JsonValue();
    // m_root is a member, so without the explicit move the whole tree would be copied.
    return std::move(builder.m_root);
}

}  // namespace LMCore::SaveData
