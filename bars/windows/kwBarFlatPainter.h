// This file implements TkwBarItemControlFlatPainter, the flat style: a selected or down item gets
// a one-pixel frame in the system highlight colour and the manager's flat selected, pressed or
// checked brush; menus have a glyph column in the manager's flat bar face, a window-coloured item
// area and thin separator lines; a button whose drop-down menu is open is drawn joined to the
// menu; floating bars and menus cast a shadow. It declares seven operations of its own, which the
// Office-2003 painter overrides in turn.
#pragma once

#include "kwBarStandardPainters.h"

// Supplies the numbers, brushes and drawing steps with which the base painter's shared routines
// produce the flat look. The class adds no data members, so its results come from the arguments,
// the window, the manager and the system colours, and every operation is const. Control mostly
// arrives from the base: its cell, caption and mark routines call these virtual methods at fixed
// points and then carry on with the rectangles and widths handed back by reference. Measuring and
// drawing overrides therefore belong together, and a changed size has to be matched in the method
// that paints that space.
class TkwBarItemControlFlatPainter : public TkwBarItemControlPainter {
 public:
  TkwBarPainterKind Kind() const override { return bpkFlat; }
  bool IsFlatLook() const override { return true; }

  // The flat painter's own operations.
  virtual void FrameSelected(HDC DC, const TRect& Rect) const;
  virtual HBRUSH GetFlatFrameBrush(TkwBarItemControl* Control, int Style) const;
  virtual void DrawJoinedDropDownFrame(TCustomkwBarControl* Window, HDC DC, TCustomkwBarControl* Menu,
                                       const TRect& Rect) const;
  virtual void FrameJoinedToMenu(TCustomkwBarControl* Window, HDC DC, TCustomkwBarControl* Menu,
                                 TkwBarItemControl* Control, const TRect& Rect) const;
  virtual void DrawOwnerFrame(TCustomkwBarControl* Window, HDC DC, const TRect& Rect) const;
  virtual void DrawOwnerJoinGap(TCustomkwBarControl* Window, HDC DC, TkwBarItemControl* Control, const TRect& Rect,
                                const TRect& MenuRect) const;
  virtual HBRUSH GetMenuSeparatorBrush(TCustomkwBarControl*) const { return SysBrush(COLOR_BTNSHADOW); }

  // Overrides.
  void DrawButtonBorder(TkwBarItemControl* Control, HDC DC, TkwCellStates States, int Location, const TRect& Rect,
                        bool Framed, HBRUSH Brush) const override;
  // The base DrawEmptyGlyph calls this for a down menu item without a glyph. It centres a box of 9
  // by 7 pixels times Scale and passes the corner with Top before Left, so swapping the last two
  // arguments misplaces the mark without a compile error.
  void DrawCheckMark(TkwBarItemControl* Control, HDC DC, int Scale, int Top, int Left) const override;
  // Ignores both arguments, so an active and an inactive floating bar get the same caption. The
  // base version chooses by the owner form's activity. The base caption text background and the
  // idle close button both ask this method, which keeps the two in one colour.
  COLORREF GetFloatingCaptionColor(TCustomkwBarControl*, bool) const override {
    return GetSysColor(COLOR_INACTIVECAPTION);
  }
  // State is what the window reports as its mark state; the base DrawMarkArrow passes it on for
  // each arrow it fills.
  COLORREF GetMarkGlyphColor(TCustomkwBarControl*, int State) const override;
  // The base DrawDockedMark calls this first and DrawMarkGlyph second, so whatever is filled here
  // lies under the glyph.
  void DrawMarkBackground(TCustomkwBarControl* Window, HDC DC, HBRUSH Brush, const TRect& Rect) const override;
  void DrawMarkGlyph(TCustomkwBarControl* Window, HDC DC, const TRect& Rect) const override;
  // In the base DrawMarkGlyph, Position is an x coordinate on a horizontal bar and a y coordinate
  // on a vertical one. It is absolute, already counted from an edge of Rect, and must not be added
  // to Rect again.
  void DrawMarkChevron(TCustomkwBarControl* Window, HDC DC, int Position, const TRect& Rect) const override;
  // Left comes in already set to two pixels inside the caption, and the base caption routine calls
  // this only when the bar has a mark. Leaving Left untouched is therefore a valid result.
  void GetFloatingCaptionTextOffset(TCustomkwBarControl* Window, int& Left, const TRect& Rect) const override;
  // Only the top edge moves: a rectangle 20 pixels high keeps its bottom and leaves 18 for the
  // text.
  void AdjustEditTextRect(TRect& Rect) const override { Rect.Top += 2; }
  void DrawGlyphAndCaption(TkwBarItemControl* Control, HDC DC, bool Down, bool Selected, bool ShowGlyph,
                           const TRect& Rect) const override;
  void DrawLoweredFrame(TkwBarItemControl* Control, HDC DC, TRect& Rect) const override;
  void DrawStaticBorder(TkwBarItemControl* Control, HDC DC, TkwBarStaticBorderStyle Style, int BorderWidth,
                        TRect& Rect) const override;
  void DrawSmallButtonFace(TkwBarItemControl* Control, HDC DC, const TRect& Rect, bool Enabled, bool Pressed,
                           bool Hot) const override;
  // Both results go out by reference. The base GetComboButtonColors also ends here, passing its
  // dropped-down flag as Pressed.
  void GetPaintColors(TkwBarItemControl* Control, int Location, bool Pressed, bool Selected, bool Enabled,
                      COLORREF& Arrow, HBRUSH& Face) const override;
  // The base DrawGlyphCell asks once per cell and hands the same brush to the border and to the
  // glyph drawing, so the two agree on the fill for a given set of states.
  HBRUSH GetItemBackgroundBrush(TkwBarItemControl* Control, int Location, TkwCellStates States) const override;
  // The base DrawCaption honours its Plain argument only when this is true. A plain caption then
  // keeps the button text colour while selected, and turns plain grey instead of embossed when
  // disabled.
  bool IsFlatButtonLook() const override { return true; }
  int GetButtonExtraBorder(TkwBarItemControl*) const override { return 1; }
  int GetGlyphColumnWidth(TkwBarItemControl* Control) const override;
  int GetGripOffset() const override { return 1; }
  // Built from the two getters, so an override of either one changes the area too. With an offset
  // of 1 and a line width of 3 the area is 1 + 3 + 2 = 6 pixels.
  int GetGripAreaSize() const override { return GetGripOffset() + GetGripLineWidth() + 2; }
  int GetButtonArrowWidth(const TkwBarManager* Manager) const override {
    // One pixel narrower than the base result, so 12 becomes 11. The qualified call is needed,
    // since an unqualified one would call this method again without end.
    return TkwBarItemControlPainter::GetButtonArrowWidth(Manager) - 1;
  }
  int GetLargeButtonArrowWidth(const TkwBarManager* Manager) const override {
    return TkwBarItemControlPainter::GetLargeButtonArrowWidth(Manager) - 1;
  }
  int GetMenuSeparatorIndent() const override { return 8; }
  bool JoinsOpenMenuToOwner(TCustomkwBarControl*) const override { return true; }
  bool HasShadow(TCustomkwBarControl* Window) const override;
  HBRUSH GetBarBrush(TCustomkwBarControl* Window) const override;
  HBRUSH GetBarWindowBrush(TCustomkwBarControl* Window) const override;
  // Replaces the base painter's checker pattern for checked items.
  HBRUSH GetCheckedBrush(TCustomkwBarControl* Window) const override;
  HBRUSH GetDownBrush(TCustomkwBarControl* Window) const override;
  HBRUSH GetSelectedBrush(TCustomkwBarControl* Window) const override;
  int GetRowExtraHeight() const override { return 7; }
  bool HotTracksCloseButton() const override { return true; }
  bool HasMoreButtonsMark() const override { return true; }
  // Centres a one-pixel line in the group gap: (5 - 1) / 2 = 2 leaves two pixels on either side.
  // The size is read through the virtual getter, so a derived painter that changes it gets a new
  // offset too; an even size such as 6 leaves 2 before the line and 3 after it.
  int GetBarBeginGroupLineOffset(TCustomkwBarControl*, HDC) const override { return (GetBarBeginGroupSize() - 1) / 2; }
  int GetBarBeginGroupSize() const override { return 5; }
  void DrawBarBeginGroup(TCustomkwBarControl* Window, HDC DC, bool Horizontal, HBRUSH Brush,
                         const TRect& Rect) const override;
  void DrawCloseButton(TCustomkwBarControl* Window, HDC DC, const TRect& Rect) const override;
  void DrawDockedBarBorder(TCustomkwBarControl* Window, HDC DC, TRect& Rect) const override;
  // BorderWidth and Rect are both references, so the caller sees any change made to them here.
  void DrawFloatingBarBorder(TCustomkwBarControl* Window, HDC DC, HBRUSH Brush, int& BorderWidth,
                             TRect& Rect) const override;
  // Besides the caption routine, the base RepaintMark calls this alone on a live window DC. The
  // old mark is still on screen then, so the drawing has to cover it by itself.
  void DrawFloatingMark(TCustomkwBarControl* Window, HDC DC, const TRect& Rect) const override;
  void DrawMDIButton(TCustomkwBarControl* Window, int Index, const TRect& Rect, HDC DC, bool Pressed,
                     bool Hot) const override;
  void PrepareMDIButtons(int Width, int Height) const override;
  // For a docked bar the base RepaintMark invalidates just this rectangle. Whatever the mark's
  // drawing touches must lie within it, or a state change leaves old pixels behind.
  TRect CalcMarkRect(TCustomkwBarControl* Window) const override;
  HBRUSH GetQuickCustomizingBrush(TCustomkwBarControl*) const override { return SysBrush(COLOR_WINDOW); }
  // Right and Rect both carry results. The base version narrows Rect to a square as wide as the
  // row is high and sets Right to that square's right edge.
  void DrawQuickCustomizingCheckColumn(TkwBarItemControl* Control, HDC DC, bool Selected, int& Right,
                                       TRect& Rect) const override;
  void DrawQuickCustomizingCheckFrame(TkwBarItemControl* Control, HDC DC, bool Selected, const TRect& Square,
                                      const TRect& Line) const override;
  bool AlignsQuickCustomizingToMark() const override { return true; }
  // Adds to the width the caller has already worked out, so 20 becomes 22; calling it twice for
  // one column would widen it twice.
  void AdjustMenuGlyphColumnWidth(int& Width) const override { Width += 2; }
  void AdjustMenuButtonWidth(TkwBarItemControl*, int& Width) const override { Width += 9; }
  void DrawButtonArrowPart(TkwBarItemControl* Control, HDC DC, const TRect& Rect, HBRUSH Face, COLORREF Arrow,
                           bool Selected, bool Pressed, bool DroppedDown, bool DropDownEnabled, bool MenuPresent,
                           int Location) const override;
  bool RedrawsOnDropDown() const override { return true; }
  void DrawComboButton(TkwBarItemControl* Control, HDC DC, int Location, bool Selected, bool Enabled,
                       bool DroppedDown, const TRect& Rect, TRect& ButtonRect) const override;
  void GetComboButtonColors(TkwBarItemControl* Control, int Location, COLORREF& Arrow, HBRUSH& Face, bool DroppedDown,
                            bool Selected, bool Enabled) const override;
  int GetDropDownListBorderWidth() const override { return 2; }
  void DrawDropDownListBorder(HDC DC, const TRect& Rect) const override;
  int GetSubItemCaptionOffset(TkwBarItemControl* Control) const override;
  int GetSubItemHeight(TkwBarItemControl* Control, bool CaptionShown) const override;
  int GetSubItemWidth(TkwBarItemControl* Control, bool CaptionShown) const override;
  void DrawSubItem(TkwBarItemControl* Control, HDC DC, int Location, bool Selected, bool Pressed, const TRect& Rect,
                   bool CaptionShown) const override;
  int GetMenuBeginGroupSize() const override { return 5; }
  int GetSubMenuTopOffset() const override { return 2; }
  void CalcMenuMetrics(TkwBarSubMenuControl* Menu, int& RowHeight, int& ArrowWidth, int& ExpandHeight,
                       int& GlyphScaleBase) const override;
  void GetMenuItemsArea(TkwBarSubMenuControl* Menu, int* FirstItemOffset, TRect& Start,
                        int& HeightLimit) const override;
  void CalcMenuSize(TkwBarSubMenuControl* Menu, TSize& Size, TSize Content) const override;
  int GetMenuTearOffBarHeight(TkwBarSubMenuControl* Menu) const override;
  void DrawMenuExtras(TkwBarSubMenuControl* Menu, HDC DC, int FirstVisible) const override;
  void DrawMenuFrame(TkwBarSubMenuControl* Menu, HDC DC, const TRect& Rect) const override;
  void DrawMenuItemsFrame(TkwBarSubMenuControl* Menu, HDC DC, HBRUSH Brush, TRect& Rect) const override;
  void DrawMenuTearOffBar(TkwBarSubMenuControl* Menu, HDC DC, const TRect& Rect) const override;
  void DrawMenuBeginGroup(TkwBarSubMenuControl* Menu, TkwBarItemControl* Control, bool NoSideStrip, const TRect& Rect,
                          HDC DC) const override;
  // Leaves four pixels of the height out and halves the rest: 20 gives 8. The division drops a
  // remainder, so 21 gives 8 too, and a height below 3 would give a negative size.
  int GetMenuChevronSize(TkwBarSubMenuControl*, int Height) const override { return (Height - 4) / 2; }
  // Takes two pixels off each side, so the bar loses four in width and four in height.
  void AdjustMenuTearOffBarRect(TkwBarSubMenuControl*, TRect& Rect) const override { InflateBy(Rect, -2, -2); }
  // Goes through the virtual GetMenuBrush, so a derived painter that overrides that one method
  // changes the item brush as well. The brush passed in is overwritten.
  void GetMenuItemBrush(TkwBarSubMenuControl* Menu, HBRUSH& Brush) const override { Brush = GetMenuBrush(Menu); }
  HBRUSH GetMenuBrush(TkwBarSubMenuControl*) const override { return SysBrush(COLOR_WINDOW); }
  void DrawComboListItem(TCanvas* Canvas, const TRect& Rect, const String& Text, bool Selected, bool Focused,
                         bool LocationFlag) const override;
  int GetEditCaptionWidth(TkwBarItemControl*, int TextWidth) const override { return TextWidth + 11; }
  void DrawEditFrame(TkwBarItemControl* Control, HDC DC, bool Selected, int Location, TRect& Rect) const override;
  void DrawEditCaption(TkwBarItemControl* Control, HDC DC, bool Selected, int Location, TRect& Rect) const override;
  void DrawEditValue(TkwBarItemControl* Control, HDC DC, bool Force, const TRect& Rect, const String& Text,
                     bool Focused) const override;
  // Adds to the base style instead of replacing it. A multi-line edit control obeys a formatting
  // rectangle set with EM_SETRECT, which Windows ignores for a single-line one.
  DWORD GetEditWindowStyle() const override { return TkwBarItemControlPainter::GetEditWindowStyle() | ES_MULTILINE; }
  void AdjustEditWindow(TkwBarItemControl* Control, HWND Edit, const TRect& EditRect) const override;
  void SelectEditText(TkwBarItemControl* Control, HWND Edit, bool Changed) const override;
  void DrawDropDownNonClient(HWND Window, int GripCorner, bool Hot, TRect& GripRect, TRect& CloseRect, bool Pressed,
                             bool WithGrip) const override;
  bool HasFlatDateNavigatorButtons() const override { return true; }
  void DrawDateNavigatorButton(TkwBarItemControl* Control, HDC DC, bool Pressed, const String& Caption,
                               TRect Rect) const override;
  void DrawSpinButton(TkwBarItemControl* Control, HDC DC, bool ShownPressed, int Held, int Button, bool Hot,
                      int UpperHeight, int ArrowSize, int ArrowWidth, const TRect& Rect) const override;
  int GetContainerControlIndent() const override { return 9; }
  void DrawInPlaceSubItem(TkwBarItemControl* Control, HDC DC, const TRect& Rect, bool Expanded,
                          bool Selected) const override;

 protected:
  // The base DrawGlyphImage calls this after it has filled in the states and the background
  // choice, right before the glyph is drawn. Values set here therefore win, and fields left alone
  // keep what the base has put there.
  void SetGlyphOptions(TkwGlyphDrawing& How) const override {
    How.RaiseHot = true;
    How.FadeNormal = true;
  }
  // Fills a part of a menu line's glyph column (the ring round the glyph, the column after it).
  virtual void FillGlyphColumnPart(TkwBarItemControl* Control, HDC DC, const TRect& Rect) const;
  // Frames the drop-down part of a split button that is neither selected nor joined to its open
  // menu (the selected one gets FrameSelected).
  virtual void FrameButtonArrowPart(TkwBarItemControl* Control, HDC DC, const TRect& Rect, HBRUSH Face,
                                    int Location) const;
  void DrawComboButtonFace(TkwBarItemControl* Control, HDC DC, int Location, bool Selected, bool Enabled,
                           bool DroppedDown, const TRect& Button, HBRUSH Face, TRect& Inside) const override;
  // The open menu of a control (its sub-menu or drop-down window), or nullptr.
  static TCustomkwBarControl* OpenMenuOf(TkwBarItemControl* Control);
};

// Drops the flat caption buttons' kept pictures (after waiting for any being prepared): the next
// paint draws them from the system's buttons again.
void ForgetFlatMDIButtonPictures();
