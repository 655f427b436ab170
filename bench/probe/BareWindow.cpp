// The yardstick of the game's start: a bare SDL program that opens the game's window, presents
// one cleared frame and goes, saying when the frame is on screen the way the game's
// --startup-times does ("startup-time first-frame SECONDS" on the steady clock).
#include <SDL.h>

#include <chrono>
#include <cstdio>

int main(int, char**) {
  SDL_Init(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER);
  SDL_Window* w = SDL_CreateWindow("bare", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 1280, 720, SDL_WINDOW_RESIZABLE);
  SDL_Renderer* r = SDL_CreateRenderer(w, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
  }
  SDL_SetRenderDrawColor(r, 90, 160, 240, 255);
  SDL_RenderClear(r);
  SDL_RenderPresent(r);
  const double now = std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
  std::fprintf(stderr, "startup-time first-frame %.6f\n", now);
  SDL_DestroyRenderer(r);
  SDL_DestroyWindow(w);
  SDL_Quit();
  return 0;
}
