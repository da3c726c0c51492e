// Objects that can copy themselves from one another.
#pragma once

#include "platform/object.h"

namespace platform {

class TPersistent : public TObject {
 public:
  // Copies the source into this object. The base asks the source to copy
  // itself here (AssignTo); with no source, or a source that cannot, the
  // assignment is refused with EConvertError "Impossible d'affecter %s à %s".
  virtual void Assign(TPersistent* source);
  // Copies this object into the destination. The base refuses.
  virtual void AssignTo(TPersistent* destination);

 protected:
  // Raises the refusal: the source's class name (or "nil") and this one's.
  [[noreturn]] void AssignError(const TPersistent* source) const;
};

}  // namespace platform
