#pragma once
// Runs timed sequences on behalf of plain objects, on the runner's own (persistent) object.
#include "core/Utils/MonoSingleton.h"
#include "engine/sequence/Sequence.h"

namespace LMCore::Utils {

class SequenceRunner : public MonoSingleton<SequenceRunner> {
public:
    gp::SequenceHandle Run(gp::Sequence sequence) { return StartSequence(std::move(sequence)); }
    void Stop(gp::SequenceHandle handle) { StopSequence(handle); }

protected:
    void Init() override {}
};

}  // namespace LMCore::Utils
