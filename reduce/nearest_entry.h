// The nearest palette entry to a colour by the sum of absolute differences,
// over entries held as three arrays of components.
#pragma once

#include <cstdint>

namespace gif {

// The first of count entries (count 0..256) with the smallest distance
// |red_i − red| + |green_i − green| + |blue_i − blue|: what a search from
// index 0 that replaces the best only on a strictly smaller distance finds.
// 0 for no entries. The arrays hold at least count rounded up to a multiple
// of 8 entries; those beyond count must lie farther than 765 from every
// colour.
std::int32_t NearestEntry(const std::int16_t* reds, const std::int16_t* greens,
                          const std::int16_t* blues, std::int32_t count, std::uint8_t red,
                          std::uint8_t green, std::uint8_t blue);

}  // namespace gif
