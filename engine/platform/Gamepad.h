#pragma once
// The game controller used for rumble: the first attached controller with rumble motors, looked
// for once per engine run (at the first Open). SDL's game-controller subsystem is started then,
// beside whatever the window started, and stopped again when the engine stops. Main thread only.
//
//   std::string whyNot;
//   if (Gamepad::Open(&whyNot)) Gamepad::Rumble(0.4f, 0.5f, 70);
#include <functional>
#include <string>

namespace gp {

class Gamepad {
public:
    // True when a controller with rumble is attached; otherwise false, with the reason in
    // *whyNot. Later calls in the same run give the first call's answer.
    static bool Open(std::string* whyNot = nullptr);
    static bool HasRumble();
    // The controller's name; empty without one.
    static std::string Name();
    // Runs the low- and high-frequency motors (0 to 1 each) for `milliseconds`; a new rumble
    // replaces a running one. False when there is nothing to rumble or the controller refused.
    static bool Rumble(float lowFrequency, float highFrequency, int milliseconds);
    // Lets go of the controller and SDL's subsystem (the engine's stop does this).
    static void Close();

    // Stands in for SDL (tests): `open` reports whether a rumble controller is attached and its
    // name; `rumble` takes what Rumble is asked. Empty functions restore SDL.
    struct Backend {
        std::function<bool(std::string* name, std::string* whyNot)> open;
        std::function<bool(float lowFrequency, float highFrequency, int milliseconds)> rumble;
    };
    static void SetBackend(Backend backend);
};

}  // namespace gp
