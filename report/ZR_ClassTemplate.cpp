// This file implements the template file of a report (".zrf"): writing the version byte, the record
// list of pages, objects and dictionary, and the report information trailer; and reading it, by
// building the report from what ReadTemplateContent read (ZR_TemplateFile.h). A damaged file is
// refused with a message naming it.
#include "DateTime.h"
#include "ScopeGuard.h"
#include "StrUtils.h"
#include "TextOrder.h"
#include "ZR_ClassFactory.h"
#include "ZR_ClassReport.h"
#include "ZR_ClassWindows.h"
#include "ZR_Utils.h"
#include "ZR_UtilsXml.h"
// The class library's dialogs come last: the API macros they bring do not reach the declarations
// above.
#include "Dialogs.h"

namespace {

void WriteU16Text(TStream* Stream, const String& S) {
  if (S.size() > 0xFFFF) throw EWriteError("Texte trop long pour le fichier de l'état"_a);
  WriteU16(Stream, static_cast<std::uint16_t>(S.size()));
  Stream->WriteBuffer(S.data(), std::int64_t(S.size()));
}

void ShowError(const String& Text) { MessageBox(Text, EngineString(55206), MB_OK | MB_ICONERROR); }

bool ProgramHasAddIn(const String& ClassName) {
  for (int i = 0; i < AddInCount(); ++i)
    if (AddIns(i).ClassRef->Name == ClassName) return true;
  return false;
}

}  // namespace

// ---- The record list

void TzrPages::BuildFrom(const TzrTemplateContent& Content) {
  Report->Clear();
  Report->PrintToDefault = Content.PrintToDefault;
  Report->DoublePass = Content.DoublePass;
  Report->SetPrinterName(Content.PrinterName == "\001" ? EngineString(55007) : Content.PrinterName);
  for (const TzrPageHeaderRecord& header : Content.Pages) Add()->ApplyPageHeader(header);
  if (Content.Dictionary) Report->Dictionary()->ApplyRecord(*Content.Dictionary);
  for (const TzrTemplateObject& object : Content.Objects) {
    TzrPage* page = Pages(object.Page);
    zrEngine.CurPage = page;
    TObject* made = CreateReportObject(object.Kind, object.ClassName);
    auto* view = dynamic_cast<TzrView*>(made);
    if (view == nullptr) {
      delete made;
      throw EReadError("objet de type inconnu ("_a + IntToStr(object.Kind) + ")");
    }
    page->AddObject(view);
    view->ApplyRecord(object.Record);
    view->SetProperty("Name", Variant(view->Name));
  }
  zrEngine.CurPage = nullptr;
}

void TzrPages::WriteObjectList(TStream* Stream) {
  if (Count() > zrMaxTemplatePages) throw EWriteError("Un état a au plus 256 pages"_a);
  WriteI16(Stream, static_cast<std::int16_t>(Report->PrintToDefault));
  WriteI16(Stream, static_cast<std::int16_t>(Report->DoublePass));
  String printer = zrPrinter()->CurrentPrinterName();
  if (printer == EngineString(55007)) printer = "\001";
  WriteCountedString(Stream, printer);
  for (auto& page : FPages) {
    WriteU8(Stream, zrTagPage);
    page->WritePageHeader(Stream);
  }
  for (std::size_t p = 0; p < FPages.size(); ++p) {
    TzrPage* page = FPages[p].get();
    for (int i = 0; i < page->ObjectCount(); ++i) {
      TzrView* view = page->Objects(i);
      WriteU8(Stream, static_cast<std::uint8_t>(view->ObjectKind));
      if (view->ObjectKind == zrKindAddIn) WriteCountedString(Stream, view->ClassName());
      WriteU8(Stream, static_cast<std::uint8_t>(p));
      std::int64_t placeholder = Stream->Position();
      WriteU32(Stream, 0);
      view->WriteRecord(Stream);
      std::int64_t end = Stream->Position();
      Stream->SetPosition(placeholder);
      WriteU32(Stream, static_cast<std::uint32_t>(end));
      Stream->Seek(0, soEnd);
    }
  }
  WriteU8(Stream, zrTagDictionary);
  Report->Dictionary()->SaveToStream(Stream);
}

// ---- The report information

void TzrReport::WriteReportInfo(TStream* Stream) {
  WriteU16Text(Stream, Info.Comment);
  WriteU16Text(Stream, Info.Name);
  WriteU16Text(Stream, Info.Author);
  WriteU16Text(Stream, Info.VMajor);
  WriteU16Text(Stream, Info.VMinor);
  WriteU16Text(Stream, Info.VRelease);
  WriteU16Text(Stream, Info.VBuild);
  WriteU16Text(Stream, HexEncode(Info.Password));
  WriteU8(Stream, static_cast<std::uint8_t>(Info.GeneratorVersion));
  WriteU8(Stream, static_cast<std::uint8_t>(Info.Protected));
  WriteDouble(Stream, Info.Created);
  WriteDouble(Stream, Info.Changed);
}

// ---- The template

void TzrReport::ReadTemplate(TStream* Stream) {
  // A stream other than a memory stream is a file whose name the reader does not know.
  ReadTemplateFrom(Stream, dynamic_cast<TMemoryStream*>(Stream) == nullptr, String());
}

bool TzrReport::ReadTemplateFrom(TStream* Stream, bool FromFile, const String& File, const TzrTemplateContent* Read) {
  FReadQuietly = false;
  // A password refused is this read's alone: a read that fails before it asks one names its file.
  FPasswordRefused = false;
  // The messages about a template read from a file name it: the operator knows which to replace.
  auto refuse = [&File](const String& Reason) {
    String text = "Format ZRF non supporté"_a;
    if (!File.empty()) text += "\r" + File;
    if (!Reason.empty()) text += "\r" + Reason;
    ShowError(text);
  };
  zrEngine.Running = false;
  MakeCurrent(false);
  FDictionary->Clear();
  if (Stream->Position() >= Stream->Size()) {
    // An empty stream reads nothing; an empty file is a template lost, not one to keep the
    // previous pages for.
    if (File.empty()) return true;
    refuse("Le fichier est vide.");
    EmptyToBlankPage();
    return false;
  }
  zrEngine.BuildError = false;
  zrEngine.BuildErrorText.clear();
  TzrTemplateContent content;
  if (Read == nullptr) {
    try {
      content = ReadTemplateContent(Stream, ProgramHasAddIn);
    } catch (const EzrTemplateTooNew&) {
      refuse(String());
      return false;
    } catch (const Exception& E) {
      refuse(E.Message);
      EmptyToBlankPage();
      return false;
    }
    Read = &content;
  }
  try {
    FPages->BuildFrom(*Read);
    if (Read->Info)
      Info = *Read->Info;
    else
      ClearReportInfo();
  } catch (const Exception& E) {
    zrEngine.CurPage = nullptr;
    refuse(E.Message);
    EmptyToBlankPage();
    return false;
  }
  FReadQuietly = Read->MissingClasses.empty() && Info.Protected == 0;
  if (!Read->MissingClasses.empty())
    ShowError("Report contains the following non-plugged components:\r" + Read->MissingClasses +
              "You must include these components into your project." + (File.empty() ? String() : "\r" + File));
  if (Info.Protected != 0 && FromFile) {
    String typed;
    bool given = zrPasswordPrompt != nullptr && zrPasswordPrompt(typed);
    if (!given || typed != Info.Password) {
      ClearReportInfo();
      FileName = EngineString(55209);
      EmptyToBlankPage();
      // The template is not loaded: the operator is told so, and whether the password given was
      // wrong or none was given, rather than left before an empty page.
      FPasswordRefused = true;
      ShowError(String(given ? "Le mot de passe donné pour le modèle de l'état n'est pas le bon : il n'est pas chargé."_a
                             : "Le modèle de l'état est protégé par un mot de passe, qui n'a pas été donné : il n'est "
                               "pas chargé."_a) +
                (File.empty() ? String() : "\r" + File));
    }
  }
  return true;
}

void TzrReport::WriteTemplateObjects(TStream* Stream) {
  WriteU8(Stream, zrCurrentVersion);
  FPages->WriteObjectList(Stream);
  WriteU8(Stream, zrTagEnd);
}

void TzrReport::WriteTemplateAsBuilt(TStream* Stream) {
  MakeCurrent(false);
  WriteTemplateObjects(Stream);
  const TzrReportInfo info = Info;
  TScopeGuard back([&] { Info = info; });
  Info.GeneratorVersion = 88;
  Info.Changed = 0;
  WriteReportInfo(Stream);
}

void TzrReport::WriteTemplate(TStream* Stream) {
  MakeCurrent(false);
  if (XmlOutput) {
    SaveReportAsXml(this, Stream);
    return;
  }
  WriteTemplateObjects(Stream);
  Info.GeneratorVersion = 88;
  Info.Changed = Now();
  WriteReportInfo(Stream);
}
