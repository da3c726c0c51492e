/*
 * Helpers the conformance tests share for moving documents to and from bytes. LoadBytes loads
 * through a memory stream after a three-byte lead-in and records in a LoadOutcome whether the load
 * failed, the exception kind, the stream position and any warnings. SaveBytes writes a document
 * and turns a platform exception into text. HashOfFirstPixels hashes only the pixels that a decode
 * stopping after a given count would have filled.
 */
#include "conformance/loading.h"

#include <algorithm>
#include <exception>

#include "gif/decode/lzw_pixel_cursor.h"
#include "platform/exceptions.h"
#include "platform/stream.h"
#include "tools/inspect/frame_summary.h"

namespace conformance {

namespace {

constexpr std::uint8_t kLeadIn[] = {'x', 'y', 'z'};

}  // namespace

LoadOutcome LoadBytes(const std::vector<std::uint8_t>& bytes) {
  LoadOutcome outcome;
  outcome.image = std::make_unique<gif::TGIFImage>();
  outcome.image->OnItemWarning = [&outcome](platform::TObject*, std::uint8_t,
                                            const std::string& message) {
    outcome.warnings.push_back(message);
  };
  platform::TMemoryStream stream;
  stream.WriteBuffer(kLeadIn, sizeof kLeadIn);
  // With empty input nothing follows the lead-in, and loading starts at the end of the stream.
  if (!bytes.empty()) stream.WriteBuffer(bytes.data(), static_cast<std::int64_t>(bytes.size()));
  stream.SetPosition(sizeof kLeadIn);
  try {
    outcome.image->LoadFromStream(stream);
  } catch (const platform::Exception& e) {
    outcome.failed = true;
    outcome.error = e.ClassName() + ": " + e.Message();
  } catch (const std::exception& e) {
    outcome.failed = true;
    // Any other std::exception is also counted as a failure, but is marked as not coming from the
    // platform family.
    outcome.platformFamily = false;
    outcome.error = std::string("not a platform exception: ") + e.what();
  }
  // The position is judged only after a failure; a successful load leaves positionRestored true.
  if (outcome.failed) outcome.positionRestored = stream.Position() == sizeof kLeadIn;
  // The handler captures the local outcome by reference, so it is removed before outcome is
  // returned with the image inside it.
  outcome.image->OnItemWarning = nullptr;
  return outcome;
}

std::vector<std::uint8_t> SaveBytes(gif::TGIFImage& image, std::string& error) {
  platform::TMemoryStream stream;
  try {
    image.SaveToStream(stream);
  } catch (const platform::Exception& e) {
    error = e.ClassName() + ": " + e.Message();
    return {};
  }
  return std::vector<std::uint8_t>(stream.Memory(), stream.Memory() + stream.Size());
}

std::string HashOfFirstPixels(const std::uint8_t* pixels, int width, int height, bool interlaced,
                              std::int64_t decoded) {
  // The place of each row in the data.
  std::vector<std::int64_t> order(static_cast<std::size_t>(height));
  gif::InterlacedRows rows(height);
  // order[y] holds how many rows of the data come before image row y, taking rows in the order
  // rows.Next gives them when the frame is interlaced.
  for (int k = 0; k < height; ++k) order[static_cast<std::size_t>(interlaced ? rows.Next() : k)] = k;
  std::vector<std::uint8_t> written;
  for (int y = 0; y < height; ++y) {
    const std::int64_t before = order[static_cast<std::size_t>(y)] * width;
    // With width 5 and decoded 7, the first data row keeps 5 pixels, the second keeps 2 and every
    // later row keeps 0.
    const auto count = std::clamp<std::int64_t>(decoded - before, 0, width);
    written.insert(written.end(), pixels + std::int64_t{y} * width,
                   pixels + std::int64_t{y} * width + count);
  }
  return inspect::HexDigits(inspect::Fnv1a64(written.data(), written.size()));
}

}  // namespace conformance
