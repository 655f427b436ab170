#include "engine/platform/Input.h"

#include <SDL.h>

#include <algorithm>
#include <string>

#include "engine/core/Log.h"

namespace eng {

Input* Input::s_instance = nullptr;

namespace {

// A source is a kind in the top byte and an identity below it, so every physical control that
// maps to a key is its own holder (B, Start and Back all go back; releasing one leaves the others holding).
enum SourceKind : uint64_t { kCode = 0, kKeyboard = 1, kPadButton = 2, kPadAxis = 3 };
constexpr uint64_t MakeSource(SourceKind kind, uint64_t instance, uint64_t input) {
  return (static_cast<uint64_t>(kind) << 56) | ((instance & 0xffffffffffull) << 16) | (input & 0xffff);
}

// Stick deflection beyond which the stick counts as a direction (of 32767).
constexpr int kStickThreshold = 32767 / 2;

bool KeyForKeycode(SDL_Keycode code, Key& key) {
  switch (code) {
    case SDLK_LEFT: key = Key::Left; return true;
    case SDLK_RIGHT: key = Key::Right; return true;
    case SDLK_UP: key = Key::Up; return true;
    case SDLK_DOWN: key = Key::Down; return true;
    case SDLK_SPACE: key = Key::Space; return true;
    case SDLK_LCTRL: key = Key::LCtrl; return true;
    case SDLK_RCTRL: key = Key::RCtrl; return true;
    case SDLK_p: key = Key::P; return true;
    case SDLK_ESCAPE:
    case SDLK_AC_BACK:  // a phone's back key
      key = Key::Escape;
      return true;
    case SDLK_RETURN:
    case SDLK_KP_ENTER: key = Key::Enter; return true;
    case SDLK_TAB: key = Key::Tab; return true;
    case SDLK_F11: key = Key::F11; return true;
    default: return false;
  }
}

bool KeyForButton(int button, Key& key) {
  switch (button) {
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT: key = Key::Left; return true;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: key = Key::Right; return true;
    case SDL_CONTROLLER_BUTTON_DPAD_UP: key = Key::Up; return true;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN: key = Key::Down; return true;
    case SDL_CONTROLLER_BUTTON_A: key = Key::Space; return true;  // jump, and presses the focused button
    case SDL_CONTROLLER_BUTTON_X: key = Key::LCtrl; return true;
    // B is "back" on every pad's menus, so it pauses in play and leaves a page like Escape does.
    case SDL_CONTROLLER_BUTTON_B:
    case SDL_CONTROLLER_BUTTON_START:
    case SDL_CONTROLLER_BUTTON_BACK: key = Key::Escape; return true;
    default: return false;
  }
}

}  // namespace

Input::Input() { s_instance = this; }

Input::~Input() {
  for (auto& [id, controller] : m_controllers) SDL_GameControllerClose(controller);
  if (s_instance == this) s_instance = nullptr;
}

bool Input::GetKey(Key key) const {
  const auto k = static_cast<size_t>(key);
  return k < kKeys && !m_holders[k].empty();
}

bool Input::GetKeyDown(Key key) const {
  const auto k = static_cast<size_t>(key);
  return k < kKeys && m_pressed[k];
}

bool Input::GetKeyUp(Key key) const {
  const auto k = static_cast<size_t>(key);
  return k < kKeys && m_released[k];
}

void Input::BeginFrame() {
  m_pressed.fill(false);
  m_released.fill(false);
  m_pointers.clear();
}

void Input::SetKey(Key key, bool down, int source) {
  Hold(key, down, MakeSource(kCode, 0, static_cast<uint64_t>(source)));
}

void Input::Hold(Key key, bool down, Source source) {
  const auto k = static_cast<size_t>(key);
  if (k >= kKeys) return;
  auto& holders = m_holders[k];
  const auto it = std::find(holders.begin(), holders.end(), source);
  if (down) {
    if (it != holders.end()) return;
    if (holders.empty()) m_pressed[k] = true;
    holders.push_back(source);
  } else {
    if (it == holders.end()) return;
    holders.erase(it);
    if (holders.empty()) m_released[k] = true;
  }
}

void Input::ReleaseAll() { ReleaseSources(0, ~0ull); }

void Input::ReleaseSources(Source first, Source last) {
  for (size_t k = 0; k < kKeys; ++k) {
    auto& holders = m_holders[k];
    if (holders.empty()) continue;
    std::erase_if(holders, [&](Source s) { return s >= first && s <= last; });
    if (holders.empty()) m_released[k] = true;
  }
}

void Input::SetWindowSize(int width, int height) {
  m_windowW = std::max(0, width);
  m_windowH = std::max(0, height);
}

void Input::HandleEvent(const SDL_Event& event) {
  switch (event.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      Key key;
      if (event.key.repeat || !KeyForKeycode(event.key.keysym.sym, key)) return;
      Hold(key, event.type == SDL_KEYDOWN, MakeSource(kKeyboard, 0, event.key.keysym.scancode));
      return;
    }
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
      HandleControllerButton(event.cbutton.which, event.cbutton.button, event.type == SDL_CONTROLLERBUTTONDOWN);
      return;
    case SDL_CONTROLLERAXISMOTION: HandleControllerAxis(event.caxis.which, event.caxis.axis, event.caxis.value); return;
    case SDL_CONTROLLERDEVICEADDED: HandleControllerAdded(event.cdevice.which); return;
    case SDL_CONTROLLERDEVICEREMOVED: HandleControllerRemoved(event.cdevice.which); return;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      // Touches arrive as finger events too; SDL's mouse copies of them would press twice.
      if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT) return;
      const bool down = event.type == SDL_MOUSEBUTTONDOWN;
      if (down == m_mouseDown) return;
      m_mouseDown = down;
      m_pointers.push_back({0, down ? PointerEvent::Down : PointerEvent::Up,
                            MousePixel(event.button.windowID, event.button.x, event.button.y)});
      return;
    }
    case SDL_MOUSEMOTION:
      // Only drags matter to the canvas (slide-off); hovering is not a thing on a phone.
      if (event.motion.which == SDL_TOUCH_MOUSEID || !m_mouseDown) return;
      m_pointers.push_back({0, PointerEvent::Move, MousePixel(event.motion.windowID, event.motion.x, event.motion.y)});
      return;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: HandleFinger(event); return;
    case SDL_WINDOWEVENT:
      // A key or pad button let go while another window has the focus never reaches us; what
      // code and scripts hold is theirs to release.
      if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) ReleaseSources(MakeSource(kKeyboard, 0, 0), ~0ull);
      return;
    default: return;
  }
}

void Input::HandleControllerButton(int32_t which, int button, bool down) {
  Key key;
  if (!KeyForButton(button, key)) return;
  Hold(key, down, MakeSource(kPadButton, static_cast<uint32_t>(which), static_cast<uint64_t>(button)));
}

void Input::HandleControllerAxis(int32_t which, int axis, int value) {
  const auto id = static_cast<uint32_t>(which);
  if (axis == SDL_CONTROLLER_AXIS_LEFTX) {
    Hold(Key::Left, value < -kStickThreshold, MakeSource(kPadAxis, id, 0));
    Hold(Key::Right, value > kStickThreshold, MakeSource(kPadAxis, id, 1));
  } else if (axis == SDL_CONTROLLER_AXIS_LEFTY) {
    Hold(Key::Down, value > kStickThreshold, MakeSource(kPadAxis, id, 2));  // SDL's y grows downwards
  }
}

void Input::HandleControllerAdded(int deviceIndex) {
  SDL_GameController* controller = SDL_GameControllerOpen(deviceIndex);
  if (!controller) {
    Log::Warning("cannot open game controller " + std::to_string(deviceIndex) + ": " + SDL_GetError());
    return;
  }
  const int32_t id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller));
  if (m_controllers.count(id)) {
    SDL_GameControllerClose(controller);  // the same pad announced again: keep the one we hold
    return;
  }
  m_controllers[id] = controller;
  const char* name = SDL_GameControllerName(controller);
  Log::Info(std::string("game controller connected: ") + (name ? name : "unnamed"));
}

void Input::HandleControllerRemoved(int32_t which) {
  const auto id = static_cast<uint32_t>(which);
  // An unplugged pad must not leave the hero running.
  ReleaseSources(MakeSource(kPadButton, id, 0), MakeSource(kPadButton, id, 0xffff));
  ReleaseSources(MakeSource(kPadAxis, id, 0), MakeSource(kPadAxis, id, 0xffff));
  const auto it = m_controllers.find(which);
  if (it == m_controllers.end()) return;
  SDL_GameControllerClose(it->second);
  m_controllers.erase(it);
}

Vec2 Input::MousePixel(uint32_t windowId, int x, int y) const {
  // The mouse reports window points; on a high-density screen the drawing has more pixels.
  Vec2 p{static_cast<float>(x), static_cast<float>(y)};
  SDL_Window* window = windowId && m_windowW > 0 ? SDL_GetWindowFromID(windowId) : nullptr;
  int w = 0, h = 0;
  if (window) SDL_GetWindowSize(window, &w, &h);
  if (w > 0 && h > 0)
    p = {p.x * static_cast<float>(m_windowW) / static_cast<float>(w),
         p.y * static_cast<float>(m_windowH) / static_cast<float>(h)};
  return p;
}

void Input::HandleFinger(const SDL_Event& event) {
  if (event.tfinger.touchId == SDL_MOUSE_TOUCHID) return;  // SDL's touch copy of the mouse
  int w = m_windowW, h = m_windowH;
  if ((w <= 0 || h <= 0) && event.tfinger.windowID) {
    if (SDL_Window* window = SDL_GetWindowFromID(event.tfinger.windowID)) SDL_GetWindowSize(window, &w, &h);
  }
  const PointerEvent::Phase phase = event.type == SDL_FINGERDOWN ? PointerEvent::Down
                                    : event.type == SDL_FINGERUP ? PointerEvent::Up
                                                                 : PointerEvent::Move;
  m_pointers.push_back({static_cast<int>(event.tfinger.fingerId) + 1,
                        phase,
                        {event.tfinger.x * static_cast<float>(w), event.tfinger.y * static_cast<float>(h)}});
}

}  // namespace eng
