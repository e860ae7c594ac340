#pragma once
// Sprite definitions (.def): frames encoded from index images in any of the four
// encodings, grouped, with the definition's palette.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "tools/gamedata/Bytes.h"
#include "tools/gamedata/IndexImage.h"
#include "tools/gamedata/Palette.h"

namespace gamedata {

// The visible box of a frame within its full size.
struct TFrameBox {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
};

// The smallest box holding every pixel that is not 0 (empty when there is none).
TFrameBox TightBox(const TIndexImage& image);

// The pixel data of the box in an encoding 0 to 3. Pixels outside the box are not
// stored (they read as 0). Encoding 3 needs a box width that is a multiple of 32, and
// encodings 2 and 3 keep their data under 64 KiB; otherwise TRuntimeError.
TBytes EncodeFramePixels(const TIndexImage& image, const TFrameBox& box, int encoding);
// The 32-byte frame header followed by the pixel data.
TBytes EncodeFrame(const TIndexImage& image, const TFrameBox& box, int encoding);

class TDefWriter {
public:
  TDefWriter(int type, int width, int height, const TRgbPalette& palette);

  // Adds a frame to a group (groups are written in the order they first appear).
  // Without a box, the tight box of the image is used. Frame names hold at most 12
  // characters.
  void AddFrame(int group, const std::string& name, const TIndexImage& image, int encoding,
                std::optional<TFrameBox> box = std::nullopt);
  TBytes Build() const;

private:
  struct TFrame {
    std::string name;
    TBytes encoded;
  };
  struct TGroup {
    int number;
    std::vector<TFrame> frames;
  };
  int m_type, m_width, m_height;
  TRgbPalette m_palette;
  std::vector<TGroup> m_groups;
};

} // namespace gamedata
