// The core's start-up work: the format step that makes a fresh device the first time a library starts in a
// folder without state files, and the preparation of every command.
#include <cstdio>
#include <vector>

#include "construcao.h"
#include "dispimp.h"
#include "memoria_fiscal.h"
#include "nucleo.h"

namespace ktrcb {

namespace {

// What a failed format made is taken away again, so that the next start formats anew.
void desfaz_formatacao() {
  remove_estado(arq::kMemoriaFiscal);
  remove_estado(arq::kImagem);
  remove_estado(arq::kIntervencao);
  remove_estado(arq::kFormatando);
  nucleo.estado_carregado = false;
}

}  // namespace

int formata() {
  const std::vector<uint8_t> memoria_fiscal(static_cast<size_t>(mf::kTamanho), 0xFF);
  const std::vector<uint8_t> imagem_nova(static_cast<size_t>(img::kTamanho), 0);
  if (!grava_estado(arq::kMemoriaFiscal, memoria_fiscal.data(), memoria_fiscal.size()) ||
      !grava_estado(arq::kImagem, imagem_nova.data(), imagem_nova.size())) {
    desfaz_formatacao();
    return KTRCB_MF_FALHA;
  }
  cria_sinalizador(arq::kIntervencao);
  cria_sinalizador(arq::kFormatando);
  // The spool simulator's printer is ready and has paper once formatted.
  if (construcao.simulador) {
    cria_sinalizador(arq::kPronto);
    cria_sinalizador(arq::kPapel);
  }
  carga_estado();
  char fabricacao[9];
  const uint8_t *f = nucleo.instalacao.fabricacao;
  std::snprintf(fabricacao, sizeof fabricacao, "%02X%02X%02X%02X", f[0], f[1], f[2], f[3]);
  const struct {
    char codigo;
    const char *texto;
  } kPassos[] = {{'2', ""}, {'D', ""}, {'E', fabricacao}, {'F', ""}, {'2', ""}, {'0', "Z"}};
  int r = KTRCB_OK;
  for (const auto &p : kPassos) {
    r = despacha(p.codigo - '0', p.texto);
    if (r != KTRCB_OK) break;
  }
  define_resposta(nullptr, 0);
  if (r == KTRCB_OK && !grava_imagem()) r = KTRCB_MF_FALHA;
  if (r != KTRCB_OK) {
    desfaz_formatacao();
    return r;
  }
  remove_estado(arq::kIntervencao);
  remove_estado(arq::kFormatando);
  return KTRCB_OK;
}

}  // namespace ktrcb

void KTRCB_prepara_comando(int flag) {
  using namespace ktrcb;
  // Only a folder without both state files holds a fresh device: an existing fiscal memory is never touched.
  if (flag == 1 && !existe_estado(arq::kMemoriaFiscal) && !existe_estado(arq::kImagem)) formata();
}
