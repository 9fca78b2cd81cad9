#include "core/Utils/TimeUtils.h"

#include <chrono>

namespace LMCore::Utils {

std::int64_t TimeUtils::GetEpochTimeMilliseconds() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

std::int64_t TimeUtils::GetEpochTimeSeconds() { return GetEpochTimeMilliseconds() / 1000; }

}  // namespace LMCore::Utils
