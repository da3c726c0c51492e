/*
 * Reads and writes the extension blocks of a GIF89a file, and picks the class that should read
 * each block. Each class reference bundles a type, a factory and a refinement function.
 * ResolveClass looks up the label in the label registry, then keeps asking RefineClass until the
 * answer stays the same, and sets the stream back where it was. Application blocks share one
 * header and leave their data to each kind: raw sub-blocks, or the looping block. A graphic
 * control block keeps its frame's transparency and ControlExtension in step with its own flag.
 */
#include "gif/model/extensions.h"

#include <algorithm>
#include <cstring>
#include <type_traits>
#include <vector>

#include "gif/model/gif_exception.h"
#include "gif/model/gif_image.h"
#include "gif/model/gif_messages.h"
#include "gif/model/stream_helpers.h"
#include "gif/model/sub_image.h"
#include "platform/little_endian.h"
#include "platform/scope_guard.h"

namespace gif {

// ---------------------------------------------------------------------------
// Class references

template <class T>
const TGIFExtensionClass& ExtensionClassOf() {
  // A function-local static gives one reference per class T for the whole program, made on the
  // first call, so pointers to it can be compared for identity. ResolveClass relies on this. The
  // application base class is abstract, so its factory makes a raw-data object. Any other abstract
  // class gets a null factory result.
  static const TGIFExtensionClass reference{
      &typeid(T),
      [](TGIFSubImage* frame) -> std::unique_ptr<TGIFExtension> {
        // An application block whose kind cannot be told (a block size below
        // 10, or a cut-off identifier) is read as raw data, which then
        // reports what is wrong with it.
        if constexpr (std::is_same_v<T, TGIFApplicationExtension>)
          return std::make_unique<TGIFUnknownAppExtension>(frame);
        else if constexpr (std::is_abstract_v<T>)
          return nullptr;
        else
          return std::make_unique<T>(frame);
      },
      &T::RefineClass};
  return reference;
}

// These explicit instantiations let other files use the seven class references with only the
// declaration from the header.
template const TGIFExtensionClass& ExtensionClassOf<TGIFExtension>();
template const TGIFExtensionClass& ExtensionClassOf<TGIFGraphicControlExtension>();
template const TGIFExtensionClass& ExtensionClassOf<TGIFTextExtension>();
template const TGIFExtensionClass& ExtensionClassOf<TGIFCommentExtension>();
template const TGIFExtensionClass& ExtensionClassOf<TGIFApplicationExtension>();
template const TGIFExtensionClass& ExtensionClassOf<TGIFUnknownAppExtension>();
template const TGIFExtensionClass& ExtensionClassOf<TGIFAppExtNSLoop>();

// ---------------------------------------------------------------------------
// Registries

namespace {

struct LabelRecord {
  std::uint8_t Label;
  const TGIFExtensionClass* Class;
};

struct IdentifierRecord {
  TIdentifierBlock Identifier;
  const TGIFExtensionClass* Class;
};

// Both registries are made on first use and freed at shut-down (plain
// pointers: nothing frees them behind the shut-down's back at exit).
std::vector<LabelRecord>* labelRegistry = nullptr;
std::vector<IdentifierRecord>* identifierRegistry = nullptr;

// Always copies 11 bytes, so the text must have at least 11 characters; both literals below have
// exactly 11.
TIdentifierBlock IdentifierOf(const char* text) {
  TIdentifierBlock identifier{};
  std::memcpy(identifier.data(), text, identifier.size());
  return identifier;
}

// The first call builds the registry with the four standard labels. After
// ReleaseExtensionRegistries, the next call builds it again, and labels registered earlier are
// gone.
std::vector<LabelRecord>& LabelRegistry() {
  if (!labelRegistry) {
    labelRegistry = new std::vector<LabelRecord>(std::vector<LabelRecord>{
        {kPlainTextLabel, &ExtensionClassOf<TGIFTextExtension>()},
        {kGraphicControlLabel, &ExtensionClassOf<TGIFGraphicControlExtension>()},
        {kCommentLabel, &ExtensionClassOf<TGIFCommentExtension>()},
        {kApplicationLabel, &ExtensionClassOf<TGIFApplicationExtension>()}});
  }
  return *labelRegistry;
}

std::vector<IdentifierRecord>& IdentifierRegistry() {
  if (!identifierRegistry) {
    identifierRegistry = new std::vector<IdentifierRecord>(std::vector<IdentifierRecord>{
            {IdentifierOf("NETSCAPE2.0"), &ExtensionClassOf<TGIFAppExtNSLoop>()},
            {IdentifierOf("ANIMEXTS1.0"), &ExtensionClassOf<TGIFAppExtNSLoop>()}});
  }
  return *identifierRegistry;
}

}  // namespace

// Appends without removing an earlier record for the same label. Lookups search from the end, so
// the newest registration wins.
void RegisterLabel(std::uint8_t label, const TGIFExtensionClass& extensionClass) {
  LabelRegistry().push_back({label, &extensionClass});
}

// Answers null for a label with no class.
const TGIFExtensionClass* ClassForLabel(std::uint8_t label) {
  const auto& records = LabelRegistry();
  for (auto it = records.rbegin(); it != records.rend(); ++it)
    if (it->Label == label) return it->Class;
  return nullptr;
}

void RegisterIdentifier(const TIdentifierBlock& identifier,
                        const TGIFExtensionClass& extensionClass) {
  IdentifierRegistry().push_back({identifier, &extensionClass});
}

// All 11 bytes are compared, so the 8-byte identifier and the 3-byte code must both match.
const TGIFExtensionClass* ClassForIdentifier(const TIdentifierBlock& identifier) {
  const auto& records = IdentifierRegistry();
  for (auto it = records.rbegin(); it != records.rend(); ++it)
    if (it->Identifier == identifier) return it->Class;
  return nullptr;
}

// Each pointer is set to null after deletion, so the next lookup rebuilds the registry instead of
// using freed memory.
void ReleaseExtensionRegistries() {
  delete labelRegistry;
  labelRegistry = nullptr;
  delete identifierRegistry;
  identifierRegistry = nullptr;
}

}  // namespace gif

namespace gif {

// ---------------------------------------------------------------------------
// The base extension

TGIFExtension::TGIFExtension(TGIFSubImage* frame)
    : TGIFItem(frame != nullptr ? frame->OwnerImage() : nullptr), ownerFrame_(frame) {}

TGIFExtension::~TGIFExtension() {
  if (ownerFrame_ != nullptr) ownerFrame_->ExtensionBlocks().Detach(this);
}

// The label comes from the virtual BlockLabel, so each class writes its own label after the common
// introducer.
void TGIFExtension::SaveToStream(platform::TStream& stream) {
  PutByte(stream, kExtensionIntroducer);
  PutByte(stream, BlockLabel());
}

// The label is returned unchecked; LoadFromStream compares it with BlockLabel.
std::uint8_t TGIFExtension::ReadIntroducer(platform::TStream& stream) {
  std::uint8_t bytes[2];
  ReadExact(stream, bytes, 2);
  if (bytes[0] != kExtensionIntroducer) RaiseGifError(messages::kInvalidIntroducer);
  return bytes[1];
}

void TGIFExtension::LoadFromStream(platform::TStream& stream) {
  if (ReadIntroducer(stream) != BlockLabel()) RaiseGifError(messages::kExtensionLabelMismatch);
}

const TGIFExtensionClass* TGIFExtension::RefineClass(const TGIFExtensionClass& self,
                                                     platform::TStream&) {
  return &self;
}

// Expects the stream to stand just after the introducer. An unreadable label byte answers null.
const TGIFExtensionClass* TGIFExtension::ResolveClass(platform::TStream& stream) {
  const std::int64_t start = stream.Position();
  std::uint8_t label = 0;
  if (stream.Read(&label, 1) != 1) return nullptr;
  const TGIFExtensionClass* found = ClassForLabel(label);
  // Each class is asked in turn until one answers itself or null. For example, the application
  // label gives the application class. Its RefineClass reads block size 11 and a registered
  // identifier, and answers the looping class. That class inherits the same RefineClass, rereads
  // the same header, answers itself, and the loop stops.
  while (found != nullptr) {
    const TGIFExtensionClass* refined = found->RefineClass(*found, stream);
    if (refined == found) break;
    found = refined;
  }
  // Setting the stream back to the label lets the chosen class read the whole block.
  stream.SetPosition(start);
  return found;
}

// ---------------------------------------------------------------------------
// Graphic control

TGIFGraphicControlExtension::TGIFGraphicControlExtension(TGIFSubImage* frame)
    : TGIFExtension(frame), record_{4, 0, 0, 0, 0} {
  // Only the first graphic control of a frame becomes its ControlExtension; later ones do not
  // replace it.
  if (frame != nullptr && frame->ControlExtension() == nullptr) frame->SetControlExtension(this);
}

TGIFGraphicControlExtension::~TGIFGraphicControlExtension() {
  TGIFSubImage* frame = OwnerFrame();
  if (frame == nullptr) return;
  // The frame's transparency is cleared only when this block's own flag is set.
  if (TransparentColorFlag()) frame->SetIsTransparent(false);
  if (frame->ControlExtension() == this) frame->SetControlExtension(nullptr);
}

void TGIFGraphicControlExtension::SaveToStream(platform::TStream& stream) {
  TGIFExtension::SaveToStream(stream);
  // The record is written as its bytes in memory, starting with the block size it was made with
  // (4).
  stream.Write(&record_, sizeof record_);
}

void TGIFGraphicControlExtension::LoadFromStream(platform::TStream& stream) {
  TGIFExtension::LoadFromStream(stream);
  // On a short read the method warns and returns early. The frame's transparency is then left
  // unchanged, and the record keeps whatever bytes were read.
  if (stream.Read(&record_, sizeof record_) < static_cast<std::int64_t>(sizeof record_)) {
    NotifyWarning(1, messages::kPrematureEnd);
    return;
  }
  if (TransparentColorFlag() && OwnerFrame() != nullptr) OwnerFrame()->SetIsTransparent(true);
}

void TGIFGraphicControlExtension::SetTransparentColorFlag(bool value) {
  // The frame's IsTransparent is set whether or not the flag changes. The flag is bit 0 of
  // ControlFlags.
  if (OwnerFrame() != nullptr) OwnerFrame()->SetIsTransparent(value);
  if (value)
    record_.ControlFlags |= 0x01;
  else
    record_.ControlFlags &= static_cast<std::uint8_t>(~0x01);
}

void TGIFGraphicControlExtension::SetTransparentColorIndex(std::uint8_t value) {
  if (OwnerFrame() != nullptr) {
    const TGIFColorMap& colors = OwnerFrame()->ColorsInUse();
    // An empty colour table accepts any index. With 16 entries, 15 is stored as given, while 20
    // warns and stores 0.
    if (colors.EntryCount() > 0 && value >= colors.EntryCount()) {
      NotifyWarning(1, messages::kInvalidColorIndex);
      value = 0;
    }
  }
  record_.TransparentColorIndex = value;
}

void TGIFGraphicControlExtension::SetDisposalMethod(std::uint8_t value) {
  // Bits outside 2 to 4 (mask 0xE3) are kept, and the low three bits of value go into bits 2 to 4.
  // For example, 2 gives 0x08, and 9 gives (36 & 0x1C) = 0x04, which reads back as method 1.
  record_.ControlFlags = static_cast<std::uint8_t>((record_.ControlFlags & 0xE3) |
                                                   ((value << 2) & 0x1C));
}

// ---------------------------------------------------------------------------
// Plain text and comments

TGIFTextExtension::TGIFTextExtension(TGIFSubImage* frame)
    : TGIFExtension(frame), record_{12, 0, 0, 0, 0, 0, 0, 0, 0} {}

void TGIFTextExtension::SaveToStream(platform::TStream& stream) {
  TGIFExtension::SaveToStream(stream);
  stream.Write(&record_, sizeof record_);
  // The text lines follow the fixed record.
  WriteTextBlocks(stream, textLines_);
}

void TGIFTextExtension::LoadFromStream(platform::TStream& stream) {
  TGIFExtension::LoadFromStream(stream);
  ReadExact(stream, &record_, sizeof record_);
  ReadTextBlocks(stream, textLines_);
}

void TGIFCommentExtension::SaveToStream(platform::TStream& stream) {
  TGIFExtension::SaveToStream(stream);
  WriteTextBlocks(stream, commentLines_);
}

void TGIFCommentExtension::LoadFromStream(platform::TStream& stream) {
  TGIFExtension::LoadFromStream(stream);
  ReadTextBlocks(stream, commentLines_);
}

// ---------------------------------------------------------------------------
// Application blocks

TGIFApplicationExtension::TGIFApplicationExtension(TGIFSubImage* frame) : TGIFExtension(frame) {}

void TGIFApplicationExtension::SaveToStream(platform::TStream& stream) {
  TGIFExtension::SaveToStream(stream);
  // Always writes size 11 and all 11 identifier bytes. A block read with size 10 is written back
  // with a 0 as its eleventh byte.
  PutByte(stream, 11);
  stream.Write(identifierBlock_.data(), identifierBlock_.size());
  WriteAppData(stream);
}

void TGIFApplicationExtension::LoadFromStream(platform::TStream& stream) {
  TGIFExtension::LoadFromStream(stream);
  const std::uint8_t blockSize = GetByte(stream);
  // Size 10 reads ten bytes and zeroes the last one. A size over 11 keeps the first 11 bytes and
  // skips the rest, so those extra bytes are not written back on saving.
  if (blockSize == 10) {
    ReadExact(stream, identifierBlock_.data(), 10);
    identifierBlock_[10] = 0;
  } else if (blockSize < 10) {
    RaiseGifError(messages::kUnsupportedAppBlockSize);
  } else {
    ReadExact(stream, identifierBlock_.data(), 11);
    SkipBytes(stream, blockSize - 11);
  }
  ReadAppData(stream);
}

// Block size 10 always reads as raw data; 11 (or more: the first 11 bytes
// are the identifier) reads with the class registered for the identifier,
// else as raw data. Anything else leaves the choice to the class asked.
//
// The answer depends on the block's header alone, and the stream goes back
// to the block size byte on every way out: refining the answer once more
// (ResolveClass asks until the class stays the same) then reads the same
// header and gives the same class, instead of taking the first data
// sub-block for a header (a data sub-block of 11 bytes spelling a registered
// identifier would choose the class that reads the data, and one of 10
// bytes, or data cut short, would change the answer).
const TGIFExtensionClass* TGIFApplicationExtension::RefineClass(const TGIFExtensionClass& self,
                                                                platform::TStream& stream) {
  const std::int64_t start = stream.Position();
  const platform::ScopeExit rewind([&stream, start] { stream.SetPosition(start); });
  std::uint8_t blockSize = 0;
  // At the end of the stream this answers null, so ResolveClass answers null.
  if (stream.Read(&blockSize, 1) != 1) return nullptr;
  if (blockSize == 10) {
    std::uint8_t identifier[10];
    return stream.Read(identifier, 10) == 10 ? &ExtensionClassOf<TGIFUnknownAppExtension>()
                                             : nullptr;
  }
  TIdentifierBlock identifier{};
  if (blockSize >= 11 && stream.Read(identifier.data(), 11) == 11) {
    const TGIFExtensionClass* registered = ClassForIdentifier(identifier);
    return registered != nullptr ? registered : &ExtensionClassOf<TGIFUnknownAppExtension>();
  }
  // When the class asked is the application base class, its factory then makes a raw-data object.
  return &self;
}

void TGIFBlock::SaveToStream(platform::TStream& stream) const {
  // The length byte fits, since a block's size comes from a one-byte constructor argument.
  PutByte(stream, BlockLength());
  stream.Write(data_.data(), static_cast<std::int64_t>(data_.size()));
}

void TGIFBlock::LoadFromStream(platform::TStream& stream) {
  // Reads exactly as many bytes as the block was made with.
  ReadExact(stream, data_.data(), static_cast<std::int64_t>(data_.size()));
}

void TGIFUnknownAppExtension::WriteAppData(platform::TStream& stream) {
  for (const auto& block : dataBlocks_) block->SaveToStream(stream);
  // The terminating zero-length sub-block.
  PutByte(stream, 0);
}

void TGIFUnknownAppExtension::ReadAppData(platform::TStream& stream) {
  // Earlier blocks are cleared first. Reading stops at a zero length or at the end of the stream,
  // with no error in either case.
  dataBlocks_.clear();
  for (;;) {
    std::uint8_t length = 0;
    if (stream.Read(&length, 1) != 1 || length == 0) return;
    auto block = std::make_unique<TGIFBlock>(length);
    block->LoadFromStream(stream);
    dataBlocks_.push_back(std::move(block));
  }
}

TGIFAppExtNSLoop::TGIFAppExtNSLoop(TGIFSubImage* frame) : TGIFApplicationExtension(frame) {
  // A new block saves as this identifier. LoadFromStream overwrites it, so a block read under the
  // other registered identifier is written back with that one.
  std::memcpy(IdentifierBlock().data(), "NETSCAPE2.0", 11);
}

void TGIFAppExtNSLoop::WriteAppData(platform::TStream& stream) {
  // This is a sub-block of length 3, kind 1, then the 16-bit loop count. With LoopCount 0 and no
  // buffer size, the output is 3, 1, 0, 0, then the terminator 0.
  std::uint8_t loop[4] = {3, 1};
  platform::Put16(loop + 2, LoopCount);
  stream.Write(loop, sizeof loop);
  // The buffer sub-block (length 5, kind 2, a 32-bit size) is written only when BufferBytes is
  // nonzero.
  if (BufferBytes != 0) {
    std::uint8_t buffer[6] = {5, 2};
    platform::Put32(buffer + 2, BufferBytes);
    stream.Write(buffer, sizeof buffer);
  }
  PutByte(stream, 0);
}

void TGIFAppExtNSLoop::ReadAppData(platform::TStream& stream) {
  // Only the low three bits of the kind byte choose; a sub-block of any other kind is skipped
  // whole. A field whose sub-block is absent keeps its previous value.
  for (;;) {
    std::uint8_t length = 0;
    if (stream.Read(&length, 1) != 1 || length == 0) return;
    // left counts the bytes still to skip. For length 5 with kind 1: 5 becomes 4 after the kind
    // byte and 2 after the count, so two extra bytes are skipped.
    std::int32_t left = length;
    const std::uint8_t kind = GetByte(stream);
    --left;
    if ((kind & 7) == 1) {
      // The length is checked before the count is read, so a sub-block too short for its kind
      // raises instead of reading into the next sub-block.
      if (length < 3) RaiseGifError(messages::kInvalidGIFData);
      std::uint8_t count[2];
      ReadExact(stream, count, 2);
      LoopCount = platform::U16(count);
      left -= 2;
    } else if ((kind & 7) == 2) {
      if (length < 5) RaiseGifError(messages::kInvalidGIFData);
      std::uint8_t bytes[4];
      ReadExact(stream, bytes, 4);
      BufferBytes = platform::U32(bytes);
      left -= 4;
    }
    SkipBytes(stream, left);
  }
}

// ---------------------------------------------------------------------------
// The list

TGIFExtensionList::TGIFExtensionList(TGIFSubImage* frame)
    : TGIFList(frame != nullptr ? frame->OwnerImage() : nullptr) {}

TGIFExtension* TGIFExtensionList::ExtensionAt(int index) const {
  return static_cast<TGIFExtension*>(ItemAt(index));
}

}  // namespace gif
