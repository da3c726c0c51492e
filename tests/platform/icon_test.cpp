// TIcon and icon objects: .ico files of every depth drawn through their
// masks, icon information, saving, several images, icons made from
// bitmaps, and damaged files.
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
#include "platform/picture.h"
#include "platform/stream.h"
#include "support/icon_builders.h"
#include "support/test_support.h"

namespace platform {
namespace {

using namespace platform::testing;
using testing_support::BuildIco;
using testing_support::IcoImage;

// The colour every drawing test fills under the icon; ThroughMask and the alpha test expect it
// wherever pixels let it through.
constexpr COLORREF kBackground = RGB(0x30, 0x90, 0xC0);

// Copies the stream's whole contents from its start, whatever its position.
std::vector<std::uint8_t> BytesOf(TMemoryStream& stream) {
  return {stream.Memory(), stream.Memory() + stream.Size()};
}

// Rewinds before loading because loading starts at the stream's current position.
void Load(TGraphic& graphic, const std::vector<std::uint8_t>& bytes) {
  TMemoryStream stream;
  stream.WriteBuffer(bytes.data(), static_cast<std::int64_t>(bytes.size()));
  stream.SetPosition(0);
  graphic.LoadFromStream(stream);
}

// The icon drawn at its own size over a bitmap of the background colour.
std::unique_ptr<TBitmap> DrawnOverBackground(TGraphic& graphic) {
  // A 24-bit bitmap of the graphic's size, filled with kBackground before the graphic is drawn at
  // the origin, so whatever shows through is known.
  auto bitmap = std::make_unique<TBitmap>();
  bitmap->SetPixelFormat(pf24bit);
  bitmap->SetSize(graphic.GetWidth(), graphic.GetHeight());
  bitmap->Canvas().Brush().SetColor(static_cast<TColor>(kBackground));
  bitmap->Canvas().FillRect(Rect(0, 0, graphic.GetWidth(), graphic.GetHeight()));
  bitmap->Canvas().Draw(0, 0, &graphic);
  return bitmap;
}

COLORREF ColorOfQuad(const RGBQUAD& q) { return RGB(q.rgbRed, q.rgbGreen, q.rgbBlue); }
// Reads bits 16-23 as red, 8-15 as green and 0-7 as blue, dropping the top byte: 0x80102030 gives
// RGB(0x10, 0x20, 0x30).
COLORREF ColorOfArgb(std::uint32_t v) {
  return RGB(static_cast<std::uint8_t>(v >> 16), static_cast<std::uint8_t>(v >> 8),
             static_cast<std::uint8_t>(v));
}

// What drawing through a mask gives: the background kept under set mask
// bits (cleared elsewhere), then the colour mixed in by exclusive or.
COLORREF ThroughMask(bool masked, COLORREF color) {
  // A masked pixel whose colour is 0 gives kBackground, and an unmasked pixel gives its colour
  // unchanged.
  return (masked ? kBackground : 0) ^ color;
}

// A picture whose pixels cycle through the values below the limit, with a
// mask set on a checkered, uneven pattern.
IcoImage Pattern(int width, int height, int bits) {
  IcoImage image;
  image.width = width;
  image.height = height;
  image.bits = bits;
  // Only 1-, 4- and 8-bit images get a table, of 2, 16 or 256 entries; deeper images store colours
  // in the pixels.
  const int colors = bits <= 8 ? (1 << bits) : 0;
  for (int i = 0; i < colors; ++i)
    image.table.push_back(RGBQUAD{static_cast<std::uint8_t>(i * 37), static_cast<std::uint8_t>(255 - i * 11),
                                  static_cast<std::uint8_t>(i * 101), 0});
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const std::uint32_t n = static_cast<std::uint32_t>(y * width + x);
      // Indexed pixels step by 7 modulo the table size, so 4 bits with n = 3 gives 5. Direct
      // pixels are n * 0x10305 cut to 24 bits, which leaves the alpha byte 0.
      image.pixels.push_back(colors ? n * 7 % static_cast<std::uint32_t>(colors)
                                    : n * 0x10305u & 0xFFFFFF);
      // Set on (0, 0), (3, 0), (1, 1) and so on: every third pixel, shifted along each row.
      image.mask.push_back((x + 2 * y) % 3 == 0);
    }
  return image;
}

// Resolves a pixel as the icon should: through the table up to 8 bits, otherwise from its low 24
// bits.
COLORREF ColorAt(const IcoImage& image, int x, int y) {
  const std::uint32_t v = image.pixels[static_cast<std::size_t>(y * image.width + x)];
  return image.bits <= 8 ? ColorOfQuad(image.table[v]) : ColorOfArgb(v);
}

// The parameter is the bits per pixel of the single image.
class IconDepths : public ::testing::TestWithParam<int> {};

TEST_P(IconDepths, AnImageIsDrawnThroughItsMask) {
  const IcoImage image = Pattern(9, 5, GetParam());  // an odd width pads every row
  TIcon icon;
  Load(icon, BuildIco({image}));
  EXPECT_EQ(icon.GetWidth(), 9);
  EXPECT_EQ(icon.GetHeight(), 5);
  EXPECT_EQ(icon.ImageCount(), 1);
  auto drawn = DrawnOverBackground(icon);
  // Each pixel must match the ThroughMask rule for its own mask bit and colour.
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 9; ++x)
      EXPECT_EQ(static_cast<COLORREF>(drawn->Canvas().Pixels(x, y)),
                ThroughMask(image.mask[static_cast<std::size_t>(y * 9 + x)], ColorAt(image, x, y)))
          << x << "," << y;
}

INSTANTIATE_TEST_SUITE_P(Bits, IconDepths, ::testing::Values(1, 4, 8, 24, 32));

TEST(Icon, AnAlphaChannelDecidesTransparencyOverTheAndMask) {
  IcoImage image = Pattern(6, 4, 32);
  for (std::size_t i = 0; i < image.pixels.size(); ++i) {
    // Alpha cycles 0x00, 0x7F, 0x80 and 0xFF, two values on each side of the midpoint.
    const std::uint32_t alpha = i % 4 == 0 ? 0x00 : i % 4 == 1 ? 0x7F : i % 4 == 2 ? 0x80 : 0xFF;
    image.pixels[i] = (image.pixels[i] & 0xFFFFFF) | (alpha << 24);
  }
  TIcon icon;
  Load(icon, BuildIco({image}));
  auto drawn = DrawnOverBackground(icon);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 6; ++x) {
      const std::uint32_t v = image.pixels[static_cast<std::size_t>(y * 6 + x)];
      // Alpha below 0x80 shows the background and anything else shows the colour, whatever the AND
      // mask from Pattern says.
      const COLORREF expected = (v >> 24) < 0x80 ? kBackground : ColorOfArgb(v);
      EXPECT_EQ(static_cast<COLORREF>(drawn->Canvas().Pixels(x, y)), expected) << x << "," << y;
    }
}

TEST(Icon, IconInformationHandsOutCopiesOfBothBitmaps) {
  const IcoImage image = Pattern(6, 4, 8);
  TIcon icon;
  Load(icon, BuildIco({image}));
  ICONINFO info;
  ASSERT_TRUE(GetIconInfo(icon.Handle(), &info));
  EXPECT_TRUE(info.fIcon);
  // Half the 6×4 size, rounded down.
  EXPECT_EQ(info.xHotspot, 3u);
  EXPECT_EQ(info.yHotspot, 2u);
  BITMAP mask;
  ASSERT_NE(GetObject(info.hbmMask, sizeof mask, &mask), 0);
  EXPECT_EQ(mask.bmBitsPixel, 1);
  EXPECT_EQ(mask.bmWidth, 6);
  EXPECT_EQ(mask.bmHeight, 4);
  {
    // The MemoryDcs take both handed-out bitmaps and delete them when the block ends. Mask bits
    // must read back white where set, and colour pixels must read back as the image's colours.
    MemoryDc maskDc(info.hbmMask);
    for (int y = 0; y < 4; ++y)
      for (int x = 0; x < 6; ++x)
        EXPECT_EQ(maskDc.At(x, y), image.mask[static_cast<std::size_t>(y * 6 + x)] ? kWhite : kBlack);
    MemoryDc colorDc(info.hbmColor);
    for (int y = 0; y < 4; ++y)
      for (int x = 0; x < 6; ++x) EXPECT_EQ(colorDc.At(x, y), ColorAt(image, x, y));
  }  // both freed here: the icon keeps its own
  ICONINFO again;
  ASSERT_TRUE(GetIconInfo(icon.Handle(), &again));
  // A second call hands out new bitmaps, which the test then deletes itself.
  EXPECT_NE(again.hbmMask, info.hbmMask);
  EXPECT_TRUE(DeleteObject(again.hbmMask));
  EXPECT_TRUE(DeleteObject(again.hbmColor));
  // A null icon handle gives no information.
  EXPECT_FALSE(GetIconInfo(0, &again));
}

TEST(Icon, AFileIsSavedAsItWasReadAndTheLargestImageIsShown) {
  // Four images with areas 64, 192, 192 and 192, at 4, 8, 24 and 1 bits.
  const std::vector<std::uint8_t> file =
      BuildIco({Pattern(8, 8, 4), Pattern(16, 12, 8), Pattern(16, 12, 24), Pattern(12, 16, 1)});
  TIcon icon;
  Load(icon, file);
  EXPECT_EQ(icon.ImageCount(), 4);
  EXPECT_EQ(icon.CurrentImage(), 2);  // 16×12 and 12×16 tie in area; 24 bits win
  // Index 3 is the 12×16 image.
  icon.SetCurrentImage(3);
  EXPECT_EQ(icon.GetWidth(), 12);
  EXPECT_EQ(icon.GetHeight(), 16);
  icon.SetCurrentImage(4);  // no such image
  // An index past the last image is ignored, and the current image stays as it was.
  EXPECT_EQ(icon.CurrentImage(), 3);
  TMemoryStream saved;
  icon.SaveToStream(saved);
  // Saving gives back the loaded file byte for byte, with all four images and not only the current
  // one.
  EXPECT_EQ(BytesOf(saved), file);
}

TEST(Icon, LoadingStartsAtTheStreamPositionAndEndsAfterTheLastImage) {
  const std::vector<std::uint8_t> file = BuildIco({Pattern(5, 3, 24)});
  TMemoryStream stream;
  // Three bytes before the icon and four after it; loading starts at offset 3.
  stream.WriteBuffer("xyz", 3);
  stream.WriteBuffer(file.data(), static_cast<std::int64_t>(file.size()));
  stream.WriteBuffer("tail", 4);
  stream.SetPosition(3);
  TIcon icon;
  icon.LoadFromStream(stream);
  EXPECT_EQ(icon.GetWidth(), 5);
  // Loading must stop right after the icon's bytes and leave the tail unread.
  EXPECT_EQ(stream.Position(), 3 + static_cast<std::int64_t>(file.size()));
}

TEST(Icon, CopiesPicturesAndTheRegistry) {
  TIcon icon;
  Load(icon, BuildIco({Pattern(7, 3, 8)}));
  TIcon copy;
  // Assign gives the copy its own handle and the same picture.
  copy.Assign(&icon);
  EXPECT_EQ(copy.GetWidth(), 7);
  EXPECT_NE(copy.Handle(), icon.Handle());
  EXPECT_EQ(DrawnOverBackground(copy)->Canvas().Pixels(6, 2),
            DrawnOverBackground(icon)->Canvas().Pixels(6, 2));
  // Equals compares contents, since the two handles differ.
  EXPECT_TRUE(icon.Equals(&copy));
  // Assigning null empties the icon and drops its handle.
  copy.Assign(nullptr);
  EXPECT_TRUE(copy.GetEmpty());
  EXPECT_EQ(copy.Handle(), 0u);

  // The registry is looked up by extension regardless of case, and it gives the French
  // description.
  EXPECT_EQ(TPicture::FileFormatClass("ICO"), &GraphicClassOf<TIcon>());
  EXPECT_EQ(TPicture::FileFormatDescription("ico"), "Icônes");
  testing_support::TempDir dir;
  testing_support::WriteFileBytes(dir.File("a.ico"), BuildIco({Pattern(4, 4, 4)}));
  TPicture picture;
  picture.LoadFromFile(dir.File("a.ico"));
  // Loading a file chosen by its extension must make the picture hold a TIcon.
  ASSERT_NE(dynamic_cast<TIcon*>(picture.Graphic()), nullptr);
  EXPECT_EQ(picture.Width(), 4);
  TPicture held;
  // A picture assigned an icon takes on the icon's size.
  held.Assign(&icon);
  EXPECT_EQ(held.Width(), 7);
}

TEST(Icon, ItsSizeIsItsImages) {
  TIcon icon;
  // An icon's size comes only from its images: setting it raises, and a bitmap cannot take an icon
  // by Assign.
  EXPECT_THROW(icon.SetWidth(3), EInvalidGraphicOperation);
  EXPECT_THROW(icon.SetHeight(3), EInvalidGraphicOperation);
  TBitmap bitmap;
  EXPECT_THROW(bitmap.Assign(&icon), EConvertError);
}

// Builds a picture and a mask as bitmap objects.
struct Bitmaps {
  // A colour bitmap taken out of a TBitmap; the holder must delete it.
  HBITMAP color;
  // A monochrome bitmap of the same size, with bits set on the diagonal.
  HBITMAP mask;
};

Bitmaps PictureAndMask(int width, int height) {
  TBitmap color;
  color.SetSize(width, height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      color.Canvas().SetPixels(x, y, static_cast<TColor>(RGB(x * 40, y * 60, 200)));
  // Monochrome rows are padded to 16 bits, so each row takes (width + 15) / 16 * 2 bytes; a 5×4
  // mask needs 2 × 4 = 8 bytes.
  std::vector<std::uint8_t> bits(static_cast<std::size_t>((width + 15) / 16 * 2 * height), 0);
  // Sets only the diagonal, most significant bit first: x = 3 sets 0x10 in byte 0 of row 3.
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      if (x == y) bits[static_cast<std::size_t>(y * ((width + 15) / 16 * 2) + x / 8)] |= 0x80 >> (x % 8);
  // The colour handle is taken out of the TBitmap so it survives color's destruction; the caller
  // deletes both.
  return {color.ReleaseHandle(), CreateBitmap(width, height, 1, 1, bits.data())};
}

TEST(Icon, AnIconMadeFromBitmapsKeepsThemAndSavesAsAFile) {
  const Bitmaps parts = PictureAndMask(5, 4);
  ICONINFO info;
  info.hbmColor = parts.color;
  info.hbmMask = parts.mask;
  const HICON handle = CreateIconIndirect(&info);
  ASSERT_NE(handle, 0u);
  // The caller's bitmaps are its own: the icon holds copies.
  EXPECT_TRUE(DeleteObject(parts.color));
  EXPECT_TRUE(DeleteObject(parts.mask));
  TIcon icon;
  // The TIcon takes this handle itself rather than a copy.
  icon.SetHandle(handle);
  EXPECT_EQ(icon.Handle(), handle);
  EXPECT_EQ(icon.GetWidth(), 5);
  auto drawn = DrawnOverBackground(icon);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 5; ++x)
      EXPECT_EQ(static_cast<COLORREF>(drawn->Canvas().Pixels(x, y)),
                ThroughMask(x == y, RGB(x * 40, y * 60, 200)));

  TMemoryStream saved;
  // Saving and reloading must draw the same pixels as the original icon.
  icon.SaveToStream(saved);
  TIcon reloaded;
  Load(reloaded, BytesOf(saved));
  auto again = DrawnOverBackground(reloaded);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 5; ++x) EXPECT_EQ(again->Canvas().Pixels(x, y), drawn->Canvas().Pixels(x, y));
}

TEST(Icon, IconObjectsRefuseMismatchedOrMissingBitmapsAndStaleHandles) {
  const Bitmaps small = PictureAndMask(4, 4);
  const Bitmaps large = PictureAndMask(5, 4);
  ICONINFO info;
  info.hbmColor = small.color;
  info.hbmMask = large.mask;
  // A 4×4 picture with a 5×4 mask is refused, and so is a missing mask.
  EXPECT_EQ(CreateIconIndirect(&info), 0u);
  info.hbmMask = 0;
  EXPECT_EQ(CreateIconIndirect(&info), 0u);
  info.hbmMask = small.mask;
  const HICON icon = CreateIconIndirect(&info);
  ASSERT_NE(icon, 0u);
  EXPECT_TRUE(DestroyIcon(icon));
  // A second destroy of the same handle raises, and a null handle only returns false.
  EXPECT_THROW(DestroyIcon(icon), EInvalidGraphicOperation);
  EXPECT_FALSE(DestroyIcon(0));
  // The icon holds copies, so all four bitmaps are still the test's to delete.
  for (HBITMAP b : {small.color, small.mask, large.color, large.mask}) DeleteObject(b);
}

TEST(Icon, ImageMagickReadsAnIconWeWrite) {
  // Skips wherever the ImageMagick command cannot be run.
  if (testing_support::RunCommand(testing_support::ImageMagick() + " -version >/dev/null 2>&1") != 0)
    GTEST_SKIP() << "ImageMagick is not available";
  const Bitmaps parts = PictureAndMask(6, 5);
  ICONINFO info;
  info.hbmColor = parts.color;
  info.hbmMask = parts.mask;
  TIcon icon;
  icon.SetHandle(CreateIconIndirect(&info));
  // Freed at once, since the icon keeps its own copies.
  DeleteObject(parts.color);
  DeleteObject(parts.mask);
  testing_support::TempDir dir;
  icon.SaveToFile(dir.File("ours.ico"));
  // Converts the saved icon to ImageMagick's text listing at 8 bits per channel.
  const std::string text = testing_support::CommandOutput(
      testing_support::ImageMagick() + " " + dir.File("ours.ico") + " -depth 8 txt:-");
  // One line per pixel, "x,y: (r,g,b,a)": transparent on the diagonal.
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 6; ++x) {
      // The leading newline anchors the match to the start of a pixel line. Alpha is 0 on the
      // diagonal, where the mask is set, and 255 elsewhere.
      const std::string line = "\n" + std::to_string(x) + "," + std::to_string(y) + ": (" +
                               std::to_string(x * 40) + "," + std::to_string(y * 60) + ",200," +
                               (x == y ? "0" : "255") + ")";
      EXPECT_NE(text.find(line), std::string::npos) << line;
    }
}

TEST(Icon, AnIconImageMagickWritesIsReadAndDrawn) {
  if (testing_support::RunCommand(testing_support::ImageMagick() + " -version >/dev/null 2>&1") != 0)
    GTEST_SKIP() << "ImageMagick is not available";
  testing_support::TempDir dir;
  // A 3×2 picture written as a plain PPM, then made an icon by ImageMagick.
  const std::string ppm = "P3 3 2 255\n255 0 0  0 255 0  0 0 255\n10 20 30  200 100 50  0 0 0\n";
  testing_support::WriteFileBytes(dir.File("p.ppm"), std::vector<std::uint8_t>(ppm.begin(), ppm.end()));
  // ImageMagick writes the icon from the picture, choosing the icon's format itself.
  ASSERT_EQ(testing_support::RunCommand(testing_support::ImageMagick() + " " + dir.File("p.ppm") +
                                        " " + dir.File("p.ico")),
            0);
  TIcon icon;
  icon.LoadFromFile(dir.File("p.ico"));
  // ASSERT, so that no pixel is read from an icon of the wrong size.
  ASSERT_EQ(icon.GetWidth(), 3);
  ASSERT_EQ(icon.GetHeight(), 2);
  auto drawn = DrawnOverBackground(icon);
  const COLORREF expected[2][3] = {{RGB(255, 0, 0), RGB(0, 255, 0), RGB(0, 0, 255)},
                                   {RGB(10, 20, 30), RGB(200, 100, 50), RGB(0, 0, 0)}};
  // Nothing is masked, so each pixel must be its PPM colour with no background mixed in.
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 3; ++x)
      EXPECT_EQ(static_cast<COLORREF>(drawn->Canvas().Pixels(x, y)), expected[y][x]);
}

// ---------------------------------------------------------------------------
// Damaged files

struct Damage {
  const char* name;
  // Changes a copy of a valid file in place.
  std::function<void(std::vector<std::uint8_t>&)> apply;
  // The exception message the refusal must carry.
  const char* message;
};

// Names the parameter in gtest output instead of dumping its bytes.
void PrintTo(const Damage& d, std::ostream* os) { *os << d.name; }

// Offsets in a one-image file: directory entry at 6, image header at 22.
constexpr std::size_t kEntry = 6;
// A 6-byte file header comes first, then one 16-byte directory entry. Within the entry, +8 is the
// image size and +12 its offset. Within the image header, +4 is width, +8 height, +12 planes, +14
// bits per pixel, +16 compression and +32 colours used.
constexpr std::size_t kHeader = 22;
constexpr char kInvalid[] = "Icône incorrecte";

// Each case breaks one field of a valid one-image file, and every case but the PNG one expects the
// same message. An icon image header counts picture and mask rows together, so an odd height is
// refused.
const Damage kDamages[] = {
    {"empty", [](auto& b) { b.clear(); }, kInvalid},
    {"short header", [](auto& b) { b.resize(5); }, kInvalid},
    {"reserved field", [](auto& b) { b[0] = 1; }, kInvalid},
    {"cursor type", [](auto& b) { b[2] = 2; }, kInvalid},
    {"no image", [](auto& b) { b[4] = 0; }, kInvalid},
    {"directory beyond the end", [](auto& b) { b[4] = 200; }, kInvalid},
    {"offset inside the directory", [](auto& b) { platform::Put32(b.data() + kEntry + 12, 10); }, kInvalid},
    {"image beyond the end", [](auto& b) { platform::Put32(b.data() + kEntry + 8, 0xFFFFFFF0); }, kInvalid},
    {"offset beyond the end", [](auto& b) { platform::Put32(b.data() + kEntry + 12, 0xFFFFFFFF); }, kInvalid},
    {"image shorter than its header", [](auto& b) { platform::Put32(b.data() + kEntry + 8, 39); }, kInvalid},
    {"image shorter than its mask", [](auto& b) { platform::Put32(b.data() + kEntry + 8, static_cast<std::uint32_t>(b.size() - kHeader - 1)); }, kInvalid},
    {"header size", [](auto& b) { platform::Put32(b.data() + kHeader, 41); }, kInvalid},
    {"zero width", [](auto& b) { platform::Put32(b.data() + kHeader + 4, 0); }, kInvalid},
    {"width above 256", [](auto& b) { platform::Put32(b.data() + kHeader + 4, 257); }, kInvalid},
    {"huge width", [](auto& b) { platform::Put32(b.data() + kHeader + 4, 0x7FFFFFFF); }, kInvalid},
    {"odd height", [](auto& b) { platform::Put32(b.data() + kHeader + 8, 7); }, kInvalid},
    {"top-down height", [](auto& b) { platform::Put32(b.data() + kHeader + 8, static_cast<std::uint32_t>(-8)); }, kInvalid},
    {"planes", [](auto& b) { b[kHeader + 12] = 2; }, kInvalid},
    {"16 bits per pixel", [](auto& b) { b[kHeader + 14] = 16; }, kInvalid},
    {"compressed", [](auto& b) { platform::Put32(b.data() + kHeader + 16, 1); }, kInvalid},
    {"too many colours", [](auto& b) { platform::Put32(b.data() + kHeader + 32, 257); }, kInvalid},
    {"PNG image",
     [](auto& b) {
       // Writes the PNG signature at the image's start, where the header would be.
       const std::uint8_t png[] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
       std::copy(std::begin(png), std::end(png), b.begin() + kHeader);
     },
     "Les icônes compressées en PNG ne sont pas supportées"},
};

class DamagedIcons : public ::testing::TestWithParam<Damage> {};

TEST_P(DamagedIcons, AreRefusedAndTheIconStaysAsItWas) {
  std::vector<std::uint8_t> file = BuildIco({Pattern(4, 4, 8)});
  // The damage is applied first. A 3×2 icon is then loaded, and it must survive the failed load.
  GetParam().apply(file);
  TIcon icon;
  Load(icon, BuildIco({Pattern(3, 2, 24)}));
  try {
    // Any exception other than EInvalidGraphic escapes and fails the test.
    Load(icon, file);
    ADD_FAILURE() << "loaded";
  } catch (const EInvalidGraphic& e) {
    EXPECT_EQ(e.Message(), GetParam().message);
  }
  // The earlier image remains, handle included.
  EXPECT_EQ(icon.GetWidth(), 3);
  EXPECT_NE(icon.Handle(), 0u);
}

// Test names come from the damage names.
INSTANTIATE_TEST_SUITE_P(Files, DamagedIcons, ::testing::ValuesIn(kDamages),
                         [](const auto& info) { return testing_support::Identifier(info.param.name); });

// Every byte of a two-image file changed in turn, and every shortened file:
// each loads or is refused, and what loads can be drawn and saved.
TEST(Icon, NoChangedOrShortenedFileDoesHarm) {
  const std::vector<std::uint8_t> file = BuildIco({Pattern(3, 2, 4), Pattern(2, 3, 32)});
  // A refused file only ends the attempt; a file that loads must also draw and save without
  // raising.
  auto tryLoad = [](const std::vector<std::uint8_t>& bytes) {
    TIcon icon;
    try {
      Load(icon, bytes);
    } catch (const EInvalidGraphic&) {
      return;
    }
    DrawnOverBackground(icon);
    TMemoryStream saved;
    icon.SaveToStream(saved);
  };
  testing_support::ForEachDamagedCopy(file, tryLoad);
}

}  // namespace
}  // namespace platform
