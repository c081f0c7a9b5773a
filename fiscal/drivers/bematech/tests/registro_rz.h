// The reduction record as the tests check it: filled with a mark first, then each expected slot compared and
// each slot the layout does not carry found still marked.
#ifndef BEMATECH_TESTS_REGISTRO_RZ_H
#define BEMATECH_TESTS_REGISTRO_RZ_H

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <utility>

#include "pvvalue.h"

namespace bematest {

struct RegistroRz {
  static constexpr int kSlots = 120;
  static constexpr uint64_t kMarca = 0xABABABABABABABABull;

  RegistroRz() { std::memset(slots, 0xAB, sizeof slots); }

  uint64_t operator[](int s) const {
    uint64_t v = 0;
    std::memcpy(&v, slots[s], sizeof v);
    return v;
  }

  void confere(std::initializer_list<std::pair<int, uint64_t>> esperados,
               std::initializer_list<int> intocados = {}) const {
    for (const auto &e : esperados) EXPECT_EQ((*this)[e.first], e.second) << "slot " << e.first;
    for (const int s : intocados) EXPECT_EQ((*this)[s], kMarca) << "slot " << s << " should be left alone";
  }

  BIN8 slots[kSlots];
};

}  // namespace bematest

#endif
