// The documents of the linked library's driver: the state read from the printer, the day and the readings, the
// sale receipt, payments kept for linked documents, the closing with its trailer lines, non-fiscal and linked
// documents, the free text lines gathered four at a time, management reports, paper feed, and the document
// station (authentication, cheque, CMC-7) as the configuration allows it.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "ncr_comum.h"
#include "pvclock.h"
#include "pvecfif.h"
#include "pvfplog.h"
#include "pvfpncr.h"

using namespace ncr;

namespace {

// Every line built here is cut or padded with spaces to this width.
constexpr int kColunas = 56;
constexpr int kTentativasCnf = 10;
constexpr int kEsperaReducao = 16;
// The most polls of command 65 that ECFIF_reducao_z makes while waiting for a '1'.
constexpr int kPollsReducao = 1950;
// Returned when the configuration offers no cheque or no CMC-7 reading.
constexpr int kSemCheque = 61;
constexpr int kSemCmc7 = 69;

bool vazio(const char *t) { return t == nullptr || t[0] == '\0'; }

// Null and empty give false, and so does any character that is not an ASCII letter: "UN" passes,
// "UN " does not.
bool so_letras(const char *t) {
  if (vazio(t)) return false;
  for (; *t != '\0'; ++t) {
    if (!((*t >= 'A' && *t <= 'Z') || (*t >= 'a' && *t <= 'z'))) return false;
  }
  return true;
}

// Example: preenche("AB", 4) gives "AB  "; a longer text is cut to n.
std::string preenche(std::string s, size_t n) {
  if (s.size() > n) s.resize(n);
  s.resize(n, ' ');
  return s;
}

void marca_movimento_linkada() {
  // A sale-side event sets movimento to 2; ECFIF_reducao_z sets it back to 0.
  NCRLOCAL_d.movimento = 2;
  marca_alterado();
}

int estado(uint8_t *e) { return ECFIF_le_estado_do_ecf(e); }

// The free text lines are being printed with command 204.
bool g_disparando = false;

// If the pending free lines fail to print, the failure is logged and they are dropped, so the
// caller can go on.
void dispara_tolerando() {
  const int r = NCRLOCAL_dispara_impressao_linhas();
  if (r != 0) {
    log(LOG_FORNECEDOR, "dispara_impressao_linhas()=%d, tratado como OK.", r);
    NCRLOCAL_d.linhas[0] = '\0';
    marca_alterado();
  }
}

void limpa_trailers() {
  limpa_linhas(reinterpret_cast<char *>(NCRLOCAL_d.comum.publicit), 8);
}

// The end of a closing: command 22's result, taken as done when the printer shows no document.
int conclui_fechamento(const char *nome, int r, int32_t repeticao, long espera) {
  log(LOG_RESULTADO, "%s()=%d.", nome, r);
  uint8_t e = 0;
  // A failed command 22 still counts as done when the printer reports the day closed or free,
  // since no document is left open.
  if (r != 0 && estado(&e) == 0 && (e == ECFIF_ESTADO_DIA_FECHADO || e == ECFIF_ESTADO_LIVRE)) {
    log(LOG_RESULTADO, "%s()=%d, tratado como OK.", nome, r);
    r = 0;
  }
  if (r == 0) {
    retardo_ms(espera);
    // A report's closing keeps the trailer lines for the next receipt closing; every other closing
    // clears all eight.
    if (repeticao != REP_FIM_RELAT) limpa_trailers();
    NCRLOCAL_d.cnf_aberto = 0;
    marca_alterado();
  } else {
    // The marked operation is run in place of the next command, until it succeeds.
    marca_repeticao(repeticao);
  }
  return r;
}

int fecha_com_trailers(const char *nome, int32_t repeticao) {
  const NCRLOCAL_LINHA *p = NCRLOCAL_d.comum.publicit;
  // An unused slot is passed as null, and ECFNCR_fecha_cupom skips it.
  auto l = [p](int i) { return p[i].usada == 1 ? p[i].texto : nullptr; };
  const int r = ECFNCR_fecha_cupom(l(0), l(1), l(2), l(3), l(4), l(5), l(6), l(7));
  return conclui_fechamento(nome, r, repeticao, ECFNCRAUX_retardo_fechacupom);
}

int abre_documento(bool cnf) {
  const char *nome = cnf ? "inicia_cnf" : "inicio_venda";
  const int32_t repeticao = cnf ? REP_INICIA_CNF : REP_INICIO_VENDA;
  int r = comando(21, cnf ? "7\\" : "4\\");
  log(LOG_RESULTADO, "%s()=%d.", nome, r);
  if (r == 0) {
    // Opening a new document forgets the payments remembered for linked documents.
    NCRLOCAL_d.comum.qtd_pagamentos = 0;
    if (cnf) {
      NCRLOCAL_d.itens_cnf = 0;
      NCRLOCAL_d.cnf_aberto = 1;
    }
    marca_movimento_linkada();
    return 0;
  }
  // A refusal still counts as success when the printer shows the document already open: for a
  // sale, state ECFIF_ESTADO_CUPOM or 6 to 8; for a non-fiscal document, ECFIF_ESTADO_CNF only.
  // Movement is marked only for states 6 to 8.
  if (r == 1) {
    uint8_t e = 0;
    if (estado(&e) == 0) {
      if (!cnf && (e == ECFIF_ESTADO_CUPOM || (e >= 6 && e <= 8))) {
        log(LOG_RESULTADO, "%s()=%d, tratado como OK.", nome, r);
        if (e != ECFIF_ESTADO_CUPOM) marca_movimento_linkada();
        return 0;
      }
      if (cnf && e == ECFIF_ESTADO_CNF) {
        log(LOG_RESULTADO, "%s()=%d, tratado como OK.", nome, r);
        return 0;
      }
    }
    return r;
  }
  // Result 18 is returned without marking a repetition; every other failure marks one.
  if (r == 18) return r;
  marca_repeticao(repeticao);
  if (r == kLinkCaiu || r == kSemVersao) cancela_apos_falha();
  return r;
}

}  // namespace

extern "C" {

int ECFIF_le_estado_do_ecf(uint8_t *e) {
  int r;
  // Command 64 is repeated, with the notice shown and espera_estado waited between tries, until it
  // answers 0; only kSemMemoria ends the loop earlier.
  while ((r = comando(64)) != 0) {
    if (r == kSemMemoria) return r;
    ECFIF_avisa_txt_motivo(ECFIF_AVISO_TEXTO, "Lendo estado ECF");
    retardo(perfil().espera_estado);
  }
  ECFIF_avisa_txt_motivo(ECFIF_AVISO_LIMPA, nullptr);
  if (ECFIF_tam_resposta_ecf <= 14) return kRespostaCurta;
  const std::string d = dados();
  // The first two characters of the answer, read as a decimal number, choose the state. Example:
  // "04?5..." gives n = 4, and the fourth character '5' gives state 8. Any number not handled
  // returns 1 and leaves *e unchanged.
  const int n = (d[0] - '0') * 10 + (d[1] - '0');
  uint8_t s;
  if (n == 4) {
    s = d[3] == '4' ? 6 : d[3] == '5' ? 8 : d[3] == '6' ? 7 : ECFIF_ESTADO_CUPOM;
  } else if (n == 7) {
    s = ECFIF_ESTADO_CNF;
  } else if (n == 9 || n == 13 || n == 14) {
    s = ECFIF_ESTADO_CNF_VINCULADO;
  } else if (n == 15) {
    // If command 65 fails, the state is taken as free.
    s = comando(65) == 0 && dados()[0] == '1' ? ECFIF_ESTADO_DIA_FECHADO : ECFIF_ESTADO_LIVRE;
  } else {
    return 1;
  }
  if (e != nullptr) *e = s;
  log(LOG_RESULTADO, "Estad=%u(EstadDocum=%d).", static_cast<unsigned>(s), n);
  return 0;
}

int ECFIF_abre(void) {
  log(LOG_ENTRADA, "abre()...");
  int r = comando(18);
  if (r == 0) marca_movimento_linkada();
  // The tape-memory recovery code is shown on screen and returned as 12.
  if (r == kRecuperaMfd) {
    aviso_por("ImpressoraFalhou", 5);
    r = 12;
  }
  log(LOG_RESULTADO, "abre()=%d.", r);
  return r;
}

int ECFIF_abre_com_relat(void) { return abre_com_relat(); }
int ECFIF_leitura_x(void) { return leitura_x(); }
int ECFIF_leitura_x_com_relat(void) { return leitura_x_com_relat(); }
int ECFIF_leit_x_troca1(void) { return fpcomum::leit_x_troca(driver(), 1); }
int ECFIF_leit_x_troca2(void) { return fpcomum::leit_x_troca(driver(), 2); }
int ECFNCR_leitura_x_pela_serial(void) { return ECFIF_NAO_SUPORTADO; }
int ECFIF_rz_sem_esperar(void) { return fpcomum::rz_sem_esperar(driver()); }
int ECFIF_espera_terminar_reducao(void) { return fpcomum::espera_terminar_reducao(driver()); }
int ECFIF_reducao_z_com_relat(void) { return reducao_z_com_relat(); }

int ECFIF_reducao_z(void) {
  log(LOG_ENTRADA, "reducao_z()...");
  const char *argumento = "0\\0\\";
  if (ECFNCRAUX_acerta_relogio != 0) {
    uint8_t ecf[BIOSRTC_TAMANHO_DATA] = {};
    const int c = fpcomum::relogio_do_ecf(ecf);
    // If the printer's clock cannot be read, the function returns before command 17 is sent.
    if (c != 0) return c;
    uint8_t cpu[BIOSRTC_TAMANHO_DATA] = {};
    BIOSRTC_le(cpu);
    // d is CPU time minus printer time. Example: a CPU 90 ahead gives d = 90 and "2\\1\\". Values
    // from -60 to 60 keep "0\\0\\".
    const long d = static_cast<long>(BIOSRTC_calc_momento(cpu)) - static_cast<long>(BIOSRTC_calc_momento(ecf));
    log(LOG_FORNECEDOR,
        "ECF: %2x/%02x/%02x %2x:%02x:%02x    CPU: %2x/%02x/%02x %2x:%02x:%02x    Diferenca:%7ld segundos", ecf[0],
        ecf[1], ecf[2], ecf[3], ecf[4], ecf[5], cpu[0], cpu[1], cpu[2], cpu[3], cpu[4], cpu[5], d);
    if (d < -300) {
      aviso_por("AjustandoRelogio", 300);
      argumento = "1\\5\\";
    } else if (d < -60) {
      aviso_por("AjustandoRelogio", 60);
      argumento = "1\\1\\";
    } else if (d > 300) {
      argumento = "2\\5\\";
    } else if (d >= 61) {
      argumento = "2\\1\\";
    }
  }
  const int r = comando(17, argumento);
  log(LOG_RESULTADO, "reducao_z()=%d.", r);
  // Results 11 and kLinkCaiu are handled as if the reduction had been sent, so the day state is
  // reset as on success.
  if (r != 0 && r != 11 && r != kLinkCaiu) return r;
  // The day's movement ends with its reduction: the next one is due only after a new movement.
  NCRLOCAL_d.comum.qtd_pagamentos = 0;
  NCRLOCAL_d.movimento = 0;
  marca_alterado();
  retardo(kEsperaReducao);
  bool terminou = false;
  // The loop waits for command 65's first character to be '1'. If that never comes within
  // kPollsReducao polls, one more wait follows and the result is 0.
  for (int i = 0; i < kPollsReducao && !terminou; ++i) {
    terminou = comando(65) == 0 && dados()[0] == '1';
    if (!terminou) retardo(kEsperaReducao);
  }
  if (!terminou) {
    retardo(kEsperaReducao);
    return 0;
  }
  ECFIF_avisa_txt_motivo(ECFIF_AVISO_TEXTO, "Esperando RZ.");
  // Only successful answers count toward the 16, so a failing command 65 keeps the loop going.
  for (int respostas = 0; respostas < 16;) {
    if (comando(65) == 0) ++respostas;
    retardo(kEsperaReducao);
  }
  retardo(kEsperaReducao);
  ECFIF_avisa_txt_motivo(ECFIF_AVISO_LIMPA, nullptr);
  return 0;
}

int ECFIF_inicio_venda(void) {
  // The mark is cleared so that the command sent next is this document's opening and not the
  // marked operation run in its place.
  zera_repeticao();
  return abre_documento(false);
}

int ECFIF_inic_venda_txt(const char *texto) {
  log(LOG_ENTRADA, "inic_venda_txt(%s)", ou_null(texto));
  return ECFIF_inicio_venda();
}

int ECFIF_inicia_cnf(unsigned int argumento) {
  zera_repeticao();
  // The argument is kept so that a repeated REP_INICIA_CNF can pass it again through arg_cnf().
  guarda_arg_cnf(argumento);
  return abre_documento(true);
}

int NCRLOCAL_registra_item(const char *codigo, const char *descricao, const char *quantidade, const char *unidade,
                           const char *preco, const char *texto7, const char *valor) {
  // ECFNCR_colunas_ecf stays 0 until the model is known, and until then items are refused.
  if (ECFNCR_colunas_ecf == 0) return ECFIF_ERRO_ARGUMENTO;
  const char *c = codigo != nullptr ? codigo : "";
  while (*c == ' ') ++c;
  std::string d;
  // Backslash is replaced by a space because it ends fields. The description and the used
  // description lines together stop at 233 characters.
  auto acrescenta = [&d](const char *t) {
    for (; t != nullptr && *t != '\0' && d.size() < 233; ++t) {
      d += static_cast<char>(ECFIF_ajusta_carac(static_cast<unsigned char>(*t == '\\' ? ' ' : *t)));
    }
  };
  const char *t = descricao != nullptr ? descricao : "";
  while (*t == ' ') ++t;
  acrescenta(t);
  for (const NCRLOCAL_LINHA &l : NCRLOCAL_d.comum.descritivas) {
    if (l.usada == 1) acrescenta(l.texto);
  }
  // The given unit is used if it is all letters, else the default if that is, else "UN ".
  const char *u = so_letras(unidade) ? unidade : so_letras(ECFNCR_unidade_do_item) ? ECFNCR_unidade_do_item : "UN ";
  Argumento a;
  a.livre(std::string(c).substr(0, 14).c_str()).livre(d.c_str()).valor(quantidade, 7, 3).texto(u, 3)
      .valor(preco, 8, 2);
  if (valor != nullptr) {
    a.valor(valor, 11, 2);
  } else {
    a.vazio();
  }
  a.texto(texto7, 7);
  // All four description slots are cleared before command 30 is sent, whether or not it succeeds.
  limpa_linhas(reinterpret_cast<char *>(NCRLOCAL_d.comum.descritivas), 4);
  return comando(30, a.c_str());
}

int ECFNCR_registra_item(const char *codigo, const char *descricao, const char *quantidade, const char *unidade,
                         const char *preco, const char *texto7, const char *valor) {
  const int r = NCRLOCAL_registra_item(codigo, descricao, quantidade, unidade, preco, texto7, valor);
  log(LOG_RESULTADO, "registra_item(%s,%s,%s,%s,%s,%s,%s)=%d.", ou_null(codigo), ou_null(descricao),
      ou_null(quantidade), ou_null(unidade), ou_null(preco), ou_null(texto7), ou_null(valor), r);
  return r;
}

int NCRLOCAL_acrescimo_desconto(int tipo, const char *marca, const char *valor) {
  return acrescimo_desconto(tipo, marca, valor);
}

int NCRLOCAL_acresc_desc_pos(int tipo, int posicao, const char *valor) { return acresc_desc_pos(tipo, posicao, valor); }

int ECFIF_desconto_item(const char *valor) {
  const int r = NCRLOCAL_acrescimo_desconto(0, "", valor);
  log(LOG_RESULTADO, "desconto_item(%s)=%d.", ou_null(valor), r);
  return r;
}

int ECFIF_desc_item_pos(int item, const char *valor) { return ajuste_item(0, item, valor); }
int ECFIF_acresc_item_pos(int item, const char *valor) { return ajuste_item(1, item, valor); }
int ECFIF_desconto_subtot(const char *valor) { return ajuste_subtotal(0, valor); }
int ECFNCR_acres_subtot(const char *valor) { return ajuste_subtotal(1, valor); }
int ECFIF_acresc_subtot(const char *valor) { return ECFNCR_acres_subtot(valor); }
int ECFIF_canc_it_posic(unsigned int item) { return canc_it_posic(item); }
int ECFIF_imprime_total(const char *texto) { return imprime_total(texto); }
int ECFIF_canc_cupom(void) { return canc_anterior(); }
int ECFIF_canc_anterior(void) { return canc_anterior(); }

int NCRLOCAL_pagamento(unsigned int indice, const char *valor, const char *texto1, const char *texto2) {
  // Index 20 passes this check but NCRLOCAL_armazena_fpagto_valor takes only 0 to 19, and its
  // result is ignored here.
  if (indice > 20 || valor == nullptr) return ECFIF_ERRO_ARGUMENTO;
  Argumento a;
  a.numero(indice, 2).vazio().valor(valor, 11, 2);
  a.acrescenta(std::string(texto1 != nullptr ? texto1 : "").substr(0, 84).c_str());
  a.acrescenta(std::string(texto2 != nullptr ? texto2 : "").substr(0, 84).c_str()).fim();
  int r = comando(42, a.c_str());
  // kLinkCaiu is handled as success, and the payment is still remembered.
  if (r != 0 && r != kLinkCaiu) return r;
  log(LOG_RESULTADO, "pagamento()=%d, tratado como OK.", r);
  // Only indexes at or above ECFNCR_indice_fpag_vinc are remembered for linked documents.
  if (static_cast<int32_t>(indice) >= ECFNCR_indice_fpag_vinc) NCRLOCAL_armazena_fpagto_valor(indice, valor);
  return 0;
}

int NCRLOCAL_armazena_fpagto_valor(unsigned int indice, const char *valor) {
  if (indice >= 20 || vazio(valor)) return ECFIF_ERRO_ARGUMENTO;
  return lembra_pagamento(indice, valor);
}

int ECFIF_forma_de_pagamento(unsigned int indice, const char *valor, const char *texto1, const char *texto2) {
  const int r = NCRLOCAL_pagamento(indice, valor, texto1, texto2);
  log(LOG_RESULTADO, "forma_de_pagamento(%u,%s,%s,%s)=%d.", indice, ou_null(valor), ou_null(texto1), ou_null(texto2),
      r);
  return r;
}

int ECFIF_publicit(int linha, const char *texto) {
  log(LOG_ENTRADA, "publicit(%d,%s)", linha, ou_null(texto));
  guarda_linha(reinterpret_cast<char *>(NCRLOCAL_d.comum.publicit), 8, linha, texto);
  return 0;
}

int ECFIF_descritivo(int linha, const char *texto) {
  log(LOG_ENTRADA, "descritivo(%d,%s)", linha, ou_null(texto));
  guarda_linha(reinterpret_cast<char *>(NCRLOCAL_d.comum.descritivas), 4, linha, texto);
  return 0;
}

int ECFIF_identifica_consumidor(int campo, const char *texto) { return identifica_consumidor(campo, texto); }
int ECFIF_suporta_id_consumidor(void) { return 1; }

int NCRLOCAL_dados_consumidor(char *saida, const char *documento, const char *nome, const char *endereco) {
  if (saida == nullptr) return 1;
  Argumento a;
  // A null document or name gives an empty field, not a padded one. The address is split into its
  // first 40 and next 39 characters.
  a.livre(documento != nullptr ? preenche(documento, 20).c_str() : "");
  a.livre(nome != nullptr ? preenche(nome, 30).c_str() : "");
  const std::string e = endereco != nullptr ? endereco : "";
  a.livre(e.substr(0, 40).c_str()).livre(e.size() > 40 ? e.substr(40, 39).c_str() : "");
  std::memcpy(saida, a.c_str(), static_cast<size_t>(a.tamanho()) + 1);
  return 0;
}

int ECFNCRAUX_dados_consumidor(const char *documento, const char *nome, const char *endereco) {
  log(LOG_ENTRADA, "dados_consumidor()");
  char argumento[NCRLOCAL_TAM_DADOS_CONSUMIDOR];
  if (NCRLOCAL_dados_consumidor(argumento, documento, nome, endereco) != 0) return ECFIF_ERRO_ARGUMENTO;
  return comando(207, argumento);
}

int NCRLOCAL_monta_uma_linha(char *saida, const char *texto) {
  if (saida == nullptr || texto == nullptr) return ECFIF_ERRO_ARGUMENTO;
  std::string l;
  // A '!' text is spaced out: "!AB" becomes "A B " before padding, at most 56 characters in all.
  if (texto[0] == '!') {
    for (const char *p = texto + 1; *p != '\0' && l.size() < kColunas; ++p) {
      l += *p;
      if (l.size() < kColunas) l += ' ';
    }
  } else {
    l = texto;
  }
  l = preenche(l, kColunas);
  std::memcpy(saida, l.c_str(), l.size() + 1);
  return static_cast<int>(l.size());
}

int ECFNCR_fecha_cupom(const char *l0, const char *l1, const char *l2, const char *l3, const char *l4,
                       const char *l5, const char *l6, const char *l7) {
  // Each line given is sent as its own command 204, and those results are ignored. Only command
  // 22's result is returned.
  for (const char *l : {l0, l1, l2, l3, l4, l5, l6, l7}) {
    if (l == nullptr) continue;
    char linha[NCRLOCAL_TAM_LINHA];
    NCRLOCAL_monta_uma_linha(linha, l);
    Argumento a;
    a.livre(linha);
    comando(204, a.c_str());
  }
  if (ECFNCRAUX_idaplica[0] != '\0') envia_id_aplicacao(ECFNCRAUX_idaplica);
  const NCRLOCAL_COMUM &b = NCRLOCAL_d.comum;
  if (b.consumidor_doc[0] != '\0') {
    ECFNCRAUX_dados_consumidor(b.consumidor_doc, b.consumidor_nome, b.consumidor_endereco);
    ECFIF_identifica_consumidor(0, nullptr);
  }
  return comando(22);
}

int ECFIF_fim_venda(void) {
  zera_repeticao();
  log(LOG_ENTRADA, "fim_venda()...");
  return fecha_com_trailers("fim_venda", REP_FIM_VENDA);
}

int ECFIF_fim_cnf(void) {
  zera_repeticao();
  return fecha_com_trailers("fim_cnf", REP_FIM_CNF);
}

int ECFIF_fim_cnf_vinc(void) {
  zera_repeticao();
  log(LOG_ENTRADA, "fim_cnf_vinc()...");
  // Pending free lines are printed first; a failure to print them does not stop the closing.
  dispara_tolerando();
  return fecha_com_trailers("fim_cnf_vinc", REP_FIM_CNF_VINC);
}

int ECFIF_registra_em_cnf(unsigned int indice, const char *valor) {
  log(LOG_ENTRADA, "registra_em_cnf(%u,%s)", indice, ou_null(valor));
  // The count is raised and kept before the attempts. After each failed registration it is sent as
  // four digits with command 90, and either one succeeding ends the loop with 0.
  ++NCRLOCAL_d.itens_cnf;
  marca_alterado();
  int r = 0;
  for (int tentativa = 0; tentativa < kTentativasCnf; ++tentativa) {
    r = NCRLOCAL_registra_em_cnf(indice, valor);
    if (r == 0) return 0;
    Argumento contagem;
    contagem.numero(NCRLOCAL_d.itens_cnf, 4);
    r = comando(90, contagem.c_str());
    if (r == 0) return 0;
  }
  return r;
}

int ECFIF_cnf_vinculado(void) {
  NCRLOCAL_COMUM &b = NCRLOCAL_d.comum;
  // The newest remembered payment is tried first, with the count as n. A refusal discards it and
  // tries the next older one; any other error returns with it kept. When none is left, the result
  // is 1.
  while (b.qtd_pagamentos > 0) {
    int r = ECFNCR_cnfcd_abertura(b.qtd_pagamentos, 1);
    log(LOG_RESULTADO, "cnf_vinculado()=%d", r);
    uint8_t e = 0;
    if (r == 1 && estado(&e) == 0 && e == ECFIF_ESTADO_CNF_VINCULADO) {
      log(LOG_RESULTADO, "cnf_vinculado()=%d, tratado como OK.", r);
      r = 0;
    }
    if (r == 0) {
      descarta_ultimo_pagamento();
      NCRLOCAL_d.linhas[0] = '\0';
      marca_alterado();
      return 0;
    }
    if (r != 1) return r;
    descarta_ultimo_pagamento();
  }
  return 1;
}

int NCRLOCAL_registra_em_cnf(unsigned int indice, const char *valor) { return registra_uma_vez_em_cnf(indice, valor); }
int NCRLOCAL_cnfcd_abertura(int n, int m) { return abre_cnfcd(n, m); }
int ECFNCR_cnfcd_abertura(int n, int m) { return NCRLOCAL_cnfcd_abertura(n, m); }

int ECFIF_copia_de_cnf_vinculado(void) { return comando(212); }
int ECFNCR_cnfcd_reimpressao(void) { return comando(212); }
int ECFNCR_cnfcd_segunda_via(void) { return comando(214); }

int NCRLOCAL_dispara_impressao_linhas(void) {
  // A nested call returns 0 without sending, so only the outer call prints the buffer.
  if (g_disparando) return 0;
  g_disparando = true;
  // The whole buffer goes as one field. It is cleared only on success, so a failure keeps the
  // lines for the next try.
  const std::string texto = std::string(NCRLOCAL_d.linhas) + "\\";
  const int r = comando(204, texto.c_str());
  if (r == 0) {
    NCRLOCAL_d.linhas[0] = '\0';
    marca_alterado();
  }
  g_disparando = false;
  return r;
}

int ECFIF_imprime_linha(const char *texto) {
  if (texto == nullptr) return ECFIF_ERRO_ARGUMENTO;
  char *linhas = NCRLOCAL_d.linhas;
  // If the new text may not fit, the pending lines are printed first. A failure returns without
  // adding the text.
  if (std::strlen(linhas) + std::strlen(texto) + 2 > static_cast<size_t>(kTamLinhasTexto)) {
    const int r = NCRLOCAL_dispara_impressao_linhas();
    if (r != 0) return r;
  }
  std::string l = texto;
  for (char &c : l) {
    if (c == '\\') c = ' ';
  }
  l = preenche(l, kColunas);
  const size_t n = std::strlen(linhas);
  const size_t cabe = static_cast<size_t>(kTamLinhasTexto) - n;
  // Lines are stored one after another with no separators, each 56 wide. The copy stops at the
  // room left past the current end.
  std::memcpy(linhas + n, l.c_str(), std::min(cabe, l.size()));
  linhas[n + std::min(cabe, l.size())] = '\0';
  marca_alterado();
  return 0;
}

int ECFIF_imprime_expandido(const char *texto) {
  if (texto == nullptr) return ECFIF_ERRO_ARGUMENTO;
  dispara_tolerando();
  std::string l;
  // Every character is followed by a space, as in '!' lines, with backslash turned into a space.
  // The result is sent as a single command 204.
  for (const char *p = texto; *p != '\0' && l.size() < kColunas; ++p) {
    l += *p == '\\' ? ' ' : *p;
    if (l.size() < kColunas) l += ' ';
  }
  Argumento a;
  a.livre(preenche(l, kColunas).c_str());
  return comando(204, a.c_str());
}

int ECFIF_c85_abrir_relatorio(int tipo) {
  log(LOG_ENTRADA, "c85_abrir_relatorio(%d)", tipo);
  Argumento a;
  a.numero(tipo, 2);
  return comando(28, a.c_str());
}

int ECFIF_abre_relatorio(void) {
  int32_t tipo = ECFNCR_tipo_relger;
  // The default type may be replaced by fpcomum::tipo_do_relatorio.
  fpcomum::tipo_do_relatorio(&tipo, 47);
  int r = ECFIF_c85_abrir_relatorio(tipo);
  log(LOG_RESULTADO, "abre_relatorio(%d)=%d.", tipo, r);
  uint8_t e = 0;
  if (r == 0) {
    NCRLOCAL_d.linhas[0] = '\0';
  } else if (r == 1 && estado(&e) == 0 && e == ECFIF_ESTADO_CNF_VINCULADO) {
    log(LOG_RESULTADO, "abre_relatorio()=%d, tratado como OK.", r);
    r = 0;
    NCRLOCAL_d.linhas[0] = '\0';
  } else if (r == ECFIF_ERRO_ARGUMENTO) {
    r = ECFIF_c85_abrir_relatorio(ECFNCR_tipo_relger);
    log(LOG_RESULTADO, "assume padrao: abre_relatorio(%d)=%d.", static_cast<int>(ECFNCR_tipo_relger), r);
    if (r == 0) NCRLOCAL_d.linhas[0] = '\0';
  } else if (r == 16) {
    log(LOG_RESULTADO, "abre_relatorio()=%d, tratado como OK.", r);
    r = 0;
  } else if (r == kLinkCaiu || r == kSemVersao) {
    cancela_apos_falha();
  }
  marca_alterado();
  return r;
}

int ECFIF_fim_relat(void) {
  zera_repeticao();
  log(LOG_ENTRADA, "fim_relat()...");
  dispara_tolerando();
  const int r = comando(22);
  return conclui_fechamento("fim_relat", r, REP_FIM_RELAT, ECFNCRAUX_retardo_fecharelat);
}

int ECFIF_espaceja(int linhas) {
  uint8_t e = 0;
  // Nothing is done, with result 0, when the state cannot be read or is 3, 4 or 6 to 8.
  if (estado(&e) != 0 || e == 3 || e == 4 || (e >= 6 && e <= 8)) return 0;
  if (linhas > 0) {
    Argumento a;
    // At most 15 lines, sent as two digits.
    a.numero(linhas >= 15 ? 15 : linhas, 2);
    return comando(208, a.c_str());
  }
  // With no line count, pending lines are printed, "01\\" is sent with its failure only logged,
  // then "0\\" is sent and its result returned after the paper-cut wait.
  dispara_tolerando();
  const int c = comando(208, "01\\");
  if (c != 0) log(LOG_RESULTADO, "espaceja()=%d, tratado como OK.", c);
  const int r = comando(208, "0\\");
  retardo_ms(ECFNCRAUX_retardo_guilhotina);
  return r;
}

int ECFIF_abre_gaveta(void) { return comando(206); }

int NCRLOCAL_imprime_autenticacao(const char *texto, int copias) {
  if (texto == nullptr) return ECFIF_ERRO_ARGUMENTO;
  Argumento a;
  // Only the last digit of the copy count is sent: 12 becomes 2.
  a.texto(texto, kColunas).numero(copias % 10, 1);
  return comando(213, a.c_str());
}

int ECFIF_autenticacao(const char *texto) {
  if (texto == nullptr) return ECFIF_ERRO_ARGUMENTO;
  // Without a document station the call returns 0 and prints nothing. Otherwise '!', '[' and ']'
  // are dropped and the text stops at 56 characters.
  if (!tem_estacao()) return 0;
  espera_documento();
  std::string t;
  for (const char *p = texto; *p != '\0' && t.size() < kColunas; ++p) {
    if (*p == '!' || *p == '[' || *p == ']') continue;
    t += static_cast<char>(ECFIF_ajusta_carac(static_cast<unsigned char>(*p)));
  }
  const int r = NCRLOCAL_imprime_autenticacao(t.c_str(), 5);
  if (r != 0) {
    aviso_por("ImpressoraFalhou", 5);
    log(LOG_RESULTADO, "autenticacao()=%d, tratado como OK.", r);
  }
  espera_retirada();
  return 0;
}

int ECFCHQ_cancela_cheque(void) {
  log(LOG_ENTRADA, "ECFCHQ_cancela_cheque()");
  return 0;
}

int NCRLOCAL_imprime_cheque(const char *valor, const char *a0, const char *a1, const char *a2, const char *a5,
                            const char *layout) {
  if (valor == nullptr || layout == nullptr) return ECFIF_ERRO_ARGUMENTO;
  Argumento a;
  a.valor(valor, 11, 2).texto(a0, 40).direita(a1, 20).texto(a2, 6);
  if (a5 != nullptr) a.texto(a5, 70);
  // The layout's first four characters are skipped; a layout of four characters or fewer gives an
  // empty field.
  const char *resto = std::strlen(layout) > 4 ? layout + 4 : "";
  log(LOG_FORNECEDOR, "tamcampo = %d", static_cast<int>(std::strlen(resto)));
  a.livre(resto).livre("5");
  return comando(232, a.c_str());
}

int ECFCHQ_imprime_cheque(const char *a0, const char *a1, const char *a2, const char *banco, const char *valor,
                          const char *a5, const char *a6, const char *a7) {
  log(LOG_ENTRADA, "ECFCHQ_imprime_cheque(%s,%s,%s,%s,%s,%s,%s,%s)", ou_null(a0), ou_null(a1), ou_null(a2),
      ou_null(banco), ou_null(valor), ou_null(a5), ou_null(a6), ou_null(a7));
  // The cheque is refused with kSemCheque unless the configuration can be read and ECFIF_cfg[10]
  // has its lowest bit set.
  if (ECFIF_pega_configuracao() != 0 || (ECFIF_cfg[10] & 1) == 0) return kSemCheque;
  const std::string layout = layout_do_banco(banco);
  espera_documento();
  const int r = NCRLOCAL_imprime_cheque(valor, a0, a1, a2, a5, layout.c_str());
  if (r != 0) {
    aviso_por("ImpressoraFalhou", 5);
    ECFCHQ_cancela_cheque();
    log(LOG_RESULTADO, "imprime_cheque()=%d, tratado como OK.", r);
  }
  espera_retirada();
  // Three zero bytes are the answer, and the result is 0 even when printing failed.
  std::memset(ECFIF_retornado, 0, 3);
  ECFIF_tam_retorno = 3;
  return 0;
}

int ECFIF_le_cmc7(char *saida, int tamanho) {
  if (saida == nullptr) return ECFIF_ERRO_ARGUMENTO;
  if (ECFIF_pega_configuracao() != 0 || ECFIF_cfg[24] != 1) return kSemCmc7;
  espera_documento();
  int r = comando(216, "1\\15\\");
  if (r != 0) {
    aviso_por("ImpressoraFalhou", 5);
    log(LOG_RESULTADO, "le_cmc7()=%d, tratado como OK.", r);
    espera_retirada();
    return 0;
  }
  // saida must hold more than 48 characters; the text built here has at most 48 plus its
  // terminator. Example: "12=34 56" gives "<12<3456": the first space is dropped and '=' becomes
  // '<'.
  if (tamanho > 48) {
    std::string s = "<";
    bool pulou = false;
    for (const char *p = dados(); *p != '\0' && s.size() < 48; ++p) {
      if (*p == ' ' && !pulou) {
        pulou = true;
        continue;
      }
      s += *p == '=' ? '<' : *p == '/' ? ':' : *p == '^' ? '>' : *p;
    }
    std::memcpy(saida, s.c_str(), s.size() + 1);
  } else {
    r = ECFIF_ERRO_ARGUMENTO;
  }
  log(LOG_RESULTADO, "le_cmc7(%s)=%d.", r == 0 ? saida : "(null)", r);
  espera_retirada();
  return r;
}

// These entries give fixed answers through fixa.
int ECFIF_guarda_subtotal(const char *) { return fixa("guarda_subtotal", 0); }
int ECFIF_troco(const char *) { return fixa("troco", 0); }
int ECFIF_cabecalho(void) { return fixa("cabecalho", 0); }
int ECFIF_cancela(const char *) { return fixa("cancela", ECFIF_NAO_SUPORTADO); }
int ECFIF_canc_desconto(const char *texto) {
  log(LOG_ENTRADA, "canc_desconto(%s)", ou_null(texto));
  return ECFIF_NAO_SUPORTADO;
}
int ECFIF_inicio_nao_icms(void) {
  log(LOG_ENTRADA, "inicio_nao_icms()");
  return ECFIF_NAO_SUPORTADO;
}
int ECFIF_final_nao_icms(void) { return fixa("final_nao_icms", ECFIF_NAO_SUPORTADO); }
int ECFIF_linha_marcacao(int linha) {
  log(LOG_LIGACAO, "linha_marcacao(%d)", linha);
  return 0;
}
int ECFIF_consiste_linha(const char *texto) {
  log(LOG_LIGACAO, "consiste_linha(%s)", ou_null(texto));
  return 0;
}
int ECFIF_pode_desc_item(void) { return 0; }
int ECFIF_pode_acres_item(void) { return 0; }
int ECFIF_suporta_desc_item_pos(void) { return fixa("suporta_desc_item_pos", 1); }
int ECFIF_pode_canc_anterior(void) { return fixa("pode_canc_anterior", 0); }
int ECFIF_tem_doc_autent(void) { return 0; }
int ECFIF_sensores_ok(void) { return 0; }
int ECFIF_tem_relger(void) { return 1; }
int ECFIF_modo_multiplicacao(void) {
  log(LOG_FORNECEDOR, "Multipl=%d.", -1);
  return -1;
}
int ECFIF_maximo_de_itens(void) { return 999; }
int ECFIF_max_itens_anteriores(void) { return 200; }
int ECFCHQ_usa_verso_cheque(const char *t1, const char *t2) { return fpcomum::usa_verso_cheque(driver(), t1, t2); }
int ECFCHQ_imprime_verso_cheque(const char *t1, const char *t2, const char *t3) {
  return fpcomum::imprime_verso_cheque(driver(), t1, t2, t3);
}

}  // extern "C"
