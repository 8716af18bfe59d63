// Tests of the side bar: how pages are stacked when one is expanded, the paint's layout moving
// each page once and pages' windows made in place, pages expanded by a real click
// on their title band (before their OnClick) and a disabled page ignoring it, button groups
// released by clicks and by SetDown, the buttons parked above and below a scrolled page, a page
// painted once as it shows or scrolls (its buttons moved before its paint takes its region), the
// colours the record window sets read back from the screen, erasing left to the bar's and pages'
// paints (which cover their whole client areas), image sizes passed from the bar to
// its pages and buttons once, the scroll arrows above buttons added later, the caption editor
// ending its edit from its own key, and a whole bar read from a description and written back.
#include "Component.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <vector>

#include "Filer.h"
#include "Forms.h"
#include "ImageList.h"
#include "OxLookOut.h"
#include "UiTestSupport.h"

namespace {

// A real left click at a point of the screen.
void RealClick(TPoint P) { ClickAt(P); }

void ClickMiddle(TControl* C, int Y = -1) {
  RealClick(C->ClientToScreen(TPoint(C->Width() / 2, Y < 0 ? C->Height() / 2 : Y)));
}

// A shown form holding a flat bar 120 x 400 with five pages.
class LookOutTest : public ::testing::Test, public TObject {
 protected:
  void SetUp() override {
    RegisterOxLookOut();
    Form = CreateForm<TForm>(nullptr);
    Form->SetBounds(50, 50, 320, 460);
    Bar = new TOxLookOut(Form);
    Bar->SetParent(Form);
    Bar->SetFlatButtons(true);
    Bar->SetBounds(0, 0, 120, 400);
    for (int i = 0; i < 5; ++i) {
      auto* page = new TOxLookOutPage(Form);
      page->SetCaption("Page " + std::to_string(i + 1));
      page->SetParent(Bar);
      page->OnClick = TNotifyEvent(this, &LookOutTest::PageClicked);
      Pages.push_back(page);
    }
    Form->Show();
    Activate(Form);
  }
  void TearDown() override {
    Form->Free();
    PumpPending();
  }
 public:
  void PageClicked(TObject* Sender) {
    Clicks.push_back(Sender);
    ActiveAtClick.push_back(Bar->GetActivePage());
  }
 protected:
  COLORREF ScreenPixel(TControl* C, int X, int Y) {
    TPoint p = C->ClientToScreen(TPoint(X, Y));
    return GetPixel(TWindowDC(), p.X, p.Y);
  }
  TForm* Form = nullptr;
  TOxLookOut* Bar = nullptr;
  std::vector<TOxLookOutPage*> Pages;
  std::vector<TObject*> Clicks;
  std::vector<TOxLookOutPage*> ActiveAtClick;
};

std::vector<int> Tops(const std::vector<TOxLookOutPage*>& Pages) {
  std::vector<int> tops;
  for (auto* p : Pages) tops.push_back(p->Top());
  return tops;
}

TEST_F(LookOutTest, ExpandedPageStacksEarlierPagesOnTopAndLaterOnesAtTheBottom) {
  Bar->SetActivePage(Pages[2]);
  EXPECT_EQ(Bar->GetActivePage(), Pages[2]);
  EXPECT_EQ(Tops(Pages), (std::vector<int>{0, 20, 40, 359, 379}));
  for (auto* p : Pages) EXPECT_EQ(p->Height(), 320);
  // The list of pages keeps the order they joined; outside it is an error.
  EXPECT_EQ(Bar->GetPageCount(), 5);
  EXPECT_EQ(Bar->GetPage(4), Pages[4]);
  EXPECT_THROW(Bar->GetPage(5), EListError);
  EXPECT_THROW(Bar->GetPage(-1), EListError);

  // An invisible page does not count: the pages after it take its place.
  Pages[1]->SetVisible(false);
  Bar->SetActivePage(Pages[3]);
  EXPECT_EQ(Pages[0]->Top(), 0);
  EXPECT_EQ(Pages[2]->Top(), 20);
  EXPECT_EQ(Pages[3]->Top(), 40);
  EXPECT_EQ(Pages[4]->Top(), 400 - 20 - 2 + 1);
  EXPECT_EQ(Pages[3]->Height(), 400 - 3 * 20);

  // A page that cannot be shown falls back to the last visible one.
  Bar->SetActivePage(Pages[1]);
  EXPECT_EQ(Bar->GetActivePage(), Pages[4]);
  Bar->SetActivePage(nullptr);
  EXPECT_EQ(Bar->GetActivePage(), Pages[4]);
}

// Notes when a control's paint starts and ends, and when a posted message reaches it.
class TPeintureEtMessages : public TObject {
 public:
  std::vector<String> Journal;
  void Hook(TMessage& Message) {
    if (Message.Msg == WM_APP + 7) Journal.push_back("message");
    if (Message.Msg == WM_PAINT) Journal.push_back("paint");
    FSaved(Message);
    if (Message.Msg == WM_PAINT) Journal.push_back("/paint");
  }
  TWndMethod FSaved;
};

// With AutoSize the bar lays its pages out for its size at its paint, and no other message runs
// inside that paint: one posted before it is handled after it.
TEST_F(LookOutTest, WithAutoSizeThePaintLaysThePagesOutForTheNewSizeAndRunsNoMessage) {
  Bar->SetActivePage(Pages[0]);
  Bar->SetAutoSize(true);
  PumpPending();
  TPeintureEtMessages Watch;
  Watch.FSaved = Bar->WindowProc;
  Bar->WindowProc = TWndMethod(&Watch, &TPeintureEtMessages::Hook);
  Bar->SetHeight(300);
  PostMessageA(Bar->Handle(), WM_APP + 7, 0, 0);
  Bar->Update();  // the paint, before the posted message is read
  PumpPending();
  Bar->WindowProc = Watch.FSaved;
  EXPECT_EQ(Tops(Pages), (std::vector<int>{0, 300 - 4 * 20 - 2 + 1, 300 - 3 * 20 - 2 + 1, 300 - 2 * 20 - 2 + 1,
                                          300 - 20 - 2 + 1}));
  ASSERT_GE(Watch.Journal.size(), 3u);
  EXPECT_EQ(Watch.Journal[0], "paint");
  EXPECT_EQ(Watch.Journal[1], "/paint");
  EXPECT_EQ(std::count(Watch.Journal.begin(), Watch.Journal.end(), "message"), 1);
}

// Counts the moves and resizes of a page's window.
class TPlacements : public TObject {
 public:
  int Moves = 0;
  void Hook(TMessage& Message) {
    if (Message.Msg == WM_WINDOWPOSCHANGED) {
      const auto* pos = reinterpret_cast<const WINDOWPOS*>(Message.LParam);
      if ((pos->flags & (SWP_NOMOVE | SWP_NOSIZE)) != (SWP_NOMOVE | SWP_NOSIZE)) ++Moves;
    }
    FSaved(Message);
  }
  TWndMethod FSaved;
};

// Counts the messages of one kind a control's window receives; past Bound (when given) it
// swallows them, so that a notice sent back and forth between controls comes to an end.
class TMessageCount : public TObject {
 public:
  TMessageCount(TControl* Control, unsigned Msg, int Bound = -1)
      : FControl(Control), FSaved(Control->WindowProc), FMsg(Msg), FBound(Bound) {
    Control->WindowProc = TWndMethod(this, &TMessageCount::Hook);
  }
  ~TMessageCount() override { FControl->WindowProc = FSaved; }
  int Count = 0;

 private:
  void Hook(TMessage& Message) {
    if (Message.Msg == FMsg) {
      ++Count;
      if (FBound >= 0 && Count > FBound) return;
    }
    FSaved(Message);
  }
  TControl* FControl;
  TWndMethod FSaved;
  unsigned FMsg;
  int FBound;
};

std::vector<int> ButtonTops(TOxLookOutPage* Page) {
  std::vector<int> tops;
  for (int i = 0; i < Page->GetButtonCount(); ++i) tops.push_back(Page->GetButton(i)->Top());
  return tops;
}

// The paint's layout takes each page straight to its new size and place, in one move of its window.
TEST_F(LookOutTest, ThePaintsLayoutMovesEachPageOnce) {
  Bar->SetActivePage(Pages[1]);
  Bar->SetAutoSize(true);
  PumpPending();
  std::vector<TPlacements> watches(Pages.size());
  for (std::size_t i = 0; i < Pages.size(); ++i) {
    watches[i].FSaved = Pages[i]->WindowProc;
    Pages[i]->WindowProc = TWndMethod(&watches[i], &TPlacements::Hook);
  }
  Bar->SetHeight(300);
  Bar->Update();
  for (std::size_t i = 0; i < Pages.size(); ++i) Pages[i]->WindowProc = watches[i].FSaved;
  EXPECT_EQ(Tops(Pages), (std::vector<int>{0, 20, 300 - 3 * 20 - 2 + 1, 300 - 2 * 20 - 2 + 1, 300 - 20 - 2 + 1}));
  for (std::size_t i = 0; i < Pages.size(); ++i) {
    EXPECT_EQ(Pages[i]->Height(), 300 - 4 * 20) << i;
    EXPECT_EQ(Pages[i]->Width(), 120 - 2) << i;
    RECT window;
    GetWindowRect(Pages[i]->Handle(), &window);
    EXPECT_EQ(window.bottom - window.top, 300 - 4 * 20) << i;
    EXPECT_EQ(watches[i].Moves, 1) << i;
  }
}

// A bar resized before its window is made makes its pages' windows where its first paint lays
// them out: that paint moves none of them.
TEST(LookOutWindows, PagesAreMadeWhereTheFirstPaintLaysThemOut) {
  RegisterOxLookOut();
  TForm* Form = CreateForm<TForm>(nullptr);
  Form->SetBounds(50, 50, 320, 460);
  auto* Bar = new TOxLookOut(Form);
  Bar->SetParent(Form);
  Bar->SetFlatButtons(true);
  Bar->SetBounds(0, 0, 120, 400);
  std::vector<TOxLookOutPage*> Pages;
  for (int i = 0; i < 4; ++i) {
    auto* page = new TOxLookOutPage(Form);
    page->SetParent(Bar);
    Pages.push_back(page);
  }
  Bar->SetActivePage(Pages[1]);
  Bar->SetAutoSize(true);
  Bar->SetHeight(300);  // no window yet: the pages keep the layout for 400
  std::vector<TPlacements> watches(Pages.size());
  for (std::size_t i = 0; i < Pages.size(); ++i) {
    watches[i].FSaved = Pages[i]->WindowProc;
    Pages[i]->WindowProc = TWndMethod(&watches[i], &TPlacements::Hook);
  }
  Form->Show();
  EXPECT_TRUE(Painted(Form));
  for (std::size_t i = 0; i < Pages.size(); ++i) Pages[i]->WindowProc = watches[i].FSaved;
  EXPECT_EQ(Tops(Pages), (std::vector<int>{0, 20, 300 - 2 * 20 - 2 + 1, 300 - 20 - 2 + 1}));
  for (std::size_t i = 0; i < Pages.size(); ++i) {
    RECT window;
    GetWindowRect(Pages[i]->Handle(), &window);
    EXPECT_EQ(window.bottom - window.top, 300 - 3 * 20) << i;
    EXPECT_EQ(watches[i].Moves, 0) << i;
  }
  Form->Free();
  PumpPending();
}

TEST_F(LookOutTest, TooManyPagesForTheHeightLeaveThePagesWhereTheyAre) {
  Bar->SetActivePage(Pages[0]);
  std::vector<int> before = Tops(Pages);
  Bar->SetHeight(5 * 19 + 65);  // exactly the limit: nothing fits
  Bar->SetActivePage(Pages[3]);
  EXPECT_EQ(Bar->GetActivePage(), Pages[3]);  // it is the active page all the same
  EXPECT_EQ(Tops(Pages), before);
}

TEST_F(LookOutTest, ClickOnTitleBandExpandsThePageBeforeItsOnClick) {
  Bar->SetActivePage(Pages[0]);
  PumpPending();
  ClickMiddle(Pages[3], 9);
  ASSERT_EQ(Clicks.size(), 1u);
  EXPECT_EQ(Clicks[0], Pages[3]);
  EXPECT_EQ(ActiveAtClick[0], Pages[3]);  // already expanded when OnClick ran
  EXPECT_EQ(Pages[3]->Top(), 60);
  EXPECT_EQ(Pages[4]->Top(), 379);

  // A click below the band does not expand.
  ClickMiddle(Pages[3], 150);
  EXPECT_EQ(Clicks.size(), 1u);

  // A disabled page ignores the click.
  Pages[1]->SetEnabled(false);
  ClickMiddle(Pages[1], 9);
  EXPECT_EQ(Clicks.size(), 1u);
  EXPECT_EQ(Bar->GetActivePage(), Pages[3]);
  // So does its click from code.
  Pages[1]->Click();
  EXPECT_EQ(Clicks.size(), 1u);
  EXPECT_EQ(Bar->GetActivePage(), Pages[3]);
}

TEST_F(LookOutTest, PageColourAndButtonFillReadBackFromTheScreen) {
  Bar->SetActivePage(Pages[0]);
  auto* b = new TOxExpressButton(Form);
  b->SetParent(Pages[0]);
  b->SetCaption("Fiche");
  PumpPending();
  Bar->GetActivePage()->SetColor(clSkyBlue);
  ASSERT_TRUE(Painted(Form));
  EXPECT_EQ(ScreenPixel(Pages[0], 5, 250), ColorToRGB(clSkyBlue));
  // The band keeps the face colour.
  EXPECT_EQ(ScreenPixel(Pages[0], 5, 10), ColorToRGB(clBtnFace));

  // A down button is filled with its fill colour; an up one shows the page.
  ASSERT_EQ(b->Top(), 26);
  EXPECT_EQ(ScreenPixel(b, 5, 5), ColorToRGB(clSkyBlue));
  b->SetDown(true);
  b->SetFillColor(clRed);
  ASSERT_TRUE(Painted(Form));
  EXPECT_EQ(ScreenPixel(b, 5, 5), ColorToRGB(clRed));
  // The light border: highlight at the top-left, shadow at the bottom-right once pushed.
  EXPECT_EQ(ScreenPixel(b, 0, 5), ColorToRGB(clBtnShadow));
  EXPECT_EQ(ScreenPixel(b, b->Width() - 1, 5), ColorToRGB(clBtnHighlight));
}

// A page has nothing outside its client area, which its own handler of the frame's paint takes
// for granted; one given a sunken edge all the same has the edge drawn around it.
TEST_F(LookOutTest, APageGivenAnEdgeHasItDrawn) {
  Bar->SetActivePage(Pages[0]);
  ASSERT_TRUE(Painted(Form));
  HWND page = Pages[0]->Handle();
  SetWindowLongA(page, GWL_EXSTYLE, GetWindowLongA(page, GWL_EXSTYLE) | WS_EX_CLIENTEDGE);
  SetWindowPos(page, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
  ASSERT_TRUE(Painted(Form));
  RECT r;
  GetWindowRect(page, &r);
  TWindowDC screen;
  for (int y : {0, 100}) {
    EXPECT_EQ(GetPixel(screen, r.left, r.top + y), GetSysColor(COLOR_BTNSHADOW)) << y;
    EXPECT_EQ(GetPixel(screen, r.left + 1, r.top + 1 + y), GetSysColor(COLOR_3DDKSHADOW)) << y;
  }
}

// A 32-bit picture of a control's client area, filled with a colour no paint of the bar uses.
class TErasePicture {
 public:
  static constexpr COLORREF Marker = RGB(1, 2, 3);
  explicit TErasePicture(TControl* C) : FWidth(C->ClientRect().Width()), FHeight(C->ClientRect().Height()) {
    BITMAPINFO info = TopDownBitmapInfo(FWidth, FHeight);
    FBitmap.Reset(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, reinterpret_cast<void**>(&FBits), nullptr, 0));
    FDC.emplace(FBitmap);
    RECT all{0, 0, FWidth, FHeight};
    TOwnedBrush brush(CreateSolidBrush(Marker));
    FillRect(*FDC, &all, brush);
  }
  HDC DC() const { return *FDC; }
  // The pixels still holding the marker.
  int MarkedPixels() const {
    GdiFlush();
    const DWORD marker = (GetRValue(Marker) << 16) | (GetGValue(Marker) << 8) | GetBValue(Marker);
    int count = 0;
    for (int i = 0; i < FWidth * FHeight; ++i) count += (FBits[i] & 0xFFFFFF) == marker;
    return count;
  }

 private:
  int FWidth, FHeight;
  DWORD* FBits = nullptr;
  TOwnedBitmap FBitmap;
  std::optional<TBitmapDC> FDC;
};

// The bar and its pages draw all of their client areas in their paints, so that erasing them
// apart from a paint (the system does as a page moves or the form shows) draws nothing: a paint
// follows, and the fill was drawn twice.
TEST_F(LookOutTest, TheBarAndItsPagesLeaveErasingToTheirPaintsWhichCoverTheirWholeArea) {
  Bar->SetActivePage(Pages[1]);
  auto* b = new TOxExpressButton(Form);
  b->SetParent(Pages[1]);
  b->SetCaption("Fiche");
  ASSERT_TRUE(Painted(Form));
  std::vector<TWinControl*> controls{Bar};
  controls.insert(controls.end(), Pages.begin(), Pages.end());
  for (TWinControl* c : controls) {
    SCOPED_TRACE(c == Bar ? String("bar") : dynamic_cast<TOxLookOutPage*>(c)->Caption());
    TErasePicture picture(c);
    EXPECT_EQ(c->Perform(WM_ERASEBKGND, WPARAM(picture.DC())), 1);
    EXPECT_EQ(picture.MarkedPixels(), c->ClientRect().Width() * c->ClientRect().Height());
    c->Perform(WM_PAINT, WPARAM(picture.DC()));
    EXPECT_EQ(picture.MarkedPixels(), 0);
  }
}

// A button without pictures shows its caption in the middle of its height, as tall as it is.
TEST_F(LookOutTest, AButtonWithoutPicturesCentresItsCaptionInItsHeight) {
  Bar->SetActivePage(Pages[0]);
  Pages[0]->SetColor(clSkyBlue);
  auto* b = new TOxExpressButton(Form);
  b->SetParent(Pages[0]);
  b->SetCaption("Fiche");
  b->SetHeight(50);
  ASSERT_TRUE(Painted(Form));
  TBitmap Measure;
  Measure.Canvas()->Font()->Assign(b->Font());
  int TextHeight = Measure.Canvas()->TextHeight("Fiche");
  int Top = b->Top() + (b->Height() - TextHeight) / 2;
  EXPECT_TRUE(ShowsText(Pages[0], TRect(b->Left(), Top, b->Left() + b->Width(), Top + TextHeight), "Fiche", b->Font(),
                        b->Font()->Color(), clSkyBlue));
}

// Three grouped buttons on the first page, as the record window has them.
class LookOutButtonsTest : public LookOutTest {
 protected:
  void SetUp() override {
    LookOutTest::SetUp();
    Bar->SetActivePage(Pages[0]);
    for (int i = 0; i < 3; ++i) {
      auto* b = new TOxExpressButton(Form);
      b->SetBounds(0, 200 - i * 60, 60, 50);  // joined bottom first: the list sorts by Top
      b->SetGroupIndex(10);
      b->SetOffset(0);
      b->SetParent(Pages[0]);
      b->OnClick = TNotifyEvent(static_cast<LookOutTest*>(this), &LookOutTest::PageClicked);
      Buttons.push_back(b);
    }
    PumpPending();
  }
  std::vector<bool> DownStates() {
    std::vector<bool> d;
    for (int i = 0; i < Pages[0]->GetButtonCount(); ++i) d.push_back(Pages[0]->GetButton(i)->Down());
    return d;
  }
  std::vector<TOxExpressButton*> Buttons;
};

TEST_F(LookOutButtonsTest, ButtonsAreStackedInTopOrderFrom26) {
  ASSERT_EQ(Pages[0]->GetButtonCount(), 3);
  EXPECT_EQ(Pages[0]->GetButton(0), Buttons[2]);
  EXPECT_EQ(Pages[0]->GetButton(2), Buttons[0]);
  EXPECT_EQ(Buttons[2]->Top(), 26);
  EXPECT_EQ(Buttons[1]->Top(), 76);
  EXPECT_EQ(Buttons[0]->Top(), 126);
  EXPECT_THROW(Pages[0]->GetButton(3), EListError);
  // A freed button leaves the list.
  delete Buttons[1];
  EXPECT_EQ(Pages[0]->GetButtonCount(), 2);
  EXPECT_EQ(Pages[0]->GetButton(1), Buttons[0]);
}

TEST_F(LookOutButtonsTest, ClicksToggleTheGroupAndSetDownReleasesTheOthers) {
  TOxCustomLookOutButton* first = Pages[0]->GetButton(0);
  TOxCustomLookOutButton* second = Pages[0]->GetButton(1);
  TOxCustomLookOutButton* third = Pages[0]->GetButton(2);
  ClickMiddle(first);
  EXPECT_EQ(DownStates(), (std::vector<bool>{true, false, false}));
  ASSERT_EQ(Clicks.size(), 1u);
  EXPECT_EQ(Clicks[0], first);
  ClickMiddle(second);
  EXPECT_EQ(DownStates(), (std::vector<bool>{false, true, false}));
  ClickMiddle(second);  // a click on the down button brings it up
  EXPECT_EQ(DownStates(), (std::vector<bool>{false, false, false}));
  EXPECT_EQ(Clicks.size(), 3u);

  second->SetDown(true);
  third->SetDown(true);
  EXPECT_EQ(DownStates(), (std::vector<bool>{false, false, true}));
  EXPECT_TRUE(third->Hot());
  EXPECT_TRUE(third->Pushed());
  // Another group is left alone.
  first->SetGroupIndex(11);
  first->SetDown(true);
  EXPECT_EQ(DownStates(), (std::vector<bool>{true, false, true}));
}

TEST_F(LookOutButtonsTest, ScrolledPageParksButtonsAboveAndBelow) {
  TOxLookOutPage* page = Pages[0];
  for (int i = 0; i < 2; ++i) {
    auto* b = new TOxExpressButton(Form);
    b->SetBounds(0, 300 + i * 60, 60, 50);
    b->SetParent(page);
  }
  for (int i = 0; i < 5; ++i) page->GetButton(i)->SetHeight(70);
  PumpPending();
  ASSERT_EQ(page->GetButtonCount(), 5);
  ASSERT_EQ(page->ControlCount(), 7);  // and the two arrows
  // 5 buttons of 70 from 26 reach past the page's 320 pixels: the down arrow shows.
  EXPECT_TRUE(page->DownArrow()->Visible());
  EXPECT_FALSE(page->UpArrow()->Visible());

  page->ShowLaterButtons();
  page->ShowLaterButtons();
  EXPECT_EQ(page->TopButtonIndex(), 2);
  page->ArrangeButtons(26);
  EXPECT_EQ(page->GetButton(0)->Top(), -(70 + 1) * 5);
  EXPECT_EQ(page->GetButton(1)->Top(), -(70 + 1) * 4);
  EXPECT_EQ(page->GetButton(2)->Top(), 26);
  EXPECT_EQ(page->GetButton(3)->Top(), 96);
  // Scrolling stops at the child count minus 3.
  for (int i = 0; i < 5; ++i) page->ShowLaterButtons();
  EXPECT_EQ(page->TopButtonIndex(), 4);
  for (int i = 0; i < 6; ++i) page->ShowEarlierButtons();
  EXPECT_EQ(page->TopButtonIndex(), 0);

  // A start position beyond the page (a margin over 26 wraps it) parks every button below.
  page->SetMargin(30);
  page->ArrangeButtons(static_cast<unsigned short>(26 - 30));
  for (int i = 0; i < 5; ++i) EXPECT_EQ(page->GetButton(i)->Top(), (page->Height() + 1) * (i + 1)) << i;
}

TEST_F(LookOutButtonsTest, DownArrowClickScrollsOneButton) {
  TOxLookOutPage* page = Pages[0];
  for (int i = 0; i < 3; ++i) {
    auto* b = new TOxExpressButton(Form);
    b->SetBounds(0, 300 + i * 60, 60, 50);
    b->SetParent(page);
  }
  PumpPending();
  ASSERT_TRUE(page->DownArrow()->Visible());
  TOxCustomLookOutButton* second = page->GetButton(1);
  ClickMiddle(page->DownArrow());
  EXPECT_EQ(page->TopButtonIndex(), 1);
  EXPECT_EQ(second->Top(), 26);
  EXPECT_TRUE(page->UpArrow()->Visible());
  ClickMiddle(page->UpArrow());
  EXPECT_EQ(page->TopButtonIndex(), 0);
}

// A scrolled page is painted once: its paint stacks the buttons from the new first one and places
// the arrows for them before it takes its region to paint, so their moves ask for no other paint.
TEST_F(LookOutButtonsTest, AScrolledPageIsPaintedOnceWithItsButtonsMoved) {
  TOxLookOutPage* page = Pages[0];
  for (int i = 0; i < 3; ++i) {
    auto* b = new TOxExpressButton(Form);
    b->SetBounds(0, 300 + i * 60, 60, 50);
    b->SetParent(page);
  }
  ASSERT_TRUE(Painted(Form));
  PumpPending();
  ASSERT_EQ(ButtonTops(page), (std::vector<int>{26, 76, 126, 176, 226, 276}));
  ASSERT_FALSE(page->UpArrow()->Visible());
  TMessageCount count(page, WM_PAINT);
  page->ShowLaterButtons();
  page->Invalidate();
  ASSERT_TRUE(Painted(Form));
  PumpPending();
  EXPECT_EQ(count.Count, 1);
  EXPECT_EQ(ButtonTops(page), (std::vector<int>{-(50 + 1) * 6, 26, 76, 126, 176, 226}));
  EXPECT_TRUE(page->UpArrow()->Visible());
  EXPECT_FALSE(page->DownArrow()->Visible()) << "the last button now ends inside the page";
}

TEST_F(LookOutTest, AnImageSizeReachesEveryFollowingPageAndButtonOnce) {
  auto* button = new TOxExpressButton(Form);
  button->SetParent(Pages[1]);
  Pages[3]->SetParentImageSize(false);
  std::vector<std::unique_ptr<TMessageCount>> notices;
  for (TControl* c : {static_cast<TControl*>(Pages[0]), static_cast<TControl*>(Pages[1]),
                      static_cast<TControl*>(Pages[2]), static_cast<TControl*>(Pages[3]),
                      static_cast<TControl*>(button)}) {
    notices.push_back(std::make_unique<TMessageCount>(c, CM_OXIMAGESIZECHANGED, 10));
  }
  auto counts = [&] {
    std::vector<int> n;
    for (auto& notice : notices) {
      n.push_back(notice->Count);
      notice->Count = 0;
    }
    return n;
  };
  // A page tells its sister pages (itself included) and its buttons.
  Pages[0]->SetImageSize(isSmall);
  EXPECT_EQ(counts(), (std::vector<int>{1, 1, 1, 1, 1}));
  EXPECT_EQ(Pages[1]->ImageSize(), isSmall);
  EXPECT_EQ(Pages[2]->ImageSize(), isSmall);
  EXPECT_EQ(button->ImageSize(), isSmall);
  EXPECT_EQ(Pages[3]->ImageSize(), isLarge) << "a page with a size of its own keeps it";
  // The bar tells its pages, which tell their buttons.
  Bar->SetImageSize(isLarge);
  EXPECT_EQ(counts(), (std::vector<int>{1, 1, 1, 1, 1}));
  EXPECT_EQ(Pages[1]->ImageSize(), isLarge);
  EXPECT_EQ(button->ImageSize(), isLarge);
}

TEST_F(LookOutTest, ButtonsAddedLaterStayBehindTheScrollArrows) {
  Bar->SetActivePage(Pages[0]);
  TOxLookOutPage* page = Pages[0];
  ASSERT_NE(page->UpArrow(), nullptr);
  ASSERT_NE(page->DownArrow(), nullptr);
  std::vector<TOxExpressButton*> buttons;
  for (int i = 0; i < 6; ++i) {
    auto* b = new TOxExpressButton(Form);
    b->SetBounds(0, 26 + 60 * i, page->ClientWidth(), 60);
    b->SetParent(page);
    buttons.push_back(b);
  }
  auto indexOf = [page](TControl* C) {
    for (int i = 0; i < page->ControlCount(); ++i)
      if (page->Controls(i) == C) return i;
    return -1;
  };
  for (TOxExpressButton* b : buttons) {
    EXPECT_LT(indexOf(b), indexOf(page->UpArrow()));
    EXPECT_LT(indexOf(b), indexOf(page->DownArrow()));
  }
  // Where a button lies under the down arrow, the arrow takes the mouse.
  page->ArrangeButtons(26);
  page->PlaceArrowButtons();
  ASSERT_TRUE(page->DownArrow()->Visible());
  TControl* arrow = page->DownArrow();
  TPoint middle(arrow->Left() + arrow->Width() / 2, arrow->Top() + arrow->Height() / 2);
  EXPECT_EQ(page->ControlAtPos(middle, true), arrow);
}

// A component the form gains brings each page's scroll arrows back over the page's other controls.
TEST_F(LookOutTest, AComponentTheFormGainsBringsThePagesArrowsToTheFront) {
  Bar->SetActivePage(Pages[0]);
  TOxLookOutPage* page = Pages[0];
  ASSERT_NE(page->UpArrow(), nullptr);
  ASSERT_NE(page->DownArrow(), nullptr);
  auto* button = new TOxExpressButton(Form);
  button->SetParent(page);
  button->BringToFront();
  auto indexOf = [page](TControl* C) {
    for (int i = 0; i < page->ControlCount(); ++i)
      if (page->Controls(i) == C) return i;
    return -1;
  };
  ASSERT_GT(indexOf(button), indexOf(page->UpArrow()));
  new TComponent(Form);
  EXPECT_LT(indexOf(button), indexOf(page->UpArrow()));
  EXPECT_LT(indexOf(button), indexOf(page->DownArrow()));
}

// Watches a component go away, and whether that happened while a message was being sent to it.
class TFreeWatch : public TComponent {
 public:
  explicit TFreeWatch(TComponent* Target) : TComponent(nullptr), FTarget(Target) { Target->FreeNotification(this); }
  bool Sending = false;
  bool Freed = false;
  bool FreedWhileSending = false;

 protected:
  void Notification(TComponent* AComponent, TOperation Operation) override {
    TComponent::Notification(AComponent, Operation);
    if (Operation != opRemove || AComponent != FTarget) return;
    Freed = true;
    FreedWhileSending = Sending;
  }

 private:
  TComponent* FTarget;
};

TEST_F(LookOutTest, TheCaptionEditorIsFreedAfterTheKeyThatEndsItsEdit) {
  struct Case {
    WPARAM Key;
    const char* Caption;
  } const cases[] = {{VK_RETURN, "Fiches"}, {VK_ESCAPE, "Page 1"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Caption);
    Pages[0]->SetCaption("Page 1");
    Pages[0]->EditCaption();
    TOxLookOutEdit* editor = Pages[0]->Editor();
    ASSERT_NE(editor, nullptr);
    editor->SetText("Fiches");
    TFreeWatch watch(editor);
    watch.Sending = true;
    SendMessageA(editor->Handle(), WM_CHAR, c.Key, 0);
    watch.Sending = false;
    EXPECT_FALSE(watch.FreedWhileSending);
    EXPECT_EQ(Pages[0]->Caption(), c.Caption);
    if (!watch.Freed) {
      EXPECT_FALSE(editor->Visible());
    }
    ASSERT_TRUE(WaitFor("the editor to be freed", [&] { return watch.Freed; }));
    EXPECT_EQ(Pages[0]->Editor(), nullptr);
  }
}

// A side bar as the record window describes it: two image lists, a small-image bar with three
// pages, grouped buttons on them, and the page shown first.
const char* const kSideBarForm =
    "object frmFiche: TForm\n"
    "  Left = 50\n"
    "  Top = 50\n"
    "  Width = 320\n"
    "  Height = 460\n"
    "  object ImagesPetites: TImageList\n"
    "  end\n"
    "  object ImagesGrandes: TImageList\n"
    "    Height = 32\n"
    "    Width = 32\n"
    "  end\n"
    "  object OxLookOut: TOxLookOut\n"
    "    Left = 0\n"
    "    Top = 0\n"
    "    Width = 120\n"
    "    Height = 400\n"
    "    AutoSize = True\n"
    "    ImageSize = isSmall\n"
    "    FlatButtons = True\n"
    "    ActivePage = PageDonnees\n"
    "    object PageGenerale: TOxLookOutPage\n"
    "      Caption = 'Generalites'\n"
    "      object BtnListe: TOxExpressButton\n"
    "        Left = 4\n"
    "        Top = 26\n"
    "        Width = 100\n"
    "        Height = 40\n"
    "        Caption = 'Liste'\n"
    "        GroupIndex = 10\n"
    "        Offset = 0\n"
    "        ImageIndex = 0\n"
    "        SmallImages = ImagesPetites\n"
    "        LargeImages = ImagesGrandes\n"
    "      end\n"
    "      object BtnFiche: TOxExpressButton\n"
    "        Left = 4\n"
    "        Top = 70\n"
    "        Width = 100\n"
    "        Height = 40\n"
    "        Caption = 'Fiche'\n"
    "        GroupIndex = 10\n"
    "        Offset = 0\n"
    "        ImageIndex = 1\n"
    "        SmallImages = ImagesPetites\n"
    "        LargeImages = ImagesGrandes\n"
    "      end\n"
    "    end\n"
    "    object PageDonnees: TOxLookOutPage\n"
    "      Caption = 'Donnees'\n"
    "      object BtnHydro: TOxExpressButton\n"
    "        Left = 4\n"
    "        Top = 26\n"
    "        Width = 100\n"
    "        Height = 40\n"
    "        Caption = 'Hydrologie'\n"
    "        GroupIndex = 10\n"
    "        Offset = 0\n"
    "        SmallImages = ImagesPetites\n"
    "      end\n"
    "    end\n"
    "    object PageGrande: TOxLookOutPage\n"
    "      Caption = 'Documents'\n"
    "      object BtnBiblio: TOxExpressButton\n"
    "        Left = 4\n"
    "        Top = 26\n"
    "        Width = 100\n"
    "        Height = 60\n"
    "        Caption = 'Bibliographie'\n"
    "        GroupIndex = 10\n"
    "        LargeImages = ImagesGrandes\n"
    "      end\n"
    "    end\n"
    "  end\n"
    "end\n";

// A form holding the side bar of kSideBarForm, read from its description.
TFormPtr<TForm> SideBarFormRead() {
  RegisterOxLookOut();
  RegisterClass(TImageList::StaticClass());
  TFormPtr<TForm> form(CreateForm<TForm>(nullptr));
  ReadComponentFromText(form.get(), kSideBarForm, "fiche");
  return form;
}

TEST(LookOutDescription, AWholeSideBarIsReadFromOneDescriptionAndWrittenBackWhole) {
  TFormPtr<TForm> form = SideBarFormRead();
  auto* bar = dynamic_cast<TOxLookOut*>(form->FindComponent("OxLookOut"));
  auto* smallImages = dynamic_cast<TCustomImageList*>(form->FindComponent("ImagesPetites"));
  auto* largeImages = dynamic_cast<TCustomImageList*>(form->FindComponent("ImagesGrandes"));
  ASSERT_TRUE(bar && smallImages && largeImages);
  ASSERT_EQ(bar->GetPageCount(), 3);
  EXPECT_EQ(bar->GetPage(0)->Name(), "PageGenerale");
  EXPECT_EQ(bar->GetPage(1)->Name(), "PageDonnees");
  EXPECT_EQ(bar->GetPage(2)->Name(), "PageGrande");
  EXPECT_EQ(bar->GetPage(0)->Caption(), "Generalites");
  EXPECT_EQ(bar->GetActivePage(), bar->GetPage(1));
  EXPECT_EQ(largeImages->Width(), 32);

  for (int p = 0; p < bar->GetPageCount(); ++p) {
    TOxLookOutPage* page = bar->GetPage(p);
    SCOPED_TRACE(page->Name());
    EXPECT_EQ(page->ImageSize(), isSmall) << "the bar's size reaches a page that follows it";
    EXPECT_TRUE(page->ParentImageSize());
    for (int i = 0; i < page->GetButtonCount(); ++i) {
      EXPECT_EQ(page->GetButton(i)->ImageSize(), isSmall) << "and its buttons";
      EXPECT_EQ(page->GetButton(i)->GroupIndex(), 10);
    }
  }
  struct Expected {
    int Page;
    std::vector<const char*> Buttons;
  } const expected[] = {{0, {"Liste", "Fiche"}}, {1, {"Hydrologie"}}, {2, {"Bibliographie"}}};
  for (const Expected& e : expected) {
    TOxLookOutPage* page = bar->GetPage(e.Page);
    ASSERT_EQ(page->GetButtonCount(), int(e.Buttons.size())) << page->Name();
    for (int i = 0; i < page->GetButtonCount(); ++i) EXPECT_EQ(page->GetButton(i)->Caption(), e.Buttons[std::size_t(i)]);
  }
  TOxCustomLookOutButton* liste = bar->GetPage(0)->GetButton(0);
  EXPECT_EQ(liste->SmallImages(), smallImages);
  EXPECT_EQ(liste->LargeImages(), largeImages);
  EXPECT_EQ(liste->Offset(), 0);
  EXPECT_EQ(bar->GetPage(0)->GetButton(1)->ImageIndex(), 1);

  // A page given a size of its own keeps it when the bar's changes, and writes it.
  TOxLookOutPage* grande = bar->GetPage(2);
  grande->SetParentImageSize(false);
  grande->SetImageSize(isLarge);
  bar->SetImageSize(isSmall);
  EXPECT_EQ(bar->GetPage(0)->ImageSize(), isSmall);
  EXPECT_EQ(grande->ImageSize(), isLarge);
  EXPECT_EQ(grande->GetButton(0)->ImageSize(), isLarge);

  // Written back, the description holds the whole bar: read into another window, it is written
  // the same again.
  String text = WriteComponentToText(form.get());
  EXPECT_NE(text.find("object BtnBiblio: TOxExpressButton"), String::npos) << text;
  EXPECT_NE(text.find("ActivePage = PageDonnees"), String::npos) << text;
  EXPECT_NE(text.find("ParentImageSize = False\r\n      ImageSize = isLarge\r\n"), String::npos) << text;
  form.reset();  // its name is free again
  TFormPtr<TForm> copy(CreateForm<TForm>(nullptr));
  ReadComponentFromText(copy.get(), text, "copie");
  EXPECT_EQ(WriteComponentToText(copy.get()), text);
  auto* copiedBar = dynamic_cast<TOxLookOut*>(copy->FindComponent("OxLookOut"));
  ASSERT_NE(copiedBar, nullptr);
  EXPECT_EQ(copiedBar->GetActivePage(), copiedBar->GetPage(1));
  EXPECT_FALSE(copiedBar->GetPage(2)->ParentImageSize());
  EXPECT_EQ(copiedBar->GetPage(2)->ImageSize(), isLarge);
}

// A bar read from its description, its buttons not where the layout puts them (BtnFiche at 70,
// stacked at 66), shows each page painted once: the buttons are laid out before the first paint,
// which finds them in place and so asks for no other.
TEST(LookOutDescription, EachPageIsPaintedOnceAsTheBarShows) {
  TFormPtr<TForm> form = SideBarFormRead();
  auto* bar = dynamic_cast<TOxLookOut*>(form->FindComponent("OxLookOut"));
  ASSERT_NE(bar, nullptr);
  std::vector<std::unique_ptr<TMessageCount>> counts;
  for (int p = 0; p < bar->GetPageCount(); ++p) counts.push_back(std::make_unique<TMessageCount>(bar->GetPage(p), WM_PAINT));
  form->Show();
  ASSERT_TRUE(Painted(form.get()));
  PumpPending();
  for (int p = 0; p < bar->GetPageCount(); ++p) EXPECT_EQ(counts[std::size_t(p)]->Count, 1) << bar->GetPage(p)->Name();
  EXPECT_EQ(ButtonTops(bar->GetPage(0)), (std::vector<int>{26, 66}));
  EXPECT_EQ(ButtonTops(bar->GetPage(2)), (std::vector<int>{26}));
  counts.clear();
}

// Notes a page's button tops as its window is made.
class TButtonsAtCreation : public TObject {
 public:
  explicit TButtonsAtCreation(TOxLookOutPage* Page) : FPage(Page), FSaved(Page->WindowProc) {
    Page->WindowProc = TWndMethod(this, &TButtonsAtCreation::Hook);
  }
  ~TButtonsAtCreation() override { FPage->WindowProc = FSaved; }
  std::optional<std::vector<int>> Tops;

 private:
  void Hook(TMessage& Message) {
    if (Message.Msg == WM_CREATE) Tops = ButtonTops(FPage);
    FSaved(Message);
  }
  TOxLookOutPage* FPage;
  TWndMethod FSaved;
};

// A page's buttons are stacked, and its arrows placed, before its window is made: moved on the
// window, each would ask for the page to be painted where it was and where it goes, while the page,
// shown for the first time, is painted whole anyway.
TEST(LookOutDescription, APagesButtonsAreStackedBeforeItsWindowIsMade) {
  TFormPtr<TForm> form = SideBarFormRead();
  auto* bar = dynamic_cast<TOxLookOut*>(form->FindComponent("OxLookOut"));
  ASSERT_NE(bar, nullptr);
  TOxLookOutPage* page = bar->GetPage(0);
  bar->SetActivePage(page);  // the open page: its window is made as the bar shows
  ASSERT_EQ(ButtonTops(page), (std::vector<int>{26, 70}));  // as the description places them
  ASSERT_FALSE(page->HandleAllocated());
  TButtonsAtCreation creation(page);
  form->Show();
  ASSERT_TRUE(Painted(form.get()));
  ASSERT_TRUE(creation.Tops.has_value()) << "the page's window was not made as the form showed";
  EXPECT_EQ(*creation.Tops, (std::vector<int>{26, 66}));
}

// The bar's client area as the screen shows it, one 32-bit pixel each.
std::vector<DWORD> BarOnScreen(TOxLookOut* Bar) {
  RECT client;
  GetClientRect(Bar->Handle(), &client);
  POINT origin{0, 0};
  ClientToScreen(Bar->Handle(), &origin);
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = client.right;
  info.bmiHeader.biHeight = -client.bottom;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  DWORD* bits = nullptr;
  TOwnedBitmap bitmap(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, reinterpret_cast<void**>(&bits), nullptr, 0));
  {
    TBitmapDC dc(bitmap);
    BitBlt(dc, 0, 0, client.right, client.bottom, TWindowDC(), origin.x, origin.y, SRCCOPY);
  }
  GdiFlush();
  std::vector<DWORD> pixels(bits, bits + client.right * client.bottom);
  for (DWORD& p : pixels) p &= 0xFFFFFF;
  return pixels;
}

// The side bar of kSideBarForm shown in front, its second page open: the pages before and after it
// collapsed.
class CollapsedPagesTest : public ::testing::Test, public TObject {
 protected:
  void Show() {
    MoveMouseTo(TPoint(5, 5));  // away from the bar: no band is hot
    Form->Show();
    Activate(Form.get());
    ASSERT_TRUE(Painted(Form.get()));
  }
  // A point of the bar's client area, on screen: a page without a window has none to ask.
  TPoint OnBar(int X, int Y) { return OnScreen(Bar, X, Y); }
 public:
  void PageClicked(TObject* Sender) { Clicks.push_back(Sender); }
 protected:
  TFormPtr<TForm> Form = SideBarFormRead();
  TOxLookOut* Bar = dynamic_cast<TOxLookOut*>(Form->FindComponent("OxLookOut"));
  TOxLookOutPage* Before = Bar->GetPage(0);
  TOxLookOutPage* Open = Bar->GetPage(1);
  TOxLookOutPage* After = Bar->GetPage(2);
  std::vector<TObject*> Clicks;
};

// Only the open page gets a window as the bar shows; the bar draws the collapsed ones exactly as
// their own windows do, the open page's bottom rows under the next page's band included (one row
// under flat buttons, three under raised ones).
TEST_F(CollapsedPagesTest, OnlyTheOpenPageHasAWindowAndTheBarDrawsTheOthersAsTheirWindowsWould) {
  for (bool flat : {true, false}) {
    SCOPED_TRACE(flat ? "flat" : "raised");
    Form.reset();  // its name is free again
    Form = SideBarFormRead();
    Bar = dynamic_cast<TOxLookOut*>(Form->FindComponent("OxLookOut"));
    Before = Bar->GetPage(0);
    Open = Bar->GetPage(1);
    After = Bar->GetPage(2);
    Bar->SetFlatButtons(flat);
    Before->SetColor(clSkyBlue);
    After->SetColor(clMaroon);
    Show();
    EXPECT_TRUE(Open->HandleAllocated());
    EXPECT_FALSE(Before->HandleAllocated());
    EXPECT_FALSE(After->HandleAllocated());
    std::vector<DWORD> drawnByBar = BarOnScreen(Bar);

    Before->HandleNeeded();
    After->HandleNeeded();
    ASSERT_TRUE(Painted(Form.get()));
    ASSERT_TRUE(IsWindowVisible(Before->Handle()));
    ASSERT_TRUE(IsWindowVisible(After->Handle()));
    std::vector<DWORD> ownWindows = BarOnScreen(Bar);
    ASSERT_EQ(drawnByBar.size(), ownWindows.size());
    const int width = Bar->ClientWidth();
    int differing = 0, firstRow = -1;
    for (std::size_t i = 0; i < drawnByBar.size(); ++i) {
      if (drawnByBar[i] == ownWindows[i]) continue;
      if (differing++ == 0) firstRow = int(i) / width;
    }
    EXPECT_EQ(differing, 0) << "first at row " << firstRow << " (later page's top " << After->Top() << ")";
  }
}

// A collapsed page drawn by the bar is drawn again on its changes: a new colour shows in the row
// under its band.
TEST_F(CollapsedPagesTest, ACollapsedPagesChangesAreDrawnByTheBar) {
  Show();
  ASSERT_FALSE(Before->HandleAllocated());
  ASSERT_EQ(Open->Top(), 20);
  Before->SetColor(clRed);
  ASSERT_TRUE(Painted(Form.get()));
  EXPECT_EQ(PixelOf(Bar, 5, 19), ColorToRGB(clRed));
  EXPECT_EQ(PixelOf(Bar, 5, 10), ColorToRGB(clBtnFace));
  EXPECT_FALSE(Before->HandleAllocated());
}

// The mouse coming over a collapsed page's band makes the page's window, which takes the move at
// once (the band turns hot); a click there opens the page before its OnClick.
TEST_F(CollapsedPagesTest, TheMouseOverACollapsedPageMakesItsWindowAndAClickOpensIt) {
  After->OnClick = TNotifyEvent(static_cast<CollapsedPagesTest*>(this), &CollapsedPagesTest::PageClicked);
  Show();
  ASSERT_FALSE(After->HandleAllocated());
  const TPoint band = OnBar(Bar->ClientWidth() / 2, After->Top() + 9);
  MoveMouseTo(band);
  ASSERT_TRUE(WaitFor("the page's window, hot", [&] { return After->HandleAllocated() && After->Hot(); }));
  EXPECT_TRUE(IsWindowVisible(After->Handle()));
  EXPECT_FALSE(Before->HandleAllocated()) << "the mouse was never over it";
  ClickAt(band);
  ASSERT_EQ(Clicks.size(), 1u);
  EXPECT_EQ(Bar->GetActivePage(), After);
  EXPECT_EQ(After->Top(), 40);
}

// A page opened from code gets its window where the layout puts it: the window is never moved.
TEST_F(CollapsedPagesTest, APageOpenedFromCodeIsMadeInItsPlace) {
  Show();
  ASSERT_FALSE(After->HandleAllocated());
  std::optional<TPlacements> watch;
  watch.emplace();
  watch->FSaved = After->WindowProc;
  After->WindowProc = TWndMethod(&*watch, &TPlacements::Hook);
  Bar->SetActivePage(After);
  ASSERT_TRUE(After->HandleAllocated());
  EXPECT_TRUE(IsWindowVisible(After->Handle()));
  After->WindowProc = watch->FSaved;
  EXPECT_EQ(watch->Moves, 0);
  EXPECT_EQ(After->Top(), 40);
  RECT window;
  GetWindowRect(After->Handle(), &window);
  EXPECT_EQ(TPoint(window.left, window.top), OnBar(0, 40));
  EXPECT_FALSE(Before->HandleAllocated());
}

// A click from code (as the record window's own handlers run it) on a page still drawn by the bar
// opens it like a click on its band: the page answers to the bar before it has a window.
TEST_F(CollapsedPagesTest, AClickFromCodeOpensAPageWithoutAWindow) {
  After->OnClick = TNotifyEvent(static_cast<CollapsedPagesTest*>(this), &CollapsedPagesTest::PageClicked);
  Show();
  ASSERT_FALSE(After->HandleAllocated());
  After->Click();
  EXPECT_EQ(Bar->GetActivePage(), After);
  EXPECT_EQ(After->Top(), 40);
  EXPECT_TRUE(After->HandleAllocated() && IsWindowVisible(After->Handle()));
  EXPECT_EQ(Clicks, std::vector<TObject*>{After});
}

}  // namespace
