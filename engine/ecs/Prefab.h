#pragma once
// Marks a template entity. Queries skip archetypes that carry it unless they ask for templates;
// copies made by EntityStore::Instantiate do not carry it.

namespace gp {

struct Prefab {};

}  // namespace gp
