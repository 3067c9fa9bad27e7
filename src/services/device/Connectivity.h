#pragma once
// Whether the internet answered the last probe (CheckInternet). The ads ask it before they
// show anything; until a probe has answered, the game counts as offline.
namespace rb::connectivity {

bool online();
// True once any probe has answered.
bool known();
void setOnline(bool online);
// Back to "no answer yet".
void reset();

}  // namespace rb::connectivity
