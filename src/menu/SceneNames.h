#pragma once
// Which fight scene a launch loads. Story levels 1..17 have scenes of their own; later levels
// replay a random later story scene. Survival and the multiplayer-style modes pick one of five
// arenas at random.
#include <string>

#include "engine/core/Random.h"

namespace rb::menu {

inline constexpr int kLastOwnStoryScene = 17;
// Later story scenes drawn on the carousel or the canvas play button: [18, 23).
inline constexpr int kLaterStoryTo = 23;
// Later story scenes drawn when the menu starts: [18, 25).
inline constexpr int kLaterStoryToAtStart = 25;

// The story scene for the "StoryLevel" text: the text itself for levels 1..17, else a random
// integer in [18, laterTo). A text that is no level number (a broken profile) gives level "1".
std::string storyScene(const std::string& storyLevel, int laterTo, Random& random);
// A digit 1..5 followed by "Survival".
std::string survivalScene(Random& random);
inline std::string trainingScene() { return "TrainingRoom"; }
// A digit 1..5 followed by the mode ("multiplayer1v1", "multiplayer5", "multiplayer5nw").
std::string multiplayerScene(const std::string& mode, Random& random);

}  // namespace rb::menu
