// This file implements the work files of the program's writes and their notes beside the base.
//
// The order keeps a run ended at any point findable: the note is written whole and forced to the
// disk before the work file is made, the work file is deleted (or has replaced its target) before
// the note is. So a note names a work file that may exist, and every work file has its note.
#include "WorkFile.h"

#include <cstdint>

#include "Exceptions.h"
#include "FileUtils.h"
#include "StrUtils.h"

namespace {

const char* const NotePattern = "velbor-travail-*.~tmp";
const String NoteStart = "Fichier de travail en cours d'un échange de Velbor :\r\n"_a;
// Far more than a note holds (its first line and a path): a larger file is no note.
constexpr std::int64_t MaxNoteSize = 4096;
constexpr int MaxNotes = 1000;
constexpr int MaxCandidates = 100;

// The base the program opened, beside which the libraries' work files are noted.
String& NamedBase() {
  static String base;
  return base;
}

String NoteName(const String& Folder, int Number) { return Folder + "velbor-travail-" + IntToStr(Number) + ".~tmp"; }

bool NameTaken(const String& Path) { return OsPort::FileExists(Path) || OsPort::DirectoryExists(Path); }

// A work file's name: the operator's file followed by "2", or by "2~" and a number.
bool IsWorkFileName(const String& Path) {
  std::size_t end = Path.size();
  std::size_t tilde = Path.rfind('~');
  if (tilde != String::npos && tilde + 1 < end &&
      Path.find_first_not_of("0123456789", tilde + 1) == String::npos)
    end = tilde;
  return end > 1 && Path[end - 1] == '2';
}

enum class TNote { Whole, CutShort, Other };

// What a note's bytes are: whole, naming WorkFile; cut short, the run having ended while it wrote
// them (before it made its work file); or no note of this program's.
TNote ReadNote(const String& Text, String& WorkFile) {
  if (Text.size() < NoteStart.size())
    return NoteStart.compare(0, Text.size(), Text) == 0 ? TNote::CutShort : TNote::Other;
  if (Text.compare(0, NoteStart.size(), NoteStart) != 0) return TNote::Other;
  const String path = Text.substr(NoteStart.size());
  const std::size_t lineEnd = path.find_first_of("\r\n");
  if (lineEnd == String::npos || (lineEnd + 1 == path.size() && path[lineEnd] == '\r')) return TNote::CutShort;
  if (lineEnd == 0 || lineEnd + 2 != path.size() || path.compare(lineEnd, 2, "\r\n") != 0) return TNote::Other;
  WorkFile = path.substr(0, lineEnd);
  return IsWorkFileName(WorkFile) ? TNote::Whole : TNote::Other;
}

}  // namespace

void SetWorkFileBase(const String& DatabaseFile) { NamedBase() = DatabaseFile; }

const String& WorkFileBase() { return NamedBase(); }

TWorkFile::TWorkFile(const String& Path) : TWorkFile(WorkFileBase(), Path) {}

TWorkFile::TWorkFile(const String& DatabaseFile, const String& Path) {
  RemoveUnfinishedWorkFiles(DatabaseFile);
  const String first = ExpandFileName(Path + "2");
  for (int k = 0; k < MaxCandidates; ++k) {
    const String candidate = k == 0 ? first : first + "~" + IntToStr(k);
    // A name the operator's files hold is never written over: the next one is tried.
    if (NameTaken(candidate)) continue;
    FName = candidate;
    MakeNote(DatabaseFile);
    FFile = OsPort::CreateNewFile(candidate);
    if (FFile != OsPort::InvalidHandle) return;
    const String why = OsPort::LastErrorMessage();
    DropNote();
    FName.clear();
    if (!NameTaken(candidate)) throw EFCreateError("Impossible de créer "_a + candidate + " : " + why);
  }
  throw EFCreateError("Impossible de créer un fichier de travail à côté de "_a + Path + " : " + first +
                      " et les " + IntToStr(MaxCandidates - 1) + " noms qui le suivent sont pris");
}

TWorkFile::~TWorkFile() {
  OsPort::CloseFile(FFile);
  if (OsPort::FileExists(FName)) OsPort::DeleteFile(FName);
  if (!OsPort::FileExists(FName)) {
    DropNote();
  } else {
    // Not deleted (held by another program): the note stays for the next start.
    OsPort::CloseFile(FNoteFile);
  }
}

void TWorkFile::Write(const String& Bytes, bool Flush) {
  const OsPort::FileHandle file = FFile;
  FFile = OsPort::InvalidHandle;
  WriteAndClose(file, FName, Bytes, Flush);
}

void TWorkFile::HandOver() {
  OsPort::CloseFile(FFile);
  FFile = OsPort::InvalidHandle;
}

void TWorkFile::Replace(const String& Target) {
  if (!OsPort::RenameFile(FName, Target, true))
    throw EFCreateError("Impossible de remplacer " + Target + " : " + OsPort::LastErrorMessage());
}

void TWorkFile::MakeNote(const String& DatabaseFile) {
  if (DatabaseFile.empty()) return;
  const String folder = ExtractFilePath(DatabaseFile);
  const String text = NoteStart + FName + "\r\n";
  for (int n = 1; n <= MaxNotes; ++n) {
    const String note = NoteName(folder, n);
    // Readable while held, but never opened alone: RemoveUnfinishedWorkFiles leaves it.
    const OsPort::FileHandle file = OsPort::CreateNewFile(note, OsPort::fmShareDenyWrite);
    if (file == OsPort::InvalidHandle) {
      if (NameTaken(note)) continue;  // another run's, or one kept for its absent folder
      return;                         // the base's folder takes no write
    }
    FNote = note;
    FNoteFile = file;
    if (OsPort::WriteFile(file, text.data(), std::int64_t(text.size())) != std::int64_t(text.size()) ||
        !OsPort::FlushFile(file))
      DropNote();
    return;
  }
}

void TWorkFile::DropNote() {
  OsPort::CloseFile(FNoteFile);
  FNoteFile = OsPort::InvalidHandle;
  if (!FNote.empty()) OsPort::DeleteFile(FNote);
  FNote.clear();
}

void RemoveUnfinishedWorkFiles(const String& DatabaseFile) {
  if (DatabaseFile.empty()) return;
  const String folder = ExtractFilePath(DatabaseFile);
  for (const String& name : OsPort::ListFolder(folder, NotePattern)) {
    const String note = folder + name;
    // Alone, or not at all: a run under way holds its note open.
    const OsPort::FileHandle file = OsPort::OpenFile(note, OsPort::fmOpenRead | OsPort::fmShareExclusive);
    if (file == OsPort::InvalidHandle) continue;
    String text(std::size_t(MaxNoteSize + 1), '\0');
    const std::int64_t read = OsPort::ReadFile(file, text.data(), MaxNoteSize + 1);
    OsPort::CloseFile(file);
    if (read < 0 || read > MaxNoteSize) continue;
    text.resize(std::size_t(read));
    String work;
    const TNote kind = ReadNote(text, work);
    if (kind == TNote::Other) continue;
    if (kind == TNote::Whole) {
      if (OsPort::FileExists(work) && !OsPort::DeleteFile(work)) continue;
      // Its folder gone (a drive removed, a folder renamed), the work file may come back with it.
      if (!OsPort::FileExists(work) && !OsPort::DirectoryExists(ExtractFilePath(work))) continue;
    }
    OsPort::DeleteFile(note);
  }
}
