// The LZW encoder's string table: (prefix code, pixel) -> code, in a fixed
// table of 8009 slots with open addressing.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/object.h"

namespace gif {

// A slot is one 32-bit word: (key << 12) | (code & 0xFFF), the key being the
// 20-bit (prefix << 8) | pixel. A slot whose upper 20 bits are all ones is
// empty; no stored key has all 20 bits set (prefix <= 4094), so a stored
// slot never looks empty.
//
// Probe sequence. A key starts at its home slot (key ^ (key >> 4)) % 8009
// and doubles modulo 8009 from there (slot 0 leads to 8008). The order of 2
// modulo 8009 is 4004, so the doubling cycles through one half of the
// non-zero slots only: with 64 colours or fewer, up to 4089 keys live in the
// table between two clears, and keys that crowd one half would leave the
// doubling walk without an empty slot for ever. Therefore, when the walk
// comes back to the first slot of its cycle (the home slot, or 8008 for home
// slot 0), it goes on as a linear scan, slot + 1 modulo 8009, which reaches
// every slot within 8009 steps. FindCode follows the same sequence.
//
// This terminates: the table never holds more than 4089 keys between two
// calls of EmptyAll, fewer than its 8009 slots, so an empty slot always
// exists and the linear part reaches it. Wherever the doubling walk alone
// would have found an empty slot, the sequence is exactly that walk.
// Entries are never removed one by one, so every slot a key's sequence
// passes before reaching the key stays filled, and FindCode finds what
// StoreCode stored.
class THashTable : public platform::TObject {
 public:
  static constexpr std::uint32_t kSlotCount = 8009;
  static constexpr std::uint32_t kKeyMask = 0xFFFFF000;   // upper 20 bits
  static constexpr std::uint32_t kCodeMask = 0x00000FFF;  // lower 12 bits

  THashTable();
  THashTable(const THashTable&) = delete;
  THashTable& operator=(const THashTable&) = delete;

  // Every slot empty (every byte 0xFF).
  void EmptyAll();
  // Places the pair in the first empty slot of the key's probe sequence; the
  // key must not be in the table yet.
  void StoreCode(std::uint32_t key, std::uint32_t code) {
    Store(FindSlot(key).slot, key, code);
  }
  // The code stored for the key, or -1.
  std::int32_t FindCode(std::uint32_t key) const { return FindSlot(key).code; }

  // Where a lookup ended: the key's code, or -1 and the empty slot at which
  // the key would be stored. Lets the encoder probe once for both.
  struct TLookup {
    std::int32_t code;
    std::uint32_t slot;
  };
  TLookup FindSlot(std::uint32_t key) const;
  void Store(std::uint32_t slot, std::uint32_t key, std::uint32_t code) {
    slots_[slot] = (key << 12) | (code & kCodeMask);
  }

  static std::uint32_t SlotOfKey(std::uint32_t key) { return (key ^ (key >> 4)) % kSlotCount; }
  // 2h modulo 8009, and 8008 after 0.
  static std::uint32_t NextSlot(std::uint32_t h) {
    if (h == 0) return kSlotCount - 1;
    const std::int32_t next = static_cast<std::int32_t>(2 * h) - static_cast<std::int32_t>(kSlotCount);
    return static_cast<std::uint32_t>(next < 0 ? next + static_cast<std::int32_t>(kSlotCount) : next);
  }
  static bool IsEmpty(std::uint32_t slot) { return (slot & kKeyMask) == kKeyMask; }

  // The raw slot words: for inspection, and for the encoder's inlined probe,
  // which follows THashProbe and stores as Store does.
  const std::uint32_t* Slots() const { return slots_.get(); }
  std::uint32_t* MutableSlots() { return slots_.get(); }

 private:
  std::unique_ptr<std::uint32_t[]> slots_;
};

// The probe sequence of one key, as described above.
class THashProbe {
 public:
  explicit THashProbe(std::uint32_t key)
      : slot_(THashTable::SlotOfKey(key)), cycleStart_(slot_ != 0 ? slot_ : THashTable::kSlotCount - 1) {}

  std::uint32_t Slot() const { return slot_; }

  void Advance() {
    if (linear_) {
      slot_ = slot_ + 1 == THashTable::kSlotCount ? 0 : slot_ + 1;
    } else if (slot_ == 0) {
      slot_ = THashTable::kSlotCount - 1;  // only ever the home slot
    } else {
      slot_ = THashTable::NextSlot(slot_);
      if (slot_ == cycleStart_) {
        linear_ = true;
        Advance();
      }
    }
  }

 private:
  std::uint32_t slot_;
  std::uint32_t cycleStart_;
  bool linear_ = false;
};

inline THashTable::TLookup THashTable::FindSlot(std::uint32_t key) const {
  const std::uint32_t tag = key << 12;
  THashProbe probe(key);
  for (;;) {
    const std::uint32_t word = slots_[probe.Slot()];
    if ((word & kKeyMask) == tag) return {static_cast<std::int32_t>(word & kCodeMask), probe.Slot()};
    if (IsEmpty(word)) return {-1, probe.Slot()};
    probe.Advance();
  }
}

}  // namespace gif
