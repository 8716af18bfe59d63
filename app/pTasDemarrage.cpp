// This file implements TTasDemarrage, the heap room the start fills, written on a worker thread.
#include "pTasDemarrage.h"

#include <algorithm>
#include <cstdlib>

namespace {

constexpr std::size_t kPage = 4096;

// Kept for the process above the blocks: the blocks given back join into one free block below it,
// which the heap carves the next allocations from, rather than into the heap's top, which it hands
// back to the system once large enough. A block of the blocks' size, taken right after them, comes
// from the top as they do (a small one may come from a free block anywhere below).
std::vector<void*> Cloisons;

void EcrireEtRendre(std::vector<char*> Blocs) {
  for (char* Bloc : Blocs) {
    auto* Octets = static_cast<volatile char*>(Bloc);
    for (std::size_t i = 0; i < TTasDemarrage::kBloc; i += kPage) Octets[i] = 0;
    Octets[TTasDemarrage::kBloc - 1] = 0;
    std::free(Bloc);
  }
}

}  // namespace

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
  try {
    FOuvrier = std::thread(EcrireEtRendre, FBlocs);
  } catch (...) {
    for (char* Bloc : FBlocs) std::free(Bloc);
  }
  FBlocs.clear();
}

TTasDemarrage::~TTasDemarrage() { Attendre(); }

void TTasDemarrage::Attendre() {
  if (FOuvrier.joinable()) FOuvrier.join();
}
