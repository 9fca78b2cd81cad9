#include "game/interaction/CoverageHint.h"

#include <algorithm>
#include <vector>

#include "engine/base/Time.h"
#include "engine/reflect/Reflect.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "game/art/ArtPiece.h"
#include "game/art/Level.h"
#include "game/art/SphereChecker.h"
#include "game/flow/GameManager.h"
#include "game/interaction/GlitterPot.h"

GP_REFLECT(CoverageHint) {
    t.Base<gp::Behaviour>();
    t.Field("m_pot", &CoverageHint::m_pot);
    t.Field("m_sparkles", &CoverageHint::m_sparkles);
}

ArtPiece* CoverageHint::CurrentArtPiece() {
    if (ArtPiece* art = m_artPiece.Get()) return art;
    GameManager* manager = GameManager::Instance();
    const Level* level = manager ? manager->Level() : nullptr;
    if (!level) return nullptr;
    m_artPiece = level->GetGameObject()->GetComponentInChildren<ArtPiece>();
    return m_artPiece.Get();
}

void CoverageHint::Update() {
    const GlitterPot* pot = m_pot.Get();
    ArtPiece* art = pot ? CurrentArtPiece() : nullptr;
    const std::size_t left = art ? art->InactiveSpheres().size() : 0;
    // A hit, or another layer's probes: start counting again.
    if (left != m_probesLeft) {
        m_probesLeft = left;
        m_pouringWithoutHit = 0;
        m_showing = false;
    }
    if (!art || left == 0) {
        m_showing = false;
        return;
    }
    const float dt = gp::Time::DeltaTime();
    if (pot->isPouring()) m_pouringWithoutHit += dt;
    if (!m_showing && m_pouringWithoutHit >= HINT_AFTER_SECONDS) {
        m_showing = true;
        m_sinceGlimmer = GLIMMER_SECONDS;
    }
    if (!m_showing) return;
    m_sinceGlimmer += dt;
    if (m_sinceGlimmer < GLIMMER_SECONDS) return;
    m_sinceGlimmer = 0;
    Glimmer(*art, *pot);
}

void CoverageHint::Glimmer(const ArtPiece& art, const GlitterPot& pot) {
    gp::ParticleSystem* sparkles = m_sparkles.Get();
    if (!sparkles) return;
    const gp::Vec3 from = pot.GetTransform()->GetPosition();
    std::vector<std::pair<float, gp::Vec3>> spots;
    for (const gp::Ref<SphereChecker>& probe : art.InactiveSpheres()) {
        const SphereChecker* p = probe.Get();
        if (!p) continue;
        const gp::Vec3 at = p->GetTransform()->GetPosition();
        const float dx = at.x - from.x, dz = at.z - from.z;
        spots.emplace_back(dx * dx + dz * dz, at);
    }
    const std::size_t count = std::min<std::size_t>(spots.size(), MAX_SPOTS);
    std::partial_sort(spots.begin(), spots.begin() + static_cast<std::ptrdiff_t>(count), spots.end(),
                      [](const auto& a, const auto& b) { return a.first < b.first; });
    // Particles live in world space once emitted, so one emitter serves every spot in turn.
    gp::Transform* emitter = sparkles->GetTransform();
    const gp::Vec3 home = emitter->GetPosition();
    for (std::size_t i = 0; i < count; ++i) {
        emitter->SetPosition(spots[i].second + gp::Vec3(0.0f, ABOVE_PROBE, 0.0f));
        sparkles->Emit(SPARKLES_PER_GLIMMER);
    }
    emitter->SetPosition(home);
}
