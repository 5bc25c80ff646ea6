// MW as the host calls it: the exported function of the loaded module, on the
// engine benchmark's formulas.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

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

// The formulas of the file given with --batch, one a line, in memory: MW on
// each in turn, as mw weighs them, without reading, echoing or formatting.
std::vector<std::string>& Batch() {
  static std::vector<std::string> formulas;
  return formulas;
}

void BM_MWOnBatch(benchmark::State& state) {
  const TextFunction mw = Addin().MW;
  const std::vector<std::string>& formulas = Batch();
  if (mw == nullptr || formulas.empty()) {
    state.SkipWithError(mw == nullptr ? "the add-in did not load" : "no --batch=FILE given");
    return;
  }
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(mw(formulas[i].c_str()));
    if (++i == formulas.size()) i = 0;
  }
}
BENCHMARK(BM_MWOnBatch);

}  // namespace

int main(int argc, char** argv) {
  std::vector<char*> rest;
  for (int i = 0; i < argc; ++i) {
    const std::string word = argv[i];
    if (word.rfind("--batch=", 0) != 0) {
      rest.push_back(argv[i]);
      continue;
    }
    std::ifstream file(word.substr(8));
    for (std::string line; std::getline(file, line);) Batch().push_back(line);
  }
  int count = static_cast<int>(rest.size());
  benchmark::Initialize(&count, rest.data());
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
