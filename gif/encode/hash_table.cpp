/*
 * Constructs and clears the LZW encoder's fixed open-addressing string table.
 */
#include "gif/encode/hash_table.h"

#include <cstring>

namespace gif {

THashTable::THashTable() : slots_(new std::uint32_t[kSlotCount]) { EmptyAll(); }

void THashTable::EmptyAll() { std::memset(slots_.get(), 0xFF, kSlotCount * sizeof(std::uint32_t)); }

}  // namespace gif
