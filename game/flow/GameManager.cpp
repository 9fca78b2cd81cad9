#include "game/flow/GameManager.h"

#include "engine/reflect/Reflect.h"
#include "game/art/Level.h"

void GameManager::RegisterLevel(::Level* level) { m_level = level; }

::Level* GameManager::Level() const { return m_level.Get(); }

GP_REFLECT(GameManager) { t.Base<LMCore::Utils::BaseBehaviour>(); }
