// Vendor results into answer codes, and what a printer failure does: the notice, a pause, the connection dropped.
#include "dispimp_comum.h"
#include "pvfpbase.h"

namespace dispimp {

namespace {

constexpr int kEsperaFalhaMs = 5000;

}  // namespace

bool falha_de_impressora(int codigo) {
  return codigo == 37 || codigo == 39 || codigo == 40 || codigo == 41 || codigo == 43;
}

int classifica(int resultado, const Faixa *tabela, size_t linhas, Conexao &conexao) {
  int codigo = kNaoClassificado;
  for (size_t i = 0; i < linhas; ++i) {
    if (resultado >= tabela[i].de && resultado <= tabela[i].ate) {
      codigo = tabela[i].codigo;
      break;
    }
  }
  if (falha_de_impressora(codigo)) {
    if (conexao.conectada) {
      if (conexao.fecha != nullptr) conexao.fecha();
      ECFIF_avisa_txt_motivo(ECFIF_AVISO_TEXTO, "ImpressoraFalhou");
      KTRCB_espera(kEsperaFalhaMs);
      ECFIF_avisa_txt_motivo(ECFIF_AVISO_LIMPA, nullptr);
    }
    conexao.conectada = false;
  }
  return codigo;
}

}  // namespace dispimp
