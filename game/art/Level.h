#pragma once
// The controller of one level scene: which of the picture's three layers is being worked on,
// whether it is finished, the pots that serve the layers, the paintbrush that paints the glue and
// the paper layer whose pose the glitter follows. It becomes the game manager's current level
// when it is created.
// Its place in a level's life, step by step, and where each saved value is written: GAMEPLAY.md.
#include <string>
#include <vector>

#include "engine/base/Math.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Ref.h"

class ArtLayer;
class GlitterPot;
class Paintbrush;

class Level : public gp::Behaviour {
public:
    // Where the paper lies when no paper layer is registered (or it went with its scene).
    static constexpr gp::Vec3 DEFAULT_LAYER_POSITION{0.0f, 0.75f, 0.0f};
    static constexpr int LAST_LAYER = 2;

    void Awake() override;
    void OnDestroy() override;

    int CurrentLayer() const { return m_currentLayer; }
    bool LayersComplete() const { return m_allLayersComplete; }
    bool LayerCompleted() const { return m_layerCompleted; }

    void RegisterPaintbrush(Paintbrush* paintbrush);
    void RegisterLayer(ArtLayer* layer);
    // Clears the layer-completed flag, then has the paintbrush paint the current layer's glue.
    void PlayPaintbrushSweep();
    // The current layer's coverage is done: flag, event, and its pot leaves.
    void LayerComplete();
    // Called on each counted shake tap: the next layer, or after the last one (2) the
    // all-layers-complete flag.
    void UpdateLayerIndex();

    // Why this level cannot be played to its end ("" when it can): a pot for each layer, the
    // paintbrush with its sweep, the hands with their taps and the art piece with the probes of
    // each layer.
    std::string WhyNotPlayable() const;

    // Throw IndexError outside the authored pots; GetGlitterColour throws MissingReferenceError
    // for an unset pot.
    GlitterPot* GetGlitterPot(int index) const;
    gp::Color GetGlitterColour(int index) const;
    gp::Color GetCurrentLayerGlitterColour() const { return GetGlitterColour(m_currentLayer); }
    Paintbrush* GetPaintbrush() const;
    ArtLayer* GetArtLayer() const;

    // The paper layer's pose. Without a live paper layer the position is DEFAULT_LAYER_POSITION and
    // the axes are those of a paper lying flat as authored (right along world -x, forward along
    // -z, up +y), so the glitter that follows it stays where it is; the offset is then zero.
    gp::Vec3 GetArtLayerPosition() const;
    gp::Vec3 GetArtLayerUp() const;
    gp::Vec3 GetArtLayerRight() const;
    gp::Vec3 GetArtLayerForward() const;
    gp::Quat GetArtLayerRotation() const;
    gp::Vec3 GetArtLayerOffset() const;

private:
    ArtLayer* LiveLayer() const;
    void GameplayEvents_PaintbrushFinishPainting();

    std::vector<gp::Ref<GlitterPot>> m_glitterPots;  // pot i serves layer i
    gp::Ref<Paintbrush> m_paintbrush;
    gp::Ref<ArtLayer> m_artLayer;
    gp::Vec3 m_initialLayerPosition{0.0f};
    int m_currentLayer = 0;  // 0, 1 or 2
    bool m_allLayersComplete = false;
    bool m_layerCompleted = false;
    GP_REFLECT_ACCESS(Level);
};
