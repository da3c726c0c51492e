/*
 * Holds the base behaviour shared by picture kinds. Every change here goes through Changed, which
 * sets the modified flag and fires OnChange. File and embedded-data persistence all end in the
 * stream methods each subclass implements, and equality compares those saved bytes. The palette
 * and clipboard methods are defaults that do nothing or raise.
 */
#include "platform/graphic.h"

#include <cstring>

#include "platform/exceptions.h"
#include "platform/messages.h"
#include "platform/safe_save.h"

namespace platform {

void TGraphic::Changed(TObject*) {
  modified_ = true;
  if (OnChange) OnChange(this);
}

void TGraphic::Progress(TObject* sender, TProgressStage stage, std::uint8_t percentDone,
                        bool redrawNow, const TRect& rect, const std::string& message) {
  if (OnProgress) OnProgress(sender, stage, percentDone, redrawNow, rect, message);
}

bool TGraphic::Equals(TGraphic* graphic) {
  if (graphic == nullptr || typeid(*graphic) != typeid(*this)) return false;
  // Two empty graphics are equal; an empty one never equals a filled one, and neither is saved.
  if (GetEmpty() || graphic->GetEmpty()) return GetEmpty() && graphic->GetEmpty();
  TMemoryStream mine;
  TMemoryStream theirs;
  WriteData(mine);
  graphic->WriteData(theirs);
  return mine.Size() == theirs.Size() &&
         std::memcmp(mine.Memory(), theirs.Memory(), static_cast<std::size_t>(mine.Size())) == 0;
}

HPALETTE TGraphic::GetPalette() { return 0; }

void TGraphic::SetPalette(HPALETTE) {}

void TGraphic::SetTransparent(bool value) {
  if (value != transparent_) {
    transparent_ = value;
    Changed(this);
  }
}

void TGraphic::SetModified(bool value) {
  // Passing true fires OnChange even when the flag was already set.
  if (value)
    Changed(this);
  else
    modified_ = false;
}

void TGraphic::LoadFromFile(const std::string& fileName) {
  TFileStream stream(fileName, fmOpenRead | fmShareDenyWrite);
  LoadFromStream(stream);
}

void TGraphic::SaveToFile(const std::string& fileName) {
  SaveFileSafely(fileName, [this](TStream& stream) { SaveToStream(stream); });
}

void TGraphic::WriteData(TStream& stream) { SaveToStream(stream); }

void TGraphic::ReadData(TStream& stream) { LoadFromStream(stream); }

void TGraphic::LoadFromClipboardFormat(std::uint16_t, std::uint32_t, HPALETTE) {
  // The error is raised at the caller's return address, so it is reported where the method was
  // called.
  RaiseAt<EInvalidGraphic>(__builtin_return_address(0), messages::kUnknownClipboardFormat);
}

void TGraphic::SaveToClipboardFormat(std::uint16_t&, std::uint32_t&, HPALETTE&) {
  RaiseAt<EInvalidGraphic>(__builtin_return_address(0), messages::kUnknownClipboardFormat);
}

}  // namespace platform
