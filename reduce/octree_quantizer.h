// The octree colour quantizer: every pixel of a 24-bit picture goes into an
// octree whose leaves are colour clusters; whenever there are more leaves
// than the colour limit, the most recently created unmerged node of the
// deepest level folds its branches into itself. One palette colour per leaf
// (the mean of its pixels) is read at the end, in tree order.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "platform/gdi.h"
#include "platform/heap.h"
#include "platform/types.h"
#include "reduce/dib.h"

namespace gif {

// The totals are 64-bit, wider than the 32 bits a leaf of more than
// 2^31 / 255 pixels would overflow; the means come out the same for every
// picture where 32 bits suffice.
struct TOctreeNode {
  bool Terminal = false;
  std::int32_t Hits = 0;
  std::int64_t RedTotal = 0;
  std::int64_t GreenTotal = 0;
  std::int64_t BlueTotal = 0;
  // The next node in its level's list of unmerged inner nodes.
  TOctreeNode* NextInLevel = nullptr;
  // Owned by the tree (its quantizer's node store); null when absent.
  std::array<TOctreeNode*, 8> Branches{};
};

class TColorQuantizer {
 public:
  static constexpr int kLevels = 8;

  // colorLimit 1..256 leaves; nodes of level leafDepth (1..8) are leaves.
  TColorQuantizer(std::int32_t colorLimit, std::int32_t leafDepth);
  ~TColorQuantizer();
  TColorQuantizer(const TColorQuantizer&) = delete;
  TColorQuantizer& operator=(const TColorQuantizer&) = delete;

  // Every pixel of the reader's 24-bit bitmap, rows from the top, each row
  // from the left, through AddColor. Answers true.
  bool AddPixels(TDIBReader& reader);
  // One pixel: InsertColor, then MergeOneNode while LeafTotal > LeafLimit.
  void AddColor(std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
    CellLeaf& cell = cellLeaves_[CellOf(red, green, blue)];
    if (cell.stamp == mergeStamp_)
      Count(cell.leaf, red, green, blue);
    else
      AddUncached(cell, red, green, blue);
  }
  // One quad (blue, green, red, 0) per leaf into table[0...], depth first,
  // branches in index order; each the integer mean of the leaf's pixels
  // (black for a leaf without pixels). The table has 256 quads.
  void CollectLeafColors(platform::RGBQUAD* table) const;

  // Counts the colour in the tree below slot (a node of the given level),
  // creating the nodes it needs; answers the leaf that counted it and
  // stores that leaf's level in leafLevel.
  TOctreeNode* InsertColor(TOctreeNode*& slot, std::uint8_t red, std::uint8_t green,
                           std::uint8_t blue, int level, int& leafLevel);
  // Folds the branches of the head node of the deepest non-empty level list
  // (level 0 at the highest) into it; answers false when there is none.
  bool MergeOneNode();

  TOctreeNode* Root() const { return root_; }
  // The slot holding the root, for InsertColor.
  TOctreeNode*& RootSlot() { return root_; }
  std::int32_t LeafTotal() const { return leafTotal_; }
  const std::array<TOctreeNode*, kLevels>& LevelLists() const { return levelLists_; }
  std::int32_t LeafLimit() const { return leafLimit_; }
  std::int32_t LeafDepth() const { return leafDepth_; }

 private:
  TOctreeNode* NewNode(int level);
  // Frees the node's branches (index 7 first), then the node; clears slot.
  void FreeSubtree(TOctreeNode*& slot);
  void CollectFrom(const TOctreeNode* node, platform::RGBQUAD* table, int& count) const;

  TOctreeNode* root_ = nullptr;
  std::int32_t leafTotal_ = 0;
  std::array<TOctreeNode*, kLevels> levelLists_{};
  std::int32_t leafLimit_;
  std::int32_t leafDepth_;

  // Shortcuts of the descent. A leaf of level l is reached by every colour
  // that shares its top l bits per component, for as long as no merge
  // happens (creating nodes never changes an existing path; merging frees
  // leaves). Until the next merge such colours are counted in that leaf
  // directly: leaves of level kCellBits or less are noted per colour cell of
  // kCellBits bits per component, stamped with the merge count, and the
  // leaf of the last descent is kept with its prefix.
  struct CellLeaf {
    TOctreeNode* leaf;
    std::uint32_t stamp;  // valid while equal to mergeStamp_
  };
  static constexpr int kCellBits = 4;
  static constexpr std::size_t kCellCount = std::size_t{1} << (3 * kCellBits);
  static std::size_t CellOf(std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
    constexpr int shift = 8 - kCellBits;
    return static_cast<std::size_t>((red >> shift) << (2 * kCellBits) |
                                    (green >> shift) << kCellBits | (blue >> shift));
  }
  static void Count(TOctreeNode* leaf, std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
    leaf->Hits += 1;
    leaf->RedTotal += red;
    leaf->GreenTotal += green;
    leaf->BlueTotal += blue;
  }
  void AddUncached(CellLeaf& cell, std::uint8_t red, std::uint8_t green, std::uint8_t blue);
  void NoteLeaf(TOctreeNode* leaf, int level, std::uint32_t color);

  TOctreeNode* lastLeaf_ = nullptr;
  std::uint32_t lastColor_ = 0;
  std::uint32_t lastMask_ = 0;
  std::uint32_t mergeStamp_ = 1;
  platform::HeapArray<CellLeaf> cellLeaves_;

  // Node store: blocks of nodes and a list of free ones (linked through
  // NextInLevel), so that creating and merging nodes needs no allocation
  // once the tree has reached its size.
  std::vector<platform::HeapArray<TOctreeNode>> blocks_;
  TOctreeNode* freeNodes_ = nullptr;
};

// A palette built from the picture of an open 24-bit reader. Without system
// colours: colorCount entries, the quantizer's colours (colorCount at most)
// from entry 0. With system colours: 256 entries, the stock palette's 20
// colours at 0-9 and 246-255 and at most 236 picture colours at 10-245.
// Entries without a colour are black. The caller owns the palette.
platform::HPALETTE OctreePaletteFromReader(TDIBReader& reader, std::int32_t colorCount,
                                           std::int32_t leafDepth, bool withSystemColors);
// The same for a bitmap, which is converted to 24 bits in place first.
platform::HPALETTE OctreePaletteFromBitmap(platform::TBitmap& bitmap, std::int32_t colorCount,
                                           std::int32_t leafDepth, bool withSystemColors);

}  // namespace gif
