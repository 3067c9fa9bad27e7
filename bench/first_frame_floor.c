/* The floor of a first frame on this machine: what any SDL program pays from its start to one
   frame presented in a window. It opens the video subsystem and a window as the game does,
   creates the renderer as the game chooses it (accelerated with vsync asked for, else SDL's
   software renderer), makes one window-sized opaque texture, copies it and presents, then says
   "presented" on stdout and waits for stdin to close. run_first_frame.sh builds and times it.
     first_frame_floor WIDTH HEIGHT */
#include <SDL2/SDL.h>
#include <stdio.h>
#include <stdlib.h>

int main(int argc, char** argv) {
  const int w = argc > 1 ? atoi(argv[1]) : 1280, h = argc > 2 ? atoi(argv[2]) : 720;
  if (w < 1 || h < 1 || SDL_Init(SDL_INIT_VIDEO) != 0) {
    fprintf(stderr, "first_frame_floor: %s\n", SDL_GetError());
    return 1;
  }
  SDL_Window* window = SDL_CreateWindow("floor", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h,
                                        SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!window) {
    fprintf(stderr, "first_frame_floor: %s\n", SDL_GetError());
    return 1;
  }
  SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
  if (!renderer) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
  if (!renderer) {
    fprintf(stderr, "first_frame_floor: %s\n", SDL_GetError());
    return 1;
  }
  int ow = w, oh = h;
  SDL_GetRendererOutputSize(renderer, &ow, &oh);
  SDL_Texture* texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, ow, oh);
  Uint32* pixels = malloc((size_t)ow * oh * 4);
  if (!texture || !pixels) {
    fprintf(stderr, "first_frame_floor: no texture: %s\n", SDL_GetError());
    return 1;
  }
  /* Pixels that differ everywhere, so nothing about the picture is cheaper than the game's. */
  for (size_t i = 0; i < (size_t)ow * oh; ++i) pixels[i] = 0xff000000u | (Uint32)((i * 2654435761u) >> 8);
  SDL_UpdateTexture(texture, NULL, pixels, ow * 4);
  SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
  SDL_RenderClear(renderer);
  SDL_RenderCopy(renderer, texture, NULL, NULL);
  SDL_RenderPresent(renderer);
  puts("presented");
  fflush(stdout);
  while (getchar() != EOF) {
  }
  free(pixels);
  SDL_DestroyTexture(texture);
  SDL_DestroyRenderer(renderer);
  SDL_DestroyWindow(window);
  SDL_Quit();
  return 0;
}
