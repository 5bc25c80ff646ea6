// MW through the loaded add-in module, on arbitrary bytes as the cell's text.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "addin_module.h"
#include "calculator.h"
#include "excel4v_binding.h"
#include "fuzz_check.h"
#include "standin_host.h"

namespace {
// Filled once by the initializer, then shared by every input, so state the module keeps carries
// over from one input to the next.
AddinModule addin;
}

// Exits when loading fails, since each run calls addin.MW without checking it for null.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  BindExcel4v();
  std::string error;
  if (!LoadAddin(DefaultAddinPath(), addin, error)) {
    std::fprintf(stderr, "mw_fuzz: %s\n", error.c_str());
    std::exit(1);
  }
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The host hands MW a NUL-terminated text.
  const std::string text(reinterpret_cast<const char*>(data), size);
  const XLOPER* answer = addin.MW(text.c_str());
  FUZZ_CHECK(answer != nullptr);
  const double weight = quorlin::CQuorlin(text).Weight();
  // A weight of zero must show as #VALUE!; a positive one must be the identical double, with no
  // tolerance.
  if (weight > 0.0) {
    FUZZ_CHECK(answer->xltype == xltypeNum);
    FUZZ_CHECK(answer->val.num == weight);
  } else {
    FUZZ_CHECK(answer->xltype == xltypeErr);
    FUZZ_CHECK(answer->val.err == xlerrValue);
  }
  // Compares addresses, not values: a repeated call must answer with the same XLOPER.
  FUZZ_CHECK(addin.MW(text.c_str()) == answer);
  return 0;
}
