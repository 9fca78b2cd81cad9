#pragma once
// Runtime permissions of the platform. Phones grant some (storage, notifications) only when the
// user agrees; a desktop has no such step, so there every permission counts as granted and a
// request is only logged.
#include <functional>
#include <string_view>

namespace gp {

class Permissions {
public:
    static bool HasUserAuthorizedPermission(std::string_view permission);
    // Asks the user; the answer arrives later, through HasUserAuthorizedPermission.
    static void RequestUserPermission(std::string_view permission);

    // Stands in for the platform's answers (tests); empty functions restore the desktop's.
    struct Backend {
        std::function<bool(std::string_view)> isGranted;
        std::function<void(std::string_view)> request;
    };
    static void SetBackend(Backend backend);
};

}  // namespace gp
