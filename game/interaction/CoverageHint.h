#pragma once
// Shows a player who has lost track of the glue what is still to be covered. After
// HINT_AFTER_SECONDS of pouring without a new probe hit while the layer has probes left, sparkles
// glimmer over the probes still to be hit that lie nearest the pot, until the next hit (or the
// next layer). It lives on the pot, reads the current level's art piece and changes nothing of
// the game: its sparkles come from a generator of their own.
#include <cstddef>

#include "engine/reflect/TypeRegistry.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Ref.h"

class ArtPiece;
class GlitterPot;

class CoverageHint : public gp::Behaviour {
public:
    static constexpr float HINT_AFTER_SECONDS = 3.0f;  // of pouring without a new hit
    static constexpr int MAX_SPOTS = 8;                // probes glimmering at once
    static constexpr float GLIMMER_SECONDS = 0.25f;    // between two glimmers of a spot
    static constexpr int SPARKLES_PER_GLIMMER = 2;
    static constexpr float ABOVE_PROBE = 0.25f;  // world units above a probe's centre

    void Update() override;
    bool IsShowing() const { return m_showing; }
    // Seconds of pouring since the last hit (or since the layer began).
    float PouringWithoutHit() const { return m_pouringWithoutHit; }

private:
    GP_REFLECT_ACCESS(CoverageHint);
    ArtPiece* CurrentArtPiece();
    void Glimmer(const ArtPiece& art, const GlitterPot& pot);

    gp::Ref<GlitterPot> m_pot;                // authored: the pot whose pouring is watched
    gp::Ref<gp::ParticleSystem> m_sparkles;   // authored: emits the glimmer where it is moved
    gp::Ref<ArtPiece> m_artPiece;             // found in the current level
    std::size_t m_probesLeft = 0;             // at the last look
    float m_pouringWithoutHit = 0;            // seconds
    float m_sinceGlimmer = 0;                 // seconds
    bool m_showing = false;
};
