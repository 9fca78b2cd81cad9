#pragma once
// The game manager: holds the current level for every reader (screens, hands, entity systems).
// The level of a loaded level scene registers itself when it is created.
#include "core/Utils/MonoSingleton.h"
#include "engine/scene/Ref.h"

class Level;

class GameManager : public LMCore::Utils::MonoSingleton<GameManager> {
public:
    void RegisterLevel(::Level* level);
    // The current level; nullptr before any level registered and once its scene is gone (a
    // reference to a destroyed object reads as none).
    ::Level* Level() const;

protected:
    void Init() override {}

private:
    gp::Ref<::Level> m_level;
};
