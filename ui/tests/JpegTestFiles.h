// This file implements the JPEG files the tests decode, encoded with libjpeg directly (not
// through the code under test), from pixels given as R, G, B or gray bytes, rows top first.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// How the encoder codes the picture, beyond its quality.
struct TTestJpegCoding {
  bool ChromaSubsampled = false;  // colours at half the resolution, as photographs have them
  bool Progressive = false;       // the encoder's own series of scans
  bool OptimizedTables = false;   // huffman tables made for the picture, as the encoder's optimiser makes them
  bool RgbComponents = false;     // colour kept as R, G and B rather than luminance and chrominance
  int RestartRows = 0;            // a restart marker every so many rows of units (0: none)
};

std::string EncodeTestJpeg(int Width, int Height, int Channels, const std::vector<std::uint8_t>& Pixels,
                           int Quality = 95, TTestJpegCoding Coding = {});
