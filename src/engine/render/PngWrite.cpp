#include "engine/render/PngWrite.h"

#include <SDL2/SDL_image.h>
#include <dlfcn.h>

#include <string>

namespace rb {
namespace {

struct ImageLibrary {
  decltype(&IMG_SavePNG_RW) savePngRW = nullptr;
  std::string missing;  // why it cannot be used; "" when it can
};

// Opened once and kept for the rest of the run.
const ImageLibrary& imageLibrary() {
  static const ImageLibrary lib = [] {
    ImageLibrary l;
    void* handle = dlopen("libSDL2_image-2.0.so.0", RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
      const char* why = dlerror();
      l.missing = std::string("SDL_image cannot be loaded: ") + (why ? why : "libSDL2_image-2.0.so.0 not found");
      return l;
    }
    l.savePngRW = reinterpret_cast<decltype(&IMG_SavePNG_RW)>(dlsym(handle, "IMG_SavePNG_RW"));
    if (!l.savePngRW) l.missing = "SDL_image has no IMG_SavePNG_RW";
    return l;
  }();
  return lib;
}

}  // namespace

int savePngRW(SDL_Surface* surface, SDL_RWops* dst, bool closeDst) {
  if (!dst) return -1;  // SDL set the error when it made dst
  const ImageLibrary& lib = imageLibrary();
  if (!lib.savePngRW) {
    if (closeDst) SDL_RWclose(dst);
    return SDL_SetError("%s", lib.missing.c_str());
  }
  return lib.savePngRW(surface, dst, closeDst ? 1 : 0);
}

int savePng(SDL_Surface* surface, const char* path) {
  return savePngRW(surface, SDL_RWFromFile(path, "wb"), true);
}

}  // namespace rb
