/*
 * Gives GIF items and lists their shared behaviour. Warnings go to the owner image's RelayWarning,
 * and only when there is an owner. File reading and writing wrap the stream methods. A list owns
 * and deletes its items, and the trailer writes its single byte and, on reading, only warns about
 * a wrong one.
 */
#include "gif/model/gif_item.h"

#include "gif/model/gif_image.h"
#include "gif/model/gif_messages.h"
#include "gif/model/stream_helpers.h"
#include "platform/safe_save.h"

namespace gif {

void TGIFItem::NotifyWarning(std::uint8_t severity, const std::string& message) {
  if (ownerImage_ != nullptr) ownerImage_->RelayWarning(this, severity, message);
}

void TGIFItem::WriteToFile(const std::string& fileName) {
  platform::SaveFileSafely(fileName, [this](platform::TStream& stream) { SaveToStream(stream); });
}

void TGIFItem::ReadFromFile(const std::string& fileName) {
  platform::TFileStream stream(fileName, platform::fmOpenRead | platform::fmShareDenyWrite);
  LoadFromStream(stream);
}

// Destroying a list deletes each item it still holds.
TGIFList::~TGIFList() { RemoveAll(); }

void TGIFList::NotifyWarning(std::uint8_t severity, const std::string& message) {
  if (ownerImage_ != nullptr) ownerImage_->RelayWarning(this, severity, message);
}

void TGIFList::SaveToStream(platform::TStream& stream) {
  for (TGIFItem* item : itemList_) item->SaveToStream(stream);
}

void TGIFList::RemoveAt(int index) {
  TGIFItem* item = itemList_.Items(index);
  // The item leaves the list before it is deleted, so the list never points to freed memory.
  itemList_.Delete(index);
  delete item;
}

void TGIFList::RemoveAll() {
  while (itemList_.Count() > 0) RemoveAt(0);
}

void TGIFTrailer::SaveToStream(platform::TStream& stream) { PutByte(stream, kTrailer); }

void TGIFTrailer::LoadFromStream(platform::TStream& stream) {
  std::uint8_t byte = 0;
  // An end of stream, where Read answers 0 bytes, passes silently; a wrong byte gives a severity 1
  // warning, not an error.
  if (stream.Read(&byte, 1) == 1 && byte != kTrailer) NotifyWarning(1, messages::kInvalidTrailer);
}

}  // namespace gif
