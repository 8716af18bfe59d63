// This file implements the binding to the visual-styles library and the theme state.
#include "kwThemes.h"

#include <algorithm>
#include <vector>

#include "Forms.h"
#include "TextOrder.h"
#include "UtilityWindow.h"

// Binds the visual-styles library at run time and keeps the theme state that rests on it. The name
// table, the entry enumeration and the bound pointers share one index order, so a typed wrapper
// finds its function by position. StartThemes binds, reads whether themes are active and then
// creates the receiver; on a theme change the receiver closes the cached handles, reads the flag
// again and calls the notificators. Handles are opened per kind on request and stay cached until
// they are closed. All of this is process-wide data without locking.
const char* const ThemeEntryNames[teEntryCount] = {
    "CloseThemeData", "DrawThemeBackground", "DrawThemeEdge", "DrawThemeIcon", "DrawThemeParentBackground",
    "DrawThemeText", "EnableThemeDialogTexture", "GetCurrentThemeName", "GetThemeAppProperties",
    "GetThemeBackgroundContentRect", "GetThemeBackgroundRegion", "GetThemeBackgroundExtent", "GetThemeBool",
    "GetThemeColor", "GetThemeDocumentationProperty", "GetThemeEnumValue", "GetThemeFilename", "GetThemeFont",
    "GetThemeInt", "GetThemeIntList", "GetThemeMargins", "GetThemeMetric", "GetThemePartSize",
    "GetThemePosition", "GetThemePropertyOrigin", "GetThemeRect", "GetThemeString", "GetThemeSysBool",
    "GetThemeSysColor", "GetThemeSysColorBrush", "GetThemeSysFont", "GetThemeSysInt", "GetThemeSysSize",
    "GetThemeSysString", "GetThemeTextExtent", "GetThemeTextMetrics", "GetWindowTheme", "HitTestThemeBackground",
    "IsAppThemed", "IsThemeActive", "IsThemePartDefined", "IsThemeBackgroundPartiallyTransparent",
    "IsThemeDialogTextureEnabled", "OpenThemeData", "SetThemeAppProperties", "SetWindowTheme"};

// Indexed by TkwThemeKind, so the order must match that enumeration: kind 2, tkComboBox, gives
// "ComboBox". GetThemeHandleForKind falls back on these names when it has neither an argument nor
// a remembered class.
const char16_t* const ThemeKindClassNames[tkThemeKindCount] = {
    u"Button", u"Clock",     u"ComboBox",   u"Edit",       u"ExplorerBar", u"Header",  u"ListView", u"Menu",
    u"Page",   u"Progress",  u"Rebar",      u"ScrollBar",  u"Spin",        u"StartPanel", u"Status", u"Tab",
    u"TaskBand", u"TaskBar", u"ToolBar",    u"ToolTip",    u"TrackBar",    u"TrayNotify", u"TreeView", u"Window"};

namespace {
TkwThemeBinding Binding;
bool Bound = false;

void Bind() {
  if (Bound) return;
  // Set before the attempt, so a refused version or a failed load is final and not tried again on
  // later calls.
  Bound = true;
  OSVERSIONINFOA version{};
  version.dwOSVersionInfoSize = sizeof(version);
  Binding.VersionSupported = GetVersionExA(&version) && IsThemeVersionSupported(version.dwMajorVersion,
                                                                                  version.dwMinorVersion);
  if (!Binding.VersionSupported) return;
  Binding.Library = LoadLibraryA("UxTheme.dll");
  if (!Binding.Library) return;
  // Position i of the names fills position i of the pointers; a name the library does not export
  // leaves null there.
  for (int i = 0; i < teEntryCount; ++i) Binding.Entries[i] = GetProcAddress(Binding.Library, ThemeEntryNames[i]);
}

// F must repeat the entry's exact parameters and calling convention, since the cast checks
// nothing.
template <class F>
F Entry(TkwThemeEntry Index) {
  return reinterpret_cast<F>(reinterpret_cast<void*>(Binding.Entries[Index]));
}

// The two fields live for different times: a theme change clears only the handle, so the next
// opening uses the same class again, while CloseThemeHandle clears both.
struct TThemeData {
  HTHEME Handle = nullptr;
  WideString ClassName;
};
TThemeData Cache[tkThemeKindCount];
// The last answer of ThemeIsActive, read at the start and at each theme change, so that
// AreThemesUsable need not ask the library.
bool ThemesActive = false;
// Holds pointers it does not own, and exists only between StartThemes and FinishThemes with the
// library loaded.
std::vector<TkwThemeChangedNotificator*>* Notificators = nullptr;

// The listener of WM_THEMECHANGED: closes the cached handles (they reopen lazily with the class
// they had), reads whether themes are active now and tells the notificators.
class TThemeChangeReceiver : public TObject {
 public:
  TThemeChangeReceiver() { AddSystemChangeListener(TWndMethod(this, &TThemeChangeReceiver::Changed)); }
  ~TThemeChangeReceiver() override {
    ThemesActive = false;
    RemoveSystemChangeListener(TWndMethod(this, &TThemeChangeReceiver::Changed));
  }
  HWND Window() const { return SystemChangeWindow(); }

 private:
  void Changed(TMessage& Message) {
    if (Message.Msg != WM_THEMECHANGED) return;
    try {
      // The handles go before the callbacks run, so a callback that asks for a handle gets one of
      // the new style.
      CloseAllThemeHandles();
      ThemesActive = ThemeIsActive() != 0;
      if (Notificators) {
        // The count is taken beforehand, so a notificator added by a callback waits for the next
        // change; the second test keeps the index in range when a callback removes some.
        std::size_t count = Notificators->size();
        for (std::size_t i = 0; i < count && i < Notificators->size(); ++i) {
          TkwThemeChangedNotificator* notificator = (*Notificators)[i];
          if (notificator->OnThemeChanged) notificator->OnThemeChanged();
        }
      }
    } catch (...) {
      // Ends a callback's exception here instead of letting it travel through the message
      // dispatch; the notificators after it are not called for this change.
      HandleApplicationException(this);
    }
  }
};
TThemeChangeReceiver* Receiver = nullptr;
bool ThemesStarted = false;
}  // namespace

TkwThemeBinding& ThemeBinding() {
  Bind();
  return Binding;
}

bool IsThemeVersionSupported(DWORD MajorVersion, DWORD MinorVersion) {
  // The minor number matters only for major version 5: 5.1 and 6.0 pass, 5.0 does not.
  return MajorVersion > 5 || (MajorVersion == 5 && MinorVersion >= 1);
}

bool ThemeLibraryAvailable() {
  Bind();
  return Binding.Library != nullptr;
}

HRESULT ThemeCloseData(HTHEME Theme) { return Entry<HRESULT(WINAPI*)(HTHEME)>(teCloseThemeData)(Theme); }

HRESULT ThemeDrawBackground(HTHEME Theme, HDC DC, int Part, int State, const RECT* Rect, const RECT* ClipRect) {
  return Entry<HRESULT(WINAPI*)(HTHEME, HDC, int, int, const RECT*, const RECT*)>(teDrawThemeBackground)(
      Theme, DC, Part, State, Rect, ClipRect);
}

HRESULT ThemeGetCurrentName(LPWSTR FileName, int FileNameChars, LPWSTR ColorName, int ColorNameChars,
                            LPWSTR SizeName, int SizeNameChars) {
  return Entry<HRESULT(WINAPI*)(LPWSTR, int, LPWSTR, int, LPWSTR, int)>(teGetCurrentThemeName)(
      FileName, FileNameChars, ColorName, ColorNameChars, SizeName, SizeNameChars);
}

HRESULT ThemeGetBackgroundContentRect(HTHEME Theme, HDC DC, int Part, int State, const RECT* BoundingRect,
                                      RECT* ContentRect) {
  return Entry<HRESULT(WINAPI*)(HTHEME, HDC, int, int, const RECT*, RECT*)>(teGetThemeBackgroundContentRect)(
      Theme, DC, Part, State, BoundingRect, ContentRect);
}

HRESULT ThemeGetColor(HTHEME Theme, int Part, int State, int PropertyId, COLORREF* Color) {
  return Entry<HRESULT(WINAPI*)(HTHEME, int, int, int, COLORREF*)>(teGetThemeColor)(Theme, Part, State,
                                                                                    PropertyId, Color);
}

HRESULT ThemeGetPartSize(HTHEME Theme, HDC DC, int Part, int State, const RECT* Rect, THEMESIZE SizeKind,
                         SIZE* Size) {
  return Entry<HRESULT(WINAPI*)(HTHEME, HDC, int, int, const RECT*, THEMESIZE, SIZE*)>(teGetThemePartSize)(
      Theme, DC, Part, State, Rect, SizeKind, Size);
}

BOOL ThemeIsActive() { return Entry<BOOL(WINAPI*)()>(teIsThemeActive)(); }

BOOL ThemeIsBackgroundPartiallyTransparent(HTHEME Theme, int Part, int State) {
  return Entry<BOOL(WINAPI*)(HTHEME, int, int)>(teIsThemeBackgroundPartiallyTransparent)(Theme, Part, State);
}

HTHEME ThemeOpenData(HWND Window, LPCWSTR ClassList) {
  return Entry<HTHEME(WINAPI*)(HWND, LPCWSTR)>(teOpenThemeData)(Window, ClassList);
}

// --- Theme state ------------------------------------------------------------------------------

void StartThemes() {
  if (ThemesStarted) return;
  // Set even when the library turns out to be missing, so later calls return at once.
  ThemesStarted = true;
  Bind();
  if (!ThemeLibraryAvailable()) return;
  ThemesActive = ThemeIsActive() != 0;
  Receiver = new TThemeChangeReceiver();
  Notificators = new std::vector<TkwThemeChangedNotificator*>();
}

void FinishThemes() {
  if (!ThemesStarted) return;
  if (ThemeLibraryAvailable()) {
    // The receiver goes first, so no theme change can walk the list while it is being freed.
    delete Receiver;
    Receiver = nullptr;
    CloseAllThemeHandles();
    delete Notificators;
    Notificators = nullptr;
  }
  // Drops the remembered class names too, so a later start opens each kind with its default class.
  // The binding itself stays, since Bound is not reset.
  for (TThemeData& data : Cache) data = TThemeData();
  ThemesActive = false;
  ThemesStarted = false;
}

HWND ThemeChangeReceiverWindow() {
  StartThemes();
  return Receiver ? Receiver->Window() : nullptr;
}

// GetThemeHandleForKind calls back here with the empty set, so the recursion ends after one level.
// The kinds asked for stay cached: tkEdit (3) and tkSpin (12) make the mask 0x1008 and open two
// handles.
bool AreThemesUsable(TkwThemeKinds Kinds) {
  StartThemes();
  if (!ThemesActive || !ThemeLibraryAvailable()) return false;
  for (int kind = 0; kind < tkThemeKindCount; ++kind)
    if ((Kinds & (1u << kind)) && !GetThemeHandleForKind(kind)) return false;
  return true;
}

HTHEME GetThemeHandleForKind(int Kind, const WideString* ClassName) {
  if (Kind < 0 || Kind >= tkThemeKindCount || !AreThemesUsable()) return nullptr;
  TThemeData& data = Cache[Kind];
  if (data.Handle) {
    // Without a ClassName whatever class is open will do; a name that differs by more than case
    // replaces the handle.
    if (!ClassName || AnsiSameText(WideToAnsi(*ClassName), WideToAnsi(data.ClassName))) return data.Handle;
    CloseThemeHandle(Kind);
  }
  // The argument wins over the class remembered from the last opening, and that over the kind's
  // default.
  WideString name = ClassName ? *ClassName : !data.ClassName.empty() ? data.ClassName
                                                                        : WideString(ThemeKindClassNames[Kind]);
  HTHEME handle = ThemeOpenData(nullptr, reinterpret_cast<LPCWSTR>(name.c_str()));
  if (handle) {
    data.Handle = handle;
    data.ClassName = name;
  } else {
    // Forgets a class that did not open, so the next call without a name goes back to the default.
    data.ClassName.clear();
  }
  return handle;
}

HRESULT CloseThemeHandle(int Kind) {
  if (!AreThemesUsable()) return 1;
  if (Kind < 0 || Kind >= tkThemeKindCount || !Cache[Kind].Handle) return 0;
  HRESULT result = ThemeCloseData(Cache[Kind].Handle);
  Cache[Kind] = TThemeData();
  return result;
}

void CloseAllThemeHandles() {
  // Asks for the library and not for ThemesActive, because FinishThemes calls this after the
  // receiver's destructor has cleared that flag.
  for (TThemeData& data : Cache)
    if (data.Handle) {
      if (ThemeLibraryAvailable()) ThemeCloseData(data.Handle);
      data.Handle = nullptr;
    }
}

WideString ThemeHandleClassName(int Kind) {
  return Kind >= 0 && Kind < tkThemeKindCount ? Cache[Kind].ClassName : WideString();
}

TkwThemeChangedNotificator::TkwThemeChangedNotificator() {
  // Must come first: the list joined below does not exist before the start.
  StartThemes();
  if (ThemeLibraryAvailable() && Notificators) Notificators->push_back(this);
}

TkwThemeChangedNotificator::~TkwThemeChangedNotificator() {
  // A notificator that outlives FinishThemes finds no list and has nothing to leave.
  if (ThemeLibraryAvailable() && Notificators)
    Notificators->erase(std::remove(Notificators->begin(), Notificators->end(), this), Notificators->end());
}

int ThemeNotificatorCount() { return Notificators ? int(Notificators->size()) : 0; }
