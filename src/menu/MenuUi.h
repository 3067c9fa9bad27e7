#pragma once
// Small scene chores the menu's components share: finding objects that must be there (a missing
// one is logged with what will not work), texts and tints on them, placing one object on another,
// removing children, and numbers in their shortest decimal form.
#include <string>
#include <string_view>

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/render/Color.h"

namespace rb::menu {

// An active object by name; when missing, logs "<who>: no \"<name>\" (<consequence>)".
GameObject* need(std::string_view who, std::string_view name, std::string_view consequence);

// The text of a TextMesh (or UIText) on the object; false when it has neither.
bool setText(GameObject* object, const std::string& text);
std::string textOf(const GameObject* object);
// The colour of the first SpriteRenderer, TextMesh or UIImage on the object.
void setColor(GameObject* object, Color color);
// The sprite of the SpriteRenderer (or UIImage) on the object.
void setSprite(GameObject* object, const std::string& sprite);

// Moves object to target's world position ("onto"), keeping its own z so it stays in its layer.
void moveOnto(GameObject* object, const GameObject* target);

// Removes every child except the one named keep: deactivated now (so nothing finds or draws
// them) and destroyed at the end of the frame.
void clearChildren(GameObject* parent, std::string_view keep);
// A live child by name (skips children on their way out).
GameObject* liveChild(const GameObject* parent, std::string_view name);

// Shortest decimal text of a stat: whole numbers without a point, others with at most 4 places.
std::string shortNumber(double value);

// A text shown as a whole number, or nothing.
bool parseWhole(const std::string& text, int* out);

}  // namespace rb::menu
