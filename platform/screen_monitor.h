// Which part of the screen the primary monitor shows, from XRandR's outputs.
#pragma once

#include <span>

#include "platform/screen_x11.h"
#include "platform/types.h"

namespace platform::x11 {

// What XRandR tells of one output.
struct OutputArea {
  bool primary = false;
  bool connected = false;
  bool active = false;  // it has a CRTC showing a mode
  TRect area;           // the CRTC's rectangle in root-window coordinates
};

// The primary output's area when it is active; else the first connected,
// active output's; else the whole screen.
TRect ChooseMonitor(std::span<const OutputArea> outputs, const TRect& screen);

// The primary monitor's rectangle on the screen as the server has it now.
TRect MonitorRect(const ScreenInfo& info);

}  // namespace platform::x11
