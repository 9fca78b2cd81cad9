#pragma once
// The picture on the paper: three layer meshes that first show wet glue and, once finished, their
// final colour with a glittery surface. It also decides when a layer is covered: each layer's mesh
// object carries invisible probes (SphereChecker) that the pouring pot consumes; when the last one
// of the current layer is hit, the layer completes 1.2 seconds later.
// Its place in a level's life, step by step, and where each saved value is written: GAMEPLAY.md.
#include <memory>
#include <string>
#include <vector>

#include "engine/base/Math.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"
#include "engine/sequence/Sequence.h"

namespace gp {
class MeshRenderer;
class Texture;
}  // namespace gp
class Level;
class SphereChecker;

class ArtPiece : public gp::Behaviour {
public:
    static constexpr float GLUE_FADE_SECONDS = 1.5f;
    static constexpr float FINISH_FADE_SECONDS = 0.4f;
    static constexpr float LAYER_COMPLETE_DELAY = 1.2f;
    // Probes registered are pulled towards the art piece: to half the authored width and 1/1.333
    // of the authored depth.
    static constexpr float PROBE_SPREAD_X = 0.5f;
    static constexpr float PROBE_SPREAD_Z = 1.333f;

    // Wet glue: pale and clear, so that glitter darker than it stands out while it is poured.
    static constexpr gp::Color GLUE_COLOUR{0.75f, 0.8682f, 1.0f, 0.8f};

    struct Layers {
        gp::Ref<gp::MeshRenderer> layerMesh;      // its object starts switched off
        gp::Color layerColour;                    // the finished colour
        std::shared_ptr<gp::Texture> glueNormal;  // the normal map while it is glue
        // This layer's own glue, for glitter too light to show on the art piece's (the baker
        // picks a dark one then); fully transparent, as unauthored, means m_glueColour.
        gp::Color glueColour = gp::Color::Clear();
    };

    void Awake() override;
    void OnDestroy() override;

    // Why the picture cannot be covered ("" when it can): each of the three layers needs its mesh
    // and at least one probe, since a layer completes when its last probe is hit.
    std::string WhyNotPlayable() const;

    void RegisterSphere(SphereChecker* sphere);
    void TriggeredSphere(SphereChecker* sphere);
    gp::Sequence LerpColour(gp::Ref<gp::MeshRenderer> mesh, gp::Color newColour, float seconds,
                            bool colouredIn);
    gp::Sequence DelayLayerComplete();

    // Probes of the current layer not yet hit.
    const std::vector<gp::Ref<SphereChecker>>& InactiveSpheres() const { return m_inactiveSpheres; }
    const std::vector<Layers>& GetLayers() const { return m_layers; }

private:
    GP_REFLECT_ACCESS(ArtPiece);
    void GameplayEvents_FadeInArtLayer(int layer);
    void GameplayEvents_ArtLayerComplete(int layer);
    void GameplayEvents_LevelComplete();

    std::vector<gp::Ref<gp::GameObject>> m_sparkleParticles;  // switched on at level complete
    std::shared_ptr<gp::Texture> m_glitterNormal;             // a finished layer's normal map
    gp::Color m_glueColour = GLUE_COLOUR;
    std::vector<Layers> m_layers;  // index = layer index
    std::vector<gp::Ref<SphereChecker>> m_inactiveSpheres;
    gp::Ref<Level> m_level;
};
