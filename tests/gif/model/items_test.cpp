/*
 * Tests the ownership rules of TGIFList and the trailer item. TNoted records its id when it is
 * destroyed, so the order in which items are freed becomes visible. TNotedList only makes the list
 * concrete. The trailer test follows one TGIFTrailer through saving, a good load, an exhausted
 * stream and a wrong byte, checking the warnings sent to the image.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gif/model/gif_image.h"
#include "gif/model/gif_item.h"
#include "platform/exceptions.h"

namespace gif {
namespace {

// An item that notes the order in which items are freed.
class TNoted : public TGIFItem {
 public:
  TNoted(TGIFImage* image, int id, std::vector<int>& freed)
      : TGIFItem(image), id_(id), freed_(freed) {}
  ~TNoted() override { freed_.push_back(id_); }
  // Writes one byte per item, so a saved list's size equals its item count.
  void SaveToStream(platform::TStream& stream) override {
    const auto byte = static_cast<std::uint8_t>(id_);
    stream.Write(&byte, 1);
  }
  void LoadFromStream(platform::TStream&) override {}

 private:
  int id_;
  std::vector<int>& freed_;
};

class TNotedList : public TGIFList {
 public:
  using TGIFList::TGIFList;
  // Does nothing; only saving and ownership are exercised.
  void LoadFromStream(platform::TStream&, platform::TObject*) override {}
};

TEST(GIFList, OwnsItemsAndFreesThemFirstToLast) {
  std::vector<int> freed;
  {
    TNotedList list(nullptr);
    for (int id = 1; id <= 3; ++id) list.Append(new TNoted(nullptr, id, freed));
    platform::TMemoryStream stream;
    list.SaveToStream(stream);
    EXPECT_EQ(stream.Size(), 3);
    // RemoveAt frees the item: id 2 is destroyed at once.
    list.RemoveAt(1);
    EXPECT_EQ(freed, (std::vector<int>{2}));
    TGIFItem* kept = list.ItemAt(1);
    // Detach gives the item back without freeing it and answers its former index; a second Detach
    // finds nothing and answers -1. The caller then owns it, so it is deleted by hand, which
    // records id 3.
    EXPECT_EQ(list.Detach(kept), 1);
    EXPECT_EQ(list.Detach(kept), -1);
    delete kept;
    try {
      list.ItemAt(5);
      FAIL();
    } catch (const platform::EListError& e) {
      // The platform's list error text is localised.
      EXPECT_EQ(e.Message(), "Index de liste hors limites (5)");
    }
    list.Append(new TNoted(nullptr, 4, freed));
  }
  // When the list goes out of scope it frees the items it still holds, first to last: 1, then 4.
  EXPECT_EQ(freed, (std::vector<int>{2, 3, 1, 4}));
}

TEST(Trailer, WritesAndChecksTheLastByte) {
  TGIFImage image;
  std::vector<std::string> warnings;
  image.OnItemWarning = [&](platform::TObject* sender, std::uint8_t severity,
                            const std::string& message) {
    EXPECT_EQ(severity, 1);
    EXPECT_NE(dynamic_cast<TGIFTrailer*>(sender), nullptr);
    warnings.push_back(message);
  };
  TGIFTrailer trailer(&image);
  platform::TMemoryStream stream;
  trailer.SaveToStream(stream);
  ASSERT_EQ(stream.Size(), 1);
  // 0x3B is the GIF trailer byte.
  EXPECT_EQ(stream.Memory()[0], 0x3B);

  stream.SetPosition(0);
  trailer.LoadFromStream(stream);
  EXPECT_TRUE(warnings.empty());
  // Reading past the end is taken as a file with no trailer and raises no warning.
  trailer.LoadFromStream(stream);  // exhausted: a file without trailer
  EXPECT_TRUE(warnings.empty());

  stream.Clear();
  const std::uint8_t zero[2] = {0x00, 0x3B};
  stream.Write(zero, 2);
  stream.SetPosition(0);
  trailer.LoadFromStream(stream);
  EXPECT_EQ(warnings, std::vector<std::string>{"Invalid Image trailer"});
  // A wrong byte warns with severity 1, and the byte is still consumed.
  EXPECT_EQ(stream.Position(), 1);  // the byte was consumed
}

}  // namespace
}  // namespace gif
