#pragma once
// Every key of the player's profile, in one place. Keys are case-sensitive and never deleted;
// an absent integer reads 0 and an absent text "". Composed keys have helpers below.
#include <string>

namespace rb::profile::key {

// Currencies.
inline constexpr const char* gold = "gold";
inline constexpr const char* gem = "gem";
inline constexpr const char* coins = "coins";

// Crafting resources, runes, scrolls.
inline constexpr const char* wood = "wood";
inline constexpr const char* rock = "rock";
inline constexpr const char* iron = "iron";
inline constexpr const char* powder = "powder";
inline constexpr const char* lava = "lava";
inline constexpr const char* diamond = "diamond";
inline constexpr const char* fireRune = "fireRune";
inline constexpr const char* starRune = "starRune";
inline constexpr const char* lightningRune = "lightningRune";
inline constexpr const char* sunRune = "sunRune";
inline constexpr const char* waterRune = "waterRune";
inline constexpr const char* scrollUpgrade = "scrollUpgrade";

// Progress and statistics.
inline constexpr const char* StoryLevel = "StoryLevel";  // decimal text
inline constexpr const char* SurvDeath = "SurvDeath";
inline constexpr const char* wins = "wins";
inline constexpr const char* lose = "lose";
inline constexpr const char* rank = "rank";
inline constexpr const char* winCoef = "winCoef";  // 0..15
inline constexpr const char* charLevel = "charLevel";
inline constexpr const char* numLvlPlayer = "numLvlPlayer";
inline constexpr const char* lastWin = "lastWin";
inline constexpr const char* continueKey = "continue";

// Character skills.
inline constexpr const char* maxHp = "maxHp";
inline constexpr const char* stunLess = "stunLess";
inline constexpr const char* speed = "speed";
inline constexpr const char* chanceRevive = "chanceRevive";
inline constexpr const char* regenHp = "regenHp";
inline constexpr const char* critDamage = "critDamage";
inline constexpr const char* lifeSteal = "lifeSteal";
inline constexpr const char* backDamage = "backDamage";

// Weapons: inventory, equipment, shop.
inline constexpr const char* items = "items";  // item numbers joined by ";"
inline constexpr const char* lastItem = "lastItem";
inline constexpr const char* weapon = "weapon";  // equipped item number, decimal text
inline constexpr const char* HaveNewWeap = "HaveNewWeap";
inline constexpr const char* DoWeapRew = "DoWeapRew";
inline constexpr const char* weaponChange = "weaponChange";  // day stamp

// Skins.
inline constexpr const char* curSkin = "curSkin";

// Modes and menu state.
inline constexpr const char* MultiplayerMode = "MultiplayerMode";
inline constexpr const char* gameModes = "gameModes";
inline constexpr const char* showOnline = "showOnline";
inline constexpr const char* firstStart = "firstStart";
inline constexpr const char* Name = "Name";
inline constexpr const char* instag = "instag";
inline constexpr const char* Gameplay = "Gameplay";
inline constexpr const char* SplashFirst = "SplashFirst";
inline constexpr const char* NoAds = "NoAds";

// Rewards, timers and prompts.
inline constexpr const char* dailyRew5 = "dailyRew5";  // day stamp
inline constexpr const char* weekDay4 = "weekDay4";    // day stamp
inline constexpr const char* dayNum2 = "dayNum2";      // calendar slot 1..10
inline constexpr const char* spine = "spine";          // wheel date text, or a day as integer
inline constexpr const char* bigTimer = "bigTimer";    // play time in seconds
inline constexpr const char* RateTimer = "RateTimer";
inline constexpr const char* RateIts = "RateIts";

// The weapon item record of an item lives under its number.
inline std::string itemRecord(int itemNumber) { return std::to_string(itemNumber); }
// Fire level of an item: "f5" for item 5.
inline std::string fireLevel(int itemNumber) { return "f" + std::to_string(itemNumber); }
// Ownership of a skin: "s0" for skin 0.
inline std::string skinOwned(int skinIndex) { return "s" + std::to_string(skinIndex); }
// Achievement state 0 locked, 1 reached, 2 claimed: "ach1" .. "ach12".
inline std::string achievement(int number) { return "ach" + std::to_string(number); }
// Shop slot's catalogue index: "weaponShop1" .. "weaponShop4".
inline std::string weaponShop(int slot) { return "weaponShop" + std::to_string(slot); }

}  // namespace rb::profile::key
