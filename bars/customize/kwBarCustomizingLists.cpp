// This file implements the lists of the customizing window and the painters of its command rows.
#include "kwBarCustomizingLists.h"

#include "Forms.h"
#include "kwBarButton.h"
#include "kwBarCombo.h"
#include "kwBarDrawing.h"
#include "kwBarEdit.h"
#include "kwBarItem.h"
#include "kwBarManager.h"
#include "kwBarPopupMenu.h"
#include "kwBarPainter.h"
#include "kwBarSubItem.h"
#include "kwBarUtils.h"
#include "kwBars.h"
#include "kwOffice11Colors.h"
#include "kwThemes.h"

namespace {
// Implements a check list of bars, an owner-drawn list of commands and a button that drops a menu.
// The command list leaves the look of its rows to a painter: while drawing a row it gets the one
// that fits the manager's style and sends edits to DrawEditCommand, other items to DrawCommand.
// The painters draw in layers, background first and frames or arrows over it, so the order of
// their calls matters. The controls take the messages they care about in Dispatch and pass the
// rest to their base class. List rows find their bar or item through the object stored with the
// row.
constexpr int kGlyphColumn = 23;
// Width of the arrow part at the right end of a drop-down button's row; the XP painter also uses
// it for a combo box's button.
constexpr int kDropPart = 13;
constexpr int kComboButton = 12;

void Edge(TCanvas* Canvas, TRect R, UINT EdgeKind, UINT Flags) {
  // DrawEdge takes a pointer to a rectangle it may change, so it gets a copy and the caller's
  // stays as it was.
  RECT r = R;
  DrawEdge(Canvas->Handle(), &r, EdgeKind, Flags);
}

void FrameWith(TCanvas* Canvas, const TRect& R, TColor Color) {
  // FrameRect draws its one-pixel frame with the brush, not the pen. The brush keeps this colour
  // afterwards, which is why RowText sets its own before writing.
  Canvas->Brush()->SetColor(Color);
  Canvas->FrameRect(R);
}

void Fill(TCanvas* Canvas, const TRect& R, TColor Color) {
  Canvas->Brush()->SetColor(Color);
  Canvas->FillRect(R);
}

void DrawDownArrow(TCanvas* Canvas, const TRect& R) {
  Canvas->Pen()->SetColor(clBtnText);
  Canvas->Brush()->SetColor(clBtnText);
  DrawCenteredArrow(Canvas->Handle(), R, true, false, false, true);
}

// The text of a row: one line, vertically centred, clipped to the row's text area, on the brush
// colour Back; ampersands are shown as they are.
void RowText(TCanvas* Canvas, const TRect& R, int X, const String& Text, TColor Back) {
  Canvas->Brush()->SetColor(Back);
  // An empty text is measured as "0" so that there is a height to centre with. In a row 22 pixels
  // high, text of 13 starts (22 - 13) / 2 = 4 pixels down.
  int y = R.Top + (R.Height() - Canvas->TextHeight(Text.empty() ? String("0") : Text)) / 2;
  Canvas->TextRect(R, X, y, Text);
}

// The painters are constant and shared by all lists; GetCustomizingFormPainter hands out their
// addresses, so callers must not delete them.
const TkwBarCustomizingFormStandardPainter kStandardPainter;
const TkwBarCustomizingFormFlatPainter kFlatPainter;
const TkwBarCustomizingFormOffice11Painter kOffice11Painter;
const TkwBarCustomizingFormXPPainter kXPPainter;
}  // namespace

// --- Painters -----------------------------------------------------------------------------------

const TkwBarCustomizingFormPainter* GetCustomizingFormPainter(TkwBarManager* Manager) {
  // A list without a manager, or a manager without a painter, still gets a usable painter, so the
  // result is never null.
  if (!Manager || !Manager->Painter()) return &kStandardPainter;
  switch (Manager->Painter()->Kind()) {
    case bpkXP: return &kXPPainter;
    case bpkOffice11: return &kOffice11Painter;
    case bpkFlat: return &kFlatPainter;
    default: return &kStandardPainter;
  }
}

bool TkwBarCustomizingFormPainter::HasGlyph(TkwBarItem* Item) {
  // A null item is accepted and has no glyph, so painters can ask before using the item. An item's
  // own bitmap counts only when it is not empty.
  return Item && ((Item->Glyph() && !Item->Glyph()->Empty()) || Item->HasValidImage());
}

bool TkwBarCustomizingFormPainter::IsDropDownButton(TkwBarItem* Item) {
  auto* button = dynamic_cast<TkwBarButton*>(Item);
  return button && button->ButtonStyle() == bsDropDown;
}

bool TkwBarCustomizingFormPainter::IsContainer(TkwBarItem* Item) {
  // The in-place sub-item is a container whose own link stays in the menu: a sub-menu entry.
  auto* container = dynamic_cast<TCustomkwBarContainerItem*>(Item);
  // DrawCommand writes the caption of such an item in parentheses and leaves out its sub-menu
  // arrow.
  return container && container->ReplacesOwnLink();
}

bool TkwBarCustomizingFormPainter::IsCombo(TkwBarItem* Item) { return dynamic_cast<TCustomkwBarCombo*>(Item) != nullptr; }

void TkwBarCustomizingFormPainter::DrawGlyph(TCanvas* Canvas, const TRect& Column, TkwBarItem* Item, bool Hot,
                                            bool Raise, bool Fade) {
  // Item is used without a check here, so callers ask HasGlyph first, which is false for null.
  TkwBarManager* manager = Item->BarManager();
  TCustomImageList* images = manager ? manager->Images() : nullptr;
  // The item's own bitmap goes before the image list, and its size is the one used; with neither,
  // a 16 by 16 square is assumed.
  TBitmap* bitmap = Item->Glyph() && !Item->Glyph()->Empty() ? Item->Glyph() : nullptr;
  int w = bitmap ? bitmap->Width() : images ? images->Width() : 16;
  int h = bitmap ? bitmap->Height() : images ? images->Height() : 16;
  // The glyph is centred both ways: 16 pixels in a column of 23 start (23 - 16) / 2 = 3 pixels
  // from its left.
  int x = Column.Left + (Column.Width() - w) / 2, y = Column.Top + (Column.Height() - h) / 2;
  TkwGlyphDrawing how;
  how.BackgroundColor = manager ? manager->ImageListBkColor() : clFuchsia;
  how.Hot = Hot;
  how.RaiseHot = Raise;
  how.FadeNormal = Fade;
  how.CopyBackground = true;
  DrawItemGlyph(Canvas->Handle(), Column, TRect(x, y, x + w, y + h), how, Item->ImageIndex(), images, bitmap);
}

void TkwBarCustomizingFormPainter::DrawSubMenuArrow(TCanvas* Canvas, int X, int Y) const {
  // The arrow takes the colour of the canvas font, so the caller has to set the text colour before
  // drawing it.
  Canvas->Pen()->SetColor(Canvas->Font()->Color());
  Canvas->Brush()->SetColor(Canvas->Font()->Color());
  // A triangle pointing right, 3 pixels wide and 6 high. Drawn at R.Right - 9, it begins 4 pixels
  // inside the 13-pixel drop-down part.
  Canvas->Polygon({TPoint(X, Y), TPoint(X, Y + 6), TPoint(X + 3, Y + 3)});
}

TColor TkwBarCustomizingFormPainter::GetRowColor(bool Selected, TkwBarManager*) const {
  return Selected ? clHighlight : clBtnFace;
}

TColor TkwBarCustomizingFormPainter::GetTextColor(bool Selected) const {
  return Selected ? clHighlightText : clBtnText;
}

void TkwBarCustomizingFormPainter::DrawCommand(TCanvas* Canvas, const TRect& R, bool Selected, const String& Text,
                                               TkwBarItem* Item) const {
  TkwBarManager* manager = Item ? Item->BarManager() : nullptr;
  bool glyph = HasGlyph(Item);
  TRect column(R.Left, R.Top, R.Left + kGlyphColumn, R.Bottom);
  // When there is a glyph its column keeps the unselected colour, and the raised edge below shows
  // the selection instead.
  Fill(Canvas, column, GetRowColor(Selected && !glyph, manager));
  // This single column separates the glyph from the text: the glyph takes 0..22, this one 23, and
  // the text area starts at 24.
  Fill(Canvas, TRect(column.Right, R.Top, column.Right + 1, R.Bottom), GetRowColor(Selected && !glyph, manager));
  if (glyph) {
    if (Selected) Edge(Canvas, column, BDR_RAISEDINNER, BF_RECT);
    DrawGlyph(Canvas, column, Item, Selected, false, false);
  }
  bool dropDown = IsDropDownButton(Item);
  // The text stops where the arrow part begins, so a long caption is clipped there. In a drop-down
  // row 200 pixels wide the text area runs from 24 to 187.
  TRect text(R.Left + kGlyphColumn + 1, R.Top, dropDown ? R.Right - kDropPart : R.Right, R.Bottom);
  Fill(Canvas, text, GetRowColor(Selected, manager));
  Canvas->Font()->SetColor(GetTextColor(Selected));
  bool inParentheses = IsContainer(Item);
  RowText(Canvas, text, text.Left + 2, inParentheses ? "(" + Text + ")" : Text, GetRowColor(Selected, manager));
  if (Item && Item->GetSubItemLinks() && !inParentheses) DrawSubMenuArrow(Canvas, R.Right - 9, R.Top + 7);
  if (dropDown) {
    TRect part(R.Right - kDropPart, R.Top, R.Right, R.Bottom);
    if (Selected) {
      Edge(Canvas, part, BDR_RAISEDINNER, BF_RECT);
      // The part is shrunk by one pixel on each side so that the fill below leaves the raised edge
      // standing.
      part = TRect(part.Left + 1, part.Top + 1, part.Right - 1, part.Bottom - 1);
    } else {
      Edge(Canvas, TRect(part.Left - 1, part.Top, part.Right, part.Bottom), EDGE_ETCHED, BF_LEFT);
      // The fill has to start to the right of the etched line just drawn, or it would paint over
      // it.
      part.Left += 2;
    }
    // The arrow part keeps the unselected background even in a selected row, so the text colour is
    // set back too before the arrow is drawn with it.
    Fill(Canvas, part, GetRowColor(false, manager));
    Canvas->Font()->SetColor(GetTextColor(false));
    DrawSubMenuArrow(Canvas, R.Right - 9, R.Top + 7);
  }
}

void TkwBarCustomizingFormPainter::DrawEditCommand(TCanvas* Canvas, const TRect& R, bool Selected, const String& Text,
                                                   TkwBarItem* Item) const {
  TkwBarManager* manager = Item ? Item->BarManager() : nullptr;
  int textWidth = Canvas->TextWidth(Text);
  // The caption gets 2 pixels before the text and 1 after it, then a gap of 4. A text 60 pixels
  // wide makes a caption of 0..63 and an edit box starting at 67.
  TRect caption(R.Left, R.Top, R.Left + textWidth + 3, R.Bottom);
  Fill(Canvas, caption, GetRowColor(Selected, manager));
  Canvas->Font()->SetColor(GetTextColor(Selected));
  RowText(Canvas, caption, caption.Left + 2, Text, GetRowColor(Selected, manager));
  Fill(Canvas, TRect(caption.Right, R.Top, caption.Right + 4, R.Bottom), GetRowColor(false, manager));
  TRect box(caption.Right + 4, R.Top, R.Right, R.Bottom);
  if (Selected)
    Edge(Canvas, box, BDR_SUNKENOUTER, BF_RECT);
  else
    FrameWith(Canvas, box, GetRowColor(false, manager));
  // The box is built from the outside in: the edge or frame, then a frame in the button face
  // colour, then the window-coloured inside, each one pixel further in.
  box = TRect(box.Left + 1, box.Top + 1, box.Right - 1, box.Bottom - 1);
  FrameWith(Canvas, box, clBtnFace);
  box = TRect(box.Left + 1, box.Top + 1, box.Right - 1, box.Bottom - 1);
  bool combo = IsCombo(Item);
  Fill(Canvas, TRect(box.Left, box.Top, combo ? box.Right - kComboButton : box.Right, box.Bottom), clWindow);
  if (combo) {
    TRect button(box.Right - kComboButton, box.Top, box.Right, box.Bottom);
    if (Selected)
      Edge(Canvas, button, BDR_RAISEDINNER, BF_RECT);
    else
      FrameWith(Canvas, button, clBtnHighlight);
    // The dividing line covers the last column of the edit area, just left of the button, so the
    // button keeps its full 12 pixels.
    Fill(Canvas, TRect(button.Left - 1, button.Top, button.Left, button.Bottom), clBtnFace);
    Fill(Canvas, TRect(button.Left + 1, button.Top + 1, button.Right - 1, button.Bottom - 1), GetRowColor(false, manager));
    DrawDownArrow(Canvas, button);
  }
}

void TkwBarCustomizingFormStandardPainter::DrawFocus(TCanvas* Canvas, const TRect& R, TkwBarItem*) const {
  Canvas->DrawFocusRect(TRect(R.Left + 2, R.Top + 2, R.Right - 2, R.Bottom - 2));
}

TColor TkwBarCustomizingFormFlatPainter::GetRowColor(bool Selected, TkwBarManager* Manager) const {
  // The highlight colour is asked of the manager; a row without one falls back to the system
  // highlight.
  if (Selected) return Manager ? TColor(Manager->GetLightHighlightColor()) : clHighlight;
  return clWindow;
}

TColor TkwBarCustomizingFormFlatPainter::GetTextColor(bool) const { return clBtnText; }

void TkwBarCustomizingFormFlatPainter::FrameSelected(HDC DC, const TRect& R) const { FrameRectHighlight(DC, R); }

TColor TkwBarCustomizingFormFlatPainter::DropPartFrameColor() const { return clBtnShadow; }

void TkwBarCustomizingFormFlatPainter::FillGlyphSquare(TCanvas* Canvas, const TRect& Square) const {
  Fill(Canvas, Square, clBtnFace);
}

void TkwBarCustomizingFormFlatPainter::DrawCommand(TCanvas* Canvas, const TRect& R, bool Selected, const String& Text,
                                                   TkwBarItem* Item) const {
  TkwBarManager* manager = Item ? Item->BarManager() : nullptr;
  // The glyph's square is as wide as the row is high, so with rows of 22 pixels it is 22 by 22 and
  // the text starts at 32.
  TRect square(R.Left, R.Top, R.Left + R.Height(), R.Bottom);
  if (Selected) {
    // A selected row gets one colour from end to end, glyph square included; an unselected one is
    // painted in two parts.
    Fill(Canvas, R, GetRowColor(true, manager));
  } else {
    Fill(Canvas, TRect(square.Right, R.Top, R.Right, R.Bottom), GetRowColor(false, manager));
    FillGlyphSquare(Canvas, square);
  }
  bool raiseAndFade = RaisesAndFadesGlyph();
  // The column is one pixel larger on each side than the square. This does not shift the glyph: a
  // width of 16 in 24 pixels from -1 starts at 3, just as it does in 22 from 0.
  if (HasGlyph(Item)) DrawGlyph(Canvas, TRect(square.Left - 1, square.Top - 1, square.Right + 1, square.Bottom + 1),
                                Item, Selected, Selected && raiseAndFade, !Selected && raiseAndFade);
  bool dropDown = IsDropDownButton(Item);
  bool inParentheses = IsContainer(Item);
  Canvas->Font()->SetColor(GetTextColor(Selected));
  TRect text(R.Left + R.Height() + 10, R.Top, dropDown ? R.Right - kDropPart : R.Right, R.Bottom);
  RowText(Canvas, text, text.Left, inParentheses ? "(" + Text + ")" : Text, GetRowColor(Selected, manager));
  if (Item && Item->GetSubItemLinks() && !inParentheses) DrawSubMenuArrow(Canvas, R.Right - 9, R.Top + 7);
  if (dropDown) {
    TRect part(R.Right - kDropPart, R.Top, R.Right, R.Bottom);
    if (Selected)
      FrameSelected(Canvas->Handle(), part);
    else
      FrameWith(Canvas, part, DropPartFrameColor());
    // The fill stays one pixel inside the frame that was just drawn around the arrow part.
    Fill(Canvas, TRect(part.Left + 1, part.Top + 1, part.Right - 1, part.Bottom - 1), GetRowColor(Selected, manager));
    Canvas->Font()->SetColor(GetTextColor(false));
    DrawSubMenuArrow(Canvas, R.Right - 9, R.Top + 7);
  }
  // The frame around the row comes last, because the text and arrow part reach the row's edges and
  // would cover it.
  if (Selected) FrameSelected(Canvas->Handle(), R);
}

void TkwBarCustomizingFormFlatPainter::DrawEditCommand(TCanvas* Canvas, const TRect& R, bool Selected,
                                                       const String& Text, TkwBarItem* Item) const {
  TkwBarManager* manager = Item ? Item->BarManager() : nullptr;
  TRect caption(R.Left, R.Top, R.Left + Canvas->TextWidth(Text) + 11, R.Bottom);
  Fill(Canvas, caption, GetRowColor(Selected, manager));
  // The frame runs one pixel past the caption, onto the first column of the box, so that the two
  // frames share a line instead of standing side by side.
  if (Selected) FrameSelected(Canvas->Handle(), TRect(caption.Left, caption.Top, caption.Right + 1, caption.Bottom));
  Canvas->Font()->SetColor(GetTextColor(Selected));
  RowText(Canvas, TRect(caption.Left + 1, caption.Top + 1, caption.Right - 1, caption.Bottom - 1), caption.Left + 5, Text,
          GetRowColor(Selected, manager));
  TRect box(caption.Right, R.Top, R.Right, R.Bottom);
  if (Selected)
    FrameSelected(Canvas->Handle(), box);
  else
    FrameWith(Canvas, box, clBtnShadow);
  box = TRect(box.Left + 1, box.Top + 1, box.Right - 1, box.Bottom - 1);
  bool combo = IsCombo(Item);
  Fill(Canvas, TRect(box.Left, box.Top, combo ? box.Right - kComboButton : box.Right, box.Bottom), clWindow);
  if (combo) {
    TRect button(box.Right - kComboButton, box.Top, box.Right, box.Bottom);
    if (Selected) {
      // The selected button is enlarged by one pixel so that its frame falls on the frame of the
      // box. It is shrunk back after the fill, which keeps the arrow in the same place in both
      // states.
      button = TRect(button.Left - 1, button.Top - 1, button.Right + 1, button.Bottom + 1);
      FrameSelected(Canvas->Handle(), button);
      Fill(Canvas, TRect(button.Left + 1, button.Top + 1, button.Right - 1, button.Bottom - 1),
           manager ? TColor(manager->GetLightHighlightColor()) : clHighlight);
      button = TRect(button.Left + 1, button.Top + 1, button.Right - 1, button.Bottom - 1);
    } else {
      FrameWith(Canvas, button, clBtnHighlight);
      Fill(Canvas, TRect(button.Left + 1, button.Top + 1, button.Right - 1, button.Bottom - 1),
           GetRowColor(false, manager));
    }
    DrawDownArrow(Canvas, button);
  }
}

TColor TkwBarCustomizingFormOffice11Painter::GetRowColor(bool Selected, TkwBarManager*) const {
  // The row colours come from the shared Office 11 colour table, so the manager is not consulted.
  return TColor(Office11Colors().Colors[Selected ? 20 : 19]);
}

TColor TkwBarCustomizingFormOffice11Painter::GetTextColor(bool) const { return TColor(Office11Colors().Colors[30]); }

void TkwBarCustomizingFormOffice11Painter::FrameSelected(HDC DC, const TRect& R) const { FrameRectOffice11Selected(DC, R); }

void TkwBarCustomizingFormOffice11Painter::FillGlyphSquare(TCanvas* Canvas, const TRect& Square) const {
  const TkwOffice11ColorTable& t = Office11Colors();
  FillMidToneGradientRect(Canvas->Handle(), Square, TColor(t.Colors[0]), true, TColor(t.Colors[1]));
}

TColor TkwBarCustomizingFormOffice11Painter::DropPartFrameColor() const { return TColor(Office11Colors().Colors[14]); }

// The glyph column's square first, then the caption beside it and the edit box to the end.
void TkwBarCustomizingFormOffice11Painter::DrawEditCommand(TCanvas* Canvas, const TRect& R, bool Selected,
                                                           const String& Text, TkwBarItem* Item) const {
  TkwBarManager* manager = Item ? Item->BarManager() : nullptr;
  const TkwOffice11ColorTable& colors = Office11Colors();
  TRect square(R.Left, R.Top, R.Left + R.Height(), R.Bottom);
  if (Selected)
    Fill(Canvas, square, GetRowColor(true, manager));
  else
    FillGlyphSquare(Canvas, square);
  // The extra 16 pixels are 10 before the text and 6 after it.
  TRect caption(square.Right, R.Top, square.Right + Canvas->TextWidth(Text) + 16, R.Bottom);
  Fill(Canvas, caption, GetRowColor(Selected, manager));
  // One frame encloses the glyph square and the caption together, and again overlaps the first
  // column of the box.
  if (Selected) FrameSelected(Canvas->Handle(), TRect(square.Left, R.Top, caption.Right + 1, R.Bottom));
  Canvas->Font()->SetColor(GetTextColor(Selected));
  RowText(Canvas, TRect(caption.Left, caption.Top + 1, caption.Right, caption.Bottom - 1), caption.Left + 10, Text,
          GetRowColor(Selected, manager));
  TRect box(caption.Right, R.Top, R.Right, R.Bottom);
  if (Selected)
    FrameSelected(Canvas->Handle(), box);
  else
    FrameWith(Canvas, box, TColor(colors.Colors[26]));
  box = TRect(box.Left + 1, box.Top + 1, box.Right - 1, box.Bottom - 1);
  bool combo = IsCombo(Item);
  Fill(Canvas, TRect(box.Left, box.Top, combo ? box.Right - kComboButton : box.Right, box.Bottom), clWindow);
  if (!combo) return;
  TRect button(box.Right - kComboButton, box.Top, box.Right, box.Bottom);
  if (Selected) {
    // As in the flat painter, the button grows by one pixel for its frame to meet the box's, and
    // returns to its own size before the arrow is drawn.
    button = TRect(button.Left - 1, button.Top - 1, button.Right + 1, button.Bottom + 1);
    FrameSelected(Canvas->Handle(), button);
    Fill(Canvas, TRect(button.Left + 1, button.Top + 1, button.Right - 1, button.Bottom - 1), TColor(colors.Colors[20]));
    button = TRect(button.Left + 1, button.Top + 1, button.Right - 1, button.Bottom - 1);
  } else {
    FrameWith(Canvas, button, clWindow);
    Fill(Canvas, TRect(button.Left + 1, button.Top + 1, button.Right - 1, button.Bottom - 1), TColor(colors.Colors[26]));
  }
  DrawDownArrow(Canvas, button);
}

namespace {
// A part of the visual style's theme class Kind; nothing when the class does not open.
void DrawThemePart(TCanvas* Canvas, int Kind, int Part, int State, const TRect& R) {
  // When the theme class does not open, whatever was painted before stays visible, so callers fill
  // the background first where it matters.
  if (HTHEME theme = GetThemeHandleForKind(Kind)) {
    RECT r = R;
    ThemeDrawBackground(theme, Canvas->Handle(), Part, State, &r, nullptr);
  }
}
}  // namespace

void TkwBarCustomizingFormXPPainter::DrawCommand(TCanvas* Canvas, const TRect& R, bool Selected, const String& Text,
                                                 TkwBarItem* Item) const {
  // The standard row is drawn in full first; the parts that look different under a visual style
  // are then painted over it.
  TkwBarCustomizingFormPainter::DrawCommand(Canvas, R, Selected, Text, Item);
  TkwBarManager* manager = Item ? Item->BarManager() : nullptr;
  // The selected glyph sits on a hot toolbar button rather than in a raised edge.
  if (Selected && HasGlyph(Item)) {
    TRect column(R.Left, R.Top, R.Left + kGlyphColumn, R.Bottom);
    // The column is cleared so that the raised edge and the glyph from the standard drawing do not
    // show through under the new ones.
    Fill(Canvas, column, GetRowColor(false, manager));
    // The toolbar button is drawn for button items; other items show their glyph on the plain
    // background.
    if (dynamic_cast<TkwBarButton*>(Item)) DrawThemePart(Canvas, tkToolBar, 1, 2, column);
    DrawGlyph(Canvas, column, Item, true, false, false);
  }
  // The arrow part is redrawn whether or not the row is selected, replacing the standard edge or
  // etched line.
  if (IsDropDownButton(Item)) {
    TRect part(R.Right - kDropPart, R.Top, R.Right, R.Bottom);
    Fill(Canvas, part, GetRowColor(false, manager));
    DrawThemePart(Canvas, tkToolBar, 1, 2, part);
    Canvas->Font()->SetColor(GetTextColor(false));
    DrawSubMenuArrow(Canvas, R.Right - 9, R.Top + 7);
  }
}

// The edit box as the visual style draws an edit (and a combo box's button); the selection shows
// in the caption only.
void TkwBarCustomizingFormXPPainter::DrawEditCommand(TCanvas* Canvas, const TRect& R, bool Selected, const String& Text,
                                                     TkwBarItem* Item) const {
  TkwBarManager* manager = Item ? Item->BarManager() : nullptr;
  TRect caption(R.Left, R.Top, R.Left + Canvas->TextWidth(Text) + 3, R.Bottom);
  Fill(Canvas, caption, GetRowColor(Selected, manager));
  Canvas->Font()->SetColor(GetTextColor(Selected));
  RowText(Canvas, caption, caption.Left + 2, Text, GetRowColor(Selected, manager));
  Fill(Canvas, TRect(caption.Right, R.Top, caption.Right + 4, R.Bottom), GetRowColor(false, manager));
  TRect box(caption.Right + 4, R.Top, R.Right, R.Bottom);
  FrameWith(Canvas, box, GetRowColor(false, manager));
  box = TRect(box.Left + 1, box.Top + 1, box.Right - 1, box.Bottom - 1);
  if (IsCombo(Item)) {
    // The button is drawn at the right end and then cut off the box, so the edit border below
    // encloses just the remaining part.
    DrawThemePart(Canvas, tkComboBox, 1, 1, TRect(box.Right - kDropPart, box.Top, box.Right, box.Bottom));
    box.Right -= kDropPart;
  }
  Fill(Canvas, box, GetRowColor(false, manager));
  TRect inside(box.Left + 1, box.Top + 1, box.Right - 1, box.Bottom - 1);
  HDC dc = Canvas->Handle();
  // The inside is taken out of the clipping region so that the theme part paints the border alone.
  // The saved state must be restored before the last fill, which would otherwise be clipped away.
  int saved = SaveDC(dc);
  ExcludeClipRect(dc, inside.Left, inside.Top, inside.Right, inside.Bottom);
  DrawThemePart(Canvas, tkEdit, 1, 1, box);
  RestoreDC(dc, saved);
  Fill(Canvas, inside, clWindow);
}

void TkwBarCustomizingFormXPPainter::DrawFocus(TCanvas* Canvas, const TRect& R, TkwBarItem* Item) const {
  TRect r = R;
  // For an item with a glyph the focus starts at the text area, 23 pixels of glyph column and 1 of
  // gap. Edits are drawn without a glyph column, so their focus rectangle covers the whole row.
  if (!dynamic_cast<TkwBarEdit*>(Item) && HasGlyph(Item)) r.Left += 24;
  Canvas->DrawFocusRect(r);
}

// --- TCheckListBox ------------------------------------------------------------------------------

VELBOR_IMPLEMENT_CLASS(TCheckListBox)

TCheckListBox::TCheckListBox(TComponent* AOwner) : TCustomListBox(AOwner) { SetStyle(lbOwnerDrawFixed); }

// Null is returned for an index outside the list, including the -1 of no selection, and for a row
// whose object is not a bar. Toggle relies on this instead of checking the index itself.
TkwBar* TCheckListBox::BarOfRow(int Index) const {
  if (Index < 0 || Index >= Count()) return nullptr;
  return dynamic_cast<TkwBar*>(Items()->GetObject(Index));
}

TRect TCheckListBox::CheckRect(int Index) const {
  TRect row = ItemRect(Index);
  int check = row.Height();
  int left = row.Left + check;
  // Since check equals the row's height, the sum comes to -2 / 2 = -1 and the rectangle reaches
  // one pixel above and below the row. CNDrawItem computes the same inset, and the two must stay
  // in step for the right area to be repainted.
  int inset = (check + row.Top - row.Bottom - 2) / 2;
  return TRect(left - check + 1, row.Top + inset, left - 1, row.Bottom - inset);
}

void TCheckListBox::Toggle(int Index) {
  TkwBar* bar = BarOfRow(Index);
  if (!bar) return;
  // A bar that cannot be closed keeps its state, and the user hears a beep.
  if (!bar->IsClosable()) {
    MessageBeep(0);
    return;
  }
  bar->SetVisible(!bar->Visible());
  // Without a window there is nothing to repaint. Otherwise the box alone is invalidated and
  // redrawn at once.
  if (HandleAllocated()) {
    RECT r = CheckRect(Index);
    InvalidateRect(Handle(), &r, FALSE);
    UpdateWindow(Handle());
  }
}

void TCheckListBox::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case CN_DRAWITEM: CNDrawItem(Message); break;
    case WM_LBUTTONDOWN: WMLButtonDown(Message); break;
    case WM_LBUTTONDBLCLK: WMLButtonDblClk(Message); break;
    case WM_KEYDOWN: WMKeyDown(Message); break;
    default: TCustomListBox::Dispatch(Message); break;
  }
}

void TCheckListBox::CNDrawItem(TMessage& Message) {
  const auto& row = *reinterpret_cast<DRAWITEMSTRUCT*>(Message.LParam);
  FCheckWidth = row.rcItem.bottom - row.rcItem.top;
  DRAWITEMSTRUCT moved = row;
  // The row's content is painted from the right of the check box, which takes a square as wide as
  // the row is high; the box itself is drawn separately below.
  moved.rcItem.left += FCheckWidth;
  PaintOwnerDrawnRow(Canvas(), Font(), Brush(), moved, [this](int Index, const TRect& R, TOwnerDrawState) {
    Canvas()->FillRect(R);
    Canvas()->TextOut(R.Left + 2, R.Top + (R.Height() - Canvas()->TextHeight("0")) / 2, Items()->Get(Index));
  });
  // An empty list can ask for a row of -1, stored as an unsigned number; the cast brings the sign
  // back so that no box is drawn for it.
  if (int(row.itemID) >= 0) {
    TRect box(row.rcItem.left + 1, row.rcItem.top, row.rcItem.left + FCheckWidth - 1, row.rcItem.bottom);
    HBRUSH face = GetSysColorBrush(COLOR_WINDOW);
    RECT all{row.rcItem.left, row.rcItem.top, row.rcItem.left + FCheckWidth, row.rcItem.bottom};
    FillRect(row.hDC, &all, face);
    int inset = (FCheckWidth + row.rcItem.top - row.rcItem.bottom - 2) / 2;
    RECT r{box.Left, box.Top + inset, box.Right, box.Bottom - inset};
    UINT state = DFCS_BUTTONCHECK;
    if (TkwBar* bar = BarOfRow(int(row.itemID))) {
      // The check mark is read from the bar while drawing and not kept in the list, so a repaint
      // shows the bar's present state.
      if (bar->Visible()) state |= DFCS_CHECKED;
      if (!bar->IsClosable()) state |= DFCS_INACTIVE;
    }
    DrawFrameControl(row.hDC, &r, DFC_BUTTON, state);
  }
  Message.Result = 1;
}

void TCheckListBox::WMLButtonDown(TMessage& Message) {
  // The base class goes first, so the row is already selected when its box is toggled.
  TCustomListBox::Dispatch(Message);
  // The casts to short keep the sign of the coordinates, which can be negative.
  TPoint p(short(LOWORD(Message.LParam)), short(HIWORD(Message.LParam)));
  int row = ItemAtPos(p, true);
  // The clickable area is the square at the left of the row: in a row 16 pixels high that starts
  // at 0, x from 0 to 15 toggles the bar.
  if (row >= 0 && p.X < ItemRect(row).Left + ItemRect(row).Height()) Toggle(row);
}

void TCheckListBox::WMLButtonDblClk(TMessage& Message) {
  TPoint p(short(LOWORD(Message.LParam)), short(HIWORD(Message.LParam)));
  int row = ItemAtPos(p, true);
  // A second click on the box is a click of its own: one toggle per click.
  if (row >= 0 && p.X < ItemRect(row).Left + ItemRect(row).Height()) {
    // The message is turned into a single press, so the base class does not treat it as a double
    // click.
    Message.Msg = WM_LBUTTONDOWN;
    WMLButtonDown(Message);
    return;
  }
  TCustomListBox::Dispatch(Message);
  // A double click beside the box toggles the bar as well, once, because the first press there
  // only selected the row.
  if (row >= 0) Toggle(row);
}

void TCheckListBox::WMKeyDown(TMessage& Message) {
  TCustomListBox::Dispatch(Message);
  // With no row selected ItemIndex is -1, and Toggle then finds no bar and does nothing.
  if (Message.WParam == VK_SPACE) Toggle(ItemIndex());
}

// --- TCommandsListBox ---------------------------------------------------------------------------

VELBOR_IMPLEMENT_CLASS(TCommandsListBox)

TCommandsListBox::TCommandsListBox(TComponent* AOwner) : TCustomListBox(AOwner) {
  SetStyle(lbOwnerDrawVariable);
  SetItemHeight(22);
  // The rows and WMEraseBkgnd between them cover the whole window, so the control can be declared
  // opaque.
  ControlStyle.Include(csOpaque);
}

TkwBarItem* TCommandsListBox::ItemOfRow(int Index) const {
  if (Index < 0 || Index >= Count()) return nullptr;
  // A row whose object is not an item gives null, and CNDrawItem then shows the row's own string.
  return dynamic_cast<TkwBarItem*>(Items()->GetObject(Index));
}

// The height must agree with SetItemHeight in the constructor; the painters' arrow offsets from
// the top of the row are fixed numbers too.
void TCommandsListBox::MeasureItem(int, int& Height) { Height = 22; }

void TCommandsListBox::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case CN_DRAWITEM: CNDrawItem(Message); break;
    case WM_ERASEBKGND: WMEraseBkgnd(Message); break;
    case WM_MOUSEACTIVATE: WMMouseActivate(Message); break;
    case WM_SETFOCUS: WMSetFocus(Message); break;
    case WM_LBUTTONDOWN: WMLButtonDown(Message); break;
    case WM_RBUTTONDOWN: WMRButtonDown(Message); break;
    default: TCustomListBox::Dispatch(Message); break;
  }
}

void TCommandsListBox::CNDrawItem(TMessage& Message) {
  Message.Result = 1;
  const auto& row = *reinterpret_cast<DRAWITEMSTRUCT*>(Message.LParam);
  if (Count() == 0 || int(row.itemID) < 0) return;
  TkwBarItem* item = ItemOfRow(int(row.itemID));
  // The painter is looked up for each row drawn, so a change of the manager's style shows at the
  // next repaint.
  const TkwBarCustomizingFormPainter* painter = GetCustomizingFormPainter(BarManager);
  TCanvas* canvas = Canvas();
  // The canvas is tied to the device context of this message for the length of the method, so the
  // font is assigned after it.
  TCanvasDCScope scope(canvas, row.hDC);
  canvas->Font()->Assign(Font());
  bool selected = (row.itemState & ODS_SELECTED) != 0;
  String text = item ? RemoveAmpersands(item->Caption()) : Items()->Get(int(row.itemID));
  TRect r = row.rcItem;
  if (dynamic_cast<TkwBarEdit*>(item))
    painter->DrawEditCommand(canvas, r, selected, text, item);
  else
    painter->DrawCommand(canvas, r, selected, text, item);
  // The last row also paints the empty space below it in the painter's row colour, because
  // WMEraseBkgnd fills that space with the list's own brush.
  if (int(row.itemID) == Count() - 1) {
    RECT client;
    GetClientRect(Handle(), &client);
    if (client.bottom > r.Bottom) {
      canvas->Brush()->SetColor(painter->GetRowColor(false, BarManager));
      canvas->FillRect(TRect(client.left, r.Bottom, client.right, client.bottom));
    }
  }
  // The focus rectangle goes on last, or the row's fills would cover it.
  if (row.itemState & ODS_FOCUS) painter->DrawFocus(canvas, r, item);
}

void TCommandsListBox::WMEraseBkgnd(TMessage& Message) {
  RECT client;
  GetClientRect(Handle(), &client);
  if (Count() > 0) {
    TRect last = ItemRect(Count() - 1);
    // The erased area starts below the last row, as the rows paint their own background and
    // erasing them first would make them flicker. If the last row reaches the bottom of the
    // window, nothing is left to erase.
    client.top = std::max<LONG>(client.top, last.Bottom);
  }
  if (client.bottom > client.top) FillRect(reinterpret_cast<HDC>(Message.WParam), &client, Brush()->Handle());
  Message.Result = 1;
}

void TCommandsListBox::WMMouseActivate(TMessage& Message) {
  TCustomListBox::Dispatch(Message);
  POINT p;
  // This message carries no mouse position, so it is read from the cursor and converted to the
  // list's coordinates.
  GetCursorPos(&p);
  ::ScreenToClient(Handle(), &p);
  int row = ItemAtPos(TPoint(p.x, p.y), true);
  if (row >= 0) SetItemIndex(row);
}

void TCommandsListBox::WMSetFocus(TMessage& Message) {
  TCustomListBox::Dispatch(Message);
  // A list that gets the focus without a selection selects its first row. Click is called by hand
  // because setting the index from code does not report a selection change.
  if (ItemIndex() < 0 && Count() > 0) {
    SetItemIndex(0);
    Click();
  }
}

void TCommandsListBox::WMLButtonDown(TMessage& Message) {
  TCustomListBox::Dispatch(Message);
  // A press in a list with no selected row can neither click nor drag a command.
  if (ItemIndex() < 0) return;
  Click();
  TkwBarItem* item = ItemOfRow(ItemIndex());
  // The point is converted to screen coordinates for the drag test, after the signed client
  // position is taken from the message.
  POINT p{short(LOWORD(Message.LParam)), short(HIWORD(Message.LParam))};
  ::ClientToScreen(Handle(), &p);
  // The list box holds the capture after the press: the drag test needs it back.
  if (GetCapture() == Handle()) ReleaseCapture();
  // A drag needs both an item in the row and a manager to carry it out; a press without movement
  // remains a plain click.
  if (item && BarManager && DragDetected(Handle(), p)) BarManager->DragItemLink(item, nullptr, true);
}

void TCommandsListBox::WMRButtonDown(TMessage& Message) {
  if (CanFocus()) SetFocus();
  TPoint p(short(LOWORD(Message.LParam)), short(HIWORD(Message.LParam)));
  int row = ItemAtPos(p, true);
  // A list box does not select on the right button by itself, so the row under the mouse is
  // selected here. Click follows before the menu opens, so its handlers have run for that row by
  // then.
  if (row >= 0) SetItemIndex(row);
  Click();
  if (DesignMenu && BarManager && BarManager->IsDesigning()) {
    TPoint at = ClientToScreen(p);
    DesignMenu->PopupAt(at.X, at.Y);
  }
}

// --- TCheckableButton ---------------------------------------------------------------------------

VELBOR_IMPLEMENT_CLASS(TCheckableButton)

TCheckableButton::TCheckableButton(TComponent* AOwner) : TGraphicControl(AOwner) {
  // The press drops the menu; the mouse is not captured (the menu takes it).
  ControlStyle = {};
  SetBounds(0, 0, 75, 17);
}

// Clearing the menu takes the button's handler out of it, so that a menu that outlives the button
// does not call into a destroyed object.
TCheckableButton::~TCheckableButton() { SetDropDownMenu(nullptr); }

void TCheckableButton::SetDropDownMenu(TkwBarPopupMenu* Value) {
  if (FDropDownMenu == Value) return;
  if (FDropDownMenu) {
    // The old menu must lose its handler before the pointer is replaced, or its closing would
    // still change this button's state.
    FDropDownMenu->OnCloseUp = TNotifyEvent();
    FDropDownMenu->RemoveFreeNotification(this);
  }
  FDropDownMenu = Value;
  if (FDropDownMenu) {
    // The button asks to be told when the menu is destroyed; Notification then clears the pointer.
    FDropDownMenu->FreeNotification(this);
    FDropDownMenu->OnCloseUp = TNotifyEvent(this, &TCheckableButton::MenuCloseUp);
  }
}

void TCheckableButton::SetDown(bool Value) {
  if (FDown == Value) return;
  FDown = Value;
  Invalidate();
  // Going up needs just the repaint, and a button without a menu has nothing to open.
  if (!FDown || !FDropDownMenu) return;
  // The pressed look is painted at once, before the menu opens at the button's lower left corner.
  Update();
  TPoint corner = ClientToScreen(TPoint(0, Height()));
  FDropDownMenu->PopupAt(corner.X, corner.Y);
}

void TCheckableButton::MenuCloseUp(TObject*) {
  if (!FDown) return;
  POINT cursor;
  GetCursorPos(&cursor);
  TPoint p = ClientToScreen(TPoint(0, 0));
  // The right and lower borders do not belong to the button: one 75 pixels wide at x = 100 covers
  // 100 to 174.
  bool over = cursor.x >= p.X && cursor.x < p.X + Width() && cursor.y >= p.Y && cursor.y < p.Y + Height();
  // A quick press on the button may be over (and the button's state up again) by the time the
  // menu sees it and closes, so the press is known by its time: one made before this moment.
  FClosedByClick = over;
  FCloseTime = GetTickCount();
  SetDown(false);
}

void TCheckableButton::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TGraphicControl::MouseDown(Button, Shift, X, Y);
  if (Button != mbLeft) return;
  // Both times are milliseconds on the system clock, and the signed difference still works when
  // the counter wraps. With the menu closed at 5000, a press stamped 4990 gives -10 and is the one
  // that closed it, so the menu stays shut; one stamped 5200 gives 200 and opens it again.
  bool closedByThisPress = FClosedByClick && LONG(GetMessageTime() - LONG(FCloseTime)) <= 0;
  // The mark is used up by the next left press whatever its time, so one closing can hold back one
  // press at most.
  FClosedByClick = false;
  if (!closedByThisPress) SetDown(true);
}

void TCheckableButton::Notification(TComponent* AComponent, TOperation Operation) {
  TGraphicControl::Notification(AComponent, Operation);
  // The menu is being destroyed, so the pointer is just dropped; SetDropDownMenu would call into
  // the menu again.
  if (Operation == opRemove && AComponent == FDropDownMenu) FDropDownMenu = nullptr;
}

void TCheckableButton::Paint() {
  TCanvas* canvas = Canvas();
  RECT r{0, 0, Width(), Height()};
  TCustomForm* form = GetParentForm(this);
  // The raised edge appears under the mouse only while the form is active; the sunken one of a
  // pressed button does not depend on that.
  bool hot = FMouseInControl && form && form->Active();
  if (hot || FDown) DrawEdge(canvas->Handle(), &r, FDown ? BDR_SUNKENOUTER : BDR_RAISEDINNER, BF_RECT);
  // The caption moves by one pixel with the pressed edge, so it seems to go down with the button.
  if (FDown) OffsetRect(&r, 1, 1);
  canvas->Font()->Assign(Font());
  canvas->Font()->SetColor(clBtnText);
  // A clear brush lets the caption be written without a filled box behind it.
  canvas->Brush()->SetStyle(bsClear);
  String text = Caption();
  canvas->TextOut(r.left + (Width() - canvas->TextWidth(text)) / 2, r.top + (Height() - canvas->TextHeight(text)) / 2,
                  text);
}

void TCheckableButton::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case CM_MOUSEENTER: CMMouseEnter(Message); break;
    case CM_MOUSELEAVE: CMMouseLeave(Message); break;
    default: TGraphicControl::Dispatch(Message); break;
  }
}

void TCheckableButton::CMMouseEnter(TMessage& Message) {
  TGraphicControl::Dispatch(Message);
  // Paint reads this flag, so the change is followed by a repaint to show the edge; leaving the
  // button does the reverse.
  FMouseInControl = true;
  Invalidate();
}

void TCheckableButton::CMMouseLeave(TMessage& Message) {
  TGraphicControl::Dispatch(Message);
  FMouseInControl = false;
  Invalidate();
}
