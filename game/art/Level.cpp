/*
 * Steps a level through its layers by passing control between brush, pots and art piece.
 * Registering the paintbrush starts the first sweep; its finish event brings in the current
 * layer's pot, and the art piece calls LayerComplete when the probes are used up. UpdateLayerIndex
 * then moves on, and PlayPaintbrushSweep begins the next round. The current layer index ties these
 * steps together, so it must not change between a sweep and the completion of its layer.
 */
#include "game/art/Level.h"

#include "engine/base/Errors.h"
#include "engine/base/Log.h"
#include "engine/base/Time.h"
#include "engine/reflect/Reflect.h"
#include "engine/scene/Transform.h"
#include "game/art/ArtLayer.h"
#include "game/art/ArtPiece.h"
#include "game/art/Paintbrush.h"
#include "game/flow/GameManager.h"
#include "game/flow/GameplayEvents.h"
#include "game/interaction/GlitterPot.h"
#include "game/interaction/HandyHands.h"

namespace {
// A flat paper's axes as authored in the level scenes.
constexpr gp::Vec3 FLAT_UP{0.0f, 1.0f, 0.0f};
// Up cross forward gives right, so the three constants must be changed together;
// GetArtLayerRotation uses only forward and up.
constexpr gp::Vec3 FLAT_RIGHT{-1.0f, 0.0f, 0.0f};
constexpr gp::Vec3 FLAT_FORWARD{0.0f, 0.0f, -1.0f};
}  // namespace

void Level::Awake() {
    GameplayEvents::PaintbrushFinishPainting.Subscribe(this, &Level::GameplayEvents_PaintbrushFinishPainting);
    // Without a game manager the level simply does not register and still runs its own cycle.
    if (GameManager* manager = GameManager::Instance()) manager->RegisterLevel(this);
}

void Level::OnDestroy() {
    GameplayEvents::PaintbrushFinishPainting.Unsubscribe(this,
                                                         &Level::GameplayEvents_PaintbrushFinishPainting);
}

void Level::RegisterPaintbrush(Paintbrush* paintbrush) {
    // Stored before the sweep is asked for, because PlayPaintbrushSweep goes through this
    // reference.
    m_paintbrush = paintbrush;
    PlayPaintbrushSweep();
}

void Level::PlayPaintbrushSweep() {
    m_layerCompleted = false;
    m_paintbrush->PlayPaintSweep();
}

void Level::LayerComplete() {
    // Set before the event is sent, so a subscriber that asks LayerCompleted() already gets true.
    m_layerCompleted = true;
    gp::Log::Info(gp::Str("level: layer ", m_currentLayer, " of ",
                          GetTransform()->GetRoot()->GetGameObject()->GetName(), " covered at frame ",
                          gp::Time::FrameCount()));
    GameplayEvents::SendArtLayerCompleteEvent(m_currentLayer);
    // Reads the index again after the event, so a subscriber that advanced the layer would send
    // the wrong pot away.
    gp::At(m_glitterPots, m_currentLayer)->ReturnGlitterPot();
}

// The pot arrives only now, when the glue it pours on has been painted.
void Level::GameplayEvents_PaintbrushFinishPainting() {
    gp::At(m_glitterPots, m_currentLayer)->TransitionToScreen();
}

// The position at registration becomes the zero point of GetArtLayerOffset: a paper registered at
// height 0.75 and now at 1.25 has an offset of 0.5 upwards. Registering null clears the layer, and
// the pose getters fall back to the flat paper.
void Level::RegisterLayer(ArtLayer* layer) {
    m_artLayer = layer;
    m_initialLayerPosition = layer ? layer->GetTransform()->GetPosition() : gp::Vec3(0.0f);
}

void Level::UpdateLayerIndex() {
    // Starting at 0, two calls lead to layer 2 and the third sets the flag. The index stays at 2
    // from then on, so lookups by current layer remain within a list of three pots, and further
    // calls change nothing.
    if (m_currentLayer == LAST_LAYER) {
        m_allLayersComplete = true;
    } else {
        ++m_currentLayer;
    }
}

// Checks pots, brush, hands and art piece in that order and returns the first problem. The
// paintbrush is known only after RegisterPaintbrush, so an earlier call reports it as absent.
std::string Level::WhyNotPlayable() const {
    for (int layer = 0; layer <= LAST_LAYER; ++layer) {
        const GlitterPot* pot = layer < static_cast<int>(m_glitterPots.size())
                                    ? m_glitterPots[static_cast<std::size_t>(layer)].Get()
                                    : nullptr;
        if (!pot) return gp::Str("it has no glitter pot for layer ", layer);
        // The parts return a phrase without a subject, which is put in front here; the art piece
        // names itself, so its answer is passed on unchanged.
        if (std::string why = pot->WhyNotPlayable(); !why.empty())
            return gp::Str("its glitter pot ", layer, " ", why);
    }
    const Paintbrush* brush = m_paintbrush.Get();
    if (!brush) return "it has no paintbrush";
    if (std::string why = brush->WhyNotPlayable(); !why.empty()) return "its paintbrush " + why;
    const HandyHands* hands = GetComponentInChildren<HandyHands>();
    if (!hands) return "it has no hands to lift the paper";
    if (std::string why = hands->WhyNotPlayable(); !why.empty()) return "its hands " + why;
    const ArtPiece* art = GetComponentInChildren<ArtPiece>();
    if (!art) return "it has no art piece";
    return art->WhyNotPlayable();
}

GlitterPot* Level::GetGlitterPot(int index) const { return gp::At(m_glitterPots, index).Get(); }

gp::Color Level::GetGlitterColour(int index) const { return gp::At(m_glitterPots, index)->GlitterColor(); }

Paintbrush* Level::GetPaintbrush() const { return m_paintbrush.Get(); }

ArtLayer* Level::GetArtLayer() const { return m_artLayer.Get(); }

// The pose getters all ask here, so position, axes and offset switch to their fallbacks together
// when the paper layer goes.
ArtLayer* Level::LiveLayer() const { return m_artLayer.Get(); }

gp::Vec3 Level::GetArtLayerPosition() const {
    const ArtLayer* layer = LiveLayer();
    return layer ? layer->GetTransform()->GetPosition() : DEFAULT_LAYER_POSITION;
}

gp::Vec3 Level::GetArtLayerUp() const {
    const ArtLayer* layer = LiveLayer();
    return layer ? layer->GetTransform()->Up() : FLAT_UP;
}

gp::Vec3 Level::GetArtLayerRight() const {
    const ArtLayer* layer = LiveLayer();
    return layer ? layer->GetTransform()->Right() : FLAT_RIGHT;
}

gp::Vec3 Level::GetArtLayerForward() const {
    const ArtLayer* layer = LiveLayer();
    return layer ? layer->GetTransform()->Forward() : FLAT_FORWARD;
}

gp::Quat Level::GetArtLayerRotation() const {
    // Built from the getters, not the transform, so the flat fallback holds for the rotation too.
    return gp::LookRotation(GetArtLayerForward(), GetArtLayerUp());
}

gp::Vec3 Level::GetArtLayerOffset() const {
    const ArtLayer* layer = LiveLayer();
    return layer ? layer->GetTransform()->GetPosition() - m_initialLayerPosition : gp::Vec3(0.0f);
}

// The paintbrush and the initial layer position are left out, as the two register calls supply
// them at run time.
GP_REFLECT(Level) {
    t.Base<gp::Behaviour>();
    t.Field("m_glitterPots", &Level::m_glitterPots);
    t.Field("m_artLayer", &Level::m_artLayer);
    // The layer state is registered as well, so that a scene can start on a later layer and tools
    // can drive the flags without the painting cycle.
    t.Field("m_currentLayer", &Level::m_currentLayer);
    t.Field("m_allLayersComplete", &Level::m_allLayersComplete);
    t.Field("m_layerCompleted", &Level::m_layerCompleted);
    t.Method("UpdateLayerIndex", &Level::UpdateLayerIndex);
    t.Method("PlayPaintbrushSweep", &Level::PlayPaintbrushSweep);
    t.Method("LayerComplete", &Level::LayerComplete);
}
