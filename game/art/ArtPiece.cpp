/*
 * Runs the look and the coverage count of the picture's layers, driven by gameplay events. A
 * fade-in event empties the probe list and switches the layer's mesh on, whereupon its probes
 * enter through RegisterSphere. TriggeredSphere takes hit probes out, and once none is left
 * DelayLayerComplete calls Level::LayerComplete. That sends the layer-complete event, which comes
 * back here and turns the glue into the finished, glittering surface. The probe list is shared by
 * all these steps and serves one layer at a time.
 */
#include "game/art/ArtPiece.h"

#include <algorithm>

#include "audio/SoundCue.h"
#include "engine/base/Errors.h"
#include "engine/base/Log.h"
#include "engine/base/Time.h"
#include "engine/reflect/Reflect.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Texture.h"
#include "engine/scene/Layers.h"
#include "engine/scene/Transform.h"
#include "game/art/Level.h"
#include "game/art/SphereChecker.h"
#include "game/flow/GameplayEvents.h"

namespace {
constexpr const char* COLOR = "_Color";
constexpr const char* BUMP_MAP = "_BumpMap";
constexpr const char* NORMAL_MAP_KEYWORD = "_NORMALMAP";
constexpr const char* SPARKLES_LAYER = "Sparkles";
}  // namespace

GP_REFLECT(ArtPiece::Layers) {
    t.Field("layerMesh", &ArtPiece::Layers::layerMesh);
    t.Field("layerColour", &ArtPiece::Layers::layerColour);
    t.Field("glueNormal", &ArtPiece::Layers::glueNormal);
    t.Field("glueColour", &ArtPiece::Layers::glueColour);
}

// The probe list and the level are not registered, because RegisterSphere and Awake fill them
// while the game runs.
GP_REFLECT(ArtPiece) {
    t.Base<gp::Behaviour>();
    t.Field("m_sparkleParticles", &ArtPiece::m_sparkleParticles);
    t.Field("m_glitterNormal", &ArtPiece::m_glitterNormal);
    t.Field("m_glueColour", &ArtPiece::m_glueColour);
    t.Field("m_layers", &ArtPiece::m_layers);
}

void ArtPiece::Awake() {
    GameplayEvents::FadeInArtLayer.Subscribe(this, &ArtPiece::GameplayEvents_FadeInArtLayer);
    GameplayEvents::ArtLayerComplete.Subscribe(this, &ArtPiece::GameplayEvents_ArtLayerComplete);
    GameplayEvents::LevelComplete.Subscribe(this, &ArtPiece::GameplayEvents_LevelComplete);
    m_level = GetComponentInParent<Level>();
}

// Mirrors Awake one for one; a subscription left behind would let an event call into a destroyed
// object.
void ArtPiece::OnDestroy() {
    GameplayEvents::FadeInArtLayer.Unsubscribe(this, &ArtPiece::GameplayEvents_FadeInArtLayer);
    GameplayEvents::ArtLayerComplete.Unsubscribe(this, &ArtPiece::GameplayEvents_ArtLayerComplete);
    GameplayEvents::LevelComplete.Unsubscribe(this, &ArtPiece::GameplayEvents_LevelComplete);
}

void ArtPiece::GameplayEvents_FadeInArtLayer(int layer) {
    // Must come before the fade starts: the new layer's probes join this list as soon as the mesh
    // comes on, so clearing later would drop them, while not clearing would let leftovers of the
    // previous layer hold up completion.
    m_inactiveSpheres.clear();
    const Layers& record = gp::At(m_layers, layer);
    // A layer whose material did not load (its error was logged then) is left out of the picture;
    // its mesh object still comes on, so its probes are there to be covered and the level goes on.
    if (gp::Material* material = record.layerMesh->GetMaterial().get()) {
        // LerpColour reads its starting colour from the material, so setting alpha to 0 here is
        // what makes the glue appear out of nothing.
        material->SetColor(COLOR, gp::Color(1, 1, 1, 0));
        material->EnableKeyword(NORMAL_MAP_KEYWORD);
        material->SetTexture(BUMP_MAP, record.glueNormal);
    }
    // Its first step switches the mesh on, so the layer's probes register before this returns.
    const gp::Color glue = record.glueColour.a > 0 ? record.glueColour : m_glueColour;
    StartSequence(LerpColour(record.layerMesh, glue, GLUE_FADE_SECONDS, false));
}

void ArtPiece::GameplayEvents_ArtLayerComplete(int layer) {
    const Layers& record = gp::At(m_layers, layer);
    LMAudio::SoundCue::Play(&LMAudio::AudioSoundList::LayerComplete);
    StartSequence(LerpColour(record.layerMesh, record.layerColour, FINISH_FADE_SECONDS, true));
    if (gp::Material* material = record.layerMesh->GetMaterial().get()) {
        // The normal map changes at once, while the colour is still on its 0.4 second way from
        // glue to the finished tone.
        material->EnableKeyword(NORMAL_MAP_KEYWORD);
        material->SetTexture(BUMP_MAP, m_glitterNormal);
    }
    record.layerMesh->GetGameObject()->SetLayer(gp::Layers::NameToLayer(SPARKLES_LAYER));
}

void ArtPiece::GameplayEvents_LevelComplete() {
    for (const gp::Ref<gp::GameObject>& sparkles : m_sparkleParticles) sparkles->SetActive(true);
}

// Fades from whatever colour the material has at the first step. The parameters are taken by value
// because the coroutine outlives the call that started it; a reference to a caller's local colour
// would dangle after the first wait. The timer advances before the colour is set, so with frames
// of 0.5 seconds a 1.5 second fade shows one third, two thirds and then the full new colour.
gp::Sequence ArtPiece::LerpColour(gp::Ref<gp::MeshRenderer> mesh, gp::Color newColour, float seconds, bool) {
    float timer = 0;
    mesh->GetGameObject()->SetActive(true);
    if (!mesh->GetMaterial()) co_return;  // no material: nothing to fade
    const gp::Color start = mesh->GetMaterial()->GetColor(COLOR);
    while (timer < seconds) {
        timer += gp::Time::DeltaTime();
        // Fetched anew each frame, so no raw material pointer is kept across a wait and a mesh
        // that loses its material is just skipped.
        if (gp::Material* material = mesh->GetMaterial().get())
            material->SetColor(COLOR, gp::Color::Lerp(start, newColour, timer / seconds));
        co_await gp::NextFrame{};
    }
}

gp::Sequence ArtPiece::DelayLayerComplete() {
    co_await gp::WaitSeconds{LAYER_COMPLETE_DELAY};
    m_level->LayerComplete();
}

std::string ArtPiece::WhyNotPlayable() const {
    for (int layer = 0; layer < 3; ++layer) {
        // A list shorter than three layers counts the same as an unset mesh, so the index is
        // checked before the element is read. The first problem found is the one returned.
        const gp::MeshRenderer* mesh = layer < static_cast<int>(m_layers.size())
                                           ? m_layers[static_cast<std::size_t>(layer)].layerMesh.Get()
                                           : nullptr;
        if (!mesh) return gp::Str("its art piece has no mesh for layer ", layer);
        // The layer's object is still switched off: its probes come to life with it.
        if (!mesh->GetGameObject()->GetComponentInChildren<SphereChecker>(true))
            return gp::Str("its art piece has no probe on layer ", layer);
    }
    return "";
}

void ArtPiece::RegisterSphere(SphereChecker* sphere) {
    m_inactiveSpheres.emplace_back(sphere);
    gp::Transform* probe = sphere->GetTransform();
    // Only the distances from the art piece in x and z shrink; the height stays. With the art
    // piece at the origin, a probe at x 2 and z 2.666 moves to x 1 and z 2. Each call pulls again
    // and adds another entry, so a probe must register just once.
    const gp::Vec3 p = probe->GetPosition();
    const gp::Vec3 a = GetTransform()->GetPosition();
    // Pulled towards the art piece, wherever it stands.
    probe->SetPosition(gp::Vec3(a.x + (p.x - a.x) * PROBE_SPREAD_X, p.y, a.z + (p.z - a.z) / PROBE_SPREAD_Z));
}

void ArtPiece::TriggeredSphere(SphereChecker* sphere) {
    const auto it =
        std::find(m_inactiveSpheres.begin(), m_inactiveSpheres.end(), gp::Ref<SphereChecker>(sphere));
    if (it != m_inactiveSpheres.end()) {
        // Taken off the list before its object is destroyed, so InactiveSpheres never hands out a
        // probe that was already consumed here.
        m_inactiveSpheres.erase(it);
        gp::Object::Destroy(sphere->GetGameObject());
    }
    if (m_inactiveSpheres.empty()) StartSequence(DelayLayerComplete());
}
