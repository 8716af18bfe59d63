// This file implements what the desktop tests of imports share: an inventory file long enough for
// keys to be typed while it is imported, and the text of the box that ends an import.
#pragma once

#include <cstddef>
#include <vector>

#include "ExchangeFile.h"
#include "StrUtils.h"

inline const char* const kFinImportation = "Fin de l'importation";

// An inventory file of Nombre new wetlands 073ASTERS1000, 073ASTERS1001... (each the export of
// 073ASTERS0002 in Source, renamed), long enough for keys to be typed while it is imported or
// exported.
inline String FichierLong(const String& Source, int Nombre) {
  std::vector<String> Lignes = Exchange::SplitLines(Exchange::ReadFileBytes(Source));
  String Contenu;
  for (std::size_t i = 0; i < 4; ++i) Contenu += Lignes[i] + "\r\n";
  const std::vector<String> Corps(Lignes.begin() + 4, Lignes.end() - 1);
  for (int n = 0; n < Nombre; ++n)
    for (const String& Ligne : Corps)
      Contenu += StringReplace(Ligne, "073ASTERS0002", "073ASTERS" + IntToStr(1000 + n), rfReplaceAll) + "\r\n";
  return Contenu + "FIN|INVZH|" + IntToStr(4 + Nombre * int(Corps.size()) + 1) + "|";
}
