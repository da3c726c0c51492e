// The root of the framework's class tree: every object can name its class.
#pragma once

#include <string>
#include <typeinfo>

namespace platform {

// The unqualified name of a class ("TBitmap" for platform::TBitmap).
std::string ClassNameOf(const std::type_info& type);

class TObject {
 public:
  virtual ~TObject() = default;

  // The name of the object's own (most derived) class.
  std::string ClassName() const { return ClassNameOf(typeid(*this)); }
};

}  // namespace platform
