// The Mecaf answer receiver over any byte stream: a complete frame runs from STX to ETX within its limit.
#include <cstddef>
#include <cstdint>

#include "receptor.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *dados, size_t n) {
  if (n == 0) return 0;
  mecaf::Receptor rx((dados[0] & 1) != 0);
  for (size_t i = 1; i < n; ++i) {
    if (rx.recebe(dados[i]) == mecaf::Receptor::COMPLETO) {
      const std::string &q = rx.quadro();
      if (q.size() < 2 || q.size() > mecaf::Receptor::kMaximo || q.front() != '\x02' || q.back() != '\x03') {
        __builtin_trap();
      }
      if (q.size() >= 4) (void)mecaf::byte_hexa(q.data() + 2);
      rx.descarta();
    }
  }
  return 0;
}
