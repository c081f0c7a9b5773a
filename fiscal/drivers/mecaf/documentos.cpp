// The Mecaf non-fiscal documents, printed lines, X and Z readings (the Z repeated through ECFIF_repete while it did
// not go through), the day's opening with its COO file, the state check, authentication, drawer, summer time and
// the fixed answers.
#include <cstring>
#include <string>

#include "mecaf_internal.h"
#include "fpminimas.h"
#include "pvfpbase.h"

using namespace mecaf;

namespace {

// Name of the file abre_dia hands to ECFMCFAUX_grava_em_arquivo, with at most six characters of
// information 51 or, when that read fails, an empty text.
constexpr char kArquivoCoo[] = "MCFCOOIN.TXT";

// ECFIF_versao sets this count from its model table (48 or 40); every print below returns
// FALHA_ARGUMENTO while it is 0 or negative.
int colunas() { return ECFMECAF_numero_colunas; }

// Bit 6 of status byte 3 (the day is closed): 11, or the status read's failure, or 0.
int dia_fechado() {
  int b3 = 0;
  const int r = le_status(3, &b3);
  if (r != 0) return r;
  return (b3 & 0x40) != 0 ? 11 : 0;
}

// Does nothing past the X reading's failure. After a successful reading the result is 0 even if
// information 51 cannot be read, and the file write's result is not looked at. ECFIF_le_info frees
// the cache first, so information 51 comes from a new query.
int abre_dia(int r) {
  if (r != 0) return r;
  char coo[32] = "";
  if (ECFIF_le_info(coo, 51) != 0) coo[0] = '\0';
  ECFMCFAUX_grava_em_arquivo(kArquivoCoo, coo, static_cast<int>(strnlen(coo, 6)));
  return 0;
}

}  // namespace

extern "C" {

int ECFIF_inicia_cnf(unsigned int indice) {
  // The index is cut to 8 bits (260 is kept as 4) and stored before command 22 runs, so a later
  // ECFMECAF_registra_em_cnf with a negative index gets it even when command 22 fails.
  bloco().indice_cnf = static_cast<uint8_t>(indice);
  marca_alterado();
  return ECFMECAF_exec(22);
}

int ECFMECAF_registra_em_cnf(int indice, const char *valor, const char *linha1, const char *linha2) {
  if (indice < 0) indice = bloco().indice_cnf;
  char arg[32];
  // A negative index is first replaced by the one ECFIF_inicia_cnf stored; only its two lowest
  // decimal digits are sent, so 7 goes out as "07" and 123 as "23".
  arg[0] = static_cast<char>('0' + (indice / 10) % 10);
  arg[1] = static_cast<char>('0' + indice % 10);
  arg[2] = '\0';
  ECFMCFAUX_adiciona_arg(arg, valor, 15, 1);
  std::strcat(arg, "%0000");
  int r = ECFMECAF_exec_argum(23, arg);
  // The extra lines go out only on a version 1.00 printer (configuration version 256); a failing
  // command 23 is returned before them.
  if (r != 0 || !versao_1_00()) return r;
  for (const char *l : {linha1, linha2}) {
    if (l == nullptr) continue;
    // A null line is skipped, a line beginning with '!' is printed expanded without that mark, and
    // the first failing print stops the rest.
    r = l[0] == '!' ? ECFIF_imprime_expandido(l + 1) : ECFIF_imprime_linha(l);
    if (r != 0) return r;
  }
  return 0;
}

// All three send command 21. Its failure becomes success when the state code
// ECFMECAF_le_estado_do_ecf computes afterwards is 1 or 2, and that read can take up to 30 tries
// 10 s apart.
int ECFIF_fim_cnf(void) { return sem_documento_ok(ECFMECAF_exec(21)); }
int ECFIF_fim_cnf_vinc(void) { return sem_documento_ok(ECFMECAF_exec(21)); }
int ECFIF_fim_relat(void) { return sem_documento_ok(ECFMECAF_exec(21)); }
int ECFIF_cnf_vinculado(void) { return ECFMECAF_exec(20); }

static int linha(char modo, const char *texto, int largura) {
  std::string arg(1, modo);
  // The extra zero byte past largura ends the field even if ECFMCFAUX_ajusta_texto fills every
  // position, so c_str() stops at the field's end.
  std::string campo(static_cast<size_t>(largura) + 1, '\0');
  ECFMCFAUX_ajusta_texto(&campo[0], texto, largura);
  arg += campo.c_str();
  return ECFMECAF_exec_argum(26, arg.c_str());
}

int ECFIF_imprime_linha(const char *texto) {
  if (colunas() <= 0) return FALHA_ARGUMENTO;
  const int r = linha('0', texto, colunas() < ECFMECAF_MAX_ARGUMENTO ? colunas() : ECFMECAF_MAX_ARGUMENTO - 1);
  // 1024 is what testa gives for printer error 24, which is not in its table; here it counts as
  // printed.
  return r == 1024 ? 0 : r;
}

int ECFIF_imprime_expandido(const char *texto) {
  if (colunas() <= 0) return FALHA_ARGUMENTO;
  // Half the columns: 48 give 24, 40 give 20.
  return linha('1', texto, colunas() / 2);
}

int ECFIF_espaceja(int linhas) {
  if (colunas() <= 0) return FALHA_ARGUMENTO;
  // Zero asks for four blank lines; a negative count prints none and returns 0.
  if (linhas == 0) linhas = 4;
  for (int i = 0; i < linhas; ++i) {
    const int r = linha('0', "", colunas() < ECFMECAF_MAX_ARGUMENTO ? colunas() : ECFMECAF_MAX_ARGUMENTO - 1);
    if (r != 0) return r;
  }
  return 0;
}

int ECFIF_leitura_x(void) {
  int b3 = 0;
  // A failed status read does not stop the reading; only a read showing bit 6 of status byte 3 set
  // answers 11.
  if (le_status(3, &b3) == 0 && (b3 & 0x40) != 0) return 11;
  const int r = ECFMECAF_exec_argum(15, "0");
  return r == 11 ? 0 : r;
}

int ECFIF_leitura_x_com_relat(void) {
  int r = dia_fechado();
  if (r != 0) return r;
  // Up to three tries. 0 or 16 (testa's code for printer error 28) end with success; otherwise the
  // third try's result is returned.
  for (int i = 0; i < 3; ++i) {
    r = ECFMECAF_exec_argum(15, "1");
    if (r == 0 || r == 16) return 0;
  }
  return r;
}

int ECFIF_abre(void) { return abre_dia(ECFIF_leitura_x()); }
int ECFIF_abre_com_relat(void) { return abre_dia(ECFIF_leitura_x_com_relat()); }

int ECFIF_reducao_z(void) {
  log(LOG_DETALHE, "reducao_z()...");
  // Every command, the status read included, passes through ECFIF_repete, and ECFIF_repete calls
  // this method while the flag is 1. Clearing the flag here lets the calls below reach the printer
  // instead of recursing.
  ECFMCFAX_o_que_repetir = 0;
  int b3 = 0;
  int r = le_status(3, &b3);
  if (r != 0) {
    // The flag stays 1 after any failure, so the next command through ECFIF_repete runs this Z
    // reduction in its place.
    ECFMCFAX_o_que_repetir = 1;
    return r;
  }
  if ((b3 & 0x40) != 0) {
    ECFMCFAX_o_que_repetir = 1;
    return 11;
  }
  r = ECFMECAF_exec_argum(16, "0");
  log(LOG_DETALHE, "reducao_z()=%d.", r);
  if (r == 11 || r == 16) {
    log(LOG_FALHA, "reducao_z()=%d, tratado como OK.", r);
    r = 0;
  } else if (r != 0) {
    ECFMCFAX_o_que_repetir = 1;
  }
  // The 16 s pause and flush follow every attempt of command 16, whether it failed or not.
  ECFMCFAUX_retardo(16);
  ECFMCFAUX_limpa_buffers_da_serial();
  return r;
}

int ECFIF_rz_sem_esperar(void) { return ECFIF_reducao_z(); }

// Leaves ECFMCFAX_o_que_repetir alone, so a failure here is not repeated. A failed status read is
// passed over, as in ECFIF_leitura_x.
int ECFIF_reducao_z_com_relat(void) {
  int b3 = 0;
  if (le_status(3, &b3) == 0 && (b3 & 0x40) != 0) return 11;
  const int r = ECFMECAF_exec_argum(16, "1");
  return r == 11 || r == 16 ? 0 : r;
}

int ECFIF_mf_le_por_data(const char *faixa) {
  return ECFMECAF_exec_argum(17, std::string(faixa != nullptr ? faixa : "").substr(0, 12).c_str());
}
int ECFIF_mf_le_por_reducoes(const char *faixa) {
  return ECFMECAF_exec_argum(18, std::string(faixa != nullptr ? faixa : "").substr(0, 8).c_str());
}

int ECFIF_verifica(void) {
  int b3 = 0;
  int r = le_status(3, &b3);
  if (r != 0) return r;
  if ((b3 & 0x40) != 0) return 11;
  return ECFMECAF_le_status_bit(1, 5) != 0 ? 16 : 0;
}

int ECFIF_autenticacao(const char *texto) {
  int r = ECFMECAF_exec_argum(1, "0");
  if (r == 0) {
    std::string arg = "     ";
    if (texto != nullptr) {
      const char *t = texto;
      // One leading ']' and then one '!' are dropped, in that order: "]!ABC" sends "ABC", but
      // "!]ABC" sends "]ABC". The text follows five spaces and is fitted to 40 characters. A null
      // text sends the spaces alone.
      if (*t == ']') ++t;
      if (*t == '!') ++t;
      char campo[41];
      ECFMCFAUX_ajusta_texto(campo, t, 40);
      arg += campo;
    }
    r = ECFMECAF_exec_argum(3, arg.c_str());
    if (r == 0) return 0;
  }
  int b4 = 0;
  // On any failure, if bit 6 of status byte 4 is set, command 4 runs and its result is returned;
  // otherwise the first failing result is returned.
  if (le_status(4, &b4) == 0 && (b4 & 0x40) != 0) return ECFMECAF_exec(4);
  return r;
}

int ECFIF_tem_doc_autent(void) {
  int b4 = 0;
  if (le_status(4, &b4) != 0) return 0;
  // Returns the bit as 64, not 1; a failed status read answers 0.
  return b4 & 0x40;
}

int ECFIF_abre_gaveta(void) { return ECFMECAF_exec_tam_argum(24, "0\x14P", 3); }
int ECFIF_entra_verao(void) { return ECFMECAF_exec_argum(27, "+"); }
int ECFIF_sai_verao(void) { return ECFMECAF_exec_argum(27, "-"); }

// Fixed answers.
int ECFIF_pode_ler_rz(void) { return 0; }
// Returns at once; ECFIF_reducao_z already waits 16 s after command 16.
int ECFIF_espera_terminar_reducao(void) { return 0; }
int ECFIF_linha_marcacao(int) { return 0; }
int ECFIF_mf_estat(void) { return 0; }
int ECFIF_mf_dia_livre(void) { return 0; }
int ECFIF_pode_canc_anterior(void) { return 0; }
int ECFIF_consiste_linha(const char *) { return 0; }
int ECFIF_pode_desc_item(void) { return 0; }
int ECFIF_suporta_desc_item_pos(void) { return 0; }
int ECFIF_guarda_subtotal(const char *) { return 0; }
int ECFIF_cabecalho(void) { return 0; }
int ECFIF_sensores_ok(void) { return 0; }
int ECFIF_identifica_consumidor(int, const char *) { return 0; }
int ECFIF_suporta_id_consumidor(void) { return 0; }
int ECFIF_maximo_de_itens(void) { return 0; }
int ECFIF_pode_reduzir(void) { return 1; }
int ECFIF_pode_ler_dados_antes_da_rz(void) { return 1; }
int ECFIF_pode_acres_item(void) { return 1; }
int ECFIF_le_rz(BIN8 *, int) { return FALHA_NAO_SUPORTADO; }
int ECFIF_inicio_nao_icms(void) { return FALHA_NAO_SUPORTADO; }
int ECFIF_final_nao_icms(void) { return FALHA_NAO_SUPORTADO; }
int ECFIF_mf_le_simpl_por_data(const char *) { return FALHA_NAO_SUPORTADO; }
int ECFIF_mf_le_simpl_por_reducoes(const char *) { return FALHA_NAO_SUPORTADO; }
int ECFIF_acresc_item_pos(int, const char *) { return FALHA_NAO_SUPORTADO; }
int ECFIF_desc_item_pos(int, const char *) { return FALHA_NAO_SUPORTADO; }
int ECFIF_acresc_subtot(const char *) { return FALHA_NAO_SUPORTADO; }
int ECFIF_desconto_subtot(const char *) { return FALHA_NAO_SUPORTADO; }
int ECFIF_canc_desconto(const char *) { return FALHA_NAO_SUPORTADO; }
int ECFIF_cancela(const char *) { return FALHA_NAO_SUPORTADO; }
int ECFIF_id_aplicacao(const char *) { return FALHA_NAO_SUPORTADO; }
int ECFIF_atocotepe_inicia(ECFIF_ATOCOTEPE *, int) { return FALHA_NAO_SUPORTADO; }
int ECFIF_atocotepe_gera(ECFIF_ATOCOTEPE *, const char *, const char *, int) { return FALHA_NAO_SUPORTADO; }
int ECFIF_atocotepe_termina(ECFIF_ATOCOTEPE *) { return FALHA_NAO_SUPORTADO; }
int ECFIF_mf_em_planilha(ECFIF_PFUNC_CARACTER, ECFIF_PFUNC_PROGRESSO) { return FALHA_NAO_SUPORTADO; }
int ECFIF_mf_em_disco(ECFIF_PFUNC_CARACTER, ECFIF_PFUNC_PROGRESSO) { return FALHA_NAO_SUPORTADO; }
FPMINIMAS_DEFINE_MF_NAO_SUPORTADAS()
int ECFIF_le_cmc7(char *, int) { return 69; }

}  // extern "C"
