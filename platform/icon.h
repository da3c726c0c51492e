// Icons: icon objects reached through handles (HICON), and TIcon, the
// picture kind of .ico files.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/gdi.h"
#include "platform/graphic.h"

namespace platform {

// ---------------------------------------------------------------------------
// Icon objects
//
// An icon object holds a colour bitmap and a monochrome mask of the same
// size; set mask bits are transparent. It is drawn as the usual drawing
// library does: the mask with SRCAND, then the colour bitmap with SRCINVERT
// (so a pixel whose mask bit is set and whose colour is not black inverts
// what lies under it). A null handle makes the calls fail (false or 0, last
// error ERROR_INVALID_PARAMETER); a destroyed or unknown handle raises
// EInvalidGraphicOperation.

using HICON = std::uint32_t;

struct ICONINFO {
  bool fIcon = true;            // an icon (true) or a cursor
  std::uint32_t xHotspot = 0;   // an icon's hot spot is its centre
  std::uint32_t yHotspot = 0;
  HBITMAP hbmMask = 0;          // monochrome; set bits are transparent
  HBITMAP hbmColor = 0;
};

// A new icon holding copies of the two bitmaps (the caller keeps its own).
// Answers 0 when either bitmap is missing or their sizes differ.
HICON CreateIconIndirect(const ICONINFO* info);
bool DestroyIcon(HICON icon);
// Describes the icon; hbmMask and hbmColor are new copies that the caller
// deletes.
bool GetIconInfo(HICON icon, ICONINFO* info);

inline constexpr std::uint32_t DI_MASK = 0x0001;
inline constexpr std::uint32_t DI_IMAGE = 0x0002;
inline constexpr std::uint32_t DI_NORMAL = 0x0003;

// Draws the icon stretched to width × height at (x, y) (0 takes the icon's
// own size): DI_NORMAL draws through the mask, DI_MASK or DI_IMAGE alone copy
// that bitmap. step and flickerFreeBrush are not used (0).
bool DrawIconEx(HDC dc, int x, int y, HICON icon, int width, int height, std::uint32_t step,
                HBRUSH flickerFreeBrush, std::uint32_t flags);

// ---------------------------------------------------------------------------
// TIcon

namespace ico {
struct IconImage;
}

// The images of an .ico file. One of them is current: it gives the size,
// the handle and the drawing; after loading it is the largest image (the one
// with the most bits per pixel among equals). Saving writes every image as
// it was read. An icon made from a handle holds one image, saved with 24
// bits per pixel and its mask.
class TIcon : public TGraphic {
 public:
  TIcon();
  ~TIcon() override;
  TIcon(const TIcon&) = delete;
  TIcon& operator=(const TIcon&) = delete;

  // From another icon: a copy of its images; from nothing: an empty icon;
  // from anything else: the source's AssignTo.
  void Assign(TPersistent* source) override;
  // Draws the current image stretched into the rectangle, through its mask.
  void Draw(TCanvas& canvas, const TRect& rect) override;

  bool GetEmpty() const override;
  int GetWidth() const override;
  int GetHeight() const override;
  // An icon's size is that of its image: raises EInvalidGraphicOperation.
  void SetWidth(int value) override;
  void SetHeight(int value) override;

  // The icon object of the current image, made on first use and owned by
  // the icon; 0 for an empty icon.
  HICON Handle();
  // Adopts an icon object (the TIcon owns it from now on); 0 empties.
  void SetHandle(HICON icon);

  int ImageCount() const;
  int CurrentImage() const { return current_; }
  // Makes another image current (an index outside the images is ignored).
  void SetCurrentImage(int index);

  // Reads an .ico file: one or more uncompressed images of 1, 4, 8, 24 or
  // 32 bits per pixel, each with its AND mask (32-bit images whose alpha is
  // used take their transparency from it: alpha below 128 is transparent).
  // A damaged or unsupported file, PNG-compressed images included, raises
  // EInvalidGraphic and leaves the icon as it was. The stream is left after
  // the last image.
  void LoadFromStream(TStream& stream) override;
  // Writes an .ico file; an empty icon writes nothing.
  void SaveToStream(TStream& stream) override;

 private:
  void DropHandle();

  std::vector<ico::IconImage> images_;
  int current_ = 0;
  HICON handle_ = 0;
};

}  // namespace platform
