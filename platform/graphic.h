// The base class of every picture kind of the picture framework.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "platform/gdi.h"
#include "platform/persistent.h"
#include "platform/stream.h"
#include "platform/types.h"

namespace platform {

class TCanvas;

enum TProgressStage { psStarting, psRunning, psEnding };

using TNotifyEvent = std::function<void(TObject* sender)>;
using TProgressEvent =
    std::function<void(TObject* sender, TProgressStage stage, std::uint8_t percentDone,
                       bool redrawNow, const TRect& rect, const std::string& message)>;

class TGraphic : public TPersistent {
 public:
  TNotifyEvent OnChange;
  TProgressEvent OnProgress;

  // Sets Modified and calls OnChange with this graphic as sender.
  virtual void Changed(TObject* sender);
  // Calls OnProgress, when assigned, with the same arguments.
  virtual void Progress(TObject* sender, TProgressStage stage, std::uint8_t percentDone,
                        bool redrawNow, const TRect& rect, const std::string& message);

  virtual void Draw(TCanvas& canvas, const TRect& rect) = 0;
  // The base compares the saved bytes of two graphics of the same class.
  virtual bool Equals(TGraphic* graphic);

  virtual bool GetEmpty() const = 0;
  virtual int GetWidth() const = 0;
  virtual int GetHeight() const = 0;
  virtual void SetWidth(int value) = 0;
  virtual void SetHeight(int value) = 0;
  // The base has no palette (0) and ignores a new one.
  virtual HPALETTE GetPalette();
  virtual void SetPalette(HPALETTE palette);
  virtual bool GetTransparent() const { return transparent_; }
  // Stores the flag and signals a change when it differs.
  virtual void SetTransparent(bool value);

  bool Modified() const { return modified_; }
  // Setting true signals a change; setting false only clears the flag.
  void SetModified(bool value);
  bool PaletteModified() const { return paletteModified_; }
  void SetPaletteModified(bool value) { paletteModified_ = value; }

  virtual void LoadFromStream(TStream& stream) = 0;
  virtual void SaveToStream(TStream& stream) = 0;
  // Opens the file for reading (denying writers) and loads from it.
  virtual void LoadFromFile(const std::string& fileName);
  // Saves into the file; a failed save leaves an existing file as it was.
  virtual void SaveToFile(const std::string& fileName);
  // The graphic's data as stored inside another document: the base calls
  // SaveToStream and LoadFromStream.
  virtual void WriteData(TStream& stream);
  virtual void ReadData(TStream& stream);

  // Clipboard transfer; the base supports no format and raises.
  virtual void LoadFromClipboardFormat(std::uint16_t format, std::uint32_t data,
                                       HPALETTE palette);
  virtual void SaveToClipboardFormat(std::uint16_t& format, std::uint32_t& data,
                                     HPALETTE& palette);

 private:
  bool modified_ = false;
  bool paletteModified_ = false;
  bool transparent_ = false;
};

}  // namespace platform
