#pragma once
// The paper layer of a level: the object whose pose the landed glitter follows when the hands
// lift the paper. It registers with the level among its parents when it is created.
#include "engine/scene/Behaviour.h"
#include "engine/scene/Ref.h"

class Level;

class ArtLayer : public gp::Behaviour {
public:
    void Awake() override;

private:
    gp::Ref<Level> m_level;
};
