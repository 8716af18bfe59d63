// This file implements the tree-view combo item: TkwBarTreeView, TkwBarTreeViewCombo and
// TkwBarTreeViewComboControl.
#include "kwBarTreeViewCombo.h"

#include <algorithm>

#include "ImageList.h"
#include "Resources.h"
#include "ScopeGuard.h"
#include "StdCtrls.h"
#include "TextOrder.h"
#include "UtilityWindow.h"
#include "kjDropDownFrame.h"
#include "kwBarControl.h"
#include "kwBarItems.h"
#include "kwBarManager.h"
#include "kwBarUtils.h"
#include "kwBars.h"

namespace {

// The form of the "Select item" dialog, made without a description.
class TkwBarTreeDialogForm : public TForm {
 public:
  // It has no owner, so whoever makes it must free it; DoClick does so through its scope guard.
  TkwBarTreeDialogForm() : TForm(nullptr, true) {}
};

// Gives nullptr for no link, for a link outside a bar window and for a window of another type, so
// callers need one test.
TCustomkwBarControl* WindowOfLink(TkwBarItemLink* Link) {
  return Link ? dynamic_cast<TCustomkwBarControl*>(Link->GetBarControl()) : nullptr;
}

// The casts to short keep the sign: with the mouse captured, a point left of the window arrives as
// 0xFFF6 and must be read as -10, not 65526.
TPoint PointOf(LPARAM LParam) { return TPoint(short(LOWORD(LParam)), short(HIWORD(LParam))); }

// Refuses a missing list, a negative index and one past the end: a list of 3 pictures accepts 0 to
// 2, so a node whose index is -1 simply draws nothing.
bool ValidImage(TCustomImageList* Images, int Index) { return Images && Index >= 0 && Index < Images->Count(); }

}  // namespace

// --- TkwBarTreeView -----------------------------------------------------------------------------------

VELBOR_IMPLEMENT_ABSTRACT_CLASS(TkwBarTreeView)

TkwBarTreeView::TkwBarTreeView(TComponent* AOwner, TkwBarTreeViewCombo* Combo, bool IsPopup)
    : TCustomTreeView(AOwner), FCombo(Combo), FIsPopup(IsPopup) {
  // The tree starts hidden; DoClick shows the dialog's copy once it has a parent.
  SetVisible(false);
  SetReadOnly(true);
  SetBounds(0, 0, 200, 150);
  // The popup never has the focus: its selection shows anyway.
  SetHideSelection(false);
  if (FIsPopup) {
    // A top-level window: owned by a hidden window, which also passes the tree's notifications back.
    FOwnerWindow = AllocateTopLevelHWnd(TWndMethod(this, &TkwBarTreeView::OwnerWndProc));
    // Needs FOwnerWindow made just before; CreateParams names the same window as the popup's
    // owner.
    SetParentWindow(FOwnerWindow);
  }
}

TkwBarTreeView::~TkwBarTreeView() {
  // Gives the mouse back if the tree goes in the middle of a press on its close button.
  if (FCloseTracking && GetCapture() == (HandleAllocated() ? Handle() : nullptr)) ReleaseCapture();
  // The nodes go last first, while the window still answers for them.
  if (TTreeNodes* nodes = Items()) {
    nodes->BeginUpdate();
    // Takes the last node and walks down to its deepest last child, so what is deleted is a leaf
    // and no node goes before its children. With A holding B and C, the order is C, B, A.
    while (TTreeNode* last = nodes->Count() ? nodes->Item(nodes->Count() - 1) : nullptr) {
      while (last->GetLastChild()) last = last->GetLastChild();
      last->Delete();
    }
    nodes->EndUpdate();
  }
  // The tree's window must go before its owner: the system destroys owned windows along with their
  // owner, which would take the handle away from under the tree.
  if (HandleAllocated()) DestroyHandle();
  if (FOwnerWindow) DeallocateHWnd(FOwnerWindow);
  FOwnerWindow = nullptr;
}

// A tree control sends its notifications to its parent or owner window. They are handed to the
// tree as CN_NOTIFY, and the answer is returned to the control; without that return, what
// CNCustomDraw replies would have no effect.
void TkwBarTreeView::OwnerWndProc(TMessage& Message) {
  if (Message.Msg == WM_NOTIFY && HandleAllocated() &&
      reinterpret_cast<NMHDR*>(Message.LParam)->hwndFrom == Handle()) {
    Message.Result = Perform(CN_NOTIFY, Message.WParam, Message.LParam);
    return;
  }
  Message.Result = DefWindowProcA(FOwnerWindow, Message.Msg, Message.WParam, Message.LParam);
}

// Turns the popup from a child into a topmost tool window without a taskbar button. The client
// edge is dropped because WMNCCalcSize and WMNCPaint leave the frame to the bar's painter. The
// dialog's tree stays an ordinary child.
void TkwBarTreeView::CreateParams(TCreateParams& Params) {
  TCustomTreeView::CreateParams(Params);
  if (!FIsPopup) return;
  Params.Style = (Params.Style & ~WS_CHILD) | WS_POPUP;
  Params.ExStyle = (Params.ExStyle & ~WS_EX_CLIENTEDGE) | WS_EX_TOOLWINDOW | WS_EX_TOPMOST;
  Params.WindowClass.style |= CS_SAVEBITS;
  Params.WndParent = FOwnerWindow;
}

void TkwBarTreeView::CreateWindowHandle(const TCreateParams& Params) {
  if (!FIsPopup) {
    TCustomTreeView::CreateWindowHandle(Params);
    return;
  }
  // A top-level window takes no child identifier (it would be read as a menu handle).
  CreateWindowExA(Params.ExStyle, Params.WinClassName.c_str(), Params.Caption.c_str(), Params.Style, Params.X,
                  Params.Y, Params.Width, Params.Height, Params.WndParent, nullptr, Params.WindowClass.hInstance,
                  Params.Param);
}

// Compares without regard to case and returns the first match in tree order, so of two nodes with
// the same text the later one cannot be reached by text. Gives nullptr if no node matches.
TTreeNode* TkwBarTreeView::FindNodeByText(const String& Text) const {
  for (TTreeNode* node = Items()->GetFirstNode(); node; node = node->GetNext())
    if (AnsiCompareText(node->Text(), Text) == 0) return node;
  return nullptr;
}

// Commits the selected node, unless there is none or OnCanSelectNode refuses it. The dialog's tree
// holds copies of the nodes, so it passes back the text and ends the dialog; the popup passes the
// node itself.
void TkwBarTreeView::Choose() {
  TTreeNode* node = Selected();
  if (!node || !FCombo->CanSelectNode(node)) return;
  if (!FIsPopup) {
    FCombo->SetText(node->Text());
    if (FCombo->FDialog) FCombo->FDialog->SetModalResult(mrOk);
    return;
  }
  if (TkwBarItemLink* link = FCombo->GetActiveLink()) link->GetOriginalLink()->MarkUsed(true);
  // The menus close before the value is set, so whatever the change sets off runs after that.
  if (TkwBarManager* manager = FCombo->BarManager()) manager->HideAllMenus();
  // While this is set, SetText does not look the node up by its text, which could find an earlier
  // node of the same name instead of the chosen one.
  FCombo->FSettingFromNode = true;
  TScopeGuard reset([&] { FCombo->FSettingFromNode = false; });
  // SetSelectedNode returns at once for an unchanged node, so choosing the same node again goes to
  // RefreshText directly; that still reports the change, or restores the node's text if the item's
  // differs.
  if (node == FCombo->FSelectedNode)
    FCombo->RefreshText();
  else
    FCombo->SetSelectedNode(node);
}

// Moving through the popup changes the open editor's text but not the item's Text, which waits for
// Choose. The dialog's tree leaves the editor alone.
void TkwBarTreeView::Change(TTreeNode* Node) {
  TCustomTreeView::Change(Node);
  if (!FIsPopup || !Node) return;
  // While the editor is open the node moved to shows in it.
  if (TkwBarItemLink* link = FCombo->GetActiveLink())
    if (auto* control = dynamic_cast<TkwBarWinControl*>(link->Control()); control && control->IsEditing())
      control->SetText(Node->Text());
}

// FSelectedNode belongs to the popup, so the dialog's copies are not compared with it. Outside a
// choice FSettingFromNode is false, and clearing the node then leads RefreshText to repaint
// without emptying the text.
void TkwBarTreeView::Delete(TTreeNode* Node) {
  TCustomTreeView::Delete(Node);
  // The item keeps its text; only the node (and its pictures in the edit) goes.
  if (FIsPopup && Node == FCombo->FSelectedNode) FCombo->SetSelectedNode(nullptr);
}

// True on a node's picture, label or state picture; false on its expand button, the indent and the
// empty space beside or below. The test for a handle keeps a mere question from creating the
// window.
bool TkwBarTreeView::OnNodePart(TPoint Point) const {
  if (!HandleAllocated()) return false;
  TVHITTESTINFO info{};
  info.pt = {Point.X, Point.Y};
  SendMessageA(const_cast<TkwBarTreeView*>(this)->Handle(), TVM_HITTEST, 0, LPARAM(&info));
  return info.hItem && (info.flags & (TVHT_ONITEMICON | TVHT_ONITEMLABEL | TVHT_ONITEMSTATEICON));
}

// SWP_FRAMECHANGED makes the system send WM_NCCALCSIZE although the size stays the same, so the
// frame is measured again as well as redrawn.
void TkwBarTreeView::RepaintFrame() {
  if (HandleAllocated())
    SetWindowPos(Handle(), nullptr, 0, 0, 0, 0,
                 SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// WMNCHitTest calls this on each hit test, thus on nearly every mouse move; returning on an
// unchanged value avoids redrawing the frame each time.
void TkwBarTreeView::SetMouseAboveCloseButton(bool Value) {
  if (Value == FMouseAboveClose) return;
  FMouseAboveClose = Value;
  RepaintFrame();
}

// The dialog's tree takes over the mouse buttons and keys that choose a node. The popup also
// handles its own frame, its close button and the notifications that OwnerWndProc sends back.
void TkwBarTreeView::Dispatch(TMessage& Message) {
  if (!FIsPopup) {
    switch (Message.Msg) {
      case WM_LBUTTONDOWN: WMLButtonDown(Message); break;
      case WM_LBUTTONUP: WMLButtonUp(Message); break;
      case WM_LBUTTONDBLCLK: WMLButtonDblClk(Message); break;
      case WM_KEYDOWN: WMKeyDown(Message); break;
      default: TCustomTreeView::Dispatch(Message); break;
    }
    return;
  }
  switch (Message.Msg) {
    case WM_NCCALCSIZE: WMNCCalcSize(Message); break;
    case WM_NCPAINT: WMNCPaint(Message); break;
    case WM_NCHITTEST: WMNCHitTest(Message); break;
    // A second press soon after the first comes as a double click: on the close button it is a
    // press like any other.
    case WM_NCLBUTTONDOWN:
    case WM_NCLBUTTONDBLCLK: WMNCLButtonDown(Message); break;
    case WM_LBUTTONDOWN: WMLButtonDown(Message); break;
    case WM_LBUTTONUP: WMLButtonUp(Message); break;
    case WM_LBUTTONDBLCLK: WMLButtonDblClk(Message); break;
    case WM_KEYDOWN: WMKeyDown(Message); break;
    case WM_GETMINMAXINFO: WMGetMinMaxInfo(Message); break;
    case WM_CAPTURECHANGED: WMCaptureChanged(Message); break;
    // The press is still delivered, but it does not activate the popup, so the combo's editor
    // keeps the focus.
    case WM_MOUSEACTIVATE: Message.Result = MA_NOACTIVATE; break;
    case CN_NOTIFY:
      if (reinterpret_cast<NMHDR*>(Message.LParam)->code == UINT(NM_CUSTOMDRAW)) {
        CNCustomDraw(Message);
        break;
      }
      TCustomTreeView::Dispatch(Message);
      break;
    case CM_MOUSELEAVE:
      SetMouseAboveCloseButton(false);
      TCustomTreeView::Dispatch(Message);
      break;
    case WM_SYSCOLORCHANGE:
      TCustomTreeView::Dispatch(Message);
      RecreateWnd();
      break;
    case TVM_SETIMAGELIST:
      TCustomTreeView::Dispatch(Message);
      FCombo->RepaintControls();
      break;
    case TVM_SETITEMA:
    case TVM_SETITEMW: {
      // The tree stores the new text first, so that RefreshText below reads the node's new name
      // and not the old one.
      TCustomTreeView::Dispatch(Message);
      auto* item = reinterpret_cast<TVITEMA*>(Message.LParam);
      // A renamed node renames the item.
      if (FCombo->FSelectedNode && item && item->hItem == FCombo->FSelectedNode->ItemId()) {
        // Without this flag RefreshText would repaint and leave the item's Text at the old name.
        FCombo->FSettingFromNode = true;
        TScopeGuard reset([&] { FCombo->FSettingFromNode = false; });
        FCombo->RefreshText();
      }
      break;
    }
    default: TCustomTreeView::Dispatch(Message); break;
  }
}

void TkwBarTreeView::CNCustomDraw(TMessage& Message) {
  // The native tree shows a selection only while it has the focus, which the popup never takes:
  // the selected node is drawn in the highlight colours here.
  auto* draw = reinterpret_cast<NMTVCUSTOMDRAW*>(Message.LParam);
  switch (draw->nmcd.dwDrawStage) {
    // Asks the control for a notification per item; without this answer the CDDS_ITEMPREPAINT
    // stage below would not arrive.
    case CDDS_PREPAINT: Message.Result = CDRF_NOTIFYITEMDRAW; break;
    case CDDS_ITEMPREPAINT:
      if (HTREEITEM(draw->nmcd.dwItemSpec) == TreeView_GetSelection(Handle())) {
        draw->clrText = GetSysColor(COLOR_HIGHLIGHTTEXT);
        draw->clrTextBk = GetSysColor(COLOR_HIGHLIGHT);
      }
      Message.Result = CDRF_DODEFAULT;
      break;
    default: Message.Result = CDRF_DODEFAULT; break;
  }
}

// The rectangle comes in as the window's proposed screen position and goes back as the client
// area, with the painter taking its frame out of it. The message starts with that rectangle in
// both of its forms, so the cast holds for either.
void TkwBarTreeView::WMNCCalcSize(TMessage& Message) {
  auto* rect = reinterpret_cast<RECT*>(Message.LParam);
  const TkwBarItemControlPainter* painter = ItemPainterOf(FCombo->BarManager());
  if (!painter) {
    TCustomTreeView::Dispatch(Message);
    return;
  }
  // The combo's place on the screen, handed to the painter together with the grip corner. It stays
  // an empty rectangle when no active link has a control in a live bar window.
  TRect edit;
  if (TkwBarItemLink* link = FCombo->GetActiveLink())
    if (TCustomkwBarControl* window = WindowOfLink(link); window && window->HandleAllocated() && link->Control()) {
      edit = window->GetItemRect(link->Control());
      MapWindowPoints(window->Handle(), nullptr, reinterpret_cast<POINT*>(&edit), 2);
    }
  TRect r(rect->left, rect->top, rect->right, rect->bottom);
  painter->CalcDropDownNonClient(Handle(), r, FCombo->AllowResizing(), edit, FGripCorner);
  *rect = {r.Left, r.Top, r.Right, r.Bottom};
  Message.Result = 0;
}

// The grip and close rectangles handed over here are the ones WMNCHitTest compares with the mouse,
// so both must use the same client coordinates.
void TkwBarTreeView::WMNCPaint(TMessage& Message) {
  const TkwBarItemControlPainter* painter = ItemPainterOf(FCombo->BarManager());
  if (!painter) {
    TCustomTreeView::Dispatch(Message);
    return;
  }
  painter->DrawDropDownNonClient(Handle(), FGripCorner, FMouseAboveClose, FGripRect, FCloseRect, FCloseTracking,
                                 FCombo->AllowResizing());
  Message.Result = 0;
}

void TkwBarTreeView::WMNCHitTest(TMessage& Message) {
  TCustomTreeView::Dispatch(Message);
  // Screen coordinates are signed: a monitor to the left of the primary one has negative x values.
  POINT p = {short(LOWORD(Message.LParam)), short(HIWORD(Message.LParam))};
  ::ScreenToClient(Handle(), &p);
  TPoint point(p.x, p.y);
  if (FCombo->AllowResizing() && FGripRect.Contains(point)) {
    // Answering with a sizing code hands the drag to the system, which then resizes the popup from
    // that corner.
    Message.Result = GripCornerToHitTest(TkjGripCorner(FGripCorner));
    return;
  }
  // The popup is topmost while it shows; a window holding the mouse keeps it unless it is the
  // close button's own tracking.
  HWND capture = GetCapture();
  bool above = (!capture || FCloseTracking) && FCloseRect.Contains(point);
  // HTBORDER makes a press here arrive as WM_NCLBUTTONDOWN, where WMNCLButtonDown looks at
  // FMouseAboveClose.
  if (above) Message.Result = HTBORDER;
  SetMouseAboveCloseButton(above);
}

// A press on the close button closes nothing yet: it takes the capture, so that the release
// reaches WMLButtonUp even outside the window, and redraws the button as tracked.
void TkwBarTreeView::WMNCLButtonDown(TMessage& Message) {
  if (FMouseAboveClose) {
    FCloseTracking = true;
    SetCapture(Handle());
    RepaintFrame();
    return;
  }
  TCustomTreeView::Dispatch(Message);
}

void TkwBarTreeView::WMLButtonDown(TMessage& Message) {
  TPoint point = PointOf(Message.LParam);
  if (FIsPopup) {
    // The native tree would take the focus from the combo's editor (which closes the combo): the
    // popup does the press's work itself.
    PressAt(point, false);
    return;
  }
  // Tested before the native handling, which may scroll or expand the tree under the point.
  bool onNode = OnNodePart(point);
  // The native tree follows the button until it is released (selecting the node on the way).
  TCustomTreeView::Dispatch(Message);
  // A button still down means that the native tracking ended before a release, so this is not a
  // finished click. With ChooseByDblClick set, the choice is left to WMLButtonDblClk.
  if (!onNode || FCombo->ChooseByDblClick() || GetKeyState(VK_LBUTTON) < 0) return;
  // The native handling runs event handlers, so the window and the node under the point are
  // checked again before choosing.
  if (HandleAllocated() && OnNodePart(point)) Choose();
}

// Does for the popup what the native tree would do on a press: a press on the expand button opens
// or closes the node without selecting it, one on the node's picture or label selects it, and one
// elsewhere does nothing.
void TkwBarTreeView::PressAt(TPoint Point, bool Double) {
  TVHITTESTINFO info{};
  info.pt = {Point.X, Point.Y};
  SendMessageA(Handle(), TVM_HITTEST, 0, LPARAM(&info));
  TTreeNode* node = NodeFromItem(info.hItem);
  if (!node) return;
  if (info.flags & TVHT_ONITEMBUTTON) {
    SendMessageA(Handle(), TVM_EXPAND, TVE_TOGGLE, LPARAM(info.hItem));
    return;
  }
  if (!(info.flags & (TVHT_ONITEMICON | TVHT_ONITEMLABEL | TVHT_ONITEMSTATEICON))) return;
  SetSelected(node);
  // The selection is read back because a handler may refuse it. With ChooseByDblClick set, a press
  // (Double false) selects and the double click (Double true) chooses; without it the first press
  // chooses and the second does not choose again.
  if (Selected() == node && FCombo->ChooseByDblClick() == Double) Choose();
}

void TkwBarTreeView::WMLButtonUp(TMessage& Message) {
  if (FCloseTracking) {
    // Cleared before ReleaseCapture, which sends WM_CAPTURECHANGED: WMCaptureChanged would
    // otherwise take the release for a lost capture.
    FCloseTracking = false;
    // The place of the release decides: a user who slides off the button before letting go cancels
    // the close.
    bool above = FCloseRect.Contains(PointOf(Message.LParam));
    ReleaseCapture();
    if (above) {
      if (TkwBarManager* manager = FCombo->BarManager()) manager->HideAllMenus();
    } else {
      RepaintFrame();
    }
    return;
  }
  TCustomTreeView::Dispatch(Message);
}

void TkwBarTreeView::WMLButtonDblClk(TMessage& Message) {
  TPoint point = PointOf(Message.LParam);
  if (FIsPopup) {
    PressAt(point, true);
    return;
  }
  TCustomTreeView::Dispatch(Message);
  if (FCombo->ChooseByDblClick() && HandleAllocated() && OnNodePart(point)) Choose();
}

// Return chooses and goes no further. If the node cannot be selected, nothing happens and the tree
// stays open.
void TkwBarTreeView::WMKeyDown(TMessage& Message) {
  if (Message.WParam == VK_RETURN) {
    Choose();
    return;
  }
  TCustomTreeView::Dispatch(Message);
}

void TkwBarTreeView::WMGetMinMaxInfo(TMessage& Message) {
  TCustomTreeView::Dispatch(Message);
  auto* info = reinterpret_cast<MINMAXINFO*>(Message.LParam);
  // Set after the inherited handling, so that it has the last word: the user cannot drag the popup
  // below 100 by 100 pixels.
  info->ptMinTrackSize = {100, 100};
}

// LParam is the window gaining the capture. If another one takes it during a press on the close
// button, the press is dropped and the button redrawn as released.
void TkwBarTreeView::WMCaptureChanged(TMessage& Message) {
  TCustomTreeView::Dispatch(Message);
  if (FCloseTracking && HWND(Message.LParam) != Handle()) {
    FCloseTracking = false;
    RepaintFrame();
  }
}

// --- TkwBarTreeViewCombo ------------------------------------------------------------------------------

VELBOR_IMPLEMENT_CLASS(TkwBarTreeViewCombo)
VELBOR_PUBLISHED(TkwBarTreeViewCombo,
  Prop("AllowResizing", &Self::AllowResizing, &Self::SetAllowResizing).Default(true),
  Prop("ChooseByDblClick", &Self::ChooseByDblClick, &Self::SetChooseByDblClick).Default(true),
  Prop("DropDownHeight", &Self::DropDownHeight, &Self::SetDropDownHeight).Default(200),
  Prop("DropDownWidth", &Self::DropDownWidth, &Self::SetDropDownWidth).Default(150),
  Prop("FullExpand", &Self::FullExpand, &Self::SetFullExpand).Default(false),
  Prop("Images", &Self::Images, &Self::SetImages),
  Prop("Indent", &Self::Indent, &Self::SetIndent),
  Prop("Items", &Self::Items, &Self::SetItems),
  Prop("ShowButtons", &Self::ShowButtons, &Self::SetShowButtons).Default(true),
  Prop("ShowEditor", &Self::ShowEditor, &Self::SetShowEditor).Default(false),
  Prop("ShowImageInEdit", &Self::ShowImageInEdit, &Self::SetShowImageInEdit).Default(true),
  Prop("ShowLines", &Self::ShowLines, &Self::SetShowLines).Default(true),
  Prop("ShowRoot", &Self::ShowRoot, &Self::SetShowRoot).Default(true),
  Prop("SortType", &Self::SortType, &Self::SetSortType).Default(stNone),
  Prop("StateImages", &Self::StateImages, &Self::SetStateImages),
  Prop("Text", static_cast<const String& (Self::*)() const>(&Self::Text),
       static_cast<void (Self::*)(const String&)>(&Self::SetText)),
  Prop("OnCanSelectNode", &Self::OnCanSelectNode),
  Prop("OnChanging", &Self::GetOnChanging, &Self::SetOnChanging),
  Prop("OnCollapsed", &Self::GetOnCollapsed, &Self::SetOnCollapsed),
  Prop("OnCollapsing", &Self::GetOnCollapsing, &Self::SetOnCollapsing),
  Prop("OnCompare", &Self::GetOnCompare, &Self::SetOnCompare),
  Prop("OnExpanded", &Self::GetOnExpanded, &Self::SetOnExpanded),
  Prop("OnExpanding", &Self::GetOnExpanding, &Self::SetOnExpanding),
  Prop("OnGetImageIndex", &Self::GetOnGetImageIndex, &Self::SetOnGetImageIndex),
  Prop("OnGetSelectedIndex", &Self::GetOnGetSelectedIndex, &Self::SetOnGetSelectedIndex),
  Prop("OnTreeViewChange", &Self::GetOnTreeViewChange, &Self::SetOnTreeViewChange))

TkwBarTreeViewCombo::TkwBarTreeViewCombo(TComponent* AOwner) : TCustomkwBarCombo(AOwner) {
  // The tree has no owner, so the destructor deletes it. It is made first because the size,
  // picture and node properties are kept in it, not in the combo.
  FTree = new TkwBarTreeView(nullptr, this, true);
  // Width 150 and height 200 must agree with the defaults published for DropDownWidth and
  // DropDownHeight.
  FTree->SetBounds(0, 0, 150, 200);
  Glyph()->LoadFromResourceName(MainInstance(), "KWBARTREEVIEWCOMBO");
  SetShowEditor(false);
}

TkwBarTreeViewCombo::~TkwBarTreeViewCombo() {
  // Cleared first: the tree deletes its nodes while it goes, and TkwBarTreeView::Delete would
  // otherwise call back into SetSelectedNode for the selected one.
  FSelectedNode = nullptr;
  delete FTree;
  FTree = nullptr;
}

// The tree's own size is the stored value, so a popup the user has resized reports its new size
// here.
int TkwBarTreeViewCombo::DropDownHeight() const { return FTree->Height(); }
void TkwBarTreeViewCombo::SetDropDownHeight(int Value) { FTree->SetHeight(Value); }
int TkwBarTreeViewCombo::DropDownWidth() const { return FTree->Width(); }
void TkwBarTreeViewCombo::SetDropDownWidth(int Value) { FTree->SetWidth(Value); }

void TkwBarTreeViewCombo::SetImages(TCustomImageList* Value) {
  if (Value == FTree->Images()) return;
  // Asks to be told when the list is destroyed; Notification then takes it out of the tree, which
  // would otherwise keep a dangling pointer.
  if (Value) Value->FreeNotification(this);
  FTree->SetImages(Value);
  RepaintControls();
}

void TkwBarTreeViewCombo::SetStateImages(TCustomImageList* Value) {
  if (Value == FTree->StateImages()) return;
  if (Value) Value->FreeNotification(this);
  FTree->SetStateImages(Value);
  RepaintControls();
}

void TkwBarTreeViewCombo::SetShowImageInEdit(bool Value) {
  if (Value == FShowImageInEdit) return;
  FShowImageInEdit = Value;
  if (Images() || StateImages()) RepaintControls();
}

bool TkwBarTreeViewCombo::ImageShownInEdit() const {
  return FShowImageInEdit && (Images() || StateImages());
}

void TkwBarTreeViewCombo::RepaintControls() {
  // Messages of the tree lead here too, and they can come while the item is still being read or
  // already being destroyed.
  if (ComponentState().Contains(csLoading) || IsDestroying()) return;
  for (int i = 0; i < GetLinkCount(); ++i)
    if (TkwBarItemControl* control = GetLink(i)->Control()) control->Repaint();
}

bool TkwBarTreeViewCombo::CanSelectNode() {
  TTreeNode* node = FTree->Selected();
  return node && CanSelectNode(node);
}

// A node can be selected unless the handler says otherwise, so without a handler the answer is
// true.
bool TkwBarTreeViewCombo::CanSelectNode(TTreeNode* Node) {
  bool can = true;
  if (OnCanSelectNode) OnCanSelectNode(this, Node, can);
  return can;
}

// Changes the node alone; the text follows in RefreshText if FSettingFromNode is set.
void TkwBarTreeViewCombo::SetSelectedNode(TTreeNode* Value) {
  if (Value == FSelectedNode) return;
  FSelectedNode = Value;
  RefreshText();
}

// Carries the node's text into the item while FSettingFromNode is set, else just repaints. If Text
// is "Blue" and the node now reads "Navy", SetText runs; if both read "Blue", SetText would return
// early, so Change is called directly.
void TkwBarTreeViewCombo::RefreshText() {
  if (FSettingFromNode) {
    String text = FSelectedNode ? FSelectedNode->Text() : String();
    if (text == Text())
      Change();
    else
      SetText(text);
  }
  RepaintControls();
}

void TkwBarTreeViewCombo::SetText(const String& Value) {
  if (Value == Text()) return;
  if (ComponentState().Contains(csLoading)) {
    // Kept until Loaded, when the nodes to look the text up in have been read.
    FPendingText = Value;
    return;
  }
  // Text that matches no node is still accepted; the item then has a text but no selected node,
  // and so no picture. The node is set before the inherited call, so a repaint from there finds
  // the new one.
  if (!FSettingFromNode) FSelectedNode = FTree->FindNodeByText(Value);
  TCustomkwBarCombo::SetText(Value);
}

void TkwBarTreeViewCombo::Loaded() {
  TCustomkwBarCombo::Loaded();
  // Must follow the inherited Loaded, which ends the loading state; before that, SetText would
  // only store the text again and the next line would lose it.
  if (!FPendingText.empty()) SetText(FPendingText);
  FPendingText.clear();
}

void TkwBarTreeViewCombo::Notification(TComponent* AComponent, TOperation Operation) {
  TCustomkwBarCombo::Notification(AComponent, Operation);
  if (Operation != opRemove) return;
  // The tests of FTree below also cover notices that arrive after the tree is gone.
  if (AComponent == FTree) FTree = nullptr;
  if (FTree && AComponent == FTree->Images()) FTree->SetImages(nullptr);
  if (FTree && AComponent == FTree->StateImages()) FTree->SetStateImages(nullptr);
}

// Tab and Escape are refused by default and other keys accepted; a handler can overrule either
// answer.
bool TkwBarTreeViewCombo::CheckKeyForDropDownWindow(WORD Key, TShiftState Shift) {
  bool accept = Key != VK_TAB && Key != VK_ESCAPE;
  if (OnCheckKeyForDropDownWindow) OnCheckKeyForDropDownWindow(this, Key, Shift, accept);
  return accept;
}

HWND TkwBarTreeViewCombo::GetDropDownWindow() {
  if (HWND window = TCustomkwBarCombo::GetDropDownWindow()) return window;
  // Asking for the handle while the window is being created would start creating it a second time.
  if (!FTree || FTree->ControlState.Contains(csCreating)) return nullptr;
  FTree->HandleNeeded();
  return FTree->Handle();
}

// Readies the tree before it drops down: font first, then the window, the expansion and last the
// selection, which may come from text typed but not yet committed.
void TkwBarTreeViewCombo::PrepareDropDownWindow() {
  TkwBarItemLink* link = GetActiveLink();
  if (TCustomkwBarControl* window = WindowOfLink(link)) {
    // Copied through a font of its own: the tree's font then makes the handle the window keeps.
    TFont font;
    font.SetHandle(CloneFontHandle(window->GetFont()).Release());
    font.SetColor(clWindowText);
    FTree->Font()->Assign(&font);
  }
  FTree->HandleNeeded();
  if (FFullExpand) FTree->FullExpand();
  auto* control = link ? dynamic_cast<TkwBarWinControl*>(link->Control()) : nullptr;
  if (control && control->IsEditing() && control->GetText() != Text())
    if (TTreeNode* node = FTree->FindNodeByText(control->GetText())) FTree->SetSelected(node);
  // With nothing selected the arrow keys would have no starting point, so the first node is taken.
  // An empty tree is left without a selection.
  if (!FTree->Selected() && Items()->GetFirstNode()) {
    FTree->SetSelected(Items()->GetFirstNode());
    Items()->GetFirstNode()->MakeVisible();
  }
}

void TkwBarTreeViewCombo::DrawValue(TkwBarWinControl* Control, TkwBarItemLink* Link, TCanvas* Canvas,
                                    const TRect& Rect) {
  TCustomImageList* images = Images();
  TCustomImageList* states = StateImages();
  if (!ImageShownInEdit()) {
    TCustomkwBarCombo::DrawValue(Control, Link, Canvas, Rect);
    return;
  }
  TRect r = Rect;
  FillRect(Canvas->Handle(), AsRECT(r), Canvas->Brush()->Handle());
  InflateBy(r, -1, -1);
  bool editing = Control && Control->IsEditing();
  // While editing, the picture follows the node moved to in the popup, since FSelectedNode changes
  // only with a choice. The test for a handle keeps painting from creating the tree's window.
  TTreeNode* node = editing && FTree->HandleAllocated() ? FTree->Selected() : FSelectedNode;
  if (node && ValidImage(states, node->StateIndex())) {
    // Centred in the height left: in a rectangle 20 high, 18 remain after the inset, so a picture
    // 16 high starts 1 pixel below the inset top.
    states->Draw(Canvas, r.Left, r.Top + (r.Height() - states->Height()) / 2, node->StateIndex(), Enabled());
    r.Left += states->Width();
  }
  if (node && images) {
    // The selected picture is preferred, then the normal one; -1 draws none.
    int index = ValidImage(images, node->SelectedIndex()) ? node->SelectedIndex()
                : ValidImage(images, node->ImageIndex())  ? node->ImageIndex()
                                                          : -1;
    if (index >= 0) images->Draw(Canvas, r.Left, r.Top + (r.Height() - images->Height()) / 2, index, Enabled());
    // The space is kept even if the node has no valid picture, so the texts line up: with pictures
    // 16 wide, the text starts 19 + 2 = 21 pixels further right.
    r.Left += images->Width() + 3;
  }
  String text = editing ? Control->GetText() : Text();
  r.Left += 2;
  r.Right -= 2;
  SetBkMode(Canvas->Handle(), TRANSPARENT);
  HGDIOBJ old = SelectObject(Canvas->Handle(), Canvas->Font()->Handle());
  SetTextColor(Canvas->Handle(), ColorToRGB(Canvas->Font()->Color()));
  DrawTextA(Canvas->Handle(), text.c_str(), int(text.size()), AsRECT(r),
            DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_LEFT);
  SelectObject(Canvas->Handle(), old);
}

// Lays out the dialog at its first showing and on each resize. With a digit 13 high and 6 wide, u
// is 22, m is 5 and w is 72; a client width of 300 leaves 300 - 72 - 15 = 213 for the tree, and
// the buttons span 223 to 295. A form too small gives the tree size 0, not a negative one.
void TkwBarTreeViewCombo::PlaceDialog(TObject*) {
  if (!FDialog || !FDialogTree || !FDialogOk || !FDialogCancel) return;
  TCanvas* canvas = FDialog->Canvas();
  canvas->Font()->Assign(FDialog->Font());
  int u = MulDiv(canvas->TextHeight("0"), 5, 3);
  int m = u / 4;
  int w = 12 * canvas->TextWidth("0");
  int treeWidth = std::max(0, FDialog->ClientWidth() - w - 3 * m);
  int treeHeight = std::max(0, FDialog->ClientHeight() - 2 * m);
  FDialogTree->SetBounds(m, m, treeWidth, treeHeight);
  FDialogOk->SetBounds(m + treeWidth + m, m, w, u);
  FDialogCancel->SetBounds(m + treeWidth + m, m + u + m, w, u);
}

void TkwBarTreeViewCombo::DoClick() {
  if (OnClick || ReadOnly()) {
    TCustomkwBarCombo::DoClick();
    return;
  }
  TForm* form = new TkwBarTreeDialogForm();
  // Runs on every way out, exceptions included. The fields point at parts of the form, so they are
  // cleared before it is freed, and PlaceDialog then does nothing.
  TScopeGuard free([&] {
    FDialog = nullptr;
    FDialogTree = nullptr;
    FDialogOk = FDialogCancel = nullptr;
    form->Free();
  });
  FDialog = form;
  if (FAllowResizing) {
    form->SetBorderStyle(bsSizeable);
    form->SetBorderIcons({});
  } else {
    form->SetBorderStyle(bsDialog);
  }
  form->SetCaption(GetLocalizedResourceString(&kwSSelectItem));
  if (TkwBarManager* manager = BarManager()) form->Font()->Assign(manager->Font());
  form->SetPosition(poScreenCenter);

  FDialogTree = new TkwBarTreeView(form, this, false);
  FDialogTree->SetImages(Images());
  FDialogTree->SetIndent(Indent());
  FDialogTree->SetShowButtons(ShowButtons());
  FDialogTree->SetShowLines(ShowLines());
  FDialogTree->SetShowRoot(ShowRoot());
  FDialogTree->SetStateImages(StateImages());
  // Sorted as the popup is: a copy sorted another way would show another order.
  FDialogTree->OnCompare = FTree->OnCompare;
  FDialogTree->SetSortType(SortType());
  FDialogTree->SetHideSelection(false);
  // Copies the nodes. A node of this tree therefore means nothing to the combo, which is why the
  // result goes back as text.
  FDialogTree->Items()->Assign(Items());
  FDialogTree->SetParent(form);
  FDialogTree->SetVisible(true);
  // Real client sizes need the windows (the popup's frame is the painter's).
  FTree->HandleNeeded();
  FDialogTree->HandleNeeded();
  int treeWidth = FTree->ClientWidth(), treeHeight = FTree->ClientHeight();
  FDialogTree->SetClientArea(treeWidth, treeHeight);
  // The outer size, frame included, is what PlaceDialog hands to SetBounds, so the form is
  // measured from it.
  treeWidth = FDialogTree->Width();
  treeHeight = FDialogTree->Height();

  auto addButton = [&](const TResStringRec* Caption, TModalResult Result) {
    auto* button = new TButton(form);
    button->SetParent(form);
    button->SetCaption(GetLocalizedResourceString(Caption));
    button->ModalResult = Result;
    return button;
  };
  FDialogOk = addButton(&kwSOK, mrOk);
  FDialogOk->SetDefault(true);
  FDialogCancel = addButton(&kwSCancel, mrCancel);
  FDialogCancel->Cancel = true;

  TCanvas* canvas = form->Canvas();
  canvas->Font()->Assign(form->Font());
  int u = MulDiv(canvas->TextHeight("0"), 5, 3);
  int m = u / 4;
  int w = 12 * canvas->TextWidth("0");
  // The reverse of PlaceDialog's sum, so the tree gets exactly the size wanted. The two sets of
  // formulas must change together.
  form->SetClientWidth(treeWidth + w + 3 * m);
  form->SetClientHeight(treeHeight + 2 * m);
  PlaceDialog(form);
  // Attached after the first layout, so setting the client size above does not call it.
  form->OnResize = TNotifyEvent(this, &TkwBarTreeViewCombo::PlaceDialog);

  if (FFullExpand) FDialogTree->FullExpand();
  if (TTreeNode* node = FDialogTree->FindNodeByText(Text()))
    FDialogTree->SetSelected(node);
  else if (TTreeNode* first = FDialogTree->Items()->GetFirstNode())
    FDialogTree->SetSelected(first);
  form->SetActiveControl(FDialogTree);

  if (form->ShowModal() == mrOk)
    if (TTreeNode* node = FDialogTree->Selected()) SetText(node->Text());
  // The user's resizing holds for the next drop-down.
  FTree->SetClientArea(FDialogTree->ClientWidth(), FDialogTree->ClientHeight());
}

// --- TkwBarTreeViewComboControl -----------------------------------------------------------------------

VELBOR_IMPLEMENT_CLASS(TkwBarTreeViewComboControl)

int TkwBarTreeViewComboControl::CalcHeight() {
  int height = TCustomkwBarComboControl::CalcHeight();
  TkwBarTreeViewCombo* combo = TreeCombo();
  TCustomkwBarControl* window = Window();
  if (combo && combo->ImageShownInEdit() && !IsRotatedBarControl(window))
    for (TCustomImageList* images : {combo->Images(), combo->StateImages()})
      if (images) height = std::max(height, images->Height() + 6);
  return height;
}

void TkwBarTreeViewComboControl::SetFocused(bool Value) {
  // On gaining the focus, the tree's selection is brought back to the item's value, dropping a
  // node moved to but not chosen. The lookup by text serves an item without a selected node; no
  // match clears the selection.
  if (Value && !Focused())
    if (TkwBarTreeViewCombo* combo = TreeCombo()) {
      TkwBarTreeView* tree = combo->TreeView();
      tree->HandleNeeded();
      TTreeNode* node = combo->SelectedNode() ? combo->SelectedNode() : tree->FindNodeByText(combo->Text());
      tree->SetSelected(node);
    }
  TCustomkwBarComboControl::SetFocused(Value);
}
