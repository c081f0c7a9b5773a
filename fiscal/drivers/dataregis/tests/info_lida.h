// A numbered information read fresh through the driver, as the tests compare it: its text, or "erro" and the code.
#ifndef DATAREGIS_TESTS_INFO_LIDA_H
#define DATAREGIS_TESTS_INFO_LIDA_H

#include <string>

#include "pvfpbase.h"

namespace dataregistest {

inline std::string info(int codigo) {
  char t[128];
  const int r = ECFIF_le_info(t, codigo);
  return r == 0 ? std::string(t) : "erro " + std::to_string(r);
}

}  // namespace dataregistest

#endif
