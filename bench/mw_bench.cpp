// MW as the host calls it: the exported function of the loaded module, on the
// engine benchmark's formulas.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "addin_module.h"
#include "excel4v_binding.h"
#include "formula_of_length.h"

namespace {

AddinModule& Addin() {
  static AddinModule module = [] {
    BindExcel4v();
    AddinModule loaded;
    std::string error;
    if (!LoadAddin(DefaultAddinPath(), loaded, error)) std::fprintf(stderr, "%s\n", error.c_str());
    return loaded;
  }();
  return module;
}

void BM_MW(benchmark::State& state, const std::string& formula) {
  const TextFunction mw = Addin().MW;
  if (mw == nullptr) {
    state.SkipWithError("the add-in did not load");
    return;
  }
  for (auto _ : state) benchmark::DoNotOptimize(mw(formula.c_str()));
}
BENCHMARK_CAPTURE(BM_MW, H2O, std::string("H2O"));
BENCHMARK_CAPTURE(BM_MW, C6H12O6, std::string("C6H12O6"));
BENCHMARK_CAPTURE(BM_MW, Chars255, bench::FormulaOfLength(255));

}  // namespace

BENCHMARK_MAIN();
