// The component's message texts, in one place. Errors and warnings carry
// these exact texts.
#pragma once

namespace gif::messages {

// Errors and warnings.
inline constexpr char kCircularTableEntry[] = "Circular decoder table entry";
// These texts are the messages of GIF errors and warnings raised across the component, so callers
// that compare messages depend on them staying exactly as written.
inline constexpr char kColorNotInTable[] = "Color not in color table";
inline constexpr char kColorTableEmpty[] = "Color table is empty";
inline constexpr char kColorTableOverflow[] = "Color table overflow";
inline constexpr char kBitBufferUnderRun[] = "Decoder bit buffer under-run";
inline constexpr char kDIBAllocationFailed[] = "Failed to allocate memory for GIF DIB";
inline constexpr char kClipboardStoreFailed[] = "Failed to store GIF on clipboard";
// Sent as a severity-1 warning after the width or height warning whenever frame placement had to
// enlarge a logical screen that already had a size.
inline constexpr char kImageExceedsScreen[] = "Image exceeds Logical Screen size";
inline constexpr char kImageHasNoDIB[] = "Image has no DIB";
// The height and width texts are warnings from frame placement when the screen already measured at
// least 1 and must grow to hold the frame; a screen still at 0 grows without a warning.
inline constexpr char kImageHeightTooSmall[] = "Image height too small for contained frames";
inline constexpr char kImageWidthTooSmall[] = "Image width too small for contained frames";
// Raised when pixels are asked of a frame whose width or height is 0, because no buffer can exist
// for it.
inline constexpr char kImageIsEmpty[] = "Image is empty";
inline constexpr char kExtensionLabelMismatch[] =
    "Internal error: Extension Instance does not match Extension Label";
inline constexpr char kInvalidGIFData[] = "Invalid GIF data";
inline constexpr char kInvalidSignature[] = "Invalid GIF signature";
inline constexpr char kInvalidTrailer[] = "Invalid Image trailer";
inline constexpr char kInvalidColorIndex[] = "Invalid color index";
inline constexpr char kInvalidIntroducer[] = "Invalid extension introducer";
inline constexpr char kInvalidDimensions[] = "Invalid image dimensions";
// Raised by the pixel accessors for a row or column outside the frame, before any buffer is
// allocated or read.
inline constexpr char kInvalidPixelCoordinates[] = "Invalid pixel coordinates";
inline constexpr char kInvalidReductionMethod[] = "Invalid reduction method";
inline constexpr char kInvalidStreamOperation[] = "Invalid stream operation";
inline constexpr char kNoColorTable[] = "No global or local color table defined";
inline constexpr char kUnsupportedObject[] = "Object type not supported for operation";
// Raised when a stream gives fewer bytes than an exact read asked for.
inline constexpr char kPrematureEnd[] = "Premature end of data";
inline constexpr char kUnknownBlockType[] = "Unknown GIF block type";
inline constexpr char kUnknownExtension[] = "Unknown extension type";
inline constexpr char kUnsupportedAppBlockSize[] = "Unsupported Application Extension block size";
inline constexpr char kUnsupportedVersion[] = "Unsupported GIF version";
inline constexpr char kUnsupportedPixelFormat[] = "Unsupported PixelFormat";
inline constexpr char kMinCodeSizeTooLarge[] = "Unsupported LZW minimum code size";
inline constexpr char kInvalidPaletteBits[] = "Palette bits out of range (0 to 8)";

// Progress texts.
inline constexpr char kLoading[] = "Loading...";
// ProgressReport keeps the message pointer for its whole life and passes it with the starting,
// running and ending reports, so these constants serve because they outlive any report.
inline constexpr char kSaving[] = "Saving...";
inline constexpr char kConverting[] = "Converting...";
inline constexpr char kRendering[] = "Rendering...";
inline constexpr char kCopying[] = "Copying...";
inline constexpr char kOptimizing[] = "Optimizing...";

// Registration with the picture framework and the clipboard.
inline constexpr char kFileExtension[] = "GIF";
// At start-up, the extension and description register TGIFImage with the picture framework.
inline constexpr char kFileDescription[] = "GIF Image";
// The clipboard format is registered under this name, and the system gives the same number for the
// same name in every process, so this text identifies GIF data shared between programs.
inline constexpr char kClipboardFormatName[] = "GIF Image";

}  // namespace gif::messages
