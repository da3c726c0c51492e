// Frames from other graphics and their transparency: a mask handle that
// stays with its owner, icons (their mask becomes the transparent colour),
// metafiles (what they leave unpainted becomes transparent), and graphics a
// frame cannot take.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "gif/model/gif_image.h"
#include "gif/model/sub_image.h"
#include "import_pictures.h"
#include "platform/canvas.h"
#include "platform/exceptions.h"
#include "platform/icon.h"
#include "platform/metafile.h"
#include "platform/picture.h"
#include "support/gif_builders.h"
#include "support/icon_builders.h"

namespace gif {
namespace {

using namespace import_testing;

// Copies the bitmap's raw bits (stride × rows) so a later copy can show whether they changed. The
// bitmap needs bmBits, so it must be a section whose bits can be reached.
std::vector<std::uint8_t> BitsOf(platform::HBITMAP bitmap) {
  platform::BITMAP info;
  EXPECT_NE(platform::GetObject(bitmap, sizeof info, &info), 0);
  const auto* bits = static_cast<const std::uint8_t*>(info.bmBits);
  return {bits, bits + static_cast<std::size_t>(info.bmWidthBytes) * info.bmHeight};
}

TEST(FrameMask, AMaskHandleStaysWithItsOwnerUnchanged) {
  TGIFImage image;
  // Red pixels where the mask below is set, green elsewhere.
  TGIFSubImage& frame = testing_support::AddFrame(image, 0, 0, 4, 2, {0, 1, 1, 0, 1, 0, 0, 1},
                                                  {0x0000FF, 0x00FF00});
  // Monochrome rows take 2 bytes each here. 0x90 is 1001 0000 and 0x60 is 0110 0000.
  const std::uint8_t bits[] = {0x90, 0x00, 0x60, 0x00};  // columns 0 and 3, then 1 and 2
  const platform::HBITMAP mask = platform::CreateBitmap(4, 2, 1, 1, bits);
  // The owner holds it selected, as a canvas would.
  const platform::HDC dc = platform::CreateCompatibleDC(0);
  // Keeps the mask selected in a DC for the whole test, so the frame must read it while another
  // owner still holds it.
  const platform::HGDIOBJ previous = platform::SelectObject(dc, mask);
  const std::vector<std::uint8_t> before = BitsOf(mask);

  frame.ApplyMaskHandle(mask);
  // The mask covers the red pixels; the green ones keep their colour.
  ASSERT_NE(frame.ControlExtension(), nullptr);
  // The frame's two colours take indices 0 and 1, so a third entry, 2, is added for transparency.
  EXPECT_EQ(frame.ControlExtension()->TransparentColorIndex(), 2);
  const std::vector<Rgb> entries = EntriesOf(frame.LocalColors());
  for (int x = 0; x < 4; ++x) {
    const bool masked0 = x == 0 || x == 3;
    // Row 0 holds {0, 1, 1, 0} and row 1 holds {1, 0, 0, 1}. The masked pixels are exactly the red
    // (index 0) ones, and they become 2.
    EXPECT_EQ(frame.PixelAt(x, 0) == 2, masked0);
    EXPECT_EQ(frame.PixelAt(x, 1) == 2, !masked0);
    // Picks the pixel in the same column on the other row, which is unmasked in this pattern and
    // must stay green.
    EXPECT_EQ(entries[frame.PixelAt(x, masked0 ? 1 : 0)], 0x00FF00u);
  }

  EXPECT_EQ(BitsOf(mask), before);
  // The frame neither changes the mask's bits nor deselects it from its DC.
  EXPECT_EQ(platform::GetCurrentBitmap(dc), mask);
  platform::SelectObject(dc, previous);
  platform::DeleteDC(dc);
  // Deleting works once the previous bitmap is selected again, so the frame has not already
  // deleted or kept the handle.
  EXPECT_TRUE(platform::DeleteObject(mask));

  frame.ApplyMaskHandle(0);  // nothing
  // A null handle adds no second control block.
  EXPECT_EQ(frame.ExtensionBlocks().ItemCount(), 1);
}

// ---------------------------------------------------------------------------
// Icons

// An 8 × 6 icon of cube colours (so the reduction keeps them) with a mask
// on a diagonal band; masked pixels are black, as icon files have them.
testing_support::IcoImage CubeIcon() {
  testing_support::IcoImage image;
  image.width = 8;
  image.height = 6;
  image.bits = 24;
  for (int y = 0; y < 6; ++y)
    for (int x = 0; x < 8; ++x) {
      // (x - y) mod 4 == 0 marks a diagonal band every fourth column. The + 8 keeps the left side
      // non-negative, since x - y is never below -5 here.
      const bool masked = (x - y + 8) % 4 == 0;
      image.mask.push_back(masked);
      // Each channel is a multiple of 51 and blue is fixed at 102; for example (2, 1) gives
      // 0x663366. x % 6 wraps columns 6 and 7 back to 0 and 51.
      image.pixels.push_back(masked ? 0 : static_cast<std::uint32_t>((x % 6 * 51) << 16 | (y % 6 * 51) << 8 | 102));
    }
  return image;
}

void LoadIcon(platform::TIcon& icon) {
  // Builds an ICO file in memory from the single cube image, then loads it, so the icon goes
  // through the normal file reader.
  const std::vector<std::uint8_t> bytes = testing_support::BuildIco({CubeIcon()});
  platform::TMemoryStream stream;
  stream.WriteBuffer(bytes.data(), static_cast<std::int64_t>(bytes.size()));
  stream.SetPosition(0);
  icon.LoadFromStream(stream);
}

// Every masked pixel must carry the transparent index, and every other pixel must keep its exact
// colour through the frame's local table.
void ExpectIconFrame(TGIFSubImage& frame) {
  const testing_support::IcoImage icon = CubeIcon();
  ASSERT_EQ(frame.ImageWidth(), 8);
  ASSERT_EQ(frame.ImageHeight(), 6);
  ASSERT_NE(frame.ControlExtension(), nullptr);
  ASSERT_TRUE(frame.IsTransparent());
  const int transparent = frame.ControlExtension()->TransparentColorIndex();
  const std::vector<Rgb> entries = EntriesOf(frame.LocalColors());
  for (int y = 0; y < 6; ++y)
    for (int x = 0; x < 8; ++x) {
      const std::size_t i = static_cast<std::size_t>(y * 8 + x);
      if (icon.mask[i]) {
        EXPECT_EQ(frame.PixelAt(x, y), transparent) << x << "," << y;
      } else {
        EXPECT_NE(frame.PixelAt(x, y), transparent) << x << "," << y;
        EXPECT_EQ(entries[frame.PixelAt(x, y)], icon.pixels[i]) << x << "," << y;
      }
    }
}

TEST(FrameGraphics, AnIconsMaskBecomesTheTransparentColour) {
  platform::TIcon icon;
  LoadIcon(icon);
  TGIFImage image;
  // Assigning to the image gives one frame, and the screen takes the icon's size.
  image.Assign(&icon);
  ASSERT_EQ(image.Frames().ItemCount(), 1);
  ExpectIconFrame(*image.Frames().FrameAt(0));
  EXPECT_EQ(image.GetWidth(), 8);

  TGIFSubImage frame(&image);
  platform::TPicture picture;
  // Goes the other way, through a picture that holds the icon, into a frame that has no place in
  // the image's frame list.
  picture.Assign(&icon);
  frame.Assign(&picture);
  ExpectIconFrame(frame);
}

// ---------------------------------------------------------------------------
// Metafiles

// A 5 × 4 metafile: a red block at the top left and a blue pixel at the
// bottom right; the rest is left unpainted.
void RecordMetafile(platform::TMetafile& metafile) {
  metafile.SetWidth(5);
  metafile.SetHeight(4);
  // The canvas records until it is destroyed at the end of this function, so the metafile is
  // complete only after RecordMetafile returns.
  platform::TMetafileCanvas canvas(metafile);
  canvas.Brush().SetColor(platform::clRed);
  // The rectangle's right and bottom are exclusive, so x < 3 and y < 2 are painted.
  canvas.FillRect(platform::Rect(0, 0, 3, 2));
  canvas.SetPixels(4, 3, platform::clBlue);
}

TEST(FrameGraphics, WhatAMetafileLeavesUnpaintedBecomesTransparent) {
  platform::TMetafile metafile;
  RecordMetafile(metafile);
  // Runs once through the image's Assign and once through a stand-alone frame's Assign; both paths
  // must give the same result.
  for (bool throughImage : {true, false}) {
    TGIFImage image;
    // In the image path this frame stays unused, and the checks run on the image's own frame
    // instead.
    TGIFSubImage own(&image);
    TGIFSubImage* frame = &own;
    if (throughImage) {
      image.Assign(&metafile);
      ASSERT_EQ(image.Frames().ItemCount(), 1);
      frame = image.Frames().FrameAt(0);
    } else {
      own.Assign(&metafile);
    }
    ASSERT_EQ(frame->ImageWidth(), 5);
    ASSERT_NE(frame->ControlExtension(), nullptr);
    const int transparent = frame->ControlExtension()->TransparentColorIndex();
    const std::vector<Rgb> entries = EntriesOf(frame->LocalColors());
    for (int y = 0; y < 4; ++y)
      for (int x = 0; x < 5; ++x) {
        const bool red = x < 3 && y < 2;
        const bool blue = x == 4 && y == 3;
        if (red || blue)
          EXPECT_EQ(entries[frame->PixelAt(x, y)], red ? 0xFF0000u : 0x0000FFu) << x << "," << y;
        else
          EXPECT_EQ(frame->PixelAt(x, y), transparent) << x << "," << y;
      }
  }
}

TEST(FrameGraphics, AMetafileThatPaintsEverythingStaysOpaque) {
  platform::TMetafile metafile;
  metafile.SetWidth(3);
  metafile.SetHeight(2);
  {
    platform::TMetafileCanvas canvas(metafile);
    canvas.Brush().SetColor(platform::clWhite);  // even white, the background's colour
    canvas.FillRect(platform::Rect(0, 0, 3, 2));
  }
  TGIFImage image;
  image.Assign(&metafile);
  const TGIFSubImage& frame = *image.Frames().FrameAt(0);
  EXPECT_FALSE(frame.IsTransparent());
  // The only entry is white. Transparency follows unpainted areas, not the background's colour.
  EXPECT_EQ(EntriesOf(frame.LocalColors()), std::vector<Rgb>{0xFFFFFF});
}

// ---------------------------------------------------------------------------
// Other graphics

// A graphic that draws a green square but cannot be copied into a bitmap.
class TDrawnOnly : public platform::TGraphic {
 public:
  // Fills the target rectangle with green using a raw brush, which is deleted after use so no
  // handle is left behind.
  void Draw(platform::TCanvas& canvas, const platform::TRect& rect) override {
    const platform::HBRUSH green = platform::CreateSolidBrush(platform::RGB(0, 255, 0));
    platform::FillRect(canvas.Handle(), rect, green);
    platform::DeleteObject(green);
  }
  // A fixed 3 × 2 size that is never empty is all the importer needs to draw the graphic into a
  // frame.
  bool GetEmpty() const override { return false; }
  int GetWidth() const override { return 3; }
  int GetHeight() const override { return 2; }
  void SetWidth(int) override {}
  void SetHeight(int) override {}
  void LoadFromStream(platform::TStream&) override {}
  void SaveToStream(platform::TStream&) override {}
};

// A graphic that can neither be copied nor drawn.
class TUnusable : public TDrawnOnly {
 public:
  // Throws on Draw, so the drawing fallback fails as well as the copy.
  void Draw(platform::TCanvas&, const platform::TRect&) override {
    throw platform::EConvertError("cannot draw");
  }
};

TEST(FrameGraphics, AGraphicABitmapCannotCopyIsDrawnInstead) {
  TDrawnOnly graphic;
  TGIFImage image;
  image.Assign(&graphic);
  ASSERT_EQ(image.Frames().ItemCount(), 1);
  const TGIFSubImage& frame = *image.Frames().FrameAt(0);
  // The frame is placed at the origin with the size the graphic reports.
  EXPECT_EQ(frame.Placement(), platform::Rect(0, 0, 3, 2));
  // Pixel 5 is (2, 1) in a 3-wide frame, the last pixel drawn.
  EXPECT_EQ(EntriesOf(frame.LocalColors())[frame.Pixels()[5]], 0x00FF00u);
}

// Returns the conversion error's message, or "(no error)" when Assign succeeds.
std::string ConversionErrorOf(TGIFImage& image, platform::TPersistent* source) {
  try {
    image.Assign(source);
  } catch (const platform::EConvertError& e) {
    return e.Message();
  }
  return "(no error)";
}

TEST(FrameGraphics, WhatAFrameCannotTakeFallsBackToTheConversionError) {
  TGIFImage image;
  platform::TBrush brush;
  // A brush is not a graphic, so the image reports the standard conversion error, which names the
  // source and target classes.
  EXPECT_EQ(ConversionErrorOf(image, &brush), "Impossible d'affecter TBrush à TGIFImage");
  TUnusable unusable;
  // A failing Draw is reported the same way as an unsupported source, not with the exception Draw
  // threw.
  EXPECT_EQ(ConversionErrorOf(image, &unusable), "Impossible d'affecter TUnusable à TGIFImage");
  // Failed assigns leave the image empty, with no partial frame.
  EXPECT_TRUE(image.GetEmpty());
  TGIFSubImage frame(&image);
  EXPECT_THROW(frame.Assign(&brush), platform::EConvertError);
}

}  // namespace
}  // namespace gif
