// This file measures the in-memory table on 100,000 rows of (integer, 40-character text, real):
// filling from another dataset, sorting on the text, and Locate through an index and by scanning,
// with a plain stable sort of the same keys as the yardstick for the sort; and loading a picture
// of 1, 4 and 16 MB into a blob field, with a memory-stream copy of the same bytes as its yardstick.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <map>
#include <memory>
#include <random>

#include "BenchRatios.h"
#include "FieldDefs.h"
#include "TextOrder.h"
#include "qmtMemTable.h"

namespace {

constexpr int Rows = 100000;

String Text(std::mt19937& Rng) {
  static const char Letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
  String S(40, ' ');
  for (char& C : S) C = Letters[Rng() % 52];
  return S;
}

// The source, made once: 100,000 rows appended through the dataset.
TqmtMemTable* Source() {
  static std::unique_ptr<TqmtMemTable> S = [] {
    auto T = std::make_unique<TqmtMemTable>(nullptr);
    T->FieldDefs()->Add("id", ftInteger);
    T->FieldDefs()->Add("name", ftString, 40);
    T->FieldDefs()->Add("value", ftFloat);
    T->Open();
    std::mt19937 Rng(42);
    TField* Id = T->FieldByName("id");
    TField* Name = T->FieldByName("name");
    TField* Value = T->FieldByName("value");
    T->DisableControls();
    for (int I = 0; I < Rows; ++I) {
      T->Append();
      Id->SetAsInteger(I);
      Name->SetAsString(Text(Rng));
      Value->SetAsFloat(I * 0.5);
      T->Post();
    }
    T->EnableControls();
    return T;
  }();
  return S.get();
}

void BM_FillFromDataSet(benchmark::State& State) {
  TqmtMemTable* S = Source();
  for (auto _ : State) {
    TqmtMemTable T(nullptr);
    T.FillFromDataSet(S, mtcpoStructure);
    benchmark::DoNotOptimize(T.RecordCount());
  }
  State.SetItemsProcessed(State.iterations() * Rows);
}
BENCHMARK(BM_FillFromDataSet)->Unit(benchmark::kMillisecond);

void BM_SortOnText(benchmark::State& State) {
  TqmtMemTable* S = Source();
  for (auto _ : State) {
    S->SetIndexFieldNames("");
    S->DeleteIndex("name");
    S->SetIndexFieldNames("name");
    benchmark::DoNotOptimize(S->Indexes()->Current()->Count());
  }
  S->SetIndexFieldNames("");
  S->DeleteIndex("name");
}
BENCHMARK(BM_SortOnText)->Unit(benchmark::kMillisecond);

// The yardstick: the same 100,000 texts in a vector, stable-sorted with the same comparison.
void BM_StableSortOfTheSameKeys(benchmark::State& State) {
  std::mt19937 Rng(42);
  std::vector<String> Keys;
  for (int I = 0; I < Rows; ++I) Keys.push_back(Text(Rng));
  for (auto _ : State) {
    std::vector<String> V = Keys;
    std::stable_sort(V.begin(), V.end(), [](const String& A, const String& B) { return AnsiCompareStr(A, B) < 0; });
    benchmark::DoNotOptimize(V.data());
  }
}
BENCHMARK(BM_StableSortOfTheSameKeys)->Unit(benchmark::kMillisecond);

void BM_LocateIndexed(benchmark::State& State) {
  TqmtMemTable* S = Source();
  S->SetIndexFieldNames("id");
  int I = 0;
  for (auto _ : State) {
    bool Found = S->Locate("id", Variant((I * 7919) % Rows), {});
    benchmark::DoNotOptimize(Found);
    ++I;
  }
  S->SetIndexFieldNames("");
}
BENCHMARK(BM_LocateIndexed)->Unit(benchmark::kMicrosecond);

void BM_LocateScanning(benchmark::State& State) {
  TqmtMemTable* S = Source();
  S->SetIndexFieldNames("");
  S->AutoAddIndexes = false;
  int I = 0;
  for (auto _ : State) {
    bool Found = S->Locate("value", Variant(double((I * 7919) % Rows) * 0.5), {});
    benchmark::DoNotOptimize(Found);
    ++I;
  }
}
BENCHMARK(BM_LocateScanning)->Unit(benchmark::kMicrosecond);

// A picture of Megabytes MB, made once per size.
TMemoryStream* Picture(int Megabytes) {
  static std::map<int, std::unique_ptr<TMemoryStream>> Pictures;
  std::unique_ptr<TMemoryStream>& P = Pictures[Megabytes];
  if (!P) {
    P = std::make_unique<TMemoryStream>();
    P->SetSize(std::int64_t(Megabytes) << 20);
    std::mt19937 Rng(Megabytes);
    auto* Bytes = static_cast<unsigned char*>(P->Memory());
    for (std::int64_t I = 0; I < P->Size(); ++I) Bytes[I] = static_cast<unsigned char>(Rng());
  }
  return P.get();
}

// What the record sheets do before each print: edit the picture table's one record, load the
// picture into its blob field, post.
void BM_LoadPictureIntoBlob(benchmark::State& State, int Megabytes) {
  TMemoryStream* P = Picture(Megabytes);
  TqmtMemTable T(nullptr);
  T.FieldDefs()->Add("image", ftGraphic);
  T.Open();
  T.Append();
  T.Post();
  auto* Image = static_cast<TBlobField*>(T.FieldByName("image"));
  for (auto _ : State) {
    T.Edit();
    Image->LoadFromStream(P);
    T.Post();
  }
  State.SetBytesProcessed(State.iterations() * P->Size());
}
BENCHMARK_CAPTURE(BM_LoadPictureIntoBlob, 1MB, 1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LoadPictureIntoBlob, 4MB, 4)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LoadPictureIntoBlob, 16MB, 16)->Unit(benchmark::kMillisecond);

// The yardstick: the same bytes copied into a new memory stream, as the blob stream reads them.
void BM_CopyPictureIntoMemoryStream(benchmark::State& State, int Megabytes) {
  TMemoryStream* P = Picture(Megabytes);
  for (auto _ : State) {
    TMemoryStream Copy;
    Copy.CopyFrom(P, 0);
    benchmark::DoNotOptimize(Copy.Memory());
  }
  State.SetBytesProcessed(State.iterations() * P->Size());
}
BENCHMARK_CAPTURE(BM_CopyPictureIntoMemoryStream, 1MB, 1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_CopyPictureIntoMemoryStream, 4MB, 4)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_CopyPictureIntoMemoryStream, 16MB, 16)->Unit(benchmark::kMillisecond);

[[maybe_unused]] const bool kRatios =
    AddBenchRatio({"index on 100,000 texts / stable sort of the same keys", "BM_SortOnText", "BM_StableSortOfTheSameKeys", 0}) &&
    AddBenchRatio({"1 MB picture into a blob / memory-stream copy", "BM_LoadPictureIntoBlob/1MB",
                   "BM_CopyPictureIntoMemoryStream/1MB", 2}) &&
    AddBenchRatio({"4 MB picture into a blob / memory-stream copy", "BM_LoadPictureIntoBlob/4MB",
                   "BM_CopyPictureIntoMemoryStream/4MB", 2}) &&
    AddBenchRatio({"16 MB picture into a blob / memory-stream copy", "BM_LoadPictureIntoBlob/16MB",
                   "BM_CopyPictureIntoMemoryStream/16MB", 2}) &&
    // Linear: each size stays within 2x of a copy of the same bytes. Between sizes the memory
    // caches count too (4 MB stays in them, 16 MB does not), so 16 MB against 4 MB is shown beside
    // the copy's own figure, without a target.
    AddBenchRatio({"16 MB picture into a blob / 4 MB", "BM_LoadPictureIntoBlob/16MB", "BM_LoadPictureIntoBlob/4MB", 0}) &&
    AddBenchRatio({"16 MB memory-stream copy / 4 MB", "BM_CopyPictureIntoMemoryStream/16MB",
                   "BM_CopyPictureIntoMemoryStream/4MB", 0});

}  // namespace
