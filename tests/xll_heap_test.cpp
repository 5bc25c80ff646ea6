// quorlin.xll in a process that runs out of memory while a cell is computed:
// the file's own imports of malloc, calloc, realloc and _aligned_malloc (what
// its aligned operator new calls) from msvcrt.dll are pointed at functions
// that fail from the k-th call on. MW must answer as it
// does with memory, the process must live, and the next call must answer right.
#include <windows.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "addin_module.h"
#include "calculator.h"
#include "exact_answer.h"
#include "formula_cases.h"
#include "windows_test_report.h"

namespace {

using MallocFunction = void*(__cdecl*)(std::size_t);
using CallocFunction = void*(__cdecl*)(std::size_t, std::size_t);
using ReallocFunction = void*(__cdecl*)(void*, std::size_t);
using AlignedMallocFunction = void*(__cdecl*)(std::size_t, std::size_t);

MallocFunction realMalloc = nullptr;
CallocFunction realCalloc = nullptr;
ReallocFunction realRealloc = nullptr;
AlignedMallocFunction realAlignedMalloc = nullptr;

long heapCalls = 0;
long failFrom = 0;  // 0: none fails

bool NextCallFails() { return ++heapCalls >= failFrom && failFrom != 0; }
void* __cdecl FailingMalloc(std::size_t bytes) {
  return NextCallFails() ? nullptr : realMalloc(bytes);
}
void* __cdecl FailingCalloc(std::size_t count, std::size_t bytes) {
  return NextCallFails() ? nullptr : realCalloc(count, bytes);
}
void* __cdecl FailingRealloc(void* p, std::size_t bytes) {
  return NextCallFails() ? nullptr : realRealloc(p, bytes);
}
void* __cdecl FailingAlignedMalloc(std::size_t bytes, std::size_t alignment) {
  return NextCallFails() ? nullptr : realAlignedMalloc(bytes, alignment);
}

// Points the module's import of `name` from msvcrt.dll at `replacement` and
// answers the function it called before, or nullptr when it has no such import.
void* RedirectImport(HMODULE module, const char* name, void* replacement) {
  auto* const base = reinterpret_cast<BYTE*>(module);
  const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
  const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
  const IMAGE_DATA_DIRECTORY& imports =
      nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
  for (auto* library =
           reinterpret_cast<const IMAGE_IMPORT_DESCRIPTOR*>(base + imports.VirtualAddress);
       library->Name != 0; ++library) {
    if (_stricmp(reinterpret_cast<const char*>(base + library->Name), "msvcrt.dll") != 0) {
      continue;
    }
    auto* names = reinterpret_cast<const IMAGE_THUNK_DATA*>(base + library->OriginalFirstThunk);
    auto* slots = reinterpret_cast<IMAGE_THUNK_DATA*>(base + library->FirstThunk);
    for (; names->u1.AddressOfData != 0; ++names, ++slots) {
      if (IMAGE_SNAP_BY_ORDINAL(names->u1.Ordinal)) continue;
      const auto* byName =
          reinterpret_cast<const IMAGE_IMPORT_BY_NAME*>(base + names->u1.AddressOfData);
      if (std::strcmp(reinterpret_cast<const char*>(byName->Name), name) != 0) continue;
      DWORD protection = 0;
      VirtualProtect(&slots->u1.Function, sizeof slots->u1.Function, PAGE_READWRITE, &protection);
      void* const original = reinterpret_cast<void*>(slots->u1.Function);
      slots->u1.Function = reinterpret_cast<ULONG_PTR>(replacement);
      VirtualProtect(&slots->u1.Function, sizeof slots->u1.Function, protection, &protection);
      return original;
    }
  }
  return nullptr;
}

}  // namespace

int main() {
  CTestReport report;
  AddinModule addin;
  std::string error;
  if (!report.Check(LoadAddin(DefaultAddinPath(), addin, error), "load", error.c_str())) {
    return report.Finish();
  }
  const auto module = static_cast<HMODULE>(addin.handle);
  realMalloc = reinterpret_cast<MallocFunction>(
      RedirectImport(module, "malloc", reinterpret_cast<void*>(&FailingMalloc)));
  realCalloc = reinterpret_cast<CallocFunction>(
      RedirectImport(module, "calloc", reinterpret_cast<void*>(&FailingCalloc)));
  realRealloc = reinterpret_cast<ReallocFunction>(
      RedirectImport(module, "realloc", reinterpret_cast<void*>(&FailingRealloc)));
  realAlignedMalloc = reinterpret_cast<AlignedMallocFunction>(
      RedirectImport(module, "_aligned_malloc", reinterpret_cast<void*>(&FailingAlignedMalloc)));
  if (!report.Check(realMalloc != nullptr, "the file imports malloc from msvcrt.dll")) {
    return report.Finish();
  }

  // The redirection sees the file's heap: a text longer than the host passes
  // has its copy made there.
  const std::string longer(300, 'C');
  heapCalls = 0;
  report.Check(AnswerOf(addin.MW(longer.c_str())).type == xltypeNum && heapCalls > 0,
               "a text of 300 bytes is weighed with the heap, through the redirected imports");

  std::vector<std::string> texts;
  for (const FormulaCase& c : FormulaCases()) texts.push_back(c.formula);
  texts.push_back(EverySymbolFormula());
  const ExactAnswer water = AnswerOf(addin.MW("H2O"));
  for (const std::string& text : texts) {
    const std::string label = "\"" + text + "\"";
    heapCalls = 0;
    const ExactAnswer withMemory = AnswerOf(addin.MW(text.c_str()));
    report.Check(heapCalls == 0, "no heap with memory", label.c_str());
    const double weight = quorlin::CQuorlin(text).Weight();
    report.Check(weight > 0.0 ? withMemory == ExactAnswer{xltypeNum, weight, 0}
                              : withMemory == ExactAnswer{xltypeErr, 0.0, xlerrValue},
                 "the engine's answer", label.c_str());
    for (long k = 1; k <= 12; ++k) {
      const std::string detail = label + " failing from heap call " + std::to_string(k);
      heapCalls = 0;
      failFrom = k;
      const ExactAnswer without = AnswerOf(addin.MW(text.c_str()));
      failFrom = 0;
      report.Check(without == withMemory, "the same answer", detail.c_str());
      report.Check(AnswerOf(addin.MW("H2O")) == water, "the next call", detail.c_str());
    }
  }
  UnloadAddin(addin);
  return report.Finish();
}
