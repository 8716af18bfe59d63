// This file implements the popup menus of the bar library and the links of controls to them.
#include "kwBarPopupMenu.h"

#include <algorithm>
#include <vector>

#include "Forms.h"
#include "ScopeGuard.h"
#include "UtilityWindow.h"
#include "kjBase.h"
#include "kwBarGroups.h"
#include "kwBarItem.h"
#include "kwBarManager.h"
#include "kwBarUtils.h"
#include "kwBarWindow.h"
#include "kwBars.h"

namespace {
// The popup menus that exist, so that a menu shown later is known to be alive then.
std::vector<TkwBarPopupMenu*> LiveMenus;

// Compares addresses only and never looks into Menu, so it can be asked about a menu that has been
// freed meanwhile.
bool IsLiveMenu(const TkwBarPopupMenu* Menu) {
  return Menu && std::find(LiveMenus.begin(), LiveMenus.end(), Menu) != LiveMenus.end();
}

// Menus asked for from inside a hook, shown once the message that asked is over: a hook cannot
// wait for a menu to close.
struct TPendingPopup {
  // Not owned, and possibly freed before its turn: tested with IsLiveMenu before use.
  TkwBarPopupMenu* Menu;
  // In screen coordinates, as PopupAt takes them.
  TPoint Point;
};

// Add stores the request and posts a message to a window of this object, so the caller returns at
// once; the menu opens when a message loop later dispatches that message to WndProc.
class TPopupQueue : public TObject {
 public:
  std::vector<TPendingPopup> Pending;
  HWND Window = nullptr;
  static constexpr UINT WM_SHOWPENDING = WM_USER + 1;

  void Add(TkwBarPopupMenu* Menu, TPoint Point) {
    if (!Window) Window = AllocateHWnd(TWndMethod(this, &TPopupQueue::WndProc));
    Pending.push_back({Menu, Point});
    // One message is posted for each request, but the first to arrive takes the whole list. After
    // two calls of Add, the first message shows both menus and the second finds nothing to do.
    PostMessageA(Window, WM_SHOWPENDING, 0, 0);
  }

  void WndProc(TMessage& Message) {
    if (Message.Msg != WM_SHOWPENDING) {
      Message.Result = DefWindowProcA(Window, Message.Msg, Message.WParam, Message.LParam);
      return;
    }
    std::vector<TPendingPopup> pending;
    // PopupAt may run a message loop in which Add or WndProc is called again. Emptying the member
    // first keeps this iteration valid and shows no request twice.
    pending.swap(Pending);
    // Each menu is tested just before its turn, since the loop of the menu before it may have
    // freed it.
    for (const TPendingPopup& p : pending)
      if (IsLiveMenu(p.Menu)) p.Menu->PopupAt(p.Point.X, p.Point.Y);
  }
};

TPopupQueue& PopupQueue() {
  // Never deleted, so no destructor runs for it at program exit.
  static TPopupQueue* queue = new TPopupQueue();
  return *queue;
}

// An owner that is not a form, or is nullptr, ends up with the first manager of the list, as does
// a form without a manager.
TkwBarManager* ManagerFor(TComponent* Owner) {
  if (TkwBarManager* manager = FindManagerOfForm(dynamic_cast<TCustomForm*>(Owner))) return manager;
  return BarManagerCount() > 0 ? GetBarManager(0) : nullptr;
}
}  // namespace

// --- TkwBarPopupMenu ----------------------------------------------------------------------------

VELBOR_IMPLEMENT_CLASS(TkwBarPopupMenu)
VELBOR_PUBLISHED(TkwBarPopupMenu,
  Prop("BarManager", &Self::BarManager, &Self::SetBarManager),
  Prop("BarSize", &Self::BarSize, &Self::SetBarSize).Default(0),
  Prop("Font", &Self::Font, &Self::SetFont).Stored(&Self::StoresFont),
  Prop("ItemLinks", &Self::ItemLinks, &Self::SetItemLinks),
  Prop("UseOwnFont", &Self::UseOwnFont, &Self::SetUseOwnFont).Default(false),
  Prop("UseRecentItems", &Self::UseRecentItems, &Self::SetUseRecentItems).Default(false),
  Prop("BackgroundBitmap", &Self::BackgroundBitmap, &Self::SetBackgroundBitmap),
  Prop("OnCloseUp", &Self::OnCloseUp),
  Prop("OnPopup", &Self::OnPopup),
  Prop("OnPaintBar", &Self::OnPaintBar))

TkwBarPopupMenu::TkwBarPopupMenu(TComponent* AOwner) : TComponent(AOwner) {
  StartBarLibrary();
  TkwBarManager* manager = ManagerFor(AOwner);
  // Thrown before this constructor allocates or registers anything: the destructor does not run
  // for an object whose constructor threw.
  if (!manager) throw EInvalidOperation(GetLocalizedResourceString(&kwSNoBarManagers));
  FBackgroundBitmap = new TBitmap();
  FFont = new TFont();
  // Copied before OnChange is connected. The other way round, FontChanged would take the copy for
  // a change by the program and switch UseOwnFont on.
  FFont->Assign(manager->Font());
  FFont->OnChange = TNotifyEvent(this, &TkwBarPopupMenu::FontChanged);
  FItemLinks = new TkwBarItemLinks(manager, this);
  FItemLinks->UseRecentItems = false;
  FItemLinks->OwnerNotification = TNotifyEvent(this, &TkwBarPopupMenu::LinksChanged);
  FBarManager = manager;
  manager->AddPopupMenu(this);
  manager->FreeNotification(this);
  LiveMenus.push_back(this);
}

TkwBarPopupMenu::~TkwBarPopupMenu() {
  Destroying();
  // Leaves the list first, so that a request still waiting in the popup queue no longer finds this
  // menu.
  LiveMenus.erase(std::remove(LiveMenus.begin(), LiveMenus.end(), this), LiveMenus.end());
  *FAlive = false;
  FIsShown = false;
  // The window closes with the links without telling this menu any more.
  if (TkwBarWindow* window = FItemLinks ? FItemLinks->BarControl() : nullptr) {
    FItemLinks->SetBarControl(nullptr);
    // A window already in its destructor must not be deleted a second time.
    if (!window->IsDestroying()) {
      // The window still holds MenuCloseUp as its notification; should it call that while it goes,
      // no event of the program is raised from a half-destroyed menu.
      OnCloseUp = nullptr;
      delete window;
    }
  }
  delete FItemLinks;
  FItemLinks = nullptr;
  delete FFont;
  // FBarManager is nullptr here when the manager went first, see Notification.
  if (FBarManager) FBarManager->RemovePopupMenu(this);
  FBarManager = nullptr;
  delete FBackgroundBitmap;
}

void TkwBarPopupMenu::SetBarManager(TkwBarManager* Value) {
  if (Value == FBarManager) return;
  if (!Value && !ComponentState().Contains(csDestroying)) return;
  if (FBarManager) FBarManager->RemovePopupMenu(this);
  FBarManager = Value;
  if (!Value) return;
  Value->AddPopupMenu(this);
  Value->FreeNotification(this);
  // The links follow: the collection is made anew for that manager, with the same links.
  auto* links = new TkwBarItemLinks(Value, this);
  links->UseRecentItems = FUseRecentItems;
  links->OwnerNotification = TNotifyEvent(this, &TkwBarPopupMenu::LinksChanged);
  if (FItemLinks) links->Assign(FItemLinks);
  // The old collection is freed only now, as it was the source of the copy above.
  delete FItemLinks;
  FItemLinks = links;
  // Without a font of its own the menu takes over the new manager's font; otherwise only the font
  // handle is rebuilt.
  ManagerFontChanged();
}

void TkwBarPopupMenu::SetItemLinks(TkwBarItemLinks* Value) { FItemLinks->Assign(Value); }

void TkwBarPopupMenu::SetUseOwnFont(bool Value) {
  if (Value == FUseOwnFont) return;
  FUseOwnFont = Value;
  // Keeps FontChanged quiet during the switch. Without it, switching off would undo itself: Assign
  // changes FFont, FontChanged finds FUseOwnFont already false and calls SetUseOwnFont(true).
  FSettingOwnFont = true;
  if (Value) {
    CreateBarFontHandle(FFont, FOwnFontHandle, false);
  } else {
    if (FBarManager) FFont->Assign(FBarManager->Font());
    FOwnFontHandle.Reset();
  }
  FSettingOwnFont = false;
}

void TkwBarPopupMenu::SetUseRecentItems(bool Value) {
  if (Value == FUseRecentItems) return;
  FUseRecentItems = Value;
  FItemLinks->UseRecentItems = Value;
}

// Any change of the font from outside makes it the menu's own. SetUseOwnFont then builds the
// handle too; a font that was already its own only needs a new handle.
void TkwBarPopupMenu::FontChanged(TObject*) {
  if (FSettingOwnFont) return;
  if (!FUseOwnFont) {
    SetUseOwnFont(true);
    return;
  }
  CreateBarFontHandle(FFont, FOwnFontHandle, false);
}

void TkwBarPopupMenu::ManagerFontChanged() {
  if (!FBarManager) return;
  if (FUseOwnFont) {
    CreateBarFontHandle(FFont, FOwnFontHandle, false);
    return;
  }
  // The same guard as in SetUseOwnFont: taking the manager's font must not count as a change by
  // the program.
  FSettingOwnFont = true;
  FFont->Assign(FBarManager->Font());
  FSettingOwnFont = false;
}

// Marks the form as modified only for edits in the designer, not for links that come in while the
// form is read or go while the menu is destroyed.
void TkwBarPopupMenu::LinksChanged(TObject*) {
  if (!ComponentState().Contains(csDesigning) || ComponentState().Contains(csLoading) ||
      ComponentState().Contains(csDestroying))
    return;
  if (FBarManager) FBarManager->DesignerModified();
}

void TkwBarPopupMenu::Loaded() {
  TComponent::Loaded();
  FItemLinks->ApplyLoadedState(true);
}

void TkwBarPopupMenu::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  // After this PopupAt does nothing, and the destructor does not call the manager that is gone.
  if (Operation == opRemove && AComponent == FBarManager) FBarManager = nullptr;
}

TkwBarWindow* TkwBarPopupMenu::GetSubMenuControl() const {
  return FIsShown && FItemLinks ? FItemLinks->BarControl() : nullptr;
}

bool TkwBarPopupMenu::ExecuteShortCut(TShortCut ShortCut) { return FItemLinks->ExecuteShortCut(ShortCut); }

void TkwBarPopupMenu::DoPaintBar(TCanvas* Canvas, const TRect& R) {
  if (OnPaintBar) OnPaintBar(this, Canvas, R);
}

void TkwBarPopupMenu::MenuPopup(TObject*) {
  // Set before the event, so that a handler already sees IsShown and GetSubMenuControl answer for
  // the open menu.
  FIsShown = true;
  if (OnPopup) OnPopup(this);
}

void TkwBarPopupMenu::MenuCloseUp(TObject*) {
  // This ends the loop in PopupAt. Nothing of the menu is touched after the event, whose handler
  // may free it.
  FIsShown = false;
  if (OnCloseUp) OnCloseUp(this);
}

void TkwBarPopupMenu::PopupAt(int X, int Y) {
  if (!FItemLinks || FItemLinks->BarControl() || !FBarManager) return;
  auto* form = dynamic_cast<TCustomForm*>(Owner());
  if (!form) form = FBarManager->OwnerForm();
  if (form) SendCancelMode(form);
  if (HWND capture = GetCapture()) {
    // Sent rather than posted: the holder ends its tracking before the capture is taken from it.
    SendMessageA(capture, CM_KWBARCANCELCAPTURE, 0, 0);
    ReleaseCapture();
  }
  FItemLinks->CreateBarControl();
  TkwBarWindow* window = FItemLinks->BarControl();
  if (!window) return;
  TkwPopupRequest request;
  request.Point = TPoint(X, Y);
  request.ExcludeRect = FExcludeRect;
  // PopupEx fills entries 1 and 2; entry 0 keeps its initial 0.
  for (int i = 0; i < 3; ++i) request.Placement[i] = FPlacement[i];
  if (auto* owner = dynamic_cast<TWinControl*>(Owner()); owner && owner->HandleAllocated())
    request.OwnerWindow = owner->Handle();
  request.OnPopup = TNotifyEvent(this, &TkwBarPopupMenu::MenuPopup);
  request.OnCloseUp = TNotifyEvent(this, &TkwBarPopupMenu::MenuCloseUp);
  request.AllowAnimation = FAllowAnimation;
  // A command chosen in the menu may free it: from here on it is touched only while it lives.
  std::shared_ptr<bool> alive = FAlive;
  window->ShowPopup(request);
  // The flag is read first, because NonModal is a member of a menu that may no longer exist.
  if (!*alive || NonModal) return;
  // Every message goes on to its window, commands of other windows too; the loop ends as soon as
  // the menu has closed, without waiting for a further message.
  // (A key that closes the menu does so inside GetMessage, through the keyboard hook: the message
  // fetched after it is passed on in its turn, and the loop ends.)
  while (*alive && FIsShown) {
    MSG msg;
    // Also false on WM_QUIT, which has then been posted again for the outer loop.
    if (!GetModalLoopMessage(msg)) break;
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
}

// Lends the menu its settings for one call of PopupAt and then restores the defaults. Value1 goes
// to placement entry 2 and Value2 to entry 1.
void TkwBarPopupMenu::PopupEx(int X, int Y, const TRect* ExcludeRect, bool Animate, int Value1, int Value2) {
  // Only the pointer is kept, so the caller's rectangle must stay valid while PopupAt runs.
  FExcludeRect = ExcludeRect;
  FPlacement[2] = Value1;
  FPlacement[1] = Value2;
  FAllowAnimation = Animate;
  std::shared_ptr<bool> alive = FAlive;
  // Runs on an exception too. The menu may have been freed in its loop, in which case there is
  // nothing to reset.
  TScopeGuard reset([&] {
    if (!*alive) return;
    FExcludeRect = nullptr;
    FPlacement[1] = FPlacement[2] = 0;
    FAllowAnimation = true;
  });
  PopupAt(X, Y);
}

// --- Popup-menu links ---------------------------------------------------------------------------

VELBOR_IMPLEMENT_CLASS(TkwBarPopupMenuLink)
VELBOR_PUBLISHED(TkwBarPopupMenuLink,
  Prop("Control", &Self::Control, &Self::SetControl),
  Prop("PopupMenu", &Self::PopupMenu, &Self::SetPopupMenu),
  Prop("OnAction", &Self::OnAction))

TkwBarManager* TkwBarPopupMenuLink::GetBarManager() const {
  auto* links = dynamic_cast<TkwBarPopupMenuLinks*>(Collection());
  return links ? links->BarManager() : nullptr;
}

void TkwBarPopupMenuLink::SetControl(TWinControl* Value) {
  TkwBarManager* manager = GetBarManager();
  // The form is not compared while the manager loads, so a link being read keeps its control
  // whatever parent that has at the moment.
  if (Value && manager && !manager->IsLoading() && GetParentForm(Value) != manager->OwnerForm()) Value = nullptr;
  FControl = Value;
  // The manager, not the link, is told when the control goes; Forget clears the pointers.
  if (Value && manager) Value->FreeNotification(manager);
}

void TkwBarPopupMenuLink::SetPopupMenu(TkwBarPopupMenu* Value) {
  FPopupMenu = Value;
  if (Value)
    if (TkwBarManager* manager = GetBarManager()) Value->FreeNotification(manager);
}

void TkwBarPopupMenuLink::Assign(TPersistent* Source) {
  if (auto* source = dynamic_cast<TkwBarPopupMenuLink*>(Source)) {
    SetControl(source->FControl);
    SetPopupMenu(source->FPopupMenu);
    return;
  }
  TCollectionItem::Assign(Source);
}

void TkwBarPopupMenuLink::DoAction(int& X, int& Y, bool ByMouse, bool& AllowPopup) {
  if (OnAction) OnAction(this, X, Y, ByMouse, AllowPopup);
}

bool TkwBarPopupMenuLink::ShowPopup(HWND Window, TPoint ClientPoint, bool ByMouse, bool Deferred) {
  if (!FControl) return false;
  // The system's context-menu request for the same click or key is answered here.
  MSG pending;
  while (PeekMessageA(&pending, Window, WM_CONTEXTMENU, WM_CONTEXTMENU, PM_REMOVE)) {
  }
  TPoint point = ClientPoint;
  if (!ByMouse) {
    point = TPoint(0, 0);
    // HideCaret succeeds only if Window owns the caret, which makes it the test for one. Hiding is
    // counted by the system, so ShowCaret must balance it.
    if (HideCaret(Window)) {
      POINT caret;
      if (GetCaretPos(&caret)) point = TPoint(caret.x, caret.y);
      ShowCaret(Window);
    }
  }
  // X and Y as the link's control sees them.
  POINT p{point.X, point.Y};
  if (FControl->HandleAllocated() && Window != FControl->Handle()) MapWindowPoints(Window, FControl->Handle(), &p, 1);
  int x = p.x, y = p.y;
  bool allow = FPopupMenu != nullptr;
  DoAction(x, y, ByMouse, allow);
  // Both are read again because the handler may change them: a link without a menu starts with
  // allow false, yet a handler that assigns a menu and sets AllowPopup gets it shown.
  if (!allow || !FPopupMenu) return false;
  if (FControl->HandleAllocated() && IsWindowEnabled(Window)) SetFocus(Window);
  POINT screen{x, y};
  // x and y are converted only now, so that a position changed by the handler is used.
  if (FControl->HandleAllocated()) ClientToScreen(FControl->Handle(), &screen);
  if (Deferred)
    PopupQueue().Add(FPopupMenu, TPoint(screen.x, screen.y));
  else
    FPopupMenu->PopupAt(screen.x, screen.y);
  return true;
}

VELBOR_IMPLEMENT_ABSTRACT_CLASS(TkwBarPopupMenuLinks)

TkwBarPopupMenuLinks::TkwBarPopupMenuLinks(TkwBarManager* Manager)
    : TCollection(TkwBarPopupMenuLink::StaticClass()), FManager(Manager) {}

TkwBarPopupMenuLink* TkwBarPopupMenuLinks::Items(int Index) const {
  return static_cast<TkwBarPopupMenuLink*>(TCollection::Items(Index));
}

TkwBarPopupMenuLink* TkwBarPopupMenuLinks::Add() { return static_cast<TkwBarPopupMenuLink*>(TCollection::Add()); }

TPersistent* TkwBarPopupMenuLinks::GetOwner() { return FManager; }

bool TkwBarPopupMenuLinks::HasLinkFor(const TWinControl* Control) const {
  // A nullptr Control matches nothing; otherwise it would equal the FControl of a link that has no
  // control.
  for (int i = 0; Control && i < Count(); ++i)
    if (Items(i)->FControl == Control) return true;
  return false;
}

bool TkwBarPopupMenuLinks::ShowPopupFor(TWinControl* Control, HWND Window, TPoint ScreenPoint, bool Deferred) {
  if (!Control || (FManager && FManager->IsDesigning())) return false;
  // Only the pair (-1, -1) means the keyboard. A point such as (-1, 300) is a real mouse position
  // on a monitor left of the primary one.
  bool byMouse = !(ScreenPoint.X == -1 && ScreenPoint.Y == -1);
  TPoint client = ScreenPoint;
  if (byMouse) {
    POINT p{ScreenPoint.X, ScreenPoint.Y};
    ScreenToClient(Window, &p);
    client = TPoint(p.x, p.y);
  }
  for (int i = 0; i < Count(); ++i) {
    TkwBarPopupMenuLink* link = Items(i);
    // A link whose handler refuses the popup does not end the search: a later link of the same
    // control may still show its menu. After a success the loop is left at once.
    if (link->FControl == Control && link->ShowPopup(Window, client, byMouse, Deferred)) return true;
  }
  return false;
}

bool TkwBarPopupMenuLinks::ExecuteShortCutFor(TWinControl* Control, TShortCut ShortCut) {
  if (!Control) return false;
  for (int i = 0; i < Count(); ++i) {
    TkwBarPopupMenuLink* link = Items(i);
    if (link->FControl != Control) continue;
    bool allow = link->FPopupMenu != nullptr;
    int x = -1, y = -1;
    // The handler is asked as for the keyboard, so it can set up or refuse the menu before the
    // shortcut is looked for; the position it returns is not used.
    link->DoAction(x, y, false, allow);
    if (allow && link->FPopupMenu && link->FPopupMenu->ExecuteShortCut(ShortCut)) return true;
  }
  return false;
}

void TkwBarPopupMenuLinks::Forget(TComponent* Component) {
  // Runs through to the end, since several links may share a control or a menu.
  for (int i = 0; i < Count(); ++i) {
    TkwBarPopupMenuLink* link = Items(i);
    if (link->FControl == Component) link->FControl = nullptr;
    if (link->FPopupMenu == Component) link->FPopupMenu = nullptr;
  }
}

void RegisterBarPopupMenuClasses() {
  RegisterClass(TkwBarPopupMenu::StaticClass());
  RegisterClass(TkwBarGroup::StaticClass());
}
