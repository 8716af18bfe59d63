// This file implements the common dialogs over comdlg32 (GetOpenFileNameA, ChooseFontA,
// ChooseColorA, PrintDlgA, PageSetupDlgA, FindTextA/ReplaceTextA), each asked through AskModal
// first so that a responder can answer in its place.
#include "CommonDialogs.h"

#include "WinApi.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include <shlobj.h>

#include "FileUtils.h"
#include "Format.h"
#include "Forms.h"
#include "Printers.h"
#include "StrUtils.h"
#include "Strings.h"
#include "TextOrder.h"
#include "UtilityWindow.h"

// Shows the system dialogs or lets a responder answer for them, with the same properties filled
// either way. Execute packs the current values into a TModalQuestion, calls OnShow and asks the
// responder; when there is none it fills the matching comdlg32 structure and runs the native
// dialog. File, font, colour and printing dialogs are modal and hold the other windows disabled
// through TModalScope. Find and replace are modeless: Execute returns while the dialog is up, and
// each button press arrives later as a message to an owner window. The printing dialogs share the
// current printer, handing out a copy of its device mode and taking back the chosen device.
VELBOR_IMPLEMENT_ABSTRACT_CLASS(TCommonDialog)
VELBOR_PUBLISHED(TCommonDialog,
  Prop("Ctl3D", &Self::Ctl3D).Default(true),
  Prop("HelpContext", &Self::HelpContext).Default(0),
  Prop("OnShow", &Self::OnShow),
  Prop("OnClose", &Self::OnClose))

VELBOR_IMPLEMENT_CLASS(TOpenDialog)
VELBOR_PUBLISHED(TOpenDialog,
  Prop("DefaultExt", &Self::DefaultExt),
  Prop("FileName", &Self::FileName),
  Prop("Filter", &Self::Filter),
  Prop("FilterIndex", &Self::FilterIndex).Default(1),
  Prop("InitialDir", &Self::InitialDir),
  Prop("Options", &Self::Options).Default(TOpenOptions{ofHideReadOnly, ofEnableSizing}),
  Prop("Title", &Self::Title))

VELBOR_IMPLEMENT_CLASS(TSaveDialog)

VELBOR_IMPLEMENT_CLASS(TFontDialog)
VELBOR_PUBLISHED(TFontDialog,
  Prop("Font", &Self::Font, &Self::SetFont),
  Prop("Device", &Self::Device).Default(fdScreen),
  Prop("MinFontSize", &Self::MinFontSize).Default(0),
  Prop("MaxFontSize", &Self::MaxFontSize).Default(0),
  Prop("Options", &Self::Options).Default(TFontDialogOptions{fdEffects}))

VELBOR_IMPLEMENT_CLASS(TColorDialog)
VELBOR_PUBLISHED(TColorDialog,
  Prop("Color", &Self::Color).Default(clBlack).Idents(ColorIdents),
  Prop("CustomColors", &Self::CustomColors, &Self::SetCustomColors),
  Prop("Options", &Self::Options).Default(TColorDialogOptions{}))

VELBOR_IMPLEMENT_CLASS(TPrintDialog)
VELBOR_PUBLISHED(TPrintDialog,
  Prop("Collate", &Self::Collate).Default(false),
  Prop("Copies", &Self::Copies).Default(0),
  Prop("FromPage", &Self::FromPage).Default(0),
  Prop("MinPage", &Self::MinPage).Default(0),
  Prop("MaxPage", &Self::MaxPage).Default(0),
  Prop("Options", &Self::Options).Default(TPrintDialogOptions{}),
  Prop("PrintRange", &Self::PrintRange).Default(prAllPages),
  Prop("PrintToFile", &Self::PrintToFile).Default(false),
  Prop("ToPage", &Self::ToPage).Default(0))

VELBOR_IMPLEMENT_CLASS(TPrinterSetupDialog)

VELBOR_IMPLEMENT_CLASS(TPageSetupDialog)
VELBOR_PUBLISHED(TPageSetupDialog,
  Prop("MarginLeft", &Self::MarginLeft).Default(0),
  Prop("MarginTop", &Self::MarginTop).Default(0),
  Prop("MarginRight", &Self::MarginRight).Default(0),
  Prop("MarginBottom", &Self::MarginBottom).Default(0),
  Prop("Units", &Self::Units).Default(pmMillimeters))

VELBOR_IMPLEMENT_CLASS(TFindDialog)
VELBOR_PUBLISHED(TFindDialog,
  Prop("FindText", &Self::FindText),
  Prop("Options", &Self::Options).Default(TFindOptions{frDown}),
  Prop("OnFind", &Self::OnFind))

VELBOR_IMPLEMENT_CLASS(TReplaceDialog)
VELBOR_PUBLISHED(TReplaceDialog,
  Prop("ReplaceText", &Self::ReplaceText),
  Prop("OnReplace", &Self::OnReplace))

void RegisterCommonDialogs() {
  // Only the concrete classes are registered; TCommonDialog is abstract, so a form description
  // cannot create one.
  RegisterClass(TOpenDialog::StaticClass());
  RegisterClass(TSaveDialog::StaticClass());
  RegisterClass(TFontDialog::StaticClass());
  RegisterClass(TColorDialog::StaticClass());
  RegisterClass(TPrintDialog::StaticClass());
  RegisterClass(TPrinterSetupDialog::StaticClass());
  RegisterClass(TPageSetupDialog::StaticClass());
  RegisterClass(TFindDialog::StaticClass());
  RegisterClass(TReplaceDialog::StaticClass());
}

namespace {
// A field the responder left out keeps the value passed as Default, so an answer needs to name
// only what it changes.
String FieldOr(const TModalAnswer& Answer, const char* Name, const String& Default) {
  auto it = Answer.Fields.find(Name);
  return it == Answer.Fields.end() ? Default : it->second;
}

// A missing field and one that is not a number both give Default: Copies answered as "abc" with 2
// copies set stays 2.
int IntFieldOr(const TModalAnswer& Answer, const char* Name, int Default) {
  auto it = Answer.Fields.find(Name);
  return it == Answer.Fields.end() ? Default : StrToIntDef(it->second, Default);
}

// The real dialogs are modal to the program: its other windows are disabled meanwhile.
class TModalScope {
 public:
  // FRun is declared before FDisabled, so the modal run has begun by the time the windows are
  // disabled. Callers keep the scope in a block around the native call alone, so the windows are
  // enabled again before results are read and OnClose is called.
  TModalScope() : FDisabled(DisableTaskWindows(nullptr)) {}
  ~TModalScope() {
    // The run is told that it is ending while the other windows are still disabled; only then are
    // they enabled.
    FRun.Ending();
    EnableTaskWindows(FDisabled);
  }
  // A copy would enable the same windows a second time, perhaps while the dialog still runs.
  TModalScope(const TModalScope&) = delete;
  TModalScope& operator=(const TModalScope&) = delete;

 private:
  TModalRun FRun;
  // Holds the windows this scope disabled, so that the destructor enables those and leaves alone
  // the ones that were disabled before.
  std::vector<HWND> FDisabled;
};

// Makes the printer named Name current (nothing for an empty name or an unknown printer).
void SelectPrinterByName(const String& Name) {
  if (Name.empty()) return;
  int index = Printer()->Printers()->IndexOf(Name);
  if (index >= 0) Printer()->SetPrinterIndex(index);
}

// An empty string stands for "no printer", whether the list is empty or the printer raises
// EPrinter; callers test for it before they touch printer settings.
String CurrentPrinterName() {
  try {
    TPrinter* p = Printer();
    if (p->Printers()->Count() == 0) return String();
    return p->Printers()->Strings(p->PrinterIndex());
  } catch (const EPrinter&) {
    return String();
  }
}

// Hands the printer's device mode to a dialog (a copy the dialog may replace) and takes back what
// the dialog chose.
HGLOBAL CopyDeviceMode() {
  // A null result is valid for the callers: the structure's hDevMode stays null and the native
  // dialog starts from its own defaults.
  if (Printer()->Printers()->Count() == 0) return nullptr;
  String device, driver, port;
  HGLOBAL mode = nullptr;
  Printer()->GetPrinter(device, driver, port, mode);
  if (!mode) return nullptr;
  SIZE_T size = ::GlobalSize(mode);
  // The dialogs want a movable global block and may reallocate or free it, so they get a block of
  // their own and the printer's handle stays as it was.
  HGLOBAL copy = ::GlobalAlloc(GHND, size);
  if (!copy) return nullptr;
  std::memcpy(::GlobalLock(copy), ::GlobalLock(mode), size);
  ::GlobalUnlock(mode);
  ::GlobalUnlock(copy);
  return copy;
}

// Takes over both handles after a dialog was accepted, so the caller must not free them
// afterwards. DevNames is freed here; DevMode is passed on to SetPrinter, or freed when there is
// no device name to go with it.
void TakeDevice(HGLOBAL DevNames, HGLOBAL DevMode) {
  if (!DevNames) {
    if (DevMode) ::GlobalFree(DevMode);
    return;
  }
  // DEVNAMES is a header followed by its strings, and the offsets count characters from the start
  // of the block. The three strings are copied out before the block is unlocked and freed.
  const auto* names = static_cast<const DEVNAMES*>(::GlobalLock(DevNames));
  const char* base = reinterpret_cast<const char*>(names);
  String driver = base + names->wDriverOffset;
  String device = base + names->wDeviceOffset;
  String port = base + names->wOutputOffset;
  ::GlobalUnlock(DevNames);
  ::GlobalFree(DevNames);
  Printer()->SetPrinter(device, driver, port, DevMode);
}
}  // namespace

// --- TCommonDialog -------------------------------------------------------------------------------

TCommonDialog::TCommonDialog(TComponent* AOwner) : TComponent(AOwner) {}

TCommonDialog::~TCommonDialog() = default;

// Called by each Execute before the responder is asked, so OnShow fires for scripted dialogs as
// well as real ones.
void TCommonDialog::DoShow() {
  if (OnShow) OnShow(this);
}

// The modal dialogs call this on acceptance and on cancel alike. The find dialogs call it from
// ApplyAnswer, when an answer closes them rather than presses a button.
void TCommonDialog::DoClose() {
  if (OnClose) OnClose(this);
}

// Returns true when a responder answered, with the answer in Answer; Result 0 then means
// cancelled. On false the caller must show the native dialog itself.
bool TCommonDialog::AskScript(TModalQuestion& Question, TModalAnswer& Answer) {
  Question.Kind = TModalKind::Other;
  Answer = AskModal(Question);
  // Without a responder the entry answers -1: the real dialog shows.
  return Answer.Result != -1;
}

// The owner is the active form where there is one, so the dialog stays above the window it was
// asked from; otherwise the application's own window serves.
HWND TCommonDialog::OwnerWindow() const {
  if (HWND active = Application->ActiveFormHandle()) return active;
  return Application->Handle();
}

// Only the position depends on this window, not the ownership. When the owner is an MDI main form,
// its active child, if visible, is the window the user was working in, so the dialog is centred
// over that child instead of the whole frame.
HWND TCommonDialog::PlacementWindow() const {
  HWND owner = OwnerWindow();
  TCustomForm* frame = Application->MainForm();
  if (frame != nullptr && frame->HandleAllocated() && frame->Handle() == owner) {
    if (TCustomForm* child = frame->ActiveMDIChild(); child != nullptr && IsWindowVisible(child->Handle()))
      return child->Handle();
  }
  return owner;
}

namespace {

// Centres the file dialog over the rectangle its caller gave (lCustData), inside the work area of
// that rectangle's monitor. The dialog places itself nowhere: without this it opened at the
// screen's top-left corner, away from the window it was asked from.
UINT_PTR CALLBACK PlaceFileDialog(HWND Child, UINT Msg, WPARAM, LPARAM LParam) {
  // For an Explorer-style dialog the hook gets the OPENFILENAME only with this message, so the
  // rectangle's address is kept in the window's user data for the notification that follows. It
  // points to a local of Execute, which lives as long as the modal call.
  if (Msg == WM_INITDIALOG) {
    SetWindowLongPtrA(Child, GWLP_USERDATA, reinterpret_cast<const OPENFILENAMEA*>(LParam)->lCustData);
    return 0;
  }
  // CDN_INITDONE comes once the dialog has laid out its controls, so the size measured below is
  // the final one.
  if (Msg != WM_NOTIFY || reinterpret_cast<const NMHDR*>(LParam)->code != CDN_INITDONE) return 0;
  const auto* over = reinterpret_cast<const RECT*>(GetWindowLongPtrA(Child, GWLP_USERDATA));
  // An Explorer-style hook is given a child window inside the dialog; the window to move is its
  // parent.
  HWND dialog = GetParent(Child);
  RECT own;
  if (over == nullptr || IsRectEmpty(over) || !GetWindowRect(dialog, &own)) return 0;
  const int width = own.right - own.left, height = own.bottom - own.top;
  // Half of the spare width goes on each side: over a window from 100 to 900, a dialog 600 wide
  // starts at 100 + (800 - 600) / 2 = 200. A dialog wider than the window gets a negative half and
  // overhangs both sides evenly.
  int x = over->left + (over->right - over->left - width) / 2;
  int y = over->top + (over->bottom - over->top - height) / 2;
  MONITORINFO monitor{};
  monitor.cbSize = sizeof(monitor);
  if (GetMonitorInfoA(MonitorFromRect(over, MONITOR_DEFAULTTONEAREST), &monitor)) {
    const RECT& area = monitor.rcWork;
    // The right edge is limited first and the left edge last, so a dialog wider than the work area
    // keeps its left side visible. In an area from 0 to 1920, a dialog 600 wide starts at 1320 at
    // most.
    x = std::max(LONG(area.left), std::min(LONG(x), area.right - width));
    y = std::max(LONG(area.top), std::min(LONG(y), area.bottom - height));
  }
  SetWindowPos(dialog, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  return 0;
}

}  // namespace

// Any result but S_OK gives an empty string, including S_FALSE, which the shell returns for a
// folder that does not exist.
String DocumentsFolder() {
  char folder[MAX_PATH] = "";
  if (SHGetFolderPathA(nullptr, CSIDL_PERSONAL, nullptr, SHGFP_TYPE_CURRENT, folder) != S_OK) return String();
  return folder;
}

// --- TOpenDialog ---------------------------------------------------------------------------------

TOpenDialog::TOpenDialog(TComponent* AOwner) : TCommonDialog(AOwner), FFiles(new TStringList()) {}

// The dialog owns the list that Files returns, so callers must not free it or keep it beyond the
// dialog's life.
TOpenDialog::~TOpenDialog() { delete FFiles; }

TStrings* TOpenDialog::Files() const { return FFiles; }

// Drops the leading T of the class name, so TOpenDialog asks as "OpenDialog" and TSaveDialog as
// "SaveDialog" through the same Execute.
String TOpenDialog::DialogName() const { return ClassName().substr(1); }

// Does for a scripted name what the native dialog does for a typed one. With InitialDir "C:\Docs"
// and DefaultExt "txt", "note" becomes "C:\Docs\note.txt", while "note.doc" keeps its extension
// and "D:\note" its folder.
String TOpenDialog::CompleteName(const String& Name) {
  String name = Name;
  // A colon counts as a folder too, so a drive-relative name such as "C:note" is not joined to
  // InitialDir.
  bool hasFolder = name.find('\\') != String::npos || name.find(':') != String::npos;
  if (!hasFolder && !InitialDir.empty()) name = IncludeTrailingPathDelimiter(InitialDir) + name;
  String ext = ExtractFileExt(name);
  if (ext.empty() && !DefaultExt.empty()) {
    name += "." + DefaultExt;
    ext = "." + DefaultExt;
  }
  return name;
}

// Checks one completed name from a scripted answer; false makes Execute ask again. The warning
// goes through AskModal as well, so a responder also sees the message box a user would see.
bool TOpenDialog::AcceptName(const String& Name) {
  if (Options.Contains(ofFileMustExist) && !FileExists(Name)) {
    TModalQuestion q;
    q.Kind = TModalKind::MessageBox;
    q.Caption = Title.empty() ? String("Ouvrir") : Title;
    q.Text = Name + "\r\nFichier introuvable.\r\nVérifiez que le nom de fichier est correct."_a;
    q.Flags = MB_OK | MB_ICONWARNING;
    AskModal(q);
    return false;
  }
  return true;
}

bool TOpenDialog::Execute() {
  TModalQuestion q;
  q.Name = DialogName();
  q.Caption = Title;
  q.Value = FileName;
  q.Flags = Options.Bits();
  q.Fields["Filter"] = Filter;
  q.Fields["FilterIndex"] = IntToStr(FilterIndex);
  q.Fields["DefaultExt"] = DefaultExt;
  q.Fields["InitialDir"] = InitialDir;
  TModalAnswer a;
  DoShow();
  if (AskScript(q, a)) {
    // The real dialog stays open until a name passes its checks: so does the scripted one, as
    // long as answers come.
    for (;;) {
      if (a.Result == 0) {
        DoClose();
        return false;
      }
      // A multiple selection is answered with one name to a line. An empty answer still yields one
      // entry, so that Strings(0) below exists.
      TStringList names;
      names.SetText(a.Value);
      if (names.Count() == 0) names.Add(a.Value);
      // The first name refused ends the check and refuses the whole answer; Files, FileName and
      // FilterIndex are not touched until every name has passed.
      bool accepted = true;
      for (int i = 0; i < names.Count() && accepted; ++i) {
        names.Put(i, CompleteName(names.Strings(i)));
        accepted = AcceptName(names.Strings(i));
      }
      if (accepted) {
        FFiles->Assign(&names);
        FileName = names.Strings(0);
        FilterIndex = IntFieldOr(a, "FilterIndex", FilterIndex);
        break;
      }
      // The question is repeated unchanged, and the new answer is judged from the start, cancel
      // included.
      a = AskModal(q);
    }
  } else {
    // The native filter separates its parts with null characters and ends with two of them:
    // "Text|*.txt" becomes Text, null, *.txt, null, null.
    std::vector<char> filter(Filter.begin(), Filter.end());
    for (char& c : filter) if (c == '|') c = '\0';
    filter.push_back('\0');
    filter.push_back('\0');
    // A multiple selection returns the folder and all chosen names in this one buffer, hence the
    // larger size.
    std::vector<char> buffer(Options.Contains(ofAllowMultiSelect) ? 65536 : MAX_PATH * 2, '\0');
    // At most size - 1 characters are copied into the zero-filled buffer, so the initial name is
    // always terminated.
    std::memcpy(buffer.data(), FileName.c_str(), std::min(FileName.size(), buffer.size() - 1));
    OPENFILENAMEA ofn{};
    ofn.lStructSize = sizeof(ofn);
    ofn.hwndOwner = OwnerWindow();
    ofn.lpstrFilter = Filter.empty() ? nullptr : filter.data();
    ofn.nFilterIndex = DWORD(FilterIndex);
    ofn.lpstrFile = buffer.data();
    ofn.nMaxFile = DWORD(buffer.size());
    ofn.lpstrInitialDir = InitialDir.empty() ? nullptr : InitialDir.c_str();
    ofn.lpstrTitle = Title.empty() ? nullptr : Title.c_str();
    ofn.lpstrDefExt = DefaultExt.empty() ? nullptr : DefaultExt.c_str();
    // The option bits below ofExtensionDifferent and up to ofNoDereferenceLinks are the OFN_ flags'
    // own order; the rest are mapped one by one.
    DWORD flags = OFN_EXPLORER;
    // Indexed by the ordinal of TOpenOption, so the order must match the enum through
    // ofEnableSizing. The 0 entry belongs to an option that has no native flag.
    static const DWORD map[] = {OFN_READONLY, OFN_OVERWRITEPROMPT, OFN_HIDEREADONLY, OFN_NOCHANGEDIR, OFN_SHOWHELP,
                                OFN_NOVALIDATE, OFN_ALLOWMULTISELECT, OFN_EXTENSIONDIFFERENT, OFN_PATHMUSTEXIST,
                                OFN_FILEMUSTEXIST, OFN_CREATEPROMPT, OFN_SHAREAWARE, OFN_NOREADONLYRETURN,
                                OFN_NOTESTFILECREATE, OFN_NONETWORKBUTTON, OFN_NOLONGNAMES, 0,
                                OFN_NODEREFERENCELINKS, OFN_ENABLEINCLUDENOTIFY, OFN_ENABLESIZING};
    for (int i = 0; i <= int(ofEnableSizing); ++i)
      if (Options.Contains(TOpenOption(i))) flags |= map[i];
    // Opened over the window it was asked from.
    RECT over{};
    GetWindowRect(PlacementWindow(), &over);
    flags |= OFN_ENABLEHOOK;
    ofn.lpfnHook = &PlaceFileDialog;
    ofn.lCustData = LPARAM(&over);
    ofn.Flags = flags;
    bool ok;
    {
      // Ends with this block, so the other windows are enabled before OnClose or the caller runs.
      TModalScope scope;
      ok = RunDialog(ofn);
    }
    if (!ok) {
      DoClose();
      return false;
    }
    FilterIndex = int(ofn.nFilterIndex);
    FFiles->Clear();
    // With several files the buffer holds the folder, then each bare name, each ended by a null,
    // then one more null. "C:\Docs", "a.txt", "b.txt" give "C:\Docs\a.txt" and "C:\Docs\b.txt". A
    // single file comes as one full path with a null straight after it, which is what the test of
    // *p tells apart.
    const char* p = buffer.data();
    String first = p;
    p += first.size() + 1;
    if (Options.Contains(ofAllowMultiSelect) && *p) {
      // A folder, then the names in it.
      for (; *p; p += std::strlen(p) + 1) FFiles->Add(IncludeTrailingPathDelimiter(first) + p);
    } else {
      FFiles->Add(first);
    }
    FileName = FFiles->Strings(0);
    // The option is both input and output: after acceptance it tells whether the read-only box was
    // ticked.
    Options.Exclude(ofReadOnly);
    if (ofn.Flags & OFN_READONLY) Options.Include(ofReadOnly);
  }
  // Runs for scripted and native results alike and looks at FileName, the first file, only. With
  // DefaultExt "txt", "a.doc" sets the option and "A.TXT" clears it, because case is ignored;
  // without a DefaultExt it is cleared.
  if (!DefaultExt.empty() && !SameText(ExtractFileExt(FileName), "." + DefaultExt))
    Options.Include(ofExtensionDifferent);
  else
    Options.Exclude(ofExtensionDifferent);
  DoClose();
  return true;
}

// The native call is the step of Execute that differs between opening and saving; TSaveDialog
// supplies its own. False means cancelled or failed, and Execute does not tell these apart.
bool TOpenDialog::RunDialog(OPENFILENAMEA& Params) { return ::GetOpenFileNameA(&Params); }

bool TSaveDialog::RunDialog(OPENFILENAMEA& Params) { return ::GetSaveFileNameA(&Params); }

// Any answer but Yes refuses the name, which sends the scripted loop in Execute round for another
// one.
bool TSaveDialog::AcceptName(const String& Name) {
  if (Options.Contains(ofOverwritePrompt) && FileExists(Name)) {
    TModalQuestion q;
    q.Kind = TModalKind::MessageBox;
    q.Caption = Title.empty() ? String("Enregistrer sous") : Title;
    q.Text = Name + " existe déjà.\r\nVoulez-vous le remplacer ?"_a;
    q.Flags = MB_YESNO | MB_ICONWARNING;
    return AskModal(q).Result == IDYES;
  }
  return true;
}

// --- TFontDialog ---------------------------------------------------------------------------------

TFontDialog::TFontDialog(TComponent* AOwner) : TCommonDialog(AOwner), FFont(new TFont()) {}

TFontDialog::~TFontDialog() { delete FFont; }

namespace {
// The text form of a style in questions and answers: bold italic is "BI", and a plain font is an
// empty string. StyleFromLetters reads it back.
String StyleLetters(TFontStyles Style) {
  String s;
  if (Style.Contains(fsBold)) s += 'B';
  if (Style.Contains(fsItalic)) s += 'I';
  if (Style.Contains(fsUnderline)) s += 'U';
  if (Style.Contains(fsStrikeOut)) s += 'S';
  return s;
}

// Accepts the letters in any order and case and passes over unknown ones. An empty string
// therefore clears all styles, unlike a missing Style field, which keeps them.
TFontStyles StyleFromLetters(const String& Letters) {
  TFontStyles style;
  for (char c : Letters) {
    switch (AnsiUpperChar(c)) {
      case 'B': style.Include(fsBold); break;
      case 'I': style.Include(fsItalic); break;
      case 'U': style.Include(fsUnderline); break;
      case 'S': style.Include(fsStrikeOut); break;
      default: break;
    }
  }
  return style;
}
}  // namespace

bool TFontDialog::Execute() {
  TModalQuestion q;
  q.Name = "FontDialog";
  q.Value = FFont->Name();
  q.Flags = Options.Bits();
  q.Fields["Size"] = IntToStr(FFont->Size());
  q.Fields["Style"] = StyleLetters(FFont->Style());
  q.Fields["Color"] = IntToStr(FFont->Color());
  q.Fields["MinFontSize"] = IntToStr(MinFontSize);
  q.Fields["MaxFontSize"] = IntToStr(MaxFontSize);
  TModalAnswer a;
  DoShow();
  if (AskScript(q, a)) {
    for (;;) {
      if (a.Result == 0) {
        DoClose();
        return false;
      }
      int size = IntFieldOr(a, "Size", FFont->Size());
      // Limits count only with fdLimitSize, and a limit of 0 leaves its side open: with
      // MinFontSize 8 and MaxFontSize 0, size 72 passes and 6 is refused. A refused size changes
      // nothing in the font and asks again.
      bool inLimits = !Options.Contains(fdLimitSize) || ((MinFontSize == 0 || size >= MinFontSize) &&
                                                         (MaxFontSize == 0 || size <= MaxFontSize));
      if (inLimits) {
        // An answer without a name keeps the present face, so a responder can change the size or
        // style alone.
        if (!a.Value.empty()) FFont->SetName(a.Value);
        FFont->SetSize(size);
        FFont->SetStyle(StyleFromLetters(FieldOr(a, "Style", StyleLetters(FFont->Style()))));
        FFont->SetColor(TColor(IntFieldOr(a, "Color", int(FFont->Color()))));
        break;
      }
      a = AskModal(q);
    }
    DoClose();
    return true;
  }
  // Filled from the current font, and with CF_INITTOLOGFONTSTRUCT the dialog opens on that font;
  // the choice is written back into the same structure.
  LOGFONTA lf{};
  ::GetObjectA(FFont->Handle(), sizeof(lf), &lf);
  CHOOSEFONTA cf{};
  cf.lStructSize = sizeof(cf);
  cf.hwndOwner = OwnerWindow();
  cf.lpLogFont = &lf;
  cf.rgbColors = ColorToRGB(FFont->Color());
  cf.Flags = CF_INITTOLOGFONTSTRUCT;
  if (Device == fdScreen) cf.Flags |= CF_SCREENFONTS;
  else if (Device == fdPrinter) cf.Flags |= CF_PRINTERFONTS;
  else cf.Flags |= CF_BOTH;
  // Printer fonts can be listed only through a printer's device context. When the printer cannot
  // give one, both font source bits are cleared and the list falls back to screen fonts, so the
  // dialog still opens.
  if (Device != fdScreen) {
    try {
      cf.hDC = Printer()->Handle();
    } catch (const EPrinter&) {
      cf.Flags = (cf.Flags & ~DWORD(CF_BOTH)) | CF_SCREENFONTS;
    }
  }
  // Indexed by the ordinal of TFontDialogOption; a new option needs its flag at the same position.
  static const DWORD map[] = {CF_ANSIONLY, CF_TTONLY, CF_EFFECTS, CF_FIXEDPITCHONLY, CF_FORCEFONTEXIST,
                              CF_NOFACESEL, CF_NOOEMFONTS, CF_NOSIMULATIONS, CF_NOSIZESEL, CF_NOSTYLESEL,
                              CF_NOVECTORFONTS, CF_SHOWHELP, CF_WYSIWYG, CF_LIMITSIZE, CF_SCALABLEONLY, CF_APPLY};
  for (int i = 0; i <= int(fdApplyButton); ++i)
    if (Options.Contains(TFontDialogOption(i))) cf.Flags |= map[i];
  // The dialog reads these two only when CF_LIMITSIZE is set, which fdLimitSize does through the
  // table.
  cf.nSizeMin = MinFontSize;
  cf.nSizeMax = MaxFontSize;
  bool ok;
  {
    TModalScope scope;
    ok = ::ChooseFontA(&cf);
  }
  if (ok) {
    // LOGFONT has no colour, so the colour comes back separately in rgbColors. After a cancel the
    // font is left as it was.
    FFont->SetHandle(::CreateFontIndirectA(&lf));
    FFont->SetColor(TColor(cf.rgbColors));
  }
  DoClose();
  return ok;
}

// --- TColorDialog --------------------------------------------------------------------------------

TColorDialog::TColorDialog(TComponent* AOwner) : TCommonDialog(AOwner), FCustomColors(new TStringList()) {}

TColorDialog::~TColorDialog() { delete FCustomColors; }

TStrings* TColorDialog::CustomColors() const { return FCustomColors; }

// The strings are assigned into the dialog's own list; the pointer passed in is not kept.
void TColorDialog::SetCustomColors(TStrings* Value) { FCustomColors->Assign(Value); }

bool TColorDialog::Execute() {
  TModalQuestion q;
  q.Name = "ColorDialog";
  q.Value = IntToStr(Color);
  q.Flags = Options.Bits();
  q.Fields["CustomColors"] = FCustomColors->CommaText();
  TModalAnswer a;
  DoShow();
  bool ok;
  if (AskScript(q, a)) {
    ok = a.Result != 0;
    // The answer is a decimal number, as in the question; one that cannot be read keeps the
    // present colour.
    if (ok) Color = TColor(StrToIntDef(a.Value, int(Color)));
  } else {
    COLORREF custom[16];
    for (int i = 0; i < 16; ++i) {
      // The sixteen custom colours are kept as lines named ColorA to ColorP with a hexadecimal
      // value; the "$" makes StrToIntDef read it as such. A missing or unreadable entry becomes
      // white.
      String v = FCustomColors->Values(String("Color") + char('A' + i));
      custom[i] = v.empty() ? 0xFFFFFF : COLORREF(StrToIntDef("$" + v, 0xFFFFFF));
    }
    CHOOSECOLORA cc{};
    cc.lStructSize = sizeof(cc);
    cc.hwndOwner = OwnerWindow();
    cc.rgbResult = ColorToRGB(Color);
    cc.lpCustColors = custom;
    cc.Flags = CC_RGBINIT;
    // Indexed by the ordinal of TColorDialogOption, up to cdAnyColor.
    static const DWORD map[] = {CC_FULLOPEN, CC_PREVENTFULLOPEN, CC_SHOWHELP, CC_SOLIDCOLOR, CC_ANYCOLOR};
    for (int i = 0; i <= int(cdAnyColor); ++i)
      if (Options.Contains(TColorDialogOption(i))) cc.Flags |= map[i];
    {
      TModalScope scope;
      ok = ::ChooseColorA(&cc);
    }
    if (ok) {
      Color = TColor(cc.rgbResult);
      // The list is rebuilt only on acceptance, and always with all sixteen entries. A COLORREF
      // has red in its lowest byte, so pure red in the first box is stored as "ColorA=0000FF".
      FCustomColors->Clear();
      for (int i = 0; i < 16; ++i)
        FCustomColors->Add(String("Color") + char('A' + i) + "=" + Format("%.6X", {int(custom[i])}));
    }
  }
  DoClose();
  return ok;
}

// --- Printing ------------------------------------------------------------------------------------

bool TPrintDialog::Execute() {
  TModalQuestion q;
  q.Name = "PrintDialog";
  q.Value = CurrentPrinterName();
  q.Flags = Options.Bits();
  q.Fields["Copies"] = IntToStr(Copies);
  q.Fields["FromPage"] = IntToStr(FromPage);
  q.Fields["ToPage"] = IntToStr(ToPage);
  q.Fields["MinPage"] = IntToStr(MinPage);
  q.Fields["MaxPage"] = IntToStr(MaxPage);
  q.Fields["PrintRange"] = IntToStr(int(PrintRange));
  q.Fields["Collate"] = Collate ? "1" : "0";
  q.Fields["PrintToFile"] = PrintToFile ? "1" : "0";
  TModalAnswer a;
  DoShow();
  bool ok;
  if (AskScript(q, a)) {
    ok = a.Result != 0;
    if (ok) {
      // The printer is switched first, so that the copies set below go to the printer the answer
      // chose.
      SelectPrinterByName(a.Value);
      Copies = IntFieldOr(a, "Copies", Copies);
      FromPage = IntFieldOr(a, "FromPage", FromPage);
      ToPage = IntFieldOr(a, "ToPage", ToPage);
      PrintRange = TPrintRange(IntFieldOr(a, "PrintRange", int(PrintRange)));
      Collate = IntFieldOr(a, "Collate", Collate) != 0;
      PrintToFile = IntFieldOr(a, "PrintToFile", PrintToFile) != 0;
      // Copies of 0 leaves the printer's own number alone, and without a current printer at the
      // time of asking there is nothing to set.
      if (Copies > 0 && !q.Value.empty()) Printer()->SetCopies(Copies);
    }
  } else {
    PRINTDLGA pd{};
    pd.lStructSize = sizeof(pd);
    pd.hwndOwner = OwnerWindow();
    pd.hDevMode = CopyDeviceMode();
    pd.Flags = 0;
    if (Collate) pd.Flags |= PD_COLLATE;
    if (PrintToFile) pd.Flags |= PD_PRINTTOFILE;
    // The options name what to offer, while most of the native flags name what to take away, so an
    // absent option sets the flag.
    if (!Options.Contains(poPrintToFile)) pd.Flags |= PD_HIDEPRINTTOFILE;
    if (Options.Contains(poDisablePrintToFile)) pd.Flags |= PD_DISABLEPRINTTOFILE;
    if (!Options.Contains(poPageNums)) pd.Flags |= PD_NOPAGENUMS;
    if (!Options.Contains(poSelection)) pd.Flags |= PD_NOSELECTION;
    if (!Options.Contains(poWarning)) pd.Flags |= PD_NOWARNING;
    if (Options.Contains(poHelp)) pd.Flags |= PD_SHOWHELP;
    if (PrintRange == prSelection) pd.Flags |= PD_SELECTION;
    if (PrintRange == prPageNums) pd.Flags |= PD_PAGENUMS;
    pd.nFromPage = WORD(FromPage);
    pd.nToPage = WORD(ToPage);
    pd.nMinPage = WORD(MinPage);
    pd.nMaxPage = WORD(MaxPage);
    // The default of 0 copies is shown as 1 in the native dialog, and after acceptance Copies
    // holds the dialog's number.
    pd.nCopies = WORD(Copies > 0 ? Copies : 1);
    {
      TModalScope scope;
      ok = ::PrintDlgA(&pd);
    }
    if (ok) {
      Collate = pd.Flags & PD_COLLATE;
      PrintToFile = pd.Flags & PD_PRINTTOFILE;
      // A selection wins over page numbers, and neither flag means all pages.
      PrintRange = (pd.Flags & PD_SELECTION) ? prSelection : (pd.Flags & PD_PAGENUMS) ? prPageNums : prAllPages;
      FromPage = pd.nFromPage;
      ToPage = pd.nToPage;
      Copies = pd.nCopies;
      TakeDevice(pd.hDevNames, pd.hDevMode);
    } else {
      // After a cancel or a failure nobody takes the handles over. The dialog may have replaced or
      // allocated them, so they are freed from the structure and not from an earlier copy.
      if (pd.hDevMode) ::GlobalFree(pd.hDevMode);
      if (pd.hDevNames) ::GlobalFree(pd.hDevNames);
    }
  }
  DoClose();
  return ok;
}

bool TPrinterSetupDialog::Execute() {
  TModalQuestion q;
  q.Name = "PrinterSetupDialog";
  q.Value = CurrentPrinterName();
  // Orientation and copies can be asked only of an existing printer, so without one the question
  // leaves these fields out.
  if (!q.Value.empty()) {
    q.Fields["Orientation"] = IntToStr(int(Printer()->Orientation()));
    q.Fields["Copies"] = IntToStr(Printer()->Copies());
  }
  TModalAnswer a;
  DoShow();
  bool ok;
  if (AskScript(q, a)) {
    ok = a.Result != 0;
    if (ok) {
      SelectPrinterByName(a.Value);
      // Tested again because the answer may just have selected another printer. Fields the answer
      // lacks leave the printer's settings alone.
      if (!CurrentPrinterName().empty()) {
        auto o = a.Fields.find("Orientation");
        // Any number but 0 means landscape; a text that is not a number counts as portrait.
        if (o != a.Fields.end()) Printer()->SetOrientation(StrToIntDef(o->second, 0) ? poLandscape : poPortrait);
        auto c = a.Fields.find("Copies");
        if (c != a.Fields.end()) Printer()->SetCopies(StrToIntDef(c->second, 1));
      }
    }
  } else {
    PRINTDLGA pd{};
    pd.lStructSize = sizeof(pd);
    pd.hwndOwner = OwnerWindow();
    pd.hDevMode = CopyDeviceMode();
    // This flag makes PrintDlg show the printer setup dialog in place of the print dialog.
    pd.Flags = PD_PRINTSETUP;
    {
      TModalScope scope;
      ok = ::PrintDlgA(&pd);
    }
    if (ok) {
      TakeDevice(pd.hDevNames, pd.hDevMode);
    } else {
      if (pd.hDevMode) ::GlobalFree(pd.hDevMode);
      if (pd.hDevNames) ::GlobalFree(pd.hDevNames);
    }
  }
  DoClose();
  return ok;
}

bool TPageSetupDialog::Execute() {
  TModalQuestion q;
  q.Name = "PageSetupDialog";
  q.Value = CurrentPrinterName();
  q.Fields["MarginLeft"] = IntToStr(MarginLeft);
  q.Fields["MarginTop"] = IntToStr(MarginTop);
  q.Fields["MarginRight"] = IntToStr(MarginRight);
  q.Fields["MarginBottom"] = IntToStr(MarginBottom);
  q.Fields["Units"] = IntToStr(int(Units));
  TModalAnswer a;
  DoShow();
  bool ok;
  if (AskScript(q, a)) {
    ok = a.Result != 0;
    if (ok) {
      SelectPrinterByName(a.Value);
      MarginLeft = IntFieldOr(a, "MarginLeft", MarginLeft);
      MarginTop = IntFieldOr(a, "MarginTop", MarginTop);
      MarginRight = IntFieldOr(a, "MarginRight", MarginRight);
      MarginBottom = IntFieldOr(a, "MarginBottom", MarginBottom);
      // The paper size is a result only: the question does not carry it, and the native path fills
      // it from ptPaperSize.
      PageWidth = IntFieldOr(a, "PageWidth", PageWidth);
      PageHeight = IntFieldOr(a, "PageHeight", PageHeight);
    }
  } else {
    PAGESETUPDLGA ps{};
    ps.lStructSize = sizeof(ps);
    ps.hwndOwner = OwnerWindow();
    ps.hDevMode = CopyDeviceMode();
    // Margins and paper size travel without conversion, in the unit chosen here: 2500 is 2.5
    // inches with pmInches and 25 millimetres otherwise. PSD_MARGINS makes the dialog start from
    // rtMargin instead of its defaults.
    ps.Flags = PSD_MARGINS | (Units == pmInches ? PSD_INTHOUSANDTHSOFINCHES : PSD_INHUNDREDTHSOFMILLIMETERS);
    ps.rtMargin = RECT{MarginLeft, MarginTop, MarginRight, MarginBottom};
    {
      TModalScope scope;
      ok = ::PageSetupDlgA(&ps);
    }
    if (ok) {
      MarginLeft = ps.rtMargin.left;
      MarginTop = ps.rtMargin.top;
      MarginRight = ps.rtMargin.right;
      MarginBottom = ps.rtMargin.bottom;
      PageWidth = ps.ptPaperSize.x;
      PageHeight = ps.ptPaperSize.y;
      TakeDevice(ps.hDevNames, ps.hDevMode);
    } else {
      if (ps.hDevMode) ::GlobalFree(ps.hDevMode);
      if (ps.hDevNames) ::GlobalFree(ps.hDevNames);
    }
  }
  DoClose();
  return ok;
}

// --- Find and replace ----------------------------------------------------------------------------

namespace {
// The message by which the native find and replace dialogs report to their owner. Its number is
// given out at run time, so it cannot be a case label.
const UINT FindMessage = ::RegisterWindowMessageA(FINDMSGSTRINGA);

// The option bits of the dialog's FR_ flags.
DWORD FindFlags(TFindOptions Options) {
  // Indexed by the ordinal of TFindOption, up to frShowHelp.
  static const DWORD map[] = {FR_DOWN, FR_FINDNEXT, FR_HIDEMATCHCASE, FR_HIDEWHOLEWORD, FR_HIDEUPDOWN,
                              FR_MATCHCASE, FR_NOMATCHCASE, FR_NOUPDOWN, FR_NOWHOLEWORD, FR_REPLACE,
                              FR_REPLACEALL, FR_WHOLEWORD, FR_SHOWHELP};
  DWORD flags = 0;
  for (int i = 0; i <= int(frShowHelp); ++i)
    if (Options.Contains(TFindOption(i))) flags |= map[i];
  return flags;
}
}  // namespace

TFindDialog::TFindDialog(TComponent* AOwner) : TCommonDialog(AOwner) {}

TFindDialog::~TFindDialog() {
  // The dialog goes first: it is owned by FOwnerWindow and works on the structure and buffers
  // inside this object, so it must not outlive either.
  CloseDialog();
  if (FOwnerWindow) DeallocateHWnd(FOwnerWindow);
}

void TFindDialog::Find() {
  if (OnFind) OnFind(this);
}

void TReplaceDialog::Replace() {
  if (OnReplace) OnReplace(this);
}

// Both a responder's answer and a press in the native dialog end here. Result 1 finds, 2 replaces,
// 3 replaces all, and anything else closes. The texts and options are stored before the event, so
// a handler reads the new values from the dialog's properties.
void TFindDialog::ApplyAnswer(const TModalAnswer& Answer) {
  FindText = Answer.Value;
  PutReplaceText(FieldOr(Answer, "ReplaceText", GetReplaceText()));
  auto o = Answer.Fields.find("Options");
  if (o != Answer.Fields.end()) Options = TFindOptions::FromBits(unsigned(StrToIntDef(o->second, int(Options.Bits()))));
  // One press of one button: the flags tell which, as the real dialog's do.
  Options.Exclude(frFindNext);
  Options.Exclude(frReplace);
  Options.Exclude(frReplaceAll);
  switch (Answer.Result) {
    case 1:
      Options.Include(frFindNext);
      Find();
      break;
    case 2:
      Options.Include(frReplace);
      Replace();
      break;
    case 3:
      Options.Include(frReplaceAll);
      Replace();
      break;
    default:
      DoClose();
      break;
  }
}

bool TFindDialog::Execute() {
  if (FHandle) {
    // Already showing: brought to the front, as the platform does.
    ::SetForegroundWindow(FHandle);
    return true;
  }
  TModalQuestion q;
  q.Name = IsReplace() ? "ReplaceDialog" : "FindDialog";
  q.Value = FindText;
  q.Flags = Options.Bits();
  if (IsReplace()) q.Fields["ReplaceText"] = GetReplaceText();
  TModalAnswer a;
  DoShow();
  // One scripted answer stands for one press. The result is true whatever it was, since a modeless
  // dialog reports through its events and not through Execute.
  if (AskScript(q, a)) {
    ApplyAnswer(a);
    return true;
  }
  // Made at the first showing and reused by later ones; the destructor frees it.
  if (!FOwnerWindow) FOwnerWindow = AllocateTopLevelHWnd(TWndMethod(this, &TFindDialog::OwnerWndProc));
  // The structure and both buffers are members because the dialog keeps using them after Execute
  // has returned; locals would be gone by the first press.
  std::memset(&FData, 0, sizeof(FData));
  std::strncpy(FFindBuffer, FindText.c_str(), sizeof(FFindBuffer) - 1);
  std::strncpy(FReplaceBuffer, GetReplaceText().c_str(), sizeof(FReplaceBuffer) - 1);
  FData.lStructSize = sizeof(FData);
  FData.hwndOwner = FOwnerWindow;
  FData.Flags = FindFlags(Options);
  FData.lpstrFindWhat = FFindBuffer;
  FData.wFindWhatLen = sizeof(FFindBuffer);
  FData.lpstrReplaceWith = FReplaceBuffer;
  FData.wReplaceWithLen = sizeof(FReplaceBuffer);
  // Both calls return as soon as the dialog window exists, so no TModalScope is needed and the
  // program's windows stay usable.
  FHandle = IsReplace() ? ::ReplaceTextA(&FData) : ::FindTextA(&FData);
  if (!FHandle) return false;
  // A Position of 0, 0 counts as not set and leaves the placing to the system.
  if (Position != TPoint()) ::SetWindowPos(FHandle, nullptr, Position.X, Position.Y, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  // Its keys (Tab, Return, Escape) go through the message loop's dialog handling.
  Application->DialogHandle = FHandle;
  return true;
}

void TFindDialog::CloseDialog() {
  if (!FHandle) return;
  HWND h = FHandle;
  // Cleared before the window is destroyed, so a call to CloseDialog made during the destruction
  // returns at once.
  FHandle = nullptr;
  if (Application->DialogHandle == h) Application->DialogHandle = nullptr;
  ::DestroyWindow(h);
}

// Turns a notification into the same TModalAnswer a responder would give, so that ApplyAnswer
// alone decides which event fires.
void TFindDialog::DialogNotify(const FINDREPLACEA& Data) {
  TModalAnswer a;
  a.Value = Data.lpstrFindWhat;
  if (IsReplace()) a.Fields["ReplaceText"] = Data.lpstrReplaceWith;
  TFindOptions options;
  // The same positions as in FindFlags, filled only for the three options the user can change in
  // the dialog: 0, 5 and 11. The loop sets or clears these and keeps the others, such as the
  // hidden controls, as they were.
  static const DWORD map[] = {FR_DOWN, 0, 0, 0, 0, FR_MATCHCASE, 0, 0, 0, 0, 0, FR_WHOLEWORD, 0};
  options = Options;
  for (TFindOption o : {frDown, frMatchCase, frWholeWord}) {
    if (Data.Flags & map[o]) options.Include(o);
    else options.Exclude(o);
  }
  a.Fields["Options"] = IntToStr(int(options.Bits()));
  // Tested first, because a closing dialog is no button press. Its handle is forgotten here, so
  // the next Execute makes a new dialog instead of bringing a dead window forward.
  if (Data.Flags & FR_DIALOGTERM) {
    FHandle = nullptr;
    if (Application->DialogHandle) Application->DialogHandle = nullptr;
    a.Result = 0;
  } else if (Data.Flags & FR_REPLACEALL) {
    a.Result = 3;
  } else if (Data.Flags & FR_REPLACE) {
    a.Result = 2;
  } else {
    // What remains is Find Next, in the find and the replace dialog alike.
    a.Result = 1;
  }
  ApplyAnswer(a);
}

void TFindDialog::OwnerWndProc(TMessage& Message) {
  // If registering failed, FindMessage is 0, the number of WM_NULL; the second test keeps such a
  // message from being read as a FINDREPLACE pointer.
  if (Message.Msg == FindMessage && FindMessage != 0) {
    DialogNotify(*reinterpret_cast<const FINDREPLACEA*>(Message.LParam));
    Message.Result = 0;
    return;
  }
  Message.Result = ::DefWindowProcA(FOwnerWindow, Message.Msg, Message.WParam, Message.LParam);
}
