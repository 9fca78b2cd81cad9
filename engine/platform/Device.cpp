/*
 * Answers each question afresh from the environment, sysconf or the interface list, caching
 * nothing. The language and region calls share one parser and each keep one half of its result.
 */
#include "engine/platform/Device.h"

#include <ifaddrs.h>
#include <net/if.h>
#include <unistd.h>

#include <cctype>
#include <cstdlib>

namespace gp {
namespace {

std::string ProcessLocale() {
    for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        // A variable that is set but empty counts as unset, so the next one is tried.
        if (const char* v = std::getenv(var); v && *v) return v;
    }
    return {};
}

}  // namespace

void Device::ParseLocale(const std::string& locale, std::string* language, std::string* region) {
    language->clear();
    region->clear();
    // language[_REGION][.codeset][@modifier]; "C.UTF-8" is the C locale with a codeset.
    std::string base = locale.substr(0, locale.find_first_of(".@"));
    if (base.empty() || base == "C" || base == "POSIX") return;
    // A hyphen separates too: "pt-br" gives "pt" and "BR", while "de" alone leaves the region
    // empty.
    const size_t sep = base.find_first_of("_-");
    std::string lang = base.substr(0, sep);
    // The cast matters because tolower is undefined for negative char values.
    for (char& c : lang) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    *language = lang;
    if (sep != std::string::npos) {
        std::string reg = base.substr(sep + 1);
        for (char& c : reg) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        *region = reg;
    }
}

std::string Device::LanguageCode() {
    std::string language, region;
    ParseLocale(ProcessLocale(), &language, &region);
    return language;
}

std::string Device::Region() {
    std::string language, region;
    ParseLocale(ProcessLocale(), &language, &region);
    return region;
}

long long Device::SystemMemoryMegabytes() {
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long pageSize = sysconf(_SC_PAGE_SIZE);
    if (pages <= 0 || pageSize <= 0) return 0;
    // Widened before multiplying, so a 32-bit long cannot overflow: 1048576 pages of 4096 bytes
    // give 4096.
    return static_cast<long long>(pages) * pageSize / (1024 * 1024);
}

bool Device::HasNetworkInterfaceUp() {
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) return false;
    bool up = false;
    for (ifaddrs* a = list; a; a = a->ifa_next) {
        // IFF_UP means enabled and IFF_RUNNING means operational; both are required.
        if ((a->ifa_flags & IFF_UP) && (a->ifa_flags & IFF_RUNNING) && !(a->ifa_flags & IFF_LOOPBACK)) {
            up = true;
            break;
        }
    }
    freeifaddrs(list);
    return up;
}

}  // namespace gp
