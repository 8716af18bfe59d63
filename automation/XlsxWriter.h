// This file implements the writing of a workbook of the spreadsheet model as an .xlsx file.
#pragma once

#include <cstdint>
#include <functional>

#include "AnsiString.h"

class TWorkbook;

// Told as a save goes, on the saving thread: the steps done of Total, which never go back; false
// asks the save to stop. Total counts the cells of the workbook, then the packing of the file.
using TSaveProgress = std::function<bool(std::uint64_t Done, std::uint64_t Total)>;

// Writes Book to FileName (a Windows path) through WorkFile, a file its caller made for this save
// (beside FileName, and never a file of the operator's: it is written over), which is forced to
// the disk and replaces FileName only once it is complete. WorkFile stays its caller's: it deletes
// it when the save did not move it over FileName. On failure raises EAutomationError saying what
// failed; FileName is then as it was (absent, or byte for byte the earlier one). Progress, when
// given, is told after each row written and every few tens of milliseconds while the file is
// packed, then once at Total before the file replaces the target; false from it (or an exception
// it raises, passed on) ends the save the same way, with nothing written: then the answer is
// false. While the file is packed (which the library does in one call, on a thread of its own
// here), a stop is taken once the packing ends. The library keeps the rows and the parts of the
// file in temporary files of its own, in the system's temporary folder, each deleted as soon as it
// is made: they go with the process however it ends.
bool WriteXlsx(const TWorkbook& Book, const String& FileName, const String& WorkFile,
               const TSaveProgress& Progress = nullptr);
