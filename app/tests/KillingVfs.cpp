// This file implements the killing file layer of the tests (see KillingVfs.h).
#include "KillingVfs.h"

#include <sqlite3.h>

#include "OsPort.h"

#include <signal.h>
#include <unistd.h>

#include <cstring>
#include <string>

namespace KillingVfs {
namespace {

// Null until the first Install, which also makes it the sign that the layer is already registered.
sqlite3_vfs* Real = nullptr;
sqlite3_vfs Layer;
// Writes, truncations, syncs, deletions and the port's changes share this one numbering, which
// starts at 1 after each Install.
long long Counted = 0;
long long KillAt = 0;
std::string Watched;
// Zero means that no operation on a watched file has been counted yet, since the numbering starts
// at 1.
long long FirstWatched = 0;
long long LastWatched = 0;
std::vector<long long> PortOperations;

bool IsWatched(const char* Name) { return !Watched.empty() && Name != nullptr && std::strstr(Name, Watched.c_str()) != nullptr; }

// Callers in this layer count before they forward, so the fatal operation is never carried out:
// with KillAt at 5, four operations reach the default layer and the fifth does not. SIGKILL cannot
// be caught, so no destructor or exit handler tidies up. A KillAt of 0 only counts.
void Count(bool OnWatched) {
  ++Counted;
  if (OnWatched && FirstWatched == 0) FirstWatched = Counted;
  if (OnWatched) LastWatched = Counted;
  if (KillAt > 0 && Counted >= KillAt) kill(getpid(), SIGKILL);
}

// A file of this layer: the default layer's file follows it in the same block.
struct TFile {
  // Must stay the first member: SQLite hands back a sqlite3_file pointer, which is cast to TFile.
  sqlite3_file Base;
  sqlite3_file* Inner;
  bool Watched;
};

sqlite3_file* Inner(sqlite3_file* File) { return reinterpret_cast<TFile*>(File)->Inner; }
void Count(sqlite3_file* File) { Count(reinterpret_cast<TFile*>(File)->Watched); }

int Close(sqlite3_file* F) { return Inner(F)->pMethods->xClose(Inner(F)); }
int Read(sqlite3_file* F, void* Buffer, int Size, sqlite3_int64 Offset) {
  return Inner(F)->pMethods->xRead(Inner(F), Buffer, Size, Offset);
}
int Write(sqlite3_file* F, const void* Buffer, int Size, sqlite3_int64 Offset) {
  Count(F);
  return Inner(F)->pMethods->xWrite(Inner(F), Buffer, Size, Offset);
}
int Truncate(sqlite3_file* F, sqlite3_int64 Size) {
  Count(F);
  return Inner(F)->pMethods->xTruncate(Inner(F), Size);
}
int Sync(sqlite3_file* F, int Flags) {
  Count(F);
  return Inner(F)->pMethods->xSync(Inner(F), Flags);
}
// Forwarded uncounted, like the reads and locks, so that these calls do not shift the numbers of
// the changes.
int FileSize(sqlite3_file* F, sqlite3_int64* Size) { return Inner(F)->pMethods->xFileSize(Inner(F), Size); }
int Lock(sqlite3_file* F, int Level) { return Inner(F)->pMethods->xLock(Inner(F), Level); }
int Unlock(sqlite3_file* F, int Level) { return Inner(F)->pMethods->xUnlock(Inner(F), Level); }
int CheckReservedLock(sqlite3_file* F, int* Out) { return Inner(F)->pMethods->xCheckReservedLock(Inner(F), Out); }
int FileControl(sqlite3_file* F, int Op, void* Arg) { return Inner(F)->pMethods->xFileControl(Inner(F), Op, Arg); }
int SectorSize(sqlite3_file* F) { return Inner(F)->pMethods->xSectorSize(Inner(F)); }
int DeviceCharacteristics(sqlite3_file* F) { return Inner(F)->pMethods->xDeviceCharacteristics(Inner(F)); }

// Version 1: no shared memory (the journal is a rollback journal) and no memory mapping, so that
// every change goes through Write.
const sqlite3_io_methods kMethods = {
    1, Close, Read, Write, Truncate, Sync, FileSize, Lock, Unlock, CheckReservedLock, FileControl, SectorSize,
    DeviceCharacteristics,
    nullptr, nullptr, nullptr, nullptr,  // the shared memory of later versions
    nullptr, nullptr};                   // their memory mapping

int Open(sqlite3_vfs*, const char* Name, sqlite3_file* File, int Flags, int* OutFlags) {
  auto* file = reinterpret_cast<TFile*>(File);
  file->Inner = reinterpret_cast<sqlite3_file*>(file + 1);
  // Decided once, at opening: a later Watch does not alter files already open. SQLite passes a
  // null name for a temporary file, which is then not watched.
  file->Watched = IsWatched(Name);
  int rc = Real->xOpen(Real, Name, file->Inner, Flags, OutFlags);
  // SQLite calls xClose even after a failed open if pMethods is set, so it is set only when the
  // inner file has methods to forward to.
  file->Base.pMethods = file->Inner->pMethods != nullptr ? &kMethods : nullptr;
  return rc;
}
int Delete(sqlite3_vfs*, const char* Name, int SyncDir) {
  Count(IsWatched(Name));
  return Real->xDelete(Real, Name, SyncDir);
}
int Access(sqlite3_vfs*, const char* Name, int Flags, int* Out) { return Real->xAccess(Real, Name, Flags, Out); }
int FullPathname(sqlite3_vfs*, const char* Name, int Size, char* Out) {
  return Real->xFullPathname(Real, Name, Size, Out);
}
int Randomness(sqlite3_vfs*, int Size, char* Out) { return Real->xRandomness(Real, Size, Out); }
int Sleep(sqlite3_vfs*, int Microseconds) { return Real->xSleep(Real, Microseconds); }
int CurrentTime(sqlite3_vfs*, double* Out) { return Real->xCurrentTime(Real, Out); }
int GetLastError(sqlite3_vfs*, int Size, char* Out) { return Real->xGetLastError(Real, Size, Out); }
int CurrentTimeInt64(sqlite3_vfs*, sqlite3_int64* Out) { return Real->xCurrentTimeInt64(Real, Out); }

}  // namespace

// A further call only restarts the count with a new limit; the watched range and the port's list
// keep their values until Watch and CountPortChanges.
void Install(long long KillBefore) {
  KillAt = KillBefore;
  Counted = 0;
  if (Real != nullptr) return;
  // Must come before the registration below, which makes Layer the default: looked up afterwards,
  // Real would be Layer itself and each forwarded call would recurse.
  Real = sqlite3_vfs_find(nullptr);
  Layer = sqlite3_vfs{};
  Layer.iVersion = 2;
  // SQLite allocates this many bytes per file: a TFile of 24 bytes before a default file of 120
  // asks for 144.
  Layer.szOsFile = int(sizeof(TFile)) + Real->szOsFile;
  Layer.mxPathname = Real->mxPathname;
  Layer.zName = "velbor-killing";
  Layer.xOpen = Open;
  Layer.xDelete = Delete;
  Layer.xAccess = Access;
  Layer.xFullPathname = FullPathname;
  Layer.xRandomness = Randomness;
  Layer.xSleep = Sleep;
  Layer.xCurrentTime = CurrentTime;
  Layer.xGetLastError = GetLastError;
  Layer.xCurrentTimeInt64 = CurrentTimeInt64;
  // The 1 makes it the default, so connections that name no layer pass through it.
  sqlite3_vfs_register(&Layer, 1);
}

long long Operations() { return Counted; }

// Matches any part of a path, so "base.db" also covers "base.db-journal". An empty string watches
// nothing.
void Watch(const char* NamePart) {
  Watched = NamePart;
  FirstWatched = LastWatched = 0;
}

long long FirstWatchedOperation() { return FirstWatched; }
long long LastWatchedOperation() { return LastWatched; }

void CountPortChanges() {
  PortOperations.clear();
  OsPort::SetChangeHook([] {
    // Noted before Count, which may not return: after seven operations the change is listed as 8,
    // the number Count then gives it.
    PortOperations.push_back(Counted + 1);
    Count(false);
  });
}

// Refers to the live list, which grows with further changes and is emptied by the next
// CountPortChanges.
const std::vector<long long>& PortChanges() { return PortOperations; }

}  // namespace KillingVfs
