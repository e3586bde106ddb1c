// A window message as the view core sees it: what happened, where (client
// pixels), with which keys and buttons held. The window adapter fills it from
// the toolkit's events, tests build it directly.
#pragma once

#include <cstdint>

#include "platform/rect.h"

namespace view {

enum class MsgKind {
  Command,  // a menu, tool-bar or accelerator command
  MouseMove,
  LButtonDown,
  LButtonUp,
  MButtonDown,
  MButtonUp,
  MButtonDblClk,
  RButtonDown,
  RButtonUp,
  Wheel,      // the vertical wheel
  HWheel,     // the horizontal wheel
  XButtonUp,  // an extra button (back: 1, forward: 2) released
  KeyDown,
  KeyUp,
  Timer,
  CaptureLost,
  SetCursor,    // the window asks for the cursor shape at the pointer
  ContextMenu,  // the user asks for the pop-up menu at the point
};

// Keys and buttons held while the message came, as a bit set.
enum KeyFlag : std::uint32_t {
  kKeyShift = 1u << 0,
  kKeyCtrl = 1u << 1,
  kKeyAlt = 1u << 2,
  kButtonLeft = 1u << 3,
  kButtonMiddle = 1u << 4,
  kButtonRight = 1u << 5,
};

// One notch of a wheel.
inline constexpr int kWheelDelta = 120;

struct ViewMsg {
  MsgKind kind = MsgKind::MouseMove;
  platform::Point point;     // client pixels of the pointer
  std::uint32_t keys = 0;    // KeyFlag bits
  int command = 0;           // Command: its identifier
  bool accelerator = false;  // Command: it came from an accelerator key
  int wheel = 0;             // Wheel, HWheel: signed distance, kWheelDelta a notch
  int key = 0;               // KeyDown, KeyUp: the key code
  int timer = 0;             // Timer: the timer's identifier
  int button = 0;            // XButtonUp: 1 or 2
  bool inClient = true;      // SetCursor: the pointer is over the client area

  bool Shift() const { return (keys & kKeyShift) != 0; }
  bool Ctrl() const { return (keys & kKeyCtrl) != 0; }
  bool Alt() const { return (keys & kKeyAlt) != 0; }

  static ViewMsg Cmd(int id, bool fromAccelerator = false) {
    ViewMsg m;
    m.kind = MsgKind::Command;
    m.command = id;
    m.accelerator = fromAccelerator;
    return m;
  }
  static ViewMsg Mouse(MsgKind kind, platform::Point p, std::uint32_t keys = 0) {
    ViewMsg m;
    m.kind = kind;
    m.point = p;
    m.keys = keys;
    return m;
  }
  static ViewMsg Wheel(int distance, platform::Point p, std::uint32_t keys = 0,
                       bool horizontal = false) {
    ViewMsg m;
    m.kind = horizontal ? MsgKind::HWheel : MsgKind::Wheel;
    m.wheel = distance;
    m.point = p;
    m.keys = keys;
    return m;
  }
  static ViewMsg Key(MsgKind kind, int key, std::uint32_t keys = 0) {
    ViewMsg m;
    m.kind = kind;
    m.key = key;
    m.keys = keys;
    return m;
  }
  static ViewMsg XButton(int button, platform::Point p, std::uint32_t keys = 0) {
    ViewMsg m;
    m.kind = MsgKind::XButtonUp;
    m.button = button;
    m.point = p;
    m.keys = keys;
    return m;
  }
  static ViewMsg Tick(int id) {
    ViewMsg m;
    m.kind = MsgKind::Timer;
    m.timer = id;
    return m;
  }
};

}  // namespace view
