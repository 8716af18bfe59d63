// This file implements the fuzz target of the picture bounds: the walks of a JPEG file's segments
// and scans and of a run-length bitmap's codes. A picture they take has no more pixels than its
// bytes can stand for, and a JPEG file's answer is the same with a comment added before its first
// segment: what draws nothing weighs nothing.
#include <cstring>
#include <string>

#include "FuzzSupport.h"
#include "PictureBounds.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  // The first byte chooses the reader: even a JPEG file, odd run-length codes of 8 bits a pixel
  // (4 when its second bit is set) after a width and a height of 2 bytes each.
  if (Size < 1) return 0;
  const std::uint8_t* input = Data + 1;
  const std::size_t size = Size - 1;
  if ((Data[0] & 1) == 0) {
    const bool taken = PictureBounds::JpegCanDraw(input, size);
    if (size >= 2) {
      std::string commented(reinterpret_cast<const char*>(input), size);
      commented.insert(2, std::string("\xFF\xFE\x00\x05pad", 7));
      Fuzz::Check(PictureBounds::JpegCanDraw(reinterpret_cast<const std::uint8_t*>(commented.data()),
                                             commented.size()) == taken,
                  "a comment changes nothing");
    }
    return 0;
  }
  if (size < 4) return 0;
  const int width = input[0] | input[1] << 8, height = input[2] | input[3] << 8;
  const int bitCount = Data[0] & 2 ? 4 : 8;
  const std::uint64_t area = std::uint64_t(width) * std::uint64_t(height);
  if (PictureBounds::RunLengthCanDraw(input + 4, size - 4, width, height, bitCount))
    Fuzz::Check(area <= PictureBounds::kAreaAlwaysTaken || area <= PictureBounds::kRunLengthPixelsPerByte * (size - 4),
                "taken runs can stand for the picture");
  return 0;
}
