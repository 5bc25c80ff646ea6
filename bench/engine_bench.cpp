// Cost of a lookup and of a whole formula, and proof that the scan is linear.
#include <benchmark/benchmark.h>

#include <string>

#include "calculator.h"
#include "formula_of_length.h"
#include "symbol_lookup.h"

namespace {

using bench::FormulaOfLength;
using quorlin::CQuorlin;
using quorlin::FindElement;

// What any scanner must do: look every symbol up, read counts, sum weights.
// No composition; the gap to Weight() is the map's cost.
double LowerBoundScan(const std::string& formula) {
  const char* p = formula.data();
  const char* end = p + formula.size();
  double total = 0.0;
  while (p < end) {
    int length = 2;
    // The longer symbol wins, so "Co" is cobalt and not carbon before a stray "o". On the last
    // character the size test keeps the lookup inside the text.
    const quorlin::ElementEntry* entry = end - p >= 2 ? FindElement(p, 2) : nullptr;
    if (entry == nullptr) {
      length = 1;
      entry = FindElement(p, 1);
    }
    if (entry == nullptr) return 0.0;
    p += length;
    int count = 0;
    // Tells a missing count, which means 1, from a written zero: "H" adds 1.00794, "H0" adds
    // nothing.
    bool digits = false;
    for (; p < end && *p >= '0' && *p <= '9'; ++p) {
      digits = true;
      // Nothing stops this at the int range; the benchmark's formulas have counts of at most three
      // digits.
      count = count * 10 + (*p - '0');
    }
    total += (digits ? count : 1) * entry->atomicWeight;
  }
  return total;
}

// The keys mix one- and two-character hits with one miss, "Xx", and are taken in rotation.
void BM_FindElement(benchmark::State& state) {
  const char* const keys[] = {"C", "Cl", "H", "Zn", "Xx", "Co", "O", "Na"};
  std::size_t i = 0;
  for (auto _ : state) {
    const char* key = keys[i++ % std::size(keys)];
    benchmark::DoNotOptimize(FindElement(key, key[1] == '\0' ? 1 : 2));
  }
}
BENCHMARK(BM_FindElement);

void BM_WeightOf(benchmark::State& state, const std::string& formula) {
  // A fresh object each time, because one that has computed answers from its stored weight; the
  // copy of the text is therefore timed too.
  for (auto _ : state) benchmark::DoNotOptimize(CQuorlin(formula).Weight());
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(formula.size()));
}
BENCHMARK_CAPTURE(BM_WeightOf, H2O, std::string("H2O"));
BENCHMARK_CAPTURE(BM_WeightOf, C6H12O6, std::string("C6H12O6"));
BENCHMARK_CAPTURE(BM_WeightOf, Chars255, FormulaOfLength(255));

void BM_Weight(benchmark::State& state) {
  const std::string formula = FormulaOfLength(static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(CQuorlin(formula).Weight());
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * state.range(0));
}
// Each size is ten times the one before, so a linear scan shows a roughly level bytes-per-second
// rate. All are above kInlineFormula, so the formula's copy comes from the heap.
BENCHMARK(BM_Weight)->Arg(1000)->Arg(10000)->Arg(100000)->Arg(1000000);

void BM_LowerBoundScan(benchmark::State& state) {
  const std::string formula = FormulaOfLength(static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(LowerBoundScan(formula));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * state.range(0));
}
// The same sizes as BM_Weight, so the two can be compared row by row.
BENCHMARK(BM_LowerBoundScan)->Arg(1000)->Arg(10000)->Arg(100000)->Arg(1000000);

}  // namespace

BENCHMARK_MAIN();
