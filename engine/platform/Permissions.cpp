/*
 * Passes permission checks and requests to a process-wide backend; without one, checks succeed and
 * requests are only logged.
 */
#include "engine/platform/Permissions.h"

#include "engine/base/Log.h"

namespace gp {
namespace {

Permissions::Backend& CurrentBackend() {
    static Permissions::Backend backend;
    return backend;
}

}  // namespace

bool Permissions::HasUserAuthorizedPermission(std::string_view permission) {
    const Backend& b = CurrentBackend();
    return b.isGranted ? b.isGranted(permission) : true;
}

void Permissions::RequestUserPermission(std::string_view permission) {
    const Backend& b = CurrentBackend();
    if (b.request) {
        b.request(permission);
        return;
    }
    Log::Info(Str("permissions: ", permission, " needs no request on this platform"));
}

// Replaces both functions together; a default Backend brings back the built-in answers.
void Permissions::SetBackend(Backend backend) { CurrentBackend() = std::move(backend); }

}  // namespace gp
