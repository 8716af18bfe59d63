// This file implements TGraphic's common behaviour and TPicture with its registered formats.
#include <cstring>
#include <memory>

#include "FileUtils.h"
#include "Filer.h"
#include "Format.h"
#include "Graphics.h"
#include "Jpeg.h"
#include "StrUtils.h"
#include "TextOrder.h"
#include "Streams.h"

// --- TGraphic -----------------------------------------------------------------------------------

VELBOR_IMPLEMENT_ABSTRACT_CLASS(TGraphic)

void TGraphic::SetSize(int AWidth, int AHeight) {
  SetWidth(AWidth);
  SetHeight(AHeight);
}

// Setting the same value again does nothing, so only a real change marks the graphic modified and
// reaches OnChange.
void TGraphic::SetTransparent(bool Value) {
  if (Value == FTransparent) return;
  FTransparent = Value;
  Changed(this);
}

void TGraphic::LoadFromFile(const String& FileName) {
  TFileStream stream(FileName, fmOpenRead | fmShareDenyWrite);
  LoadFromStream(&stream);
}

void TGraphic::SaveToFile(const String& FileName) {
  TFileStream stream(FileName, fmCreate);
  SaveToStream(&stream);
}

// A class that can read clipboard data overrides this method. For any other class, the call made
// by TPicture::LoadFromClipboardFormat ends in this exception.
void TGraphic::LoadFromClipboardFormat(UINT, HANDLE, HPALETTE) {
  throw EInvalidGraphicOperation("Format de presse-papiers non pris en charge");
}

void TGraphic::SaveToClipboardFormat(UINT&, HANDLE&, HPALETTE&) {
  throw EInvalidGraphicOperation("Format de presse-papiers non pris en charge");
}

// Both graphics must be of exactly the same class; two empty ones are equal, an empty and a filled
// one are not. Otherwise both are saved to memory and their bytes compared, so only what the saved
// form holds counts, and each comparison costs two full saves.
bool TGraphic::Equals(TGraphic* Graphic) {
  if (!Graphic || Graphic->ClassType() != ClassType()) return false;
  if (Empty() || Graphic->Empty()) return Empty() && Graphic->Empty();
  TMemoryStream a, b;
  SaveToStream(&a);
  Graphic->SaveToStream(&b);
  return a.Size() == b.Size() && std::memcmp(a.Memory(), b.Memory(), std::size_t(a.Size())) == 0;
}

// Modified is set before the handler runs, so OnChange already sees it true. The handler receives
// this graphic, whatever sender was passed in.
void TGraphic::Changed(TObject*) {
  Modified = true;
  if (OnChange) OnChange(this);
}

// With no graphic as ancestor, any non-empty content is written; content equal to the ancestor's
// is left out, since it is inherited.
void TGraphic::DefineProperties(TFiler* Filer) {
  bool hasData = !Empty();
  if (auto* ancestor = dynamic_cast<TGraphic*>(Filer->Ancestor())) hasData = hasData && !Equals(ancestor);
  Filer->DefineBinaryProperty("Data", TStreamProc(this, &TGraphic::ReadDataProc),
                              TStreamProc(this, &TGraphic::WriteDataProc), hasData);
}

// By default the stored form is the plain stream form. TPicture::ReadData calls this once it has
// read the class name that precedes the data.
void TGraphic::ReadData(TStream* Stream) { LoadFromStream(Stream); }

void TGraphic::WriteData(TStream* Stream) { SaveToStream(Stream); }

// --- Registered formats -------------------------------------------------------------------------

namespace {

struct TFileFormat {
  String Extension;  // lower case, without the dot
  String Description;
  TGraphicClass Class;
};

struct TSignature {
  TPicture::TSignatureTest Test;
  TGraphicClass Class;
};

struct TClipboardFormat {
  UINT Format;
  TGraphicClass Class;
};

// In each of these tests N is the count of bytes really read, checked before any byte is looked
// at.
bool IsBitmapFile(const std::uint8_t* D, std::size_t N) { return N >= 2 && D[0] == 'B' && D[1] == 'M'; }
// The last two bytes tested are the image count, low byte first: a header announcing no image is
// not taken for an icon.
bool IsIconFile(const std::uint8_t* D, std::size_t N) {
  return N >= 6 && D[0] == 0 && D[1] == 0 && D[2] == 1 && D[3] == 0 && (D[4] | D[5]) != 0;
}
bool IsJpegFile(const std::uint8_t* D, std::size_t N) { return N >= 3 && D[0] == 0xFF && D[1] == 0xD8 && D[2] == 0xFF; }
// An enhanced metafile starts with its header record (type 1) whose signature " EMF" is at 40.
bool IsMetafileFile(const std::uint8_t* D, std::size_t N) {
  return N >= 44 && D[0] == 1 && D[1] == 0 && D[2] == 0 && D[3] == 0 && D[40] == ' ' && D[41] == 'E' &&
         D[42] == 'M' && D[43] == 'F';
}

// The formats known from the start are built in here, so that a program holding only form
// descriptions still links every graphic class they may name.
struct TGraphicFormats {
  std::vector<TFileFormat> Formats;
  std::vector<TSignature> Signatures;
  // Starts empty: no clipboard format is supported until RegisterClipboardFormat adds one.
  std::vector<TClipboardFormat> ClipboardFormats;
  TGraphicFormats() {
    Formats = {{"bmp", "Bitmaps", TBitmap::StaticClass()},
               {"ico", "Icônes"_a, TIcon::StaticClass()},
               {"emf", "Métafichiers améliorés"_a, TMetafile::StaticClass()},
               {"jpg", "Fichier image JPEG", TJPEGImage::StaticClass()},
               {"jpeg", "Fichier image JPEG", TJPEGImage::StaticClass()}};
    // The first test that accepts the data wins. These four need different first bytes ('B', 0xFF,
    // 0 and 1), so their order does not matter; a signature registered later is tried only on data
    // they all refuse.
    Signatures = {{IsBitmapFile, TBitmap::StaticClass()},
                  {IsJpegFile, TJPEGImage::StaticClass()},
                  {IsIconFile, TIcon::StaticClass()},
                  {IsMetafileFile, TMetafile::StaticClass()}};
  }
};

// Built on the first call, so a registration made while another file's static objects are being
// initialised already finds the built-in formats in place.
TGraphicFormats& GraphicFormats() {
  static TGraphicFormats Value;
  return Value;
}

// The format list comes first, so the built-in classes are found without being registered for
// GetClass. A class that GetClass returns must descend from TGraphic, because NewGraphic casts
// without checking.
TGraphicClass FindGraphicClassByName(const String& Name) {
  for (const TFileFormat& f : GraphicFormats().Formats)
    if (SameText(f.Class->Name, Name)) return f.Class;
  TClass c = GetClass(Name);
  return c && c->InheritsFrom(TGraphic::StaticClass()) ? c : nullptr;
}

// The caller owns the result. Class must be non-null and descend from TGraphic: the cast is
// static, and the registering functions store what they are given unchecked.
TGraphic* NewGraphic(TGraphicClass Class) { return static_cast<TGraphic*>(Class->Create(nullptr)); }

TGraphicClass ClipboardFormatClass(UINT Format) {
  for (const TClipboardFormat& f : GraphicFormats().ClipboardFormats)
    if (f.Format == Format) return f.Class;
  return nullptr;
}

}  // namespace

// Accepts the extension with or without its dot, in any case: ".PNG" and "png" are the same entry.
// Registering a known extension replaces its class; if no other entry names the old class,
// FindGraphicClassByName can then find it only through GetClass.
void TPicture::RegisterFileFormat(const String& Extension, const String& Description, TGraphicClass GraphicClass) {
  String ext = LowerCase(!Extension.empty() && Extension[0] == '.' ? Extension.substr(1) : Extension);
  for (TFileFormat& f : GraphicFormats().Formats) {
    if (f.Extension == ext) {
      f.Description = Description;
      f.Class = GraphicClass;
      return;
    }
  }
  GraphicFormats().Formats.push_back({ext, Description, GraphicClass});
}

void TPicture::RegisterSignature(TSignatureTest Test, TGraphicClass GraphicClass) {
  GraphicFormats().Signatures.push_back({Test, GraphicClass});
}

TGraphicClass TPicture::FindGraphicClassByExtension(const String& Extension) {
  String ext = LowerCase(!Extension.empty() && Extension[0] == '.' ? Extension.substr(1) : Extension);
  for (const TFileFormat& f : GraphicFormats().Formats)
    if (f.Extension == ext) return f.Class;
  return nullptr;
}

void TPicture::RegisterClipboardFormat(UINT Format, TGraphicClass GraphicClass) {
  for (TClipboardFormat& f : GraphicFormats().ClipboardFormats) {
    if (f.Format == Format) {
      f.Class = GraphicClass;
      return;
    }
  }
  GraphicFormats().ClipboardFormats.push_back({Format, GraphicClass});
}

bool TPicture::SupportsClipboardFormat(UINT Format) { return ClipboardFormatClass(Format) != nullptr; }

// If several formats were registered for the class, the earliest entry is returned; 0 means none.
UINT TPicture::ClipboardFormatOf(TGraphicClass GraphicClass) {
  for (const TClipboardFormat& f : GraphicFormats().ClipboardFormats)
    if (f.Class == GraphicClass) return f.Format;
  return 0;
}

// --- TPicture -----------------------------------------------------------------------------------

VELBOR_IMPLEMENT_CLASS(TPicture)

TPicture::~TPicture() { delete FGraphic; }

// Takes ownership of Value and frees the old graphic, so pointers obtained earlier from Bitmap,
// Icon or Metafile become invalid. Value must not be the graphic already held, which would be
// freed and then stored. The caller calls Changed afterwards.
void TPicture::TakeGraphic(TGraphic* Value) {
  delete FGraphic;
  FGraphic = Value;
  if (FGraphic) FGraphic->OnChange = TNotifyEvent(this, &TPicture::GraphicChanged);
}

void TPicture::Changed(TObject*) {
  if (OnChange) OnChange(this);
}

// Stores a copy of the same class, so the caller keeps Value. The copy is finished before the old
// graphic is freed: if Assign throws, the picture stays as it was.
void TPicture::SetGraphic(TGraphic* Value) {
  if (Value == FGraphic) return;
  std::unique_ptr<TGraphic> copy;
  if (Value) {
    copy.reset(NewGraphic(Value->ClassType()));
    copy->Assign(Value);
  }
  TakeGraphic(copy.release());
  Changed(this);
}

void TPicture::SetBitmap(TBitmap* Value) { SetGraphic(Value); }
void TPicture::SetIcon(TIcon* Value) { SetGraphic(Value); }
void TPicture::SetMetafile(TMetafile* Value) { SetGraphic(Value); }

// A graphic of any other class, even a descendant of Class, is replaced by a new one without
// converting its contents. Asking for Bitmap on a picture holding a JPEG therefore discards the
// JPEG and notifies OnChange.
void TPicture::ForceType(TGraphicClass Class) {
  if (FGraphic && FGraphic->ClassType() == Class) return;
  TakeGraphic(NewGraphic(Class));
  Changed(this);
}

void TPicture::LoadFromClipboardFormat(UINT Format, HANDLE Data, HPALETTE Palette) {
  TGraphicClass cls = ClipboardFormatClass(Format);
  if (!cls) throw EInvalidGraphic("Format de presse-papiers non pris en charge");
  // Loaded into a separate graphic first, so a failure leaves the current one in place; the file
  // and stream loaders do the same.
  std::unique_ptr<TGraphic> graphic(NewGraphic(cls));
  graphic->LoadFromClipboardFormat(Format, Data, Palette);
  TakeGraphic(graphic.release());
  Changed(this);
}

TBitmap* TPicture::Bitmap() {
  ForceType(TBitmap::StaticClass());
  return static_cast<TBitmap*>(FGraphic);
}

TIcon* TPicture::Icon() {
  ForceType(TIcon::StaticClass());
  return static_cast<TIcon*>(FGraphic);
}

TMetafile* TPicture::Metafile() {
  ForceType(TMetafile::StaticClass());
  return static_cast<TMetafile*>(FGraphic);
}

int TPicture::Width() const { return FGraphic ? FGraphic->Width() : 0; }

int TPicture::Height() const { return FGraphic ? FGraphic->Height() : 0; }

void TPicture::Assign(TPersistent* Source) {
  if (!Source) {
    SetGraphic(nullptr);
  } else if (auto* p = dynamic_cast<TPicture*>(Source)) {
    SetGraphic(p->FGraphic);
  } else if (auto* g = dynamic_cast<TGraphic*>(Source)) {
    SetGraphic(g);
  } else {
    inherited::Assign(Source);
  }
}

// Only a filled picture assigned to a graphic is handled here; an empty picture or another kind of
// destination goes to the inherited method.
void TPicture::AssignTo(TPersistent* Dest) {
  if (auto* g = dynamic_cast<TGraphic*>(Dest); g && FGraphic) {
    g->Assign(FGraphic);
    return;
  }
  inherited::AssignTo(Dest);
}

// The class is chosen by the extension alone, whereas LoadFromStream looks at the contents.
void TPicture::LoadFromFile(const String& FileName) {
  String ext = ExtractFileExt(FileName);
  TGraphicClass cls = FindGraphicClassByExtension(ext);
  if (!cls) throw EInvalidGraphic(Format("Extension de fichier graphique inconnue (%s)", {ext}));
  std::unique_ptr<TGraphic> graphic(NewGraphic(cls));
  graphic->LoadFromFile(FileName);
  TakeGraphic(graphic.release());
  Changed(this);
}

// The graphic writes its own format, whatever the extension of FileName; an empty picture creates
// no file.
void TPicture::SaveToFile(const String& FileName) {
  if (FGraphic) FGraphic->SaveToFile(FileName);
}

void TPicture::LoadFromStream(TStream* Stream) {
  std::uint8_t head[64] = {};
  std::int64_t start = Stream->Position();
  std::int64_t got = Stream->Read(head, sizeof(head));
  // Goes back to where the caller stood, so the graphic reads its header again from the first
  // byte. The picture may start in the middle of a stream, but the stream must be able to seek.
  Stream->SetPosition(start);
  TGraphicClass cls = nullptr;
  for (const TSignature& s : GraphicFormats().Signatures) {
    if (s.Test(head, got > 0 ? std::size_t(got) : 0)) {
      cls = s.Class;
      break;
    }
  }
  if (!cls) throw EInvalidGraphic("Format de graphique inconnu");
  std::unique_ptr<TGraphic> graphic(NewGraphic(cls));
  graphic->LoadFromStream(Stream);
  TakeGraphic(graphic.release());
  Changed(this);
}

// Writes no class name, unlike WriteData: LoadFromStream can read the result back only if a
// registered signature recognises it.
void TPicture::SaveToStream(TStream* Stream) {
  if (FGraphic) FGraphic->SaveToStream(Stream);
}

void TPicture::DefineProperties(TFiler* Filer) {
  bool hasData = FGraphic && !FGraphic->Empty();
  if (auto* ancestor = dynamic_cast<TPicture*>(Filer->Ancestor())) {
    TGraphic* other = ancestor->FGraphic;
    // An empty picture over a filled ancestor must still be written, as a zero length, or reading
    // would leave the ancestor's graphic in place. A filled picture is written unless it equals
    // the ancestor's; Equals returns false when the ancestor has none.
    if (!hasData) hasData = other && !other->Empty();
    else hasData = !FGraphic->Equals(other);
  }
  Filer->DefineBinaryProperty("Data", TStreamProc(this, &TPicture::ReadData), TStreamProc(this, &TPicture::WriteData),
                              hasData);
}

// A byte with the length of the class name, the name, then the graphic's own data; an empty
// picture (over a non-empty ancestor) is a zero length alone.
void TPicture::WriteData(TStream* Stream) {
  String name = FGraphic && !FGraphic->Empty() ? FGraphic->ClassName() : String();
  // The length has a single byte, so a class name must not exceed 255 characters. A name of 7
  // characters puts 8 bytes before the graphic's data.
  std::uint8_t length = std::uint8_t(name.size());
  Stream->WriteBuffer(&length, 1);
  if (length == 0) return;
  Stream->WriteBuffer(name.data(), length);
  FGraphic->WriteData(Stream);
}

void TPicture::ReadData(TStream* Stream) {
  std::uint8_t length = 0;
  Stream->ReadBuffer(&length, 1);
  if (length == 0) {
    SetGraphic(nullptr);
    return;
  }
  String name(length, '\0');
  Stream->ReadBuffer(name.data(), length);
  // An unknown name throws before the current graphic is touched.
  TGraphicClass cls = FindGraphicClassByName(name);
  if (!cls) throw EInvalidGraphic(Format("Classe graphique %s inconnue", {name}));
  std::unique_ptr<TGraphic> graphic(NewGraphic(cls));
  graphic->ReadData(Stream);
  TakeGraphic(graphic.release());
  Changed(this);
}
