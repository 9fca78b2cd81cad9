#pragma once
// The application's version text, recorded in every save record and by the usage statistics.
#include <string_view>

class EmbededVersion {
public:
    static constexpr std::string_view Version = "0.0.1.0";
};
