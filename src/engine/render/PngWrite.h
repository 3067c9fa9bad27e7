#pragma once
// Writes an SDL surface as a PNG through SDL_image, which is opened when the first picture is
// saved rather than at process start: with its JPEG, TIFF and WebP libraries it is a dozen
// shared objects that only screenshots and the sim's charts need.
#include <SDL2/SDL.h>

namespace rb {

// As IMG_SavePNG_RW: 0 on success, -1 with SDL_GetError() saying why (also when SDL_image cannot
// be loaded). dst is closed when closeDst is set, whatever the outcome.
int savePngRW(SDL_Surface* surface, SDL_RWops* dst, bool closeDst);
// As IMG_SavePNG: writes the file at path.
int savePng(SDL_Surface* surface, const char* path);

}  // namespace rb
