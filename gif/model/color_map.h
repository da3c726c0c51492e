// GIF colour tables held in memory: the global table of a header and the
// local table of a frame.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/gdi.h"
#include "platform/heap.h"
#include "platform/persistent.h"
#include "platform/stream.h"
#include "platform/types.h"

namespace gif {

class TGIFHeader;
class TGIFImage;
class TGIFSubImage;

// Red, green, blue: an entry in memory and in the file.
struct ColorTriple {
  std::uint8_t Red = 0;
  std::uint8_t Green = 0;
  std::uint8_t Blue = 0;
  friend bool operator==(const ColorTriple&, const ColorTriple&) = default;
};
static_assert(sizeof(ColorTriple) == 3);

struct UsageEntry {
  std::int32_t UseCount = 0;
  std::int32_t SourceIndex = 0;
};
using UsageTable = std::array<UsageEntry, 256>;
using IndexMap = std::array<std::uint8_t, 256>;

class TGIFColorMap : public platform::TPersistent {
 public:
  TGIFColorMap() = default;
  // The destructor empties the map; each kind then drops its cached palette.
  ~TGIFColorMap() override;
  TGIFColorMap(const TGIFColorMap&) = delete;
  TGIFColorMap& operator=(const TGIFColorMap&) = delete;

  static ColorTriple ColorToTriple(platform::TColor color);
  static platform::TColor TripleToColor(const ColorTriple& triple);

  const ColorTriple* Entries() const { return entries_.get(); }
  std::int32_t EntryCount() const { return entryCount_; }
  std::int32_t SlotCapacity() const { return slotCapacity_; }
  bool Sorted() const { return sorted_; }
  // Bits an index into the table needs: 0 when empty, 8 for 129 to 256.
  std::int32_t TableBits() const;

  virtual void NotifyWarning(std::uint8_t severity, const std::string& message) = 0;
  // Fills the usage table from the pixels of the frames that use this map.
  virtual void CountUsage(UsageTable& usage) = 0;
  // Rewrites those pixels, and their transparent colour index, through map.
  virtual void RemapPixels(const IndexMap& map) = 0;
  // Orders the entries by decreasing use, drops unused ones, remaps pixels.
  virtual bool SortByUsage() = 0;
  // Drops the palette handles cached from this map.
  virtual void ColorsChanged() = 0;

  // Frees the entries; no notification.
  void Reset();
  void EnsureCapacity(std::int32_t wanted);
  // The index of the colour, or -1: a sorted map answers its first match,
  // an unsorted map its last.
  std::int32_t FindColor(platform::TColor color) const;
  // Appends the colour (even when present); "Color table overflow" at 256.
  std::int32_t Append(platform::TColor color);
  std::int32_t FindOrAppend(platform::TColor color);
  void RemoveAt(std::int32_t index);
  // Exchanges the first and third byte of every entry: the true-colour
  // import builds its table blue first. No notification.
  void SwapRedAndBlue();
  // The entry as a colour value. A bad index warns "Invalid color index" and
  // answers entry 0; an empty map then raises "Color table is empty".
  platform::TColor ColorAt(std::int32_t index);

  void LoadFromPalette(platform::HPALETTE palette);
  // Quads are blue, green, red, unused.
  void LoadFromColorTable(const platform::RGBQUAD* quads, std::int32_t count);
  void LoadFromDibColorTable(platform::HDC dc);
  // A new palette of the entries (flags PC_NOCOLLAPSE), owned by the caller;
  // 0 for an empty map.
  platform::HPALETTE CreatePaletteHandle() const;

  // The entries, padded with black to a power of two; nothing when empty.
  void SaveToStream(platform::TStream& stream) const;
  // Reads exactly count entries; the map holds them all.
  void LoadFromStream(platform::TStream& stream, std::int32_t count);

  // From another colour map of any kind: its capacity, entries and order.
  void Assign(platform::TPersistent* source) override;

 protected:
  // The body of SortByUsage.
  bool ReorderByUsage();

 private:
  std::unique_ptr<ColorTriple, platform::FreeDeleter> entries_;
  std::int32_t entryCount_ = 0;
  std::int32_t slotCapacity_ = 0;
  bool sorted_ = false;
};

// Sorts the first count elements of a usage table by decreasing use, with
// the quicksort whose tie order the colour tables rely on.
void SortUsageTable(UsageTable& table, std::int32_t lo, std::int32_t hi);

class TGIFGlobalColorMap : public TGIFColorMap {
 public:
  explicit TGIFGlobalColorMap(TGIFHeader* ownerHeader) : ownerHeader_(ownerHeader) {}
  ~TGIFGlobalColorMap() override;
  TGIFHeader* OwnerHeader() const { return ownerHeader_; }

  void NotifyWarning(std::uint8_t severity, const std::string& message) override;
  void CountUsage(UsageTable& usage) override;
  void RemapPixels(const IndexMap& map) override;
  bool SortByUsage() override;
  void ColorsChanged() override;

 private:
  TGIFImage* Image() const;
  TGIFHeader* ownerHeader_;
};

class TGIFLocalColorMap : public TGIFColorMap {
 public:
  explicit TGIFLocalColorMap(TGIFSubImage* ownerFrame) : ownerFrame_(ownerFrame) {}
  ~TGIFLocalColorMap() override;
  TGIFSubImage* OwnerFrame() const { return ownerFrame_; }

  void NotifyWarning(std::uint8_t severity, const std::string& message) override;
  void CountUsage(UsageTable& usage) override;
  void RemapPixels(const IndexMap& map) override;
  bool SortByUsage() override { return ReorderByUsage(); }
  void ColorsChanged() override;

 private:
  TGIFSubImage* ownerFrame_;
};

}  // namespace gif
