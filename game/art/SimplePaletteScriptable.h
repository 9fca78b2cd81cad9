#pragma once
// The base of authored palette assets. A palette is assets/<Path>.palette.json, named by its path
// without the suffix; "type" picks the palette class, the other keys are its registered fields:
//
//   { "type": "ProjectPalette", "tableColour": "#4F9AA3" }
//
// Without "type" the file is a plain palette with no colours of its own.
#include <functional>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>

class SimplePaletteScriptable {
public:
    static constexpr const char* FILE_SUFFIX = ".palette.json";
    using Factory = std::function<std::shared_ptr<SimplePaletteScriptable>()>;

    virtual ~SimplePaletteScriptable() = default;

    // Palette classes make themselves known by their registered name.
    static bool RegisterKind(const std::string& typeName, Factory factory);
    // Throws gp::SerialError when the document is not a palette; `name` is for the messages.
    static std::shared_ptr<SimplePaletteScriptable> Read(const nlohmann::json& json, const std::string& name);
};
