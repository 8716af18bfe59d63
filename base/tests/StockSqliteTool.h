// This file implements the running of the stock sqlite3 tool over a test database, with the
// program's collation extension loaded, as an operator runs it beside the program (README): what
// another tool computes and checks, with none of the program's code but the extension.
//
// A test program that uses it links the CMake target velbor_test_database, which gives the
// extension's path (VELBOR_COLLATION_EXTENSION), and depends on velbor_host_tools, which builds it.
#pragma once

#include <cstdio>
#include <string>

#include "AnsiString.h"
#include "OsPort.h"

namespace StockSqliteTool {

// What the tool prints, its errors included, for the statements Sql (1252) run on the database at
// the Windows path Database, without its last line end: "ok" for a sound file's integrity check.
inline String Run(const String& Database, const String& Sql) {
  auto Quoted = [](const std::string& Text) {
    std::string quoted = "'";
    for (char c : Text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
  };
  std::string extension = VELBOR_COLLATION_EXTENSION;
  if (extension.size() > 3 && extension.compare(extension.size() - 3, 3, ".so") == 0) extension.resize(extension.size() - 3);
  const std::string command = "sqlite3 -batch -bail " + Quoted(OsPort::HostPath(Database)) + " -cmd " +
                              Quoted(".load " + extension) + " " + Quoted(AnsiToUtf8(Sql)) + " 2>&1";
  std::string output;
  if (FILE* pipe = popen(command.c_str(), "r")) {
    char buffer[4096];
    std::size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, n);
    if (pclose(pipe) != 0 && output.empty()) output = "<sqlite3 failed>";
  } else {
    output = "<sqlite3 not started>";
  }
  while (!output.empty() && (output.back() == '\n' || output.back() == '\r')) output.pop_back();
  return Utf8ToAnsi(output);
}

// The tool's integrity check of the whole file: "ok", or what it finds.
inline String IntegrityCheck(const String& Database) { return Run(Database, "PRAGMA integrity_check"); }

}  // namespace StockSqliteTool
