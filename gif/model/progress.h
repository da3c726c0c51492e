// The progress protocol of long operations: one starting report, running
// reports, and an ending report on every way out (100, or 0 when an
// exception is leaving the operation).
#pragma once

#include <cstdint>
#include <exception>
#include <functional>

#include "platform/graphic.h"

namespace gif {

class ProgressReport {
 public:
  // Sends the starting report. redrawAtEnd gives the redraw-now value of the
  // ending report when it is sent.
  ProgressReport(platform::TGraphic& graphic, platform::TObject* sender, const char* message,
                 std::function<bool()> redrawAtEnd);
  ~ProgressReport() noexcept(false);
  ProgressReport(const ProgressReport&) = delete;
  ProgressReport& operator=(const ProgressReport&) = delete;

  void Running(std::int32_t percent, bool redrawNow = false);

 private:
  platform::TGraphic& graphic_;
  platform::TObject* sender_;
  const char* message_;
  std::function<bool()> redrawAtEnd_;
  int uncaughtAtStart_;
};

// One running report without a start or end of its own.
void ReportProgress(platform::TGraphic& graphic, platform::TObject* sender,
                    std::int32_t percent, bool redrawNow, const char* message);

}  // namespace gif
