// This file implements the bar library's process-wide registries and routines: the item-class
// registry (which item-control class shows which item class), the live bar windows and the
// active one, the live managers, the temporary items of built-in menus, the window functions
// bound late from "USER32", the operating-system flags, the checker brush, window and mouse
// helpers (deepest child at a point, monitor work area, alpha blending, mouse-leave tracking),
// message pumping, menu sounds, bar fonts and themed colours. The library's start and end.
#pragma once

// The class registry first: <windows.h> defines RegisterClass as a macro.
#include "Component.h"
#include "Controls.h"
#include "Forms.h"
#include "kwBarTypes.h"
#include "WinApi.h"
#include "kwThemes.h"

// Fetches the next message for one of the library's own modal loops (drags, menus): false when
// the loop must end, on an error or on the program's quit message, which is posted again so that
// the outer loop ends too.
bool GetModalLoopMessage(MSG& Msg);

// --- Registries ---------------------------------------------------------------------------------

// Registers ItemClass (and for form streaming) with the control class that shows it; Listed:
// offered in the customizing window's lists.
void RegisterBarItemClass(TClass ItemClass, TClass ControlClass, bool Listed);
// Removes the first record of ItemClass.
void UnregisterBarItemClass(TClass ItemClass);
int GetListedItemClassCount();
TClass GetListedItemClass(int Index);
int BarItemClassRecordCount();
// The control class registered for exactly this item class (not an ancestor); nullptr when none.
TClass GetItemControlClass(TClass ItemClass);

void AddBarControl(TkwBarWindow* Window);
void RemoveBarControl(TkwBarWindow* Window);
// Whether P is a bar window that exists now (nullptr never is).
bool IsLiveBarControl(const void* P);
int LiveBarControlCount();
TkwBarWindow* LiveBarControl(int Index);
TkwBarWindow* GetActiveBarControl();
void SetActiveBarControl(TkwBarWindow* Window);

// The live managers, in creation order.
void AddBarManager(TkwBarManager* Manager);
void RemoveBarManager(TkwBarManager* Manager);
int BarManagerCount();
TkwBarManager* GetBarManager(int Index);
TkwBarManager* FindManagerOfForm(const TCustomForm* Form);
void NotifyDesignerOfManager(TkwBarManager* Manager);
// Whether Item may be linked into the links of Owner (a sub-item, a popup menu or a bar): no menu
// may contain itself, through a sub-item or a button's drop-down menu.
bool IsItemLinkAllowed(const TObject* Owner, const TkwBarItem* Item);
// The class name without its first letter and the first free counter ("kwBarButton1").
String MakeUniqueItemName(TkwBarManager* Manager, TClass ItemClass);

// The items the library makes for built-in menus and owns.
void AddTemporaryItem(TkwBarItem* Item);
void RemoveTemporaryItem(TkwBarItem* Item);
bool IsTemporaryItem(const TkwBarItem* Item);
int TemporaryItemCount();
// Frees, last first, each temporary item that no link uses any more.
void FreeUnlinkedTemporaryItems();
TkwBarItemVisible VisibleToItemVisible(bool Visible);
// The item that shows a maximized MDI child's system menu first on the frame's main menu (the
// bar items library registers its class; without one, no such entry shows).
void SetMDISystemMenuItemClass(TClass ItemClass);
TClass MDISystemMenuItemClass();
// Whether the link shows that item.
bool IsMDISystemMenuLink(const TkwBarItemLink* Link);

// The customizing window belongs to a higher library, which registers what the managers and
// their bars tell it; with nothing registered, entering customizing mode opens no window.
struct TkwCustomizingFormHooks {
  void (*Show)(TkwBarManager* Manager, bool Show) = nullptr;
  // A bar's caption or visibility changed; a bar goes.
  void (*BarChanged)(TkwBar* Bar) = nullptr;
  void (*BarRemoved)(TkwBar* Bar) = nullptr;
  // One of the manager's options shown by the window changed.
  void (*OptionsChanged)(TkwBarManager* Manager) = nullptr;
  // The manager's style (and with it its painters) changed.
  void (*StyleChanged)(TkwBarManager* Manager) = nullptr;
  // The owner form of a manager customizing at run time moved, or was shown or hidden.
  void (*OwnerFormMoved)(TkwBarManager* Manager, const WINDOWPOS& WindowPos) = nullptr;
  // A right button press while customizing, on Link of Window (nullptr: an empty place, in
  // design mode): the customizing popup opens at ScreenPoint.
  void (*ShowCustomizingPopup)(TkwBarWindow* Window, TkwBarItemLink* Link, TPoint ScreenPoint) = nullptr;
  // The open sub-menu editor's window (nullptr: none): a drag over it asks it to open its menu.
  HWND (*SubMenuEditorWindow)() = nullptr;
  // Whether Wnd is the customizing window or one of its children; the open customizing popup
  // and the windows of its link kept above it (On) or let go (an in-place editor gives the focus
  // back to the customizing window).
  bool (*OwnsWindow)(HWND Wnd) = nullptr;
  void (*SetTopmost)(bool On) = nullptr;
  // Design mode: an item with a category changed what the command lists show (caption, shortcut,
  // glyph, description); the manager's groups changed, or (Members) the members of one of them.
  void (*ItemChanged)(TkwBarItem* Item) = nullptr;
  void (*GroupsChanged)(TkwBarManager* Manager, bool Members) = nullptr;
  // An item leaves the manager (it is freed, or goes to another): no list may keep it.
  void (*ItemRemoved)(TkwBarManager* Manager, TkwBarItem* Item) = nullptr;
  // The open customizing window (nullptr: none).
  HWND (*Window)() = nullptr;
};
TkwCustomizingFormHooks& CustomizingFormHooks();
// The open customizing window (nullptr: none, or no customizing window registered).
HWND OpenCustomizingWindow();

// The form designer of a design environment, told that a designed form changed. This program runs
// in none: nothing registers one, and a manager's design changes only mark it modified.
using TkwFormDesignerModified = void (*)(TCustomForm* Form);
TkwFormDesignerModified& FormDesignerModifiedHook();

// --- Late binding and system state --------------------------------------------------------------

// Entry points of "USER32" looked up by name; each may be missing (tests may clear one).
struct TkwLateUser32 {
  HMODULE Module = nullptr;
  BOOL(WINAPI* TrackMouseEvent)(LPTRACKMOUSEEVENT) = nullptr;
  BOOL(WINAPI* UpdateLayeredWindow)(HWND, HDC, POINT*, SIZE*, HDC, POINT*, COLORREF, BLENDFUNCTION*, DWORD) = nullptr;
  BOOL(WINAPI* AnimateWindow)(HWND, DWORD, DWORD) = nullptr;
  BOOL(WINAPI* SetLayeredWindowAttributes)(HWND, COLORREF, BYTE, DWORD) = nullptr;
};
TkwLateUser32& LateUser32();

bool IsWin9x();
bool IsWin95();
// Menu-item queries use the 48-byte structure (else 44).
bool HasNewMenuInfo();
int ScreenColorDepth();
// 8 x 8 pattern: button highlight, with button-face pixels where row and column parity agree.
HBRUSH CheckerBrush();
// Normal glyphs are drawn lighter on screens deeper than 8 bits.
extern bool GlyphBlending;
// The system colours changed: the screen depth is read again and the checker brush remade.
void BarSystemColorsChanged();

// Starts the library once (flags, late binding, registries, drag cursors); ends it.
void StartBarLibrary();
void FinishBarLibrary();

// The drag cursors of the bar library.
inline constexpr TCursor crkwBarDrag = 1041;
inline constexpr TCursor crkwBarDragCopy = 1042;
inline constexpr TCursor crkwBarDragNoDrop = 1043;
inline constexpr TCursor crkwBarEditSizing = 1044;

// --- Windows ------------------------------------------------------------------------------------

// Up the chain of windows that opened one another (to the tool bar, or the top menu).
TkwBarWindow* GetRootBarControl(TkwBarWindow* Window);
// The same, but nullptr when the root is a menu.
TkwBarWindow* GetRootToolbarControl(TkwBarWindow* Window);
TkwBarWindow* GetItemControlRootBar(TkwBarItemControl* Control);
TkwBarWindow* GetItemControlRootToolbar(TkwBarItemControl* Control);
// The control object of the window or of its nearest ancestor that has one.
TWinControl* FindControlOfWindow(HWND Wnd);
bool IsChildWindowOf(HWND Wnd, HWND Ancestor);
HWND GetDeepestChildAtPoint(HWND Wnd, POINT ClientPoint);
HWND GetWindowAtScreenPoint(POINT ScreenPoint);
TRect GetMonitorWorkArea(TPoint ScreenPoint);
// Below 255 the window becomes layered with that constant alpha; at 255 it stops being layered.
void SetWindowAlphaBlend(HWND Wnd, BYTE Alpha);
// A tool bar docked left or right; and one whose bar turns its captions there.
bool IsVerticalBarControl(const TkwBarWindow* Window);
bool IsRotatedBarControl(const TkwBarWindow* Window);
bool IsPrimaryMouseButtonDown();
bool IsSecondaryMouseButtonDown();
// The rectangle of SM_CXDRAG by SM_CYDRAG pixels centred on a press at Point: while the pointer
// stays in it, the press is a click, not a drag.
TRect DragRectAround(TPoint Point);
// After a press of the left button at ScreenPoint: holds the mouse for Window until the pointer
// leaves DragRectAround(ScreenPoint) (true: a drag) or the button goes up first (false). The
// system's DragDetect took a move of a single pixel for a drag, so that a click during which the
// pointer trembled dragged instead of clicking.
bool DragDetected(HWND Window, POINT ScreenPoint);
// Deletes each "&" before the last character ("&&" keeps one).
String RemoveAmpersands(const String& Caption);
void EnsureMinItemWidth(int& Width);

// Mouse-leave tracking: with TrackMouseEvent when there is one, else a 50 ms timer comparing the
// window under the cursor. Ending it sends WM_MOUSELEAVE.
void BeginMouseLeaveTracking(HWND Wnd);
bool IsMouseLeaveTracked(HWND Wnd);
// The window whose mouse leaving is tracked (nullptr: none).
HWND MouseLeaveTrackedWindow();
void EndMouseLeaveTracking(HWND Wnd);

// Dispatches the queued mouse (paint) messages; a WM_QUIT met is posted again and ends the loop.
void DispatchMouseMessages();
void DispatchPaintMessages();

// --- Sounds, fonts, colours ---------------------------------------------------------------------

// 0 "MenuPopup", 1 "MenuCommand".
void PlayMenuSound(int Index);
// A new font of the same description.
TOwnedFont CloneFontHandle(HFONT Font);
// Replaces Handle with a font of Font; scaled: with the height of the icon-title font, at least 11
// pixels.
void CreateBarFontHandle(TFont* Font, TOwnedFont& Handle, bool Scaled);
COLORREF GetNearestScreenColor(TColor Color);
// 4 disabled, 6 read-only, 1 normal.
int GetEditThemeState(TWinControl* Edit);
COLORREF GetThemedEditFillColor(HTHEME Theme, int State);
COLORREF GetThemedEditTextColor(HTHEME Theme, int State);
COLORREF GetThemedToolbarColor();
