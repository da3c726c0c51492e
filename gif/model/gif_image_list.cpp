/*
 * Gives typed access to the frames and saves them in order, reporting the percentage done to the
 * owner image after each frame.
 */
#include "gif/model/gif_image_list.h"

#include "gif/model/gif_image.h"
#include "gif/model/gif_messages.h"
#include "gif/model/progress.h"
#include "gif/model/sub_image.h"

namespace gif {

TGIFSubImage* TGIFImageList::FrameAt(int index) const {
  return static_cast<TGIFSubImage*>(ItemAt(index));
}

void TGIFImageList::SaveToStream(platform::TStream& stream) {
  const int count = ItemCount();
  for (int i = 0; i < count; ++i) {
    FrameAt(i)->SaveToStream(stream);
    // The third of four frames reports 75.
    ReportProgress(*OwnerImage(), this, platform::MulDiv(i + 1, 100, ItemCount()), false,
                   messages::kSaving);
  }
}

}  // namespace gif
