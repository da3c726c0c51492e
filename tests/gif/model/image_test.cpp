/*
 * Covers TGIFImage as a whole. It tests the defaults of a new image and the unit-wide defaults it
 * reads, saving an empty image, size changes against the frames, and identity equality. It also
 * tests how screen bits and palettes come from the colour tables, and what Assign copies from
 * another image or from nothing. Tests that change unit globals save and restore them, so that
 * later tests see the usual defaults.
 */
#include <gtest/gtest.h>

#include "gif/model/gif_exception.h"
#include "gif/model/gif_image.h"
#include "gif/model/gif_unit.h"
#include "gif/model/sub_image.h"
#include "platform/string_list.h"
#include "support/gif_builders.h"

namespace gif {
namespace {

using testing_support::AddFrame;
using testing_support::ProgressLog;

using testing_support::GifErrorOf;

TEST(GIFImage, ANewImageHasTheDefaults) {
  TGIFImage image;
  EXPECT_TRUE(image.GetEmpty());
  EXPECT_EQ(image.GetWidth(), 0);
  EXPECT_EQ(image.GetHeight(), 0);
  EXPECT_EQ(image.PaintFlags(), 0x060F);
  EXPECT_EQ(image.Reduction(), WebCube216);
  EXPECT_EQ(image.PaletteBits(), 8);
  EXPECT_EQ(image.Dithering(), Nearest);
  EXPECT_EQ(image.Encoding(), Lzw);
  EXPECT_EQ(image.PainterPriority(), 3);
  EXPECT_EQ(image.SpeedPercent(), 100);
  EXPECT_EQ(image.BackdropColor(), platform::clNone);
  EXPECT_EQ(image.ScreenHeader().PackedFlags(), 0x77);
  // An image without frames or tables needs no particular version, which is why saving it fails
  // below.
  EXPECT_EQ(image.RequiredVersion(), VersionUnknown);
}

TEST(GIFImage, TheUnitDefaultsApplyToNewImages) {
  const auto saved = DefaultEncoding;
  DefaultEncoding = RunLength;
  TGIFImage image;
  // The global is read only when the image is constructed, so restoring it at once leaves this
  // image's encoding unchanged.
  DefaultEncoding = saved;
  EXPECT_EQ(image.Encoding(), RunLength);
}

TEST(GIFImage, SavingAnEmptyImageWritesNothing) {
  TGIFImage image;
  ProgressLog progress(image);
  platform::TMemoryStream stream;
  // The version check fails before any byte is written. The progress handler still sees both the
  // start and the end report.
  EXPECT_EQ(GifErrorOf([&] { image.SaveToStream(stream); }), "Unsupported GIF version");
  EXPECT_EQ(stream.Size(), 0);
  EXPECT_EQ(progress.reports,
            (std::vector<std::string>{"start 0 Saving...", "end 0 redraw Saving..."}));
}

TEST(GIFImage, SizeChangesRespectTheFrames) {
  TGIFImage image;
  AddFrame(image, 5, 0, 6, 4, {}, {0, 0xFFFFFF});
  // The width grows to the frame's right edge: left 5 plus width 6.
  EXPECT_EQ(image.GetWidth(), 11);
  EXPECT_EQ(GifErrorOf([&] { image.SetWidth(10); }),
            "Image width too small for contained frames");
  EXPECT_EQ(GifErrorOf([&] { image.SetHeight(3); }),
            "Image height too small for contained frames");
  int changes = 0;
  image.OnChange = [&](platform::TObject*) { ++changes; };
  // Setting the width it already has leaves OnChange silent; only a real change fires it, once.
  image.SetWidth(11);  // unchanged: no change signalled
  EXPECT_EQ(changes, 0);
  image.SetWidth(20);
  EXPECT_EQ(image.GetWidth(), 20);
  EXPECT_EQ(changes, 1);
}

TEST(GIFImage, AppendFrameRefusesOtherObjects) {
  TGIFImage image;
  platform::TStringList notAGraphic;
  // An object that is not a graphic is refused with an exception, and no frame is added.
  EXPECT_EQ(GifErrorOf([&] { image.AppendFrame(&notAGraphic); }),
            "Object type not supported for operation");
  EXPECT_TRUE(image.GetEmpty());
}

TEST(GIFImage, EqualsOnlyItself) {
  TGIFImage a;
  TGIFImage b;
  EXPECT_TRUE(a.Equals(&a));
  EXPECT_FALSE(a.Equals(&b));
}

TEST(GIFImage, ScreenBitsAndResolutionSpanEveryTable) {
  TGIFImage image;
  EXPECT_EQ(image.ScreenBits(), 0);
  EXPECT_EQ(image.ScreenColorResolution(), -1);
  image.GlobalColors().Append(0);
  image.GlobalColors().Append(1);
  AddFrame(image, 0, 0, 1, 1, {0}, std::vector<platform::TColor>(5, 0));
  // The widest table decides: 5 local colours need 3 bits, so the resolution field is 3 - 1 = 2.
  // With no tables, the bits are 0 and the resolution is -1.
  EXPECT_EQ(image.ScreenBits(), 3);
  EXPECT_EQ(image.ScreenColorResolution(), 2);
}

// In these cases the 216-colour cube is used whenever 0x0200 is set, except when 0x0400 is also
// set and CubeOnPaletteDisplay is false. Without 0x0200 it is not used.
TEST(GIFImage, UsesCubePaletteFollowsTheFlagsAndTheDisplay) {
  struct Case {
    std::uint16_t flags;
    bool paletteDisplay;
    bool expected;
  } cases[] = {
      {0x0200, false, true}, {0x0200, true, true},   {0x0600, false, false},
      {0x0600, true, true},  {0x0400, true, false},  {0x0000, true, false},
  };
  const bool saved = CubeOnPaletteDisplay;
  for (const Case& c : cases) {
    CubeOnPaletteDisplay = c.paletteDisplay;
    TGIFImage image;
    image.SetPaintFlags(c.flags);
    EXPECT_EQ(image.UsesCubePalette(), c.expected) << c.flags << " " << c.paletteDisplay;
    if (c.expected) {
      EXPECT_EQ(platform::GetPaletteEntries(image.GetPalette(), 0, 0, nullptr), 216u);
    }
  }
  CubeOnPaletteDisplay = saved;
}

TEST(GIFImage, GetPaletteWithoutAnyColoursFails) {
  TGIFImage image;
  // Flags 0 keep the cube palette out, so the palette must come from the colour tables.
  image.SetPaintFlags(0);
  EXPECT_EQ(image.GetPalette(), 0u);  // no frame: no palette
  AddFrame(image, 0, 0, 2, 2, {}, {});
  // A frame with no local colours and an empty global table leaves nothing to build a palette
  // from.
  EXPECT_EQ(GifErrorOf([&] { image.GetPalette(); }), "No global or local color table defined");
  // The global table answers once it has entries, and the answer is cached.
  image.GlobalColors().Append(0x0000FF);
  const platform::HPALETTE palette = image.GetPalette();
  EXPECT_EQ(platform::GetPaletteEntries(palette, 0, 0, nullptr), 1u);
  EXPECT_EQ(image.GetPalette(), palette);
}

TEST(GIFImage, AssignFromAnotherImage) {
  TGIFImage source;
  source.SetEncoding(RunLength);
  source.SetSpeedPercent(50);
  source.SetPaletteBits(4);
  source.SetPaintFlags(0x0001);
  source.SetDithering(Burkes);
  source.SetBackdropColor(0x123456);
  // The frames span x 0 to 2, so the copy's width is 2.
  AddFrame(source, 0, 0, 2, 1, {0, 1}, {0, 0xFFFFFF});
  AddFrame(source, 1, 0, 1, 1, {1}, {0, 0xFFFFFF});
  std::vector<std::string> sourceReports;
  source.OnProgress = [&](platform::TObject*, platform::TProgressStage stage, std::uint8_t percent,
                          bool, const platform::TRect&, const std::string& message) {
    sourceReports.push_back(std::to_string(stage) + " " + std::to_string(percent) + " " + message);
  };

  TGIFImage copy;
  copy.OnItemWarning = [](platform::TObject*, std::uint8_t, const std::string&) {};
  // The copy takes over the frames, the paint flags, the dithering and the backdrop colour. It
  // keeps its own default encoding, speed and palette bits, and it ends up with no progress or
  // warning handlers.
  copy.Assign(&source);
  EXPECT_EQ(copy.Frames().ItemCount(), 2);
  EXPECT_EQ(copy.GetWidth(), 2);
  EXPECT_EQ(copy.Encoding(), Lzw);
  EXPECT_EQ(copy.SpeedPercent(), 100);
  EXPECT_EQ(copy.PaletteBits(), 8);
  EXPECT_EQ(copy.PaintFlags(), 0x0001);
  EXPECT_EQ(copy.Dithering(), Burkes);
  EXPECT_EQ(copy.BackdropColor(), 0x123456);
  EXPECT_FALSE(copy.OnProgress);
  EXPECT_FALSE(copy.OnItemWarning);
  // The copy reported through the source's handler, which it took over.
  EXPECT_EQ(sourceReports, (std::vector<std::string>{"0 0 Copying...", "1 50 Copying...",
                                                     "1 100 Copying...", "2 100 Copying..."}));
  EXPECT_EQ(copy.Frames().FrameAt(1)->PixelAt(0, 0), 1);
}

TEST(GIFImage, AssignNothingResetsButKeepsBackgroundAndAspect) {
  TGIFImage image;
  AddFrame(image, 0, 0, 3, 3, {}, {0});
  image.ScreenHeader().SetBackgroundIndex(4);
  image.ScreenHeader().SetPixelAspect(49);
  // Assigning nothing empties the frames and the size, but keeps the background index and the
  // pixel aspect.
  image.Assign(nullptr);
  EXPECT_TRUE(image.GetEmpty());
  EXPECT_EQ(image.GetWidth(), 0);
  EXPECT_EQ(image.ScreenHeader().BackgroundIndex(), 4);
  EXPECT_EQ(image.ScreenHeader().PixelAspect(), 49);
}

}  // namespace
}  // namespace gif
