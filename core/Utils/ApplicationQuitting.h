#pragma once

namespace LMCore::Utils {

// Set once the application has begun to quit; singletons stop creating instances then.
class ApplicationQuitting {
public:
    bool quitting = false;
};

}  // namespace LMCore::Utils
