#pragma once
// Keeps the pictures of the level being played and of the next one, and lets earlier levels' go.
// A level's pictures (three layer masks and the outline, about 12 MB with their GPU copies) would
// otherwise stay in the asset cache for the rest of the run, so memory would grow with every new
// picture. When a level is asked for, the holds on other levels' pictures are dropped and, a frame
// later (the old level's objects are gone by then), every cached asset that nothing uses any more
// is released. The next level's materials are then loaded ahead, one a frame after the new level
// has settled, so that the change to it finds them ready and does not decode them then.
//
// The bound: the pictures of two levels, the current one and the next.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/sequence/Sequence.h"

namespace gp {
class Material;
}

class LevelPictures {
public:
    // Seconds after a level is asked for before the next level's pictures start loading: the
    // level's own load and first frames go first.
    static constexpr float LOAD_AHEAD_DELAY = 1.0f;

    // The level scene `scene` is being loaded and `next` comes after it. Drops the holds on any
    // other scene's pictures.
    void LevelRequested(const std::string& scene, const std::string& next);
    // Run as a sequence right after LevelRequested: releases what nothing uses any more, then
    // loads the next level's materials (as its manifest art/baked/<Name>.json lists them), one a
    // frame, and holds them.
    gp::Sequence ReleaseAndLoadAhead();

    // Scenes whose pictures are held, in name order (tests).
    std::vector<std::string> HeldScenes() const;
    void Clear() { m_held.clear(); }

private:
    std::string m_next;
    std::map<std::string, std::vector<std::shared_ptr<gp::Material>>> m_held;
};
