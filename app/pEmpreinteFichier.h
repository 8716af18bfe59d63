// This file declares TEmpreinteFichier, the stamp of a file (its size and last write time) by which
// a file read before is known to be unchanged without being read again.
#pragma once

#include <cstdint>

#include "AnsiString.h"

struct TEmpreinteFichier {
  std::uint64_t Taille = 0;
  std::uint64_t Ecriture = 0;  // the last write time, in steps of 100 ns
  // Whether a later writing of the file changes its stamp: a write time counts in the file
  // system's steps (two seconds on some, a clock tick on others), so a file written within the last
  // seconds may be written again with the same size and write time.
  bool Sure = false;
};

// The stamp of the file at Chemin now, taken before reading it; false when there is no such file.
bool EmpreinteFichier(const String& Chemin, TEmpreinteFichier& Empreinte);

// Whether a file read with the stamp Lue is still as read, its stamp being Actuelle now.
bool FichierInchange(const TEmpreinteFichier& Lue, const TEmpreinteFichier& Actuelle);
