// This file implements TTasDemarrage, the heap room the start fills, written by a bare thread.
#include "pTasDemarrage.h"

#include <linux/futex.h>
#include <sched.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>

namespace {

constexpr std::size_t kPage = 4096;
constexpr std::size_t kPileEcrivain = 64 * 1024;

// Kept for the process above the blocks: the blocks given back join into one free block below it,
// which the heap carves the next allocations from, rather than into the heap's top, which it hands
// back to the system once large enough. A block of the blocks' size, taken right after them, comes
// from the top as they do (a small one may come from a free block anywhere below).
std::vector<void*> Cloisons;

}  // namespace

// What the writer reads and what tells its end. The writer runs on a stack of its own with every
// signal blocked, calls nothing (no library function, nothing that reads the thread's own data,
// which it shares with the thread that started it) and ends by returning, which ends the kernel
// thread; the kernel then clears Fil and wakes whoever waits on it.
struct TTasDemarrage::TEcrivain {
  char* const* Blocs = nullptr;
  std::size_t Nombre = 0;
  void* Pile = nullptr;
  volatile pid_t Fil = 0;

  static int Ecrire(void* Donnees) {
    const auto* E = static_cast<const TEcrivain*>(Donnees);
    for (std::size_t b = 0; b < E->Nombre; ++b) {
      auto* Octets = static_cast<volatile char*>(E->Blocs[b]);
      for (std::size_t i = 0; i < kBloc; i += kPage) Octets[i] = 0;
      Octets[kBloc - 1] = 0;
    }
    return 0;
  }

  bool Demarrer() {
    Pile = mmap(nullptr, kPileEcrivain, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_STACK, -1, 0);
    if (Pile == MAP_FAILED) {
      Pile = nullptr;
      return false;
    }
    // Started with every signal blocked, the writer keeps them so: a handler run on it would take
    // it for the thread whose data it shares.
    sigset_t tous, avant;
    sigfillset(&tous);
    pthread_sigmask(SIG_SETMASK, &tous, &avant);
    const int flags = CLONE_VM | CLONE_FS | CLONE_FILES | CLONE_SIGHAND | CLONE_THREAD | CLONE_SYSVSEM |
                      CLONE_PARENT_SETTID | CLONE_CHILD_CLEARTID;
    const int fil = clone(&Ecrire, static_cast<char*>(Pile) + kPileEcrivain, flags, this, const_cast<pid_t*>(&Fil), nullptr,
                          const_cast<pid_t*>(&Fil));
    pthread_sigmask(SIG_SETMASK, &avant, nullptr);
    if (fil <= 0) {
      munmap(Pile, kPileEcrivain);
      Pile = nullptr;
      return false;
    }
    return true;
  }

  void Attendre() {
    if (Pile == nullptr) return;
    for (pid_t fil = Fil; fil != 0; fil = Fil)
      syscall(SYS_futex, const_cast<pid_t*>(&Fil), FUTEX_WAIT, fil, nullptr, nullptr, 0);
    munmap(Pile, kPileEcrivain);
    Pile = nullptr;
  }
};

TTasDemarrage::TTasDemarrage(std::size_t Octets) {
  const std::size_t Nombre = Octets / kBloc;
  FBlocs.reserve(Nombre);
  for (std::size_t i = 0; i < Nombre; ++i) {
    auto* Bloc = static_cast<char*>(std::malloc(kBloc));
    if (Bloc == nullptr) break;
    FBlocs.push_back(Bloc);
  }
  if (FBlocs.empty()) return;
  if (void* Cloison = std::malloc(kBloc)) Cloisons.push_back(Cloison);
  auto [Min, Max] = std::minmax_element(FBlocs.begin(), FBlocs.end());
  FDebut = *Min;
  FFin = *Max + kBloc;
  FEcrivain = std::make_unique<TEcrivain>();
  FEcrivain->Blocs = FBlocs.data();
  FEcrivain->Nombre = FBlocs.size();
  if (!FEcrivain->Demarrer()) Attendre();
}

TTasDemarrage::~TTasDemarrage() { Attendre(); }

void TTasDemarrage::Attendre() {
  if (FEcrivain) FEcrivain->Attendre();
  for (char* Bloc : FBlocs) std::free(Bloc);
  FBlocs.clear();
}
