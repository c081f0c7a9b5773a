// The Dataregis non-fiscal documents, linked documents, management reports, printed lines, X and Z readings,
// the printer's state check, the drawer, summer time and the fixed answers.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "dataregis_internal.h"
#include "fpminimas.h"
#include "pvclock.h"
#include "pvfpbase.h"
#include "pvserial.h"

using namespace dataregis;

namespace {

int colunas() { return ECFDREG_colunas_ecf; }

// The number of the linked document of a payment form, from "DRGVIN%02d.CFG": true when it holds one.
bool numero_do_arquivo(int forma, int32_t *numero) {
  // At most 50 bytes are read and leading blanks are skipped. The file must then start with a
  // digit, or false is returned and *numero is left untouched. For example, forma 3 opens
  // "DRGVIN03.CFG".
  char nome[32];
  std::snprintf(nome, sizeof nome, "DRGVIN%02d.CFG", forma);
  std::FILE *f = std::fopen(nome, "rb");
  if (f == nullptr) return false;
  char t[51];
  const size_t n = std::fread(t, 1, 50, f);
  std::fclose(f);
  t[n] = '\0';
  const char *c = t;
  while (*c == ' ') ++c;
  if (*c < '0' || *c > '9') return false;
  *numero = static_cast<int32_t>(std::strtol(c, nullptr, 10));
  return true;
}

}  // namespace

extern "C" {

FPMINIMAS_DEFINE_LEITURA_X_TROCA()
FPMINIMAS_DEFINE_ABRE_POR_LEITURA_X()

int ECFIF_inicia_cnf(unsigned int) {
  // State 4 marks an open non-fiscal document. ECFIF_fim_cnf accepts 4 or 5.
  limpa_venda_e_abre(4);
  return 0;
}

int ECFDREG_registra_em_cnf(int indice, const char *texto, const char *valor) {
  // The description keeps at most 36 characters; leading blanks become dots and it is padded with
  // dots to at least 10. The tax field is 89 + indice, so indices 1 to 10 give "90" to "99", with
  // quantity "1000".
  if (indice < 1 || indice > 10 || texto == nullptr || valor == nullptr || *texto == '\0') return FALHA_ARGUMENTO;
  char desc[40];
  std::snprintf(desc, sizeof desc, "%.36s", texto);
  for (char *c = desc; *c == ' '; ++c) *c = '.';
  for (size_t n = std::strlen(desc); n < 10; ++n) {
    desc[n] = '.';
    desc[n + 1] = '\0';
  }
  char tributo[3];
  std::snprintf(tributo, sizeof tributo, "%02d", 89 + indice);
  return DREGLOCAL_registra_item(-1, 'A', nullptr, desc, tributo, "1000", valor, nullptr, 0);
}

int ECFIF_fim_cnf(void) {
  DREG_BLOCO &b = bloco();
  // The state returns to 0 only when ECFIF_fim_venda succeeds.
  if (b.estado != 4 && b.estado != 5) return FALHA_GERAL;
  const int r = ECFIF_fim_venda();
  if (r == 0) {
    b.estado = 0;
    marca_alterado();
  }
  return r;
}

int ECFIF_cnf_vinculado(void) {
  DREG_BLOCO &b = bloco();
  // The next registered payment not yet used is taken. Its form "07" gives 7, which looks up
  // DRGVIN08.CFG and falls back to 7. The newer set only records the number and state 3. The older
  // set also sends 'J' with the number modulo 100 and a blank line of width columns - 2.
  if (b.proximo_pagamento >= b.registrados || b.proximo_pagamento >= ECFDREG_MAX_PAGAMENTOS) {
    return FALHA_NAO_SUPORTADO;
  }
  const DREG_PAGAMENTO &p = b.pagamentos[b.proximo_pagamento];
  const int digitos = (p.forma[0] - '0') * 10 + (p.forma[1] - '0');
  int32_t numero = 0;
  if (!numero_do_arquivo(digitos + 1, &numero)) numero = digitos;
  b.numero_vinculado = numero;
  b.estado = 3;
  marca_alterado();
  if (versao_05()) return 0;
  char arg[64];
  std::snprintf(arg, sizeof arg, "%02d", numero % 100);
  char *c = arg + 2;
  campo(&c, "", CAMPO_COMPLETO, colunas() > 2 ? colunas() - 2 : 0);
  return ECFDREG_exec_argum('J', arg);
}

int ECFIF_fim_cnf_vinc(void) {
  DREG_BLOCO &b = bloco();
  // 'K' closes the document and moves on to the next payment. Only failure code 1 falls back to
  // 'k', which closes without advancing proximo_pagamento.
  int r = ECFDREG_exec('K');
  if (r == 0) {
    ++b.proximo_pagamento;
    b.estado = 0;
    marca_alterado();
    return 0;
  }
  if (r != 1) return r;
  r = ECFDREG_exec('k');
  if (r == 0) {
    b.estado = 0;
    marca_alterado();
  }
  return r;
}

int ECFIF_abre_relatorio(void) {
  bloco().estado = 6;
  marca_alterado();
  return 0;
}

int ECFIF_fim_relat(void) {
  // The report close tries 'k' first, then 'K' on failure code 1, the opposite order from the
  // linked document.
  int r = ECFDREG_exec('k');
  if (r == 1) r = ECFDREG_exec('K');
  if (r == 0) {
    bloco().estado = 0;
    marca_alterado();
  }
  return r;
}

int ECFIF_imprime_linha(const char *texto) {
  // A line prints only in the linked (3) or report (6) state. The newer set prefixes the two-digit
  // document or report number. The width is capped so the line fits ECFDREG_MAX_ARGUMENTO.
  if (texto == nullptr || colunas() == 0) return FALHA_ARGUMENTO;
  const DREG_BLOCO &b = bloco();
  int letra = 0;
  int numero = 0;
  if (b.estado == 3) {
    letra = 'J';
    numero = b.numero_vinculado;
  } else if (b.estado == 6) {
    letra = 'j';
    numero = ECFDREG_tipo_relger;
  } else {
    return FALHA_ESTADO;
  }
  char arg[ECFDREG_MAX_ARGUMENTO + 1];
  char *c = arg;
  if (versao_05()) {
    std::snprintf(arg, sizeof arg, "%02d", numero % 100);
    c += 2;
  }
  const int largura = colunas() < ECFDREG_MAX_ARGUMENTO - 2 ? colunas() : ECFDREG_MAX_ARGUMENTO - 2;
  campo(&c, texto, CAMPO_COMPLETO, largura);
  return ECFDREG_exec_argum(letra, arg);
}

int ECFIF_imprime_expandido(const char *texto) { return ECFIF_imprime_linha(texto); }

int ECFIF_espaceja(int linhas) {
  // Zero or a negative count prints 8 blank lines, and printing stops at the first failure.
  if (linhas < 1) linhas = 8;
  for (int i = 0; i < linhas; ++i) {
    const int r = ECFIF_imprime_linha(" ");
    if (r != 0) return r;
  }
  return 0;
}

int ECFIF_leitura_x(void) { return modo_v03() ? ECFDREG_exec_argum('G', "NN") : ECFDREG_exec('G'); }

int ECFIF_leitura_x_com_relat(void) {
  if (!versao_03() && !versao_05()) return FALHA_NAO_SUPORTADO;
  const int r = ECFIF_leitura_x();
  return r == 0 ? ECFIF_abre_relatorio() : r;
}

int ECFIF_abre_com_relat(void) { return ECFIF_leitura_x_com_relat(); }

int ECFIF_reducao_z(void) {
  // Memory is released whatever the result, but the block's state is reset only on success.
  const int r = modo_v03() ? ECFDREG_exec_argum('H', "S") : ECFDREG_exec('H');
  ECFIF_libera_memoria();
  if (r == 0) {
    bloco().estado = 0;
    marca_alterado();
  }
  return r;
}

int ECFIF_rz_sem_esperar(void) { return ECFIF_reducao_z(); }

int ECFIF_reducao_z_com_relat(void) {
  int r;
  if (modo_v03()) {
    // The printer leaves its management report open after this reduction: lines may follow.
    r = ECFDREG_exec_argum('h', "S");
    if (r == 0) {
      bloco().estado = 6;
      marca_alterado();
    }
  } else {
    r = ECFDREG_exec('H');
    if (r == 0) {
      bloco().estado = 0;
      marca_alterado();
    }
  }
  ECFIF_libera_memoria();
  return r;
}

int ECFIF_pode_reduzir(void) {
  // Returns 0 (reduction allowed) when status byte 0 is 'A' or byte 5 is 'Z'. It returns 1 on a
  // failed command or an answer shorter than 6 bytes.
  if (ECFDREG_exec('R') != 0 || ECFIF_tam_resposta_ecf < 6) return 1;
  return ECFIF_buffer_protocolo[0] == 'A' || ECFIF_buffer_protocolo[5] == 'Z' ? 0 : 1;
}

int ECFIF_verifica(void) {
  const int r = ECFDREG_exec('R');
  if (r != 0) return r;
  // Status byte 1 'N' gives 11 and byte 0 'O' gives 16, checked in that order.
  if (ECFIF_tam_resposta_ecf > 1 && ECFIF_buffer_protocolo[1] == 'N') return 11;
  if (ECFIF_tam_resposta_ecf > 0 && ECFIF_buffer_protocolo[0] == 'O') return 16;
  return 0;
}

int ECFIF_abre_gaveta(void) { return ECFDREG_exec('N'); }

void ECFDREGAUX_retardo(int segundos) {
  // The loop runs until the clock passes fim, keeping the serial and common schedulers running on
  // each pass.
  const long fim = static_cast<long>(BIOSRTC_tempo_sistema(nullptr)) + segundos;
  while (static_cast<long>(BIOSRTC_tempo_sistema(nullptr)) <= fim) {
    SERIPC_escalador();
    ECFCOMUM_escalador();
  }
}

// Fixed answers.
int ECFIF_troco(const char *) { return 0; }
int ECFIF_guarda_subtotal(const char *) { return 0; }
int ECFIF_imprime_total(const char *) { return 0; }
int ECFIF_cabecalho(void) { return 0; }
int ECFIF_consiste_linha(const char *) { return 0; }
int ECFIF_linha_marcacao(int) { return 0; }
int ECFIF_sensores_ok(void) { return 0; }
int ECFIF_tem_doc_autent(void) { return 0; }
int ECFIF_pode_canc_anterior(void) { return 0; }
int ECFIF_suporta_desc_item_pos(void) { return 0; }
int ECFIF_pode_ler_rz(void) { return 0; }
int ECFIF_espera_terminar_reducao(void) { return 0; }
int ECFIF_suporta_id_consumidor(void) { return 0; }
int ECFIF_identifica_consumidor(int, const char *) { return 0; }
// Item discount and surcharge report support (1). The positional and subtotal forms below return
// FALHA_NAO_SUPORTADO.
int ECFIF_pode_desc_item(void) { return 1; }
int ECFIF_pode_acres_item(void) { return 1; }
int ECFIF_pode_ler_dados_antes_da_rz(void) { return 1; }
int ECFIF_maximo_de_itens(void) { return 999; }
int ECFIF_acresc_item_pos(int, const char *) { return FALHA_NAO_SUPORTADO; }
int ECFIF_desc_item_pos(int, const char *) { return FALHA_NAO_SUPORTADO; }
int ECFIF_acresc_subtot(const char *) { return FALHA_NAO_SUPORTADO; }
int ECFIF_canc_desconto(const char *) { return FALHA_NAO_SUPORTADO; }
int ECFIF_cancela(const char *) { return FALHA_NAO_SUPORTADO; }
int ECFIF_inicio_nao_icms(void) { return FALHA_NAO_SUPORTADO; }
int ECFIF_final_nao_icms(void) { return FALHA_NAO_SUPORTADO; }
int ECFIF_copia_de_cnf_vinculado(void) { return FALHA_NAO_SUPORTADO; }
int ECFIF_le_rz(BIN8 *, int) { return FALHA_NAO_SUPORTADO; }
int ECFIF_id_aplicacao(const char *) { return FALHA_NAO_SUPORTADO; }
int ECFIF_atocotepe_inicia(ECFIF_ATOCOTEPE *, int) { return FALHA_NAO_SUPORTADO; }
int ECFIF_atocotepe_gera(ECFIF_ATOCOTEPE *, const char *, const char *, int) { return FALHA_NAO_SUPORTADO; }
int ECFIF_atocotepe_termina(ECFIF_ATOCOTEPE *) { return FALHA_NAO_SUPORTADO; }

}  // extern "C"
