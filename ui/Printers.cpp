// This file implements TPrinter over the spooler: printers from EnumPrinters, device modes from the
// driver (DocumentProperties), jobs through StartDoc/StartPage on a device context of the printer.
#include "Printers.h"

#include "WinApi.h"

#include <cstring>
#include <memory>

#include "AnsiString.h"

// A canvas on the printer's device context: during a job the printing context, otherwise an
// information context (to measure text).
class TPrinterCanvas : public TCanvas {
  VELBOR_DECLARE_CLASS(TPrinterCanvas, TCanvas)
 public:
  // The canvas keeps a plain pointer back: the printer makes the canvas in its constructor and
  // deletes it in its destructor.
  explicit TPrinterCanvas(TPrinter* APrinter) : FPrinter(APrinter) {}

 protected:
  void CreateHandle() override {
    // SetState comes first because it makes the context whose resolution UpdateFont reads, and the
    // canvas takes the handle only once the font is adjusted.
    FPrinter->SetState(psHandleIC);
    UpdateFont();
    SetHandle(FPrinter->FDC);
  }

 public:
  // Sizes in points are converted with the printer's resolution, not the screen's.
  void UpdateFont() {
    if (!FPrinter->FDC) return;
    int ppi = ::GetDeviceCaps(FPrinter->FDC, LOGPIXELSY);
    if (ppi > 0 && Font()->PixelsPerInch != ppi) {
      // The size in points is read under the old resolution and set again under the new one. 10
      // points are about 13 pixels at 96 pixels an inch but 83 at 600, so changing PixelsPerInch
      // alone would not keep the printed size.
      int size = Font()->Size();
      Font()->PixelsPerInch = ppi;
      Font()->SetSize(size);
    }
  }

 private:
  TPrinter* FPrinter;
};

VELBOR_IMPLEMENT_ABSTRACT_CLASS(TPrinterCanvas)
VELBOR_IMPLEMENT_CLASS(TPrinter)

namespace {
// Null until Printer() or SetPrinter() fills it; whatever it holds at exit is deleted by
// PrinterOwner.
TPrinter* ThePrinter = nullptr;
int ListReads = 0;

// Frees the program's printer at exit.
struct TPrinterOwner {
  ~TPrinterOwner() {
    delete ThePrinter;
    ThePrinter = nullptr;
  }
} PrinterOwner;

[[noreturn]] void InvalidPrinter() { throw EPrinter("Imprimante sélectionnée non valide"_a); }
}  // namespace

// Making the printer does not touch the spooler: the constructor only builds empty lists and a
// canvas, and the printers are read when first needed.
TPrinter* Printer() {
  if (!ThePrinter) ThePrinter = new TPrinter();
  return ThePrinter;
}

int PrinterListReads() { return ListReads; }

// The printer passed in belongs to the program from here on and is deleted at exit unless another
// call replaces it. After a null, the next Printer() makes a fresh one.
TPrinter* SetPrinter(TPrinter* NewPrinter) {
  TPrinter* previous = ThePrinter;
  ThePrinter = NewPrinter;
  return previous;
}

TPrinter::TPrinter() {
  FPrinters = new TStringList();
  FFonts = new TStringList();
  FCanvas = new TPrinterCanvas(this);
}

TPrinter::~TPrinter() {
  // A job still running is aborted, not ended. The exceptions are held here because one leaving a
  // destructor would terminate the program.
  if (FPrinting) {
    try {
      Abort();
    } catch (...) {
      // A job that cannot be aborted is dropped with its context below.
    }
  }
  delete FCanvas;
  FreeDC();
  FreeDeviceMode();
  delete FFonts;
  delete FPrinters;
}

// Value is the state the caller needs: true demands a running job, false demands none. The message
// names the state actually found.
void TPrinter::CheckPrinting(bool Value) {
  if (FPrinting == Value) return;
  if (Value) throw EPrinter("Impression non en cours");
  throw EPrinter("Impression en cours");
}

// Fills FPrinters and FInfo in step, so one index serves both; sorting either alone would pair a
// name with another printer's port. If the spooler gives nothing, both stay empty and FLoaded is
// still set, so only Refresh asks again.
void TPrinter::LoadPrinters() {
  ++ListReads;
  FPrinters->Clear();
  FInfo.clear();
  DWORD needed = 0;
  DWORD count = 0;
  const DWORD flags = PRINTER_ENUM_LOCAL | PRINTER_ENUM_CONNECTIONS;
  ::EnumPrintersA(flags, nullptr, 2, nullptr, 0, &needed, &count);
  if (needed > 0) {
    // The first call only told the size. The block holds the records and also the strings they
    // point to, so the names are copied out before it is freed.
    std::vector<BYTE> buffer(needed);
    if (::EnumPrintersA(flags, nullptr, 2, buffer.data(), needed, &needed, &count)) {
      const auto* info = reinterpret_cast<const PRINTER_INFO_2A*>(buffer.data());
      for (DWORD i = 0; i < count; ++i) {
        TPrinterInfo p;
        p.Device = info[i].pPrinterName ? info[i].pPrinterName : "";
        p.Driver = info[i].pDriverName ? info[i].pDriverName : "";
        p.Port = info[i].pPortName ? info[i].pPortName : "";
        FInfo.push_back(p);
        FPrinters->Add(p.Device);
      }
    }
  }
  FLoaded = true;
}

TStrings* TPrinter::Printers() {
  if (!FLoaded) LoadPrinters();
  return FPrinters;
}

void TPrinter::Refresh() {
  // The current printer is remembered by name because positions may shift. If it moves from 2 to
  // 1, the index follows and the context and device mode are dropped; if it is gone, the index
  // becomes -1 and the next PrinterIndex() selects the default.
  String current = FPrinterIndex >= 0 && FPrinterIndex < int(FInfo.size()) ? FInfo[FPrinterIndex].Device : String();
  LoadPrinters();
  int index = current.empty() ? -1 : FPrinters->IndexOf(current);
  if (index != FPrinterIndex) {
    FPrinterIndex = index;
    FreeDC();
    FreeDeviceMode();
  }
}

void TPrinter::SetToDefaultPrinter() {
  char name[512] = {0};
  DWORD size = sizeof(name);
  // Stays -1 both when the spooler names no default and when the default is not in the list;
  // either way the first printer is tried next.
  int index = -1;
  if (::GetDefaultPrinterA(name, &size)) index = Printers()->IndexOf(name);
  // Without a default the first installed printer serves, as the spooler would print there.
  if (index < 0 && Printers()->Count() > 0) index = 0;
  if (index < 0) throw EPrinter("Aucune imprimante par défaut sélectionnée"_a);
  SelectIndex(index);
}

int TPrinter::PrinterIndex() {
  // After this the index is valid for FInfo, or EPrinter has been thrown. Methods that index FInfo
  // therefore call PrinterIndex() or LockDeviceMode() beforehand.
  if (FPrinterIndex < 0) SetToDefaultPrinter();
  return FPrinterIndex;
}

void TPrinter::SetPrinterIndex(int Value) {
  CheckPrinting(false);
  if (Value == -1) {
    SetToDefaultPrinter();
    return;
  }
  if (Value < 0 || Value >= Printers()->Count()) InvalidPrinter();
  SelectIndex(Value);
}

// The context and the device mode belong to the old printer and go with it. Selecting the current
// printer again returns early and so keeps its orientation and copies.
void TPrinter::SelectIndex(int Index) {
  if (Index == FPrinterIndex) return;
  FreeDC();
  FreeDeviceMode();
  FPrinterIndex = Index;
}

void TPrinter::FreeDeviceMode() {
  if (FDeviceMode) ::GlobalFree(FDeviceMode);
  FDeviceMode = nullptr;
}

// Each call needs a matching UnlockDeviceMode, as the global block counts its locks. It also
// selects a printer when none is current, and throws EPrinter if the driver gives no device mode.
DEVMODEA* TPrinter::LockDeviceMode() {
  PrinterIndex();
  if (!FDeviceMode) {
    const String& device = FInfo[FPrinterIndex].Device;
    HANDLE printer = nullptr;
    if (!::OpenPrinterA(const_cast<char*>(device.c_str()), &printer, nullptr)) InvalidPrinter();
    // Called with mode 0 the driver returns the bytes it needs. That can exceed sizeof(DEVMODEA),
    // since drivers append private data to the structure.
    LONG size = ::DocumentPropertiesA(nullptr, printer, const_cast<char*>(device.c_str()), nullptr, nullptr, 0);
    if (size > 0) {
      HGLOBAL block = ::GlobalAlloc(GHND, SIZE_T(size));
      auto* mode = block ? static_cast<DEVMODEA*>(::GlobalLock(block)) : nullptr;
      if (mode && ::DocumentPropertiesA(nullptr, printer, const_cast<char*>(device.c_str()), mode, nullptr,
                                        DM_OUT_BUFFER) == IDOK) {
        ::GlobalUnlock(block);
        // Only a block the driver has filled is kept, so a failed fetch leaves FDeviceMode null
        // and the next call tries again.
        FDeviceMode = block;
      } else {
        if (mode) ::GlobalUnlock(block);
        if (block) ::GlobalFree(block);
      }
    }
    ::ClosePrinter(printer);
    // Thrown only after ClosePrinter, so that the printer handle is not leaked on failure.
    if (!FDeviceMode) InvalidPrinter();
  }
  return static_cast<DEVMODEA*>(::GlobalLock(FDeviceMode));
}

void TPrinter::UnlockDeviceMode() {
  if (FDeviceMode) ::GlobalUnlock(FDeviceMode);
}

void TPrinter::GetPrinter(String& ADevice, String& ADriver, String& APort, HGLOBAL& ADeviceMode) {
  // The lock is taken only for its effects: it selects a printer and makes FDeviceMode exist
  // before both are read below.
  LockDeviceMode();
  UnlockDeviceMode();
  const TPrinterInfo& p = FInfo[FPrinterIndex];
  ADevice = p.Device;
  ADriver = p.Driver;
  APort = p.Port;
  ADeviceMode = FDeviceMode;
}

void TPrinter::SetPrinter(const String& ADevice, const String& ADriver, const String& APort, HGLOBAL ADeviceMode) {
  CheckPrinting(false);
  // Printers() loads the list before anything is added to it; a later first load would clear the
  // added entry. For a device already listed, ADriver and APort are not used.
  int index = Printers()->IndexOf(ADevice);
  if (index < 0) {
    FInfo.push_back(TPrinterInfo{ADevice, ADriver, APort});
    index = FPrinters->Add(ADevice);
  }
  FreeDC();
  // A caller may hand back the very block GetPrinter gave it, which must then survive. With a null
  // ADeviceMode the old block goes and the driver's own settings are fetched on next use.
  if (ADeviceMode != FDeviceMode) FreeDeviceMode();
  FPrinterIndex = index;
  FDeviceMode = ADeviceMode;
}

void TPrinter::FreeDC() {
  // The canvas lets go of the context before it is deleted, so it is not left drawing on a dead
  // handle.
  if (FCanvas) FCanvas->SetHandle(nullptr);
  FDC.Reset();
  FState = psNoHandle;
}

// Contexts are made only here. A change of state passes through psNoHandle, and FState takes the
// new value only once the context exists, so after a failure the next call starts afresh.
void TPrinter::SetState(TPrinterState Value) {
  if (Value == FState) return;
  FreeDC();
  if (Value == psNoHandle) return;
  // Locking comes before FInfo is indexed because it may be what selects the printer. The context
  // is created from this device mode, which is how orientation and copies reach it.
  DEVMODEA* mode = LockDeviceMode();
  const TPrinterInfo& p = FInfo[FPrinterIndex];
  if (Value == psHandleIC)
    FDC.Reset(::CreateICA(nullptr, p.Device.c_str(), nullptr, mode));
  else
    FDC.Reset(::CreateDCA(nullptr, p.Device.c_str(), nullptr, mode));
  UnlockDeviceMode();
  if (!FDC) InvalidPrinter();
  FState = Value;
}

HDC TPrinter::Handle() {
  if (FState == psNoHandle) SetState(psHandleIC);
  return FDC;
}

TCanvas* TPrinter::Canvas() {
  // Even measuring text needs a context, so this throws EPrinter when no printer can be selected.
  Handle();
  return FCanvas;
}

int TPrinter::Copies() {
  DEVMODEA* mode = LockDeviceMode();
  // A device mode field counts only when its bit in dmFields is set; without it, one copy is
  // assumed.
  int copies = (mode->dmFields & DM_COPIES) ? mode->dmCopies : 1;
  UnlockDeviceMode();
  return copies < 1 ? 1 : copies;
}

void TPrinter::SetCopies(int Value) {
  CheckPrinting(false);
  DEVMODEA* mode = LockDeviceMode();
  mode->dmFields |= DM_COPIES;
  mode->dmCopies = short(Value);
  UnlockDeviceMode();
  // An existing context keeps the settings it was created with. Dropping it makes the next one
  // take the changed device mode, which is also why the change is refused during a job.
  FreeDC();
}

TPrinterOrientation TPrinter::Orientation() {
  DEVMODEA* mode = LockDeviceMode();
  bool landscape = (mode->dmFields & DM_ORIENTATION) && mode->dmOrientation == DMORIENT_LANDSCAPE;
  UnlockDeviceMode();
  return landscape ? poLandscape : poPortrait;
}

void TPrinter::SetOrientation(TPrinterOrientation Value) {
  CheckPrinting(false);
  DEVMODEA* mode = LockDeviceMode();
  mode->dmFields |= DM_ORIENTATION;
  mode->dmOrientation = Value == poLandscape ? DMORIENT_LANDSCAPE : DMORIENT_PORTRAIT;
  UnlockDeviceMode();
  // Dropped so that PageWidth and PageHeight measure a context made with the new orientation.
  FreeDC();
}

int TPrinter::PageWidth() { return ::GetDeviceCaps(Handle(), HORZRES); }

int TPrinter::PageHeight() { return ::GetDeviceCaps(Handle(), VERTRES); }

TPrinterCapabilities TPrinter::Capabilities() {
  PrinterIndex();
  const TPrinterInfo& p = FInfo[FPrinterIndex];
  DEVMODEA* mode = LockDeviceMode();
  TPrinterCapabilities caps;
  // DC_COPIES returns the largest number of copies the device can make, so 1 means it has no such
  // ability.
  if (::DeviceCapabilitiesA(p.Device.c_str(), p.Port.c_str(), DC_COPIES, nullptr, mode) > 1) caps.Include(pcCopies);
  if (::DeviceCapabilitiesA(p.Device.c_str(), p.Port.c_str(), DC_ORIENTATION, nullptr, mode) != 0)
    caps.Include(pcOrientation);
  if (::DeviceCapabilitiesA(p.Device.c_str(), p.Port.c_str(), DC_COLLATE, nullptr, mode) == 1) caps.Include(pcCollation);
  UnlockDeviceMode();
  return caps;
}

namespace {
int CALLBACK AddFontName(const LOGFONTA* Font, const TEXTMETRICA*, DWORD, LPARAM Data) {
  try {
    auto* list = reinterpret_cast<TStrings*>(Data);
    // With DEFAULT_CHARSET a family is reported once for each character set it supports, so
    // repeats are filtered by name.
    if (list->IndexOf(Font->lfFaceName) < 0) list->Add(Font->lfFaceName);
  } catch (...) {
    // An exception must not unwind through GDI, which makes this call; returning 0 ends the
    // enumeration instead, with the names gathered so far.
    return 0;
  }
  return 1;
}
}  // namespace

TStrings* TPrinter::Fonts() {
  // The same list is refilled on each call, so a caller that wants to keep the names must copy
  // them.
  FFonts->Clear();
  LOGFONTA lf{};
  lf.lfCharSet = DEFAULT_CHARSET;
  ::EnumFontFamiliesExA(Handle(), &lf, &AddFontName, LPARAM(FFonts), 0);
  FFonts->Sort();
  return FFonts;
}

namespace {

// The letters each character of the code page from 0x80 up is written with in plain ASCII; "_" for
// the five bytes the code page leaves undefined.
const char* const kAsciiLetters[128] = {
    "EUR", "_", ",", "f", ",,", "...", "+", "+", "^", "%", "S", "<", "OE", "_", "Z", "_",
    "_", "'", "'", "\"", "\"", "*", "-", "-", "~", "TM", "s", ">", "oe", "_", "z", "Y",
    " ", "!", "c", "L", "o", "Y", "|", "S", "\"", "(c)", "a", "<<", "-", "-", "(R)", "-",
    "o", "+-", "2", "3", "'", "u", "P", ".", ",", "1", "o", ">>", "1/4", "1/2", "3/4", "?",
    "A", "A", "A", "A", "A", "A", "AE", "C", "E", "E", "E", "E", "I", "I", "I", "I",
    "D", "N", "O", "O", "O", "O", "O", "x", "O", "U", "U", "U", "U", "Y", "TH", "ss",
    "a", "a", "a", "a", "a", "a", "ae", "c", "e", "e", "e", "e", "i", "i", "i", "i",
    "d", "n", "o", "o", "o", "o", "o", "/", "o", "u", "u", "u", "u", "y", "th", "y"};

// How many bytes more than characters the UTF-8 form of a text of the code page has.
int Utf8Excess(const String& Text) {
  int excess = 0;
  for (unsigned char c : Text) {
    if (c < 0x80) continue;
    WCHAR wide[2] = {};
    const char one = char(c);
    int units = ::MultiByteToWideChar(CP_ACP, 0, &one, 1, wide, 2);
    // The 1 taken off is the character's own byte in the code page. Under code page 1252 é takes
    // two bytes in UTF-8 and adds 1, while € takes three and adds 2.
    excess += ::WideCharToMultiByte(CP_UTF8, 0, wide, units, nullptr, 0, nullptr, nullptr) - 1;
  }
  return excess;
}

}  // namespace

String SpoolerDocumentName(const String& Title) {
  // Wine's spooler hands CUPS the job's name converted to UTF-8 in at most its length in UTF-16
  // units + 4 bytes, terminator included: a longer UTF-8 form loses its end, and what lies after
  // the cut in memory is read as part of the name. A title whose UTF-8 form does not fit goes in
  // plain letters ("Fiche detaillee"), whole.
  constexpr int kRoom = 3;
  // Of the 4 spare bytes one goes to the terminator, which leaves 3. "Été à l'école" has four
  // accented letters, an excess of 4, so it goes as "Ete a l'ecole".
  if (Utf8Excess(Title) <= kRoom) return Title;
  String plain;
  for (unsigned char c : Title) plain += c < 0x80 ? String(1, char(c)) : String(kAsciiLetters[c - 0x80]);
  return plain;
}

void TPrinter::BeginDoc() {
  CheckPrinting(false);
  SetState(psHandleDC);
  FCanvas->SetHandle(nullptr);
  // The font is converted to the resolution of the new context before the canvas is given that
  // context.
  FCanvas->UpdateFont();
  FAborted = false;
  FPageNumber = 1;
  DOCINFOA info{};
  info.cbSize = sizeof(info);
  // Kept in a local because lpszDocName points into it and it must live through StartDocA.
  const String name = SpoolerDocumentName(Title);
  info.lpszDocName = name.c_str();
  if (::StartDocA(FDC, &info) <= 0) {
    SetState(psNoHandle);
    throw EPrinter("Impossible de démarrer l'impression"_a);
  }
  // Set only once the spooler has accepted the job; from here EndDoc, NewPage and Abort are
  // allowed and changes of printer are refused.
  FPrinting = true;
  ::StartPage(FDC);
  FCanvas->SetHandle(FDC);
}

void TPrinter::NewPage() {
  CheckPrinting(true);
  ::EndPage(FDC);
  ::StartPage(FDC);
  ++FPageNumber;
  // A new page starts with the context's default objects: ours are selected again on next use.
  FCanvas->Refresh();
}

void TPrinter::EndDoc() {
  CheckPrinting(true);
  FCanvas->SetHandle(nullptr);
  ::EndPage(FDC);
  if (!FAborted) ::EndDoc(FDC);
  FPrinting = false;
  FAborted = false;
  FPageNumber = 0;
  // The printing context ends with the job; the next Handle() makes an information context.
  SetState(psNoHandle);
}

void TPrinter::Abort() {
  CheckPrinting(true);
  FCanvas->SetHandle(nullptr);
  ::AbortDoc(FDC);
  // Stays true after the job so the caller can tell how it ended, until the next BeginDoc clears
  // it. FPrinting is false by then, so calling EndDoc after Abort throws.
  FAborted = true;
  FPrinting = false;
  FPageNumber = 0;
  SetState(psNoHandle);
}
