#pragma once
// Gives its object's mesh (the table, say) the table colour of the current level's palette when
// it is created.
#include "engine/scene/Behaviour.h"

class Recolour : public gp::Behaviour {
public:
    // Throws gp::MissingReferenceError without a mesh renderer with a material on its object.
    void Awake() override;
};
