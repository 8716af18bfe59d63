// This file implements TqvImagesAhead (see qvImagesAhead.h).
#include "qvImagesAhead.h"

TqvImagesAhead::~TqvImagesAhead() { Drop(); }

// The objects are made by the caller's thread and only sized here: until the thread has ended,
// nothing else touches them.
DWORD WINAPI TqvImagesAhead::Make(void* Parameter) {
  auto* ahead = static_cast<TqvImagesAhead*>(Parameter);
  try {
    if (ahead->FPaintBitmap) ahead->FPaintBitmap->SetSize(ahead->FWidth, ahead->FHeight);
    for (std::unique_ptr<TqvBitmap>& image : ahead->FImages) image->CreateImage(ahead->FWidth, ahead->FHeight);
  } catch (...) {
    // Out of resources: the paint makes what it needs itself, where a failure is reported.
  }
  return 0;
}

void TqvImagesAhead::Start(int Width, int Height, bool PaintBitmap, int Images) {
  if (Width <= 0 || Height <= 0 || (!PaintBitmap && Images <= 0)) return;
  if (FThread && Width == FWidth && Height == FHeight && PaintBitmap == (FPaintBitmap != nullptr) &&
      Images == int(FImages.size()))
    return;
  Drop();
  FWidth = Width;
  FHeight = Height;
  if (PaintBitmap) {
    FPaintBitmap = std::make_unique<TBitmap>();
    FPaintBitmap->SetPixelFormat(pf24bit);
  }
  for (int i = 0; i < Images; ++i) FImages.push_back(std::make_unique<TqvBitmap>());
  FThread = CreateThread(nullptr, 0, &Make, this, 0, nullptr);
  // Without a thread the paint makes its bitmaps itself, as without this call.
  if (!FThread) Drop();
}

bool TqvImagesAhead::Ready(int Width, int Height) {
  if (!FThread || Width != FWidth || Height != FHeight) return false;
  WaitForSingleObject(FThread, INFINITE);
  return true;
}

std::unique_ptr<TBitmap> TqvImagesAhead::TakePaintBitmap(int Width, int Height) {
  if (!Ready(Width, Height) || !FPaintBitmap || FPaintBitmap->Width() != Width || FPaintBitmap->Height() != Height)
    return nullptr;
  return std::move(FPaintBitmap);
}

std::unique_ptr<TqvBitmap> TqvImagesAhead::TakeImage(int Width, int Height) {
  if (!Ready(Width, Height)) return nullptr;
  while (!FImages.empty()) {
    std::unique_ptr<TqvBitmap> image = std::move(FImages.back());
    FImages.pop_back();
    if (image->Width() == Width && image->Height() == Height) return image;
  }
  return nullptr;
}

void TqvImagesAhead::Drop() {
  if (FThread) {
    WaitForSingleObject(FThread, INFINITE);
    CloseHandle(FThread);
    FThread = nullptr;
  }
  FPaintBitmap.reset();
  FImages.clear();
  FWidth = FHeight = 0;
}
