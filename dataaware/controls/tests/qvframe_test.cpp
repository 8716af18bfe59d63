// Tests of the edit frame and button settings: margins and text offsets of each style, copying
// between frames, the frame of a control in a grid, and the borders drawn focused and unfocused.
#include "ControlsTestSupport.h"

#include "Buttons.h"
#include "Grids.h"
#include "Qvdotdot.h"
#include "Qvintl.h"
#include "qvframe.h"

namespace {

// One row of the margin table: the test sets Style and Borders on a fresh frame, lets it adjust a
// fixed rectangle and compares the outcome with Expected. Name becomes the suffix of the generated
// test's name.
struct TRectCase {
  const char* Name;
  TqvEditFocusStyle Style;
  TqvEditFrameEnabledSet Borders;
  TRect Expected;  // from (0, 0, 100, 20)
};

class EditRectTest : public ::testing::TestWithParam<TRectCase> {};

TEST_P(EditRectTest, MarginsFollowTheFocusStyleAndBorders) {
  const TRectCase& C = GetParam();
  TqvEditFrame Frame;
  Frame.FocusStyle = C.Style;
  Frame.SetFocusBorders(C.Borders);
  TRect R(0, 0, 100, 20);
  // The rectangle is passed by reference and changed in place, so R holds the result afterwards.
  Frame.AdjustEditRect(R);
  EXPECT_EQ(R, C.Expected);
}

// The bottom stays 20 in every row. A border left out does not always give its margin back:
// BoxNoRight moves the right side from 99 to 100, while SunkenNoLeft has no right border either
// and still ends at 98. GoogleTest needs each Name to be unique and made of letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Styles, EditRectTest,
    ::testing::Values(TRectCase{"BoxAllBorders", efsFrameBox, qvAllBorders, TRect(2, 2, 99, 20)},
                      TRectCase{"BoxNoRight", efsFrameBox, {efLeftBorder, efTopBorder}, TRect(2, 2, 100, 20)},
                      TRectCase{"SingleAllBorders", efsFrameSingle, qvAllBorders, TRect(2, 2, 100, 20)},
                      TRectCase{"Sunken", efsFrameSunken, qvAllBorders, TRect(3, 3, 98, 20)},
                      TRectCase{"Bump", efsFrameBump, qvAllBorders, TRect(3, 3, 98, 20)},
                      TRectCase{"Raised", efsFrameRaised, qvAllBorders, TRect(2, 3, 98, 20)},
                      TRectCase{"Etched", efsFrameEtched, qvAllBorders, TRect(2, 3, 98, 20)},
                      TRectCase{"SunkenNoLeft", efsFrameSunken, {efTopBorder, efBottomBorder}, TRect(1, 3, 98, 20)}),
    [](const auto& Info) { return Info.param.Name; });

// X and Y are the offsets expected in both focus states, which is why the test gives the focused
// and the unfocused side the same style and borders.
struct TOffsetCase {
  const char* Name;
  TqvEditFocusStyle Style;
  TqvEditFrameEnabledSet Borders;
  int X, Y;
};

class TextOffsetTest : public ::testing::TestWithParam<TOffsetCase> {};

TEST_P(TextOffsetTest, TheTextStartsInsideTheBordersDrawn) {
  const TOffsetCase& C = GetParam();
  TqvEditFrame Frame;
  Frame.SetNonFocusStyle(C.Style);
  Frame.SetNonFocusBorders(C.Borders);
  Frame.FocusStyle = C.Style;
  Frame.SetFocusBorders(C.Borders);
  for (bool Focused : {false, true}) {
    // Starting from zero on each pass keeps the unfocused result from leaking into the focused
    // check.
    int X = 0, Y = 0;
    Frame.GetTextOffsets(X, Y, Focused);
    EXPECT_EQ(X, C.X) << Focused;
    EXPECT_EQ(Y, C.Y) << Focused;
  }
  // The unfocused offsets are added in both states.
  Frame.NonFocusTextOffsetX = 4;
  Frame.NonFocusTextOffsetY = 1;
  int X = 0, Y = 0;
  // With BottomLineOnly this gives 1 + 4 = 5 across and 2 + 1 = 3 down.
  Frame.GetTextOffsets(X, Y, true);
  EXPECT_EQ(X, C.X + 4);
  EXPECT_EQ(Y, C.Y + 1);
}

// The offsets are not zero where a border is missing: a bottom line alone still gives 1 and 2.
// Dropping the top border of the sunken box only lowers Y from 3 to 2.
INSTANTIATE_TEST_SUITE_P(
    Styles, TextOffsetTest,
    ::testing::Values(TOffsetCase{"BottomLineOnly", efsFrameBox, {efBottomBorder}, 1, 2},
                      TOffsetCase{"ThinBox", efsFrameBox, qvAllBorders, 2, 2},
                      TOffsetCase{"SunkenBox", efsFrameSunken, qvAllBorders, 3, 3},
                      TOffsetCase{"SunkenWithoutTop", efsFrameSunken, {efLeftBorder, efBottomBorder}, 3, 2}),
    [](const auto& Info) { return Info.param.Name; });

TEST(EditFrame, DefaultsAreADisabledFrameWithABottomLineUnfocused) {
  TqvEditFrame Frame;
  EXPECT_FALSE(Frame.Enabled());
  EXPECT_EQ(Frame.NonFocusBorders(), TqvEditFrameEnabledSet{efBottomBorder});
  EXPECT_EQ(Frame.FocusBorders(), qvAllBorders);
  EXPECT_EQ(Frame.NonFocusColor, clNone);
  EXPECT_EQ(Frame.Control(), nullptr);
  // A set is a DrawEdge flag word as it is.
  EXPECT_EQ(qvAllBorders.Bits(), unsigned(BF_RECT));
  // BF_RECT is 1 + 2 + 4 + 8 = 15 and BF_BOTTOM is 8, so efBottomBorder has to stay on the fourth
  // bit of the set.
  EXPECT_EQ(TqvEditFrameEnabledSet{efBottomBorder}.Bits(), unsigned(BF_BOTTOM));
}

TEST(EditFrame, AssigningFromAnEnabledFrameCopiesEverySetting) {
  TqvEditFrame Source;
  // Assign looks at the source's enabled state to decide how much to copy, so this switch must be
  // on for the settings below to arrive.
  Source.SetEnabled(true);
  Source.FocusStyle = efsFrameEtched;
  Source.SetNonFocusStyle(efsFrameRaised);
  Source.SetNonFocusBorders({efLeftBorder, efBottomBorder});
  Source.NonFocusColor = clYellow;
  Source.NonFocusTextOffsetX = 3;
  Source.MouseEnterSameAsFocus = true;
  TqvEditFrame Target;
  Target.Assign(&Source);
  EXPECT_TRUE(Target.Enabled());
  EXPECT_EQ(Target.FocusStyle, efsFrameEtched);
  EXPECT_EQ(Target.NonFocusStyle(), efsFrameRaised);
  // The outer parentheses are needed because the preprocessor would split the macro's arguments at
  // the comma between the braces.
  EXPECT_EQ(Target.NonFocusBorders(), (TqvEditFrameEnabledSet{efLeftBorder, efBottomBorder}));
  EXPECT_EQ(Target.NonFocusColor, clYellow);
  EXPECT_EQ(Target.NonFocusTextOffsetX, 3);
  EXPECT_TRUE(Target.MouseEnterSameAsFocus);
  // From a disabled frame only the switches come: the rest stays the receiver's own.
  TqvEditFrame Off;
  // A style other than the target's etched one, so that a copy made by mistake would show.
  Off.FocusStyle = efsFrameBump;
  Target.Assign(&Off);
  EXPECT_FALSE(Target.Enabled());
  EXPECT_EQ(Target.FocusStyle, efsFrameEtched);
}

// Adds nothing to the base fixture; it only gives these tests a suite name of their own.
class FrameControlTest : public ControlsFormTest {};

TEST_F(FrameControlTest, AFrameInAGridIsNotActiveAndLeavesTheCellsMargins) {
  auto* Grid = Add<TStringGrid>(10, 10, 300, 120);
  auto* Edit = Add<TqvDBEdit>(5, 5, 120, 20, Grid);
  Edit->Frame()->SetEnabled(true);
  auto* Outside = Add<TqvDBEdit>(10, 200, 120);
  Outside->Frame()->SetEnabled(true);
  ShowForm();
  // Enabled is the setting, IsFrameActive what comes of it: both edits have the frame enabled, but
  // the one in the grid does not use it.
  EXPECT_FALSE(Edit->Frame()->IsFrameActive());
  EXPECT_TRUE(Outside->Frame()->IsFrameActive());
  RECT Format{};
  // EM_GETRECT fills in the rectangle the native edit lays its text out in, in client coordinates,
  // so left and top are the text margins themselves.
  SendMessageA(Edit->Handle(), EM_GETRECT, 0, LPARAM(&Format));
  EXPECT_EQ(Format.left, 2);
  EXPECT_EQ(Format.top, 2);
  SendMessageA(Outside->Handle(), EM_GETRECT, 0, LPARAM(&Format));
  EXPECT_EQ(Format.left, 2);
  EXPECT_EQ(Format.top, 2);
  EXPECT_EQ(Format.right, Outside->ClientWidth() - 2);
}

// The automatic height is the font's line and what the border takes: the 3D edge, a flat line
// without Ctl3D, or the frame drawn inside a borderless edit.
TEST_F(FrameControlTest, TheAutomaticHeightMakesRoomForTheBorderDrawn) {
  // Extra is what the height must have beyond the font's tmHeight. With a border line of 1 pixel
  // the four rows come to 8, 6, 6 and 9, the last being 6 for the frame plus its adjustment of 3.
  struct TCase {
    const char* Name;
    TBorderStyle Border;
    bool Ctl3D;
    bool Framed;
    int Adjust;
    int Extra;
  };
  int Line = GetSystemMetrics(SM_CYBORDER);
  const TCase Cases[] = {
      {"SunkenEdge", bsSingle, true, false, 0, 8 * Line},
      {"FlatLine", bsSingle, false, false, 0, 6 * Line},
      {"NoBorder", bsNone, true, false, 0, 6},
      {"FramedWithAnAdjustment", bsSingle, false, true, 3, 6 + 3},
  };
  ShowForm();
  int Top = 10;
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    auto* Edit = Add<TqvDBEdit>(10, Top, 120);
    Top += 40;
    Edit->SetBorderStyle(Case.Border);
    Edit->SetCtl3D(Case.Ctl3D);
    Edit->Frame()->AutoSizeHeightAdjust = Case.Adjust;
    Edit->Frame()->SetEnabled(Case.Framed);
    // The settings come first and the window after them, so the height and window style read below
    // reflect the whole case.
    Edit->HandleNeeded();
    EXPECT_EQ(Edit->Height(), Edit->Font()->TextMetrics().tmHeight + Case.Extra);
    // The 3D edge lies outside the client area; the flat line inside it (the edit draws it).
    bool Sunken = (GetWindowLongA(Edit->Handle(), GWL_EXSTYLE) & WS_EX_CLIENTEDGE) != 0;
    EXPECT_EQ(Sunken, Case.Border == bsSingle && Case.Ctl3D && !Case.Framed);
    // WS_EX_CLIENTEDGE takes 2 pixels at the top and 2 at the bottom, hence the 4.
    EXPECT_EQ(Edit->ClientHeight(), Sunken ? Edit->Height() - 4 : Edit->Height());
  }
}

// The flat line is drawn both by the native edit (focused) and by the edit painting its display
// text itself (a right-aligned number while unfocused).
TEST_F(FrameControlTest, AFlatBorderIsDrawnWhoeverPaintsTheText) {
  auto* Edit = Bound<TqvDBEdit>("SURFACE", 20, 120);
  Edit->SetCtl3D(false);
  ShowUnfocused();
  unsigned Line = PixelValue(clWindowFrame);
  // Unfocused has to come first: the loop gives the focus but never takes it away.
  for (bool Focused : {false, true}) {
    SCOPED_TRACE(Focused ? "focused" : "unfocused");
    if (Focused) {
      ASSERT_TRUE(GiveFocus(Edit));
    }
    ASSERT_TRUE(Painted(Edit));
    TPixelArea Shown = CaptureArea(Edit, Edit->ClientRect());
    // Each side is sampled at its middle, on the outermost pixel of the client area; coordinates
    // start at 0, so the last one is Width - 1 or Height - 1.
    int Middle = Shown.Height / 2;
    EXPECT_EQ(Shown.At(0, Middle), Line);
    EXPECT_EQ(Shown.At(Shown.Width - 1, Middle), Line);
    EXPECT_EQ(Shown.At(Shown.Width / 2, 0), Line);
    EXPECT_EQ(Shown.At(Shown.Width / 2, Shown.Height - 1), Line);
    EXPECT_TRUE(WritePng(Shown, BuildPicturePath(Focused ? "qvdbedit_flat_focused.png" : "qvdbedit_flat.png")));
  }
}

TEST_F(FrameControlTest, ControlsFindTheirSettingsByPropertyName) {
  auto* Edit = Add<TqvDBEdit>(10, 10, 120);
  auto* Combo = Add<TqvDBComboDlg>(10, 40, 120);
  EXPECT_EQ(TqvEditFrame::FromControl(Edit), Edit->Frame());
  EXPECT_EQ(TqvButtonEffects::FromControl(Edit), nullptr);
  EXPECT_EQ(TqvButtonEffects::FromControl(Combo), Combo->ButtonEffects());
  EXPECT_EQ(TqvEditFrame::FromControl(Form.get()), nullptr);
  EXPECT_EQ(Edit->Frame()->Control(), Edit);
  // The controller of the component base makes its settings by class name.
  TqvController Controller(nullptr);
  // These two checks are assertions because the static casts below rely on the object being of
  // that type and not null.
  ASSERT_NE(dynamic_cast<TqvEditFrame*>(Controller.Frame()), nullptr);
  ASSERT_NE(dynamic_cast<TqvButtonEffects*>(Controller.ButtonEffects()), nullptr);
  EXPECT_EQ(static_cast<TqvEditFrame*>(Controller.Frame())->Control(), nullptr);
  // A control naming it takes its frame.
  static_cast<TqvEditFrame*>(Controller.Frame())->SetEnabled(true);
  static_cast<TqvEditFrame*>(Controller.Frame())->FocusStyle = efsFrameSunken;
  Edit->SetController(&Controller);
  EXPECT_TRUE(Edit->Frame()->Enabled());
  EXPECT_EQ(Edit->Frame()->FocusStyle, efsFrameSunken);
  EXPECT_EQ(Controller.ControlList()->IndexOf(Edit), 0);
  // The controller is a local object and goes before the form's edit does, so the link is undone
  // while both exist.
  Edit->SetController(nullptr);
}

TEST_F(FrameControlTest, TransparentEffectsOnAButtonWithoutThatPropertyOnlyMakeItFlat) {
  auto* Button = Add<TSpeedButton>(10, 10, 23, 22);
  TqvButtonEffects Effects(Form.get(), Button);
  Effects.SetTransparent(true);
  EXPECT_TRUE(Effects.Transparent());
  EXPECT_TRUE(Button->Flat());
  Effects.SetTransparent(false);
  EXPECT_FALSE(Button->Flat());
  // The button was just seen not flat, so the flat state checked next can only come from this
  // call.
  Effects.SetFlat(true);
  EXPECT_TRUE(Button->Flat());
}

}  // namespace
