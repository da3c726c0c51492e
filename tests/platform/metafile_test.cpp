// TMetafile and TMetafileCanvas: recording, replaying scaled into any
// rectangle while leaving the rest alone, the stream format and its checks.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "gdi_test_helpers.h"
#include "platform/bitmap.h"
#include "platform/canvas.h"
#include "platform/exceptions.h"
#include "platform/little_endian.h"
#include "platform/icon.h"
#include "platform/metafile.h"
#include "platform/picture.h"
#include "platform/stream.h"
#include "support/icon_builders.h"
#include "support/test_support.h"

namespace platform {
namespace {

using namespace platform::testing;

// A colour no record paints, so a pixel replay leaves untouched reads as this value and '.' cells
// can be checked.
constexpr COLORREF kBackground = RGB(0x30, 0x90, 0xC0);

// The test picture, 4 × 3 in the metafile's coordinates ('.' unpainted):
//   . R R .
//   . R R .
//   G . . B
const char* const kGrid[3] = {".RR.", ".RR.", "G..B"};

COLORREF ColorOf(char c) {
  switch (c) {
    case 'R': return kRed;
    case 'G': return kGreen;
    case 'B': return kBlue;
    default: return kBackground;
  }
}

// The one-pixel source for the bitmap record, which the grid expects as 'B' at (3,2).
std::shared_ptr<TBitmap> OnePixel(COLORREF color) {
  auto bitmap = std::make_shared<TBitmap>();
  bitmap->SetSize(1, 1);
  bitmap->Canvas().SetPixels(0, 0, static_cast<TColor>(color));
  return bitmap;
}

// Records the test picture through a plain canvas reference: the recording
// calls are the canvas's own.
void Paint(TCanvas& canvas) {
  canvas.Brush().SetColor(clRed);
  canvas.FillRect(Rect(1, 0, 3, 2));
  // The grid expects this pixel as kGreen.
  canvas.SetPixels(0, 2, clLime);
  auto blue = OnePixel(kBlue);
  canvas.Draw(3, 2, blue.get());
}

// The size is set before the recording canvas exists; these two sets count toward the five changes
// expected below.
void Record(TMetafile& metafile) {
  metafile.SetWidth(4);
  metafile.SetHeight(3);
  TMetafileCanvas canvas(metafile);
  Paint(canvas);
}

// A 24-bit target filled with kBackground, so any pixel replay skips still shows the background.
std::unique_ptr<TBitmap> Target(int width, int height) {
  auto bitmap = std::make_unique<TBitmap>();
  bitmap->SetPixelFormat(pf24bit);
  bitmap->SetSize(width, height);
  bitmap->Canvas().Brush().SetColor(static_cast<TColor>(kBackground));
  bitmap->Canvas().FillRect(Rect(0, 0, width, height));
  return bitmap;
}

// Whether the bitmap shows the grid scaled into rect and the background
// everywhere else (integer scales only).
void ExpectGridIn(TBitmap& bitmap, const TRect& rect) {
  for (int y = 0; y < bitmap.GetHeight(); ++y)
    for (int x = 0; x < bitmap.GetWidth(); ++x) {
      const bool inside = x >= rect.Left && x < rect.Right && y >= rect.Top && y < rect.Bottom;
      // Each pixel maps back to a grid cell by integer scaling; for rect (3,2,15,11), which is 12
      // × 9, pixel (7,5) gives row (5-2)*3/9 = 1 and column (7-3)*4/12 = 1, an 'R'.
      const COLORREF expected =
          inside ? ColorOf(kGrid[(y - rect.Top) * 3 / rect.Height()][(x - rect.Left) * 4 / rect.Width()])
                 : kBackground;
      EXPECT_EQ(static_cast<COLORREF>(bitmap.Canvas().Pixels(x, y)), expected) << x << "," << y;
    }
}

// Copies the stream's whole buffer, Size() bytes from Memory().
std::vector<std::uint8_t> Saved(TGraphic& graphic) {
  TMemoryStream stream;
  graphic.SaveToStream(stream);
  return {stream.Memory(), stream.Memory() + stream.Size()};
}

void Load(TGraphic& graphic, const std::vector<std::uint8_t>& bytes) {
  TMemoryStream stream;
  // Nothing is written for an empty vector; rewinding to 0 makes the load read from the first
  // byte.
  if (!bytes.empty()) stream.WriteBuffer(bytes.data(), static_cast<std::int64_t>(bytes.size()));
  stream.SetPosition(0);
  graphic.LoadFromStream(stream);
}

struct Placement {
  int width;
  int height;
  TRect rect;
};

void PrintTo(const Placement& p, std::ostream* os) {
  *os << p.width << "x" << p.height << " at " << p.rect.Left << "," << p.rect.Top << " to "
      << p.rect.Right << "," << p.rect.Bottom;
}

class MetafileReplay : public ::testing::TestWithParam<Placement> {};

TEST_P(MetafileReplay, PaintsTheRecordsScaledIntoTheRectangleAndNothingElse) {
  TMetafile metafile;
  Record(metafile);
  auto target = Target(GetParam().width, GetParam().height);
  target->Canvas().StretchDraw(GetParam().rect, &metafile);
  ExpectGridIn(*target, GetParam().rect);
}

// One-to-one, doubled, tripled and offset by (3,2) in a larger target, and one-to-one at (2,3) in
// a 10 × 9 target, so the background around the rectangle must survive.
INSTANTIATE_TEST_SUITE_P(Placements, MetafileReplay,
                         ::testing::Values(Placement{4, 3, Rect(0, 0, 4, 3)},
                                           Placement{8, 6, Rect(0, 0, 8, 6)},
                                           Placement{16, 11, Rect(3, 2, 15, 11)},
                                           Placement{10, 9, Rect(2, 3, 6, 6)}));

TEST(Metafile, RecordsAreKeptInTheMetafilesCoordinates) {
  TMetafile metafile;
  int changes = 0;
  metafile.OnChange = [&](TObject*) { ++changes; };
  Record(metafile);
  ASSERT_EQ(metafile.Records().size(), 3u);
  EXPECT_EQ(metafile.Records()[0].kind, MetafileRecord::kFillRect);
  EXPECT_EQ(metafile.Records()[0].rect, Rect(1, 0, 3, 2));
  EXPECT_EQ(metafile.Records()[0].color, kRed);
  EXPECT_EQ(metafile.Records()[1].kind, MetafileRecord::kSetPixel);
  EXPECT_EQ(metafile.Records()[2].kind, MetafileRecord::kDrawBitmap);
  EXPECT_EQ(metafile.Records()[2].rect, Rect(3, 2, 4, 3));
  // Two from SetWidth and SetHeight, one for each of the three records.
  EXPECT_EQ(changes, 5);  // two sizes, three records
  // A new recording starts from nothing; a clear brush records nothing.
  {
    TMetafileCanvas canvas(metafile);
    canvas.Brush().SetStyle(bsClear);
    // A new canvas drops the earlier records, and a clear-brush fill adds none.
    canvas.FillRect(Rect(0, 0, 4, 3));
  }
  EXPECT_TRUE(metafile.Records().empty());
  EXPECT_FALSE(metafile.GetEmpty());  // the size stays
}

TEST(Metafile, TheRecordingCanvasHasNoDeviceContext) {
  TMetafile metafile;
  TMetafileCanvas canvas(metafile);
  // Reading pixels or the clip rectangle needs a device, which a recording canvas lacks.
  EXPECT_THROW(canvas.Pixels(0, 0), EInvalidOperation);
  EXPECT_THROW(canvas.ClipRect(), EInvalidOperation);
  TIcon icon;
  testing_support::IcoImage image;
  image.width = image.height = 1;
  image.pixels = {0x102030};
  Load(icon, testing_support::BuildIco({image}));
  // Only bitmaps can be recorded as bitmap records.
  EXPECT_THROW(canvas.Draw(0, 0, &icon), EConvertError);  // an icon is no bitmap
}

TEST(Metafile, AMetafileDrawnIntoAnotherIsRecordedScaled) {
  TMetafile inner;
  Record(inner);
  TMetafile outer;
  outer.SetWidth(8);
  outer.SetHeight(6);
  {
    TMetafileCanvas canvas(outer);
    // The inner metafile's three records are copied into outer scaled by two, not nested, so outer
    // holds three records too.
    canvas.StretchDraw(Rect(0, 0, 8, 6), &inner);
  }
  EXPECT_EQ(outer.Records().size(), 3u);
  auto target = Target(8, 6);
  target->Canvas().Draw(0, 0, &outer);
  ExpectGridIn(*target, Rect(0, 0, 8, 6));
}

TEST(Metafile, ATransparentBitmapRecordLeavesItsTransparentColourAlone) {
  TMetafile metafile;
  metafile.SetWidth(2);
  metafile.SetHeight(1);
  auto bitmap = std::make_shared<TBitmap>();
  bitmap->SetSize(2, 1);
  // White becomes transparent, so only the red pixel should land on the target.
  bitmap->Canvas().SetPixels(0, 0, clRed);  // the other pixel stays white
  bitmap->SetTransparentColor(clWhite);
  bitmap->SetTransparent(true);
  {
    TMetafileCanvas canvas(metafile);
    canvas.Draw(0, 0, bitmap.get());
  }
  TMetafile reloaded;
  // Transparency must survive the stream as well as plain replay.
  Load(reloaded, Saved(metafile));
  for (TMetafile* m : {&metafile, &reloaded}) {
    auto target = Target(2, 1);
    target->Canvas().Draw(0, 0, m);
    EXPECT_EQ(static_cast<COLORREF>(target->Canvas().Pixels(0, 0)), kRed);
    EXPECT_EQ(static_cast<COLORREF>(target->Canvas().Pixels(1, 0)), kBackground);
  }
}

TEST(Metafile, TheStreamFormatKeepsEverything) {
  TMetafile metafile;
  Record(metafile);
  const std::vector<std::uint8_t> bytes = Saved(metafile);
  // The 16-byte header holds the "GMF1" signature, then width at offset 4, height at 8 and the
  // record count at 12.
  ASSERT_GE(bytes.size(), 16u);
  EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 4), "GMF1");
  TMetafile reloaded;
  Load(reloaded, bytes);
  EXPECT_EQ(reloaded.GetWidth(), 4);
  EXPECT_EQ(reloaded.GetHeight(), 3);
  // Saving what was loaded gives the same bytes again.
  EXPECT_EQ(Saved(reloaded), bytes);
  auto target = Target(8, 6);
  target->Canvas().StretchDraw(Rect(0, 0, 8, 6), &reloaded);
  ExpectGridIn(*target, Rect(0, 0, 8, 6));
  EXPECT_TRUE(metafile.Equals(&reloaded));

  TMetafile empty;
  TMetafile emptyAgain;
  Load(emptyAgain, Saved(empty));
  EXPECT_TRUE(emptyAgain.GetEmpty());
  EXPECT_TRUE(emptyAgain.Records().empty());
}

TEST(Metafile, CopiesAndTheRegistry) {
  TMetafile metafile;
  Record(metafile);
  TMetafile copy;
  // The copy must not depend on the source, which is cleared before the copy is drawn.
  copy.Assign(&metafile);
  metafile.Clear();
  auto target = Target(4, 3);
  target->Canvas().Draw(0, 0, &copy);
  ExpectGridIn(*target, Rect(0, 0, 4, 3));
  // Assigning nullptr empties the metafile.
  copy.Assign(nullptr);
  EXPECT_TRUE(copy.GetEmpty());
  TBitmap bitmap;
  // A bitmap cannot take its content from a metafile.
  EXPECT_THROW(bitmap.Assign(&metafile), EConvertError);

  // Loading a ".gmf" file through TPicture finds TMetafile by this registration.
  EXPECT_EQ(TPicture::FileFormatClass("gmf"), &GraphicClassOf<TMetafile>());
  TMetafile recorded;
  Record(recorded);
  testing_support::TempDir dir;
  recorded.SaveToFile(dir.File("m.gmf"));
  TPicture picture;
  picture.LoadFromFile(dir.File("m.gmf"));
  ASSERT_NE(dynamic_cast<TMetafile*>(picture.Graphic()), nullptr);
  TPicture held;
  // The held picture gets its own graphic, which must draw the same grid.
  held.Assign(&picture);
  auto drawn = Target(4, 3);
  drawn->Canvas().Draw(0, 0, held.Graphic());
  ExpectGridIn(*drawn, Rect(0, 0, 4, 3));
}

TEST(Metafile, SizesStayWithinTheFormat) {
  TMetafile metafile;
  // Width and height are clamped into 0 to 65535.
  metafile.SetWidth(-3);
  metafile.SetHeight(70000);
  EXPECT_EQ(metafile.GetWidth(), 0);
  EXPECT_EQ(metafile.GetHeight(), 65535);
  TMetafileCanvas canvas(metafile);
  canvas.Brush().SetColor(clRed);
  // Recorded coordinates are clamped to plus or minus 2^20.
  canvas.FillRect(Rect(-5000000, 0, 5000000, 1));
  EXPECT_EQ(metafile.Records()[0].rect, Rect(-(1 << 20), 0, 1 << 20, 1));
}

// ---------------------------------------------------------------------------
// Damaged streams

struct Damage {
  const char* name;
  std::function<void(std::vector<std::uint8_t>&)> apply;
};

void PrintTo(const Damage& d, std::ostream* os) { *os << d.name; }

// Offsets in the saved test picture: the header is 16 bytes; the fill
// record follows (kind, rectangle, colour), then the pixel record (kind, x,
// y, colour), then the bitmap record (kind, rectangle, operation, flags,
// colour, length, BMP).
constexpr std::size_t kFill = 16;
// The fill record is 21 bytes: 1 for kind, 16 for the rectangle, 4 for the colour; the pixel
// record is 13: kind, then 4 each for x, y and colour.
constexpr std::size_t kPixel = kFill + 21;
// In the bitmap record the rectangle ends at offset 17, the operation takes 17 to 20, flags byte
// 21, colour 22 to 25, length 26 to 29, and the BMP starts at 30.
constexpr std::size_t kBitmap = kPixel + 13;

// Each entry spoils one field of a valid save: an out-of-range size, count or coordinate, an
// unknown record kind, a non-zero top colour byte, bad flags, an oversized length, a count of four
// with only three records, one byte missing at the end, and a stream one byte shorter than the
// header.
const Damage kDamages[] = {
    {"signature", [](auto& b) { b[3] = '2'; }},
    {"width", [](auto& b) { platform::Put32(b.data() + 4, 65536); }},
    {"height", [](auto& b) { platform::Put32(b.data() + 8, 0xFFFFFFFF); }},
    {"record count", [](auto& b) { platform::Put32(b.data() + 12, 0x10000000); }},
    {"one record more", [](auto& b) { platform::Put32(b.data() + 12, 4); }},
    {"unknown kind", [](auto& b) { b[kFill] = 9; }},
    {"coordinate", [](auto& b) { platform::Put32(b.data() + kFill + 1, (1u << 20) + 1); }},
    {"negative coordinate", [](auto& b) { platform::Put32(b.data() + kPixel + 5, static_cast<std::uint32_t>(-(1 << 20) - 1)); }},
    {"colour", [](auto& b) { b[kFill + 20] = 1; }},
    {"bitmap flags", [](auto& b) { b[kBitmap + 21] = 4; }},
    {"bitmap length", [](auto& b) { platform::Put32(b.data() + kBitmap + 26, 0xFFFFFF00); }},
    {"shortened", [](auto& b) { b.resize(b.size() - 1); }},
    {"no header", [](auto& b) { b.resize(15); }},
};

class DamagedMetafiles : public ::testing::TestWithParam<Damage> {};

// The target already holds a recording, so a refused load must leave its three records and width 4
// in place, with the fixed message.
TEST_P(DamagedMetafiles, AreRefusedAndTheMetafileStaysAsItWas) {
  TMetafile source;
  Record(source);
  std::vector<std::uint8_t> bytes = Saved(source);
  GetParam().apply(bytes);
  TMetafile metafile;
  Record(metafile);
  try {
    Load(metafile, bytes);
    ADD_FAILURE() << "loaded";
  } catch (const EInvalidGraphic& e) {
    EXPECT_EQ(e.Message(), "Métafichier incorrect");
  }
  EXPECT_EQ(metafile.Records().size(), 3u);
  EXPECT_EQ(metafile.GetWidth(), 4);
}

INSTANTIATE_TEST_SUITE_P(Streams, DamagedMetafiles, ::testing::ValuesIn(kDamages),
                         [](const auto& info) { return testing_support::Identifier(info.param.name); });

TEST(Metafile, ADamagedBitmapInsideIsRefusedByTheBitmap) {
  TMetafile source;
  Record(source);
  std::vector<std::uint8_t> bytes = Saved(source);
  // The BMP starts at kBitmap + 30; replacing its first byte spoils the "BM" signature.
  bytes[kBitmap + 30] = 'X';  // the BMP's "BM"
  TMetafile metafile;
  EXPECT_THROW(Load(metafile, bytes), EInvalidGraphic);
  // The metafile stays empty as it was before the load.
  EXPECT_TRUE(metafile.Records().empty());
}

// Every byte changed in turn, and every shortened stream: each loads or is
// refused with a framework error, and what loads can be drawn and saved.
TEST(Metafile, NoChangedOrShortenedStreamDoesHarm) {
  TMetafile source;
  Record(source);
  const std::vector<std::uint8_t> bytes = Saved(source);
  // Refusal with any framework Exception passes; anything that loads must then also stretch-draw
  // and save.
  auto tryLoad = [](const std::vector<std::uint8_t>& data) {
    TMetafile metafile;
    try {
      Load(metafile, data);
    } catch (const Exception&) {
      return;
    }
    auto target = Target(6, 5);
    target->Canvas().StretchDraw(Rect(0, 0, 6, 5), &metafile);
    Saved(metafile);
  };
  testing_support::ForEachDamagedCopy(bytes, tryLoad);
}

}  // namespace
}  // namespace platform
