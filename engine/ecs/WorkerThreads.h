#pragma once
// How many worker threads the jobs get. oneTBB starts its workers lazily, each from whichever
// thread first needs another, and when the system refuses a thread (a limit on processes or
// threads, on address space, a container's pids limit) oneTBB throws inside a worker, which ends
// the process. So at start-up the engine asks the system first: it starts as many threads as
// oneTBB would want, all alive together, and stops them again; it caps oneTBB at half of what
// the system granted when that was fewer (the other half is left for the program's other threads
// and its memory), and has oneTBB start its workers at once, while they are known to fit. Fewer
// workers than wanted, down to none (the main thread then runs every job itself), is said in one
// warning line. A cap lasts for the rest of the process: lifting it would have oneTBB start
// threads where a refusal cannot be caught.
#include <cstddef>
#include <optional>

namespace gp {

class WorkerThreads {
public:
    // Probes, caps oneTBB and starts its workers (the engine module "workers" calls it after the
    // other modules have started theirs); returns the worker count.
    static std::size_t Start();
    // Keeps the cap (see above).
    static void Stop();
    // Worker threads besides the main thread since the last Start.
    static std::size_t Count();

    // Tests: the probe is refused every thread past `limit`, as the system would refuse them
    // (nullopt: only the system's own limits).
    static void SetProbeLimitForTest(std::optional<std::size_t> limit);
};

}  // namespace gp
