// This file implements what the bar windows' tests share.
#include "BarWindowsTestSupport.h"

#include "kwBarItemControlPainter.h"
#include "kwBarUtils.h"
#include "kwBarWindows.h"

// The window classes and test items are registered before the form and manager are created. The
// form owns the manager, so Manager is only a borrowed pointer here.
void BarWindowsTest::SetUp() {
  RegisterBarWindowClasses();
  RegisterTestItems();
  Form.reset(CreateForm<TForm>(nullptr));
  Form->SetBounds(60, 60, 520, 300);
  Form->SetCaption("Barres"_a);
  Manager = new TkwBarManager(Form.get());
  Manager->SetStyle(bmsFlat);
}

// Destroying the form also destroys the components it owns: the manager and the items the Add
// helpers made. Manager is then cleared so it does not dangle, and the pending commands run last,
// with the form already gone.
void BarWindowsTest::TearDown() {
  Form.reset();
  Manager = nullptr;
  RunPendingBarCommands();
}

void BarWindowsTest::ShowForm() {
  Form->Show();
  Activate(Form.get());
}

TkwBar* BarWindowsTest::AddBar(const String& Caption, bool MainMenu, TkwBarDockingStyle Style) {
  TkwBar* bar = Manager->Bars()->Add();
  bar->SetCaption(Caption);
  bar->SetIsMainMenu(MainMenu);
  bar->SetDockingStyle(Style);
  return bar;
}

TkwBarButton* BarWindowsTest::AddButton(const String& Caption, TkwBarButtonStyle Style) {
  auto* item = new TkwBarButton(Form.get());
  item->SetCaption(Caption);
  item->SetCategory(0);
  item->SetButtonStyle(Style);
  return item;
}

TkwBarSubItem* BarWindowsTest::AddSubItem(const String& Caption) {
  auto* item = new TkwBarSubItem(Form.get());
  item->SetCaption(Caption);
  item->SetCategory(0);
  return item;
}

TkwBarLargeButton* BarWindowsTest::AddLargeButton(const String& Caption, TColor GlyphColor) {
  auto* item = new TkwBarLargeButton(Form.get());
  item->SetCaption(Caption);
  item->SetCategory(0);
  // With clNone the glyph is left untouched. Otherwise a 20 x 24 block of GlyphColor sits on
  // fuchsia, with margins of 6 pixels at the sides and 4 above and below.
  if (GlyphColor != clNone) {
    TBitmap* glyph = item->LargeGlyph();
    glyph->SetSize(32, 32);
    TCanvas* canvas = glyph->Canvas();
    canvas->Brush()->SetColor(clFuchsia);
    canvas->FillRect(TRect(0, 0, 32, 32));
    canvas->Brush()->SetColor(GlyphColor);
    canvas->FillRect(TRect(6, 4, 26, 28));
  }
  return item;
}

TkwBarItemLink* BarWindowsTest::Link(TkwBarItemLinks* Links, TkwBarItem* Item, bool BeginGroup) {
  TkwBarItemLink* link = Links->Add();
  link->SetItem(Item);
  link->SetBeginGroup(BeginGroup);
  return link;
}

TRect BarWindowsTest::ScreenRectOf(TkwBarItemLink* Link) const {
  TRect r = Link->ItemRect;
  TkwBarWindow* window = Link->GetBarControl();
  // The rectangle is mapped as two points, its top left and bottom right corners. Without a window
  // handle it is returned unmapped.
  if (window && window->HandleAllocated()) MapWindowPoints(window->Handle(), nullptr, reinterpret_cast<POINT*>(&r), 2);
  return r;
}

TPoint BarWindowsTest::CentreOf(TkwBarItemLink* Link) const {
  TRect r = ScreenRectOf(Link);
  return TPoint((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
}

// Window only has to exist: the wait covers each live bar window of Manager, then the form with
// its children.
testing::AssertionResult BarWindowsTest::Painted(TCustomkwBarControl* Window) {
  if (!Window || !Window->HandleAllocated()) return testing::AssertionFailure() << "no window";
  return WaitFor("the bar windows painted", [&] {
    // Every bar window of the manager, the form and its children have nothing left to paint.
    for (int i = 0; i < LiveBarControlCount(); ++i) {
      TkwBarWindow* w = LiveBarControl(i);
      if (w->GetBarManager() != Manager || !w->HandleAllocated()) continue;
      // Passing FALSE asks without erasing anything. An update region still left fails this try,
      // and the condition is tested again.
      if (GetUpdateRect(w->Handle(), nullptr, FALSE)) return false;
      // What waits in the frame is painted now (a pending frame has no update rectangle to see).
      RedrawWindow(w->Handle(), nullptr, nullptr, RDW_UPDATENOW);
    }
    RedrawWindow(Form->Handle(), nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
    return !GetUpdateRect(Form->Handle(), nullptr, FALSE);
  });
}

COLORREF ScreenPixel(TPoint Point) {
  TWindowDC screen;
  return GetPixel(screen, Point.X, Point.Y);
}

testing::AssertionResult PixelIs(TPoint Point, COLORREF Color) {
  // Keeps the last colour read, so a failure reports what was there. It prints in hex as a
  // COLORREF, blue-green-red: pure red shows as ff.
  COLORREF seen = 0;
  if (PumpUntil([&] { return (seen = ScreenPixel(Point)) == Color; }, 3000)) return testing::AssertionSuccess();
  return testing::AssertionFailure() << "at (" << Point.X << ", " << Point.Y << ") the screen shows " << std::hex
                                     << seen << ", not " << Color;
}

COLORREF ColorOf(HBRUSH Brush) { return BrushColor(Brush); }

void CopyArea(HWND Window, const TRect& Area, TBitmap* Picture) {
  Picture->SetPixelFormat(pf24bit);
  Picture->SetSize(Area.Width(), Area.Height());
  // A null Window gives the screen's device context, so Area is then in screen coordinates.
  HDC dc = GetDC(Window);
  BitBlt(Picture->Canvas()->Handle(), 0, 0, Area.Width(), Area.Height(), dc, Area.Left, Area.Top, SRCCOPY);
  ReleaseDC(Window, dc);
}

// Looks once, without waiting as PixelIs does. The right and bottom edges are excluded, so an
// empty rectangle gives false.
bool ScreenRectHas(const TRect& Rect, COLORREF Color) {
  TWindowDC screen;
  for (int y = Rect.Top; y < Rect.Bottom; ++y)
    for (int x = Rect.Left; x < Rect.Right; ++x)
      if (GetPixel(screen, x, y) == Color) return true;
  return false;
}
