// This file implements TkwBarSubMenuEditor, the sub-menu editor, and the operations that open it
// and find the open one.
#include "kwBarSubMenuEditor.h"

#include <algorithm>

#include "kjBase.h"
#include "kwBarCustomizingForm.h"
#include "kwBarManager.h"
#include "kwBarSubMenuControl.h"
#include "kwBarUtils.h"
#include "kwBars.h"
#include "kwCustomizeStrings.h"

namespace {
constexpr TResStringRec kwSCaption{KW_IDS_SE_CAPTION};

TkwBarSubMenuEditor* OpenEditor = nullptr;
}  // namespace

VELBOR_IMPLEMENT_ABSTRACT_CLASS(TkwBarSubMenuEditor)

TkwBarSubMenuEditor::TkwBarSubMenuEditor() : TForm(nullptr, true) {
  OpenEditor = this;
  SetCaption(GetLocalizedResourceString(&kwSCaption));
  OnActivate = TNotifyEvent(this, &TkwBarSubMenuEditor::FormActivate);
  OnClose = TCloseEvent(this, &TkwBarSubMenuEditor::FormClose);
  OnDestroy = TNotifyEvent(this, &TkwBarSubMenuEditor::FormDestroy);
  // Until its menu gives it a width: room for the caption and the close button.
  SetWidth(Canvas()->TextWidth(Caption()) + 2 * GetSystemMetrics(SM_CXSIZE) + 16);
  SetClientHeight(0);
  // Beside the customizing window, so that neither hides the other.
  TkwBarCustomizingForm* customizing = GetActiveCustomizingForm();
  if (customizing && customizing->HandleAllocated()) {
    RECT r;
    GetWindowRect(customizing->Handle(), &r);
    TRect work = GetMonitorWorkArea(TPoint(r.left, r.top));
    int left = r.right + 8;
    if (left + Width() > work.Right) left = std::max<int>(work.Left, r.left - 8 - Width());
    SetBounds(left, r.top, Width(), Height());
  } else {
    SetPosition(poScreenCenter);
  }
}

TkwBarSubMenuControl* TkwBarSubMenuEditor::MenuWindow() const {
  return FItemLinks ? dynamic_cast<TkwBarSubMenuControl*>(FItemLinks->BarControl()) : nullptr;
}

void TkwBarSubMenuEditor::CloseMenuWindow() {
  if (TkwBarSubMenuControl* menu = MenuWindow(); menu && !menu->IsClosing()) menu->CloseAndFree();
}

void TkwBarSubMenuEditor::SetItemLinks(TkwBarItemLinks* Value) {
  if (Value == FItemLinks) return;
  CloseMenuWindow();
  if (FLinksOwner) FLinksOwner->RemoveFreeNotification(this);
  FLinksOwner = nullptr;
  FItemLinks = Value;
  if (!Value) {
    Free();
    return;
  }
  FLinksOwner = dynamic_cast<TComponent*>(Value->OwnerObject());
  if (FLinksOwner) FLinksOwner->FreeNotification(this);
}

void TkwBarSubMenuEditor::Notification(TComponent* AComponent, TOperation Operation) {
  TForm::Notification(AComponent, Operation);
  if (Operation != opRemove || !AComponent || AComponent != FLinksOwner) return;
  // The links went with their owner, and their menu window with them.
  FLinksOwner = nullptr;
  FItemLinks = nullptr;
  Free();
}

void TkwBarSubMenuEditor::FormActivate(TObject*) {
  if (!FItemLinks) return;
  TkwBarManager* manager = FItemLinks->BarManager();
  // A command that the links may not take (the menu would contain itself) opens nothing.
  if (manager && manager->DraggingItem && !IsItemLinkAllowed(FItemLinks->OwnerObject(), manager->DragItem)) return;
  if (!FItemLinks->BarControl()) {
    FItemLinks->CreateBarControl();
    TkwBarSubMenuControl* menu = MenuWindow();
    if (!menu) return;
    menu->SetBounds(Left(), Top() + Height(), menu->Width(), menu->Height());
    menu->Show();
  }
  if (TkwBarSubMenuControl* menu = MenuWindow()) {
    FMenuWidth = menu->Width();
    SetWidth(FMenuWidth);
  }
}

void TkwBarSubMenuEditor::FormClose(TObject*, TCloseAction& Action) { Action = caFree; }

void TkwBarSubMenuEditor::FormDestroy(TObject*) {
  CloseMenuWindow();
  if (FLinksOwner) FLinksOwner->RemoveFreeNotification(this);
  FLinksOwner = nullptr;
  FItemLinks = nullptr;
  if (OpenEditor == this) OpenEditor = nullptr;
}

void TkwBarSubMenuEditor::CreateParams(TCreateParams& Params) {
  TForm::CreateParams(Params);
  Params.Style = WS_POPUP | WS_CLIPSIBLINGS | WS_CAPTION | WS_SYSMENU;
  Params.ExStyle = WS_EX_DLGMODALFRAME | WS_EX_WINDOWEDGE;
  Params.WindowClass.style = CS_OWNDC | CS_SAVEBITS;
  // Owned as the customizing window is.
  TkwBarCustomizingForm* customizing = GetActiveCustomizingForm();
  TkwBarManager* manager = FItemLinks ? FItemLinks->BarManager() : nullptr;
  if (customizing && customizing->HandleAllocated())
    Params.WndParent = GetWindow(customizing->Handle(), GW_OWNER);
  else if (manager && manager->OwnerForm() && manager->OwnerForm()->HandleAllocated())
    Params.WndParent = manager->OwnerForm()->Handle();
}

void TkwBarSubMenuEditor::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case WM_GETMINMAXINFO: WMGetMinMaxInfo(Message); break;
    case WM_WINDOWPOSCHANGED: WMWindowPosChanged(Message); break;
    case WM_NCLBUTTONDOWN: WMNCLButtonDown(Message); break;
    default: TForm::Dispatch(Message); break;
  }
}

void TkwBarSubMenuEditor::WMGetMinMaxInfo(TMessage& Message) {
  TForm::Dispatch(Message);
  if (FMenuWidth <= 0) return;
  // A fixed size: the caption bar, as wide as the menu.
  auto* info = reinterpret_cast<MINMAXINFO*>(Message.LParam);
  info->ptMinTrackSize = POINT{FMenuWidth, Height()};
  info->ptMaxTrackSize = POINT{FMenuWidth, Height()};
}

void TkwBarSubMenuEditor::WMWindowPosChanged(TMessage& Message) {
  TForm::Dispatch(Message);
  // The menu hangs below the caption bar and follows it; SetBounds does not activate it.
  if (TkwBarSubMenuControl* menu = MenuWindow(); menu && menu->HandleAllocated() && !menu->IsClosing())
    menu->SetBounds(Left(), Top() + Height(), menu->Width(), menu->Height());
}

void TkwBarSubMenuEditor::WMNCLButtonDown(TMessage& Message) {
  if (Message.WParam == HTCLOSE)
    CloseMenuWindow();
  else
    FormActivate(this);
  TForm::Dispatch(Message);
}

// --- Module-level operations --------------------------------------------------------------------

void ShowSubMenuEditor(TkwBarItemLinks* ItemLinks) {
  // A bar's links show in the bar itself.
  if (!ItemLinks || !ItemLinks->BarManager() || dynamic_cast<TkwBar*>(ItemLinks->OwnerObject())) return;
  TkwBarManager* manager = ItemLinks->BarManager();
  manager->SetCustomizing(true);
  if (manager->IsCustomizing())
    if (TkwBarCustomizingForm* customizing = GetActiveCustomizingForm())
      customizing->PageControl->SetActivePage(customizing->TabSheet2);
  TkwBarSubMenuEditor* editor = OpenEditor ? OpenEditor : new TkwBarSubMenuEditor();
  editor->SetClientHeight(0);
  editor->SetItemLinks(ItemLinks);
  Application->ProcessPendingWork();
  if (OpenEditor != editor) return;
  editor->Show();
  // An editor that was active already is not activated again: it opens the new links' menu itself.
  if (OpenEditor == editor && editor->Active()) editor->FormActivate(editor);
}

TkwBarSubMenuEditor* GetActiveSubMenuEditor() { return OpenEditor; }
