/*
 * Translates between Key values, their names and SDL keycodes. Letters and digits are computed by
 * offset from the first of their run, which relies on Key keeping A to Z and Num0 to Num9
 * consecutive and in order. The remaining keys are found by a linear search of one table that
 * serves all three lookups.
 */
#include "engine/input/Key.h"

#include <cctype>

namespace rb {
namespace {

struct KeyRow {
  Key key;
  const char* name;
  SDL_Keycode code;
};

// A key outside the letters and digits needs a row here: without one keyName gives "?" and neither
// lookup can return it.
constexpr KeyRow kNamed[] = {
    {Key::Up, "Up", SDLK_UP},
    {Key::Down, "Down", SDLK_DOWN},
    {Key::Left, "Left", SDLK_LEFT},
    {Key::Right, "Right", SDLK_RIGHT},
    {Key::Space, "Space", SDLK_SPACE},
    {Key::Return, "Return", SDLK_RETURN},
    {Key::Escape, "Escape", SDLK_ESCAPE},
    {Key::Backspace, "Backspace", SDLK_BACKSPACE},
    {Key::Tab, "Tab", SDLK_TAB},
    {Key::Delete, "Delete", SDLK_DELETE},
    {Key::Home, "Home", SDLK_HOME},
    {Key::End, "End", SDLK_END},
    {Key::LeftShift, "LeftShift", SDLK_LSHIFT},
    {Key::RightShift, "RightShift", SDLK_RSHIFT},
    {Key::LeftCtrl, "LeftCtrl", SDLK_LCTRL},
    {Key::RightCtrl, "RightCtrl", SDLK_RCTRL},
    {Key::LeftAlt, "LeftAlt", SDLK_LALT},
    {Key::RightAlt, "RightAlt", SDLK_RALT},
    {Key::F1, "F1", SDLK_F1},
    {Key::F2, "F2", SDLK_F2},
    {Key::F3, "F3", SDLK_F3},
    {Key::F4, "F4", SDLK_F4},
    {Key::F5, "F5", SDLK_F5},
    {Key::F6, "F6", SDLK_F6},
    {Key::F7, "F7", SDLK_F7},
    {Key::F8, "F8", SDLK_F8},
    {Key::F9, "F9", SDLK_F9},
    {Key::F10, "F10", SDLK_F10},
    {Key::F11, "F11", SDLK_F11},
    {Key::F12, "F12", SDLK_F12},
};

constexpr const char* kLetterNames[] = {"a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l", "m",
                                        "n", "o", "p", "q", "r", "s", "t", "u", "v", "w", "x", "y", "z"};
constexpr const char* kDigitNames[] = {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"};

// ASCII-style comparison byte by byte. The unsigned char casts matter because std::tolower is
// undefined for negative values other than EOF.
bool sameIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

}  // namespace

std::optional<Key> keyFromName(std::string_view name) {
  if (name.size() == 1) {
    const char c = static_cast<char>(std::tolower(static_cast<unsigned char>(name[0])));
    // For example "D" is lowered to 'd', 3 past 'a', giving Key::A + 3, which is Key::D.
    if (c >= 'a' && c <= 'z') return static_cast<Key>(static_cast<int>(Key::A) + (c - 'a'));
    if (c >= '0' && c <= '9') return static_cast<Key>(static_cast<int>(Key::Num0) + (c - '0'));
  }
  // An alias accepted on input only; keyName still answers "Return".
  if (sameIgnoringCase(name, "Enter")) return Key::Return;
  for (const KeyRow& r : kNamed)
    if (sameIgnoringCase(name, r.name)) return r.key;
  return std::nullopt;
}

// The views point at string literals, so they stay valid for the whole run. Key::Count has no row
// and gives "?".
std::string_view keyName(Key key) {
  const int k = static_cast<int>(key);
  if (key >= Key::A && key <= Key::Z) return kLetterNames[k - static_cast<int>(Key::A)];
  if (key >= Key::Num0 && key <= Key::Num9) return kDigitNames[k - static_cast<int>(Key::Num0)];
  for (const KeyRow& r : kNamed)
    if (r.key == key) return r.name;
  return "?";
}

std::optional<Key> keyFromSdl(SDL_Keycode code) {
  // SDL's letter keycodes are the lower-case ASCII codes, so they are consecutive.
  if (code >= SDLK_a && code <= SDLK_z) return static_cast<Key>(static_cast<int>(Key::A) + (code - SDLK_a));
  if (code >= SDLK_0 && code <= SDLK_9) return static_cast<Key>(static_cast<int>(Key::Num0) + (code - SDLK_0));
  // The keypad's Enter shares Key::Return, so game code cannot tell the two apart.
  if (code == SDLK_KP_ENTER) return Key::Return;
  for (const KeyRow& r : kNamed)
    if (r.code == code) return r.key;
  return std::nullopt;
}

}  // namespace rb
