// This file implements the work files of the program's writes (TWorkFile): the file an export (the
// exchange files', the spreadsheet's, the grid's, the report engine's) writes before it replaces
// its target, and the import's work list, each beside the operator's file, wherever the operator
// chose it. Each is named in a note beside the base before it is made, so that what a run ended on
// the way (killed, a power cut) left is found and deleted at the next start
// (RemoveUnfinishedWorkFiles), and no file the program did not make is ever deleted.
//
// The notes rely on the system's sharing of an open file (a note held open is left alone by another
// program's start), which the Windows port gives; the host port ignores share modes, so the native
// builds (the exchange operations under the sanitizers and the fuzzers) must not run two programs
// over one base's notes at once, which they never do.
#pragma once

#include "AnsiString.h"
#include "OsPort.h"

class TWorkFile {
 public:
  // Deletes what runs ended on the way left (RemoveUnfinishedWorkFiles), then names in a note
  // beside DatabaseFile, and makes, the work file of Path: Path + "2", or, when a file or folder
  // of the operator's has that name, the first free of Path + "2~1" to Path + "2~99". Raises
  // EFCreateError when it cannot be made. A base folder that takes no note (one that takes no
  // write), or no base at all (DatabaseFile empty), leaves the work file without one: it goes at
  // the run's end all the same.
  TWorkFile(const String& DatabaseFile, const String& Path);
  // The same beside the base the program named as it opened it (SetWorkFileBase): for the
  // libraries' writes, which do not know the base.
  explicit TWorkFile(const String& Path);
  // Deletes the work file when it is still there, then its note.
  ~TWorkFile();
  TWorkFile(const TWorkFile&) = delete;
  TWorkFile& operator=(const TWorkFile&) = delete;

  // The work file's full path.
  const String& Name() const { return FName; }
  // Writes Bytes, the whole file, forced to the disk unless Flush is false (EWriteError).
  void Write(const String& Bytes, bool Flush);
  // Closes the work file, empty, for a writer that opens it by its name (a library that writes
  // its files itself, a stream). It is deleted at the end all the same, unless it has replaced its
  // target.
  void HandOver();
  // Replaces Target by the work file in one step (EFCreateError, Target then as it was).
  void Replace(const String& Target);

 private:
  void MakeNote(const String& DatabaseFile);
  void DropNote();

  String FName;
  OsPort::FileHandle FFile = OsPort::InvalidHandle;
  // The note, held open while the run lasts: another program's start leaves it alone.
  String FNote;
  OsPort::FileHandle FNoteFile = OsPort::InvalidHandle;
};

// Names the base beside which the work files made without one are noted (TWorkFile(Path)): the
// program calls it as it opens its base, before anything is exported. Empty (as until then): none,
// and such work files have no note.
void SetWorkFileBase(const String& DatabaseFile);
const String& WorkFileBase();

// Deletes the work files named by the notes beside DatabaseFile, then the notes: what runs ended
// on the way left. A note another run holds (a second program at work) is left, as is the work
// file it names; so is a note whose work file lies in a folder that is not there (a drive
// removed) or cannot be deleted, to be tried again at the next start. A note cut short (the run
// ended while writing it, before it made its work file) is deleted alone. A file of the notes'
// names that no run wrote is left. Nothing for an empty DatabaseFile.
void RemoveUnfinishedWorkFiles(const String& DatabaseFile);
