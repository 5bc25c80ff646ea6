// CQuorlin: one chemical formula, its composition and its molecular weight.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>

namespace quorlin {

// Symbol to count, in byte-wise order of the symbol. The count of "-" is
// stored negative, so SO4-2 holds {"-", -2}.
using Composition = std::map<std::string, std::int32_t, std::less<>>;

class CQuorlin {
 public:
  // Copies the text and computes nothing yet. The formula ends at its first
  // NUL, as the host's texts do.
  explicit CQuorlin(std::string_view formula) noexcept;

  // Scans the formula into the composition and the weight, unless an earlier
  // call already succeeded. An unreadable formula, or storage running out,
  // leaves the composition empty and the weight 0.0.
  const Composition& Compute() noexcept;

  // The molecular weight; computes first while the composition is empty.
  double Weight() noexcept;

 private:
  bool Scan();

  std::string formula_;
  Composition composition_;
  double weight_ = 0.0;
};

}  // namespace quorlin
