#pragma once
// How many threads the system grants the process now. Libraries that start threads of their own
// (oneTBB's workers, Mesa's software rasterizer) fail where a refusal cannot be caught, or wait
// for a thread that never came; asking first lets the engine give them no more than fits.
#include <cstddef>
#include <optional>
#include <string>

namespace gp {

class ThreadProbe {
public:
    // Starts up to `wanted` threads with stacks of `stackBytes` (0: the system's default), all
    // alive at once, then ends them; returns how many were granted and, when fewer, in *refusal
    // why the next one was not. `limit` refuses every thread past it, as the system would (tests).
    static std::size_t Count(std::size_t wanted, std::size_t stackBytes, std::string* refusal,
                             std::optional<std::size_t> limit = std::nullopt);
};

}  // namespace gp
