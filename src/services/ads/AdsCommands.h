#pragma once
// The driver's "ads" command (docs/ADS.md): the state of both house networks, how they fill,
// and the player's close of a showing ad.
namespace rb {

class Driver;

void registerAdsCommands(Driver& driver);

}  // namespace rb
