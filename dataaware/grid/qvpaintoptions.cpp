// This file implements TqvGridPaintOptions (see qvpaintoptions.h).
#include "qvpaintoptions.h"

#include "Grids.h"
#include "Jpeg.h"
#include "ScopeGuard.h"
#include "ScreenInfoDC.h"
#include "StraightStretch.h"

VELBOR_IMPLEMENT_CLASS(TqvGridPaintOptions)
VELBOR_PUBLISHED(TqvGridPaintOptions,
  Prop("AlternatingRowColor", &Self::AlternatingRowColor, &Self::SetAlternatingRowColor).Default(clNone),
  Prop("ActiveRecordColor", &Self::ActiveRecordColor, &Self::SetActiveRecordColor).Default(clNone),
  Prop("BackgroundOptions", &Self::BackgroundOptions, &Self::SetBackgroundOptions).Default(TqvBackgroundOptions{}),
  Prop("BackgroundBitmap", &Self::BackgroundBitmap, &Self::SetBackgroundBitmap),
  Prop("BackgroundDrawStyle", &Self::BackgroundDrawStyle, &Self::SetBackgroundDrawStyle).Default(bdsTile),
  Prop("AlternatingRowRegions", &Self::AlternatingRowRegions, &Self::SetAlternatingRowRegions)
      .Default(TqvAlternatingRowRegions{arrFixedColumns, arrDataColumns, arrActiveDataColumn}),
  Prop("FastRecordScrolling", &Self::FastRecordScrolling).Default(true))

namespace {

// The screen shows more than 256 colours: the blended images are worth building.
bool ScreenHasTrueColour() { return ScreenBitsPerPixel() > 8; }

}  // namespace

TqvGridPaintOptions::TqvGridPaintOptions(TCustomGrid* Grid, TBitmap* PaintBitmap)
    : FGrid(Grid), FPaintBitmap(PaintBitmap), FBackgroundBitmap(std::make_unique<TPicture>()) {
  FBackgroundBitmap->OwnerObject = this;
}

TqvGridPaintOptions::~TqvGridPaintOptions() = default;

void TqvGridPaintOptions::InvalidateGrid() {
  if (FGrid != nullptr) FGrid->Invalidate();
}

void TqvGridPaintOptions::Rebuild() {
  FRebuildImages = true;
  InvalidateGrid();
}

void TqvGridPaintOptions::SetAlternatingRowRegions(TqvAlternatingRowRegions Value) {
  if (FAlternatingRowRegions == Value) return;
  FAlternatingRowRegions = Value;
  InvalidateGrid();
}

void TqvGridPaintOptions::SetAlternatingRowColor(TColor Value) {
  if (FAlternatingRowColor == Value) return;
  FAlternatingRowColor = Value;
  Rebuild();
}

void TqvGridPaintOptions::SetActiveRecordColor(TColor Value) {
  if (FActiveRecordColor == Value) return;
  FActiveRecordColor = Value;
  Rebuild();
}

void TqvGridPaintOptions::SetBackgroundOptions(TqvBackgroundOptions Value) {
  if (FBackgroundOptions == Value) return;
  FBackgroundOptions = Value;
  if (FGrid != nullptr) Rebuild();
}

void TqvGridPaintOptions::SetBackgroundDrawStyle(TqvBackgroundDrawStyle Value) {
  if (FBackgroundDrawStyle == Value) return;
  FBackgroundDrawStyle = Value;
  Rebuild();
}

void TqvGridPaintOptions::SetBackgroundBitmap(TPicture* Value) {
  FBackgroundBitmap->Assign(Value);
  // The grid's first paint draws the picture: a JPEG one is decoded meanwhile on a worker thread.
  if (auto* Jpeg = dynamic_cast<TJPEGImage*>(FBackgroundBitmap->Graphic())) Jpeg->DecodeAhead(true);
  if (FGrid != nullptr) Rebuild();
}

TCanvas* TqvGridPaintOptions::GetPaintCanvas() { return FPaintBitmap != nullptr ? FPaintBitmap->Canvas() : nullptr; }

bool TqvGridPaintOptions::HasBackgroundPicture() const { return FBackgroundBitmap->Width() > 0; }

bool TqvGridPaintOptions::HasDataCellBackground() const {
  return FBackgroundImage != nullptr && FBackgroundOptions.Contains(coFillDataCells);
}

bool TqvGridPaintOptions::WantsActiveRecordImage() const {
  return HasBackgroundPicture() && FActiveRecordColor != clNone && FBackgroundOptions.Contains(coBlendActiveRecord);
}

bool TqvGridPaintOptions::WantsAlternatingRowImage() const {
  return HasBackgroundPicture() && FAlternatingRowColor != clNone && !FAlternatingRowRegions.Empty() &&
         FBackgroundOptions.Contains(coBlendAlternatingRow);
}

bool TqvGridPaintOptions::WantsFixedColumnImage() const {
  return HasBackgroundPicture() && FBackgroundOptions.Contains(coBlendFixedColumn);
}

void TqvGridPaintOptions::SizeChanged() {
  FRebuildImages = true;
  if (!HasBackgroundPicture() || FPaintBitmap == nullptr) return;
  TSize Size = GridSize();
  // The paint grows its bitmap only; the blended images are made at the grid's size.
  bool Grows = FPaintBitmap->Width() < Size.cx || FPaintBitmap->Height() < Size.cy;
  int Images = 0;
  if (ScreenHasTrueColour())
    Images = int(WantsActiveRecordImage()) + int(WantsAlternatingRowImage()) + int(WantsFixedColumnImage());
  FImagesAhead.Start(Size.cx, Size.cy, Grows, Images);
}

TSize TqvGridPaintOptions::GridSize() const {
  if (FGrid == nullptr) return TSize{FPaintBitmap ? FPaintBitmap->Width() : 0, FPaintBitmap ? FPaintBitmap->Height() : 0};
  return TSize{FGrid->Width(), FGrid->Height()};
}

void TqvGridPaintOptions::Assign(TPersistent* Source) {
  if (auto* Other = dynamic_cast<TqvGridPaintOptions*>(Source)) {
    FAlternatingRowColor = Other->FAlternatingRowColor;
    FActiveRecordColor = Other->FActiveRecordColor;
    FBackgroundOptions = Other->FBackgroundOptions;
    FBackgroundBitmap->Assign(Other->FBackgroundBitmap.get());
    FBackgroundDrawStyle = Other->FBackgroundDrawStyle;
    FAlternatingRowRegions = Other->FAlternatingRowRegions;
    FastRecordScrolling = Other->FastRecordScrolling;
    Rebuild();
    return;
  }
  TPersistent::Assign(Source);
}

void TqvGridPaintOptions::PrepareImages(bool Force) {
  if (!Force && !FRebuildImages) return;
  // Whatever was made ahead and not taken was made for settings that changed since: not kept.
  TScopeGuard Clear([&] {
    FRebuildImages = false;
    FImagesAhead.Drop();
  });
  if (FPaintBitmap == nullptr) return;
  TSize Size = GridSize();
  if (Size.cx <= 0 || Size.cy <= 0) return;
  // 1. The paint bitmap, white, the grid's size.
  FPaintBitmap->SetSize(Size.cx, Size.cy);
  TCanvas* Canvas = FPaintBitmap->Canvas();
  Canvas->Brush()->SetStyle(bsSolid);
  Canvas->Brush()->SetColor(clWhite);
  Canvas->FillRect(Rect(0, 0, Size.cx, Size.cy));
  // 2. The picture over it.
  TGraphic* Picture = FBackgroundBitmap->Graphic();
  int PW = FBackgroundBitmap->Width(), PH = FBackgroundBitmap->Height();
  bool HasPicture = Picture != nullptr && PW > 0 && PH > 0;
  if (HasPicture) {
    switch (FBackgroundDrawStyle) {
      case bdsTile:
        for (int j = 0; j <= Size.cy / PH; ++j)
          for (int i = 0; i <= Size.cx / PW; ++i) Canvas->Draw(i * PW, j * PH, Picture);
        break;
      case bdsStretch:
        // Written straight into the bitmap's bits, as GDI would stretch it but in a fraction of
        // the time (the grid's first paint waits for it); GDI draws what that cannot.
        if (!ScaleStraight(BitmapOf(Picture), FPaintBitmap)) Canvas->StretchDraw(Rect(0, 0, Size.cx, Size.cy), Picture);
        break;
      case bdsTopLeft: Canvas->Draw(0, 0, Picture); break;
      case bdsCenter: Canvas->Draw((Size.cx - PW) / 2, (Size.cy - PH) / 2, Picture); break;
    }
  }
  // 3. The blended images, on screens that can show them.
  if (!ScreenHasTrueColour()) return;
  // Only data cells are drawn from the plain picture; other images are tinted copies of it.
  if (HasPicture && FBackgroundOptions.Contains(coFillDataCells)) {
    FBackgroundImage = std::make_unique<TBitmap>();
    FBackgroundImage->Assign(FPaintBitmap);
  } else {
    FBackgroundImage.reset();
  }
  // A full-size copy of the paint bitmap, in an image made ahead for this size when there is one.
  auto Copied = [&]() {
    std::unique_ptr<TqvBitmap> Image = FImagesAhead.TakeImage(Size.cx, Size.cy);
    if (!Image) {
      Image = std::make_unique<TqvBitmap>();
      Image->CreateImage(Size.cx, Size.cy);
    }
    BitBlt(Image->DC(), 0, 0, Size.cx, Size.cy, Canvas->Handle(), 0, 0, SRCCOPY);
    return Image;
  };
  auto Tinted = [&](std::unique_ptr<TqvBitmap>& Image, bool Wanted, TColor Color) {
    if (!Wanted) {
      Image.reset();
      return;
    }
    Image = Copied();
    Image->Tint(Color);
  };
  Tinted(FActiveRecordImage, HasPicture && WantsActiveRecordImage(), FActiveRecordColor);
  Tinted(FAlternatingRowImage, HasPicture && WantsAlternatingRowImage(), FAlternatingRowColor);
  if (HasPicture && FBackgroundOptions.Contains(coBlendFixedRow)) {
    // The top strip, as high as the first row; refreshed, never freed here.
    int StripHeight = FGrid != nullptr && FGrid->RowCount() > 0 ? FGrid->RowHeights(0) : Size.cy;
    if (!FFixedRowImage) FFixedRowImage = std::make_unique<TqvBitmap>();
    FFixedRowImage->CreateImage(Size.cx, std::max(StripHeight, 1));
    BitBlt(FFixedRowImage->DC(), 0, 0, Size.cx, StripHeight, Canvas->Handle(), 0, 0, SRCCOPY);
    FFixedRowImage->Tint(FixedRowColor);
  }
  if (HasPicture && WantsFixedColumnImage()) {
    FFixedColumnImage = Copied();
    if (FGrid == nullptr || FGrid->FixedColor() != clNone) FFixedColumnImage->Tint(FixedColumnColor);
  } else {
    FFixedColumnImage.reset();
  }
}
