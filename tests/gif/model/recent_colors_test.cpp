// The true-colour import's cache of recent colours: its downward search,
// which stops at an empty slot, its slot reuse, and an import that agrees
// with a plain list of the colours in the order first met.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "gif/model/gif_image.h"
#include "gif/model/recent_colors.h"
#include "import_pictures.h"

namespace gif {
namespace {

using namespace import_testing;

// Looks each key up, remembering it on a miss with the next free index as
// the import does; answers the number of misses.
int Misses(RecentColors& cache, const std::vector<std::uint32_t>& keys) {
  int misses = 0;
  std::vector<std::uint32_t> seen;
  for (std::uint32_t key : keys) {
    const std::int32_t found = cache.Find(key);
    const auto at = std::find(seen.begin(), seen.end(), key);
    if (at == seen.end()) seen.push_back(key);
    const auto index = static_cast<std::int32_t>(std::find(seen.begin(), seen.end(), key) - seen.begin());
    if (found >= 0) {
      EXPECT_EQ(found, index);
      continue;
    }
    ++misses;
    cache.Remember(key, index);
  }
  return misses;
}

TEST(RecentColors, TheSearchStopsAtTheFirstEmptySlotBelowTheCurrentOne) {
  RecentColors cache;
  // A lands in slot 1, B in slot 2. Found A makes slot 1 current, and the
  // search for B then runs into the empty slot 0: every B misses and takes
  // slot 2 again.
  EXPECT_EQ(Misses(cache, {0xA, 0xB, 0xA, 0xB, 0xA, 0xB}), 4);
  EXPECT_EQ(cache.Current(), 2);
  EXPECT_EQ(cache.SlotAt(1).Key, 0xAu);
  EXPECT_EQ(cache.SlotAt(2).Key, 0xBu);
  EXPECT_EQ(cache.SlotAt(3).Index, -1);
  // A run costs one miss.
  RecentColors run;
  EXPECT_EQ(Misses(run, {7, 7, 7, 7}), 1);
}

TEST(RecentColors, TheNinthColourTakesTheFirstOnesSlotAndTheSearchWrapsAround) {
  RecentColors cache;
  std::vector<std::uint32_t> keys;
  for (std::uint32_t k = 1; k <= 9; ++k) keys.push_back(k * 0x111);
  EXPECT_EQ(Misses(cache, keys), 9);
  EXPECT_EQ(cache.Current(), 1);
  EXPECT_EQ(cache.SlotAt(1).Key, 9 * 0x111u);
  EXPECT_EQ(cache.SlotAt(0).Key, 8 * 0x111u);
  EXPECT_EQ(cache.Find(1 * 0x111), -1);  // gone
  // Colour 2 is found from slot 1 down through 0, 7, ..., 2.
  EXPECT_EQ(cache.Find(2 * 0x111), 1);
  EXPECT_EQ(cache.Current(), 2);
}

TEST(RecentColors, AnImportAgreesWithThePlainListOfColoursFirstMet) {
  // Twenty colours in a pseudo-random order with runs: the cache both hits
  // and overflows.
  std::vector<Rgb> palette;
  for (Rgb i = 0; i < 20; ++i) palette.push_back(i * 0x0B1C2D & 0xFFFFFF);
  std::vector<Rgb> colors;
  std::uint32_t state = 12345;
  for (int i = 0; i < 64 * 16; ++i) {
    if (i % 3 != 0) state = state * 1103515245 + 12345;
    colors.push_back(palette[(state >> 16) % palette.size()]);
  }
  std::vector<Rgb> firstMet;
  std::vector<std::uint8_t> indices;
  for (Rgb c : colors) {
    auto at = std::find(firstMet.begin(), firstMet.end(), c);
    if (at == firstMet.end()) at = firstMet.insert(firstMet.end(), c);
    indices.push_back(static_cast<std::uint8_t>(at - firstMet.begin()));
  }
  auto bitmap = TrueColorBitmap(64, 16, colors);
  TGIFImage image;
  image.SetReduction(KeepColors);
  image.Assign(bitmap.get());
  ASSERT_EQ(image.Frames().ItemCount(), 1);
  EXPECT_EQ(EntriesOf(image.Frames().FrameAt(0)->LocalColors()), firstMet);
  EXPECT_EQ(PixelsOf(*image.Frames().FrameAt(0)), indices);
}

}  // namespace
}  // namespace gif
