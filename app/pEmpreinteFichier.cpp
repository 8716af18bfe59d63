// This file implements the stamp of a file, TEmpreinteFichier.
#include "pEmpreinteFichier.h"

#include "WinApi.h"

namespace {

std::uint64_t Quad(DWORD Haut, DWORD Bas) { return (std::uint64_t(Haut) << 32) | Bas; }

}  // namespace

bool EmpreinteFichier(const String& Chemin, TEmpreinteFichier& Empreinte) {
  Empreinte = {};
  WIN32_FILE_ATTRIBUTE_DATA Etat;
  if (!::GetFileAttributesExA(Chemin.c_str(), GetFileExInfoStandard, &Etat) ||
      (Etat.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
    return false;
  FILETIME Maintenant;
  ::GetSystemTimeAsFileTime(&Maintenant);
  Empreinte.Taille = Quad(Etat.nFileSizeHigh, Etat.nFileSizeLow);
  Empreinte.Ecriture = Quad(Etat.ftLastWriteTime.dwHighDateTime, Etat.ftLastWriteTime.dwLowDateTime);
  // Three seconds cover the coarsest steps (two seconds); a write time ahead of the clock is never
  // sure either.
  const std::uint64_t TroisSecondes = 3ull * 10000000;
  Empreinte.Sure = Empreinte.Ecriture + TroisSecondes < Quad(Maintenant.dwHighDateTime, Maintenant.dwLowDateTime);
  return true;
}

bool FichierInchange(const TEmpreinteFichier& Lue, const TEmpreinteFichier& Actuelle) {
  return Lue.Sure && Lue.Taille == Actuelle.Taille && Lue.Ecriture == Actuelle.Ecriture;
}
