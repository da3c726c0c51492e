/*
 * TIcon keeps its images as shared byte buffers plus the index of the current one. It builds an
 * icon object from that image only when Handle is first asked for it. Every change to the images
 * or to the current index drops the cached object through DropHandle and then calls Changed, so
 * the next Handle or Draw rebuilds it. Loading and SetHandle build the new images in a local first
 * and swap them in only once that succeeds, so a raise leaves the icon unchanged.
 */
#include "platform/icon.h"

#include "platform/canvas.h"
#include "platform/exceptions.h"
#include "platform/icon_file.h"
#include "platform/scope_guard.h"

namespace platform {

namespace {

// The image shown by default: the largest, with the most bits per pixel
// among equals.
int BestImage(const std::vector<ico::IconImage>& images) {
  int best = 0;
  for (int i = 1; i < static_cast<int>(images.size()); ++i) {
    const ico::IconImage& a = images[static_cast<std::size_t>(i)];
    const ico::IconImage& b = images[static_cast<std::size_t>(best)];
    const long areaA = static_cast<long>(a.width) * a.height;
    const long areaB = static_cast<long>(b.width) * b.height;
    // Area decides first, then bit depth; on a full tie the earlier image stays, and an empty list
    // gives 0. For example, 32 × 32 at 8 bits loses to 48 × 48 at 4 bits, 1024 against 2304.
    if (areaA > areaB || (areaA == areaB && a.bitCount > b.bitCount)) best = i;
  }
  return best;
}

}  // namespace

TIcon::TIcon() = default;

TIcon::~TIcon() {
  if (handle_ != 0) DestroyIcon(handle_);
}

void TIcon::DropHandle() {
  if (handle_ != 0) DestroyIcon(handle_);
  handle_ = 0;
}

void TIcon::Assign(TPersistent* source) {
  // Self-assignment changes nothing and fires no OnChange.
  if (source == this) return;
  if (source == nullptr) {
    DropHandle();
    images_.clear();
    current_ = 0;
    Changed(this);
    return;
  }
  auto* other = dynamic_cast<TIcon*>(source);
  if (other == nullptr) {
    TPersistent::Assign(source);
    return;
  }
  DropHandle();
  images_ = other->images_;  // the images' bytes are shared, never changed
  current_ = other->current_;
  Changed(this);
}

void TIcon::Draw(TCanvas& canvas, const TRect& rect) {
  const HICON icon = Handle();
  if (icon == 0) return;
  DrawIconEx(canvas.Handle(), rect.Left, rect.Top, icon, rect.Width(), rect.Height(), 0, 0,
             DI_NORMAL);
}

bool TIcon::GetEmpty() const { return images_.empty(); }

int TIcon::GetWidth() const {
  return images_.empty() ? 0 : images_[static_cast<std::size_t>(current_)].width;
}

int TIcon::GetHeight() const {
  return images_.empty() ? 0 : images_[static_cast<std::size_t>(current_)].height;
}

void TIcon::SetWidth(int) { RaiseIconSizeFixed(); }

void TIcon::SetHeight(int) { RaiseIconSizeFixed(); }

HICON TIcon::Handle() {
  if (handle_ != 0 || images_.empty()) return handle_;
  const ico::IconImage& image = images_[static_cast<std::size_t>(current_)];
  ICONINFO info;
  info.fIcon = true;
  // A 32 × 32 image gives the hot spot (16, 16).
  info.xHotspot = static_cast<std::uint32_t>(image.width / 2);
  info.yHotspot = static_cast<std::uint32_t>(image.height / 2);
  info.hbmColor = ico::ColorBitmapOf(image);
  // The guards delete both bitmaps whether CreateIconIndirect succeeds or MaskBitmapOf raises,
  // since the icon object keeps copies of its own.
  const ScopeExit freeColor([&info] { DeleteObject(info.hbmColor); });
  info.hbmMask = ico::MaskBitmapOf(image);
  const ScopeExit freeMask([&info] { DeleteObject(info.hbmMask); });
  handle_ = CreateIconIndirect(&info);
  // On failure handle_ stays 0, so a later call tries again.
  if (handle_ == 0) RaiseOutOfMemory();
  return handle_;
}

void TIcon::SetHandle(HICON icon) {
  if (icon == handle_) return;
  std::vector<ico::IconImage> images;
  if (icon != 0) {
    ICONINFO info;
    if (!GetIconInfo(icon, &info)) RaiseInvalidIcon();
    const ScopeExit free([&info] {
      DeleteObject(info.hbmColor);
      DeleteObject(info.hbmMask);
    });
    images.push_back(ico::ImageOfBitmaps(info.hbmColor, info.hbmMask));
  }
  DropHandle();
  images_ = std::move(images);
  current_ = 0;
  handle_ = icon;
  Changed(this);
}

int TIcon::ImageCount() const { return static_cast<int>(images_.size()); }

void TIcon::SetCurrentImage(int index) {
  // An index out of range, or one that is already current, is ignored without OnChange.
  if (index < 0 || index >= ImageCount() || index == current_) return;
  DropHandle();
  current_ = index;
  Changed(this);
}

void TIcon::LoadFromStream(TStream& stream) {
  std::vector<ico::IconImage> images = ico::ReadIconFile(stream);
  DropHandle();
  images_ = std::move(images);
  current_ = BestImage(images_);
  Changed(this);
}

void TIcon::SaveToStream(TStream& stream) {
  if (!images_.empty()) ico::WriteIconFile(stream, images_);
}

}  // namespace platform
