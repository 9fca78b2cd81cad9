#pragma once
// The static hub through which the objects of a level tell each other that a step of the painting
// cycle has happened. Raising calls every subscriber synchronously, in subscription order.
// Its place in a level's life, step by step, and where each saved value is written: GAMEPLAY.md.
#include <string>

#include "engine/base/MulticastEvent.h"

// Callback signatures of the hub's vocabulary; only the first two carry events.
using BasicDelegate = gp::MulticastEvent<>;
using IntDelegate = gp::MulticastEvent<int>;
using StringDelegate = gp::MulticastEvent<std::string>;
using BoolDelegate = gp::MulticastEvent<bool>;
using FloatDelegate = gp::MulticastEvent<float>;
using LongDelegate = gp::MulticastEvent<long long>;

class GameplayEvents {
public:
    GameplayEvents() {}

    static IntDelegate FadeInArtLayer;    // layer index whose glue is being painted
    static IntDelegate ArtLayerComplete;  // layer index just completed
    static BasicDelegate PaintbrushFinishPainting;
    static BasicDelegate ShakeGlitter;
    static BasicDelegate LevelComplete;
    static BasicDelegate GameOver;
    static BasicDelegate RestartedGame;
    static BasicDelegate GameStarted;

    static void SendFadeInArtLayerEvent(int index) { FadeInArtLayer.Raise(index); }
    static void SendArtLayerCompleteEvent(int index) { ArtLayerComplete.Raise(index); }
    static void SendPaintbrushFinishPaintingEvent() { PaintbrushFinishPainting.Raise(); }
    static void SendShakeGlitterEvent() { ShakeGlitter.Raise(); }
    static void SendLevelCompleteEvent() { LevelComplete.Raise(); }
    static void SendGameOverEvent() { GameOver.Raise(); }
    static void SendRestartGameEvent() { RestartedGame.Raise(); }
    static void SendGameStartedEvent() { GameStarted.Raise(); }
};
