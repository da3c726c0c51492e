// The primary monitor's rectangle, from XRandR (1.3 or later): the primary
// output's CRTC, else the first connected output's, else the whole screen.
#include "platform/screen_monitor.h"

#include <X11/extensions/Xrandr.h>

#include <memory>
#include <vector>

#include "platform/screen.h"

namespace platform::x11 {

namespace {

struct ResourcesDeleter {
  // Each XRandR reply is freed on every return path by its owning unique_ptr.
  void operator()(XRRScreenResources* resources) const { XRRFreeScreenResources(resources); }
};
struct OutputDeleter {
  void operator()(XRROutputInfo* output) const { XRRFreeOutputInfo(output); }
};
struct CrtcDeleter {
  void operator()(XRRCrtcInfo* crtc) const { XRRFreeCrtcInfo(crtc); }
};

// XRRGetScreenResourcesCurrent and XRRGetOutputPrimary need RandR 1.3, so older servers give no
// outputs and the whole screen is used.
bool HasRandR13(Display* display) {
  int eventBase, errorBase, major = 0, minor = 0;
  if (!XRRQueryExtension(display, &eventBase, &errorBase)) return false;
  if (!XRRQueryVersion(display, &major, &minor)) return false;
  return major > 1 || (major == 1 && minor >= 3);
}

// An output is active only when its CRTC exists and shows a mode of nonzero size; otherwise active
// stays false and ChooseMonitor never picks it.
OutputArea DescribeOutput(Display* display, XRRScreenResources* resources, RROutput id,
                          RROutput primary) {
  OutputArea result;
  result.primary = id == primary;
  const std::unique_ptr<XRROutputInfo, OutputDeleter> output(
      XRRGetOutputInfo(display, resources, id));
  if (!output) return result;
  result.connected = output->connection == RR_Connected;
  if (output->crtc == 0) return result;
  const std::unique_ptr<XRRCrtcInfo, CrtcDeleter> crtc(
      XRRGetCrtcInfo(display, resources, output->crtc));
  if (!crtc || crtc->mode == 0 || crtc->width == 0 || crtc->height == 0) return result;
  result.active = true;
  // The CRTC's width and height are unsigned and are cast to form right and bottom: a 1920-wide
  // CRTC at x 1280 gives right 3200.
  result.area = Rect(crtc->x, crtc->y, crtc->x + static_cast<std::int32_t>(crtc->width),
                     crtc->y + static_cast<std::int32_t>(crtc->height));
  return result;
}

std::vector<OutputArea> DescribeOutputs(const ScreenInfo& info) {
  std::vector<OutputArea> outputs;
  if (!HasRandR13(info.display)) return outputs;
  ErrorTrap trap(info.display);  // an output may go away while we ask
  const std::unique_ptr<XRRScreenResources, ResourcesDeleter> resources(
      XRRGetScreenResourcesCurrent(info.display, info.root));
  if (!resources) return outputs;
  // An id that matches no output marks none as primary.
  const RROutput primary = XRRGetOutputPrimary(info.display, info.root);
  for (int i = 0; i < resources->noutput; ++i)
    outputs.push_back(
        DescribeOutput(info.display, resources.get(), resources->outputs[i], primary));
  // Any X error caught during the queries drops the whole list, so a half-read configuration is
  // never used.
  if (trap.Failed()) outputs.clear();
  return outputs;
}

}  // namespace

TRect ChooseMonitor(std::span<const OutputArea> outputs, const TRect& screen) {
  // A primary output wins wherever it stands; failing that, the first connected, active output in
  // the server's order.
  for (const OutputArea& output : outputs)
    if (output.primary && output.active) return output.area;
  for (const OutputArea& output : outputs)
    if (output.connected && output.active) return output.area;
  return screen;
}

TRect MonitorRect(const ScreenInfo& info) {
  const std::vector<OutputArea> outputs = DescribeOutputs(info);
  return ChooseMonitor(outputs, RootRect(info));
}

}  // namespace platform::x11

namespace platform {

TRect PrimaryMonitorRect() {
  const x11::ScreenLock screen;
  // Without a display the rectangle is empty.
  if (!screen) return {};
  return x11::MonitorRect(*screen);
}

}  // namespace platform
