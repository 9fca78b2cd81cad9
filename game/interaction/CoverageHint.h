#pragma once
// Shows a player who has lost track of the glue what is still to be covered. After
// HINT_AFTER_SECONDS of pouring without a new probe hit while the layer has probes left, a pulsing
// ring travels from the pot to the nearest probe still to be hit that the jar does not hide on
// screen (when there is one), and stays there until that probe is hit (or the layer ends). It
// lives on the pot, reads the art piece of the pot's level and changes nothing of the game.
#include <cstddef>

#include "engine/base/Math.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"

class ArtPiece;
class GlitterPot;
class SphereChecker;

class CoverageHint : public gp::Behaviour {
public:
    static constexpr float HINT_AFTER_SECONDS = 3.0f;  // of pouring without a new hit
    static constexpr float TRAVEL_SPEED = 12.0f;       // world units per second towards the probe
    static constexpr float RING_SIZE = 2.0f;           // world units across, at the pulse's middle
    static constexpr float PULSE_HZ = 1.25f;
    static constexpr float ABOVE_PROBE = 0.12f;  // world units above the probe's centre
    // On screen, a ring nearer the jar's centre than this many jar radii is hidden by the jar.
    static constexpr float CLEAR_OF_JAR = 1.8f;
    static constexpr float JAR_RADIUS = 1.0f;  // world units, before the pot's scale

    void Awake() override;
    void Update() override;
    bool IsShowing() const { return m_showing; }
    // Where the ring is heading: the uncovered probe nearest the pot.
    const gp::Vec3& Target() const { return m_target; }

private:
    GP_REFLECT_ACCESS(CoverageHint);
    ArtPiece* CurrentArtPiece();
    void Show(bool show);
    // The probe to point at, seen from `from`: the nearest that the jar does not hide, else the
    // nearest.
    SphereChecker* FindTarget(const ArtPiece& art, const gp::Vec3& from) const;

    gp::Ref<GlitterPot> m_pot;         // authored: the pot whose pouring is watched
    gp::Ref<gp::GameObject> m_marker;  // authored: the ring, a flat quad; switched off when hidden
    gp::Ref<ArtPiece> m_artPiece;      // found in the current level
    std::size_t m_probesLeft = 0;      // at the last look
    float m_pouringWithoutHit = 0;     // seconds
    float m_shownFor = 0;              // seconds
    bool m_showing = false;
    gp::Ref<SphereChecker> m_targetProbe;  // kept until it is hit, so the ring never flees
    gp::Vec3 m_target{0.0f};
    gp::Vec3 m_ringAt{0.0f};             // world
    gp::Color m_ringColour{1, 1, 1, 1};  // the marker material's authored colour
};
