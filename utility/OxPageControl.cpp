// This file implements TOxPageControl.
#include "OxPageControl.h"

#include "Forms.h"

// Adapts the native tab control by overriding window creation, tab drawing and message handling,
// and passes on to TPageControl what it does not settle itself. Hidden tabs depend on both the
// loading state and the window handle, so the setter, Loaded and CreateWnd all lead to
// ApplyHideAllTabs, which does nothing until a handle exists. Mouse clicks and tab painting start
// from a native tab index, which PageForTabIndex turns into a sheet. Entering and leaving with the
// mouse form a pair that swaps the application-wide hint colour and puts it back.
VELBOR_IMPLEMENT_CLASS(TOxPageControl)
VELBOR_PUBLISHED(TOxPageControl,
  VELBOR_OX_ABOUT_PROPERTY,
  Prop("ClientBorderWidth", &Self::ClientBorderWidth, &Self::SetClientBorderWidth).Default(4),
  Prop("HideAllTabs", &Self::HideAllTabs, &Self::SetHideAllTabs).Default(false),
  Prop("HintColor", &Self::HintColor, &Self::SetHintColor).Idents(ColorIdents).Default(clInfoBk),
  Prop("OnMouseEnter", &Self::OnMouseEnter),
  Prop("OnMouseLeave", &Self::OnMouseLeave),
  Prop("OnParentColorChange", &Self::OnParentColorChange),
  Prop("DrawTabShadow", &Self::DrawTabShadow, &Self::SetDrawTabShadow).Default(false),
  Prop("HandleGlobalTab", &Self::HandleGlobalTab).Default(false),
  Prop("Color", &Self::Color, &Self::SetColor))

void RegisterOxPageControl() { RegisterClass(TOxPageControl::StaticClass()); }

TOxPageControl::TOxPageControl(TComponent* AOwner) : TPageControl(AOwner) {
  FHintColor = clInfoBk;
  FClientBorderWidth = 4;
}

// The border takes effect in TCMAdjustRect, which the native control answers while laying out, so
// the window is made again to have the sheets placed anew.
void TOxPageControl::SetClientBorderWidth(int Value) {
  if (Value == FClientBorderWidth) return;
  FClientBorderWidth = Value;
  RecreateWnd();
}

// There is no early return for an unchanged value: setting it again reapplies the state to sheets
// whose tabs were changed one by one in the meantime.
void TOxPageControl::SetHideAllTabs(bool Value) {
  FHideAllTabs = Value;
  ApplyHideAllTabs();
  // A window made with every tab hidden has no tip window (CreateParams): tabs that show get one.
  if (!Value && HandleAllocated() && !(GetWindowLongA(FHandle, GWL_STYLE) & TCS_TOOLTIPS)) RecreateWnd();
}

void TOxPageControl::CreateParams(TCreateParams& Params) {
  TPageControl::CreateParams(Params);
  // No tab, no tip: the native control then makes no tip window of its own (a top-level window,
  // costly to make), which would never show.
  if (FHideAllTabs && !Designing()) Params.Style &= ~TCS_TOOLTIPS;
}

// Changing tab visibility can move the active page, so the page is remembered first and set again
// afterwards. Hiding also takes the control out of the Tab key order; showing the tabs again does
// not put it back.
void TOxPageControl::ApplyHideAllTabs() {
  if (Designing() || !HandleAllocated()) return;
  TTabSheet* active = ActivePage();
  SetTabsVisible(!FHideAllTabs);
  SetActivePage(active);
  if (FHideAllTabs) SetTabStop(false);
}

void TOxPageControl::SetDrawTabShadow(bool Value) {
  if (Value == FDrawTabShadow) return;
  FDrawTabShadow = Value;
  Invalidate();
}

// Hidden tabs read from a description are hidden for good once the window is made: the window
// usually does not exist yet when loading ends. They are hidden before the window gets any, so
// that it never lays out a tab row that goes at once.
void TOxPageControl::CreateWnd() {
  if (FHideAllTabs && !Designing()) SetTabsVisible(false);
  // The handle exists from here on, so the second pass through ApplyHideAllTabs can do its work,
  // including the tab stop.
  TPageControl::CreateWnd();
  if (FHideAllTabs) ApplyHideAllTabs();
}

void TOxPageControl::Loaded() {
  TPageControl::Loaded();
  ApplyHideAllTabs();
}

// The tab index is compared with each sheet's own TabIndex and not used as a position in Pages,
// since the two differ once some sheets have no tab. The result is null when no sheet matches, and
// callers test for it.
TTabSheet* TOxPageControl::PageForTabIndex(int TabIndex) const {
  for (int i = 0; i < PageCount(); ++i) {
    if (Pages(i)->TabIndex() == TabIndex) return Pages(i);
  }
  return nullptr;
}

void TOxPageControl::DrawTab(int TabIndex, const TRect& Rect, bool Active) {
  TTabSheet* page = PageForTabIndex(TabIndex);
  TCanvas* canvas = Canvas();
  if (page) canvas->Font()->Assign(page->Font());
  if (page && !page->Enabled()) canvas->Font()->SetColor(clGrayText);
  if (!FDrawTabShadow) {
    if (Active) {
      TFontStyles style = canvas->Font()->Style();
      style.Include(fsBold);
      canvas->Font()->SetStyle(style);
    }
  } else if (!Active) {
    canvas->Brush()->SetColor(clInactiveCaption);
    canvas->Font()->SetColor(clInactiveCaptionText);
  }
  // A handler takes over the whole drawing, but it finds the canvas font and brush already
  // prepared for this tab.
  if (OnDrawTab) {
    OnDrawTab(this, TabIndex, Rect, Active);
    return;
  }
  canvas->FillRect(Rect);
  TRect text = Rect;
  if (Images() && page && page->ImageIndex() >= 0) {
    Images()->Draw(canvas, Rect.Left + 4, Rect.Top + 2, page->ImageIndex(), page->Enabled());
    // With a 16-pixel image and Rect.Left at 0, the image covers 4 to 20, text.Left becomes 20 and
    // the caption area starts at 22.
    text.Left += Images()->Width() + 4;
  }
  if (!page) return;
  TRect inner(text.Left + 2, text.Top + 2, text.Right - 2, text.Bottom - 2);
  // A clear brush keeps the caption from painting over the background; the solid style is restored
  // for the next tab.
  canvas->Brush()->SetStyle(bsClear);
  String caption = page->Caption();
  DrawTextA(canvas->Handle(), caption.c_str(), int(caption.size()), AsRECT(inner),
            DT_SINGLELINE | DT_CENTER | DT_VCENTER);
  canvas->Brush()->SetStyle(bsSolid);
}

void TOxPageControl::DoParentColorChange() {
  if (OnParentColorChange) OnParentColorChange(this);
}

// --- Messages -------------------------------------------------------------------------------------

void TOxPageControl::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case TCM_ADJUSTRECT: TCMAdjustRect(Message); break;
    case WM_LBUTTONDOWN: WMLButtonDown(Message); break;
    case CM_DIALOGKEY: CMDialogKey(Message); break;
    case CM_MOUSEENTER: CMMouseEnter(Message); break;
    case CM_MOUSELEAVE: CMMouseLeave(Message); break;
    case CM_PARENTCOLORCHANGED: CMParentColorChanged(Message); break;
    default: TPageControl::Dispatch(Message); break;
  }
}

void TOxPageControl::TCMAdjustRect(TMessage& Message) {
  TPageControl::Dispatch(Message);
  // Window to display area only: the sheets grow into the frame they do not need.
  if (Message.WParam == FALSE && FClientBorderWidth != 4) {
    auto* r = reinterpret_cast<RECT*>(Message.LParam);
    // A border of 1 gives 3, so the display area grows by 3 pixels on each side; a border of 6
    // gives -2 and shrinks it.
    int grow = 4 - FClientBorderWidth;
    InflateRect(r, grow, grow);
  }
}

void TOxPageControl::WMLButtonDown(TMessage& Message) {
  if (!Designing()) {
    TCHITTESTINFO info{};
    // The casts to short keep the sign of the coordinates, which can be negative.
    info.pt = POINT{short(LOWORD(Message.LParam)), short(HIWORD(Message.LParam))};
    int tab = int(SendMessageA(Handle(), TCM_HITTEST, 0, LPARAM(&info)));
    if (tab >= 0 && (info.flags & (TCHT_ONITEMICON | TCHT_ONITEMLABEL))) {
      TTabSheet* page = PageForTabIndex(tab);
      if (page && !page->Enabled()) {
        // The click ends here, so the native control never sees it and cannot select the disabled
        // sheet. At design time the test is skipped and such a sheet can still be opened.
        Message.Result = 0;
        return;
      }
    }
  }
  TPageControl::Dispatch(Message);
}

void TOxPageControl::CMDialogKey(TMessage& Message) {
  TCustomForm* form = GetParentForm(this);
  // A form with KeyPreview keeps the key for itself. GetKeyState returns a negative value while a
  // key is held down.
  if (HandleGlobalTab && !(form && form->KeyPreview) && Message.WParam == VK_TAB && GetKeyState(VK_CONTROL) < 0) {
    bool forward = GetKeyState(VK_SHIFT) >= 0;
    TTabSheet* start = ActivePage();
    TTabSheet* page = start;
    // Disabled pages are stepped over: from A with B disabled, going forward lands on C. Coming
    // back to the starting page means there is nowhere to go, and the key gets the default
    // handling.
    do {
      page = FindNextPage(page, forward, true);
    } while (page && page != start && !page->Enabled());
    if (page != start) {
      // CanChange is asked before the page is switched and Change is called after it, so a refusal
      // leaves the active page as it was.
      if (!CanChange()) {
        Message.Result = 0;
        return;
      }
      SetActivePage(page);
      Message.Result = 1;
      Change();
      return;
    }
  }
  TPageControl::Dispatch(Message);
}

void TOxPageControl::CMMouseEnter(TMessage& Message) {
  // Saved ahead of the design-time test because CMMouseLeave restores the colour in either case.
  FSavedHintColor = Application->HintColor;
  if (!Designing()) {
    Application->HintColor = FHintColor;
    // The platform's handling fires OnMouseEnter.
    TPageControl::Dispatch(Message);
  }
}

void TOxPageControl::CMMouseLeave(TMessage& Message) {
  Application->HintColor = FSavedHintColor;
  TPageControl::Dispatch(Message);
}

void TOxPageControl::CMParentColorChanged(TMessage& Message) {
  TPageControl::Dispatch(Message);
  DoParentColorChange();
}
