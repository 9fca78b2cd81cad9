#pragma once
// Small scene utilities by name. Nothing in the game calls them; they serve tools and debugging.
#include <string>

#include "engine/scene/SceneManager.h"

class SceneHelper {
public:
    // Loads the active scene again by its name, replacing everything but the persistent objects.
    static void ReloadScene();
    // False when no scene of that name can be loaded; otherwise requests the load.
    static bool LoadSceneByName(const std::string& m_name, gp::LoadSceneMode mode);
    static bool IsSceneValid(const std::string& m_name);
    // False when no loaded scene has that name; otherwise requests its unload.
    static bool UnloadScene(const std::string& m_name);
};
