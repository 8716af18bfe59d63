// Tests of the heap room the start fills: its pages written and kept in the process, and the heap
// serving what is asked next from it. A program of its own, so that the heap is fresh.
#include <gtest/gtest.h>

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "pTasDemarrage.h"

namespace {

// Whether every page of [Debut, Fin) is mapped and resident.
bool PagesPresentes(const char* Debut, const char* Fin) {
  const auto Page = std::size_t(sysconf(_SC_PAGESIZE));
  const std::uintptr_t Premiere = reinterpret_cast<std::uintptr_t>(Debut) / Page * Page;
  const std::size_t Longueur = reinterpret_cast<std::uintptr_t>(Fin) - Premiere;
  std::vector<unsigned char> Etat((Longueur + Page - 1) / Page);
  if (mincore(reinterpret_cast<void*>(Premiere), Longueur, Etat.data()) != 0) return false;
  for (unsigned char E : Etat)
    if (!(E & 1)) return false;
  return true;
}

TEST(TasDemarrage, RoomIsWrittenKeptAndServesWhatIsAskedNext) {
  const std::size_t Octets = 8 << 20;
  TTasDemarrage Tas(Octets);
  Tas.Attendre();
  ASSERT_NE(Tas.Debut(), nullptr);
  // One stretch of the heap, not blocks mapped apart.
  EXPECT_GE(std::size_t(Tas.Fin() - Tas.Debut()), Octets - TTasDemarrage::kBloc);
  EXPECT_LT(std::size_t(Tas.Fin() - Tas.Debut()), Octets + Octets / 8);
  // Given back to the heap, the room stays in the process with its pages written: the heap did
  // not hand it back to the system.
  EXPECT_TRUE(PagesPresentes(Tas.Debut(), Tas.Fin()));
  // The heap carves what is asked next from the room, rather than from new memory.
  const std::size_t Demande = Octets / 4 * 3;
  auto* Bloc = static_cast<char*>(std::malloc(Demande));
  ASSERT_NE(Bloc, nullptr);
  EXPECT_GE(Bloc, Tas.Debut());
  EXPECT_LE(Bloc + Demande, Tas.Fin());
  std::free(Bloc);
}

TEST(TasDemarrage, NoRoomAskedTakesNothing) {
  TTasDemarrage Tas(TTasDemarrage::kBloc - 1);
  Tas.Attendre();
  EXPECT_EQ(Tas.Debut(), nullptr);
  EXPECT_EQ(Tas.Fin(), nullptr);
}

}  // namespace
