// The picture framework: a registry of graphic classes by file extension and
// by clipboard format, and TPicture, a container that holds one graphic.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <typeindex>

#include "platform/graphic.h"

namespace platform {

class TBitmap;

// A reference to a graphic class: its type and a way to make an instance.
struct TGraphicClass {
  std::type_index type;
  std::function<std::unique_ptr<TGraphic>()> create;
};

// The one class reference of a graphic class.
template <class T>
const TGraphicClass& GraphicClassOf() {
  static const TGraphicClass reference{typeid(T), [] { return std::make_unique<T>(); }};
  return reference;
}

// Registers a clipboard format by name: equal names give the same number,
// from 0xC000 upward.
std::uint32_t RegisterClipboardFormatA(const std::string& name);

// The predefined clipboard format of bitmaps.
inline constexpr std::uint16_t CF_BITMAP = 2;

class TPicture : public TPersistent {
 public:
  TPicture() = default;
  ~TPicture() override;
  TPicture(const TPicture&) = delete;
  TPicture& operator=(const TPicture&) = delete;

  // The file formats: an extension (without the dot, any letter case), its
  // description and its class. A later registration of an extension wins.
  static void RegisterFileFormat(const std::string& extension, const std::string& description,
                                 const TGraphicClass& graphicClass);
  static void RegisterClipboardFormat(std::uint16_t format, const TGraphicClass& graphicClass);
  // Withdraws every file and clipboard format of the class.
  static void UnregisterGraphicClass(const TGraphicClass& graphicClass);
  // The class for an extension or clipboard format; null when none.
  static const TGraphicClass* FileFormatClass(const std::string& extension);
  static std::string FileFormatDescription(const std::string& extension);
  static const TGraphicClass* ClipboardFormatClass(std::uint16_t format);
  static bool SupportsClipboardFormat(std::uint16_t format);

  // The graphic held (null when none). SetGraphic stores a copy made by a
  // new object of the same class.
  TGraphic* Graphic() const { return graphic_.get(); }
  void SetGraphic(TGraphic* graphic);
  // The graphic as a bitmap, replacing any other graphic by an empty bitmap.
  TBitmap& Bitmap();
  int Width() const;
  int Height() const;

  // Loads a file with the class registered for its extension; an unknown
  // extension raises EInvalidGraphic "Extension de fichier image inconnue (.%s)".
  void LoadFromFile(const std::string& fileName);
  void SaveToFile(const std::string& fileName);

  // From another picture or any graphic: holds a copy of its graphic.
  void Assign(TPersistent* source) override;
  // Into any object: the held graphic's own assignment.
  void AssignTo(TPersistent* destination) override;

  TNotifyEvent OnChange;

 private:
  void Adopt(std::unique_ptr<TGraphic> graphic);
  void Changed(TObject* sender);

  std::unique_ptr<TGraphic> graphic_;
};

}  // namespace platform
