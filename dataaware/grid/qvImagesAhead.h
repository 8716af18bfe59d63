// This file implements TqvImagesAhead: the white screen-sized bitmaps a grid with a background
// picture needs at its next paint (its paint bitmap and its blended images), made on worker
// threads as soon as the grid's size is known. Their memory is written first there: on a virtual
// machine each first write to a new page of memory traps to the host, which costs more than
// drawing into it, and the grid's first paint would otherwise wait for it. The paint bitmap has a
// thread of its own and the images another: the paint takes its bitmap and draws the picture on
// it while the images are still being made.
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
  virtual ~TqvImagesAhead();

  // Starts making, white and Width x Height, a 24-bit paint bitmap (when PaintBitmap is set) and
  // Images images; what was made for another size goes. Nothing new when the same is on its way.
  void Start(int Width, int Height, bool PaintBitmap, int Images);
  // What was made for Width x Height, once it is ready, each handed over once; nullptr when
  // nothing (more) was made at that size.
  std::unique_ptr<TBitmap> TakePaintBitmap(int Width, int Height);
  std::unique_ptr<TqvBitmap> TakeImage(int Width, int Height);
  // Frees what was not taken.
  void Drop();

 protected:
  // Makes Image white at Width x Height, on the images' thread. A class that overrides it calls
  // Drop in its own destructor, before the threads would be left calling into a destroyed part.
  virtual void MakeImage(TqvBitmap& Image, int Width, int Height);

 private:
  static DWORD WINAPI MakePaintBitmap(void* Parameter);
  static DWORD WINAPI MakeImages(void* Parameter);

  int FWidth = 0;
  int FHeight = 0;
  std::unique_ptr<TBitmap> FPaintBitmap;
  std::vector<std::unique_ptr<TqvBitmap>> FImages;
  // Each thread alone touches the objects it makes until it has ended.
  HANDLE FPaintThread = nullptr;
  HANDLE FImagesThread = nullptr;
};
