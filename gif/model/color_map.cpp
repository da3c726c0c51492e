/*
 * Keeps a GIF colour table of at most 256 RGB triples in a heap block grown with realloc, and
 * converts between packed colour values and triples. Entries come from Append and FindOrAppend, or
 * whole tables are loaded from a palette, a DIB colour table or a stream; SaveToStream writes them
 * back padded to a power of two. The sorted_ flag is set by ReorderByUsage and cleared by Append,
 * RemoveAt and Reset, and it decides which way FindColor scans. The appends, removals, palette and
 * colour-table loads and Assign call ColorsChanged; SwapRedAndBlue and LoadFromStream do not.
 */
#include "gif/model/color_map.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

#include "gif/model/gif_exception.h"
#include "gif/model/gif_messages.h"
#include "gif/model/stream_helpers.h"
#include "platform/exceptions.h"
#include "platform/scope_guard.h"

namespace gif {

TGIFColorMap::~TGIFColorMap() = default;

// The lowest byte is red, the next is green and the third is blue; any higher bits are dropped.
ColorTriple TGIFColorMap::ColorToTriple(platform::TColor color) {
  const auto value = static_cast<std::uint32_t>(color);
  return ColorTriple{static_cast<std::uint8_t>(value), static_cast<std::uint8_t>(value >> 8),
                     static_cast<std::uint8_t>(value >> 16)};
}

// This is the inverse of ColorToTriple: red 1, green 2 and blue 3 give 0x030201.
platform::TColor TGIFColorMap::TripleToColor(const ColorTriple& triple) {
  return triple.Red + triple.Green * 256 + triple.Blue * 65536;
}

std::int32_t TGIFColorMap::TableBits() const { return BitsForColorCount(entryCount_); }

void TGIFColorMap::Reset() {
  entries_.reset();
  entryCount_ = 0;
  slotCapacity_ = 0;
  sorted_ = false;
}

// Capacity is rounded up to 16, or else to the next multiple of 32, and capped at 256. For
// example, 17 gives 32, 33 gives 64 and 300 gives 256.
void TGIFColorMap::EnsureCapacity(std::int32_t wanted) {
  if (wanted < slotCapacity_) return;
  std::int32_t capacity = wanted <= 16 ? 16 : (wanted + 31) / 32 * 32;
  capacity = std::min(capacity, 256);
  if (capacity == slotCapacity_) return;
  void* grown = std::realloc(entries_.get(), sizeof(ColorTriple) * static_cast<std::size_t>(capacity));
  if (grown == nullptr) platform::RaiseOutOfMemory();
  (void)entries_.release();
  entries_.reset(static_cast<ColorTriple*>(grown));
  slotCapacity_ = capacity;
}

std::int32_t TGIFColorMap::FindColor(platform::TColor color) const {
  const ColorTriple wanted = ColorToTriple(color);
  const ColorTriple* entries = entries_.get();
  // With duplicate colours, a sorted table yields the lowest matching index and an unsorted one
  // yields the highest.
  if (sorted_) {
    for (std::int32_t i = 0; i < entryCount_; ++i)
      if (entries[i] == wanted) return i;
  } else {
    for (std::int32_t i = entryCount_ - 1; i >= 0; --i)
      if (entries[i] == wanted) return i;
  }
  return -1;
}

std::int32_t TGIFColorMap::Append(platform::TColor color) {
  // The 257th append raises an error. Storage grows only when every allocated slot is in use.
  if (entryCount_ >= 256) RaiseGifError(messages::kColorTableOverflow);
  if (entryCount_ == slotCapacity_) EnsureCapacity(entryCount_ + 1);
  entries_.get()[entryCount_] = ColorToTriple(color);
  ++entryCount_;
  sorted_ = false;
  ColorsChanged();
  return entryCount_ - 1;
}

std::int32_t TGIFColorMap::FindOrAppend(platform::TColor color) {
  const std::int32_t index = FindColor(color);
  return index >= 0 ? index : Append(color);
}

// Every entry after index moves down one place, so indices above index shift by one.
void TGIFColorMap::RemoveAt(std::int32_t index) {
  if (index < 0 || index >= entryCount_) RaiseGifError(messages::kInvalidColorIndex);
  --entryCount_;
  ColorTriple* entries = entries_.get();
  std::memmove(entries + index, entries + index + 1,
               sizeof(ColorTriple) * static_cast<std::size_t>(entryCount_ - index));
  sorted_ = false;
  ColorsChanged();
}

// An out-of-range index produces a warning and falls back to entry 0. Only an empty table raises
// an error.
platform::TColor TGIFColorMap::ColorAt(std::int32_t index) {
  if (index < 0 || index >= entryCount_) {
    NotifyWarning(1, messages::kInvalidColorIndex);
    if (entryCount_ == 0) RaiseGifError(messages::kColorTableEmpty);
    index = 0;
  }
  return TripleToColor(entries_.get()[index]);
}

void TGIFColorMap::SwapRedAndBlue() {
  ColorTriple* entries = entries_.get();
  for (std::int32_t i = 0; i < entryCount_; ++i) std::swap(entries[i].Red, entries[i].Blue);
}

void TGIFColorMap::LoadFromPalette(platform::HPALETTE palette) {
  Reset();
  platform::PALETTEENTRY entries[256];
  const auto count = static_cast<std::int32_t>(platform::GetPaletteEntries(palette, 0, 256, entries));
  // An empty palette leaves the map reset, without calling ColorsChanged.
  if (count == 0) return;
  EnsureCapacity(count);
  for (std::int32_t i = 0; i < count; ++i)
    entries_.get()[i] = ColorTriple{entries[i].peRed, entries[i].peGreen, entries[i].peBlue};
  entryCount_ = count;
  ColorsChanged();
}

void TGIFColorMap::LoadFromColorTable(const platform::RGBQUAD* quads, std::int32_t count) {
  Reset();
  if (count <= 0) return;
  // Colours beyond the 256th are ignored.
  count = std::min(count, 256);
  EnsureCapacity(count);
  for (std::int32_t i = 0; i < count; ++i)
    entries_.get()[i] = ColorTriple{quads[i].rgbRed, quads[i].rgbGreen, quads[i].rgbBlue};
  entryCount_ = count;
  ColorsChanged();
}

void TGIFColorMap::LoadFromDibColorTable(platform::HDC dc) {
  std::array<platform::RGBQUAD, 256> table{};
  const auto count = static_cast<std::int32_t>(platform::GetDIBColorTable(dc, 0, 256, table.data()));
  LoadFromColorTable(table.data(), count);
  ColorsChanged();  // also when the table was empty
}

platform::HPALETTE TGIFColorMap::CreatePaletteHandle() const {
  // An empty map yields a null handle.
  if (entryCount_ == 0) return 0;
  platform::LOGPALETTE logPalette;
  logPalette.palVersion = 0x300;
  logPalette.palPalEntry.resize(static_cast<std::size_t>(entryCount_));
  for (std::int32_t i = 0; i < entryCount_; ++i) {
    const ColorTriple& c = entries_.get()[i];
    logPalette.palPalEntry[static_cast<std::size_t>(i)] = {c.Red, c.Green, c.Blue,
                                                           platform::PC_NOCOLLAPSE};
  }
  return platform::CreatePalette(logPalette);
}

void TGIFColorMap::SaveToStream(platform::TStream& stream) const {
  if (entryCount_ == 0) return;
  // The vector is value-initialised, so the slots between entryCount_ and the padded size are
  // written as black triples.
  const std::int32_t padded = std::int32_t{1} << TableBits();
  std::vector<ColorTriple> table(static_cast<std::size_t>(padded));
  std::copy_n(entries_.get(), entryCount_, table.begin());
  stream.WriteBuffer(table.data(), static_cast<std::int64_t>(sizeof(ColorTriple)) * padded);
}

// count must be at most 256, the largest block EnsureCapacity allocates.
void TGIFColorMap::LoadFromStream(platform::TStream& stream, std::int32_t count) {
  Reset();
  EnsureCapacity(count);
  // If ReadExact throws, the guard resets the map, so a partly read table is never left behind.
  const platform::ScopeFail empty([this] { Reset(); });
  ReadExact(stream, entries_.get(), static_cast<std::int64_t>(sizeof(ColorTriple)) * count);
  entryCount_ = count;
}

void TGIFColorMap::Assign(platform::TPersistent* source) {
  auto* map = dynamic_cast<TGIFColorMap*>(source);
  if (map == nullptr) {
    platform::TPersistent::Assign(source);
    return;
  }
  // Self-assignment returns early because Reset would otherwise free the source's entries before
  // they are copied.
  if (map == this) return;
  Reset();
  if (map->slotCapacity_ > 0) {
    // calloc zero-fills the slots beyond the copied entries.
    void* block = std::calloc(static_cast<std::size_t>(map->slotCapacity_), sizeof(ColorTriple));
    if (block == nullptr) platform::RaiseOutOfMemory();
    entries_.reset(static_cast<ColorTriple*>(block));
    std::copy_n(map->entries_.get(), map->entryCount_, entries_.get());
  }
  slotCapacity_ = map->slotCapacity_;
  entryCount_ = map->entryCount_;
  sorted_ = map->sorted_;
  ColorsChanged();
}

// A quicksort into descending UseCount: it partitions around the middle element, recurses on the
// left part and loops on the right part. Equal counts may change order.
void SortUsageTable(UsageTable& table, std::int32_t lo, std::int32_t hi) {
  std::int32_t i = 0;
  do {
    i = lo;
    std::int32_t j = hi;
    const std::int32_t pivot = table[static_cast<std::size_t>((lo + hi) / 2)].UseCount;
    do {
      while (table[static_cast<std::size_t>(i)].UseCount > pivot) ++i;
      while (table[static_cast<std::size_t>(j)].UseCount < pivot) --j;
      if (i <= j) {
        std::swap(table[static_cast<std::size_t>(i)], table[static_cast<std::size_t>(j)]);
        ++i;
        --j;
      }
    } while (i <= j);
    if (lo < j) SortUsageTable(table, lo, j);
    lo = i;
  } while (i < hi);
}

bool TGIFColorMap::ReorderByUsage() {
  // Tables with zero or one entry are left untouched and not marked sorted.
  if (entryCount_ <= 1) return false;
  sorted_ = true;
  UsageTable usage;
  CountUsage(usage);
  SortUsageTable(usage, 0, entryCount_ - 1);
  bool inOrder = true;
  for (std::int32_t k = 0; k < entryCount_; ++k)
    if (usage[static_cast<std::size_t>(k)].SourceIndex != k) inOrder = false;
  // If the usage order already matches the table, pixels and entries stay as they are.
  if (inOrder) return true;

  // map takes an old index to its new one. For counts 5, 0 and 9, the sorted sources are 2, 0 and
  // 1, so map[2]=0, map[0]=1 and map[1]=2.
  IndexMap map{};
  for (std::int32_t k = 0; k < entryCount_; ++k)
    map[static_cast<std::size_t>(usage[static_cast<std::size_t>(k)].SourceIndex)] =
        static_cast<std::uint8_t>(k);
  RemapPixels(map);

  std::vector<ColorTriple> old(entries_.get(), entries_.get() + entryCount_);
  for (std::int32_t k = 0; k < entryCount_; ++k)
    entries_.get()[map[static_cast<std::size_t>(k)]] = old[static_cast<std::size_t>(k)];
  // Unused colours sort to the end, so the table is cut at the first zero count. In the example,
  // the entries become c2, c0, c1 and the count becomes 2.
  for (std::int32_t k = 0; k < entryCount_; ++k)
    if (usage[static_cast<std::size_t>(k)].UseCount == 0) {
      entryCount_ = k;
      break;
    }
  ColorsChanged();
  return true;
}

}  // namespace gif
