// CQuorlin: one chemical formula, its composition and its molecular weight.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory_resource>
#include <string>
#include <string_view>
#include <utility>

#include "element_table.h"

namespace quorlin {

// Symbol to count, in byte-wise order of the symbol. The count of "-" is
// stored negative, so SO4-2 holds {"-", -2}. The nodes come from storage the
// calculator owns; the symbols, one or two characters, live inside their
// strings.
using Composition =
    std::map<std::string, std::int32_t, std::less<>,
             std::pmr::polymorphic_allocator<std::pair<const std::string, std::int32_t>>>;

class CQuorlin {
 public:
  // The longest text the host passes to a worksheet function: a formula up to
  // this long is copied, scanned and composed without touching the heap.
  static constexpr std::size_t kInlineFormula = 255;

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

  // A map node in libstdc++'s layout: the entry beside the tree's colour and
  // three links, each a pointer's width. Another library's larger nodes would
  // reach the heap; the allocation-failure tests would then fail.
  static constexpr std::size_t kNodeBytes = sizeof(Composition::value_type) + 4 * sizeof(void*);

  // Inside the object, so that MW needs nothing but the host's stack: in a host
  // that has run out of memory, not even a throw of bad_alloc can be made
  // safely. The composition holds at most one node per symbol of the table,
  // whatever the formula's length; only a formula longer than the host passes
  // takes its copy from the heap.
  alignas(std::max_align_t) std::array<std::byte, kInlineFormula + 1> formulaBuffer_;
  std::pmr::monotonic_buffer_resource formulaStorage_{formulaBuffer_.data(), formulaBuffer_.size(),
                                                      std::pmr::new_delete_resource()};
  alignas(std::max_align_t) std::array<std::byte, kFilledSlots * kNodeBytes> compositionBuffer_;
  std::pmr::monotonic_buffer_resource compositionStorage_{
      compositionBuffer_.data(), compositionBuffer_.size(), std::pmr::new_delete_resource()};

  std::pmr::string formula_{&formulaStorage_};
  Composition composition_{&compositionStorage_};
  double weight_ = 0.0;
};

}  // namespace quorlin
