/*
 * Checks that the GIF image type is registered with the picture framework for its file extension
 * and for the clipboard, and that its composite bitmap shows the first frame at the size of the
 * logical screen. Frames are built with the test-support AddFrame helper. It takes a position, a
 * size, one index byte per pixel and a local colour table; an empty table leaves the frame on the
 * image's global colours. The composite is made on first request, reused while nothing changes and
 * rebuilt after a frame is appended. A TBitmap assigned from the image receives the first frame's
 * pixels.
 */
#include <gtest/gtest.h>

#include "gif/model/gif_image.h"
#include "gif/model/gif_unit.h"
#include "gif/model/sub_image.h"
#include "platform/canvas.h"
#include "platform/picture.h"
#include "support/gif_builders.h"
#include "support/test_support.h"

namespace gif {
namespace {

TEST(Unit, RegistersTheImageWithThePictureFramework) {
  // The lookup by extension must yield the very class object that GraphicClassOf gives for
  // TGIFImage, so a picture with that extension constructs a TGIFImage.
  EXPECT_EQ(platform::TPicture::FileFormatClass("gif"), &platform::GraphicClassOf<TGIFImage>());
  EXPECT_EQ(platform::TPicture::FileFormatDescription("GIF"), "GIF Image");
  // Registering the same name again must return GifClipboardFormat, and the framework maps that
  // id, narrowed to 16 bits, back to the GIF class.
  EXPECT_EQ(GifClipboardFormat, platform::RegisterClipboardFormatA("GIF Image"));
  EXPECT_EQ(platform::TPicture::ClipboardFormatClass(static_cast<std::uint16_t>(GifClipboardFormat)),
            &platform::GraphicClassOf<TGIFImage>());
  // The tests run on a true-colour display, or on none.
  EXPECT_FALSE(PaletteDisplay);
  EXPECT_EQ(CubeOnPaletteDisplay, PaletteDisplay);
}

TEST(Unit, APictureLoadsAGifFileThroughTheRegistry) {
  testing_support::TempDir dir;
  TGIFImage image;
  testing_support::AddFrame(image, 0, 0, 3, 2, {0, 1, 1, 0, 1, 0}, {0, 0xFFFFFF});
  // The upper-case extension checks that loading by file name still finds the class registered
  // under the lower-case one.
  image.SaveToFile(dir.File("two.GIF"));
  platform::TPicture picture;
  picture.LoadFromFile(dir.File("two.GIF"));
  auto* loaded = dynamic_cast<TGIFImage*>(picture.Graphic());
  ASSERT_NE(loaded, nullptr);
  // Pixel (1,0) of the 3×2 frame is its second index byte, 1.
  EXPECT_EQ(loaded->Frames().FrameAt(0)->PixelAt(1, 0), 1);
}

TEST(CompositeBitmap, IsTheFirstFrameAtTheScreensSize) {
  TGIFImage image;
  EXPECT_EQ(image.CompositeBitmap(), nullptr);
  // A first frame smaller than the screen is drawn at its place.
  image.GlobalColors().Append(0x0000FF);
  image.GlobalColors().Append(0x00FF00);
  image.SetWidth(4);
  image.SetHeight(3);
  // The 2×1 frame at (1,1) uses index 1 of the global table, so screen pixel (1,1) gets 0x00FF00.
  testing_support::AddFrame(image, 1, 1, 2, 1, {1, 1}, {});
  platform::TBitmap* composite = image.CompositeBitmap();
  ASSERT_NE(composite, nullptr);
  EXPECT_EQ(composite->GetWidth(), 4);
  EXPECT_EQ(composite->GetHeight(), 3);
  EXPECT_EQ(composite->Canvas().Pixels(1, 1), 0x00FF00);
  EXPECT_EQ(image.CompositeBitmap(), composite);  // kept until something changes
  // A full-screen frame of index 0 is appended second.
  testing_support::AddFrame(image, 0, 0, 4, 3, std::vector<std::uint8_t>(12, 0), {});
  // Appending dropped it; the first frame still decides.
  EXPECT_EQ(image.CompositeBitmap()->Canvas().Pixels(2, 1), 0x00FF00);
}

TEST(CompositeBitmap, AFrameCoveringTheScreenIsCopied) {
  TGIFImage image;
  testing_support::AddFrame(image, 0, 0, 2, 2, {0, 1, 1, 0}, {0x000000, 0xFFFFFF});
  platform::TBitmap target;
  target.Assign(&image);
  ASSERT_EQ(target.GetWidth(), 2);
  EXPECT_EQ(target.Canvas().Pixels(1, 0), 0xFFFFFF);
  EXPECT_EQ(target.Canvas().Pixels(1, 1), 0x000000);
}

}  // namespace
}  // namespace gif
