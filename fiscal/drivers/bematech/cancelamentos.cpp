// Cancellation of an item by its position, of the receipt being issued and of the previous receipt.
#include <cstdio>
#include <cstring>

#include "venda_internal.h"

namespace bema {

namespace {

using fpcomum::ou_null;

int chama_sem_argumentos(const Funcao &f) {
  FnVazia cancela;
  const int r = pega_funcao(&cancela, f.slot, f.nome);
  if (r != 0) return r;
  return mapeia_resultado(cancela(), f.nome);
}

// The MFD cancellation names the consumer; a field never given goes as an empty text.
int cancela_mfd() {
  const Bloco &b = bloco();
  auto ou_ausente = [](const char *campo) { return campo[0] != '\0' ? campo : nullptr; };
  char doc[24], nome[32], endereco[80];
  fpcomum::formata_consumidor(doc, nome, endereco, ou_ausente(b.cons_documento), ou_ausente(b.cons_nome),
                              ou_ausente(b.cons_endereco));
  FnConstTexto3 cancela;
  const int r = pega_funcao(&cancela, S_CANCELA_CUPOM_MFD, "Bematech_FI_CancelaCupomMFD");
  if (r != 0) return r;
  return mapeia_resultado(cancela(doc, nome, endereco), "Bematech_FI_CancelaCupomMFD");
}

int cancela_anterior_mp4200() {
  FnTexto numero;
  int r = pega_funcao(&numero, S_NUMERO_CUPOM_CV0909, "Bematech_FI_NumeroCupomCV0909");
  if (r != 0) return r;
  char coo[32] = "";
  const int v = numero(coo);
  log(LOG_FORNECEDOR, "Bematech_FI_NumeroCupomCV0909(%s)=%d(*).", coo, v);
  r = mapeia_resultado(v, "Bematech_FI_NumeroCupomCV0909");
  if (r != 0) return r;
  coo[9] = '\0';
  FnConstTexto cancela;
  r = pega_funcao(&cancela, S_CANCELA_CUPOM_CV0909, "Bematech_FI_CancelaCupomCV0909");
  if (r != 0) return r;
  return mapeia_resultado(cancela(coo), "Bematech_FI_CancelaCupomCV0909");
}

// One receipt cancellation; the first-generation and MFD printers decide themselves which receipt it hits.
int cancela_cupom(const char *nome, int32_t repeticao, bool anterior) {
  log(LOG_ENTRADA, "%s()...", nome);
  zera_repeticao();
  int r = abre_porta();
  if (r == 0) {
    if (primeira_geracao()) {
      r = chama_sem_argumentos({S_CANCELA_CUPOM, "Bematech_FI_CancelaCupom"});
    } else if (!mp4200()) {
      r = cancela_mfd();
    } else if (anterior) {
      r = cancela_anterior_mp4200();
    } else {
      r = chama_sem_argumentos({S_CANCELA_CUPOM_ATUAL_CV0909, "Bematech_FI_CancelaCupomAtualCV0909"});
    }
  }
  log(LOG_RESULTADO, "%s()=%d.", nome, r);
  if (r != 0) marca_repeticao(repeticao);
  return r;
}

}  // namespace

}  // namespace bema

using namespace bema;

extern "C" {

int ECFIF_canc_it_posic(unsigned int item) {
  log(LOG_ENTRADA, "canc_it_posic(%u)...", item);
  zera_repeticao();
  bloco().item_posicao = static_cast<int32_t>(item);
  marca_alterado();
  int r = abre_porta();
  if (r == 0) {
    char posicao[8];
    std::snprintf(posicao, sizeof posicao, "%03u", item % 1000);
    FnConstTexto cancela;
    r = pega_funcao(&cancela, S_CANCELA_ITEM_GENERICO, "Bematech_FI_CancelaItemGenerico");
    if (r == 0) r = mapeia_resultado(cancela(posicao), "Bematech_FI_CancelaItemGenerico");
  }
  log(LOG_RESULTADO, "canc_it_posic(%u)=%d.", item, r);
  if (r != 0) marca_repeticao(REP_CANC_IT_POSIC);
  return r;
}

int ECFIF_canc_cupom(void) { return cancela_cupom("canc_cupom", REP_CANC_CUPOM, false); }
int ECFIF_canc_anterior(void) { return cancela_cupom("canc_anterior", REP_CANC_ANTERIOR, true); }

int ECFIF_canc_desconto(const char *texto) {
  log(LOG_ENTRADA, "canc_desconto(%s)", ou_null(texto));
  return ECFIF_NAO_SUPORTADO;
}

int ECFIF_cancela(const char *texto) {
  log(LOG_ENTRADA, "cancela(%s)", ou_null(texto));
  return ECFIF_NAO_SUPORTADO;
}

}  // extern "C"
