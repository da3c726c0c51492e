// Extension blocks of a GIF89a file, held by the frame that follows them in
// the file, and the registries that find the class for a block.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "gif/encode/gif_format.h"
#include "gif/model/gif_item.h"
#include "platform/string_list.h"

namespace gif {

class TGIFSubImage;
class TGIFExtension;

// A reference to an extension class: it makes an object for a frame and
// answers which class should read the block at the stream position.
struct TGIFExtensionClass {
  const std::type_info* Type;
  std::unique_ptr<TGIFExtension> (*Create)(TGIFSubImage* frame);
  const TGIFExtensionClass* (*RefineClass)(const TGIFExtensionClass& self,
                                           platform::TStream& stream);
};

class TGIFExtension : public TGIFItem {
 public:
  explicit TGIFExtension(TGIFSubImage* frame);
  // Takes itself out of its frame's extension list.
  ~TGIFExtension() override;

  TGIFSubImage* OwnerFrame() const { return ownerFrame_; }
  FormatVersion RequiredVersion() const override { return Version89a; }
  virtual std::uint8_t BlockLabel() const = 0;

  // Writes the introducer 0x21 and the label; each class then its body.
  void SaveToStream(platform::TStream& stream) override;
  // Reads the introducer and the label and checks them; each class then its
  // body.
  void LoadFromStream(platform::TStream& stream) override;
  // Reads exactly 2 bytes; the first must be 0x21. Answers the label.
  std::uint8_t ReadIntroducer(platform::TStream& stream);

  // The class of the block whose label the stream stands at (after the
  // introducer), or null; the stream is set back where it was.
  static const TGIFExtensionClass* ResolveClass(platform::TStream& stream);
  // The class that should read the block: the base answers the class asked.
  static const TGIFExtensionClass* RefineClass(const TGIFExtensionClass& self,
                                               platform::TStream& stream);

 private:
  TGIFSubImage* ownerFrame_;
};

// Transparency, delay and disposal of the frame.
class TGIFGraphicControlExtension : public TGIFExtension {
 public:
  // Starts as 4, 0, 0, 0, 0, 0; becomes the frame's ControlExtension if the
  // frame has none.
  explicit TGIFGraphicControlExtension(TGIFSubImage* frame);
  // Clears the frame's transparency (when its own flag is set) and the
  // frame's ControlExtension (when it is this one).
  ~TGIFGraphicControlExtension() override;

  std::uint8_t BlockLabel() const override { return kGraphicControlLabel; }
  void SaveToStream(platform::TStream& stream) override;
  void LoadFromStream(platform::TStream& stream) override;

  const TGraphicControlRecord& Record() const { return record_; }
  bool TransparentColorFlag() const { return (record_.ControlFlags & 0x01) != 0; }
  // Also sets or clears the frame's IsTransparent.
  void SetTransparentColorFlag(bool value);
  std::uint8_t TransparentColorIndex() const { return record_.TransparentColorIndex; }
  // An index beyond the frame's colour table warns and stores 0.
  void SetTransparentColorIndex(std::uint8_t value);
  std::uint16_t DelayTime() const { return record_.DelayTime; }
  void SetDelayTime(std::uint16_t value) { record_.DelayTime = value; }
  bool UserInputFlag() const { return (record_.ControlFlags & 0x02) != 0; }
  std::uint8_t DisposalMethod() const { return (record_.ControlFlags & 0x1C) >> 2; }
  void SetDisposalMethod(std::uint8_t value);

 private:
  TGraphicControlRecord record_;
};

// A plain text block: the text grid and the lines of text.
class TGIFTextExtension : public TGIFExtension {
 public:
  explicit TGIFTextExtension(TGIFSubImage* frame);
  std::uint8_t BlockLabel() const override { return kPlainTextLabel; }
  void SaveToStream(platform::TStream& stream) override;
  void LoadFromStream(platform::TStream& stream) override;

  TPlainTextRecord& Record() { return record_; }
  const TPlainTextRecord& Record() const { return record_; }
  platform::TStringList& TextLines() { return textLines_; }
  const platform::TStringList& TextLines() const { return textLines_; }

 private:
  TPlainTextRecord record_;
  platform::TStringList textLines_;
};

class TGIFCommentExtension : public TGIFExtension {
 public:
  using TGIFExtension::TGIFExtension;
  std::uint8_t BlockLabel() const override { return kCommentLabel; }
  void SaveToStream(platform::TStream& stream) override;
  void LoadFromStream(platform::TStream& stream) override;

  platform::TStringList& CommentLines() { return commentLines_; }
  const platform::TStringList& CommentLines() const { return commentLines_; }

 private:
  platform::TStringList commentLines_;
};

using TIdentifierBlock = std::array<std::uint8_t, 11>;

// An application block: the 8-byte identifier and 3-byte authentication
// code, then data that each kind reads and writes its own way.
class TGIFApplicationExtension : public TGIFExtension {
 public:
  explicit TGIFApplicationExtension(TGIFSubImage* frame);
  std::uint8_t BlockLabel() const override { return kApplicationLabel; }
  // Always written with block size 11.
  void SaveToStream(platform::TStream& stream) override;
  void LoadFromStream(platform::TStream& stream) override;
  virtual void WriteAppData(platform::TStream& stream) = 0;
  virtual void ReadAppData(platform::TStream& stream) = 0;

  // Chooses by block size and identifier (see the definition).
  static const TGIFExtensionClass* RefineClass(const TGIFExtensionClass& self,
                                               platform::TStream& stream);

  TIdentifierBlock& IdentifierBlock() { return identifierBlock_; }
  const TIdentifierBlock& IdentifierBlock() const { return identifierBlock_; }

 private:
  TIdentifierBlock identifierBlock_{};
};

// One raw data sub-block.
class TGIFBlock {
 public:
  explicit TGIFBlock(std::uint8_t length) : data_(length, 0) {}
  std::uint8_t BlockLength() const { return static_cast<std::uint8_t>(data_.size()); }
  std::uint8_t* DataBytes() { return data_.data(); }
  const std::uint8_t* DataBytes() const { return data_.data(); }
  void SaveToStream(platform::TStream& stream) const;
  void LoadFromStream(platform::TStream& stream);

 private:
  std::basic_string<std::uint8_t> data_;
};

// An application block of an identifier nobody registered: its data kept as
// raw sub-blocks and written back unchanged.
class TGIFUnknownAppExtension : public TGIFApplicationExtension {
 public:
  using TGIFApplicationExtension::TGIFApplicationExtension;
  void WriteAppData(platform::TStream& stream) override;
  void ReadAppData(platform::TStream& stream) override;

  std::vector<std::unique_ptr<TGIFBlock>>& DataBlocks() { return dataBlocks_; }
  const std::vector<std::unique_ptr<TGIFBlock>>& DataBlocks() const { return dataBlocks_; }

 private:
  std::vector<std::unique_ptr<TGIFBlock>> dataBlocks_;
};

// The looping block ("NETSCAPE2.0", also read as "ANIMEXTS1.0").
class TGIFAppExtNSLoop : public TGIFApplicationExtension {
 public:
  explicit TGIFAppExtNSLoop(TGIFSubImage* frame);
  void WriteAppData(platform::TStream& stream) override;
  void ReadAppData(platform::TStream& stream) override;

  std::uint16_t LoopCount = 0;     // 0 loops for ever
  std::uint32_t BufferBytes = 0;   // 0 when not given
};

// The class reference of an extension class.
template <class T>
const TGIFExtensionClass& ExtensionClassOf();

// The registry of classes by label: first use creates it with the four
// standard classes; a later registration of a label wins.
void RegisterLabel(std::uint8_t label, const TGIFExtensionClass& extensionClass);
const TGIFExtensionClass* ClassForLabel(std::uint8_t label);
// The registry of application classes by their 11-byte identifier.
void RegisterIdentifier(const TIdentifierBlock& identifier,
                        const TGIFExtensionClass& extensionClass);
const TGIFExtensionClass* ClassForIdentifier(const TIdentifierBlock& identifier);
// Frees both registries (at shut-down); they come back on the next lookup.
void ReleaseExtensionRegistries();

// The extensions of one frame, in file order.
class TGIFExtensionList : public TGIFList {
 public:
  explicit TGIFExtensionList(TGIFSubImage* frame);
  TGIFExtension* ExtensionAt(int index) const;
  // Reads extension blocks until an image separator or the trailer.
  void LoadFromStream(platform::TStream& stream, platform::TObject* parent) override;
};

}  // namespace gif
