#pragma once
// The flags a program adds to the engine's command line, and the values a run was given. The
// program declares them, with their help, in the settings it starts the engine with
// (EngineSettings::programFlags, before Application::Main); the command line lists them in --help
// after the engine's own, checks their values by the same rules and keeps them there, and the
// program's code reads them back from the run's settings (Engine::Settings()). The engine's own
// flags are its command line's (engine/app/CommandLine) and win over a program flag of the same
// name.
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace gp {

class ProgramFlags {
public:
    enum class Kind {
        SWITCH,  // takes no value: given or not
        COUNT,   // a whole number of at least 1, plain digits
        TEXT,    // any text but an empty one
    };
    struct Flag {
        std::string name;  // with its dashes: "--rounds"
        Kind kind = Kind::SWITCH;
        std::string valueName;  // the value in the help ("N"); empty for a switch
        std::string help;       // one line of the help; a '\n' starts another
        std::string needs;      // the value in an error: "--rounds needs a number of rounds"
    };

    // Declares a flag; a second one of the same name takes the first one's place.
    void Add(Flag flag);
    const std::vector<Flag>& Declared() const { return m_declared; }
    const Flag* Find(std::string_view name) const;

    // The values of the run: what the command line was given (empty for a switch). Set takes any
    // name, so that a test can set a value without declaring the flag.
    void Set(std::string_view name, std::string value = {});
    bool IsSet(std::string_view name) const;
    // The value given, or `fallback` when the flag was not given or its value is no whole number.
    long long Count(std::string_view name, long long fallback = 0) const;
    std::string Text(std::string_view name, std::string fallback = {}) const;

private:
    std::vector<Flag> m_declared;
    std::map<std::string, std::string, std::less<>> m_values;
};

}  // namespace gp
