#pragma once
// The template's registries (resources, upgrades) fail like dictionaries: a name that was never
// registered, or one registered twice, throws before anything is stored or announced. The engine
// catches them at the hook boundary and logs them with the object's path.
#include <string>

#include "engine/base/Errors.h"

namespace LMGameplay {

class KeyNotFoundError : public gp::EngineError {
public:
    explicit KeyNotFoundError(const std::string& what) : gp::EngineError(what) {}
};

class DuplicateKeyError : public gp::EngineError {
public:
    explicit DuplicateKeyError(const std::string& what) : gp::EngineError(what) {}
};

}  // namespace LMGameplay
