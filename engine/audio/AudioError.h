#pragma once
// A clip, WAV file or mixer asset that cannot be used. Loaders that hand back a null object log
// the message instead of throwing; the parsers underneath throw so callers and tests see why.
#include "engine/base/Errors.h"

namespace gp {

class AudioError : public EngineError {
public:
    using EngineError::EngineError;
};

}  // namespace gp
