// The rules every input must keep, whatever its bytes: loading ends in a
// document or in an exception of the platform's family, with the stream back
// where loading began; what was loaded can be saved or is refused with such
// an exception; what we saved loads again without any error and saves to the
// very same bytes (or, when it holds no frame, is refused). Shared by the fuzz target and the unit test that replays
// the inputs the fuzzer once crashed on.
#pragma once

#include <cstdint>
#include <exception>
#include <string>
#include <vector>

#include "fuzz/declared_pixels.h"
#include "gif/model/gif_image.h"
#include "platform/exceptions.h"
#include "platform/stream.h"

namespace fuzzing {

// Inputs whose frames declare more pixels than this are passed over.
inline constexpr std::uint64_t kPixelBudget = std::uint64_t{64} << 20;

struct Verdict {
  bool skipped = false;
  std::string broken;  // the rule that broke; empty when all held
};

namespace detail {

inline std::vector<std::uint8_t> BytesOf(platform::TMemoryStream& stream) {
  return std::vector<std::uint8_t>(stream.Memory(), stream.Memory() + stream.Size());
}

// Saves the image; false (and nothing broken) when the writer refuses it
// with an exception of the platform's family.
inline bool Save(gif::TGIFImage& image, std::vector<std::uint8_t>& bytes, Verdict& verdict) {
  platform::TMemoryStream stream;
  try {
    image.SaveToStream(stream);
  } catch (const platform::Exception&) {
    return false;
  } catch (const std::exception& e) {
    verdict.broken = std::string("saving raised a foreign exception: ") + e.what();
    return false;
  }
  bytes = BytesOf(stream);
  return true;
}

}  // namespace detail

inline Verdict LoadSaveLoad(const std::uint8_t* data, std::size_t size) {
  Verdict verdict;
  if (DeclaredPixels(data, size) > kPixelBudget) {
    verdict.skipped = true;
    return verdict;
  }
  // A few bytes before the input, so that the start of loading is not the
  // start of the stream.
  platform::TMemoryStream input;
  input.WriteBuffer("lead", 4);
  if (size > 0) input.WriteBuffer(data, static_cast<std::int64_t>(size));
  input.SetPosition(4);
  gif::TGIFImage image;
  try {
    image.LoadFromStream(input);
  } catch (const platform::Exception&) {
    if (input.Position() != 4) verdict.broken = "the stream was not set back after an error";
  } catch (const std::exception& e) {
    verdict.broken = std::string("loading raised a foreign exception: ") + e.what();
  }
  if (!verdict.broken.empty()) return verdict;
  // What loaded, completely or up to an error, stays usable.
  std::vector<std::uint8_t> saved;
  if (!detail::Save(image, saved, verdict)) return verdict;
  platform::TMemoryStream again;
  again.WriteBuffer(saved.data(), static_cast<std::int64_t>(saved.size()));
  again.SetPosition(0);
  gif::TGIFImage reloaded;
  try {
    reloaded.LoadFromStream(again);
  } catch (const std::exception& e) {
    verdict.broken = std::string("a file we saved does not load: ") + e.what();
    return verdict;
  }
  std::vector<std::uint8_t> savedAgain;
  if (!detail::Save(reloaded, savedAgain, verdict)) {
    // Frames without pixels or extensions write nothing, so our file may
    // hold no frame at all; an image without frames cannot be saved.
    if (verdict.broken.empty() && !reloaded.GetEmpty())
      verdict.broken = "a document loaded from our own file cannot be saved";
    return verdict;
  }
  if (savedAgain != saved) verdict.broken = "saving the reloaded document gives other bytes";
  return verdict;
}

}  // namespace fuzzing
