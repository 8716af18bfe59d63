// This file implements the bounds of pictures read from bytes: the walk of a JPEG file's segments
// and scans, and of a run-length bitmap's codes, as their decoders read them.
#include "PictureBounds.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace PictureBounds {

namespace {

// --- JPEG -----------------------------------------------------------------------------------

constexpr std::uint8_t kEndOfImage = 0xD9;
constexpr std::uint8_t kStartOfScan = 0xDA;
constexpr std::uint8_t kRestartInterval = 0xDD;

unsigned BigEndianWord(const std::uint8_t* P) { return unsigned(P[0]) << 8 | P[1]; }

// The start of a frame, of any coding process (the huffman table, arithmetic conditioning and
// JPG markers share the range).
bool IsFrameMarker(std::uint8_t Marker) {
  return Marker >= 0xC0 && Marker <= 0xCF && Marker != 0xC4 && Marker != 0xC8 && Marker != 0xCC;
}

bool IsRestartMarker(std::uint8_t Marker) { return Marker >= 0xD0 && Marker <= 0xD7; }

// Markers that stand alone, without a length: the restarts, TEM and the start of the image.
bool StandsAlone(std::uint8_t Marker) { return IsRestartMarker(Marker) || Marker == 0x01 || Marker == 0xD8; }

struct TJpegComponent {
  int Id = 0;
  std::uint64_t H = 1, V = 1;  // sampling factors
};

// The frame header: the picture's size and how its components are sampled.
struct TJpegFrame {
  bool Read = false;
  std::uint64_t Width = 0, Height = 0;
  std::uint64_t HMax = 1, VMax = 1;
  std::vector<TJpegComponent> Components;

  std::uint64_t Area() const { return Width * Height; }
  const TJpegComponent* Find(int Id) const {
    for (const TJpegComponent& c : Components)
      if (c.Id == Id) return &c;
    return nullptr;
  }
};

// Body: the segment after its length. Sampling factors out of 1..4 make no frame (the decoder
// refuses them too).
TJpegFrame ReadFrame(const std::uint8_t* Body, std::size_t Length) {
  TJpegFrame frame;
  if (Length < 6) return frame;
  const std::size_t count = Body[5];
  if (count == 0 || Length < 6 + 3 * count) return frame;
  frame.Height = BigEndianWord(Body + 1);
  frame.Width = BigEndianWord(Body + 3);
  for (std::size_t k = 0; k < count; ++k) {
    const std::uint8_t* p = Body + 6 + 3 * k;
    TJpegComponent c{p[0], std::uint64_t(p[1] >> 4), std::uint64_t(p[1] & 0x0F)};
    if (c.H < 1 || c.H > 4 || c.V < 1 || c.V > 4) return TJpegFrame();
    frame.HMax = std::max(frame.HMax, c.H);
    frame.VMax = std::max(frame.VMax, c.V);
    frame.Components.push_back(c);
  }
  frame.Read = true;
  return frame;
}

std::uint64_t DivideUp(std::uint64_t A, std::uint64_t B) { return (A + B - 1) / B; }

// The coding units a scan walks, together across the whole picture: the blocks of its one
// component, or the units of several components interleaved. 0 for a scan the decoder refuses,
// which draws nothing.
std::uint64_t ScanUnits(const TJpegFrame& Frame, const std::uint8_t* Body, std::size_t Length) {
  if (!Frame.Read || Length < 1) return 0;
  const std::size_t count = Body[0];
  if (count == 0 || count > 4 || Length < 1 + 2 * count) return 0;
  for (std::size_t k = 0; k < count; ++k)
    if (!Frame.Find(Body[1 + 2 * k])) return 0;
  if (count == 1) {
    const TJpegComponent& c = *Frame.Find(Body[1]);
    return DivideUp(Frame.Width * c.H, 8 * Frame.HMax) * DivideUp(Frame.Height * c.V, 8 * Frame.VMax);
  }
  return DivideUp(Frame.Width, 8 * Frame.HMax) * DivideUp(Frame.Height, 8 * Frame.VMax);
}

// What a scan's coded data can draw, in pixels, from At (right after its header) up to the marker
// that ends it, where At is left. A byte of coded data (a stuffed 0xFF 0x00 is one) draws at most
// kJpegPixelsPerScanByte pixels; with restarts, the data between two restart markers draws at most
// the units of its interval, so that bytes the decoder skips before a restart marker it waits for
// draw nothing. Without restarts a restart marker ends the scan's data: the decoder skips what
// follows it. Fill bytes and markers draw nothing.
std::uint64_t ScanPixels(const TJpegFrame& Frame, std::uint64_t Units, std::uint64_t Restart, const std::uint8_t* Data,
                         std::size_t Size, std::size_t& At) {
  std::uint64_t pixels = 0, interval = 0, bytes = 0;
  auto endInterval = [&] {
    std::uint64_t covered = 0;
    if (Restart == 0) {
      covered = interval == 0 ? Units : 0;
    } else if (interval * Restart < Units) {
      covered = std::min(Restart, Units - interval * Restart);
    }
    if (covered) pixels += std::min(bytes * kJpegPixelsPerScanByte, Frame.Area() * covered / Units);
    ++interval;
    bytes = 0;
  };
  while (At < Size) {
    const void* mark = std::memchr(Data + At, 0xFF, Size - At);
    const std::size_t ff = mark ? std::size_t(static_cast<const std::uint8_t*>(mark) - Data) : Size;
    bytes += ff - At;
    At = ff;
    if (At >= Size) break;
    std::size_t next = At + 1;
    while (next < Size && Data[next] == 0xFF) ++next;
    if (next >= Size) {
      At = Size;
      break;
    }
    if (Data[next] == 0) {
      ++bytes;
      At = next + 1;
    } else if (Restart && IsRestartMarker(Data[next])) {
      endInterval();
      At = next + 1;
    } else {
      break;  // the marker that ends the scan, read by the caller
    }
  }
  endInterval();
  return pixels;
}

// --- Run-length bitmaps -------------------------------------------------------------------------

constexpr std::uint8_t kEndOfLine = 0;
constexpr std::uint8_t kEndOfPicture = 1;
constexpr std::uint8_t kMove = 2;

}  // namespace

// Walks the segments as the decoder reads them: any byte before a marker is skipped, as are fill
// bytes; a segment whose length is below 2 is its length alone.
bool JpegCanDraw(const std::uint8_t* Data, std::size_t Size) {
  TJpegFrame frame;
  std::uint64_t restart = 0, scans = 0, drawn = 0;
  std::size_t at = Size >= 2 ? 2 : Size;  // after the start of the image
  while (at < Size) {
    while (at < Size && Data[at] != 0xFF) ++at;
    while (at < Size && Data[at] == 0xFF) ++at;
    if (at >= Size) break;
    const std::uint8_t marker = Data[at++];
    if (marker == 0 || StandsAlone(marker)) continue;
    if (marker == kEndOfImage || at + 2 > Size) break;
    const std::size_t length = BigEndianWord(Data + at);
    if (length < 2) {
      at += 2;
      continue;
    }
    if (length > Size - at) break;
    const std::uint8_t* body = Data + at + 2;
    at += length;
    if (IsFrameMarker(marker)) {
      if (!frame.Read) frame = ReadFrame(body, length - 2);
    } else if (marker == kRestartInterval) {
      if (length >= 4) restart = BigEndianWord(body);
    } else if (marker == kStartOfScan) {
      ++scans;
      drawn += ScanPixels(frame, ScanUnits(frame, body, length - 2), restart, Data, Size, at);
    }
  }
  if (!frame.Read) return false;
  const std::uint64_t area = frame.Area();
  if (area == 0) return true;
  const std::uint64_t budget = std::max(drawn, kAreaAlwaysTaken);
  return area <= budget && scans <= kJpegScanWalks * budget / area;
}

// Walks the codes as the system's decoder draws them, from the bottom row up.
bool RunLengthCanDraw(const std::uint8_t* Runs, std::size_t Size, int Width, int Height, int BitCount) {
  const std::uint64_t area = std::uint64_t(std::max(Width, 0)) * std::uint64_t(std::max(Height, 0));
  if (area <= kAreaAlwaysTaken) return true;
  std::uint64_t drawing = 0;
  int x = 0, row = 0;
  std::size_t at = 0;
  while (at + 1 < Size && drawing * kRunLengthPixelsPerByte < area) {
    const int count = Runs[at], code = Runs[at + 1];
    at += 2;
    if (count) {
      const int drawn = std::min(count, Width - x);
      if (drawn > 0) drawing += 2;
      x += drawn;
    } else if (code == kEndOfLine) {
      x = 0;
      if (++row >= Height) break;
    } else if (code == kEndOfPicture) {
      break;
    } else if (code == kMove) {
      if (at + 1 >= Size) break;
      x = std::min(x + Runs[at], Width);
      row += Runs[at + 1];
      at += 2;
      if (row >= Height) break;
    } else {
      // code pixels given one by one, their bytes padded to a word
      const std::size_t bytes = (std::size_t(code) * std::size_t(BitCount) + 7) / 8;
      if (bytes > Size - at) break;
      const int drawn = std::min(code, Width - x);
      if (drawn > 0) drawing += 2 + bytes;
      x += drawn;
      at += (bytes + 1) & ~std::size_t(1);
    }
  }
  return drawing * kRunLengthPixelsPerByte >= area;
}

}  // namespace PictureBounds
