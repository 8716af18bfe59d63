// Tests of the image list: masked adding with a transparent colour, drawing in the normal,
// selected and disabled states, editing, change links, the images kept in form data, and the
// images kept before the common controls' list is made.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Filer.h"
#include "ImageList.h"
#include "Streams.h"

namespace {

// 16x16: fuchsia (the transparent colour) around a blue square from (4,4) to (11,11).
std::unique_ptr<TBitmap> Glyph(TColor Square = clBlue) {
  auto b = std::make_unique<TBitmap>();
  b->SetPixelFormat(pf24bit);
  b->SetSize(16, 16);
  b->Canvas()->Brush()->SetColor(clFuchsia);
  b->Canvas()->FillRect(Rect(0, 0, 16, 16));
  b->Canvas()->Brush()->SetColor(Square);
  b->Canvas()->FillRect(Rect(4, 4, 12, 12));
  return b;
}

std::unique_ptr<TBitmap> White(int W, int H) {
  auto b = std::make_unique<TBitmap>();
  b->SetPixelFormat(pf24bit);
  b->SetSize(W, H);
  b->Canvas()->Brush()->SetColor(clWhite);
  b->Canvas()->FillRect(Rect(0, 0, W, H));
  return b;
}

class TListener : public TObject {
 public:
  int Count = 0;
  TObject* Sender = nullptr;
  void Changed(TObject* S) {
    ++Count;
    Sender = S;
  }
};

class ImageListTest : public ::testing::Test {
 protected:
  TImageList List{nullptr, 16, 16};
};

}  // namespace

TEST_F(ImageListTest, AddMaskedLeavesTheTransparentColourOut) {
  auto glyph = Glyph();
  EXPECT_EQ(List.AddMasked(glyph.get(), clFuchsia), 0);
  EXPECT_EQ(List.Count(), 1);
  EXPECT_EQ(glyph->Canvas()->Pixels(0, 0), clFuchsia) << "the caller's bitmap is not changed";

  auto dest = White(20, 20);
  List.Draw(dest->Canvas(), 2, 2, 0);
  EXPECT_EQ(dest->Canvas()->Pixels(2, 2), clWhite);
  EXPECT_EQ(dest->Canvas()->Pixels(8, 8), clBlue);
  EXPECT_EQ(dest->Canvas()->Pixels(13, 13), clBlue);
  EXPECT_EQ(dest->Canvas()->Pixels(14, 14), clWhite);

  // A background colour fills the transparent pixels.
  List.SetBkColor(clYellow);
  List.Draw(dest->Canvas(), 2, 2, 0);
  EXPECT_EQ(dest->Canvas()->Pixels(2, 2), clYellow);
}

TEST_F(ImageListTest, AWideBitmapAddsSeveralImages) {
  TBitmap strip;
  strip.SetPixelFormat(pf24bit);
  strip.SetSize(48, 16);
  strip.Canvas()->Brush()->SetColor(clRed);
  strip.Canvas()->FillRect(Rect(0, 0, 16, 16));
  strip.Canvas()->Brush()->SetColor(clGreen);
  strip.Canvas()->FillRect(Rect(16, 0, 32, 16));
  strip.Canvas()->Brush()->SetColor(clBlue);
  strip.Canvas()->FillRect(Rect(32, 0, 48, 16));
  EXPECT_EQ(List.Add(&strip, nullptr), 0);
  EXPECT_EQ(List.Count(), 3);
  TBitmap image;
  List.GetBitmap(1, &image);
  EXPECT_EQ(image.Width(), 16);
  EXPECT_EQ(image.Canvas()->Pixels(5, 5), clGreen);

  List.Move(0, 2);  // red goes last, the others move up
  List.GetBitmap(0, &image);
  EXPECT_EQ(image.Canvas()->Pixels(5, 5), clGreen);
  List.GetBitmap(2, &image);
  EXPECT_EQ(image.Canvas()->Pixels(5, 5), clRed);

  List.Delete(0);
  EXPECT_EQ(List.Count(), 2);
  List.GetBitmap(0, &image);
  EXPECT_EQ(image.Canvas()->Pixels(5, 5), clBlue);
  EXPECT_THROW(List.Delete(2), EInvalidOperation);
  EXPECT_THROW(List.GetBitmap(-1, &image), EInvalidOperation);

  List.Clear();
  EXPECT_EQ(List.Count(), 0);
}

TEST_F(ImageListTest, ReplaceKeepsTheIndex) {
  auto blue = Glyph(clBlue), green = Glyph(clGreen);
  List.AddMasked(blue.get(), clFuchsia);
  List.AddMasked(blue.get(), clFuchsia);
  List.ReplaceMasked(0, green.get(), clFuchsia);
  auto dest = White(16, 16);
  List.Draw(dest->Canvas(), 0, 0, 0);
  EXPECT_EQ(dest->Canvas()->Pixels(6, 6), clGreen);
  EXPECT_EQ(dest->Canvas()->Pixels(1, 1), clWhite) << "the replacement is masked too";
  EXPECT_EQ(List.Count(), 2);
}

TEST_F(ImageListTest, SelectedAndDisabledStates) {
  auto glyph = Glyph();
  List.AddMasked(glyph.get(), clFuchsia);

  auto selected = White(16, 16);
  List.Draw(selected->Canvas(), 0, 0, 0, dsSelected, itImage);
  // Half way from blue to the highlight colour; the transparent pixels stay.
  TColor blended = selected->Canvas()->Pixels(6, 6);
  COLORREF hl = ColorToRGB(clHighlight);
  EXPECT_NEAR(GetRValue(blended), GetRValue(hl) / 2, 2);
  EXPECT_NEAR(GetGValue(blended), GetGValue(hl) / 2, 2);
  EXPECT_NEAR(GetBValue(blended), (255 + GetBValue(hl)) / 2, 2);
  EXPECT_EQ(selected->Canvas()->Pixels(0, 0), clWhite);

  auto focused = White(16, 16);
  List.Draw(focused->Canvas(), 0, 0, 0, dsFocus, itImage);
  EXPECT_NEAR(GetRValue(focused->Canvas()->Pixels(6, 6)), GetRValue(hl) / 4, 2) << "a quarter of the way";

  // Disabled: the shape in the shadow colour, its highlight one pixel down and right.
  auto disabled = White(20, 20);
  List.Draw(disabled->Canvas(), 0, 0, 0, false);
  TColor shadow = TColor(ColorToRGB(clBtnShadow));
  TColor highlight = TColor(ColorToRGB(clBtnHighlight));
  EXPECT_EQ(disabled->Canvas()->Pixels(4, 4), shadow);
  EXPECT_EQ(disabled->Canvas()->Pixels(11, 11), shadow);
  EXPECT_EQ(disabled->Canvas()->Pixels(12, 12), highlight);
  EXPECT_EQ(disabled->Canvas()->Pixels(12, 5), highlight);
  EXPECT_EQ(disabled->Canvas()->Pixels(2, 2), clWhite);
  EXPECT_EQ(disabled->Canvas()->Pixels(13, 13), clWhite);

  auto mask = White(16, 16);
  List.Draw(mask->Canvas(), 0, 0, 0, dsNormal, itMask);
  EXPECT_EQ(mask->Canvas()->Pixels(6, 6), clBlack);
  EXPECT_EQ(mask->Canvas()->Pixels(1, 1), clWhite);
}

TEST_F(ImageListTest, ChangeLinksHearOfChangesUntilTheyLeave) {
  TListener a, b;
  auto link = std::make_unique<TChangeLink>();
  link->OnChange = TNotifyEvent(&a, &TListener::Changed);
  TChangeLink other;
  other.OnChange = TNotifyEvent(&b, &TListener::Changed);
  List.RegisterChanges(link.get());
  List.RegisterChanges(&other);
  EXPECT_EQ(link->Sender, &List);

  auto glyph = Glyph();
  List.AddMasked(glyph.get(), clFuchsia);
  EXPECT_EQ(a.Count, 1);
  EXPECT_EQ(a.Sender, &List);
  EXPECT_EQ(b.Count, 1);

  List.UnRegisterChanges(&other);
  EXPECT_EQ(other.Sender, nullptr);
  link.reset();  // a link that goes away unregisters itself
  List.AddMasked(glyph.get(), clFuchsia);
  EXPECT_EQ(a.Count, 1);
  EXPECT_EQ(b.Count, 1);

  // Updates are told once, at the end.
  TChangeLink third;
  third.OnChange = TNotifyEvent(&b, &TListener::Changed);
  List.RegisterChanges(&third);
  List.BeginUpdate();
  List.AddMasked(glyph.get(), clFuchsia);
  List.Delete(0);
  EXPECT_EQ(b.Count, 1);
  List.EndUpdate();
  EXPECT_EQ(b.Count, 2);

  // A list that goes away leaves its links without a sender.
  TChangeLink survivor;
  {
    TImageList shortLived(nullptr, 8, 8);
    shortLived.RegisterChanges(&survivor);
  }
  EXPECT_EQ(survivor.Sender, nullptr);
}

TEST_F(ImageListTest, ANewSizeEmptiesTheList) {
  auto glyph = Glyph();
  List.AddMasked(glyph.get(), clFuchsia);
  List.SetWidth(24);
  EXPECT_EQ(List.Count(), 0);
  EXPECT_EQ(List.Width(), 24);
  int cx = 0, cy = 0;
  ImageList_GetIconSize(List.Handle(), &cx, &cy);
  EXPECT_EQ(cx, 24);
  EXPECT_EQ(cy, 16);
}

TEST_F(ImageListTest, ImagesAreKeptInFormData) {
  auto blue = Glyph(clBlue), green = Glyph(clGreen);
  List.SetName("Images1");
  List.AddMasked(blue.get(), clFuchsia);
  List.AddMasked(green.get(), clFuchsia);
  String text = WriteComponentToText(&List);
  EXPECT_NE(text.find("Bitmap = {"), String::npos) << text;

  TImageList copy(nullptr, 16, 16);
  ReadComponentFromText(&copy, text, "test");
  ASSERT_EQ(copy.Count(), 2);
  auto dest = White(32, 16);
  copy.Draw(dest->Canvas(), 0, 0, 0);
  copy.Draw(dest->Canvas(), 16, 0, 1);
  EXPECT_EQ(dest->Canvas()->Pixels(6, 6), clBlue);
  EXPECT_EQ(dest->Canvas()->Pixels(22, 6), clGreen);
  EXPECT_EQ(dest->Canvas()->Pixels(1, 1), clWhite) << "masks survive";
  EXPECT_EQ(dest->Canvas()->Pixels(17, 1), clWhite);
}

// --- The common controls' list made late ----------------------------------------------------------

namespace {

// How an image goes into the lists compared below.
enum TAddKind { akMasked, akWithMask, akStrip, akIcon };

// 16 wide per image: the glyph in Square, or a strip of three glyphs (red, green, blue).
void AddTo(TCustomImageList& List, TAddKind Kind, TColor Square) {
  switch (Kind) {
    case akMasked: {
      auto glyph = Glyph(Square);
      List.AddMasked(glyph.get(), clFuchsia);
      break;
    }
    case akWithMask: {
      auto glyph = Glyph(Square);
      TBitmap mask;
      mask.Assign(glyph.get());
      mask.Mask(clFuchsia);
      List.Add(glyph.get(), &mask);
      break;
    }
    case akStrip: {
      TBitmap strip;
      strip.SetPixelFormat(pf24bit);
      strip.SetSize(48, 16);
      strip.Canvas()->Brush()->SetColor(clFuchsia);
      strip.Canvas()->FillRect(Rect(0, 0, 48, 16));
      const TColor colours[] = {clRed, clGreen, clBlue};
      for (int i = 0; i < 3; ++i) {
        strip.Canvas()->Brush()->SetColor(colours[i]);
        strip.Canvas()->FillRect(Rect(16 * i + 2, 2, 16 * i + 14, 14));
      }
      List.AddMasked(&strip, clFuchsia);
      break;
    }
    case akIcon: {
      auto glyph = Glyph(Square);
      TOwnedBitmap monochrome(glyph->CreateMaskHandle(clFuchsia));
      TBitmap copy;
      copy.Assign(glyph.get());
      TOwnedBitmap colour(copy.ReleaseHandle());
      ICONINFO info{TRUE, 0, 0, monochrome, colour};
      TIcon icon;
      icon.SetHandle(::CreateIconIndirect(&info));
      List.AddIcon(&icon);
      break;
    }
  }
}

// Every image of the list drawn side by side on yellow (the transparent pixels stay yellow).
std::unique_ptr<TBitmap> DrawAll(TCustomImageList& List, TDrawingStyle Style = dsNormal, bool Enabled = true) {
  int count = List.Count();
  auto b = std::make_unique<TBitmap>();
  b->SetPixelFormat(pf24bit);
  b->SetSize(std::max(1, 18 * count), 18);
  b->Canvas()->Brush()->SetColor(clYellow);
  b->Canvas()->FillRect(Rect(0, 0, b->Width(), 18));
  for (int i = 0; i < count; ++i) List.Draw(b->Canvas(), 18 * i + 1, 1, i, Style, itImage, Enabled);
  return b;
}

// The first pixel where the two bitmaps differ, empty when they are the same.
std::string FirstDifference(TBitmap& A, TBitmap& B) {
  if (A.Width() != B.Width() || A.Height() != B.Height()) return "sizes differ";
  for (int y = 0; y < A.Height(); ++y)
    for (int x = 0; x < A.Width(); ++x)
      if (A.Canvas()->Pixels(x, y) != B.Canvas()->Pixels(x, y))
        return "(" + std::to_string(x) + "," + std::to_string(y) + ")";
  return "";
}

}  // namespace

// Images given before the handle is asked for are kept here, counted and indexed as the list
// would, and reach the common controls' list in order, masks included: what is drawn then is what
// a list given them at once draws.
TEST(ImageListLate, ImagesKeptBeforeTheHandleDrawAsAListMadeAtOnce) {
  struct TCase {
    const char* Name;
    std::vector<TAddKind> Kinds;
    int Count;
  } cases[] = {
      {"masked", {akMasked, akMasked}, 2},
      {"with a mask", {akWithMask}, 1},
      {"a strip", {akStrip}, 3},
      {"an icon", {akIcon}, 1},
      {"mixed", {akMasked, akStrip, akIcon, akWithMask}, 6},
  };
  const TColor squares[] = {clBlue, clGreen, clRed, clNavy};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TImageList late(nullptr, 16, 16), early(nullptr, 16, 16);
    ASSERT_NE(early.Handle(), nullptr);
    for (std::size_t i = 0; i < c.Kinds.size(); ++i) {
      AddTo(late, c.Kinds[i], squares[i]);
      AddTo(early, c.Kinds[i], squares[i]);
      EXPECT_EQ(late.Count(), early.Count());
    }
    EXPECT_FALSE(late.HandleAllocated()) << "adding does not make the list";
    EXPECT_EQ(late.Count(), c.Count);
    for (TDrawingStyle style : {dsNormal, dsSelected}) {
      auto drawnLate = DrawAll(late, style), drawnEarly = DrawAll(early, style);
      EXPECT_EQ(FirstDifference(*drawnLate, *drawnEarly), "") << "style " << int(style);
    }
    EXPECT_TRUE(late.HandleAllocated()) << "drawing makes the list";
    EXPECT_EQ(ImageList_GetImageCount(late.Handle()), c.Count);
    auto disabledLate = DrawAll(late, dsNormal, false), disabledEarly = DrawAll(early, dsNormal, false);
    EXPECT_EQ(FirstDifference(*disabledLate, *disabledEarly), "");
  }
}

// What the list draws is what the common controls draw for the same image added to their own
// list directly.
TEST(ImageListLate, DrawingIsTheCommonControlsOwn) {
  auto glyph = Glyph(clBlue);
  TImageList list(nullptr, 16, 16);
  list.AddMasked(glyph.get(), clFuchsia);

  HIMAGELIST reference = ImageList_Create(16, 16, ILC_COLOR24 | ILC_MASK, 4, 4);
  ASSERT_NE(reference, nullptr);
  TBitmap copy;
  copy.Assign(glyph.get());
  TOwnedBitmap bits(copy.ReleaseHandle());
  ASSERT_EQ(ImageList_AddMasked(reference, bits, ColorToRGB(clFuchsia)), 0);
  auto expected = White(20, 20), drawn = White(20, 20);
  expected->Canvas()->Brush()->SetColor(clYellow);
  expected->Canvas()->FillRect(Rect(0, 0, 20, 20));
  drawn->Canvas()->Brush()->SetColor(clYellow);
  drawn->Canvas()->FillRect(Rect(0, 0, 20, 20));
  ImageList_Draw(reference, 0, expected->Canvas()->Handle(), 2, 2, ILD_NORMAL);
  ImageList_Destroy(reference);
  expected->Modified = true;
  list.Draw(drawn->Canvas(), 2, 2, 0);
  EXPECT_EQ(FirstDifference(*drawn, *expected), "");
  EXPECT_EQ(drawn->Canvas()->Pixels(2, 2), clYellow);
  EXPECT_EQ(drawn->Canvas()->Pixels(8, 8), clBlue);
}

// Images added after the list is made follow those kept before it.
TEST(ImageListLate, ImagesAddedBeforeAndAfterTheHandleKeepTheirOrder) {
  TImageList list(nullptr, 16, 16);
  auto blue = Glyph(clBlue), green = Glyph(clGreen), red = Glyph(clRed);
  EXPECT_EQ(list.AddMasked(blue.get(), clFuchsia), 0);
  EXPECT_EQ(list.AddMasked(green.get(), clFuchsia), 1);
  ASSERT_NE(list.Handle(), nullptr);
  EXPECT_EQ(list.AddMasked(red.get(), clFuchsia), 2);
  ASSERT_EQ(list.Count(), 3);
  auto drawn = DrawAll(list);
  EXPECT_EQ(drawn->Canvas()->Pixels(1 + 8, 9), clBlue);
  EXPECT_EQ(drawn->Canvas()->Pixels(19 + 8, 9), clGreen);
  EXPECT_EQ(drawn->Canvas()->Pixels(37 + 8, 9), clRed);
  EXPECT_EQ(drawn->Canvas()->Pixels(37 + 1, 2), clYellow) << "masked";
}

// Editing kept images: replaced, deleted, cleared, emptied by a new size, copied and stored in
// form data, each before the handle exists.
TEST(ImageListLate, KeptImagesCanBeEditedBeforeTheHandle) {
  auto blue = Glyph(clBlue), green = Glyph(clGreen), red = Glyph(clRed);
  {
    TImageList list(nullptr, 16, 16);
    list.AddMasked(blue.get(), clFuchsia);
    list.AddMasked(green.get(), clFuchsia);
    list.ReplaceMasked(0, red.get(), clFuchsia);
    list.Delete(1);
    ASSERT_EQ(list.Count(), 1);
    EXPECT_THROW(list.Delete(1), EInvalidOperation);
    auto drawn = DrawAll(list);
    EXPECT_EQ(drawn->Canvas()->Pixels(9, 9), clRed);
    EXPECT_EQ(drawn->Canvas()->Pixels(2, 2), clYellow);
  }
  {
    TImageList list(nullptr, 16, 16);
    list.AddMasked(blue.get(), clFuchsia);
    EXPECT_THROW(list.Replace(1, green.get(), nullptr), EInvalidOperation);
    list.Clear();
    EXPECT_EQ(list.Count(), 0);
    EXPECT_EQ(ImageList_GetImageCount(list.Handle()), 0) << "cleared images do not come back";
  }
  {
    TImageList list(nullptr, 16, 16);
    list.AddMasked(blue.get(), clFuchsia);
    list.SetWidth(24);
    EXPECT_EQ(list.Count(), 0);
    EXPECT_EQ(ImageList_GetImageCount(list.Handle()), 0);
  }
  {
    TImageList source(nullptr, 16, 16), copy(nullptr, 16, 16);
    source.AddMasked(blue.get(), clFuchsia);
    source.AddMasked(green.get(), clFuchsia);
    copy.Assign(&source);
    ASSERT_EQ(copy.Count(), 2);
    auto a = DrawAll(source), b = DrawAll(copy);
    EXPECT_EQ(FirstDifference(*a, *b), "");
  }
}

// A deferred fill runs once, when the images are first counted, drawn, read or added to, before
// what asked; it is told to no change link; emptying the list or a new size drops it.
TEST(ImageListLate, DeferredImagesAreAddedWhenFirstNeeded) {
  auto blue = Glyph(clBlue), green = Glyph(clGreen), red = Glyph(clRed);
  using TFirstUse = std::function<void(TImageList&)>;
  struct TCase {
    const char* Name;
    TFirstUse Use;
    int Count;  // afterwards
    int Fills;
    int Told;  // changes heard
  } cases[] = {
      {"counted", [](TImageList& l) { EXPECT_EQ(l.Count(), 2); }, 2, 1, 0},
      {"drawn", [](TImageList& l) { DrawAll(l); }, 2, 1, 0},
      {"its handle", [](TImageList& l) { EXPECT_EQ(ImageList_GetImageCount(l.Handle()), 2); }, 2, 1, 0},
      {"added to", [&](TImageList& l) { EXPECT_EQ(l.AddMasked(red.get(), clFuchsia), 2); }, 3, 1, 1},
      {"an image read",
       [](TImageList& l) {
         TBitmap b;
         l.GetBitmap(1, &b);
         EXPECT_EQ(b.Canvas()->Pixels(8, 8), clGreen);
       },
       2, 1, 0},
      {"an image deleted", [](TImageList& l) { l.Delete(0); }, 1, 1, 1},
      {"cleared", [](TImageList& l) { l.Clear(); }, 0, 0, 1},
      {"resized", [](TImageList& l) { l.SetWidth(24); }, 0, 0, 1},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TImageList list(nullptr, 16, 16);
    TListener listener;
    list.OnChange = TNotifyEvent(&listener, &TListener::Changed);
    int fills = 0;
    list.SetDeferredImages([&] {
      ++fills;
      list.AddMasked(blue.get(), clFuchsia);
      list.AddMasked(green.get(), clFuchsia);
    });
    EXPECT_TRUE(list.ImagesDeferred());
    EXPECT_EQ(fills, 0);
    c.Use(list);
    EXPECT_FALSE(list.ImagesDeferred());
    EXPECT_EQ(list.Count(), c.Count);
    EXPECT_EQ(fills, c.Fills);
    EXPECT_EQ(listener.Count, c.Told) << "only the user's own change is told";
  }
}
