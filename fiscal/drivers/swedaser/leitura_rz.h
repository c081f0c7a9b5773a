// The totals of one Z reduction as the printer dumps them (command 59 and "++" blocks), and the folding of the
// fiscal memory's accented capitals. Plain code over the answers' text, fuzzed on its own.
#ifndef SWEDASER_LEITURA_RZ_H
#define SWEDASER_LEITURA_RZ_H

#include <cstdint>

namespace swedaser {

constexpr int kTamListaRz = 900;   // the work text: 39 entries of 23 characters and a little more
constexpr int kEntradasRz = 39;

// A fiscal-memory character folded to plain text (1.15 prints ISO-8859-1, the others their own codes).
int converte_carac_mf(int caracter, bool f115);

// The entry list gathered from the blocks, and the record's slots (8-byte numbers) filled from them.
class ListaRz {
 public:
  // texto holds capacidade + 1 bytes.
  ListaRz(char *texto, int capacidade);
  // Block n (from 1) of the dump, its text t (tamanho characters, indicator first): block 1 the counters and the
  // date, block 3 the grand totals and the first entries, blocks 4 on more entries, kept while the work text has
  // room.
  void bloco(int n, const char *t, int tamanho, uint64_t *slot);
  // The entries into the slots: the twelve fixed tags, then the "T" and "S" rates (20 of each at most).
  void le_entradas(uint64_t *slot) const;

 private:
  void acrescenta(const char *t, int tamanho);
  char *texto_;
  int capacidade_;
  int n_ = 0;
};

}  // namespace swedaser

#endif
