#pragma once
// The sound output: opens SDL_mixer once for the whole process. When it cannot (no sound card,
// a CI machine), the game goes on silently: clips still load their durations and players still
// track their state, they just make no sound.
//
// Make one in the app before loading clips; destroy it after every clip and player is gone.
namespace eng {

class AudioDevice final {
 public:
  /// Opens the mixer at 44.1 kHz stereo; on failure logs one warning and stays closed.
  AudioDevice();
  ~AudioDevice();
  AudioDevice(const AudioDevice&) = delete;
  AudioDevice& operator=(const AudioDevice&) = delete;

  /// True while some AudioDevice holds the mixer open.
  static bool IsOpen();
  /// This device opened the mixer (false when it failed, or another device already had it).
  bool Opened() const { return m_owner; }

  /// A mixer channel for one player alone (no two players cut each other off), or -1 when closed.
  static int AcquireChannel();
  /// Gives a channel back; one from an earlier opening of the mixer (another generation) is ignored.
  static void ReleaseChannel(int channel, unsigned generation);
  /// Counts openings of the mixer, so a channel number outliving its device is recognised.
  static unsigned Generation();

  /// Silences everything and closes the mixer on a thread of its own, which nothing waits for:
  /// SDL lets the output drain for two buffers' time first (about 50 ms), and a game that is
  /// ending need not sit through it, so the process may end while it drains. From here on the
  /// device counts as closed; the destructor returns at once, and the next device to open waits
  /// for the close to finish. Only for what nothing plays any more: call it once every clip and
  /// player is gone and what must be kept (saves, preferences) is on disk.
  void CloseInBackground();
  /// True while a background close is still draining. SDL_Quit must not run then (it would
  /// close the same device again); a process ending meanwhile quits SDL's other parts only.
  static bool ClosingInBackground();
  /// Waits for a background close to finish and lets the audio part of SDL go (at once when none
  /// is running).
  static void AwaitBackgroundClose();

 private:
  bool m_owner = false;
  bool m_closedInBackground = false;
};

}  // namespace eng
