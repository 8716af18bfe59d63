// This file implements TqvImagesAhead (see qvImagesAhead.h).
#include "qvImagesAhead.h"

namespace {

// Waits for a worker of TqvImagesAhead to end and lets its handle go.
void EndImagesWorker(HANDLE& Thread) {
  if (!Thread) return;
  WaitForSingleObject(Thread, INFINITE);
  CloseHandle(Thread);
  Thread = nullptr;
}

}  // namespace

TqvImagesAhead::~TqvImagesAhead() { Drop(); }

// The objects are made by the caller's thread and only sized on the workers.
DWORD WINAPI TqvImagesAhead::MakePaintBitmap(void* Parameter) {
  auto* ahead = static_cast<TqvImagesAhead*>(Parameter);
  try {
    ahead->FPaintBitmap->SetSize(ahead->FWidth, ahead->FHeight);
  } catch (...) {
    // Out of resources: the paint makes what it needs itself, where a failure is reported.
  }
  return 0;
}

DWORD WINAPI TqvImagesAhead::MakeImages(void* Parameter) {
  auto* ahead = static_cast<TqvImagesAhead*>(Parameter);
  try {
    for (std::unique_ptr<TqvBitmap>& image : ahead->FImages) ahead->MakeImage(*image, ahead->FWidth, ahead->FHeight);
  } catch (...) {
    // As above; an image not made is not handed over.
  }
  return 0;
}

void TqvImagesAhead::MakeImage(TqvBitmap& Image, int Width, int Height) { Image.CreateImage(Width, Height); }

void TqvImagesAhead::Start(int Width, int Height, bool PaintBitmap, int Images) {
  if (Width <= 0 || Height <= 0 || (!PaintBitmap && Images <= 0)) return;
  if ((FPaintThread || FImagesThread) && Width == FWidth && Height == FHeight &&
      PaintBitmap == (FPaintBitmap != nullptr) && Images == int(FImages.size()))
    return;
  Drop();
  FWidth = Width;
  FHeight = Height;
  // Without a thread the paint makes that bitmap itself, as without this call.
  if (PaintBitmap) {
    FPaintBitmap = std::make_unique<TBitmap>();
    FPaintBitmap->SetPixelFormat(pf24bit);
    FPaintThread = CreateThread(nullptr, 0, &MakePaintBitmap, this, 0, nullptr);
    if (!FPaintThread) FPaintBitmap.reset();
  }
  if (Images > 0) {
    for (int i = 0; i < Images; ++i) FImages.push_back(std::make_unique<TqvBitmap>());
    FImagesThread = CreateThread(nullptr, 0, &MakeImages, this, 0, nullptr);
    if (!FImagesThread) FImages.clear();
  }
  if (!FPaintThread && !FImagesThread) Drop();
}

std::unique_ptr<TBitmap> TqvImagesAhead::TakePaintBitmap(int Width, int Height) {
  if (!FPaintThread || Width != FWidth || Height != FHeight) return nullptr;
  EndImagesWorker(FPaintThread);
  if (!FPaintBitmap || FPaintBitmap->Width() != Width || FPaintBitmap->Height() != Height) {
    FPaintBitmap.reset();
    return nullptr;
  }
  return std::move(FPaintBitmap);
}

std::unique_ptr<TqvBitmap> TqvImagesAhead::TakeImage(int Width, int Height) {
  if (Width != FWidth || Height != FHeight) return nullptr;
  EndImagesWorker(FImagesThread);
  while (!FImages.empty()) {
    std::unique_ptr<TqvBitmap> image = std::move(FImages.back());
    FImages.pop_back();
    if (image->Width() == Width && image->Height() == Height) return image;
  }
  return nullptr;
}

void TqvImagesAhead::Drop() {
  EndImagesWorker(FPaintThread);
  EndImagesWorker(FImagesThread);
  FPaintBitmap.reset();
  FImages.clear();
  FWidth = FHeight = 0;
}
