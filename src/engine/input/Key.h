#pragma once
// The keys the game reads. Names are those the driver's "key" command takes ("a", "Down",
// "Escape", "F11"); letters and digits match either case.
#include <SDL2/SDL_keycode.h>

#include <optional>
#include <string_view>

namespace rb {

enum class Key {
  A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
  Num0, Num1, Num2, Num3, Num4, Num5, Num6, Num7, Num8, Num9,
  Up, Down, Left, Right,
  Space, Return, Escape, Backspace, Tab, Delete, Home, End,
  LeftShift, RightShift, LeftCtrl, RightCtrl, LeftAlt, RightAlt,
  F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
  Count
};

inline constexpr int kKeyCount = static_cast<int>(Key::Count);

std::optional<Key> keyFromName(std::string_view name);
std::string_view keyName(Key key);
// Nothing for keys the game does not read.
std::optional<Key> keyFromSdl(SDL_Keycode code);

}  // namespace rb
