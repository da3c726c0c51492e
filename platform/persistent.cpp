/*
 * Implements assignment by double dispatch: Assign hands a non-null source to
 * source->AssignTo(this), whose base version makes the destination raise the error naming both
 * classes.
 */
#include "platform/persistent.h"

#include "platform/exceptions.h"

namespace platform {

void TPersistent::Assign(TPersistent* source) {
  if (source != nullptr)
    source->AssignTo(this);
  else
    AssignError(nullptr);
}

void TPersistent::AssignTo(TPersistent* destination) { destination->AssignError(this); }

void TPersistent::AssignError(const TPersistent* source) const { RaiseAssignError(source, *this); }

}  // namespace platform
