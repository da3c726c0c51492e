// The small cache in front of the colour table's linear search during the
// true-colour import: the last eight colours met, each with its index.
#pragma once

#include <array>
#include <cstdint>

namespace gif {

class RecentColors {
 public:
  static constexpr int kSlots = 8;

  struct Slot {
    std::uint32_t Key = 0;
    std::int32_t Index = -1;  // -1: empty
  };

  // The index remembered for the key, or -1. The search starts at the
  // current slot and goes down (slot 7 after slot 0) until it meets an
  // empty slot or comes back to where it started; a hit makes its slot the
  // current one.
  std::int32_t Find(std::uint32_t key) {
    int i = current_;
    do {
      const Slot& slot = slots_[static_cast<std::size_t>(i)];
      if (slot.Index < 0) return -1;
      if (slot.Key == key) {
        current_ = i;
        return slot.Index;
      }
      i = (i + kSlots - 1) % kSlots;
    } while (i != current_);
    return -1;
  }

  // The slot after the current one takes the colour and becomes current.
  void Remember(std::uint32_t key, std::int32_t index) {
    current_ = (current_ + 1) % kSlots;
    slots_[static_cast<std::size_t>(current_)] = Slot{key, index};
  }

  int Current() const { return current_; }
  const Slot& SlotAt(int i) const { return slots_[static_cast<std::size_t>(i)]; }

 private:
  std::array<Slot, kSlots> slots_{};
  int current_ = 0;
};

}  // namespace gif
