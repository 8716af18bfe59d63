// This file implements TqvImagesAhead: the white screen-sized bitmaps a grid with a background
// picture needs at its next paint (its paint bitmap and its blended images), made on a worker
// thread as soon as the grid's size is known. Their memory is written first there: on a virtual
// machine each first write to a new page of memory traps to the host, which costs more than
// drawing into it, and the grid's first paint would otherwise wait for it.
#pragma once

#include <memory>
#include <vector>

#include "Graphics.h"
#include "WinApi.h"
#include "qvbitmap.h"

class TqvImagesAhead {
 public:
  TqvImagesAhead() = default;
  TqvImagesAhead(const TqvImagesAhead&) = delete;
  TqvImagesAhead& operator=(const TqvImagesAhead&) = delete;
  ~TqvImagesAhead();

  // Starts making, white and Width x Height, a 24-bit paint bitmap (when PaintBitmap is set) and
  // Images images; what was made for another size goes. Nothing new when the same is on its way.
  void Start(int Width, int Height, bool PaintBitmap, int Images);
  // What was made for Width x Height, once it is ready, each handed over once; nullptr when
  // nothing (more) was made at that size.
  std::unique_ptr<TBitmap> TakePaintBitmap(int Width, int Height);
  std::unique_ptr<TqvBitmap> TakeImage(int Width, int Height);
  // Frees what was not taken.
  void Drop();

 private:
  static DWORD WINAPI Make(void* Parameter);
  bool Ready(int Width, int Height);

  int FWidth = 0;
  int FHeight = 0;
  std::unique_ptr<TBitmap> FPaintBitmap;
  std::vector<std::unique_ptr<TqvBitmap>> FImages;
  HANDLE FThread = nullptr;
};
