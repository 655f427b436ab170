#include "engine/platform/AudioDevice.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Log.h"
#include "engine/platform/AudioClip.h"

namespace eng {
namespace {

struct MixerState {
  bool open = false;
  unsigned generation = 0;
  int channels = 0;               // allocated in the mixer
  std::vector<int> freeChannels;  // allocated and not held by a player
};
MixerState& Mixer() {
  static MixerState state;
  return state;
}

// A background close still running, and what it leaves behind: the mixer's decoders and SDL's
// audio part, still started, which the next device stops before it starts them again. Plain
// atomics, which need no destructor: the process may end while the close thread runs.
std::atomic<bool> g_closing{false};
bool g_leftStarted = false;

void WaitForBackgroundClose() {
  // Rare (a device opened again in the same process) and short: a poll is enough.
  while (g_closing.load(std::memory_order_acquire)) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  if (!g_leftStarted) return;
  g_leftStarted = false;
  Mix_Quit();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

}  // namespace

AudioDevice::AudioDevice() {
  MixerState& mixer = Mixer();
  if (mixer.open) {
    Log::Warning("the audio device is already open; a second one is ignored");
    return;
  }
  WaitForBackgroundClose();
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    Log::Warning(std::string("no audio device, playing silently: ") + SDL_GetError());
    return;
  }
  Mix_Init(MIX_INIT_OGG);
  if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
    Log::Warning(std::string("no audio device, playing silently: ") + Mix_GetError());
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return;
  }
  mixer.open = true;
  ++mixer.generation;
  mixer.channels = Mix_AllocateChannels(-1);
  mixer.freeChannels.clear();
  for (int c = mixer.channels - 1; c >= 0; --c) mixer.freeChannels.push_back(c);
  m_owner = true;
}

AudioDevice::~AudioDevice() {
  if (!m_owner || m_closedInBackground) return;  // the close thread has the mixer now
  AudioClip::DropDecodedAhead();
  Mix_HaltChannel(-1);
  Mix_CloseAudio();
  Mix_Quit();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  MixerState& mixer = Mixer();
  const unsigned generation = mixer.generation;
  mixer = MixerState{};
  mixer.generation = generation;
}

void AudioDevice::CloseInBackground() {
  if (!m_owner || m_closedInBackground) return;
  AudioClip::DropDecodedAhead();
  Mix_HaltChannel(-1);
  m_closedInBackground = true;
  MixerState& mixer = Mixer();
  const unsigned generation = mixer.generation;
  mixer = MixerState{};
  mixer.generation = generation;
  g_leftStarted = true;
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
  Mix_CloseAudio();  // a web page built without threads closes it here; the browser drains nothing
#else
  g_closing.store(true, std::memory_order_release);
  std::thread([] {
    Mix_CloseAudio();
    SDL_TLSCleanup();  // the thread is not SDL's own, so its error text is freed here
    g_closing.store(false, std::memory_order_release);
  }).detach();
#endif
}

bool AudioDevice::ClosingInBackground() { return g_closing.load(std::memory_order_acquire); }

void AudioDevice::AwaitBackgroundClose() { WaitForBackgroundClose(); }

bool AudioDevice::IsOpen() { return Mixer().open; }

int AudioDevice::AcquireChannel() {
  MixerState& mixer = Mixer();
  if (!mixer.open) return -1;
  if (mixer.freeChannels.empty()) {
    // Grow in steps so a burst of effects does not reallocate the mixer's channels one by one.
    const int grown = Mix_AllocateChannels(mixer.channels + 8);
    for (int c = grown - 1; c >= mixer.channels; --c) mixer.freeChannels.push_back(c);
    mixer.channels = grown;
    if (mixer.freeChannels.empty()) return -1;
  }
  const int channel = mixer.freeChannels.back();
  mixer.freeChannels.pop_back();
  return channel;
}

unsigned AudioDevice::Generation() { return Mixer().generation; }

void AudioDevice::ReleaseChannel(int channel, unsigned generation) {
  MixerState& mixer = Mixer();
  if (!mixer.open || generation != mixer.generation || channel < 0 || channel >= mixer.channels) return;
  Mix_HaltChannel(channel);
  mixer.freeChannels.push_back(channel);
}

}  // namespace eng
