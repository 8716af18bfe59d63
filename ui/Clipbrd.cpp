// This file implements TClipboard over the API's clipboard, opened for a utility window of its own.
#include "Clipbrd.h"

#include <cstring>

#include "Forms.h"
#include "ScopeGuard.h"
#include "UtilityWindow.h"

// Puts text, raw blocks and graphics on the system clipboard and reads them back. Open and Close
// keep a count, so calls nest: the first opens the API's clipboard and the last closes it. Methods
// that add data go through Adding, which empties the old contents once per outermost opening; a
// caller that holds Open around several writes therefore places several formats together. Assign
// and AssignTo choose the format for pictures, bitmaps and metafiles.
VELBOR_IMPLEMENT_CLASS(TClipboard)

namespace {
// Lives until the process ends: destroying its window from a static destructor, while the
// process exits, made Wine end the program with status 0 whatever main returned.
TClipboard* TheClipboard = nullptr;

// The clipboard's window: it only answers with the default procedure.
class TClipboardWindowTarget : public TObject {
 public:
  // Set by Open once the window has been allocated; WndProc needs it to call the default
  // procedure.
  HWND Window = nullptr;
  void WndProc(TMessage& Message) {
    Message.Result = DefWindowProcA(Window, Message.Msg, Message.WParam, Message.LParam);
  }
} ClipboardWindowTarget;
}  // namespace

TClipboard* Clipboard() {
  if (!TheClipboard) TheClipboard = new TClipboard();
  return TheClipboard;
}

// The previous object is handed back, not deleted. After a null argument, the next call of
// Clipboard creates a new one.
TClipboard* SetClipboard(TClipboard* NewClipboard) {
  TClipboard* previous = TheClipboard;
  TheClipboard = NewClipboard;
  return previous;
}

// Registered once and remembered; Windows gives the same number to all programs that register this
// name.
UINT CF_HTML() {
  static const UINT format = RegisterClipboardFormatA("HTML Format");
  return format;
}

UINT CF_RTF() {
  static const UINT format = RegisterClipboardFormatA("Rich Text Format");
  return format;
}

TClipboard::~TClipboard() {
  // Closes once whatever the count, as the API's clipboard was opened only once, and does so
  // before its window goes.
  if (FOpenRefCount > 0) ::CloseClipboard();
  if (FClipboardWindow) DeallocateHWnd(FClipboardWindow);
}

void TClipboard::Open() {
  if (FOpenRefCount == 0) {
    if (!FClipboardWindow) {
      FClipboardWindow = AllocateTopLevelHWnd(TWndMethod(&ClipboardWindowTarget, &TClipboardWindowTarget::WndProc));
      ClipboardWindowTarget.Window = FClipboardWindow;
    }
    // Another program may hold the clipboard for a moment (the desktop copies it for the
    // display's selection): a few tries before giving up.
    bool opened = false;
    // At most 20 tries with 10 ms after each failure, so a blocked clipboard holds the caller for
    // about 200 ms.
    for (int attempt = 0; attempt < 20 && !opened; ++attempt) {
      opened = ::OpenClipboard(FClipboardWindow);
      if (!opened) ::Sleep(10);
    }
    // Thrown before the count is raised, so a failed Open needs no Close.
    if (!opened) throw EClipboardException("Impossible d'ouvrir le presse-papiers");
    // A new outermost opening still shows the old contents, which the first Adding must clear.
    FEmptied = false;
  }
  ++FOpenRefCount;
}

// A surplus Close is ignored. After Open, Open, Close the clipboard is still open; the second
// Close releases it.
void TClipboard::Close() {
  if (FOpenRefCount == 0) return;
  if (--FOpenRefCount == 0) ::CloseClipboard();
}

void TClipboard::Clear() {
  Open();
  TScopeGuard restore([&] { Close(); });
  ::EmptyClipboard();
  // Keeps a later Adding within the same opening from emptying again.
  FEmptied = true;
}

// Call it after Open and before placing data. If a text and then another format are set under one
// outer Open, the first call empties the clipboard and the second leaves the text there.
void TClipboard::Adding() {
  if (FOpenRefCount > 0 && !FEmptied) {
    ::EmptyClipboard();
    FEmptied = true;
  }
}

bool TClipboard::HasFormat(UINT Format) { return ::IsClipboardFormatAvailable(Format); }

int TClipboard::FormatCount() { return ::CountClipboardFormats(); }

// Enumeration starts from 0 and returns 0 at its end, so an Index past the last format gives 0.
UINT TClipboard::Formats(int Index) {
  Open();
  UINT format = 0;
  for (int i = 0; (format = ::EnumClipboardFormats(format)) != 0; ++i) {
    if (i == Index) break;
  }
  Close();
  return format;
}

// The handle still belongs to the clipboard: the caller must not free it, and should hold Open
// around its use so that the Close here does not release the clipboard.
HANDLE TClipboard::GetAsHandle(UINT Format) {
  Open();
  HANDLE h = ::GetClipboardData(Format);
  Close();
  return h;
}

// After success the system owns Value. On failure it stays the caller's, which SetBuffer relies on
// to free its block.
void TClipboard::SetAsHandle(UINT Format, HANDLE Value) {
  Open();
  Adding();
  HANDLE result = ::SetClipboardData(Format, Value);
  Close();
  if (!result) throw EClipboardException("Impossible de placer les données dans le presse-papiers"_a);
}

void TClipboard::SetBuffer(UINT Format, const void* Buffer, std::size_t Size) {
  // The clipboard requires movable global memory for data passed this way.
  HGLOBAL block = ::GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE, Size);
  if (!block) throw EOutOfMemory("Mémoire insuffisante"_a);
  void* p = ::GlobalLock(block);
  if (Size) std::memcpy(p, Buffer, Size);
  ::GlobalUnlock(block);
  // The block is freed only when placing it failed; afterwards it is no longer ours.
  try {
    SetAsHandle(Format, block);
  } catch (...) {
    ::GlobalFree(block);
    throw;
  }
}

// Returns the whole block, which may be longer than the data put in because GlobalSize can be
// rounded up; an absent format gives an empty string.
String TClipboard::GetBuffer(UINT Format) {
  Open();
  String result;
  if (HANDLE h = ::GetClipboardData(Format)) {
    if (const void* p = ::GlobalLock(h)) {
      result.assign(static_cast<const char*>(p), ::GlobalSize(h));
      ::GlobalUnlock(h);
    }
  }
  Close();
  return result;
}

String TClipboard::AsText() {
  String data = GetBuffer(CF_TEXT);
  // Cuts at the first terminator, dropping it and any padding after it.
  std::size_t end = data.find('\0');
  if (end != String::npos) data.resize(end);
  return data;
}

// The extra byte is the terminator CF_TEXT requires: "abc" is stored as 4 bytes.
void TClipboard::SetAsText(const String& Value) { SetBuffer(CF_TEXT, Value.c_str(), Value.size() + 1); }

// Room is kept for the terminator: "Bonjour" with BufSize 4 writes "Bon" and returns 3.
int TClipboard::GetTextBuf(char* Buffer, int BufSize) {
  if (BufSize <= 0) return 0;
  String text = AsText();
  int n = std::min(int(text.size()), BufSize - 1);
  std::memcpy(Buffer, text.data(), std::size_t(n));
  Buffer[n] = '\0';
  return n;
}

void TClipboard::SetTextBuf(const char* Buffer) { SetBuffer(CF_TEXT, Buffer, std::strlen(Buffer) + 1); }

void TClipboard::AssignGraphic(TGraphic* Graphic) {
  Open();
  TScopeGuard restore([&] { Close(); });
  Adding();
  if (auto* metafile = dynamic_cast<TMetafile*>(Graphic)) {
    // A copy is given because the clipboard takes ownership, while the metafile keeps its own
    // handle.
    HENHMETAFILE copy = ::CopyEnhMetaFileA(metafile->Handle(), nullptr);
    if (!copy || !::SetClipboardData(CF_ENHMETAFILE, copy)) {
      if (copy) ::DeleteEnhMetaFile(copy);
      throw EClipboardException("Impossible de placer l'image dans le presse-papiers");
    }
  } else {
    UINT format = 0;
    HANDLE data = nullptr;
    HPALETTE given = nullptr;
    Graphic->SaveToClipboardFormat(format, data, given);
    // Holds the palette so that it is freed on each way out unless the clipboard accepts it below.
    TOwnedPalette palette(given);
    if (!data || !::SetClipboardData(format, data)) {
      if (data) ::GlobalFree(data);
      throw EClipboardException("Impossible de placer l'image dans le presse-papiers");
    }
    // The clipboard owns what it took.
    if (palette && ::SetClipboardData(CF_PALETTE, palette)) palette.Release();
  }
}

void TClipboard::Assign(TPersistent* Source) {
  if (auto* picture = dynamic_cast<TPicture*>(Source)) {
    // An empty picture leaves the clipboard as it was.
    if (picture->Graphic()) AssignGraphic(picture->Graphic());
    return;
  }
  if (auto* graphic = dynamic_cast<TGraphic*>(Source)) {
    AssignGraphic(graphic);
    return;
  }
  TPersistent::Assign(Source);
}

void TClipboard::AssignTo(TPersistent* Dest) {
  auto* picture = dynamic_cast<TPicture*>(Dest);
  auto* bitmap = dynamic_cast<TBitmap*>(Dest);
  auto* metafile = dynamic_cast<TMetafile*>(Dest);
  if (!picture && !bitmap && !metafile) {
    TPersistent::AssignTo(Dest);
    return;
  }
  Open();
  TScopeGuard restore([&] { Close(); });
  // A bitmap always asks for bitmap data; a picture does so only when some is there, and otherwise
  // tries its registered formats, then a metafile.
  bool wantBitmap = bitmap || (picture && (HasFormat(CF_DIB) || HasFormat(CF_BITMAP)));
  // Without a bitmap, a picture takes the first format registered with it that is there.
  UINT registered = 0;
  if (picture && !wantBitmap) {
    // Enumeration needs the clipboard open, which the Open above ensures.
    for (UINT f = ::EnumClipboardFormats(0); f != 0 && registered == 0; f = ::EnumClipboardFormats(f))
      if (TPicture::SupportsClipboardFormat(f)) registered = f;
  }
  if (registered != 0) {
    HANDLE data = ::GetClipboardData(registered);
    if (!data) throw EInvalidGraphic("Le presse-papiers ne contient pas d'image");
    picture->LoadFromClipboardFormat(registered, data, static_cast<HPALETTE>(::GetClipboardData(CF_PALETTE)));
  } else if (wantBitmap) {
    TBitmap* target = bitmap ? bitmap : picture->Bitmap();
    HPALETTE palette = static_cast<HPALETTE>(::GetClipboardData(CF_PALETTE));
    // The device-independent form is tried first, the device bitmap only without it.
    if (HANDLE dib = ::GetClipboardData(CF_DIB))
      target->LoadFromClipboardFormat(CF_DIB, dib, palette);
    else if (HANDLE ddb = ::GetClipboardData(CF_BITMAP))
      target->LoadFromClipboardFormat(CF_BITMAP, ddb, palette);
    else
      throw EInvalidGraphic("Le presse-papiers ne contient pas d'image");
  } else {
    HENHMETAFILE source = static_cast<HENHMETAFILE>(::GetClipboardData(CF_ENHMETAFILE));
    if (!source) throw EInvalidGraphic("Le presse-papiers ne contient pas d'image");
    TMetafile* target = metafile ? metafile : picture->Metafile();
    // The source remains the clipboard's, so the target receives its own copy.
    target->SetHandle(::CopyEnhMetaFileA(source, nullptr));
  }
}
