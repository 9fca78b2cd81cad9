#pragma once
// Facts about the machine the game runs on.
#include <string>

namespace gp {

class Device {
public:
    // From the process locale (LC_ALL, else LC_MESSAGES, else LANG, as POSIX orders them):
    // "de_AT.UTF-8" gives "de" and "AT". Empty when the locale names neither ("C", "C.UTF-8",
    // "POSIX").
    static std::string LanguageCode();
    static std::string Region();
    // Parses a locale name as above (exposed for tests).
    static void ParseLocale(const std::string& locale, std::string* language, std::string* region);
    // Physical memory in MiB.
    static long long SystemMemoryMegabytes();
    // True when some network interface other than loopback is up.
    static bool HasNetworkInterfaceUp();
};

}  // namespace gp
