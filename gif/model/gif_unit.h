// Unit-wide settings and state of the GIF component, and its start-up and
// shut-down: registration with the picture framework, the clipboard format,
// and whether the display is a palette display.
#pragma once

#include <cstdint>

#include "gif/encode/data_encoding.h"
#include "reduce/reduction_methods.h"

namespace gif {

// PaintFlags bits.
inline constexpr std::uint16_t kPaintThreaded = 0x0001;       // painters run on their own thread
inline constexpr std::uint16_t kPaintTransparent = 0x0002;    // draw through transparency masks
inline constexpr std::uint16_t kPaintAnimate = 0x0004;        // animate images of several frames
inline constexpr std::uint16_t kPaintLoop = 0x0008;           // repeat the passes
inline constexpr std::uint16_t kPaintLoopForever = 0x0010;    // repeat whatever the loop count
inline constexpr std::uint16_t kPaintValidateCanvas = 0x0020; // check the device context
inline constexpr std::uint16_t kPaintDirect = 0x0040;         // paint straight onto the canvas
inline constexpr std::uint16_t kPaintClearOnLoop = 0x0080;    // restore the background each pass
inline constexpr std::uint16_t kPaintTile = 0x0100;           // tile frames over the target
inline constexpr std::uint16_t kPaintCubePalette = 0x0200;    // may use the 216-colour palette
inline constexpr std::uint16_t kPaintCubeOnPaletteDisplay = 0x0400;  // ... on palette displays only

// The defaults of new images; a host may change them before creating images.
extern std::uint16_t DefaultPaintFlags;
extern ReductionMethod DefaultReduction;
extern std::int32_t DefaultPaletteBits;
extern DitherMethod DefaultDithering;
extern DataEncoding DefaultEncoding;
extern std::uint8_t DefaultPainterPriority;
extern std::int32_t DefaultSpeedPercent;

// The display has at most 8 bits per pixel (false without a display).
extern bool PaletteDisplay;
extern bool CubeOnPaletteDisplay;
// Each loaded frame builds its bitmap at once.
extern bool RedrawWhileLoading;
// The clipboard format of GIF data ("GIF Image").
extern std::uint32_t GifClipboardFormat;

namespace detail {

// Runs the start-up once per process, before the program's main code, and
// the shut-down when the last user goes away (a counter makes repeated
// initialisation do nothing).
class UnitInitializer {
 public:
  UnitInitializer();
  ~UnitInitializer();
  UnitInitializer(const UnitInitializer&) = delete;
  UnitInitializer& operator=(const UnitInitializer&) = delete;
};

static const UnitInitializer unitInitializer;

}  // namespace detail

}  // namespace gif
