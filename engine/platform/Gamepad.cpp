/*
 * Looks for a rumble controller once, remembers the answer in one shared state and sends rumbles
 * to it. Open must come first, since Rumble and HasRumble read only what it stored. A backend's
 * functions take the place of SDL's when set, and Close resets the state so that the next Open
 * looks again.
 */
#include "engine/platform/Gamepad.h"

#include <SDL.h>

#include <algorithm>
#include <cstdint>

#include "engine/base/FrameStages.h"

namespace gp {
namespace {

struct GamepadState {
    Gamepad::Backend backend;
    bool looked = false;  // Open has run this engine run
    bool hasRumble = false;
    std::string name;
    std::string whyNot;
    bool sdlStarted = false;  // we started SDL's game-controller subsystem
    SDL_GameController* controller = nullptr;
    int frameHook = 0;
};

GamepadState& State() {
    static GamepadState state;
    return state;
}

// Maps 0 to 1 onto SDL's 16-bit range, rounding to nearest: 0.5 gives 32768, and anything above 1
// gives 65535.
std::uint16_t Motor(float strength) {
    return static_cast<std::uint16_t>(std::clamp(strength, 0.0f, 1.0f) * 0xFFFF + 0.5f);
}

bool OpenSdl(GamepadState& s) {
    // If the subsystem is already running, sdlStarted stays false and Close leaves it to whoever
    // started it.
    if (!SDL_WasInit(SDL_INIT_GAMECONTROLLER)) {
        if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
            s.whyNot = std::string("SDL's game-controller subsystem did not start: ") + SDL_GetError();
            return false;
        }
        s.sdlStarted = true;
    }
    const int count = SDL_NumJoysticks();
    int controllers = 0;
    for (int i = 0; i < count; ++i) {
        if (!SDL_IsGameController(i)) continue;
        controllers++;
        SDL_GameController* pad = SDL_GameControllerOpen(i);
        if (!pad) continue;
        // The first controller with rumble stays open until Close; those without are closed again
        // and the search goes on.
        if (SDL_GameControllerHasRumble(pad)) {
            s.controller = pad;
            const char* name = SDL_GameControllerName(pad);
            s.name = name ? name : "game controller";
            // Without a window nothing pumps SDL's events, and a rumble's end is timed there.
            s.frameHook = FrameStages::Add(FrameStage::INPUT, [] { SDL_GameControllerUpdate(); });
            return true;
        }
        SDL_GameControllerClose(pad);
    }
    s.whyNot = controllers == 0
                   ? "no game controller is attached"
                   : std::to_string(controllers) + " game controller(s) attached, none with rumble";
    return false;
}

}  // namespace

bool Gamepad::Open(std::string* whyNot) {
    GamepadState& s = State();
    if (!s.looked) {
        // Set before looking, so a failed search is remembered as well and its reason is repeated
        // to later callers.
        s.looked = true;
        if (s.backend.open) {
            s.hasRumble = s.backend.open(&s.name, &s.whyNot);
        } else {
            s.hasRumble = OpenSdl(s);
        }
        if (!s.hasRumble) s.name.clear();
    }
    if (!s.hasRumble && whyNot) *whyNot = s.whyNot;
    return s.hasRumble;
}

bool Gamepad::HasRumble() { return State().hasRumble; }

std::string Gamepad::Name() { return State().name; }

bool Gamepad::Rumble(float lowFrequency, float highFrequency, int milliseconds) {
    GamepadState& s = State();
    if (!s.hasRumble) return false;
    if (s.backend.rumble) return s.backend.rumble(lowFrequency, highFrequency, milliseconds);
    // Reached with no controller when a backend supplied open but not rumble.
    if (!s.controller) return false;
    // SDL returns 0 on success. A negative duration is raised to 0, as the unsigned cast would
    // turn it into a very long one.
    return SDL_GameControllerRumble(s.controller, Motor(lowFrequency), Motor(highFrequency),
                                    static_cast<std::uint32_t>(std::max(milliseconds, 0))) == 0;
}

void Gamepad::Close() {
    GamepadState& s = State();
    // The hook goes first, then the controller, and the subsystem it depends on last.
    if (s.frameHook) FrameStages::Remove(s.frameHook);
    if (s.controller) SDL_GameControllerClose(s.controller);
    if (s.sdlStarted) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    Backend backend = std::move(s.backend);
    s = GamepadState{};
    s.backend = std::move(backend);
}

void Gamepad::SetBackend(Backend backend) { State().backend = std::move(backend); }

}  // namespace gp
