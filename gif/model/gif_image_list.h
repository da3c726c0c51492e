// The frames of one image, in file order.
#pragma once

#include "gif/model/gif_item.h"

namespace gif {

class TGIFSubImage;

class TGIFImageList : public TGIFList {
 public:
  using TGIFList::TGIFList;

  TGIFSubImage* FrameAt(int index) const;
  // Saves every frame, reporting progress after each.
  void SaveToStream(platform::TStream& stream) override;
  // Reads frames until the trailer; parent is the image.
  void LoadFromStream(platform::TStream& stream, platform::TObject* parent) override;
};

}  // namespace gif
