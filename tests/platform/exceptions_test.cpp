/*
 * Checks that ClassName answers each class's own name, and that an exception raised by
 * RaiseWriteError carries its French message and a non-null raise address.
 */
#include <gtest/gtest.h>

#include "platform/exceptions.h"
#include "platform/types.h"

namespace platform {
namespace {

TEST(Exceptions, ClassNamesAreTheClassesOwn) {
  EXPECT_EQ(EFCreateError("x").ClassName(), "EFCreateError");
  EXPECT_EQ(Exception("x").ClassName(), "Exception");
  try {
    RaiseWriteError();
  } catch (const Exception& e) {
    EXPECT_EQ(e.ClassName(), "EWriteError");
    EXPECT_EQ(e.Message(), "Erreur d'écriture dans le flux");
    EXPECT_NE(e.ExceptAddr(), nullptr);
  }
}

}  // namespace
}  // namespace platform
