/*
 * Tests TGIFSubImage, one frame of an image. It covers how placing a frame grows the logical
 * screen, pixel and row access limits, discarding pixels when the size changes, and the descriptor
 * flags and version. It also covers palette handle caching, copying a frame with its extensions,
 * and removal from the image when a frame is freed. Frames are built with the shared AddFrame
 * helper, and warnings are collected through WarningLog.
 */
#include <gtest/gtest.h>

#include "gif/model/gif_exception.h"
#include "gif/model/gif_image.h"
#include "gif/model/sub_image.h"
#include "support/gif_builders.h"

namespace gif {
namespace {

using testing_support::AddFrame;
using testing_support::WarningLog;

using testing_support::GifErrorOf;

TEST(SubImage, PlacementGrowsTheLogicalScreen) {
  TGIFImage image;
  WarningLog warnings(image);
  AddFrame(image, 0, 0, 120, 10, {}, {0});
  // The first frame sets the screen size without a warning, because the screen starts at 0 by 0.
  EXPECT_TRUE(warnings.messages.empty());  // a screen of 0 grows silently
  AddFrame(image, 100, 0, 50, 10, {}, {0});
  EXPECT_EQ(image.GetWidth(), 150);
  // A frame reaching x = 150 on a 120-wide screen warns twice, then the screen grows to 150.
  EXPECT_EQ(warnings.messages,
            (std::vector<std::string>{"Image width too small for contained frames",
                                      "Image exceeds Logical Screen size"}));
  AddFrame(image, 0, 5, 10, 10, {}, {0});
  // The third frame reaches y = 15, so the height grows and warns.
  EXPECT_EQ(image.GetHeight(), 15);
  EXPECT_EQ(warnings.messages[2], "Image height too small for contained frames");
}

TEST(SubImage, PixelAccessErrors) {
  TGIFImage image;
  TGIFSubImage& frame = AddFrame(image, 0, 0, 4, 3, {}, {0});
  EXPECT_EQ(GifErrorOf([&] { frame.PixelAt(4, 0); }), "Invalid pixel coordinates");
  EXPECT_EQ(GifErrorOf([&] { frame.RowAt(-1); }), "Invalid pixel coordinates");
  // The valid rows are 0 to height - 1, that is, 0 to 2 here.
  EXPECT_EQ(GifErrorOf([&] { frame.RowAt(3); }), "Invalid pixel coordinates");
  // RowAt gives a writable row, and PixelAt reads the same buffer.
  frame.RowAt(2)[3] = 9;
  EXPECT_EQ(frame.PixelAt(3, 2), 9);
  TGIFSubImage& flat = AddFrame(image, 0, 0, 0, 1, {}, {});
  // A frame of width 0 has no rows to hand out, even though its height is 1.
  EXPECT_EQ(GifErrorOf([&] { flat.RowAt(0); }), "Image is empty");
  EXPECT_TRUE(flat.IsEmpty());
}

TEST(SubImage, ANewSizeDiscardsThePixels) {
  TGIFImage image;
  TGIFSubImage& frame = AddFrame(image, 0, 0, 2, 2, {1, 2, 3, 4}, {0, 1, 2, 3, 4});
  // Moving a frame keeps its pixels; (1, 1) is still the fourth index.
  frame.SetImageLeft(1);  // same size: pixels kept
  EXPECT_EQ(frame.PixelAt(1, 1), 4);
  // A new width discards the pixels: the buffer becomes 3 * 2 = 6 zero bytes.
  frame.SetImageWidth(3);
  EXPECT_EQ(frame.PixelBufferSize(), 6u);
  for (int x = 0; x < 3; ++x) EXPECT_EQ(frame.PixelAt(x, 1), 0);
}

TEST(SubImage, DescriptorFlagsAndVersion) {
  TGIFImage image;
  TGIFSubImage& frame = AddFrame(image, 0, 0, 2, 2, {}, {});
  frame.RawDescriptor().DescriptorFlags = 0xFF;
  frame.UpdateDescriptorFlags();
  // Without local colours, the update leaves 0x58: the interlace bit and the reserved bits of 0xFF
  // stay, and the table, sort and size bits are cleared.
  EXPECT_EQ(frame.Descriptor().DescriptorFlags, 0x58);  // interlace and reserved bits kept
  EXPECT_TRUE(frame.IsInterlaced());
  for (int i = 0; i < 5; ++i) frame.LocalColors().Append(i);
  frame.UpdateDescriptorFlags();
  // With 5 local colours, the flags become the table bit plus size field 2, which means 8 entries;
  // the interlace and reserved bits are dropped.
  EXPECT_EQ(frame.Descriptor().DescriptorFlags, 0x82);  // own table: never interlaced
  EXPECT_EQ(frame.RequiredVersion(), Version87a);
  frame.ExtensionBlocks().Append(new TGIFCommentExtension(&frame));
  // Adding a comment extension raises the version the frame needs, and with it the image's
  // version.
  EXPECT_EQ(frame.RequiredVersion(), Version89a);
  EXPECT_EQ(image.RequiredVersion(), Version89a);
}

TEST(SubImage, ThePaletteHandleIsCachedUntilTheColoursChange) {
  TGIFImage image;
  // Flags 0 keep the cube palette out, so the handle is built from the local colours.
  image.SetPaintFlags(0);
  TGIFSubImage& frame = AddFrame(image, 0, 0, 1, 1, {0}, {0x0000FF, 0x00FF00});
  const platform::HPALETTE first = frame.PaletteHandle();
  EXPECT_EQ(frame.PaletteHandle(), first);
  // Changing the colours invalidates the cached handle; the next call builds a new handle with 3
  // entries.
  frame.LocalColors().Append(0xFF0000);
  const platform::HPALETTE second = frame.PaletteHandle();
  EXPECT_EQ(platform::GetPaletteEntries(second, 0, 0, nullptr), 3u);
  // The first was deleted when the colours changed.
  EXPECT_THROW(platform::GetPaletteEntries(first, 0, 0, nullptr), platform::Exception);
}

TEST(SubImage, AssigningAFrameCopiesItsExtensionsAsNewObjects) {
  TGIFImage image;
  TGIFSubImage& source = AddFrame(image, 3, 4, 2, 1, {1, 0}, {0, 0xFFFFFF});
  auto* control = new TGIFGraphicControlExtension(&source);
  source.ExtensionBlocks().Append(control);
  control->SetTransparentColorFlag(true);
  control->SetTransparentColorIndex(1);
  control->SetDelayTime(25);
  auto* comment = new TGIFCommentExtension(&source);
  comment->CommentLines().Add("hello");
  source.ExtensionBlocks().Append(comment);

  TGIFSubImage copy(&image);
  // Assign copies the position, pixels and colours, and creates new extension objects instead of
  // sharing the source's.
  copy.Assign(&source);
  EXPECT_EQ(copy.ImageLeft(), 3);
  EXPECT_EQ(copy.ImageTop(), 4);
  EXPECT_EQ(copy.PixelAt(0, 0), 1);
  EXPECT_EQ(copy.LocalColors().EntryCount(), 2);
  ASSERT_EQ(copy.ExtensionBlocks().ItemCount(), 2);
  ASSERT_NE(copy.ControlExtension(), nullptr);
  EXPECT_NE(copy.ControlExtension(), control);
  // The copy's control extension is the first copied block, not the source's object.
  EXPECT_EQ(copy.ControlExtension(), copy.ExtensionBlocks().ItemAt(0));
  EXPECT_EQ(copy.ControlExtension()->DelayTime(), 25);
  EXPECT_TRUE(copy.IsTransparent());
  auto* copied = dynamic_cast<TGIFCommentExtension*>(copy.ExtensionBlocks().ItemAt(1));
  ASSERT_NE(copied, nullptr);
  EXPECT_EQ(copied->CommentLines().Strings(0), "hello");
  // Freeing the copy's control extension makes the copy opaque again.
  delete copy.ControlExtension();
  EXPECT_FALSE(copy.IsTransparent());
  EXPECT_EQ(copy.ExtensionBlocks().ItemCount(), 1);
  EXPECT_TRUE(source.IsTransparent());
}

TEST(SubImage, AFrameFreedDirectlyLeavesItsImage) {
  TGIFImage image;
  TGIFSubImage& frame = AddFrame(image, 0, 0, 1, 1, {0}, {0});
  // Freeing a frame directly also takes it out of its image's frame list.
  delete &frame;
  EXPECT_TRUE(image.GetEmpty());
}

}  // namespace
}  // namespace gif
