/*
 * Matches a state by comparing name hashes; a stored hash of 0 matches nothing.
 */
#include "engine/animation/AnimatorStateInfo.h"

#include "engine/animation/AnimatorController.h"

namespace gp {

bool AnimatorStateInfo::IsName(std::string_view name) const {
    return shortNameHash != 0 && AnimatorController::StringToHash(name) == shortNameHash;
}

}  // namespace gp
