/*
 * Builds scene names from the saved story level or a random arena digit, leaving the loading to
 * the caller.
 */
#include "menu/SceneNames.h"

#include "engine/core/Log.h"
#include "profile/Profile.h"

namespace rb::menu {

std::string storyScene(const std::string& storyLevel, int laterTo, Random& random) {
  const std::optional<int> level = profile::parseInt(storyLevel);
  if (!level || *level < 1) {
    logLine("Menu: \"StoryLevel\" holds \"" + storyLevel + "\", not a level number (story level 1 is played)");
    return "1";
  }
  if (*level <= kLastOwnStoryScene) return std::to_string(*level);
  // The upper bound is exclusive: with laterTo 23, level 18 or level 40 alike draws one of 18 to
  // 22.
  return std::to_string(random.range(kLastOwnStoryScene + 1, laterTo));
}

std::string survivalScene(Random& random) { return std::to_string(random.range(1, 6)) + "Survival"; }

std::string multiplayerScene(const std::string& mode, Random& random) {
  return std::to_string(random.range(1, 6)) + mode;
}

}  // namespace rb::menu
