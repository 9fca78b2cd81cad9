/*
 * Waits for pouring that hits no new probe, then steers a pulsing ring to a probe still to be hit.
 * Each frame the number of probes left is compared with the last count; a change restarts the wait
 * and hides the ring. When enough pouring time has passed a target is chosen, and the ring travels
 * to it from the pot. Apart from its own state, the code writes only to the marker.
 */
#include "game/interaction/CoverageHint.h"

#include <cmath>

#include "engine/base/Time.h"
#include "engine/reflect/Reflect.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/Transform.h"
#include "game/art/ArtPiece.h"
#include "game/art/Level.h"
#include "game/art/SphereChecker.h"
#include "game/interaction/GlitterPot.h"

GP_REFLECT(CoverageHint) {
    t.Base<gp::Behaviour>();
    t.Field("m_pot", &CoverageHint::m_pot);
    t.Field("m_marker", &CoverageHint::m_marker);
}

void CoverageHint::Awake() {
    if (gp::GameObject* marker = m_marker.Get()) {
        if (auto* mesh = marker->GetComponent<gp::MeshRenderer>()) {
            // The pulse scales the alpha from this stored value each frame, so its factors never
            // multiply up.
            if (const auto& material = mesh->GetSharedMaterial()) m_ringColour = material->GetColor("_Color");
        }
    }
    Show(false);
}

ArtPiece* CoverageHint::CurrentArtPiece() {
    if (ArtPiece* art = m_artPiece.Get()) return art;
    // The pot's own level, not the game manager's: asking for the manager would make one.
    const Level* level = GetGameObject()->GetComponentInParent<Level>();
    if (!level) return nullptr;
    m_artPiece = level->GetGameObject()->GetComponentInChildren<ArtPiece>();
    return m_artPiece.Get();
}

void CoverageHint::Show(bool show) {
    m_showing = show;
    // Zero marks a fresh showing, which Update uses to level the ring with its target.
    m_shownFor = 0;
    if (gp::GameObject* marker = m_marker.Get()) marker->SetActive(show);
}

// Needs m_pot to be set, which Update makes sure of. Returns null when none of the listed probes
// exists.
SphereChecker* CoverageHint::FindTarget(const ArtPiece& art, const gp::Vec3& from) const {
    // Where the jar stands on screen, and how large it is there.
    const gp::Camera* camera = gp::Camera::Main();
    const gp::Transform* pot = m_pot->GetTransform();
    gp::Vec2 jar{0, 0};
    float clear = 0;  // pixels
    if (camera) {
        const gp::Vec3 centre = camera->WorldToScreenPoint(pot->GetPosition());
        const gp::Vec3 side = camera->WorldToScreenPoint(
            pot->GetPosition() + gp::Vec3(JAR_RADIUS * pot->GetLossyScale().x, 0.0f, 0.0f));
        jar = gp::Vec2(centre.x, centre.y);
        // With a jar radius of 50 pixels on screen, probes within 90 pixels of its centre count as
        // hidden. Without a camera this stays 0 and hides nothing.
        clear = CLEAR_OF_JAR * glm::distance(jar, gp::Vec2(side.x, side.y));
    }
    // -1 means none found yet. Distances are squared and ignore height; of two equal ones the
    // earlier stays.
    float nearest = -1, nearestClear = -1;
    SphereChecker *best = nullptr, *bestClear = nullptr;
    for (const gp::Ref<SphereChecker>& probe : art.InactiveSpheres()) {
        SphereChecker* p = probe.Get();
        if (!p) continue;
        const gp::Vec3 at = p->GetTransform()->GetPosition();
        const float dx = at.x - from.x, dz = at.z - from.z;
        const float d = dx * dx + dz * dz;
        if (nearest < 0 || d < nearest) {
            nearest = d;
            best = p;
        }
        const gp::Vec3 screen = camera ? camera->WorldToScreenPoint(at) : gp::Vec3(0.0f);
        const bool hidden = camera && glm::distance(gp::Vec2(screen.x, screen.y), jar) < clear;
        if (!hidden && (nearestClear < 0 || d < nearestClear)) {
            nearestClear = d;
            bestClear = p;
        }
    }
    return bestClear ? bestClear : best;
}

void CoverageHint::Update() {
    const GlitterPot* pot = m_pot.Get();
    ArtPiece* art = pot ? CurrentArtPiece() : nullptr;
    const std::size_t left = art ? art->InactiveSpheres().size() : 0;
    // A hit, or another layer's probes: start counting again.
    if (left != m_probesLeft) {
        m_probesLeft = left;
        m_pouringWithoutHit = 0;
        if (m_showing) Show(false);
    }
    if (!art || left == 0) {
        if (m_showing) Show(false);
        m_targetProbe = nullptr;
        return;
    }
    const float dt = gp::Time::DeltaTime();
    // A release does not reset this: 2 seconds of pouring, a pause and 1 more second reach the 3
    // needed.
    if (pot->isPouring()) m_pouringWithoutHit += dt;
    const gp::Vec3 potAt = pot->GetTransform()->GetPosition();
    if (!m_showing) {
        if (m_pouringWithoutHit < HINT_AFTER_SECONDS) return;
        m_targetProbe = FindTarget(*art, potAt);
        if (!m_targetProbe) return;
        // It sets out from under the pot, so the eye follows it to where it goes.
        m_ringAt = potAt;
        Show(true);
    } else if (!m_targetProbe) {
        // The probe is gone though the count is unchanged, so the search goes on from the ring,
        // not the pot.
        m_targetProbe = FindTarget(*art, m_ringAt);
        if (!m_targetProbe) return Show(false);
    }
    m_target = m_targetProbe->GetTransform()->GetPosition() + gp::Vec3(0.0f, ABOVE_PROBE, 0.0f);
    if (m_shownFor == 0) m_ringAt.y = m_target.y;
    m_shownFor += dt;
    const gp::Vec3 to = m_target - m_ringAt;
    const float distance = glm::length(to);
    const float step = TRAVEL_SPEED * dt;
    // At 60 frames per second a step is 12 / 60 = 0.2 units. Landing on a target within one step
    // avoids overshooting it and dividing by a zero distance.
    m_ringAt = distance <= step ? m_target : m_ringAt + to * (step / distance);

    gp::GameObject* marker = m_marker.Get();
    if (!marker) return;
    gp::Transform* t = marker->GetTransform();
    t->SetPosition(m_ringAt);
    const float pulse = std::sin(m_shownFor * PULSE_HZ * 2.0f * glm::pi<float>());
    const gp::Transform* parent = t->GetParent();
    const gp::Vec3 parentScale = parent ? parent->GetLossyScale() : gp::Vec3(1.0f);
    const float size = RING_SIZE * (1.0f + 0.15f * pulse);
    // Dividing by the parent's scale keeps the ring between 1.7 and 2.3 world units across. The
    // quad lies flat, so its local y is matched with the parent's z.
    t->SetLocalScale(gp::Vec3(size / parentScale.x, size / parentScale.z, 1.0f));
    if (auto* mesh = marker->GetComponent<gp::MeshRenderer>()) {
        if (const auto& material = mesh->GetMaterial()) {
            gp::Color c = m_ringColour;
            c.a *= 0.9f + 0.1f * pulse;
            material->SetColor("_Color", c);
        }
    }
}
