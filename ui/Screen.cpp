// This file implements TScreen: the live forms and data modules in activation order, the active
// form and control, the cursors (standard and registered), the desktop's size and work area, the
// installed fonts and the system fonts for hints and menus.
#include <algorithm>
#include <mutex>

#include "Format.h"
#include "Forms.h"
#include "StandardCursor.h"
#include "Strings.h"
#include "TextOrder.h"

// Keeps plain pointers to the registered forms and data modules, so each must be removed before it
// is destroyed. SetActive records the active pair, brings its form to the front of the list and
// then raises the events, while RemoveForm clears what still points at a form. Cursor numbers are
// resolved first through the registered table, whose resources load on first use, then through the
// shared StandardCursor cache. The font family list is likewise built on first request and kept.
VELBOR_IMPLEMENT_CLASS(TScreen)

namespace {
void SetSystemFont(TFont* Font, const LOGFONTA& Log) {
  Font->SetHandle(CreateFontIndirectA(&Log));
}

// Called by EnumFontFamiliesExA for each font; Data is the string list to fill. No exception may
// cross the Windows callback, so a failure returns 0, which ends the enumeration with the families
// gathered so far.
int CALLBACK CollectFontFamily(const LOGFONTA* Log, const TEXTMETRICA*, DWORD, LPARAM Data) {
  try {
    auto* list = reinterpret_cast<TStrings*>(Data);
    // Vertical variants ("@Name") are not families of their own.
    if (Log->lfFaceName[0] != '@' && list->IndexOf(Log->lfFaceName) < 0) list->Add(Log->lfFaceName);
  } catch (...) {
    return 0;
  }
  return 1;
}
}  // namespace

TScreen::TScreen(TComponent* AOwner) : TComponent(AOwner) {
  FPixelsPerInch = ScreenPixelsPerInch();
  FHintFont = new TFont();
  FMenuFont = new TFont();
  FIconFont = new TFont();
  // Needs the three fonts created above, since it writes into them.
  ResetFonts();
}

TScreen::~TScreen() {
  delete FFonts;
  delete FHintFont;
  delete FMenuFont;
  delete FIconFont;
  for (auto& entry : FCursors)
    if (entry.Handle) DestroyCursor(entry.Handle);
}

void TScreen::ResetFonts() {
  NONCLIENTMETRICSA metrics{};
  // Windows reads cbSize to know which layout of the structure it is given; the call fails without
  // it.
  metrics.cbSize = sizeof(metrics);
  if (SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0)) {
    SetSystemFont(FHintFont, metrics.lfStatusFont);
    SetSystemFont(FMenuFont, metrics.lfMenuFont);
  }
  FHintFont->SetColor(clInfoText);
  LOGFONTA icon{};
  if (SystemParametersInfoA(SPI_GETICONTITLELOGFONT, sizeof(icon), &icon, 0)) SetSystemFont(FIconFont, icon);
}

TCustomForm* TScreen::Forms(int Index) const {
  // The range check comes before the cast: -1 turned into std::size_t would be a huge index. With
  // 3 forms, 0 to 2 pass and 3 throws.
  if (Index < 0 || Index >= FormCount()) throw EListError(Format("Indice de liste hors limites (%d)", {Index}));
  return FForms[std::size_t(Index)];
}

TDataModule* TScreen::DataModules(int Index) const {
  if (Index < 0 || Index >= DataModuleCount()) throw EListError(Format("Indice de liste hors limites (%d)", {Index}));
  return FDataModules[std::size_t(Index)];
}

void TScreen::AddForm(TCustomForm* Form) { FForms.push_back(Form); }

void TScreen::RemoveForm(TCustomForm* Form) {
  FForms.erase(std::remove(FForms.begin(), FForms.end(), Form), FForms.end());
  FSaveFocusedList.erase(std::remove(FSaveFocusedList.begin(), FSaveFocusedList.end(), Form), FSaveFocusedList.end());
  if (FFocusedForm == Form) FFocusedForm = nullptr;
  if (FActiveForm == Form) {
    // Both pointers are cleared before the event, so a handler no longer finds the departing form
    // here.
    FActiveForm = nullptr;
    FActiveControl = nullptr;
    if (OnActiveFormChange) OnActiveFormChange(this);
  }
}

void TScreen::AddDataModule(TDataModule* Module) { FDataModules.push_back(Module); }

void TScreen::RemoveDataModule(TDataModule* Module) {
  FDataModules.erase(std::remove(FDataModules.begin(), FDataModules.end(), Module), FDataModules.end());
}

void TScreen::MoveFormToFront(TCustomForm* Form) {
  auto it = std::find(FForms.begin(), FForms.end(), Form);
  // A form that is not in the list, null included, is not inserted. Otherwise the others keep
  // their relative order: A, B, C with C activated becomes C, A, B.
  if (it == FForms.end() || it == FForms.begin()) return;
  FForms.erase(it);
  FForms.insert(FForms.begin(), Form);
}

void TScreen::SetActive(TCustomForm* Form, TWinControl* Control) {
  // Both comparisons must precede the assignments. The events come last, so their handlers see the
  // new form, control and order.
  bool formChanged = FActiveForm != Form;
  bool controlChanged = FActiveControl != Control;
  FActiveForm = Form;
  FActiveControl = Control;
  MoveFormToFront(Form);
  if (controlChanged && OnActiveControlChange) OnActiveControlChange(this);
  if (formChanged && OnActiveFormChange) OnActiveFormChange(this);
}

void TScreen::SetCursor(TCursor Value) {
  if (FCursor == Value) return;
  FCursor = Value;
  // The new cursor shows at once, not at the next mouse move.
  POINT p;
  if (Value != crDefault) {
    ::SetCursor(Cursors(Value));
  } else if (GetCursorPos(&p)) {
    HWND h = WindowFromPoint(p);
    // With crDefault the window under the pointer chooses its own cursor, so it is sent the
    // message a mouse move would cause. FindControl leaves out windows that belong to none of our
    // controls.
    if (h && FindControl(h)) SendMessageA(h, WM_SETCURSOR, WPARAM(h), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
  }
}

HCURSOR TScreen::Cursors(TCursor Index) const {
  for (auto it = FCursors.begin(); it != FCursors.end(); ++it) {
    if (it->Index != Index) continue;
    if (!it->Handle) it->Handle = LoadCursorA(it->Instance, it->Resource);
    if (it->Handle) return it->Handle;
    // A resource that is not there: the standard cursor of the identifier, as if never registered.
    FCursors.erase(it);
    // The erase invalidated the iterator, so the loop must end here.
    break;
  }
  LPCSTR id = IDC_ARROW;
  switch (Index) {
    // A null handle makes the Windows SetCursor show no cursor at all.
    case crNone: return nullptr;
    case crCross: id = IDC_CROSS; break;
    case crIBeam: id = IDC_IBEAM; break;
    case crSizeNESW: id = IDC_SIZENESW; break;
    case crSizeNS:
    case crVSplit: id = IDC_SIZENS; break;
    case crSizeNWSE: id = IDC_SIZENWSE; break;
    case crSizeWE:
    case crHSplit: id = IDC_SIZEWE; break;
    case crUpArrow: id = IDC_UPARROW; break;
    case crHourGlass:
    case crSQLWait: id = IDC_WAIT; break;
    case crNo:
    case crNoDrop: id = IDC_NO; break;
    case crAppStart: id = IDC_APPSTARTING; break;
    case crHelp: id = IDC_HELP; break;
    case crHandPoint: id = IDC_HAND; break;
    case crSizeAll: id = IDC_SIZEALL; break;
    default: id = IDC_ARROW; break;
  }
  return StandardCursor(id);
}

HCURSOR StandardCursor(LPCSTR Id) {
  // The cache compares identifiers as pointer values, which works for integer resources but not
  // for names, where equal text may lie at different addresses.
  if (!IS_INTRESOURCE(Id)) return LoadCursorA(nullptr, Id);
  // Shared cursors live as long as the process, so their handles are kept.
  static std::mutex guard;
  static std::vector<std::pair<LPCSTR, HCURSOR>> loaded;
  std::lock_guard<std::mutex> lock(guard);
  for (const auto& [id, handle] : loaded)
    if (id == Id) return handle;
  HCURSOR handle = LoadCursorA(nullptr, Id);
  // A failed load is not kept, so the next call tries again.
  if (handle) loaded.emplace_back(Id, handle);
  return handle;
}

// Takes over Handle, which is destroyed when its entry is replaced or with the screen. A null
// Handle removes the entry, and Index falls back to its standard cursor.
void TScreen::SetCursors(TCursor Index, HCURSOR Handle) {
  for (auto it = FCursors.begin(); it != FCursors.end(); ++it) {
    if (it->Index != Index) continue;
    if (it->Handle) DestroyCursor(it->Handle);
    if (Handle) *it = {Index, Handle, nullptr, nullptr};
    else FCursors.erase(it);
    return;
  }
  if (Handle) FCursors.push_back({Index, Handle, nullptr, nullptr});
}

// Only records where the cursor is; Cursors loads it when first asked.
void TScreen::SetCursorResource(TCursor Index, HINSTANCE Instance, const char* Name) {
  for (auto it = FCursors.begin(); it != FCursors.end(); ++it) {
    if (it->Index != Index) continue;
    if (it->Handle) DestroyCursor(it->Handle);
    *it = {Index, nullptr, Instance, Name};
    return;
  }
  FCursors.push_back({Index, nullptr, Instance, Name});
}

TRect TScreen::WorkAreaRect() const {
  RECT r;
  if (!SystemParametersInfoA(SPI_GETWORKAREA, 0, &r, 0)) r = RECT{0, 0, Width(), Height()};
  return r;
}

TStrings* TScreen::Fonts() {
  if (!FFonts) {
    auto* list = new TStringList();
    LOGFONTA log{};
    // DEFAULT_CHARSET enumerates every character set, so one family can be reported several times;
    // CollectFontFamily drops the repeats.
    log.lfCharSet = DEFAULT_CHARSET;
    EnumFontFamiliesExA(TWindowDC(), &log, &CollectFontFamily, LPARAM(list), 0);
    list->SetSorted(true);
    // Stored only once filled and sorted. Later calls return this same list, which the screen
    // owns, so fonts installed afterwards do not appear in it.
    FFonts = list;
  }
  return FFonts;
}
