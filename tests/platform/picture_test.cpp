/*
 * Registers a test graphic kind by file extension, loads it through TPicture and checks that
 * withdrawing it makes the extension unknown, then checks clipboard format numbering and the
 * messages the default Assign raises. TSample holds the stream's bytes as text, so its width is
 * the byte count.
 */
#include <gtest/gtest.h>

#include "platform/bitmap.h"
#include "platform/exceptions.h"
#include "platform/picture.h"
#include "support/test_support.h"

namespace platform {
namespace {

// A graphic kind of the tests' own, to register and withdraw.
class TSample : public TGraphic {
 public:
  void Draw(TCanvas&, const TRect&) override {}
  bool GetEmpty() const override { return text_.empty(); }
  int GetWidth() const override { return static_cast<int>(text_.size()); }
  int GetHeight() const override { return 1; }
  void SetWidth(int) override {}
  void SetHeight(int) override {}
  void LoadFromStream(TStream& stream) override {
    // Reads everything from the current position to the end into text_.
    text_.resize(static_cast<std::size_t>(stream.Size() - stream.Position()));
    stream.ReadBuffer(text_.data(), static_cast<std::int64_t>(text_.size()));
  }
  void SaveToStream(TStream& stream) override {
    stream.WriteBuffer(text_.data(), static_cast<std::int64_t>(text_.size()));
  }
  // Copies only from another TSample; any other source goes to TGraphic::Assign, which the last
  // test shows raising EConvertError.
  void Assign(TPersistent* source) override {
    if (auto* sample = dynamic_cast<TSample*>(source))
      text_ = sample->text_;
    else
      TGraphic::Assign(source);
  }
  std::string text_;
};

TEST(PictureRegistry, FileFormatsByExtension) {
  const TGraphicClass& sample = GraphicClassOf<TSample>();
  TPicture::RegisterFileFormat("SMP", "Sample", sample);
  // Extensions are matched without regard to case: registered as "SMP", found as "smp" and "Smp".
  EXPECT_EQ(TPicture::FileFormatClass("smp"), &sample);
  EXPECT_EQ(TPicture::FileFormatDescription("Smp"), "Sample");
  EXPECT_EQ(TPicture::FileFormatClass("bmp"), &GraphicClassOf<TBitmap>());

  testing_support::TempDir dir;
  testing_support::WriteFileBytes(dir.File("a.smp"), {'h', 'i'});
  TPicture picture;
  int changes = 0;
  picture.OnChange = [&](TObject*) { ++changes; };
  picture.LoadFromFile(dir.File("a.smp"));
  ASSERT_NE(dynamic_cast<TSample*>(picture.Graphic()), nullptr);
  EXPECT_EQ(picture.Width(), 2);
  // Width 2 is the two bytes loaded, and one load raises OnChange once.
  EXPECT_EQ(changes, 1);

  // Once withdrawn, the extension resolves to nothing and loading names it in the error.
  TPicture::UnregisterGraphicClass(sample);
  EXPECT_EQ(TPicture::FileFormatClass("smp"), nullptr);
  try {
    picture.LoadFromFile(dir.File("a.smp"));
    FAIL();
  } catch (const EInvalidGraphic& e) {
    EXPECT_EQ(e.Message(), "Extension de fichier image inconnue (.smp)");
  }
}

TEST(PictureRegistry, ClipboardFormatNumbersAreStablePerName) {
  const std::uint32_t gif = RegisterClipboardFormatA("Sample Format");
  // Registered numbers start at 0xC000, and the same name always gives back the same number.
  EXPECT_GE(gif, 0xC000u);
  EXPECT_EQ(RegisterClipboardFormatA("Sample Format"), gif);
  EXPECT_NE(RegisterClipboardFormatA("Other Format"), gif);
  TPicture::RegisterClipboardFormat(static_cast<std::uint16_t>(gif), GraphicClassOf<TSample>());
  EXPECT_TRUE(TPicture::SupportsClipboardFormat(static_cast<std::uint16_t>(gif)));
  EXPECT_TRUE(TPicture::SupportsClipboardFormat(CF_BITMAP));
}

TEST(Persistent, TheDefaultAssignmentRefusesNamingBothClasses) {
  TPicture picture;
  TSample sample;
  try {
    // Both refusals name the source class, or nil, and the target class.
    sample.Assign(&picture);  // an empty picture has no graphic to give
    FAIL();
  } catch (const EConvertError& e) {
    EXPECT_EQ(e.Message(), "Impossible d'affecter TPicture à TSample");
  }
  try {
    sample.Assign(nullptr);
    FAIL();
  } catch (const EConvertError& e) {
    EXPECT_EQ(e.Message(), "Impossible d'affecter nil à TSample");
  }
}

}  // namespace
}  // namespace platform
