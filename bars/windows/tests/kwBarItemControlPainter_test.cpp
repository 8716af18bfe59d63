// Tests of the painters' sizes by style, of a style switched while bars show, and of the main
// menu's caption buttons for a maximized MDI child.
#include <algorithm>
#include <functional>

#include "BarWindowsTestSupport.h"
#include "kwBarFlatPainter.h"
#include "kwBarUtils.h"

namespace {

class PainterSizes : public BarWindowsTest {};

TEST_F(PainterSizes, ByStyle) {
  struct Case {
    TkwBarManagerStyle Style;
    TkwBarPainterKind Kind;
    int GripArea, BarGroup, MenuGroup, SubMenuOffset, RowExtra;
    bool Flat, Mark, Shadow;
  } cases[] = {
      {bmsStandard, bpkStandard, 9, 6, 10, 3, 6, false, false, false},
      {bmsEnhanced, bpkEnhanced, 6, 6, 10, 3, 6, false, true, false},
      {bmsFlat, bpkFlat, 6, 5, 5, 2, 7, true, true, true},
      {bmsOffice11, bpkOffice11, 8, 5, 5, 2, 7, true, true, false},
  };
  for (const Case& c : cases) {
    Manager->SetStyle(c.Style);
    const TkwBarItemControlPainter* p = ItemPainterOf(Manager);
    ASSERT_EQ(p->Kind(), c.Kind) << c.Style;
    EXPECT_EQ(p->GetGripAreaSize(), c.GripArea) << c.Style;
    EXPECT_EQ(Manager->GripSize(), c.GripArea) << "the manager keeps the painter's size";
    EXPECT_EQ(p->GetBarBeginGroupSize(), c.BarGroup) << c.Style;
    EXPECT_EQ(p->GetMenuBeginGroupSize(), c.MenuGroup) << c.Style;
    EXPECT_EQ(p->GetSubMenuTopOffset(), c.SubMenuOffset) << c.Style;
    EXPECT_EQ(p->GetRowExtraHeight(), c.RowExtra) << c.Style;
    EXPECT_EQ(p->IsFlatLook(), c.Flat) << c.Style;
    EXPECT_EQ(p->HasMoreButtonsMark(), c.Mark) << c.Style;
  }
}

TEST_F(PainterSizes, ButtonArrowWidthsAreOddInTheBaseStyles) {
  Manager->SetStyle(bmsStandard);
  const TkwBarItemControlPainter* p = ItemPainterOf(Manager);
  struct Case {
    int Width;
    bool Large;
    int Expected;
  } cases[] = {{11, false, 11}, {11, true, 23}, {12, false, 13}, {12, true, 25}};
  for (const Case& c : cases) {
    Manager->SetButtonArrowWidth(c.Width);
    Manager->SetLargeIcons(c.Large);
    EXPECT_EQ(p->GetButtonArrowWidth(Manager), c.Expected) << c.Width << (c.Large ? " large" : "");
  }
  // The flat style's are one narrower.
  Manager->SetStyle(bmsFlat);
  Manager->SetLargeIcons(false);
  Manager->SetButtonArrowWidth(11);
  EXPECT_EQ(ItemPainterOf(Manager)->GetButtonArrowWidth(Manager), 10);
}

TEST_F(PainterSizes, MenuMetricsFollowTheRowHeight) {
  TkwBarSubItem* item = AddSubItem("&Fichier");
  TkwBarSubItem* empty = AddSubItem("&Vide");
  Link(item->ItemLinks(), AddButton("Un"));
  ShowForm();
  for (TkwBarManagerStyle style : {bmsStandard, bmsFlat}) {
    Manager->SetStyle(style);
    item->ItemLinks()->CreateBarControl();
    TkwBarSubMenuControl* menu = MenuOf(item);
    ASSERT_NE(menu, nullptr);
    menu->Show();
    int text = menu->MeasureText("0").cy;
    int row = text + 6 + (style == bmsFlat ? 1 : 0);
    EXPECT_EQ(menu->RowUnit(), row) << style;
    EXPECT_EQ(menu->MenuArrowWidth(), (row / 4) * 3 + 1) << style;
    EXPECT_EQ(menu->GlyphScaleBase(), style == bmsFlat ? 20 : 19);
    menu->CloseAndFree();
  }
  // A menu without entries is 100 pixels wide.
  Manager->SetStyle(bmsStandard);
  empty->ItemLinks()->CreateBarControl();
  TkwBarSubMenuControl* menu = MenuOf(empty);
  ASSERT_NE(menu, nullptr);
  menu->Show();
  EXPECT_EQ(menu->Width(), 100);
  menu->CloseAndFree();
}

TEST_F(PainterSizes, AStyleSwitchedWhileABarShowsChangesItsLookWithoutANewWindow) {
  TkwBar* bar = AddBar("Outils", false);
  Link(bar, AddButton("Un"));
  Link(bar, AddButton("Deux"), true);
  bar->SetWholeRow(true);
  bar->SetVisible(true);
  ShowForm();
  TkwBarControl* window = WindowOf(bar);
  ASSERT_TRUE(Painted(window));
  TRect last = ScreenRectOf(bar->ItemLinks()->Items(1));
  TPoint background(last.Right + 30, (last.Top + last.Bottom) / 2);
  EXPECT_TRUE(PixelIs(background, ColorOf(Manager->FlatBrush(1))));
  EXPECT_EQ(window->GetBeginGroupSize(), 5);
  Manager->SetStyle(bmsStandard);
  EXPECT_EQ(WindowOf(bar), window);
  EXPECT_EQ(window->GetBeginGroupSize(), 6);
  ASSERT_TRUE(Painted(window));
  last = ScreenRectOf(bar->ItemLinks()->Items(1));
  EXPECT_TRUE(PixelIs(TPoint(last.Right + 30, (last.Top + last.Bottom) / 2), GetSysColor(COLOR_BTNFACE)));
  // The separator is wider now: the second link moved right by the difference.
  TRect first = ScreenRectOf(bar->ItemLinks()->Items(0));
  EXPECT_EQ(last.Left - first.Right, 6);
}

// An MDI frame; made the application's main form, so that MDI children can be made in it.
class TMdiFrame : public TForm {
  VELBOR_DECLARE_CLASS(TMdiFrame, TForm)
 public:
  explicit TMdiFrame(TComponent* AOwner) : TForm(AOwner, true) { SetFormStyle(fsMDIForm); }
};
VELBOR_IMPLEMENT_CLASS(TMdiFrame)

class MdiCaptionButtons : public BarWindowsTest {
 protected:
  void SetUp() override {
    BarWindowsTest::SetUp();
    Form.reset();
    ASSERT_EQ(Application->MainForm(), nullptr);
    TMdiFrame* frame = nullptr;
    Application->CreateForm(frame);
    Form.reset(frame);
    Form->SetBounds(60, 60, 520, 300);
    Manager = new TkwBarManager(Form.get());
    Manager->SetStyle(bmsFlat);
    Bar = AddBar("Menu", true);
    Link(Bar, AddSubItem("&Fichier"));
    Bar->SetVisible(true);
    ShowForm();
    Child = new TForm(Form.get());
    Child->SetFormStyle(fsMDIChild);
    Child->SetCaption("Fiche");
    Child->SetBounds(10, 10, 200, 120);
    Child->Show();
    ShowWindow(Child->Handle(), SW_MAXIMIZE);
    ASSERT_TRUE(WaitFor("the child maximized", [&] { return IsZoomed(Child->Handle()) != 0; }));
    WindowOf(Bar)->RepaintBar();
  }
  TkwBar* Bar = nullptr;
  TForm* Child = nullptr;
};

TEST_F(MdiCaptionButtons, ShowAtTheEndOfTheMainMenuAndActOnTheChild) {
  TkwBarControl* window = WindowOf(Bar);
  ASSERT_EQ(Manager->GetActiveMDIChild(), Child->Handle());
  ASSERT_TRUE(window->IsMDIButtonsShown());
  TRect client = window->ClientRect();
  TRect close = window->GetCaptionButtonRect(2);
  TRect restore = window->GetCaptionButtonRect(1);
  TRect minimize = window->GetCaptionButtonRect(0);
  int mark = window->MarkExists() ? 11 : 0;
  EXPECT_EQ(close.Right, client.Right - mark - 2) << "the buttons end before the mark";
  EXPECT_EQ(close.Left, restore.Right + 2);
  EXPECT_EQ(restore.Left, minimize.Right);
  EXPECT_GT(minimize.Left, ScreenRectOf(Bar->ItemLinks()->Items(0)).Right - window->ClientOrigin().X);
  ASSERT_TRUE(Painted(window));
  SaveScreenshot(window->Handle(), "main-menu-mdi-buttons");
  // A close the child's system menu forbids shows disabled.
  EXPECT_TRUE(window->IsCaptionButtonEnabled(2));
  EnableMenuItem(GetSystemMenu(Child->Handle(), FALSE), SC_CLOSE, MF_BYCOMMAND | MF_GRAYED);
  EXPECT_FALSE(window->IsCaptionButtonEnabled(2));
  EnableMenuItem(GetSystemMenu(Child->Handle(), FALSE), SC_CLOSE, MF_BYCOMMAND | MF_ENABLED);
  // Restore acts on the child.
  TPoint at((restore.Left + restore.Right) / 2, (restore.Top + restore.Bottom) / 2);
  ClickAt(window->ClientToScreen(at));
  ASSERT_TRUE(WaitFor("the child restored", [&] { return !IsZoomed(Child->Handle()); }));
}

// In the flat style a caption button in its normal state is its glyph on the bar's own colour,
// without the frame of the system's button; pressed, the selection's frame.
TEST_F(MdiCaptionButtons, FlatButtonsAreTheirGlyphsOnTheBarsColourFramedOnlyWhenPressed) {
  TkwBarControl* window = WindowOf(Bar);
  ASSERT_TRUE(window->IsMDIButtonsShown());
  ASSERT_TRUE(Painted(window));
  const COLORREF Face = ColorOf(window->GetBackgroundBrush());
  for (int index = 0; index < 3; ++index) {
    SCOPED_TRACE(index);
    const TRect r = window->GetCaptionButtonRect(index);
    int ringFaults = 0, glyph = 0;
    for (int y = r.Top; y < r.Bottom; ++y) {
      for (int x = r.Left; x < r.Right; ++x) {
        COLORREF c = ScreenPixel(window->ClientToScreen(TPoint(x, y)));
        bool ring = x < r.Left + 2 || x >= r.Right - 2 || y < r.Top + 2 || y >= r.Bottom - 2;
        if (ring && c != Face && ringFaults++ == 0)
          ADD_FAILURE() << "the button's edge at " << x - r.Left << "," << y - r.Top << " is " << std::hex << c
                        << ", the bar " << Face;
        if (!ring && c != Face) ++glyph;
      }
    }
    EXPECT_EQ(ringFaults, 0);
    EXPECT_GT(glyph, 0) << "the glyph shows";
  }
  // Held down under the pointer: framed, in the pressed colour; the pointer moved off while it is
  // held: framed, in the checked colour. Released off the button, it does nothing.
  const TRect close = window->GetCaptionButtonRect(2);
  const TPoint corner = window->ClientToScreen(TPoint(close.Left, close.Top));
  const TPoint inside = window->ClientToScreen(TPoint(close.Left + 1, close.Top + 1));
  // The pointer settled on the button first: a late report of where it was before would take the
  // press off the button as it is held.
  const TPoint centre = window->ClientToScreen(TPoint((close.Left + close.Right) / 2, (close.Top + close.Bottom) / 2));
  MoveMouseTo(centre);
  PressButton(centre);
  auto Framed = [&](HBRUSH Inside) {
    return ScreenPixel(corner) == GetSysColor(COLOR_HIGHLIGHT) && ScreenPixel(inside) == ColorOf(Inside);
  };
  EXPECT_TRUE(WaitFor("the pressed button", [&] { return Framed(window->GetDownBrush()); }));
  const TPoint away = window->ClientToScreen(TPoint(close.Left + close.Width() / 2, close.Bottom + 20));
  MoveMouseTo(away);
  EXPECT_TRUE(WaitFor("the button held off", [&] { return Framed(window->GetCheckedBrush()); }));
  ReleaseButton(away);
  EXPECT_TRUE(WaitFor("the button back to normal", [&] { return ScreenPixel(corner) == Face; }));
  EXPECT_TRUE(IsZoomed(Child->Handle()));
}

// The flat caption button Index as the system draws it, put on a bar of colour Face: drawn one
// pixel larger than the button's inside on every side, its inside copied without its face-coloured
// pixels (the system's transparent copy).
std::vector<COLORREF> SystemFlatButton(const TRect& Rect, int Index, bool Enabled, COLORREF Face) {
  static const UINT kinds[3] = {DFCS_CAPTIONMIN, DFCS_CAPTIONRESTORE, DFCS_CAPTIONCLOSE};
  const int w = Rect.Width(), h = Rect.Height();
  TWindowDC screen;
  TOwnedBitmap target(CreateCompatibleBitmap(screen, w, h));
  TOwnedBitmap drawn(CreateCompatibleBitmap(screen, w, h));
  TBitmapDC targetDC(target, screen);
  TBitmapDC drawnDC(drawn, screen);
  RECT all = {0, 0, w, h};
  TOwnedBrush brush(CreateSolidBrush(Face));
  FillRect(targetDC, &all, brush);
  DrawFrameControl(drawnDC, &all, DFC_CAPTION, kinds[Index] | DFCS_FLAT | (Enabled ? 0 : DFCS_INACTIVE));
  GdiTransparentBlt(targetDC, 1, 1, w - 2, h - 2, drawnDC, 1, 1, w - 2, h - 2, GetSysColor(COLOR_BTNFACE));
  std::vector<COLORREF> pixels;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) pixels.push_back(GetPixel(targetDC, x, y));
  return pixels;
}

// The buttons are drawn from pictures kept for their size and colours (made ahead on a worker as
// the frame's menu bar gets its window, or at their first paint): whichever way the picture was
// made, the button shows as the system's button copied without its face colour did.
TEST_F(MdiCaptionButtons, KeptPicturesShowAsTheSystemsButtonsCopiedWithoutTheirFace) {
  TkwBarControl* window = WindowOf(Bar);
  ASSERT_TRUE(window->IsMDIButtonsShown());
  const TRect close = window->GetCaptionButtonRect(2);
  const struct {
    const char* Case;
    std::function<void()> Before;
    bool CloseEnabled;
  } Cases[] = {
      {"made at the paint", [] { ForgetFlatMDIButtonPictures(); }, true},
      {"made ahead on a worker",
       [&] {
         ForgetFlatMDIButtonPictures();
         window->Painter()->PrepareMDIButtons(close.Width(), close.Height());
       },
       true},
      {"made ahead for another size",
       [&] {
         ForgetFlatMDIButtonPictures();
         window->Painter()->PrepareMDIButtons(close.Width() + 3, close.Height() + 2);
       },
       true},
      {"kept from the paint before", [] {}, true},
      {"the close button disabled", [] {}, false},
  };
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.Case);
    Case.Before();
    EnableMenuItem(GetSystemMenu(Child->Handle(), FALSE), SC_CLOSE,
                   MF_BYCOMMAND | (Case.CloseEnabled ? MF_ENABLED : MF_GRAYED));
    window->Invalidate();
    ASSERT_TRUE(Painted(window));
    const COLORREF Face = ColorOf(window->GetBackgroundBrush());
    for (int index = 0; index < 3; ++index) {
      SCOPED_TRACE(index);
      const TRect r = window->GetCaptionButtonRect(index);
      TBitmap shown;
      CopyArea(window->Handle(), r, &shown);
      std::vector<COLORREF> pixels;
      for (int y = 0; y < r.Height(); ++y)
        for (int x = 0; x < r.Width(); ++x) pixels.push_back(GetPixel(shown.Canvas()->Handle(), x, y));
      const bool enabled = index != 2 || Case.CloseEnabled;
      EXPECT_EQ(pixels, SystemFlatButton(r, index, enabled, Face));
    }
  }
  EnableMenuItem(GetSystemMenu(Child->Handle(), FALSE), SC_CLOSE, MF_BYCOMMAND | MF_ENABLED);
}

// A layout or a paint asks the client for its active child once and keeps the answer while it
// runs; a child activated or gone meanwhile is seen at the next asking.
TEST_F(MdiCaptionButtons, AHeldActiveChildFollowsAChildActivatedOrGone) {
  TkwActiveMDIChildHold hold(Manager);
  ASSERT_EQ(Manager->GetActiveMDIChild(), Child->Handle());
  auto* second = new TForm(Form.get());
  second->SetFormStyle(fsMDIChild);
  second->SetCaption("Seconde");
  second->SetBounds(20, 20, 200, 120);
  second->Show();
  ASSERT_TRUE(WaitFor("the second child active", [&] { return Form->ActiveMDIChild() == second; }));
  EXPECT_EQ(Manager->GetActiveMDIChild(), second->Handle());
  second->Free();
  EXPECT_EQ(Manager->GetActiveMDIChild(), Child->Handle()) << "the first child active again";
  Child->Free();
  Child = nullptr;
  EXPECT_EQ(Manager->GetActiveMDIChild(), nullptr);
}

TEST_F(MdiCaptionButtons, GoWithTheLastChild) {
  TkwBarControl* window = WindowOf(Bar);
  ASSERT_TRUE(window->IsMDIButtonsShown());
  Child->Free();
  Child = nullptr;
  EXPECT_EQ(Manager->GetActiveMDIChild(), nullptr) << "a client without children has no active child";
  EXPECT_FALSE(window->IsMDIButtonsShown());
  EXPECT_FALSE(window->HasCaptionButtons());
}

}  // namespace

namespace {

// The pixels of a window's client area as they show.
std::vector<COLORREF> ShownPixels(TWinControl* Window) {
  const TRect client = Window->ClientRect();
  TBitmap copy;
  CopyArea(Window->Handle(), client, &copy);
  std::vector<COLORREF> pixels;
  for (int y = 0; y < client.Height(); ++y)
    for (int x = 0; x < client.Width(); ++x) pixels.push_back(GetPixel(copy.Canvas()->Handle(), x, y));
  return pixels;
}

class BarPaint : public BarWindowsTest {};

// A paint of a part of a bar draws the entries in that part and leaves the others as they show;
// what it draws is what a paint of the whole bar draws.
TEST_F(BarPaint, APaintOfOneEntryDrawsThatEntryOnly) {
  TkwBar* bar = AddBar("Outils", false);
  TkwBarButton* first = AddButton("Premier");
  TkwBarButton* second = AddButton("Second");
  Link(bar, first);
  Link(bar, second);
  bar->SetVisible(true);
  ShowForm();
  TkwBarControl* window = WindowOf(bar);
  ASSERT_TRUE(Painted(window));
  const std::vector<COLORREF> shown = ShownPixels(window);
  const RECT mine = first->GetLink(0)->ItemRect;
  const int firstDraws = first->Draws, secondDraws = second->Draws;
  // What shows of the first entry is wiped, behind the bar's back, then painted.
  HDC dc = GetDC(window->Handle());
  FillRect(dc, &mine, HBRUSH(GetStockObject(BLACK_BRUSH)));
  ReleaseDC(window->Handle(), dc);
  InvalidateRect(window->Handle(), &mine, FALSE);
  ASSERT_TRUE(Painted(window));
  EXPECT_GT(first->Draws, firstDraws);
  EXPECT_EQ(second->Draws, secondDraws) << "an entry outside the paint was drawn";
  EXPECT_EQ(ShownPixels(window), shown) << "the bar differs from what a whole paint drew";
  InvalidateRect(window->Handle(), nullptr, FALSE);
  ASSERT_TRUE(Painted(window));
  EXPECT_GT(second->Draws, secondDraws);
  EXPECT_EQ(ShownPixels(window), shown);
}

class BarMeasure : public BarWindowsTest {};

// A bar measures its entries' captions, for its layout, in the font its canvas draws with (the
// manager's, the bar's own, turned on a bar docked at a side) without asking for its window's
// context: the widths are those its canvas would give.
TEST_F(BarMeasure, CaptionsAreMeasuredInTheFontTheBarDrawsWith) {
  TkwBar* menu = AddBar("Menu", true);
  TkwBar* large = AddBar("Grande", false);
  large->SetUseOwnFont(true);
  large->Font()->SetHeight(-24);
  TkwBar* side = AddBar("Côté"_a, false, dsLeft);
  const String caption = "Fichier des zones humides";
  for (TkwBar* bar : {menu, large, side}) {
    Link(bar, AddSubItem(caption));
    bar->SetVisible(true);
  }
  ShowForm();
  int menuWidth = 0;
  for (TkwBar* bar : {menu, large, side}) {
    SCOPED_TRACE(bar->Caption().c_str());
    TkwBarControl* window = WindowOf(bar);
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(Painted(window));
    const int measured = window->CanvasTextWidth(caption);
    EXPECT_EQ(measured, window->Canvas()->TextWidth(caption));
    if (bar == menu) menuWidth = measured;
    if (bar == large) {
      EXPECT_GT(measured, menuWidth) << "the bar's own, larger font";
    }
  }
}

}  // namespace
