/*
 * Keeps one process-wide registry, built on first use and guarded by a single mutex, that maps
 * file extensions and clipboard formats to graphic classes, and builds TPicture on it. Lookups
 * scan newest-first, so a later registration shadows an earlier one. TPicture owns one graphic at
 * a time; every replacement goes through Adopt, which hooks the graphic's OnChange to the
 * picture's and then notifies. SetGraphic and LoadFromFile both create a fresh instance of the
 * registered class before adopting it.
 */
#include "platform/picture.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <mutex>
#include <vector>

#include "platform/bitmap.h"
#include "platform/exceptions.h"
#include "platform/icon.h"
#include "platform/messages.h"
#include "platform/metafile.h"

namespace platform {

namespace {

struct FileFormat {
  std::string extension;  // lower case, without the dot
  std::string description;
  const TGraphicClass* graphicClass;
};

struct ClipboardFormat {
  std::uint16_t format;
  const TGraphicClass* graphicClass;
};

struct Registry {
  std::mutex mutex;
  std::vector<FileFormat> files;
  std::vector<ClipboardFormat> clipboard;
  std::map<std::string, std::uint32_t> clipboardNames;
  std::uint32_t nextClipboardFormat = 0xC000;

  Registry() {
    files.push_back({"bmp", "Bitmaps", &GraphicClassOf<TBitmap>()});
    files.push_back({"ico", messages::kIconDescription, &GraphicClassOf<TIcon>()});
    // The metafile's own format (no other metafile format is read).
    files.push_back({"gmf", messages::kMetafileDescription, &GraphicClassOf<TMetafile>()});
    clipboard.push_back({CF_BITMAP, &GraphicClassOf<TBitmap>()});
  }
};

Registry& TheRegistry() {
  // A function-local static is built on first call, so the bmp, ico and gmf formats exist before
  // any registration or lookup.
  static Registry registry;
  return registry;
}

std::string LowerCase(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

std::string ExtensionOf(const std::string& fileName) {
  const std::size_t slash = fileName.find_last_of('/');
  const std::size_t dot = fileName.find_last_of('.');
  // A dot before the last slash belongs to a directory, so "dir.v2/readme" has no extension, while
  // "a/b.BMP" gives "BMP".
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return {};
  return fileName.substr(dot + 1);
}

const FileFormat* FindFileFormat(Registry& registry, const std::string& extension) {
  const std::string key = LowerCase(extension);
  // Searched from the back, so the entry pushed last by RegisterFileFormat is found first.
  for (auto it = registry.files.rbegin(); it != registry.files.rend(); ++it)
    if (it->extension == key) return &*it;
  return nullptr;
}

}  // namespace

std::uint32_t RegisterClipboardFormatA(const std::string& name) {
  Registry& registry = TheRegistry();
  std::lock_guard lock(registry.mutex);
  // emplace leaves an existing name untouched and the counter advances only for a new name: "A",
  // "B", "A" yield 0xC000, 0xC001, 0xC000.
  auto [it, added] = registry.clipboardNames.emplace(name, registry.nextClipboardFormat);
  if (added) ++registry.nextClipboardFormat;
  return it->second;
}

void TPicture::RegisterFileFormat(const std::string& extension, const std::string& description,
                                  const TGraphicClass& graphicClass) {
  Registry& registry = TheRegistry();
  std::lock_guard lock(registry.mutex);
  registry.files.push_back({LowerCase(extension), description, &graphicClass});
}

void TPicture::RegisterClipboardFormat(std::uint16_t format, const TGraphicClass& graphicClass) {
  Registry& registry = TheRegistry();
  std::lock_guard lock(registry.mutex);
  registry.clipboard.push_back({format, &graphicClass});
}

void TPicture::UnregisterGraphicClass(const TGraphicClass& graphicClass) {
  Registry& registry = TheRegistry();
  std::lock_guard lock(registry.mutex);
  // Entries are matched by type, so those registered through any TGraphicClass of the same type
  // are removed too.
  std::erase_if(registry.files,
                [&](const FileFormat& f) { return f.graphicClass->type == graphicClass.type; });
  std::erase_if(registry.clipboard, [&](const ClipboardFormat& f) {
    return f.graphicClass->type == graphicClass.type;
  });
}

const TGraphicClass* TPicture::FileFormatClass(const std::string& extension) {
  Registry& registry = TheRegistry();
  std::lock_guard lock(registry.mutex);
  const FileFormat* format = FindFileFormat(registry, extension);
  return format ? format->graphicClass : nullptr;
}

std::string TPicture::FileFormatDescription(const std::string& extension) {
  Registry& registry = TheRegistry();
  std::lock_guard lock(registry.mutex);
  const FileFormat* format = FindFileFormat(registry, extension);
  return format ? format->description : std::string();
}

const TGraphicClass* TPicture::ClipboardFormatClass(std::uint16_t format) {
  Registry& registry = TheRegistry();
  std::lock_guard lock(registry.mutex);
  for (auto it = registry.clipboard.rbegin(); it != registry.clipboard.rend(); ++it)
    if (it->format == format) return it->graphicClass;
  return nullptr;
}

bool TPicture::SupportsClipboardFormat(std::uint16_t format) {
  return ClipboardFormatClass(format) != nullptr;
}

TPicture::~TPicture() = default;

void TPicture::Adopt(std::unique_ptr<TGraphic> graphic) {
  graphic_ = std::move(graphic);
  // The graphic's changes are reported through the picture's OnChange with the graphic as sender.
  if (graphic_) graphic_->OnChange = [this](TObject* sender) { Changed(sender); };
  // Every replacement, including to no graphic, notifies with the picture as sender.
  Changed(this);
}

void TPicture::Changed(TObject* sender) {
  if (OnChange) OnChange(sender);
}

void TPicture::SetGraphic(TGraphic* graphic) {
  if (graphic == nullptr) {
    Adopt(nullptr);
    return;
  }
  // The copy is made by the registered class of the graphic.
  const std::type_index type(typeid(*graphic));
  std::unique_ptr<TGraphic> copy;
  {
    Registry& registry = TheRegistry();
    std::lock_guard lock(registry.mutex);
    // Only file formats are searched, and the class must match the graphic's dynamic type exactly;
    // a type registered only for the clipboard, or a subclass of a registered type, is refused.
    for (const FileFormat& f : registry.files)
      if (f.graphicClass->type == type) {
        copy = f.graphicClass->create();
        break;
      }
  }
  if (!copy) RaiseAssignError(graphic, *this);
  // The registry lock is already released here, so Assign may reach the registry again without
  // blocking on the non-recursive mutex.
  copy->Assign(graphic);
  Adopt(std::move(copy));
}

TBitmap& TPicture::Bitmap() {
  if (auto* bitmap = dynamic_cast<TBitmap*>(graphic_.get())) return *bitmap;
  // Any held graphic that is not a TBitmap is discarded for an empty bitmap, with a change
  // notification.
  Adopt(std::make_unique<TBitmap>());
  return static_cast<TBitmap&>(*graphic_);
}

int TPicture::Width() const { return graphic_ ? graphic_->GetWidth() : 0; }

int TPicture::Height() const { return graphic_ ? graphic_->GetHeight() : 0; }

void TPicture::LoadFromFile(const std::string& fileName) {
  const std::string extension = ExtensionOf(fileName);
  const TGraphicClass* graphicClass = FileFormatClass(extension);
  // Raised with the caller's return address as the error location.
  if (graphicClass == nullptr)
    RaiseAt<EInvalidGraphic>(__builtin_return_address(0),
                             FormatMessageText(messages::kUnknownExtension, extension.c_str()));
  std::unique_ptr<TGraphic> graphic = graphicClass->create();
  // The file is read into a new object first; the held graphic is replaced only once LoadFromFile
  // returns.
  graphic->LoadFromFile(fileName);
  Adopt(std::move(graphic));
}

void TPicture::SaveToFile(const std::string& fileName) {
  if (graphic_) graphic_->SaveToFile(fileName);
}

void TPicture::Assign(TPersistent* source) {
  if (source == nullptr) {
    SetGraphic(nullptr);
  } else if (auto* picture = dynamic_cast<TPicture*>(source)) {
    // A picture without a graphic passes null, which clears this one.
    SetGraphic(picture->Graphic());
  } else if (auto* graphic = dynamic_cast<TGraphic*>(source)) {
    SetGraphic(graphic);
  } else {
    // Anything else goes to the base, which asks the source's AssignTo and refuses when that
    // cannot copy.
    TPersistent::Assign(source);
  }
}

void TPicture::AssignTo(TPersistent* destination) {
  // With no graphic, the base refuses and raises the assignment error.
  if (graphic_)
    destination->Assign(graphic_.get());
  else
    TPersistent::AssignTo(destination);
}

}  // namespace platform
