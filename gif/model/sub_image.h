// One frame of a GIF document: its Image Descriptor, its own colour table,
// the extensions before it, and its pixels (one colour index per byte).
#pragma once

#include <cstdint>
#include <memory>

#include "gif/encode/gif_format.h"
#include "gif/model/color_map.h"
#include "gif/model/extensions.h"
#include "gif/model/gif_item.h"
#include "platform/bitmap.h"
#include "platform/gdi.h"
#include "platform/heap.h"
#include "platform/types.h"

namespace platform {
class TIcon;
class TMetafile;
}  // namespace platform

namespace gif {

class TDIBReader;
class TGIFImage;

class TGIFSubImage : public TGIFItem {
 public:
  // A new empty frame; it does not add itself to the image's frame list.
  explicit TGIFSubImage(TGIFImage* ownerImage);
  // Takes itself out of the image's frame list, then frees what it owns.
  ~TGIFSubImage() override;

  // Returns the frame to the empty state.
  void Reset();
  bool IsEmpty() const;

  std::uint16_t ImageLeft() const { return descriptor_.ImageLeft; }
  std::uint16_t ImageTop() const { return descriptor_.ImageTop; }
  std::uint16_t ImageWidth() const { return descriptor_.ImageWidth; }
  std::uint16_t ImageHeight() const { return descriptor_.ImageHeight; }
  void SetImageLeft(std::uint16_t value);
  void SetImageTop(std::uint16_t value);
  void SetImageWidth(std::uint16_t value);
  void SetImageHeight(std::uint16_t value);
  // Places the frame; a new size discards the pixels (a new zeroed buffer)
  // and grows the logical screen to hold the frame.
  void SetPlacement(std::uint16_t left, std::uint16_t top, std::uint16_t width,
                    std::uint16_t height);
  // Left, top, left + width, top + height.
  platform::TRect Placement() const;

  const TImageDescriptor& Descriptor() const { return descriptor_; }
  // The descriptor as read from a file, stored without any check.
  TImageDescriptor& RawDescriptor() { return descriptor_; }

  TGIFLocalColorMap& LocalColors() { return *localColors_; }
  const TGIFLocalColorMap& LocalColors() const { return *localColors_; }
  // The local table when it has entries, else the global table when that
  // has entries, else the local table.
  TGIFColorMap& ColorsInUse();
  std::int32_t ColorDepth() const { return localColors_->TableBits(); }
  std::int32_t ResolutionBits() const { return ColorDepth() - 1; }
  bool IsInterlaced() const { return (descriptor_.DescriptorFlags & kInterlaceFlag) != 0; }
  FormatVersion RequiredVersion() const override;
  // Rebuilds the descriptor's packed byte from the local table.
  void UpdateDescriptorFlags();

  TGIFExtensionList& ExtensionBlocks() { return *extensionBlocks_; }
  const TGIFExtensionList& ExtensionBlocks() const { return *extensionBlocks_; }
  bool IsTransparent() const { return isTransparent_; }
  void SetIsTransparent(bool value) { isTransparent_ = value; }
  TGIFGraphicControlExtension* ControlExtension() const { return controlExtension_; }
  void SetControlExtension(TGIFGraphicControlExtension* extension) {
    controlExtension_ = extension;
  }

  // The pixels: ImageHeight rows of ImageWidth bytes; null when none.
  std::uint8_t* Pixels() { return pixels_.get(); }
  const std::uint8_t* Pixels() const { return pixels_.get(); }
  std::uint32_t PixelBufferSize() const { return pixelBufferSize_; }
  std::uint8_t PixelAt(int x, int y);
  std::uint8_t* RowAt(int y);
  void EnsurePixels();
  // A zeroed buffer of ImageWidth × ImageHeight bytes (none when 0).
  void AllocatePixels();
  void ReleasePixels();
  // Takes a buffer of width × height bytes and sets the size in the
  // descriptor directly, without touching the logical screen.
  void ReplacePixels(platform::HeapArray<std::uint8_t> pixels, std::uint16_t width,
                     std::uint16_t height);

  bool HasCachedBitmap() const { return cachedBitmap_ != nullptr; }
  platform::TBitmap* CachedBitmap() const { return cachedBitmap_.get(); }
  platform::TBitmap& CreateCachedBitmap();
  void ReleaseCachedBitmap() { cachedBitmap_.reset(); }
  platform::HBITMAP TransparencyMask() const { return transparencyMask_; }
  void SetTransparencyMask(platform::HBITMAP mask);
  bool MaskPending() const { return maskPending_; }
  void SetMaskPending(bool value) { maskPending_ = value; }
  void ReleaseMask();

  platform::HPALETTE PaletteHandle();
  void SetPaletteHandle(platform::HPALETTE palette);

  // The frame as a bitmap: CachedBitmap, rendered first when there is none
  // (null for an empty frame without one).
  platform::TBitmap* RenderedBitmap();
  // The two renderings: the indices under the frame's palette, or its
  // colours dithered onto the 216-colour cube. Each also makes the
  // transparency mask when one is pending.
  std::unique_ptr<platform::TBitmap> RenderIndexed();
  std::unique_ptr<platform::TBitmap> RenderDithered();
  // Renders again when a mask is pending; whether the frame has a mask.
  bool HasTransparencyMask();
  // The frame's rectangle within the logical screen, scaled into rect.
  platform::TRect ScaledPlacement(const platform::TRect& rect) const;
  // Draws the frame into its scaled placement within rect, or tiles it over
  // rect; through its mask when transparent is set and it has one.
  void DrawFrame(platform::TCanvas& canvas, const platform::TRect& rect, bool tile,
                 bool transparent);
  void DrawPlaced(platform::TCanvas& canvas, const platform::TRect& rect, bool tile,
                  bool transparent);

  // From this frame: nothing; from nothing: Reset; from another frame: a
  // copy; from a bitmap: the bitmap import; from any other graphic: the
  // import of a bitmap made from it, then the icon's or metafile's
  // transparency; from a picture: its graphic; anything else is refused
  // with the platform's conversion error.
  void Assign(platform::TPersistent* source) override;
  void AssignTo(platform::TPersistent* destination) override;

  // The import of a bitmap's pixel rows read through a reader in the
  // matching format (1, 4, 8 or 24 bits) into Pixels, with the colours into
  // LocalColors; a running progress report every 32 rows.
  void ImportIndexed1(TDIBReader& reader);
  void ImportIndexed4(TDIBReader& reader);
  void ImportIndexed8(TDIBReader& reader);
  // Rows of blue, green, red: LocalColors gets the distinct colours in the
  // order first met ("Color table overflow" at the 257th).
  void ImportTrueColor(TDIBReader& reader);

  // Makes the pixels where the mask is not 0 transparent: the colours are
  // sorted by use (unused ones dropped), a black entry is appended as the
  // transparent colour and a graphic control extension records it. Nothing
  // is recorded when the table is empty or full, or when no mask pixel is
  // set (the black entry is then removed again). Only the part of the mask
  // that overlaps the frame counts. The mask is converted to 8 bits.
  void ApplyTransparencyMask(platform::TBitmap& mask);
  // The same with a mask bitmap object that stays with its owner (a copy is
  // read); nothing for 0.
  void ApplyMaskHandle(platform::HBITMAP mask);
  // The icon's mask as the transparency.
  void ApplyIconMask(platform::TIcon& icon);
  // What the metafile leaves unpainted as the transparency.
  void ApplyMetafileMask(platform::TMetafile& metafile);
  // The graphic drawn at (0, 0) on a 24-bit bitmap of its size.
  static void RenderGraphicToBitmap(platform::TBitmap& bitmap, platform::TGraphic& graphic);

  // Writes the extensions and the image block.
  void SaveToStream(platform::TStream& stream) override;
  // Reads the extensions and the image block.
  void LoadFromStream(platform::TStream& stream) override;
  // Reads the image data into a new buffer filled first with the
  // transparent colour index (or 0).
  void ReadImageData(platform::TStream& stream);

 private:
  void AssignFrame(TGIFSubImage& source);
  void AssignBitmap(platform::TBitmap& source);
  void AssignGraphic(platform::TGraphic& source);
  // Reads CachedBitmap in the format (1, 4, 8 or 24 bits) into the frame,
  // then the source's transparency.
  void ImportPixels(platform::TBitmap& source, platform::TPixelFormat format);
  // The progress report of row y of an import or a rendering (every 32 rows).
  void ReportRowProgress(int y, const char* message);
  // Every row of the reader's picture through unpack(source row, frame row,
  // width), with the progress reports.
  template <class Unpack>
  void ImportRows(TDIBReader& reader, Unpack unpack);

  std::unique_ptr<platform::TBitmap> cachedBitmap_;
  platform::HBITMAP transparencyMask_ = 0;
  bool maskPending_ = true;
  platform::HPALETTE cachedPalette_ = 0;
  platform::HeapArray<std::uint8_t> pixels_;
  std::uint32_t pixelBufferSize_ = 0;
  std::unique_ptr<TGIFLocalColorMap> localColors_;
  TImageDescriptor descriptor_{kImageSeparator, 0, 0, 0, 0, 0};
  std::unique_ptr<TGIFExtensionList> extensionBlocks_;
  bool isTransparent_ = false;
  TGIFGraphicControlExtension* controlExtension_ = nullptr;
};

}  // namespace gif
