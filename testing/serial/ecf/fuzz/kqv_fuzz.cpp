// The simulated KQV printer's frame decoder and argument reader on any bytes from the host.
#include <cstddef>
#include <cstdint>

#include "kqv_quadro.h"

// Feeds each host byte to the KQV frame decoder; for each complete frame it splits the arguments
// into named items, echoes their texts quoted in an answer, and runs the amount and integer
// readers on the raw arguments and sequence, checking none of their results.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *dados, size_t tamanho) {
  simecf::kqv::Decodificador d;
  for (size_t i = 0; i < tamanho; ++i) {
    simecf::kqv::Comando c;
    if (d.recebe(dados[i], &c) != simecf::kqv::Leitura::quadro) continue;
    std::map<std::string, simecf::kqv::Valor> itens;
    simecf::kqv::separa(c.argumentos, &itens);
    std::map<std::string, std::string> eco;
    for (const auto &item : itens) eco[item.first] = simecf::kqv::texto(item.second.texto);
    simecf::kqv::resposta(c.sequencia, 0, eco);
    int64_t v = 0;
    long n = 0;
    bool negativo = false;
    // Two decimals, as the codec reads amounts in cents.
    simecf::kqv::valor(c.argumentos, 2, &v, &negativo);
    simecf::kqv::inteiro(c.sequencia, &n);
  }
  return 0;
}
