// This file implements the writing of a workbook of the spreadsheet model as an .xlsx file.
#pragma once

#include <cstdint>
#include <functional>

#include "AnsiString.h"

class TWorkbook;

// Told as a save goes, on the saving thread: the steps done of Total, which never go back; false
// asks the save to stop. Total counts the cells of the workbook, then the packing of the file.
using TSaveProgress = std::function<bool(std::uint64_t Done, std::uint64_t Total)>;

// Writes Book to FileName (a Windows path) through a temporary file beside it, which replaces the
// file only once it is complete. On failure raises EAutomationError saying what failed; the file
// is then as it was (absent, or byte for byte the earlier one) and no temporary file is left.
// Progress, when given, is told after each row written and every few tens of milliseconds while
// the file is packed, then once at Total before the file replaces the target; false from it (or
// an exception it raises, passed on) ends the save the same way, with nothing written: then the
// answer is false. While the file is packed (which the library does in one call, on a thread of its
// own here), a stop is taken once the packing ends.
bool WriteXlsx(const TWorkbook& Book, const String& FileName, const TSaveProgress& Progress = nullptr);
