/*
 * Gives the hub's events their one definition, so that senders and subscribers across the program
 * share the same objects.
 */
#include "game/flow/GameplayEvents.h"

IntDelegate GameplayEvents::FadeInArtLayer;
IntDelegate GameplayEvents::ArtLayerComplete;
BasicDelegate GameplayEvents::PaintbrushFinishPainting;
BasicDelegate GameplayEvents::ShakeGlitter;
BasicDelegate GameplayEvents::LevelComplete;
BasicDelegate GameplayEvents::GameOver;
BasicDelegate GameplayEvents::RestartedGame;
BasicDelegate GameplayEvents::GameStarted;
