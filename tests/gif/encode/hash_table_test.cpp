#include "gif/encode/hash_table.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace gif {
namespace {

constexpr std::uint32_t kSlots = THashTable::kSlotCount;

std::uint32_t Home(std::uint32_t key) { return (key ^ (key >> 4)) % 8009; }

// Valid keys (prefix <= 4094, pixel below 2^bits) whose home slot is 0.
std::vector<std::uint32_t> KeysWithHomeZero(int pixelBits, std::size_t count) {
  std::vector<std::uint32_t> keys;
  for (std::uint32_t prefix = 0; prefix <= 4094 && keys.size() < count; ++prefix)
    for (std::uint32_t pixel = 0; pixel < (1u << pixelBits) && keys.size() < count; ++pixel)
      if (Home((prefix << 8) | pixel) == 0) keys.push_back((prefix << 8) | pixel);
  return keys;
}

std::uint32_t SlotHolding(const THashTable& table, std::uint32_t key) {
  for (std::uint32_t slot = 0; slot < kSlots; ++slot)
    if ((table.Slots()[slot] >> 12) == key) return slot;
  return kSlots;
}

TEST(HashTable, IsCreatedEmpty) {
  THashTable table;
  for (std::uint32_t slot = 0; slot < kSlots; ++slot) ASSERT_EQ(table.Slots()[slot], 0xFFFFFFFFu);
  for (std::uint32_t key = 0; key < 0xFFFFF; ++key) ASSERT_EQ(table.FindCode(key), -1) << key;
}

TEST(HashTable, SlotHoldsKeyAndTwelveBitCode) {
  THashTable table;
  const std::uint32_t key = (4094u << 8) | 255u;
  table.StoreCode(key, 4095);
  EXPECT_EQ(table.Slots()[Home(key)], (key << 12) | 0xFFFu);
  EXPECT_EQ(table.FindCode(key), 4095);
  table.StoreCode(7, 0x1234);  // only the low 12 bits of a code are kept
  EXPECT_EQ(table.FindCode(7), 0x234);
}

// Keys sharing home slot 0 go to 0, then 8008, then 2 * 8008 mod 8009.
TEST(HashTable, HomeSlotZeroContinuesAt8008) {
  const std::vector<std::uint32_t> keys = KeysWithHomeZero(8, 3);
  ASSERT_EQ(keys.size(), 3u);
  THashTable table;
  for (std::uint32_t i = 0; i < keys.size(); ++i) table.StoreCode(keys[i], 300 + i);
  EXPECT_EQ(SlotHolding(table, keys[0]), 0u);
  EXPECT_EQ(SlotHolding(table, keys[1]), 8008u);
  EXPECT_EQ(SlotHolding(table, keys[2]), 8007u);
  for (std::uint32_t i = 0; i < keys.size(); ++i) EXPECT_EQ(table.FindCode(keys[i]), 300 + i);
}

// Keys that collide walk 2h mod 8009 from their home slot.
TEST(HashTable, CollidingKeysDoubleTheSlot) {
  std::vector<std::uint32_t> keys;
  const std::uint32_t home = Home(1000);
  for (std::uint32_t key = 0; key < 0xFFEFF && keys.size() < 4; ++key)
    if (Home(key) == home) keys.push_back(key);
  THashTable table;
  for (std::uint32_t i = 0; i < keys.size(); ++i) table.StoreCode(keys[i], i);
  std::uint32_t expected = home;
  for (std::uint32_t key : keys) {
    EXPECT_EQ(SlotHolding(table, key), expected);
    expected = 2 * expected % 8009;
  }
}

TEST(HashTable, EmptyAllForgetsEverything) {
  THashTable table;
  for (std::uint32_t key = 0; key < 3000; ++key) table.StoreCode(key * 97, key);
  table.EmptyAll();
  for (std::uint32_t key = 0; key < 3000; ++key) ASSERT_EQ(table.FindCode(key * 97), -1);
  for (std::uint32_t slot = 0; slot < kSlots; ++slot) ASSERT_EQ(table.Slots()[slot], 0xFFFFFFFFu);
}

// The worst case of 2-bit data: 4089 keys between two clears (codes 6 to
// 4094), all with their home slot in the half of the table that doubling
// from 8008 visits (slot 0 leads there too). Doubling alone has only 4004
// slots there, so storing must go on beyond it and still terminate, and
// every key must be found again.
TEST(HashTable, TwoBitDataCrowdingOneHalfFitsAndIsFound) {
  std::set<std::uint32_t> half;
  for (std::uint32_t slot = 8008; half.insert(slot).second;) slot = THashTable::NextSlot(slot);
  ASSERT_EQ(half.size(), 4004u);

  std::vector<std::uint32_t> keys;
  std::vector<std::uint32_t> others;
  for (std::uint32_t prefix = 0; prefix <= 4094; ++prefix)
    for (std::uint32_t pixel = 0; pixel < 4; ++pixel) {
      const std::uint32_t key = (prefix << 8) | pixel;
      const std::uint32_t home = Home(key);
      if ((home == 0 || half.count(home) != 0) && keys.size() < 4089)
        keys.push_back(key);
      else
        others.push_back(key);
    }
  ASSERT_EQ(keys.size(), 4089u);

  THashTable table;
  for (std::uint32_t i = 0; i < keys.size(); ++i) table.StoreCode(keys[i], 6 + i);
  for (std::uint32_t i = 0; i < keys.size(); ++i) ASSERT_EQ(table.FindCode(keys[i]), 6 + i) << i;
  for (std::uint32_t key : others) ASSERT_EQ(table.FindCode(key), -1) << key;

  std::size_t inHalf = 0;
  std::size_t stored = 0;
  for (std::uint32_t slot = 0; slot < kSlots; ++slot) {
    if (THashTable::IsEmpty(table.Slots()[slot])) continue;
    ++stored;
    if (half.count(slot) != 0) ++inHalf;
  }
  EXPECT_EQ(stored, 4089u);
  EXPECT_EQ(inHalf, 4004u);  // the half is full; the rest went beyond it
}

}  // namespace
}  // namespace gif
