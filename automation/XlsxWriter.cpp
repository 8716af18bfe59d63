// This file implements the writing of a workbook as an .xlsx file with libxlsxwriter: the sheets in
// their order, each cell with its type and number format, row heights, selections and the active
// sheet, written to the caller's work file that then replaces the target, the save told as it goes
// (TSaveSteps) and stopped when asked. The library (and the
// compression and cryptography libraries it needs) is loaded at the first workbook written, not
// as the program starts: most sessions never write one.
#include "XlsxWriter.h"

#include <dlfcn.h>
#include <xlsxwriter.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <exception>
#include <future>
#include <map>
#include <thread>

#include "DateTimeFormat.h"
#include "FileUtils.h"
#include "OsPort.h"
#include "Spreadsheet.h"

namespace {

// The library's entry points this file calls, found in the library once it is loaded.
struct TXlsxLibrary {
  decltype(&workbook_new_opt) NewWorkbook = nullptr;
  decltype(&workbook_add_format) AddFormat = nullptr;
  decltype(&format_set_num_format) SetNumberFormat = nullptr;
  decltype(&workbook_add_worksheet) AddWorksheet = nullptr;
  decltype(&worksheet_write_blank) WriteBlank = nullptr;
  decltype(&worksheet_write_string) WriteString = nullptr;
  decltype(&worksheet_write_boolean) WriteBoolean = nullptr;
  decltype(&worksheet_write_number) WriteNumber = nullptr;
  decltype(&worksheet_set_default_row) SetDefaultRow = nullptr;
  decltype(&worksheet_set_row) SetRow = nullptr;
  decltype(&worksheet_set_selection) SetSelection = nullptr;
  decltype(&worksheet_activate) Activate = nullptr;
  decltype(&workbook_close) Close = nullptr;
  decltype(&lxw_workbook_free) Free = nullptr;
  // Why the library could not be used; empty once every entry point was found.
  std::string Error;
};

template <typename F>
void FindEntry(void* Library, const char* Name, F& Entry, std::string& Error) {
  Entry = reinterpret_cast<F>(dlsym(Library, Name));
  if (!Entry && Error.empty()) Error = std::string("entry point ") + Name + " not found";
}

TXlsxLibrary LoadXlsxLibrary() {
  TXlsxLibrary L;
  // Kept loaded for the process: the handle is never closed.
  void* Library = dlopen(VELBOR_XLSXWRITER_LIBRARY, RTLD_NOW | RTLD_LOCAL);
  if (!Library) {
    const char* Why = dlerror();
    L.Error = Why ? Why : VELBOR_XLSXWRITER_LIBRARY;
    return L;
  }
  FindEntry(Library, "workbook_new_opt", L.NewWorkbook, L.Error);
  FindEntry(Library, "workbook_add_format", L.AddFormat, L.Error);
  FindEntry(Library, "format_set_num_format", L.SetNumberFormat, L.Error);
  FindEntry(Library, "workbook_add_worksheet", L.AddWorksheet, L.Error);
  FindEntry(Library, "worksheet_write_blank", L.WriteBlank, L.Error);
  FindEntry(Library, "worksheet_write_string", L.WriteString, L.Error);
  FindEntry(Library, "worksheet_write_boolean", L.WriteBoolean, L.Error);
  FindEntry(Library, "worksheet_write_number", L.WriteNumber, L.Error);
  FindEntry(Library, "worksheet_set_default_row", L.SetDefaultRow, L.Error);
  FindEntry(Library, "worksheet_set_row", L.SetRow, L.Error);
  FindEntry(Library, "worksheet_set_selection", L.SetSelection, L.Error);
  FindEntry(Library, "worksheet_activate", L.Activate, L.Error);
  FindEntry(Library, "workbook_close", L.Close, L.Error);
  FindEntry(Library, "lxw_workbook_free", L.Free, L.Error);
  return L;
}

// Loaded once for the process, at the first call (thread-safe).
const TXlsxLibrary& XlsxLibrary() {
  static const TXlsxLibrary Library = LoadXlsxLibrary();
  return Library;
}

const char* const DateFormat = "dd/mm/yyyy";
const char* const DateTimeFormat = "dd/mm/yyyy hh:mm:ss";

// TDateTime counts days from 1899-12-30, the file's serials from 1900-01-00 with a day
// 1900-02-29 that never was: the two agree from 1900-03-01 (61) on, and a serial is one less
// before that. Dates before 1900-01-01 have no serial (false).
bool DateSerial(double Date, double& Serial) {
  if (Date >= 61) {
    Serial = Date;
    return true;
  }
  if (Date >= 2) {
    Serial = Date - 1;
    return true;
  }
  return false;
}

// libxlsxwriter's formats, one per number format text, made as cells need them.
class TFormats {
 public:
  explicit TFormats(lxw_workbook* Book) : FBook(Book) {}

  lxw_format* Get(const String& NumberFormat) {
    auto It = FFormats.find(NumberFormat);
    if (It != FFormats.end()) return It->second;
    const TXlsxLibrary& Lib = XlsxLibrary();
    lxw_format* Format = Lib.AddFormat(FBook);
    if (!Format) throw EAutomationError("mémoire insuffisante"_a);
    std::string Utf8 = AnsiToUtf8(NumberFormat);
    Lib.SetNumberFormat(Format, Utf8.c_str());
    return FFormats[NumberFormat] = Format;
  }

 private:
  lxw_workbook* FBook;
  std::map<String, lxw_format*> FFormats;
};

// The library's reason, in the program's language: its file errors, once the work file could be
// opened, come of a disk that is full or cannot be written any more.
String Reason(lxw_error Error) {
  switch (Error) {
    case LXW_ERROR_MEMORY_MALLOC_FAILED: return "mémoire insuffisante"_a;
    case LXW_ERROR_CREATING_XLSX_FILE:
    case LXW_ERROR_CREATING_TMPFILE:
    case LXW_ERROR_READING_TMPFILE:
    case LXW_ERROR_ZIP_FILE_OPERATION:
    case LXW_ERROR_ZIP_FILE_ADD:
    case LXW_ERROR_ZIP_CLOSE:
      return "le disque est plein ou ne peut plus être écrit"_a;
    case LXW_ERROR_32_STRING_LENGTH_EXCEEDED:
    case LXW_ERROR_128_STRING_LENGTH_EXCEEDED:
    case LXW_ERROR_255_STRING_LENGTH_EXCEEDED:
    case LXW_ERROR_MAX_STRING_LENGTH_EXCEEDED:
      return "le texte est trop long"_a;
    default: return "erreur " + std::to_string(int(Error)) + " de l'écriture du classeur"_a;
  }
}

void Check(lxw_error Error, const TWorksheet& Sheet, int Row, int Column) {
  if (Error != LXW_NO_ERROR)
    throw EAutomationError("feuille " + Sheet.GetName() + ", cellule " + ColumnLetters(Column) +
                           std::to_string(Row) + " : " + Reason(Error));
}

void WriteCell(lxw_worksheet* Out, const TWorksheet& Sheet, const TSheetCell& Cell, int Row,
               int Column, const std::vector<String>& Formats, TFormats& Made) {
  const TXlsxLibrary& Lib = XlsxLibrary();
  const String& NumberFormat = Formats[Cell.Format];
  lxw_format* Format = Cell.Format ? Made.Get(NumberFormat) : nullptr;
  lxw_row_t r = Row - 1;
  lxw_col_t c = static_cast<lxw_col_t>(Column - 1);
  const Variant& Value = Cell.Value;
  lxw_error Error = LXW_NO_ERROR;
  switch (Value.Type()) {
    case varEmpty:
    case varNull:
      if (Format) Error = Lib.WriteBlank(Out, r, c, Format);
      break;
    case varString:
      Error = Lib.WriteString(Out, r, c, AnsiToUtf8(Value.AsString()).c_str(), Format);
      break;
    case varBoolean:
      Error = Lib.WriteBoolean(Out, r, c, Value.AsBoolean(), Format);
      break;
    case varDate: {
      double Date = Value.AsDate(), Serial = 0;
      bool HasTime = Date != std::floor(Date);
      if (!DateSerial(Date, Serial)) {
        // No serial: the date as text, as the program shows it.
        String Text = FormatDateTime(HasTime ? "dd/mm/yyyy hh:nn:ss" : "dd/mm/yyyy", Date);
        Error = Lib.WriteString(Out, r, c, AnsiToUtf8(Text).c_str(), Format);
        break;
      }
      if (!IsDateTimeFormat(NumberFormat)) Format = Made.Get(HasTime ? DateTimeFormat : DateFormat);
      Error = Lib.WriteNumber(Out, r, c, Serial, Format);
      break;
    }
    default:
      Error = Lib.WriteNumber(Out, r, c, Value.AsDouble(), Format);
      break;
  }
  Check(Error, Sheet, Row, Column);
}

// The save's steps told to its progress: one per cell written, then the packing of the file,
// counted as half the cells (it takes about half the rows' time). Once a stop is asked (false, or
// an exception the progress raised, kept to be passed on), the save ends at the next point where it
// can: at once while the rows are written, once the packing under way ends.
class TSaveSteps {
 public:
  TSaveSteps(const TWorkbook& Book, const TSaveProgress& Progress) : FProgress(Progress) {
    for (const TWorksheet* Sheet : Book.Sheets())
      for (const auto& Row : Sheet->Rows()) FCells += Row.size();
    FPacking = std::max<std::uint64_t>(2, FCells / 2);
  }
  std::uint64_t Total() const { return FCells + FPacking; }
  bool Stopped() const { return FStopped; }
  // Cells more written (a row's).
  void CellsWritten(std::size_t Count) {
    FDone = std::min(FCells, FDone + Count);
    Tell(FDone);
  }
  // The packing under way, Fraction (0 to 1) of it estimated done: told short of its end, which
  // Finished tells.
  void Packing(double Fraction) {
    const auto Step = std::uint64_t(double(FPacking) * std::clamp(Fraction, 0.0, 1.0));
    FDone = std::max(FDone, FCells + std::clamp<std::uint64_t>(Step, 1, FPacking - 1));
    Tell(FDone);
  }
  void Finished() { Tell(FDone = Total()); }
  // Passes on the exception the progress raised, if it did.
  void RethrowRaised() const {
    if (FRaised) std::rethrow_exception(FRaised);
  }

 private:
  void Tell(std::uint64_t Done) {
    // Once an exception ended the save, nothing more is told; after a stop, the telling goes on
    // (the caller's window answers through it) until the save can end.
    if (!FProgress || FRaised) return;
    try {
      if (!FProgress(Done, Total())) FStopped = true;
    } catch (...) {
      FRaised = std::current_exception();
      FStopped = true;
    }
  }

  const TSaveProgress& FProgress;
  std::uint64_t FCells = 0;
  std::uint64_t FPacking = 2;
  std::uint64_t FDone = 0;
  bool FStopped = false;
  std::exception_ptr FRaised;
};

// Thrown inside the filling once a stop is asked: the save ends there.
struct TSaveStopped {};

void WriteSheet(lxw_worksheet* Out, const TWorksheet& Sheet, const std::vector<String>& Formats,
                TFormats& Made, TSaveSteps& Steps) {
  const TXlsxLibrary& Lib = XlsxLibrary();
  if (Sheet.DefaultRowHeight() > 0) Lib.SetDefaultRow(Out, Sheet.DefaultRowHeight(), LXW_FALSE);
  // Row by row, each row's height before its cells: the sheet is written as it goes (the
  // library's constant-memory mode) and a row once left cannot be changed.
  const auto& Heights = Sheet.RowHeights();
  const auto& Rows = Sheet.Rows();
  for (std::size_t r = 0; r < std::max(Rows.size(), Heights.size()); ++r) {
    if (r < Heights.size() && Heights[r] > 0)
      Check(Lib.SetRow(Out, r, Heights[r], nullptr), Sheet, r + 1, 1);
    if (r < Rows.size()) {
      for (std::size_t c = 0; c < Rows[r].size(); ++c)
        WriteCell(Out, Sheet, Rows[r][c], static_cast<int>(r + 1), static_cast<int>(c + 1),
                  Formats, Made);
      Steps.CellsWritten(Rows[r].size());
      if (Steps.Stopped()) throw TSaveStopped();
    }
  }
  if (Sheet.SelectionRow() > 0)
    Lib.SetSelection(Out, Sheet.SelectionRow() - 1,
                            static_cast<lxw_col_t>(Sheet.SelectionColumn() - 1),
                            Sheet.SelectionLastRow() - 1,
                            static_cast<lxw_col_t>(Sheet.SelectionLastColumn() - 1));
}

// Fills Out with the sheets of Book; Out is then closed (written) by the caller.
void Fill(lxw_workbook* Out, const TWorkbook& Book, TSaveSteps& Steps) {
  const TXlsxLibrary& Lib = XlsxLibrary();
  TFormats Made(Out);
  for (const TWorksheet* Sheet : Book.Sheets()) {
    std::string Name = AnsiToUtf8(Sheet->GetName());
    lxw_worksheet* OutSheet = Lib.AddWorksheet(Out, Name.c_str());
    if (!OutSheet) throw EAutomationError("la feuille " + Sheet->GetName() + " ne peut être ajoutée"_a);
    WriteSheet(OutSheet, *Sheet, Book.NumberFormats(), Made, Steps);
    if (Sheet == Book.Active()) Lib.Activate(OutSheet);
  }
}

String Failure(const String& FileName, const String& Why) {
  return "Le classeur n'a pu être enregistré dans "_a + FileName + " : " + Why;
}

// Has the library pack Out into its file (which frees Out), on a thread of its own, while this
// thread tells the progress every few tens of milliseconds, the packing's share estimated from
// Estimate, the time it should take. The library's call cannot be stopped: a stop asked
// meanwhile is taken once it ends.
lxw_error Pack(lxw_workbook* Out, TSaveSteps& Steps, std::chrono::steady_clock::duration Estimate) {
  const TXlsxLibrary& Lib = XlsxLibrary();
  std::packaged_task<lxw_error()> Packing([&Lib, Out] { return Lib.Close(Out); });
  std::future<lxw_error> Result = Packing.get_future();
  std::thread Packer(std::move(Packing));
  const auto Start = std::chrono::steady_clock::now();
  const double Seconds = std::max(0.001, std::chrono::duration<double>(Estimate).count());
  Steps.Packing(0);
  while (Result.wait_for(std::chrono::milliseconds(20)) != std::future_status::ready) {
    const double Elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - Start).count();
    // Past the estimate the bar slows down rather than stopping short of its end.
    Steps.Packing(Elapsed <= Seconds ? 0.9 * Elapsed / Seconds : 1.0 - 0.1 * Seconds / Elapsed);
  }
  Packer.join();
  return Result.get();
}

// Forces the file at Path to the disk, so that the file that replaces the target is whole after
// a power cut too.
bool ForceToDisk(const String& Path) {
  const OsPort::FileHandle Handle = OsPort::OpenFile(Path, OsPort::fmOpenReadWrite | OsPort::fmShareDenyNone);
  if (Handle == OsPort::InvalidHandle) return false;
  const bool Forced = OsPort::FlushFile(Handle);
  OsPort::CloseFile(Handle);
  return Forced;
}

}  // namespace

bool WriteXlsx(const TWorkbook& Book, const String& FileName, const String& WorkFile, const TSaveProgress& Progress) {
  String Folder = ExtractFileDir(FileName);
  if (!Folder.empty() && !DirectoryExists(Folder))
    throw EAutomationError(Failure(FileName, "le dossier " + Folder + " n'existe pas"));
  const TXlsxLibrary& Lib = XlsxLibrary();
  if (!Lib.Error.empty())
    throw EAutomationError(Failure(FileName, "la bibliothèque des classeurs ne peut être chargée : "_a + Lib.Error));
  // Opened here first: a work file that cannot be written is told before anything is built.
  OsPort::FileHandle Handle = OsPort::OpenFile(WorkFile, OsPort::fmOpenWrite | OsPort::fmShareDenyNone);
  if (Handle == OsPort::InvalidHandle)
    throw EAutomationError(Failure(FileName, "le fichier de travail " + WorkFile +
                                                 " ne peut être écrit : "_a + OsPort::LastErrorMessage()));
  OsPort::CloseFile(Handle);

  std::string HostWorkFile = OsPort::HostPath(WorkFile);
  if (HostWorkFile.empty())
    throw EAutomationError(Failure(FileName, "le chemin " + WorkFile + " n'a pas d'équivalent sur le système"_a));
  // The whole workbook is already in memory: the library need not keep a second copy of it.
  lxw_workbook_options Options{};
  Options.constant_memory = LXW_TRUE;
  lxw_workbook* Out = Lib.NewWorkbook(HostWorkFile.c_str(), &Options);
  if (!Out) throw EAutomationError(Failure(FileName, "mémoire insuffisante"_a));
  TSaveSteps Steps(Book, Progress);
  const auto FillStart = std::chrono::steady_clock::now();
  try {
    Fill(Out, Book, Steps);
  } catch (const TSaveStopped&) {
    Lib.Free(Out);
    Steps.RethrowRaised();
    return false;
  } catch (const EAutomationError& E) {
    Lib.Free(Out);
    throw EAutomationError(Failure(FileName, E.Message));
  } catch (...) {
    Lib.Free(Out);
    throw;
  }
  // Writes the file and frees the workbook; the packing takes about half the rows' time.
  const lxw_error Error = Pack(Out, Steps, (std::chrono::steady_clock::now() - FillStart) / 2);
  Steps.RethrowRaised();
  if (Steps.Stopped()) return false;
  if (Error != LXW_NO_ERROR)
    throw EAutomationError(Failure(FileName, "écriture du fichier "_a + WorkFile + " : " + Reason(Error)));
  if (!ForceToDisk(WorkFile))
    throw EAutomationError(Failure(FileName, "écriture du fichier "_a + WorkFile + " : " + OsPort::LastErrorMessage()));
  // The last step, told before the file replaces the target: a stop asked there still writes
  // nothing.
  Steps.Finished();
  Steps.RethrowRaised();
  if (Steps.Stopped()) return false;
  if (!OsPort::RenameFile(WorkFile, FileName, true))
    throw EAutomationError(Failure(FileName, "le fichier ne peut être remplacé : "_a + OsPort::LastErrorMessage()));
  return true;
}
