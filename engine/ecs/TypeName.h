#pragma once
// Readable C++ type names for logs and error messages ("Translation", not "N2gp11TranslationE").
#include <cxxabi.h>

#include <cstdlib>
#include <string>
#include <typeinfo>

namespace gp {

inline std::string TypeName(const std::type_info& type) {
    int status = 0;
    char* out = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    std::string name = status == 0 && out ? out : type.name();
    std::free(out);
    if (name.rfind("gp::", 0) == 0) name.erase(0, 4);
    return name;
}

}  // namespace gp
