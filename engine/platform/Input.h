#pragma once
// Keys held and pressed this frame, from the keyboard, game controllers, scripts and on-screen
// buttons, plus this frame's pointer events (mouse and multi-touch) for the UI canvas.
//
// A key is held while any source holds it: the left arrow and the pad's d-pad left combine, and
// releasing one leaves the key held by the other. Edges are per frame: BeginFrame() clears them,
// so the frame loop is BeginFrame, HandleEvent for each SDL event, scripted input, then the tick.
// A key pressed and released within one frame reports both GetKeyDown and GetKeyUp that frame,
// so a quick tap is never lost.
//
// Game controllers need SDL_INIT_GAMECONTROLLER; the Input must be destroyed before SDL_Quit.
#include <array>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/core/Math.h"

union SDL_Event;
struct _SDL_GameController;

namespace eng {

enum class Key { Left, Right, Up, Down, Space, LCtrl, RCtrl, P, Escape, Enter, Tab, F11, Count };

/// One pointer change, in window pixels (origin top-left, y down).
struct PointerEvent {
  enum Phase { Down, Move, Up };
  int id = 0;  ///< 0: the mouse; a finger is its SDL finger id + 1
  Phase phase = Down;
  Vec2 pixel;  ///< window pixels
};

class Input final {
 public:
  /// Source number of scripted input (ScriptedInput passes it to SetKey).
  static constexpr int kScriptSource = 1;

  /// Becomes the Instance (the latest made wins); cleared again when it is destroyed.
  Input();
  ~Input();
  Input(const Input&) = delete;
  Input& operator=(const Input&) = delete;

  /// The input of the running game (may be null in tests that make none).
  static Input* Instance() { return s_instance; }
  static void SetInstance(Input* input) { s_instance = input; }

  /// Held now.
  bool GetKey(Key key) const;
  /// Became held during this frame.
  bool GetKeyDown(Key key) const;
  /// Became released during this frame.
  bool GetKeyUp(Key key) const;

  /// Starts a frame: clears the key edges and the pointer events of the previous frame.
  void BeginFrame();
  /// Holds or releases a key on behalf of a source. Callers that hold keys independently
  /// (scripts, on-screen buttons) pass distinct source numbers, 0 and up; 0 is plain code.
  void SetKey(Key key, bool down, int source = 0);
  /// Releases every key of every source (focus lost, level reset).
  void ReleaseAll();

  /// Keyboard, game controllers (opened when they are plugged in), mouse, touch; losing the
  /// focus releases what the keyboard and pads held.
  void HandleEvent(const SDL_Event& event);

  /// Pointer events since BeginFrame, in arrival order.
  const std::vector<PointerEvent>& Pointers() const { return m_pointers; }
  void AddPointer(const PointerEvent& event) { m_pointers.push_back(event); }
  /// Drawing size in pixels (the renderer's output, set again after a resize): touch positions
  /// arrive normalised and are scaled by it, mouse positions are scaled from window points to it.
  void SetWindowSize(int width, int height);

  /// Controllers opened so far and not unplugged.
  int ControllerCount() const { return static_cast<int>(m_controllers.size()); }

 private:
  using Source = uint64_t;
  void Hold(Key key, bool down, Source source);
  void ReleaseSources(Source first, Source last);
  void HandleControllerButton(int32_t which, int button, bool down);
  void HandleControllerAxis(int32_t which, int axis, int value);
  void HandleControllerAdded(int deviceIndex);
  void HandleControllerRemoved(int32_t which);
  void HandleFinger(const SDL_Event& event);
  Vec2 MousePixel(uint32_t windowId, int x, int y) const;

  static constexpr size_t kKeys = static_cast<size_t>(Key::Count);
  static Input* s_instance;
  std::array<std::vector<Source>, kKeys> m_holders;  // who holds each key
  std::array<bool, kKeys> m_pressed{};               // edges of this frame
  std::array<bool, kKeys> m_released{};
  std::vector<PointerEvent> m_pointers;
  bool m_mouseDown = false;
  int m_windowW = 0, m_windowH = 0;
  std::unordered_map<int32_t, _SDL_GameController*> m_controllers;  // by joystick instance id
};

}  // namespace eng
