/*
 * Builds a colour octree from pixels and reduces it toward a limit on leaves. An uncached colour
 * first tries the last leaf it reached. Otherwise it descends from the root, taking one bit of
 * each component per level and creating nodes until it meets a terminal node. While leaves exceed
 * the limit, a node from the deepest non-empty level list is folded into a leaf. Nodes come from
 * zeroed blocks of 512 and are recycled through a free list. CollectLeafColors reads the leaves'
 * average colours in branch order.
 */
#include "reduce/octree_quantizer.h"

#include <cstddef>

namespace gif {

namespace {

constexpr std::size_t kNodesPerBlock = 512;

// The bits of each component a node of the level is reached by.
std::uint32_t PrefixMask(int level) {
  // For example, level 3 gives 0xE0 per component, the top three bits, so the mask is 0xE0E0E0.
  // Level 0 gives 0, which every colour matches.
  const std::uint32_t m = (0xFFu << (8 - level)) & 0xFFu;
  return m << 16 | m << 8 | m;
}

}  // namespace

// The cell table starts zeroed: every stamp is 0, the same state a stamp wrap in MergeOneNode
// resets it to.
TColorQuantizer::TColorQuantizer(std::int32_t colorLimit, std::int32_t leafDepth)
    : leafLimit_(colorLimit),
      leafDepth_(leafDepth),
      cellLeaves_(platform::AllocateZeroed<CellLeaf>(kCellCount)) {}

TColorQuantizer::~TColorQuantizer() { FreeSubtree(root_); }

TOctreeNode* TColorQuantizer::NewNode(int level) {
  // Threads a fresh block onto the free list through NextInLevel; the block's last node ends up at
  // the head.
  if (freeNodes_ == nullptr) {
    blocks_.push_back(platform::AllocateZeroed<TOctreeNode>(kNodesPerBlock));
    TOctreeNode* block = blocks_.back().get();
    for (std::size_t i = 0; i < kNodesPerBlock; ++i) {
      block[i].NextInLevel = freeNodes_;
      freeNodes_ = &block[i];
    }
  }
  TOctreeNode* node = freeNodes_;
  freeNodes_ = node->NextInLevel;
  *node = TOctreeNode{};
  // Only terminal nodes count toward leafTotal_. Only inner nodes join their level's list, which
  // is the pool MergeOneNode takes from.
  node->Terminal = level == leafDepth_;
  if (node->Terminal) {
    ++leafTotal_;
  } else {
    node->NextInLevel = levelLists_[static_cast<std::size_t>(level)];
    levelLists_[static_cast<std::size_t>(level)] = node;
  }
  return node;
}

void TColorQuantizer::FreeSubtree(TOctreeNode*& slot) {
  TOctreeNode* node = slot;
  if (node == nullptr) return;
  // Frees children before the node and nulls the slot, so the parent no longer points at a
  // recycled node.
  for (int i = 7; i >= 0; --i) FreeSubtree(node->Branches[static_cast<std::size_t>(i)]);
  node->NextInLevel = freeNodes_;
  freeNodes_ = node;
  slot = nullptr;
}

TOctreeNode* TColorQuantizer::InsertColor(TOctreeNode*& slot, std::uint8_t red,
                                          std::uint8_t green, std::uint8_t blue, int level,
                                          int& leafLevel) {
  TOctreeNode** at = &slot;
  for (;; ++level) {
    if (*at == nullptr) *at = NewNode(level);
    TOctreeNode* node = *at;
    // A merge can make a node above leafDepth terminal, so the descent stops there and leafLevel
    // reports that shallower level.
    if (node->Terminal) {
      Count(node, red, green, blue);
      leafLevel = level;
      return node;
    }
    const int shift = 7 - level;
    // Level 0 uses bit 7 of each component. For red 0xC0, green 0x00 and blue 0xFF the bits are 1,
    // 0, 1, which gives branch 5.
    const int branch =
        ((red >> shift) & 1) << 2 | ((green >> shift) & 1) << 1 | ((blue >> shift) & 1);
    at = &node->Branches[static_cast<std::size_t>(branch)];
  }
}

bool TColorQuantizer::MergeOneNode() {
  // Searches from leafDepth−1 upward. Level 0 is taken even when empty, and an empty list there
  // returns false.
  int level = leafDepth_ - 1;
  while (level > 0 && levelLists_[static_cast<std::size_t>(level)] == nullptr) --level;
  TOctreeNode* node = levelLists_[static_cast<std::size_t>(level)];
  if (node == nullptr) return false;
  levelLists_[static_cast<std::size_t>(level)] = node->NextInLevel;
  node->NextInLevel = nullptr;
  std::int64_t red = 0, green = 0, blue = 0;
  std::int32_t merged = 0;
  for (TOctreeNode*& branch : node->Branches) {
    if (branch == nullptr) continue;
    node->Hits += branch->Hits;
    red += branch->RedTotal;
    green += branch->GreenTotal;
    blue += branch->BlueTotal;
    FreeSubtree(branch);
    ++merged;
  }
  node->Terminal = true;
  node->RedTotal = red;
  node->GreenTotal = green;
  node->BlueTotal = blue;
  // The merged leaves become one leaf: five children lower leafTotal_ by 4.
  leafTotal_ -= merged - 1;
  // Leaves are gone: the shortcuts start afresh.
  lastLeaf_ = nullptr;
  // Advancing the stamp makes cells cached before this merge stale. On wrap, every stamp is
  // cleared and counting restarts at 1.
  if (++mergeStamp_ == 0) {
    for (std::size_t i = 0; i < kCellCount; ++i) cellLeaves_[i].stamp = 0;
    mergeStamp_ = 1;
  }
  return true;
}

void TColorQuantizer::NoteLeaf(TOctreeNode* leaf, int level, std::uint32_t color) {
  lastLeaf_ = leaf;
  lastColor_ = color;
  // The mask keeps the bits that chose the path to this leaf; a colour that shares them reaches
  // the same leaf.
  lastMask_ = PrefixMask(level);
}

void TColorQuantizer::AddUncached(CellLeaf& cell, std::uint8_t red, std::uint8_t green,
                                  std::uint8_t blue) {
  const std::uint32_t color = std::uint32_t{red} << 16 | std::uint32_t{green} << 8 | blue;
  if (lastLeaf_ != nullptr && ((color ^ lastColor_) & lastMask_) == 0) {
    Count(lastLeaf_, red, green, blue);
    return;
  }
  int level = 0;
  TOctreeNode* leaf = InsertColor(root_, red, green, blue, 0, level);
  NoteLeaf(leaf, level, color);
  // A leaf is cached in the cell only when it lies no deeper than level kCellBits.
  if (level <= kCellBits) cell = {leaf, mergeStamp_};
  // Merges until the limit holds or nothing is left to merge.
  while (leafTotal_ > leafLimit_)
    if (!MergeOneNode()) break;
}

bool TColorQuantizer::AddPixels(TDIBReader& reader) {
  for (std::int32_t y = 0; y < reader.Target().GetHeight(); ++y) {
    const std::uint8_t* pixel = reader.RowAddress(y);
    const std::int32_t width = reader.Target().GetWidth();
    // Source pixels are stored blue, green, red.
    for (std::int32_t x = 0; x < width; ++x, pixel += 3) AddColor(pixel[2], pixel[1], pixel[0]);
  }
  return true;
}

void TColorQuantizer::CollectFrom(const TOctreeNode* node, platform::RGBQUAD* table,
                                  int& count) const {
  if (node->Terminal) {
    // At most 256 entries are written; further leaves are dropped.
    if (count >= 256) return;
    platform::RGBQUAD& quad = table[count++];
    quad = platform::RGBQUAD{};
    // A leaf with no hits stays black. Otherwise each component is the average, for example
    // RedTotal 300 over 4 hits gives 75.
    if (node->Hits > 0) {
      quad.rgbRed = static_cast<std::uint8_t>(node->RedTotal / node->Hits);
      quad.rgbGreen = static_cast<std::uint8_t>(node->GreenTotal / node->Hits);
      quad.rgbBlue = static_cast<std::uint8_t>(node->BlueTotal / node->Hits);
    }
    return;
  }
  for (const TOctreeNode* branch : node->Branches)
    if (branch != nullptr) CollectFrom(branch, table, count);
}

void TColorQuantizer::CollectLeafColors(platform::RGBQUAD* table) const {
  int count = 0;
  // An empty tree writes nothing.
  if (root_ != nullptr) CollectFrom(root_, table, count);
}

}  // namespace gif
