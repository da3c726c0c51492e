/*
 * Finds the palette entry nearest to a colour by the sum of absolute component differences. With
 * SSE2 it compares eight entries per step in 16-bit lanes: each lane keeps its best distance and
 * the index that first had it, and the lanes are then reduced. Otherwise a scalar loop scans the
 * entries one at a time. Both paths break ties toward the lower index.
 */
#include "reduce/nearest_entry.h"

#include <cstdlib>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace gif {

#if defined(__SSE2__)

namespace {

__m128i AbsoluteDifference(__m128i a, __m128i b) {
  // Takes the larger of a−b and b−a, which is |a−b| for each 16-bit lane.
  return _mm_max_epi16(_mm_sub_epi16(a, b), _mm_sub_epi16(b, a));
}

}  // namespace

// Eight entries at a time: each lane keeps the smallest distance it has seen
// and the first index that had it; then the lanes are compared, the lower
// index winning between equal distances.
std::int32_t NearestEntry(const std::int16_t* reds, const std::int16_t* greens,
                          const std::int16_t* blues, std::int32_t count, std::uint8_t red,
                          std::uint8_t green, std::uint8_t blue) {
  const __m128i r = _mm_set1_epi16(red);
  const __m128i g = _mm_set1_epi16(green);
  const __m128i b = _mm_set1_epi16(blue);
  // Starts above any distance a real entry can reach (at most 765), so the first block replaces
  // every lane.
  __m128i best = _mm_set1_epi16(0x7FFF);
  __m128i bestIndex = _mm_setzero_si128();
  __m128i index = _mm_setr_epi16(0, 1, 2, 3, 4, 5, 6, 7);
  const __m128i eight = _mm_set1_epi16(8);
  for (std::int32_t i = 0; i < count; i += 8) {
    const auto load = [i](const std::int16_t* p) {
      return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
    };
    const __m128i distance = _mm_add_epi16(
        _mm_add_epi16(AbsoluteDifference(load(reds), r), AbsoluteDifference(load(greens), g)),
        AbsoluteDifference(load(blues), b));
    // The comparison is strict, so on a tie a lane keeps the index it already holds. Within a
    // lane, indices grow by 8 on each step, so the kept index is the earlier one.
    const __m128i better = _mm_cmplt_epi16(distance, best);
    best = _mm_min_epi16(distance, best);
    // Blends the two index vectors: a lane takes the new index where the distance improved and
    // keeps its old index otherwise.
    bestIndex = _mm_or_si128(_mm_and_si128(better, index), _mm_andnot_si128(better, bestIndex));
    index = _mm_add_epi16(index, eight);
  }
  alignas(16) std::int16_t distances[8], indices[8];
  _mm_store_si128(reinterpret_cast<__m128i*>(distances), best);
  _mm_store_si128(reinterpret_cast<__m128i*>(indices), bestIndex);
  int lane = 0;
  // Reduces the eight lanes to one. Lane indices are interleaved, so on equal distances the
  // indices themselves are compared.
  for (int l = 1; l < 8; ++l)
    if (distances[l] < distances[lane] ||
        (distances[l] == distances[lane] && indices[l] < indices[lane]))
      lane = l;
  return indices[lane];
}

#else

std::int32_t NearestEntry(const std::int16_t* reds, const std::int16_t* greens,
                          const std::int16_t* blues, std::int32_t count, std::uint8_t red,
                          std::uint8_t green, std::uint8_t blue) {
  // Starts above any reachable distance. For example, colour (10,20,30) against entry (12,18,30)
  // gives 2+2+0 = 4.
  std::int32_t best = 196608, bestIndex = 0;
  for (std::int32_t i = 0; i < count; ++i) {
    const std::int32_t distance =
        std::abs(reds[i] - red) + std::abs(greens[i] - green) + std::abs(blues[i] - blue);
    // Only a strictly smaller distance replaces the best, so the first of several equal entries
    // wins, as on the SSE2 path.
    if (distance < best) {
      best = distance;
      bestIndex = i;
    }
  }
  return bestIndex;
}

#endif

}  // namespace gif
