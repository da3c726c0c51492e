// The base classes of the document: an item is one block of a GIF file, a
// list owns a sequence of items. Both report warnings to their image.
#pragma once

#include <cstdint>
#include <string>

#include "gif/encode/gif_format.h"
#include "platform/list.h"
#include "platform/persistent.h"
#include "platform/stream.h"

namespace gif {

class TGIFImage;

class TGIFItem : public platform::TPersistent {
 public:
  explicit TGIFItem(TGIFImage* ownerImage) : ownerImage_(ownerImage) {}

  // The image the item belongs to; given at construction, never changed.
  TGIFImage* OwnerImage() const { return ownerImage_; }

  virtual FormatVersion RequiredVersion() const { return Version87a; }
  // Relays the warning to the owner image with this item as sender.
  virtual void NotifyWarning(std::uint8_t severity, const std::string& message);
  virtual void SaveToStream(platform::TStream& stream) = 0;
  virtual void LoadFromStream(platform::TStream& stream) = 0;
  // Saves into a new file (created, or truncated when it exists).
  virtual void WriteToFile(const std::string& fileName);
  // Loads from a file opened for reading, denying other writers.
  virtual void ReadFromFile(const std::string& fileName);

 private:
  TGIFImage* ownerImage_;
};

// An owning list of items. An item freed by any other road takes itself out
// of its list first (Detach), so the two roads never free twice.
class TGIFList : public platform::TPersistent {
 public:
  explicit TGIFList(TGIFImage* ownerImage) : ownerImage_(ownerImage) {}
  ~TGIFList() override;
  TGIFList(const TGIFList&) = delete;
  TGIFList& operator=(const TGIFList&) = delete;

  TGIFImage* OwnerImage() const { return ownerImage_; }

  virtual void NotifyWarning(std::uint8_t severity, const std::string& message);
  // Saves every item in list order.
  virtual void SaveToStream(platform::TStream& stream);
  // Reads items from the stream; parent is the object that will own them.
  virtual void LoadFromStream(platform::TStream& stream, platform::TObject* parent) = 0;

  // The item at the index; an index out of range raises EListError.
  TGIFItem* ItemAt(int index) const { return itemList_.Items(index); }
  int ItemCount() const { return itemList_.Count(); }
  // Adds the item at the end; the list owns it from now on.
  int Append(TGIFItem* item) { return itemList_.Add(item); }
  // Takes the item out of the list, then frees it.
  void RemoveAt(int index);
  // Frees every item, first to last.
  void RemoveAll();
  // Takes the item out without freeing it; its former index, or -1.
  int Detach(TGIFItem* item) { return itemList_.Remove(item); }

  const platform::TList<TGIFItem>& ItemList() const { return itemList_; }

 private:
  platform::TList<TGIFItem> itemList_;
  TGIFImage* ownerImage_;
};

// The end of a file: one byte 0x3B. The image makes one for the length of a
// save or a load; the document does not keep one.
class TGIFTrailer : public TGIFItem {
 public:
  using TGIFItem::TGIFItem;
  void SaveToStream(platform::TStream& stream) override;
  // Reads the byte; another byte than 0x3B is a warning, no byte at all
  // (a file without trailer) is fine.
  void LoadFromStream(platform::TStream& stream) override;
};

}  // namespace gif
