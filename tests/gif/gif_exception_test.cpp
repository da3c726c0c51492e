/*
 * Checks that RaiseGifError throws platform::EInvalidGraphic reporting class name GIFException and
 * the exact message passed in.
 */
#include <gtest/gtest.h>

#include "gif/model/gif_exception.h"

namespace gif {
namespace {

TEST(GIFException, IsAnInvalidGraphicWithTheMessage) {
  try {
    RaiseGifError("Premature end of data");
    FAIL();
  } catch (const platform::EInvalidGraphic& e) {
    EXPECT_EQ(e.ClassName(), "GIFException");
    EXPECT_EQ(e.Message(), "Premature end of data");
  }
}

}  // namespace
}  // namespace gif
