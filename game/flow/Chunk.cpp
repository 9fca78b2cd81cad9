/*
 * A waking chunk takes its place from the scenario manager and reports back, so that the following
 * chunk can be placed.
 */
#include "game/flow/Chunk.h"

#include "engine/reflect/Reflect.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "game/flow/ScenarioManager.h"

void Chunk::Awake() {
    // Must precede registration, which adds the end point to this position to find where the next
    // chunk goes.
    GetTransform()->SetPosition(ScenarioManager::NextChunkPosition());
    ScenarioManager::Instance()->RegisterChunk(this);
}

void Chunk::HandleCleanChunks() { gp::Object::Destroy(GetGameObject()); }

GP_REFLECT(Chunk) {
    t.Base<gp::Behaviour>();
    t.Field("m_endPoint", &Chunk::m_endPoint);
    t.Field("m_helperLinesOffset", &Chunk::m_helperLinesOffset);
    t.Field("m_drawGizmos", &Chunk::m_drawGizmos);
    t.Method("HandleCleanChunks", &Chunk::HandleCleanChunks);
}
