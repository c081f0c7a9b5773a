// The linked library's driver's reads: information codes, version and model, configuration and fabrication
// records, tax rates and names, clock, summer time, the printer check, sensors, the day's queries and a past
// reduction's record; and its fiscal-memory entries: printed readings, the tape memory that the library writes
// while the printer runs commands 238 and 239, and the Ato COTEPE records.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "fpcomum.h"
#include "ncr_comum.h"
#include "pvcharset.h"
#include "pvecfif.h"
#include "pvfplog.h"
#include "pvfpncr.h"

using namespace ncr;

namespace {

constexpr int kTentativasRz = 5;

// The tape-memory file the library wrote, ended with a line feed and put under the application's name.
int entrega(const char *escrito, const char *arquivo) {
  // If the file cannot be opened for appending, the line feed is skipped and the file is still
  // passed to ECFIF_assina_paf, whose result is returned.
  if (std::FILE *f = std::fopen(escrito, "ab")) {
    std::fputc('\n', f);
    std::fclose(f);
  }
  return ECFIF_assina_paf(escrito, arquivo);
}

// Builds the printer's argument from two fields of `metade` characters each, with each field
// followed by a backslash. For example, metade 6 and faixa "123456654321" give "123456\654321\".
// Any characters after 2*metade are ignored.
int mf_le(int numero, const char *nome, const char *faixa, int metade) {
  // A null range, or one too short to hold both fields, is rejected before anything is sent.
  if (faixa == nullptr || static_cast<int>(std::strlen(faixa)) < 2 * metade) return ECFIF_ERRO_ARGUMENTO;
  const std::string f = faixa;
  const std::string argumento = f.substr(0, static_cast<size_t>(metade)) + "\\" +
                                f.substr(static_cast<size_t>(metade), static_cast<size_t>(metade)) + "\\";
  int r = comando(numero, argumento.c_str());
  log(LOG_RESULTADO, "%s(%s)=%d.", nome, faixa, r);
  // A real failure returns at once, with no pause; success and a lost link both wait 5 before
  // returning.
  if (r != 0 && r != kLinkCaiu) return r;
  retardo(5);
  // A lost link during this read is reported to the caller as success.
  if (r == kLinkCaiu) {
    log(LOG_RESULTADO, "%s()=%d, tratado como OK.", nome, r);
    r = 0;
  }
  return r;
}

}  // namespace

extern "C" {

int ECFNCRAUX_le_info(char *texto, int codigo, int modo) { return le_info_uma_vez(texto, codigo, modo); }
int ECFIF_le_info_modo(char *texto, int codigo, int modo) { return le_info_modo(texto, codigo, modo); }
int ECFIF_le_info(char *texto, int codigo) { return ECFIF_le_info_modo(texto, codigo, 1); }
int ECFIF_le_tributacao(int indice, void *entrada) { return le_tributacao(indice, entrada); }
int ECFIF_le_cnf(int indice, void *registro) { return le_cnf(indice, registro); }
int ECFIF_le_forma_de_pagamento(int indice, char *nome) { return le_forma_de_pagamento(indice, nome); }

int ECFIF_versao(void) { return versao(); }
int ECFIF_apenas_versao(void) { return apenas_versao(); }
int ECFIF_le_configuracao(uint8_t *cfg) { return le_configuracao(cfg); }
int ECFIF_pega_configuracao(void) { return pega_configuracao(); }
int ECFIF_le_fabricacao(void) { return le_fabricacao(); }
int ECFIF_le_relogio(void) { return le_relogio(); }
int ECFIF_le_datalida(uint8_t *data) { return fpcomum::le_datalida(driver(), data); }
int ECFIF_entra_verao(void) { return verao(1); }
int ECFIF_sai_verao(void) { return verao(0); }
int ECFIF_verifica(void) { return verifica(); }
int ECFIF_le_sensores(void) { return le_selec_sensores(ECFIF_SENSORES_TODOS, true); }
int ECFIF_le_selec_sensores(int selecao) { return le_selec_sensores(selecao, false); }
int ECFIF_mf_dia_livre(void) { return mf_dia_livre(); }
// Both answers are fixed at 1, whatever the printer's state.
int ECFIF_pode_ler_rz(void) { return 1; }
int ECFIF_pode_ler_dados_antes_da_rz(void) { return 1; }
int ECFIF_le_rz(BIN8 *registro, int reducao) { return le_rz(registro, reducao); }

int ECFIF_pode_reduzir(void) {
  int r = 1;
  // If command 65 fails, the answer stays 1. Otherwise the first data character decides: '1' gives
  // 0, unless the movimento mark is 2, which gives 1; '2' or '3' give 5; any other character gives
  // 1.
  if (comando(65) == 0) {
    const char c = dados()[0];
    r = c == '1' ? (NCRLOCAL_d.movimento != 2 ? 0 : 1) : c == '2' || c == '3' ? 5 : 1;
  }
  log(LOG_FORNECEDOR, "pode_reduzir=%d.", r);
  return r;
}

int ECFIF_mf_le_por_data(const char *faixa) { return mf_le(25, "mf_le_por_data", faixa, 6); }
int ECFIF_mf_le_simpl_por_data(const char *faixa) { return mf_le(23, "mf_le_simpl_por_data", faixa, 6); }
int ECFIF_mf_le_por_reducoes(const char *faixa) { return mf_le(26, "mf_le_por_reducoes", faixa, 4); }
int ECFIF_mf_le_simpl_por_reducoes(const char *faixa) { return mf_le(24, "mf_le_simpl_por_reducoes", faixa, 4); }

int ECFIF_mfd_em_arq_por_coo(const char *arquivo, int *saida, const char *faixa) {
  // The range holds the first COO in its first six characters and the last COO in the next six.
  // The destination is removed first, so a failure leaves no file from an earlier run under that
  // name.
  if (arquivo == nullptr || faixa == nullptr || std::strlen(faixa) < 12) return ECFIF_ERRO_ARGUMENTO;
  std::remove(arquivo);
  int r = comando(220, "03\\");
  if (r != 0) return r;
  // Command 220 with "03\" supplies the latest reduction counter. The search below starts from it.
  long crz = std::atol(pedaco(dados(), 1, 6).c_str());
  log(LOG_FORNECEDOR, "CRZ=%ld.", crz);
  const std::string f = faixa;
  const long primeiro = std::atol(f.substr(0, 6).c_str());
  // The reduction whose day holds the first COO: the latest one whose first COO is not above it; before any
  // reduction, the printer's own date.
  std::string data;
  // With no reduction yet, there is no record to search, so command 12's data supplies the date.
  if (crz <= 0) {
    if ((r = comando(12)) != 0) return r;
    data = pedaco(dados(), 1, 6);
  }
  // Walks back one reduction at a time, reading each record with command 60 and up to
  // kTentativasRz tries. The loop stops at the first record whose first COO is not above
  // `primeiro`. For example, with primeiro 1500, reduction 3 starting at 1600 and reduction 2 at
  // 1400, it stops at 2 and keeps 2's date. If no record matches, the date of reduction 1 is left.
  for (; crz > 0; --crz) {
    char argumento[16];
    // The counter is zero-padded to four digits: 37 becomes "0037\".
    std::snprintf(argumento, sizeof argumento, "%04ld\\", crz % 10000);
    if ((r = comando_tentando(60, argumento, kTentativasRz)) != 0) return r;
    data = pedaco(dados(), 5, 6);
    if (primeiro >= std::atol(pedaco(dados(), 55, 6).c_str())) break;
  }
  Argumento a;
  a.livre(data.c_str()).livre(f.substr(0, 6).c_str()).livre(f.substr(6, 6).c_str());
  // Command 238 takes the date, the first COO and the last COO. The library writes MFD_COO.TXT
  // while the printer runs it.
  r = comando(238, a.c_str());
  log(LOG_RESULTADO, "mfd_em_arq_por_coo(%s,%s)=%d.", "MFD_COO.TXT", faixa, r);
  if (r == 0) r = entrega("MFD_COO.TXT", arquivo);
  // Only paths that reach this line set *saida; the early returns above leave it as it was.
  if (saida != nullptr) *saida = 0;
  return r;
}

// The reference argument is ignored; the call is the plain COO read.
int ECFIF_mfd_em_arq_por_coo_com_refer(const char *arquivo, int *saida, const char *faixa, const char *) {
  return ECFIF_mfd_em_arq_por_coo(arquivo, saida, faixa);
}

int ECFIF_mfd_em_arq_por_data(const char *arquivo, int *saida, const char *faixa) {
  // Here *saida is zeroed before any check, so every return leaves it 0 when the pointer is given.
  if (saida != nullptr) *saida = 0;
  if (arquivo == nullptr || faixa == nullptr || std::strlen(faixa) < 12) return ECFIF_ERRO_ARGUMENTO;
  std::remove(arquivo);
  const std::string f = faixa;
  Argumento a;
  a.livre(f.substr(0, 6).c_str()).livre(f.substr(6, 6).c_str());
  // Command 239 takes the two six-character halves of the range as they stand. It has no reduction
  // search like the COO form.
  int r = comando(239, a.c_str());
  log(LOG_RESULTADO, "mfd_em_arq_por_data(%s,%s)=%d.", "MFD_DATE.TXT", faixa, r);
  if (r == 0) r = entrega("MFD_DATE.TXT", arquivo);
  return r;
}

int ECFIF_assina_paf(const char *origem, const char *destino) { return fpcomum::assina_paf(driver(), origem, destino); }

// These file and disk forms of the fiscal-memory read do no work; they report ECFIF_NAO_SUPORTADO
// and zero output.
int ECFIF_mf_em_arq_por_data(const char *, int *saida, const char *, int) {
  if (saida != nullptr) *saida = 0;
  return ECFIF_NAO_SUPORTADO;
}
int ECFIF_mf_em_arq_por_reducao(const char *, int *saida, const char *, int) {
  if (saida != nullptr) *saida = 0;
  return ECFIF_NAO_SUPORTADO;
}
int ECFIF_mf_em_disco(ECFIF_PFUNC_CARACTER, ECFIF_PFUNC_PROGRESSO) { return ECFIF_NAO_SUPORTADO; }
int ECFIF_mf_em_disco_por_data(ECFIF_PFUNC_CARACTER, ECFIF_PFUNC_PROGRESSO, const char *, int) {
  return ECFIF_NAO_SUPORTADO;
}
int ECFIF_mf_em_disco_por_reducao(ECFIF_PFUNC_CARACTER, ECFIF_PFUNC_PROGRESSO, const char *, int) {
  return ECFIF_NAO_SUPORTADO;
}
int ECFIF_mfd_em_disco_por_coo(ECFIF_PFUNC_CARACTER, ECFIF_PFUNC_PROGRESSO, const char *) {
  return ECFIF_NAO_SUPORTADO;
}
int ECFIF_mfd_em_disco_por_data(ECFIF_PFUNC_CARACTER, ECFIF_PFUNC_PROGRESSO, const char *) {
  return ECFIF_NAO_SUPORTADO;
}
int NCRLOCAL_mf_em_disco_por_data(void) { return fixa("mf_em_disco_por_data", ECFIF_NAO_SUPORTADO); }
int NCRLOCAL_mf_em_disco_por_reducao(void) { return fixa("mf_em_disco_por_reducao", ECFIF_NAO_SUPORTADO); }
int NCRLOCAL_le_aliquota(int indice) { return le_aliquota(indice); }
int ECFIF_mf_aborta_leitura(void) { return fixa("mf_aborta_leitura", ECFIF_NAO_SUPORTADO); }
int ECFIF_mf_estat(void) { return fixa("mf_estat", 0); }

int ECFIF_atocotepe_inicia(ECFIF_ATOCOTEPE *registro, int opcao) { return atocotepe_inicia(registro, opcao); }
int ECFIF_atocotepe_gera(ECFIF_ATOCOTEPE *registro, const char *tipo, const char *arquivo, int opcao) {
  return atocotepe_gera(registro, tipo, arquivo, opcao);
}
int ECFIF_atocotepe_termina(ECFIF_ATOCOTEPE *registro) { return fpcomum::atocotepe_termina(driver(), registro); }

int ECFIF_ajusta_carac(int caracter) { return Z8859_filtra_carac(caracter); }

}  // extern "C"
