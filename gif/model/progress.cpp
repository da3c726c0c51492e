/*
 * Implements the report protocol by calling the graphic's Progress handler. The constructor sends
 * the starting report, Running sends running reports, and the destructor sends the ending report
 * with 100 or 0. Failure is found by comparing the count of uncaught exceptions at the end with
 * the count at construction, so a report made during handling of an earlier exception still ends
 * with 100 when its own operation succeeds.
 */
#include "gif/model/progress.h"

namespace gif {

ProgressReport::ProgressReport(platform::TGraphic& graphic, platform::TObject* sender,
                               const char* message, std::function<bool()> redrawAtEnd)
    : graphic_(graphic),
      sender_(sender),
      message_(message),
      redrawAtEnd_(std::move(redrawAtEnd)),
      uncaughtAtStart_(std::uncaught_exceptions()) {
  graphic_.Progress(sender_, platform::psStarting, 0, false, platform::TRect{}, message_);
}

ProgressReport::~ProgressReport() noexcept(false) {
  const bool failed = std::uncaught_exceptions() > uncaughtAtStart_;
  // Called only at the end, so the callback sees the state the operation left behind.
  const bool redraw = redrawAtEnd_ ? redrawAtEnd_() : false;
  try {
    graphic_.Progress(sender_, platform::psEnding, failed ? 0 : 100, redraw, platform::TRect{},
                      message_);
  } catch (...) {
    // A handler that raises while another exception leaves must not end the
    // process; when no exception is leaving, its own goes on.
    if (!failed) throw;
  }
}

void ProgressReport::Running(std::int32_t percent, bool redrawNow) {
  // The percent is cut to one byte: 100 stays 100, but 300 would arrive as 44.
  graphic_.Progress(sender_, platform::psRunning, static_cast<std::uint8_t>(percent), redrawNow,
                    platform::TRect{}, message_);
}

void ReportProgress(platform::TGraphic& graphic, platform::TObject* sender, std::int32_t percent,
                    bool redrawNow, const char* message) {
  graphic.Progress(sender, platform::psRunning, static_cast<std::uint8_t>(percent), redrawNow,
                   platform::TRect{}, message);
}

}  // namespace gif
