// This file implements the bounds of pictures read from bytes: what the coded data of a JPEG
// picture or of a run-length bitmap can draw, weighed against the size its header announces, so
// that a picture is refused before its image is made when making it would cost time and memory
// out of all proportion to the bytes that draw it. It is free of the Windows and libjpeg headers.
#pragma once

#include <cstddef>
#include <cstdint>

namespace PictureBounds {

// Any picture up to this many pixels is taken whatever its data says: its image is cheap.
constexpr std::uint64_t kAreaAlwaysTaken = std::uint64_t(1024) * 1024;

// Whether JPEG data (a whole file whose header the codec has read) can draw the picture its frame
// announces. What draws is the scans' coded data: each 8 x 8 block of the finest component costs at
// least a bit of it (its DC difference), so a byte draws at most kJpegPixelsPerScanByte pixels; the
// encoder's best is half that (a bit for the block and one for its end, or one for each of the two
// passes over the DC coefficients of a progressive picture). Between restart markers the data draws
// no more than the blocks of its interval. Comments, an application's data, tables, markers, fill
// bytes and bytes the decoder skips draw nothing. The picture's pixels must be at most what its data
// draws (any picture up to kAreaAlwaysTaken counts as drawn), and since the decoder walks the whole
// picture for each scan, its pixels counted once per scan at most kJpegScanWalks times that: the
// encoder writes up to 18 scans, and even the data of a picture of one colour draws it twice (its
// two passes over the DC coefficients), which leaves it room for 32. An arithmetic-coded picture
// compressed further than a bit a block is refused too.
constexpr std::uint64_t kJpegPixelsPerScanByte = 512;
constexpr std::uint64_t kJpegScanWalks = 16;
bool JpegCanDraw(const std::uint8_t* Data, std::size_t Size);

// Whether run-length data (BitCount 8 or 4 bits a pixel) can draw a Width x Height picture. Two
// bytes of runs fill at most 255 pixels, and encoders code every pixel, so real data draws at most
// 127.5 pixels a byte; the codes that end a line or move ahead leave pixels untouched, so the bound
// is twice that: the picture's pixels must be at most kRunLengthPixelsPerByte a byte of the runs and
// literal pixels that land inside it (any picture up to kAreaAlwaysTaken). Ends of lines, moves,
// runs past the end of their line or above the top row, and everything after the end of the
// picture draw nothing.
constexpr std::uint64_t kRunLengthPixelsPerByte = 255;
bool RunLengthCanDraw(const std::uint8_t* Runs, std::size_t Size, int Width, int Height, int BitCount);

}  // namespace PictureBounds
