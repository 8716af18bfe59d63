// This file implements TOxEditButton, TOxCustomComboEdit and TOxComboEdit (see OxComboEdit.h).
#include "OxComboEdit.h"

#include <algorithm>
#include <optional>

#include "Menus.h"
#include "Variant.h"

namespace {
// The size of button and holder until a width or glyph kind changes it.
constexpr int DefaultButtonWidth = 21;
constexpr int DefaultButtonHeight = 17;
// Parts and states of the visual styles' "COMBOBOX" class.
constexpr int ThemeComboDropDown = 1;
constexpr int ComboThemeNormal = 1, ComboThemeHot = 2, ComboThemePressed = 3, ComboThemeDisabled = 4;

// The window-less control that sent a cancel-mode notification (its LParam).
TControl* CancelModeSender(const TMessage& Message) { return reinterpret_cast<TControl*>(Message.LParam); }
}  // namespace

// --- TOxEditButton --------------------------------------------------------------------------

VELBOR_IMPLEMENT_CLASS(TOxEditButton)

TOxEditButton::TOxEditButton(TComponent* AOwner) : TOxSpeedButton(AOwner) {
  ControlStyle.Include(csReplicatable);
  SetParentShowHint(true);
}

// The button is created with the edit as its owner; with another owner this gives null and
// MouseDown leaves the popup handling out.
TOxCustomComboEdit* TOxEditButton::Edit() const { return dynamic_cast<TOxCustomComboEdit*>(Owner()); }

void TOxEditButton::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  if (Button == mbLeft) {
    if (TOxCustomComboEdit* edit = Edit()) {
      // Noted before ClosePopup, which clears FPopupVisible. Click reads it to tell a press that
      // closed the popup from one that should open it; otherwise the same click would open it
      // again.
      NoAction = edit->FPopup && edit->FPopupVisible;
      if (edit->FPopupVisible) {
        edit->ClosePopup(edit->FPopup, Standard);
      } else if (edit->TabStop() && edit->CanFocus() && !edit->Focused()) {
        edit->SetFocus();
      }
    }
  }
  TOxSpeedButton::MouseDown(Button, Shift, X, Y);
}

void TOxEditButton::Click() {
  // The press closed the popup: that was the whole of it.
  if (NoAction) {
    // Cleared so that just this one click is swallowed.
    NoAction = false;
    return;
  }
  TOxSpeedButton::Click();
}

void TOxEditButton::Paint() {
  if (OxThemes::Active()) {
    if (DrawThemedDropDown) {
      // Disabled wins over pressed, and pressed over hot.
      int state = !Enabled() ? ComboThemeDisabled : FState == obsDown ? ComboThemePressed : FMouseInControl ? ComboThemeHot : ComboThemeNormal;
      // When the theme cannot draw the part, the speed button's own painting follows.
      if (OxThemes::DrawElement(nullptr, Canvas()->Handle(), "COMBOBOX", ThemeComboDropDown, state, ClientRect(), nullptr)) {
        return;
      }
    }
    TOxSpeedButton::Paint();
    return;
  }
  TOxSpeedButton::Paint();
  // The lines of the seam belong to the raised look, so a pressed button goes without them.
  if (FState == obsDown) return;
  // The seam between the text and the button.
  TCanvas* canvas = Canvas();
  canvas->Pen()->SetColor(clBtnFace);
  canvas->MoveTo(0, 0);
  canvas->LineTo(0, Height() - 1);
  canvas->Pen()->SetColor(clBtnHighlight);
  canvas->MoveTo(1, 1);
  canvas->LineTo(1, Height() - 2);
}

// --- TOxCustomComboEdit ---------------------------------------------------------------------

VELBOR_IMPLEMENT_CLASS(TOxCustomComboEdit)
VELBOR_PUBLISHED(TOxCustomComboEdit,
  Prop("Alignment", &Self::Alignment, &Self::SetAlignment).Default(taLeftJustify),
  Prop("ButtonFlat", &Self::ButtonFlat, &Self::SetButtonFlat).Default(false),
  Prop("ButtonHint", &Self::ButtonHint, &Self::SetButtonHint),
  Prop("ButtonWidth", &Self::ButtonWidth, &Self::SetButtonWidth).Stored(&Self::IsButtonWidthStored),
  Prop("ClickKey", &Self::ClickKey, &Self::SetClickKey).Default(TShortCut(scAlt | VK_DOWN)),
  Prop("ClipboardCommands", &Self::ClipboardCommands, &Self::SetClipboardCommands)
      .Default(TClipboardCommands{caCopy, caCut, caPaste, caUndo}),
  Prop("Ctl3D", &Self::Ctl3D, &Self::SetCtl3D).Default(true),
  Prop("DirectInput", &Self::DirectInput, &Self::SetDirectInput).Default(true),
  Prop("DisabledColor", &Self::DisabledColor, &Self::SetDisabledColor).Default(clWindow).Idents(ColorIdents),
  Prop("DisabledTextColor", &Self::DisabledTextColor, &Self::SetDisabledTextColor)
      .Default(clGrayText).Idents(ColorIdents),
  Prop("Glyph", &Self::Glyph, &Self::SetGlyph).Stored(&Self::IsGlyphStored),
  Prop("GlyphKind", &Self::GlyphKind, &Self::SetGlyphKind).Default(gkCustom),
  Prop("NumGlyphs", &Self::NumGlyphs, &Self::SetNumGlyphs).Default(1),
  Prop("PopupAlign", &Self::PopupAlign).Default(epaRight),
  Prop("ReadOnly", &Self::ReadOnly, &Self::SetReadOnly).Default(false),
  Prop("OnButtonClick", &Self::OnButtonClick))

VELBOR_IMPLEMENT_CLASS(TOxComboEdit)

TOxCustomComboEdit::TOxCustomComboEdit(TComponent* AOwner) : TCustomMaskEdit(AOwner) {
  ControlStyle.Include(csCaptureMouse);
  // The height follows the font here, not through the edit's auto-size.
  SetAutoSize(false);
  // Alt+Down, the same key the published default names.
  FClickKey = ShortCut(VK_DOWN, {ssAlt});
  FCanvas = new TControlCanvas();
  FCanvas->SetControl(this);
  // The button sits in a child window of its own. With WS_CLIPCHILDREN, set in CreateParams, the
  // edit does not paint over that area.
  FButtonHolder = new TWinControl(this);
  FButtonHolder->ControlStyle.Include(csReplicatable);
  FButtonHolder->SetBounds(0, 0, DefaultButtonWidth, DefaultButtonHeight);
  FButtonHolder->SetParent(this);
  FButton = new TOxEditButton(this);
  FButton->SetBounds(0, 0, DefaultButtonWidth, DefaultButtonHeight);
  FButton->SetParent(FButtonHolder);
  FButton->OnClick = TNotifyEvent(this, &TOxCustomComboEdit::HandleButtonClick);
  SetHeight(21);
}

TOxCustomComboEdit::~TOxCustomComboEdit() {
  // The handler points at this object, and the button, owned as a component, outlives this
  // destructor's body.
  FButton->OnClick = TNotifyEvent();
  delete FCanvas;
}

// --- Properties -----------------------------------------------------------------------------

void TOxCustomComboEdit::SetAlignment(TAlignment Value) {
  if (FAlignment == Value) return;
  FAlignment = Value;
  // Alignment is a window style read in CreateParams, so the window is made again.
  RecreateWnd();
}

bool TOxCustomComboEdit::ButtonFlat() const { return FButton->Flat(); }

void TOxCustomComboEdit::SetButtonFlat(bool Value) {
  FButton->SetFlat(Value);
  // A themed drop-down button is drawn by the theme when raised but from a bitmap when flat, so
  // the change needs the other picture.
  if (OxThemes::Active() && FGlyphKind == gkDropDown) RecreateGlyph();
}

String TOxCustomComboEdit::ButtonHint() const { return FButton->Hint; }

void TOxCustomComboEdit::SetButtonHint(const String& Value) { FButton->Hint = Value; }

int TOxCustomComboEdit::ButtonWidth() const { return FButtonHolder->Width(); }

// A width of 1 or less hides the button. Outside creation a width that would fill the whole edit
// is not applied.
void TOxCustomComboEdit::SetButtonWidth(int Value) {
  if (ButtonWidth() == Value) return;
  FButtonHolder->SetVisible(Value > 1);
  if (ControlState.Contains(csCreating)) {
    FButtonHolder->SetWidth(Value);
    FButton->SetWidth(Value);
    FButton->ControlStyle.Exclude(csFixedWidth);
  } else if (Value < (Parent() ? ClientWidth() : Width())) {
    FButton->ControlStyle.Exclude(csFixedWidth);
    FButtonHolder->SetWidth(Value);
    FButton->SetWidth(Value);
    // PlaceButton then sets the formatting rectangle for the new width.
    if (HandleAllocated()) RecreateWnd();
    PlaceButton();
  }
  // The ellipsis is drawn to fit the width, so the glyph is rebuilt.
  RecreateGlyph();
}

// The width is stored only when it differs from the one the glyph kind gives by itself: for a
// default glyph the width of one image plus 6, at least 21, so a 20-pixel image gives 26; for a
// drop-down the width of a scroll bar.
bool TOxCustomComboEdit::IsButtonWidthStored() const {
  int natural = DefaultButtonWidth;
  if (FGlyphKind == gkDefault && !FButton->Glyph()->Empty()) {
    natural = std::max(FButton->Glyph()->Width() / FButton->NumGlyphs() + 6, DefaultButtonWidth);
  } else if (FGlyphKind == gkDropDown) {
    natural = GetSystemMetrics(SM_CXVSCROLL);
  }
  return ButtonWidth() != natural;
}

void TOxCustomComboEdit::SetClipboardCommands(TClipboardCommands Value) {
  if (FClipboardCommands == Value) return;
  FClipboardCommands = Value;
  // With nothing allowed beyond copying, the edit becomes read-only: {caCopy} sets it, {caCopy,
  // caPaste} clears it.
  SetReadOnly((Value - TClipboardCommands{caCopy}).Empty());
}

void TOxCustomComboEdit::SetCtl3D(bool Value) {
  if (FCtl3D == Value) return;
  FCtl3D = Value;
  RecreateWnd();
  PlaceButton();
}

void TOxCustomComboEdit::SetReadOnly(bool Value) {
  if (FReadOnly == Value) return;
  FReadOnly = Value;
  // The inherited edit is read-only when either reason holds; FReadOnly and FDirectInput are kept
  // apart so that lifting one does not lift the other.
  TCustomMaskEdit::SetReadOnly(Value || !FDirectInput);
}

// There is no test for an unchanged value on purpose of effect: ClosePopup calls this with the
// current value to undo the read-only state that OpenPopup put on the inherited edit.
void TOxCustomComboEdit::SetDirectInput(bool Value) {
  FDirectInput = Value;
  TCustomMaskEdit::SetReadOnly(!Value || FReadOnly);
}

void TOxCustomComboEdit::SetDisabledColor(TColor Value) {
  if (FDisabledColor == Value) return;
  FDisabledColor = Value;
  // The colour shows only in PaintDisabled, so an enabled edit needs no repaint.
  if (!Enabled()) Invalidate();
}

void TOxCustomComboEdit::SetDisabledTextColor(TColor Value) {
  if (FDisabledTextColor == Value) return;
  FDisabledTextColor = Value;
  if (!Enabled()) Invalidate();
}

TBitmap* TOxCustomComboEdit::Glyph() const { return FButton->Glyph(); }

void TOxCustomComboEdit::SetGlyph(TBitmap* Value) {
  FButton->SetGlyph(Value);
  // A glyph given from outside makes the kind custom, so RecreateGlyph leaves it alone from then
  // on.
  FGlyphKind = gkCustom;
}

TOxNumGlyphs TOxCustomComboEdit::NumGlyphs() const { return FButton->NumGlyphs(); }

void TOxCustomComboEdit::SetNumGlyphs(TOxNumGlyphs Value) {
  // The built-in pictures fix their own count, so a given value counts only for a custom glyph.
  if (FGlyphKind == gkDropDown || FGlyphKind == gkEllipsis) Value = 1;
  else if (FGlyphKind == gkDefault) Value = FDefNumGlyphs;
  FButton->SetNumGlyphs(Value);
}

void TOxCustomComboEdit::SetGlyphKind(TGlyphKind Value) {
  if (FGlyphKind == Value) return;
  FGlyphKind = Value;
  // While a form description is being read, the picture of the former kind is dropped.
  if (Value == gkCustom && ComponentState().Contains(csReading)) {
    TBitmap empty;
    FButton->SetGlyph(&empty);
  }
  RecreateGlyph();
  if (Value == gkDefault && !FButton->Glyph()->Empty()) {
    SetButtonWidth(std::max(FButton->Glyph()->Width() / FButton->NumGlyphs() + 6, ButtonWidth()));
  } else if (Value == gkDropDown) {
    SetButtonWidth(GetSystemMetrics(SM_CXVSCROLL));
    // Set after SetButtonWidth, which removes this flag when it applies a width.
    FButton->ControlStyle.Include(csFixedWidth);
  }
}

// A descendant that supplies a bitmap sets DestroyAfter when RecreateGlyph is to delete it after
// use. Here there is none, and the button keeps its glyph.
TBitmap* TOxCustomComboEdit::DefaultGlyphBitmap(bool& DestroyAfter) {
  DestroyAfter = false;
  return nullptr;
}

void TOxCustomComboEdit::RecreateGlyph() {
  // Must precede the switch: with this flag the button is drawn by the theme, and the gkDropDown
  // case below loads no bitmap.
  if (OxThemes::Active()) FButton->DrawThemedDropDown = FGlyphKind == gkDropDown && !ButtonFlat();
  switch (FGlyphKind) {
    case gkDefault: {
      bool destroy = false;
      TBitmap* glyph = DefaultGlyphBitmap(destroy);
      if (glyph) {
        FButton->SetGlyph(glyph);
        if (destroy) delete glyph;
      }
      FButton->SetNumGlyphs(FDefNumGlyphs);
      break;
    }
    case gkDropDown:
      if (ButtonFlat() || !OxThemes::Active()) {
        TBitmap arrow;
        // The system's own combo arrow, loaded from Windows by its predefined number.
        arrow.SetHandle(LoadBitmapA(nullptr, MAKEINTRESOURCEA(OBM_COMBO)));
        FButton->SetGlyph(&arrow);
        FButton->SetNumGlyphs(1);
      }
      break;
    case gkEllipsis: {
      // Three 2x2 dots, centred, their gaps shrinking with the room.
      int width = std::max(1, ButtonWidth() - 6);
      TBitmap dots;
      dots.SetPixelFormat(pf1bit);
      dots.SetSize(width, 4);
      HDC dc = dots.Canvas()->Handle();
      ::PatBlt(dc, 0, 0, width, 4, WHITENESS);
      // A button 21 wide gives a strip of 15: the gap is (15 - 6) / 2 = 4, held to 3, and first is
      // (15 - 6 - 6) / 2 = 1, so the dots start at 1, 6 and 11.
      int gap = std::clamp((width - 6) / 2, 1, 3);
      int first = (width - 6 - 2 * gap) / 2;
      for (int x : {first, first + gap + 2, first + 2 * gap + 4}) ::PatBlt(dc, x, 1, 2, 2, BLACKNESS);
      FButton->SetGlyph(&dots);
      // Needed after SetGlyph: a strip 16 wide and 4 high has the proportions of four square
      // glyphs and would be taken for them.
      FButton->SetNumGlyphs(1);
      break;
    }
    case gkCustom:
      break;
  }
}

// --- Geometry -------------------------------------------------------------------------------

int TOxCustomComboEdit::FontTextHeight() {
  return Font()->TextMetrics().tmHeight;
}

int TOxCustomComboEdit::MinHeight() {
  int height = FontTextHeight();
  // The lower limit WMSize enforces: with a border one pixel thick, a font 13 high gives 18.
  if (BorderStyle() == bsSingle) height += GetSystemMetrics(SM_CYBORDER) * 4 + 1;
  return height;
}

// Fits the height to the font and sets the formatting rectangle that keeps the text left of the
// button. Changing the height can come back here through WM_SIZE and PlaceButton; the nested call
// asks for the same height, so it ends there.
void TOxCustomComboEdit::PlaceTextArea() {
  if (!HandleAllocated()) return;
  SetHeight(FontTextHeight() + GetSystemMetrics(SM_CYBORDER) * (FCtl3D ? 8 : 6));
  int left = !FCtl3D && BorderStyle() == bsSingle && OxThemes::Active() ? 3 : 0;
  RECT r{left, 0, ClientWidth() - FButtonHolder->Width(), ClientHeight() + 1};
  // EM_SETRECTNP sets the rectangle without a repaint and works only on multi-line edits, which is
  // why CreateParams asks for that style.
  SendMessageA(FHandle, EM_SETRECTNP, 0, LPARAM(&r));
}

// The rectangle is in client coordinates. A 3-D edge takes 2 pixels on each side: an edit 121 by
// 21 with a button of 21 puts it at 96 with a height of 17. The text area is set last, as it
// depends on the holder's width.
void TOxCustomComboEdit::PlaceButton() {
  int w = ButtonWidth();
  bool single = BorderStyle() == bsSingle;
  TRect r;
  if (FCtl3D && single) r = Bounds(Width() - w - 4, 0, w, Height() - 4);
  else if (OxThemes::Active()) r = Bounds(Width() - w - 1, 1, w, Height() - 2);
  else if (!single) r = Bounds(Width() - w, 0, w, Height());
  else r = Bounds(Width() - w - 2, 2, w, Height() - 4);
  FButtonHolder->SetBoundsRect(r);
  FButton->SetBounds(0, 0, w, r.Height());
  PlaceTextArea();
}

void TOxCustomComboEdit::CreateParams(TCreateParams& Params) {
  TCustomMaskEdit::CreateParams(Params);
  // Multi-line: the formatting rectangle keeps the text clear of the button.
  Params.Style |= ES_MULTILINE | WS_CLIPCHILDREN;
  // The alignment bits are cleared first because right and centre must not be combined.
  Params.Style &= ~DWORD(ES_LEFT | ES_RIGHT | ES_CENTER);
  if (FAlignment == taRightJustify) Params.Style |= ES_RIGHT;
  else if (FAlignment == taCenter) Params.Style |= ES_CENTER;
  // The flat look replaces the sunken client edge by a plain one-pixel border.
  if (!FCtl3D && BorderStyle() == bsSingle) {
    Params.ExStyle &= ~DWORD(WS_EX_CLIENTEDGE);
    Params.Style |= WS_BORDER;
  }
}

void TOxCustomComboEdit::CreateWnd() {
  TCustomMaskEdit::CreateWnd();
  // A new window starts with a default formatting rectangle, so it is set again each time the
  // window is made.
  PlaceButton();
}

// --- Popup protocol -------------------------------------------------------------------------

void TOxCustomComboEdit::OpenPopup(bool DisableEdit) {
  // Without a popup, in a read-only edit or with the popup already open nothing happens.
  if (!FPopup || GetReadOnly() || FPopupVisible) return;
  TPoint origin = Parent() ? Parent()->ClientToScreen(TPoint(Left(), Top())) : TPoint(Left(), Top());
  int popupWidth = FPopup->Width(), popupHeight = FPopup->Height();
  int screenWidth = GetSystemMetrics(SM_CXSCREEN), screenHeight = GetSystemMetrics(SM_CYSCREEN);
  int y = origin.Y + Height();
  // The popup goes above the edit when it would pass the bottom: on a screen 768 high, an edit at
  // 740 with height 21 and a popup of 150 would end at 911, so y becomes 740 - 150 = 590.
  if (y + popupHeight > screenHeight) y = origin.Y - popupHeight;
  int x;
  if (PopupAlign == epaRight) {
    x = origin.X + Width() - popupWidth;
    // A right-aligned popup that would start off the left edge is aligned with the edit's left
    // side instead; the other branch mirrors this.
    if (x < 0) x = origin.X;
  } else {
    x = origin.X;
    if (x + popupWidth > screenWidth) x = origin.X + Width() - popupWidth;
  }
  // The outer bound of 0 wins, so a popup wider than the screen shows its left part.
  x = std::max(0, std::min(x, screenWidth - popupWidth));
  String text = Text();
  // The popup gets its value before it is shown; an empty text is passed as Null.
  PutPopupValue(text.empty() ? Variant::Null() : Variant(text));
  if (CanFocus()) SetFocus();
  ShowPopupAt(TPoint(x, y));
  FPopupVisible = true;
  if (DisableEdit) {
    // Goes to the inherited edit directly, leaving FReadOnly untouched, so that ClosePopup can
    // restore the state from the two fields.
    TCustomMaskEdit::SetReadOnly(true);
    if (HandleAllocated()) HideCaret(FHandle);
  }
}

void TOxCustomComboEdit::ClosePopup(TObject*, bool Accept) {
  if (!FPopup || !FPopupVisible) return;
  // Whatever happens below, the popup counts as hidden afterwards.
  struct THiddenAtEnd {
    // A reference, so the destructor resets the edit's own flag on every way out, exceptions
    // included.
    bool& Visible;
    ~THiddenAtEnd() { Visible = false; }
  } hidden{FPopupVisible};
  // Ends a mouse capture still held, by the popup for instance, before its window is hidden.
  if (HWND capture = GetCapture()) SendMessageA(capture, WM_CANCELMODE, 0, 0);
  // Read while the popup is still open, before hiding it or moving the focus can change its state.
  Variant value = TakePopupValue();
  HidePopupWindow();
  try {
    // The edit takes the focus back, from the popup or from wherever it went: closing because the
    // focus left leaves it in the edit, whose popup a first move away only closes.
    if (CanFocus()) SetFocus();
    if (Focused() && HandleAllocated()) ShowCaret(FHandle);
  } catch (const std::exception&) {
    // The focus could not come back (the form is closing): the popup still closes.
  }
  // Lifts the read-only state OpenPopup may have set, and must come before EditCanModify is asked
  // below.
  SetDirectInput(FDirectInput);
  Invalidate();
  // The tests run from left to right: a cancelled popup asks nobody, and ConfirmPopupValue may
  // alter the value or refuse it before the edit is asked for permission.
  if (Accept && ConfirmPopupValue(value) && EditCanModify()) {
    ApplyPopupValue(value);
    if (Focused()) SelectAll();
  }
}

void TOxCustomComboEdit::ShowPopupAt(TPoint ScreenPoint) {
  if (!FPopup) return;
  FPopup->SetBounds(ScreenPoint.X, ScreenPoint.Y, FPopup->Width(), FPopup->Height());
  FPopup->SetVisible(true);
  if (FPopup->HandleAllocated()) {
    // SWP_NOACTIVATE brings the popup to the front without activating it, so the edit can keep the
    // focus.
    SetWindowPos(FPopup->Handle(), HWND_TOP, ScreenPoint.X, ScreenPoint.Y, 0, 0,
                 SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
  }
}

void TOxCustomComboEdit::HidePopupWindow() {
  if (!FPopup) return;
  if (FPopup->HandleAllocated()) {
    // The window is hidden directly and without activation changes; SetVisible then brings the
    // control's own state in line.
    SetWindowPos(FPopup->Handle(), nullptr, 0, 0, 0, 0,
                 SWP_NOZORDER | SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_HIDEWINDOW);
  }
  FPopup->SetVisible(false);
}

void TOxCustomComboEdit::PopupTextChanged() { TCustomMaskEdit::Change(); }

bool TOxCustomComboEdit::ConfirmPopupValue(Variant&) { return true; }

void TOxCustomComboEdit::ApplyPopupValue(const Variant& Value) {
  String text = VarToStr(Value);
  // An unchanged text neither marks the edit as modified nor reports a change.
  if (Text() == text) return;
  SetText(text);
  SetModified(true);
  // The flag is brought in line with the popup before the change is reported, so that a handler
  // sees whether it is really open.
  FPopupVisible = FPopup && FPopup->Visible();
  PopupTextChanged();
}

void TOxCustomComboEdit::PutPopupValue(const Variant&) {}

Variant TOxCustomComboEdit::TakePopupValue() { return Variant(String()); }

void TOxCustomComboEdit::PressButton() {
  // The handler runs first, and FPopup is looked at only afterwards, so a popup it sets up is used
  // at once.
  if (OnButtonClick) OnButtonClick(this);
  if (!FPopup) return;
  if (FPopupVisible) ClosePopup(FPopup, true);
  else OpenPopup(true);
}

void TOxCustomComboEdit::HandleButtonClick(TObject*) {
  // Both the button and the click key come through here, so a read-only edit ignores either.
  if (!GetReadOnly()) PressButton();
}

void TOxCustomComboEdit::Change() {
  // While the popup is open, typed text goes to the completion instead of being reported as a
  // change right away.
  if (FPopupVisible) CompleteTypedText();
  else PopupTextChanged();
}

// --- Keys -----------------------------------------------------------------------------------

void TOxCustomComboEdit::KeyDown(WORD& Key, TShiftState Shift) {
  // Ctrl+Tab and Ctrl+Enter belong to the form (page changes, default actions).
  if ((Key == VK_TAB || Key == VK_RETURN) && Shift.Contains(ssCtrl)) {
    if (TCustomForm* form = GetParentForm(this)) form->Perform(WM_KEYDOWN, Key, 0);
    // A zeroed key counts as handled, so the edit does not act on it as well.
    Key = 0;
    return;
  }
  TCustomMaskEdit::KeyDown(Key, Shift);
  // The inherited handler may have used up the key, which it shows by setting it to 0.
  if (Key != 0 && ShortCut(Key, Shift) == FClickKey) {
    // Without a visible width there is no button to press, yet the key is still swallowed.
    if (ButtonWidth() > 0) HandleButtonClick(this);
    Key = 0;
  }
}

void TOxCustomComboEdit::KeyPress(char& Key) {
  bool enter = Key == '\r';
  // The line feed is what Ctrl+Enter produces; it counts here only while the popup is open.
  if (enter || Key == '\x1b' || (Key == '\n' && FPopupVisible)) {
    if (FPopupVisible) {
      // Escape closes without taking the value, Enter and Ctrl+Enter take it.
      ClosePopup(FPopup, Key != '\x1b');
      Key = 0;
      return;
    }
    // A multi-line edit keeps Enter and Escape to itself, so the form is told here and its default
    // or cancel button can respond.
    if (TCustomForm* form = GetParentForm(this)) form->Perform(CM_DIALOGKEY, WPARAM(static_cast<unsigned char>(Key)), 0);
    if (enter) {
      // The multi-line window would break the line.
      TCustomMaskEdit::KeyPress(Key);
      Key = 0;
      return;
    }
  }
  // The multi-line window would insert these characters into the text.
  if (Key == '\t' || Key == '\n') Key = 0;
  if (Key != 0) TCustomMaskEdit::KeyPress(Key);
}

// --- Messages -------------------------------------------------------------------------------

void TOxCustomComboEdit::Dispatch(TMessage& Message) {
  // Every handler below passes the message on to the inherited Dispatch itself, at a point that
  // suits it, or drops it; calling this class's Dispatch there would recurse without end.
  switch (Message.Msg) {
    case WM_SIZE: WMSize(Message); break;
    case WM_PAINT: WMPaint(Message); break;
    case WM_SETFOCUS: WMSetFocus(Message); break;
    case WM_KILLFOCUS: WMKillFocus(Message); break;
    case WM_LBUTTONDOWN: WMLButtonDown(Message); break;
    case WM_COPY:
    case WM_CUT:
    case WM_PASTE:
    case WM_UNDO: WMClipboardCommand(Message); break;
    case CM_ENTER: CMEnter(Message); break;
    case CM_CANCELMODE: CMCancelMode(Message); break;
    case CM_FONTCHANGED: CMFontChanged(Message); break;
    case CM_ENABLEDCHANGED: CMEnabledChanged(Message); break;
    case CN_CTLCOLOREDIT:
    case CN_CTLCOLORSTATIC: CNCtlColor(Message); break;
    default: TCustomMaskEdit::Dispatch(Message); break;
  }
}

void TOxCustomComboEdit::WMSize(TMessage& Message) {
  TCustomMaskEdit::Dispatch(Message);
  // During loading the size is not final, so nothing is placed yet.
  if (ComponentState().Contains(csLoading)) return;
  int minHeight = MinHeight();
  // Raising the height comes back here.
  if (Height() < minHeight) SetHeight(minHeight);
  PlaceButton();
}

void TOxCustomComboEdit::WMPaint(TMessage& Message) {
  // An enabled edit, or a disabled one without a window, is painted by the inherited code. A
  // device context in WParam means the caller wants the picture drawn there.
  if (Enabled() || !PaintDisabled(reinterpret_cast<HDC>(Message.WParam))) TCustomMaskEdit::Dispatch(Message);
}

// The disabled edit draws its own text: the native one would gray it on the window colour.
bool TOxCustomComboEdit::PaintDisabled(HDC DC) {
  if (!HandleAllocated()) return false;
  std::optional<TPaintDC> paint;  // the window's own painting, without a context given
  // The optional keeps the paint context alive until the method returns, after the canvas scope
  // has let go of it.
  HDC dc = DC ? DC : paint.emplace(FHandle).Get();
  {
    TCanvasDCScope scope(FCanvas, dc);
    TCanvas* canvas = FCanvas;
    canvas->SetFont(Font());
    TRect client = ClientRect();
    canvas->Brush()->SetColor(FDisabledColor);
    canvas->Brush()->SetStyle(bsSolid);
    canvas->FillRect(client);
    RECT format{};
    SendMessageA(FHandle, EM_GETRECT, 0, LPARAM(&format));
    // Derived from the formatting rectangle PlaceTextArea set: a client 117 wide with a button of
    // 21 has its right edge at 96, which gives 117 - 96 - 2 = 19.
    int buttonWidth = std::max(0, int(client.Width() - format.right - 2));
    TRect r = client;
    if (!FCtl3D && BorderStyle() == bsSingle) {
      canvas->Brush()->SetColor(clWindowFrame);
      canvas->FrameRect(r);
      r = TRect(r.Left + 1, r.Top + 1, r.Right - 1, r.Bottom - 1);
    }
    int margin = BorderStyle() == bsNone ? 0 : FCtl3D ? 1 : 2;
    String text = EditText();
    int textWidth = canvas->TextWidth(text);
    int left = margin;
    // With that 19, a margin of 1 and a text 40 wide, right alignment gives 117 - 19 - 41 - 1 - 1
    // = 55. While the popup is open the text stays at the left margin.
    if (!FPopupVisible && FAlignment != taLeftJustify) {
      int width = textWidth + (buttonWidth > 0 ? 1 : 0);
      if (FAlignment == taRightJustify) left = client.Width() - buttonWidth - width - margin - 1;
      else left = (client.Width() - buttonWidth - width) / 2;
    }
    canvas->Brush()->SetStyle(bsClear);
    canvas->Font()->SetColor(FDisabledTextColor);
    canvas->TextRect(r, left, margin, text);
  }
  return true;
}

void TOxCustomComboEdit::WMSetFocus(TMessage& Message) {
  TCustomMaskEdit::Dispatch(Message);
  FFocused = true;
  if (HandleAllocated()) {
    // The inherited handling has just set up the edit's own caret; this one, as high as the font
    // and twice as wide for bold, replaces it, so it must come after.
    CreateCaret(FHandle, nullptr, Font()->Style().Contains(fsBold) ? 2 : 1, FontTextHeight());
    ShowCaret(FHandle);
  }
}

void TOxCustomComboEdit::WMKillFocus(TMessage& Message) {
  TCustomMaskEdit::Dispatch(Message);
  FFocused = false;
  // Losing the focus cancels the popup without taking its value. ClosePopup returns at once when
  // none is open.
  ClosePopup(FPopup, false);
}

void TOxCustomComboEdit::WMLButtonDown(TMessage& Message) {
  if (FPopup) {
    if (CanFocus()) SetFocus();
    // If the focus was refused, by another control's exit check for example, the click is dropped.
    if (!Focused()) return;
    if (FPopupVisible) ClosePopup(FPopup, false);
  }
  TCustomMaskEdit::Dispatch(Message);
}

void TOxCustomComboEdit::WMClipboardCommand(TMessage& Message) {
  bool allowed;
  switch (Message.Msg) {
    case WM_COPY: allowed = FClipboardCommands.Contains(caCopy); break;
    case WM_UNDO: allowed = FClipboardCommands.Contains(caUndo); break;
    default: allowed = FDirectInput && !GetReadOnly(); break;  // cut and paste
  }
  // A command that is not allowed ends here and does not reach the native edit.
  if (allowed) TCustomMaskEdit::Dispatch(Message);
}

// GetKeyState is negative while the left button is down, so entering by mouse leaves the caret
// where the click puts it, and entering by keyboard selects the text.
void TOxCustomComboEdit::CMEnter(TMessage& Message) {
  // The multi-line window is not selected by the edit's own entry.
  if (AutoSelect && FDirectInput && GetKeyState(VK_LBUTTON) >= 0) SelectAll();
  TCustomMaskEdit::Dispatch(Message);
}

void TOxCustomComboEdit::CMCancelMode(TMessage& Message) {
  TControl* sender = CancelModeSender(Message);
  // A click in the edit, its button, the popup or a control inside the popup leaves it open; one
  // elsewhere cancels it.
  if (sender != this && sender != FPopup && sender != FButton && !(FPopup && sender && FPopup->ContainsControl(sender))) {
    ClosePopup(FPopup, false);
  }
  TCustomMaskEdit::Dispatch(Message);
}

void TOxCustomComboEdit::CMFontChanged(TMessage& Message) {
  TCustomMaskEdit::Dispatch(Message);
  // The height follows the font, so both it and the formatting rectangle are computed again.
  if (HandleAllocated()) PlaceTextArea();
}

void TOxCustomComboEdit::CMEnabledChanged(TMessage& Message) {
  TCustomMaskEdit::Dispatch(Message);
  // The enabled and the disabled state are painted by different code, so the whole edit is
  // redrawn.
  Invalidate();
}

void TOxCustomComboEdit::CNCtlColor(TMessage& Message) {
  TCustomMaskEdit::Dispatch(Message);
  HDC dc = reinterpret_cast<HDC>(Message.WParam);
  // Gray text on a background of the same gray would vanish, so in that case the font's own colour
  // is kept. The colour is set after the inherited handling so that it has the last word.
  bool gray = !Enabled() && ColorToRGB(Color()) != ColorToRGB(clGrayText);
  ::SetTextColor(dc, ColorToRGB(gray ? clGrayText : Font()->Color()));
}
