// Tests of TqvImagesAhead: white bitmaps made on a worker for one size, handed over once and only
// at that size; and of the grid's paint options using them: the images come out as without them,
// whatever changed between the size change that asked for them and the paint.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "qvImagesAhead.h"
#include "qvpaintoptions.h"

namespace {

bool AllWhite(TqvBitmap& Image) {
  for (int y = 0; y < Image.Height(); ++y)
    for (int x = 0; x < Image.Width() * 3; ++x)
      if (Image.ScanLine(y)[x] != 0xFF) return false;
  return true;
}

bool AllWhite(TBitmap& Bitmap) {
  for (int y = 0; y < Bitmap.Height(); ++y)
    for (int x = 0; x < Bitmap.Width(); ++x)
      if (ColorToRGB(Bitmap.Canvas()->Pixels(x, y)) != RGB(255, 255, 255)) return false;
  return true;
}

// Every pixel of two images, compared; -1 when their sizes differ.
int Differences(TqvBitmap* A, TqvBitmap* B) {
  if (A == nullptr || B == nullptr) return A == B ? 0 : -1;
  if (A->Width() != B->Width() || A->Height() != B->Height()) return -1;
  int Count = 0;
  for (int y = 0; y < A->Height(); ++y)
    for (int x = 0; x < A->Width(); ++x)
      if (A->PixelColor(x, y) != B->PixelColor(x, y)) ++Count;
  return Count;
}

// Its images are made only once the test lets them, or after a deadline that only a paint bitmap
// waiting for them lets pass.
class THeldImagesAhead : public TqvImagesAhead {
 public:
  ~THeldImagesAhead() override {
    Release();
    Drop();
    CloseHandle(FReleased);
  }
  void Release() { SetEvent(FReleased); }
  // Set on the images' thread, read once it has ended.
  bool DeadlinePassed = false;

 protected:
  void MakeImage(TqvBitmap& Image, int Width, int Height) override {
    if (WaitForSingleObject(FReleased, 10000) != WAIT_OBJECT_0) DeadlinePassed = true;
    TqvImagesAhead::MakeImage(Image, Width, Height);
  }

 private:
  HANDLE FReleased = CreateEventW(nullptr, TRUE, FALSE, nullptr);
};

}  // namespace

TEST(QvImagesAhead, ThePaintBitmapIsHandedOverWhileTheImagesAreStillBeingMade) {
  THeldImagesAhead Ahead;
  Ahead.Start(40, 30, true, 1);
  std::unique_ptr<TBitmap> Paint = Ahead.TakePaintBitmap(40, 30);
  Ahead.Release();
  ASSERT_NE(Paint, nullptr);
  EXPECT_EQ(Paint->Width(), 40);
  EXPECT_TRUE(AllWhite(*Paint));
  std::unique_ptr<TqvBitmap> Image = Ahead.TakeImage(40, 30);
  ASSERT_NE(Image, nullptr);
  EXPECT_TRUE(AllWhite(*Image));
  EXPECT_FALSE(Ahead.DeadlinePassed);
}

TEST(QvImagesAhead, WhiteBitmapsOfTheSizeAskedForAreHandedOverOnce) {
  TqvImagesAhead Ahead;
  Ahead.Start(37, 5, true, 2);
  EXPECT_EQ(Ahead.TakePaintBitmap(37, 6), nullptr);
  EXPECT_EQ(Ahead.TakeImage(36, 5), nullptr);
  std::unique_ptr<TBitmap> Paint = Ahead.TakePaintBitmap(37, 5);
  ASSERT_NE(Paint, nullptr);
  EXPECT_EQ(Paint->Width(), 37);
  EXPECT_EQ(Paint->Height(), 5);
  EXPECT_EQ(Paint->BitsPerPixel(), 24);
  EXPECT_TRUE(AllWhite(*Paint));
  EXPECT_EQ(Ahead.TakePaintBitmap(37, 5), nullptr);
  for (int i = 0; i < 2; ++i) {
    std::unique_ptr<TqvBitmap> Image = Ahead.TakeImage(37, 5);
    ASSERT_NE(Image, nullptr) << i;
    EXPECT_EQ(Image->Width(), 37);
    EXPECT_EQ(Image->Height(), 5);
    EXPECT_TRUE(AllWhite(*Image)) << i;
    // Drawn on like any image.
    Image->SetPixelColor(3, 4, clRed);
    EXPECT_EQ(GetPixel(Image->DC(), 3, 4), RGB(255, 0, 0));
  }
  EXPECT_EQ(Ahead.TakeImage(37, 5), nullptr);

  // A new size drops what was made for the old one; no paint bitmap unless asked for.
  Ahead.Start(10, 10, false, 1);
  Ahead.Start(12, 9, false, 1);
  EXPECT_EQ(Ahead.TakeImage(10, 10), nullptr);
  EXPECT_EQ(Ahead.TakePaintBitmap(12, 9), nullptr);
  EXPECT_NE(Ahead.TakeImage(12, 9), nullptr);
  // Dropped, or freed with the work under way: nothing is left to take.
  Ahead.Start(8, 8, true, 3);
  Ahead.Drop();
  EXPECT_EQ(Ahead.TakeImage(8, 8), nullptr);
  TqvImagesAhead Freed;
  Freed.Start(800, 600, true, 3);
}

// The blended images of a stretched picture, built after the paint bitmap's size changed, are
// those built without anything made ahead, whatever changed in between.
TEST(QvImagesAhead, ThePaintOptionsBuildTheSameImagesWithThem) {
  TBitmap Picture;
  Picture.SetPixelFormat(pf24bit);
  Picture.SetSize(9, 7);
  for (int y = 0; y < 7; ++y)
    for (int x = 0; x < 9; ++x) Picture.Canvas()->SetPixels(x, y, TColor(RGB(x * 27, y * 35, (x * y * 5) & 255)));
  TPicture Holder;
  Holder.SetGraphic(&Picture);
  auto Configure = [&](TqvGridPaintOptions& Options) {
    Options.SetBackgroundDrawStyle(bdsStretch);
    Options.SetBackgroundBitmap(&Holder);
    Options.SetActiveRecordColor(clYellow);
    Options.SetAlternatingRowColor(clAqua);
    Options.SetBackgroundOptions({coBlendFixedColumn});
  };
  struct TCase {
    const char* What;
    std::function<void(TqvGridPaintOptions&, TBitmap&)> Between;
  };
  const TCase Cases[] = {
      {"nothing", [](TqvGridPaintOptions&, TBitmap&) {}},
      {"the size", [](TqvGridPaintOptions&, TBitmap& Paint) { Paint.SetSize(31, 17); }},
      {"the blended images",
       [](TqvGridPaintOptions& Options, TBitmap&) {
         Options.SetBackgroundOptions({coBlendActiveRecord, coBlendAlternatingRow, coBlendFixedColumn});
       }},
      {"the colour", [](TqvGridPaintOptions& Options, TBitmap&) { Options.FixedColumnColor = clRed; }},
  };
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.What);
    TBitmap Paint, ReferencePaint;
    Paint.SetPixelFormat(pf24bit);
    ReferencePaint.SetPixelFormat(pf24bit);
    Paint.SetSize(23, 13);
    ReferencePaint.SetSize(23, 13);
    TqvGridPaintOptions Options(nullptr, &Paint), Reference(nullptr, &ReferencePaint);
    Configure(Options);
    Configure(Reference);
    Options.SizeChanged();
    Case.Between(Options, Paint);
    Case.Between(Reference, ReferencePaint);
    Options.PrepareImages(false);
    Reference.PrepareImages(true);
    ASSERT_NE(Options.FixedColumnImage(), nullptr);
    EXPECT_EQ(Options.FixedColumnImage()->Width(), ReferencePaint.Width());
    EXPECT_EQ(Differences(Options.FixedColumnImage(), Reference.FixedColumnImage()), 0);
    EXPECT_EQ(Differences(Options.ActiveRecordImage(), Reference.ActiveRecordImage()), 0);
    EXPECT_EQ(Differences(Options.AlternatingRowImage(), Reference.AlternatingRowImage()), 0);
    // The tinted picture, not a white image.
    EXPECT_NE(Options.FixedColumnImage()->PixelColor(0, 0), Options.FixedColumnImage()->PixelColor(20, 12));
  }
}
