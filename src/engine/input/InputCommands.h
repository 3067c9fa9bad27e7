#pragma once
// The driver's input commands: tap, tapAt, pointer, stick, key, secondary, text
// (docs/INPUT_UI.md). They feed the Input module the way the window loop does.
#include <string>

namespace rb {

class Driver;
class GameObject;
struct Vec2;

void registerInputCommands(Driver& driver);

// Where a tap on the object lands, in screen pixels: the centre of a widget's box, else of
// its collider's bounds, else of its position, seen through the main camera. False with a
// message when there is no way to see it.
bool tapPoint(const GameObject& object, Vec2* out, std::string* error);

}  // namespace rb
