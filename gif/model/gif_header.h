// The logical screen header: signature, Logical Screen Descriptor and the
// global colour table.
#pragma once

#include <cstdint>
#include <memory>

#include "gif/encode/gif_format.h"
#include "gif/model/color_map.h"
#include "gif/model/gif_item.h"

namespace gif {

// Whether the three bytes are the signature "GIF", in any letter case.
bool StartsWithGIF(const char* bytes);

class TGIFHeader : public TGIFItem {
 public:
  explicit TGIFHeader(TGIFImage* ownerImage);
  ~TGIFHeader() override;

  std::uint16_t LogicalWidth() const { return descriptor_.LogicalWidth; }
  std::uint16_t LogicalHeight() const { return descriptor_.LogicalHeight; }
  std::uint8_t PackedFlags() const { return descriptor_.PackedFlags; }
  std::uint8_t BackgroundIndex() const { return descriptor_.BackgroundIndex; }
  std::uint8_t PixelAspect() const { return descriptor_.PixelAspect; }
  void SetLogicalWidth(std::uint16_t value) { descriptor_.LogicalWidth = value; }
  void SetLogicalHeight(std::uint16_t value) { descriptor_.LogicalHeight = value; }
  void SetBackgroundIndex(std::uint8_t value) { descriptor_.BackgroundIndex = value; }
  void SetPixelAspect(std::uint8_t value) { descriptor_.PixelAspect = value; }

  TGIFGlobalColorMap& GlobalColors() { return *globalColors_; }
  const TGIFGlobalColorMap& GlobalColors() const { return *globalColors_; }
  std::int32_t GlobalBits() const { return globalColors_->TableBits(); }
  std::int32_t GlobalColorResolution() const { return GlobalBits() - 1; }
  // The global table's colour at BackgroundIndex.
  platform::TColor BackgroundIndexColor();

  // Empties the global table and sets the five descriptor fields to 0.
  void Reset();
  // Recomputes the packed byte from the tables of the image.
  void UpdatePackedFlags();
  FormatVersion RequiredVersion() const override;

  void Assign(platform::TPersistent* source) override;
  void SaveToStream(platform::TStream& stream) override;
  void LoadFromStream(platform::TStream& stream) override;

 private:
  TLogicalScreenDescriptor descriptor_{0, 0, 0, 0, 0};
  std::unique_ptr<TGIFGlobalColorMap> globalColors_;
};

}  // namespace gif
