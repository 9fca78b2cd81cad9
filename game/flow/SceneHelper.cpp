/*
 * By-name helpers over the engine's scene manager: loading and unloading look the scene up first,
 * so their result tells whether a request was made, not whether it has finished.
 */
#include "game/flow/SceneHelper.h"

void SceneHelper::ReloadScene() { gp::SceneManager::ReloadActiveScene(); }

bool SceneHelper::LoadSceneByName(const std::string& m_name, gp::LoadSceneMode mode) {
    if (!IsSceneValid(m_name)) return false;
    gp::SceneManager::LoadScene(m_name, mode);
    return true;
}

bool SceneHelper::IsSceneValid(const std::string& m_name) { return gp::SceneManager::IsSceneValid(m_name); }

bool SceneHelper::UnloadScene(const std::string& m_name) {
    // The lookup covers loaded scenes, so a valid scene that is not loaded returns false.
    if (!gp::SceneManager::GetSceneByName(m_name)) return false;
    gp::SceneManager::UnloadSceneAsync(m_name);
    return true;
}
