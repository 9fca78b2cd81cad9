#pragma once
// Checked errors of the engine. Dereferencing a handle whose object is gone, or indexing past the
// end of an authored list, throws one of these; the engine catches them at the boundary of every
// hook, logs them with the object's path and goes on with the frame.
#include <cstddef>
#include <stdexcept>
#include <string>

namespace gp {

class EngineError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A reference that reads as none was used as if it named an object.
class MissingReferenceError : public EngineError {
public:
    using EngineError::EngineError;
};

// An index outside a list or array.
class IndexError : public EngineError {
public:
    using EngineError::EngineError;
};

// A key that a map of ours does not hold.
class KeyNotFoundError : public EngineError {
public:
    using EngineError::EngineError;
};

// Bounds-checked element access that throws IndexError instead of std::out_of_range.
template <class Container>
auto& At(Container& c, std::ptrdiff_t index) {
    if (index < 0 || static_cast<std::size_t>(index) >= std::size(c)) {
        throw IndexError("index " + std::to_string(index) + " is out of range for a list of " +
                         std::to_string(std::size(c)));
    }
    return c[static_cast<std::size_t>(index)];
}

}  // namespace gp
