// The entries of the native command layer that send one command each, and those answered without one.
#include <cstdio>
#include <cstring>
#include <string>

#include "fpnativa.h"
#include "pvecfif.h"

namespace nativa {

// Writes the magnitude modulo 100 as two digits into 3 bytes, dropping any sign: -7 gives "07" and
// 123 gives "23". The unsigned negation avoids overflow for INT_MIN.
void nn(char *saida, int valor) {
  const unsigned v = valor < 0 ? 0u - static_cast<unsigned>(valor) : static_cast<unsigned>(valor);
  std::snprintf(saida, 3, "%02u", v % 100);
}

// Same as nn with four digits into 5 bytes: 12345 gives "2345".
void nnnn(char *saida, int valor) {
  const unsigned v = valor < 0 ? 0u - static_cast<unsigned>(valor) : static_cast<unsigned>(valor);
  std::snprintf(saida, 5, "%04u", v % 10000);
}

namespace {

constexpr int kMaxTextoLinha = 56;  // text after the number of canc_item, descritivo and publicit

// A number field followed by at most 56 characters of the text.
int numero_e_texto(int comando, const char *numero, const char *texto) {
  // The number must not be null. A null text sends the number alone; a longer text is cut at 56
  // characters.
  std::string a = numero;
  if (texto != nullptr) a.append(texto, strnlen(texto, kMaxTextoLinha));
  return ECFIF_exec_argum(comando, a.c_str());
}

int com_nn(int comando, int valor, bool repete) {
  char a[3];
  nn(a, valor);
  // With repete set, ECFIF_exec_arg_rep resends the command while the answer is 43, up to ten
  // times.
  return repete ? ECFIF_exec_arg_rep(comando, a) : ECFIF_exec_argum(comando, a);
}

// The caller's count is zeroed when given, so it is defined even though nothing was read.
int nao_suportado_zerando(int *saida) {
  if (saida != nullptr) *saida = 0;
  return ECFIF_NAO_SUPORTADO;
}

}  // namespace

}  // namespace nativa

using nativa::com_nn;

extern "C" {

int ECFIF_abre(void) { return ECFIF_exec('1'); }
int ECFIF_abre_com_relat(void) { return ECFIF_exec_argum('1', "1"); }
int ECFIF_leitura_x(void) { return ECFIF_exec('3'); }
int ECFIF_leitura_x_com_relat(void) { return ECFIF_exec_argum('3', "1"); }
// Sends the same command and argument as ECFIF_leitura_x_com_relat.
int ECFIF_abre_relatorio(void) { return ECFIF_exec_argum('3', "1"); }
int ECFIF_reducao_z(void) { return ECFIF_exec('4'); }
// Identical to ECFIF_reducao_z; neither waits in this layer.
int ECFIF_rz_sem_esperar(void) { return ECFIF_exec('4'); }
int ECFIF_reducao_z_com_relat(void) { return ECFIF_exec_argum('4', "1"); }
int ECFIF_verifica(void) { return ECFIF_exec('5'); }
int ECFIF_cabecalho(void) { return ECFIF_exec('6'); }
int ECFIF_inicio_nao_icms(void) { return ECFIF_exec('7'); }
// Only the totalizer modulo 100 is sent, so 105 and 5 select the same one. The command repeats
// while the printer is busy.
int ECFIF_inicia_cnf(unsigned int totalizador) { return com_nn('7', static_cast<int>(totalizador % 100), true); }
int ECFIF_inicio_venda(void) { return ECFIF_exec('8'); }
int ECFIF_inic_venda_txt(const char *texto) { return ECFIF_exec_argum('8', texto); }
int ECFIF_fim_venda(void) { return ECFIF_exec('9'); }
// Sale, non-fiscal receipts and reports all close with the same command '9'.
int ECFIF_fim_cnf(void) { return ECFIF_exec('9'); }
int ECFIF_fim_cnf_vinc(void) { return ECFIF_exec('9'); }
int ECFIF_fim_relat(void) { return ECFIF_exec('9'); }
int ECFIF_canc_cupom(void) { return ECFIF_exec(':'); }
int ECFIF_registra(const char *item) { return ECFIF_exec_argum(';', item); }
int ECFIF_desconta(const char *valor) { return ECFIF_exec_argum('<', valor); }
int ECFIF_cancela(const char *texto) { return ECFIF_exec_argum('=', texto); }
int ECFIF_final_nao_icms(void) { return ECFIF_exec('?'); }
int ECFIF_cnf_vinculado(void) { return ECFIF_exec('?'); }
int ECFIF_canc_anterior(void) { return ECFIF_exec('@'); }
int ECFIF_consiste_linha(const char *texto) { return ECFIF_exec_argum('A', texto); }
int ECFIF_pode_canc_anterior(void) { return ECFIF_exec('B'); }
int ECFIF_mf_le_por_data(const char *faixa) { return ECFIF_exec_argum('G', faixa); }
int ECFIF_mf_le_por_reducoes(const char *faixa) { return ECFIF_exec_argum('H', faixa); }
int ECFIF_mf_estat(void) { return ECFIF_exec('I'); }
int ECFIF_mf_dia_livre(void) { return ECFIF_exec('K'); }
int ECFIF_canc_desconto(const char *texto) { return ECFIF_exec_argum('M', texto); }
int ECFIF_imprime_total(const char *texto) { return ECFIF_exec_argum('O', texto); }

// Six digits go out: four of the address, then two of the size. Address 1172 with size 7 sends
// "117207". The second nn writes the terminator at byte 6.
int ECFIF_le_dados(int endereco, int tamanho) {
  char a[7];
  nativa::nnnn(a, endereco);
  nativa::nn(a + 4, tamanho);
  return ECFIF_exec_arg_rep('P', a);
}

// These readings take no argument and are resent while the printer answers 43.
int ECFIF_le_fabricacao(void) { return ECFIF_exec_arg_rep('Q', nullptr); }
int ECFIF_le_relogio(void) { return ECFIF_exec_arg_rep('R', nullptr); }
int ECFIF_le_sensores(void) { return ECFIF_exec_arg_rep('S', nullptr); }
int ECFIF_abre_gaveta(void) { return ECFIF_exec('T'); }
int ECFIF_espaceja(int linhas) { return com_nn('U', linhas, false); }
int ECFIF_linha_marcacao(int linha) { return com_nn('[', linha, false); }
// The same command '\\' enters or leaves with argument 1 or 0.
int ECFIF_entra_verao(void) { return ECFIF_exec_argum('\\', "1"); }
int ECFIF_sai_verao(void) { return ECFIF_exec_argum('\\', "0"); }
int ECFIF_pode_desc_item(void) { return ECFIF_exec(']'); }
int ECFIF_desc_subtot(const char *valor) { return ECFIF_exec_argum('^', valor); }

// Thirteen digits go out: p2, p3 and p4 as four digits each, then the last digit of |p1|. The call
// (0, 40, 80, 32) sends "0040008000320".
int ECFIF_configura_avulso(int p1, int p2, int p3, int p4) {
  char a[14];
  nativa::nnnn(a, p2);
  nativa::nnnn(a + 4, p3);
  nativa::nnnn(a + 8, p4);
  const unsigned u = p1 < 0 ? 0u - static_cast<unsigned>(p1) : static_cast<unsigned>(p1);
  a[12] = static_cast<char>('0' + u % 10);
  a[13] = '\0';
  return ECFIF_exec_argum('`', a);
}

// The item goes as four digits (modulo 10000) before up to 56 characters of text.
int ECFIF_canc_item(int item, const char *texto) {
  char n[5];
  nativa::nnnn(n, item);
  return nativa::numero_e_texto('d', n, texto);
}

// The line goes modulo 100 as two digits; ECFIF_publicit below does the same with command 'o'.
int ECFIF_descritivo(int linha, const char *texto) {
  char n[3];
  nativa::nn(n, linha);
  return nativa::numero_e_texto('g', n, texto);
}

int ECFIF_publicit(int linha, const char *texto) {
  char n[3];
  nativa::nn(n, linha);
  return nativa::numero_e_texto('o', n, texto);
}

int ECFIF_guarda_subtotal(const char *texto) { return ECFIF_exec_argum('h', texto); }
int ECFIF_pagamento(const char *texto) { return ECFIF_exec_argum('i', texto); }
int ECFIF_troco(const char *texto) { return ECFIF_exec_argum('j', texto); }
int ECFIF_imprime_linha(const char *texto) { return ECFIF_exec_argum('!', texto); }
int ECFIF_imprime_expandido(const char *texto) { return ECFIF_exec_argum('"', texto); }

// ---- Answered without a command ------------------------------------------------------------------------

int ECFIF_le_rz(BIN8 *, int) { return ECFIF_NAO_SUPORTADO; }
// These entries send nothing and always return ECFIF_NAO_SUPORTADO.
int ECFIF_mf_le_simpl_por_data(const char *) { return ECFIF_NAO_SUPORTADO; }
int ECFIF_mf_le_simpl_por_reducoes(const char *) { return ECFIF_NAO_SUPORTADO; }
int ECFIF_acresc_item_pos(int, const char *) { return ECFIF_NAO_SUPORTADO; }
int ECFIF_acresc_subtot(const char *) { return ECFIF_NAO_SUPORTADO; }
int ECFIF_desconto_subtot(const char *) { return ECFIF_NAO_SUPORTADO; }
int ECFIF_id_aplicacao(const char *) { return ECFIF_NAO_SUPORTADO; }
int ECFIF_atocotepe_inicia(ECFIF_ATOCOTEPE *, int) { return ECFIF_NAO_SUPORTADO; }
int ECFIF_atocotepe_termina(ECFIF_ATOCOTEPE *) { return ECFIF_NAO_SUPORTADO; }
int ECFIF_atocotepe_gera(ECFIF_ATOCOTEPE *, const char *, const char *, int) { return ECFIF_NAO_SUPORTADO; }
int ECFIF_mfd_em_disco_por_coo(ECFIF_PFUNC_CARACTER, ECFIF_PFUNC_PROGRESSO, const char *) {
  return ECFIF_NAO_SUPORTADO;
}
int ECFIF_mfd_em_disco_por_data(ECFIF_PFUNC_CARACTER, ECFIF_PFUNC_PROGRESSO, const char *) {
  return ECFIF_NAO_SUPORTADO;
}
int ECFIF_mf_em_disco_por_data(ECFIF_PFUNC_CARACTER, ECFIF_PFUNC_PROGRESSO, const char *, int) {
  return ECFIF_NAO_SUPORTADO;
}
int ECFIF_mf_em_disco_por_reducao(ECFIF_PFUNC_CARACTER, ECFIF_PFUNC_PROGRESSO, const char *, int) {
  return ECFIF_NAO_SUPORTADO;
}

// The file readings also zero the caller's count when one is given.
int ECFIF_mfd_em_arq_por_coo_com_refer(const char *, int *saida, const char *, const char *) {
  return nativa::nao_suportado_zerando(saida);
}
int ECFIF_mfd_em_arq_por_coo(const char *, int *saida, const char *) { return nativa::nao_suportado_zerando(saida); }
int ECFIF_mfd_em_arq_por_data(const char *, int *saida, const char *) { return nativa::nao_suportado_zerando(saida); }
int ECFIF_mf_em_arq_por_data(const char *, int *saida, const char *, int) {
  return nativa::nao_suportado_zerando(saida);
}
int ECFIF_mf_em_arq_por_reducao(const char *, int *saida, const char *, int) {
  return nativa::nao_suportado_zerando(saida);
}

// Fixed answers given without talking to the printer: 1 for these three, 0 for the rest.
int ECFIF_pode_reduzir(void) { return 1; }
int ECFIF_pode_ler_dados_antes_da_rz(void) { return 1; }
int ECFIF_pode_acres_item(void) { return 1; }
int ECFIF_pode_ler_rz(void) { return 0; }
int ECFIF_espera_terminar_reducao(void) { return 0; }
int ECFIF_mf_aborta_leitura(void) { return 0; }
int ECFIF_identifica_consumidor(int, const char *) { return 0; }
int ECFIF_suporta_id_consumidor(void) { return 0; }

}  // extern "C"
