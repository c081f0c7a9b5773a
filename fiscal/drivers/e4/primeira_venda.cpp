// The first generation's sale receipt, non-fiscal documents and linked documents: each step lays the
// application's texts out in fixed-width fields and hands them to the library's own calls (E4IteCF, E4TotCup,
// E4Troco), with a reset and one retry where the library may have lost the command.
#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "e4_internal.h"
#include "textos.h"

namespace e4 {

namespace {

constexpr int kTamTributo = 2;
constexpr int kTamCodigo = 20;
constexpr int kTamDescricao = 79;
constexpr int kTamDescricaoCurta = 12;   // MINDESCR
constexpr int kTamQuantia = 12;          // 9 digits, a comma and 2 decimals
constexpr int kTamUnidade = 2;
constexpr int kTamTextoAjuste = 20;
constexpr int kMargemPagamento = 9;      // a payment line is this much narrower than the printer
constexpr char kExpandido = 5;

using fpcomum::CAMPO_COMPLETO;
using fpcomum::CAMPO_DIREITA;
using fpcomum::CAMPO_ZEROS;

// A unit of letters only (an empty one passes).
bool unidade_valida(const char *u) {
  if (u == nullptr) return false;
  for (; *u != '\0'; ++u) {
    if (!((*u >= 'A' && *u <= 'Z') || (*u >= 'a' && *u <= 'z'))) return false;
  }
  return true;
}

// An amount's field: the digits without their leading zeros in 12 characters, sent without the field's zeros
// (",00" for nothing).
void quantia(char *saida, const char *digitos) { texto_valor(saida, digitos, kTamQuantia, 2); }

// A text of 20 characters through the character filter, sent without its trailing spaces.
void texto_de_ajuste(char *saida, const char *texto) { campo_ajustado(saida, texto, kTamTextoAjuste, true); }

// A call the library may have lost: reset and made once more.
template <typename F>
int com_nova_tentativa(F chamada) {
  const int r = chamada();
  if (r == 0) return 0;
  E4Reset(3);
  return chamada();
}

// The closing call: with the header picture under CLICHE_COM; 11 counts as closed.
int fecha_documento() {
  int r;
  if (ECFITAAUX_cliche != 0) {
    log(LOG_E4, "E4FimCP(%d,%d)...", 7, 1);
    r = mapeia(E4FimCP(7, 1), "E4FimCP");
  } else {
    r = mapeia(E4FimCup(), "E4FimCup");
  }
  return r == R_PAPEL ? 0 : r;
}

// A line laid out in largura columns (through the character filter, spaces after); one beginning with '!' is the
// expanded-print code and the rest in half the columns.
int linha_de_texto(char *saida, const char *texto, int largura) {
  int n = 0;
  int limite = largura;
  const char *p = texto;
  if (p != nullptr && p[0] == '!') {
    saida[n++] = kExpandido;
    limite = largura / 2 + 1;
    ++p;
  }
  for (; p != nullptr && *p != '\0' && n < limite; ++p) {
    saida[n++] = static_cast<char>(ECFIF_ajusta_carac(static_cast<unsigned char>(*p)));
  }
  while (n < limite) saida[n++] = ' ';
  saida[n] = '\0';
  return n;
}

// Prints the present lines in the open document; their results do not stop the closing.
void imprime_linhas(const char *const *linhas, int n, bool registra) {
  const int colunas_ecf = static_cast<int>(ECFITA_colunas_ecf);
  for (int i = 0; i < n; ++i) {
    if (linhas[i] == nullptr) continue;
    char linha[2 * 64];
    linha[0] = '\0';
    if (colunas_ecf > 0) linha_de_texto(linha, linhas[i], colunas_ecf);
    if (registra && i != 3) log(LOG_E4, "E4Print(%s)...", linha);
    mapeia(E4Print(linha), "E4Print");
  }
}

}  // namespace

// Waits while a document is in the station or still leaving it, the notice up.
void espera_estacao_livre() {
  for (;;) {
    ECFITAAUX_verifica_fila();
    char status[32];
    le_status(status);
    if (status[2] != '1' && status[3] != '1') break;
    ECFIF_avisa_txt_motivo(ECFIF_AVISO_RETIRE_DOC, nullptr);
    espera_segundos(2);
  }
  ECFIF_avisa_txt_motivo(ECFIF_AVISO_LIMPA, nullptr);
}

}  // namespace e4

using namespace e4;

extern "C" {

int ITALOCAL_registra_item(const char *codigo, const char *descricao, const char *quantidade_texto,
                           const char *unidade, const char *preco, const char *tributo) {
  char qtd[kTamQuantidadeItem + 1];
  // A quantity the field cannot hold (1000 units or more) is refused before anything reaches the printer: the
  // field would keep its last digits only and register another quantity.
  if (!quantidade_de_item(qtd, quantidade_texto)) return R_ARGUMENTO;
  char trib[kTamTributo + 1], cod[kTamCodigo + 1], desc[128], unid[kTamUnidade + 1], prc[kTamQuantia + 8];
  char filtrado[64];
  char *c = trib;
  fpcomum::formata_campo(&c, tributo, CAMPO_DIREITA | CAMPO_COMPLETO, kTamTributo, 0);
  c = cod;
  fpcomum::copia_ajustando(filtrado, codigo, 60);
  fpcomum::formata_campo(&c, codigo != nullptr ? filtrado : nullptr, CAMPO_DIREITA | CAMPO_ZEROS | CAMPO_COMPLETO,
                         kTamCodigo, 0);
  descricao_com_linhas(desc, descricao, kTamDescricao);
  if (ECFITAAUX_mindescr != 0) desc[kTamDescricaoCurta] = '\0';
  fpcomum::tira_brancos_finais(desc);
  quantia(prc, preco);
  const char *u = unidade_valida(unidade) ? unidade : unidade_valida(ECFITA_unidade_do_item) ? ECFITA_unidade_do_item
                                                                                             : "UN";
  c = unid;
  fpcomum::formata_campo(&c, u, CAMPO_COMPLETO, kTamUnidade, 0);
  const auto t = static_cast<unsigned char>(std::atoi(trib));
  const char *codigo_e4 = cod;
  while (*codigo_e4 == '0') ++codigo_e4;
  // The description lines belong to this item.
  ECFITAAUX_limpa_linhas(bloco().descritivas, kSlotsDescritivas);
  if (ECFITAAUX_registra != 0) {
    return com_nova_tentativa([&] {
      return mapeia(E4IteCFEsp(t, codigo_e4, desc, qtd, prc, unid), "E4IteCFEsp");
    });
  }
  return com_nova_tentativa([&] { return mapeia(E4IteCF(t, codigo_e4, desc, qtd, prc), "E4IteCF"); });
}

int ECFITA_registra_item(const char *codigo, const char *descricao, const char *quantidade_texto,
                         const char *unidade, const char *preco, const char *tributo) {
  configura();
  const int r = ITALOCAL_registra_item(codigo, descricao, quantidade_texto, unidade, preco, tributo);
  log(LOG_E4, "registra_item(%s,%s,%s,%s,%s,%s)=%d.", ou_null(codigo), ou_null(descricao), ou_null(quantidade_texto),
      ou_null(unidade), ou_null(preco), ou_null(tributo), r);
  return r;
}

int ITALOCAL_acrescimo_desconto(int tipo, const char *valor, const char *texto) {
  if (tipo < 0 || tipo > 2) return R_ARGUMENTO;
  char q[kTamQuantia + 8], t[kTamTextoAjuste + 1];
  quantia(q, valor);
  texto_de_ajuste(t, texto != nullptr ? texto : tipo == 2 ? "ACRESCIMO (+)" : "DESCONTO (-)");
  switch (tipo) {
    case 0: return mapeia(E4DesIt(0, 12, 0, q, t), "E4DesIt");
    case 1: return mapeia(E4DesCup(0, q, t), "E4DesCup");
    default: return mapeia(E4AcrCup(0, q, t), "E4AcrCup");
  }
}

int ECFITA_desc_item(const char *valor) {
  configura();
  const int r = ITALOCAL_acrescimo_desconto(0, valor, nullptr);
  log(LOG_E4, "ECFITA_desc_item(%s)=%d.", ou_null(valor), r);
  return r;
}

int ECFITA_desc_subtot(const char *valor) {
  configura();
  const int r = ITALOCAL_acrescimo_desconto(1, valor, nullptr);
  log(LOG_E4, "ECFITA_desc_subtot(%s)=%d.", ou_null(valor), r);
  return r;
}

int ECFITA_acres_subtot(const char *valor) {
  configura();
  const int r = ITALOCAL_acrescimo_desconto(2, valor, nullptr);
  log(LOG_E4, "ECFITA_acres_subtot(%s)=%d.", ou_null(valor), r);
  return r;
}

int ECFIF_desconto_subtot(const char *valor) {
  log(LOG_E4, "ECFIF_desconto_subtot()");
  return ECFITA_desc_subtot(valor);
}

int ECFIF_acresc_subtot(const char *valor) {
  log(LOG_E4, "ECFIF_acresc_subtot()");
  return ECFITA_acres_subtot(valor);
}

int ECFITA_canc_item(unsigned int item) {
  log(LOG_ENTRADA, "ECFITA_canc_item()");
  configura();
  char t[kTamTextoAjuste + 1];
  texto_de_ajuste(t, "CANCELAMENTO (-)");
  const int r = mapeia(E4CanIt(12, static_cast<short>(item), 0, t), "E4CanIt");
  log(LOG_E4, "cancela_item_fiscal(%u)=%d.", item, r);
  return r;
}

int ECFIF_canc_it_posic(unsigned int item) { return ECFITA_canc_item(item); }

int ECFIF_imprime_total(const char *) {
  log(LOG_ENTRADA, "ECFIF_imprime_total()");
  log(LOG_E4, "%s()...", "E4TotCup");
  configura();
  espera_estacao_livre();
  return com_nova_tentativa([] { return mapeia(E4TotCup(), "E4TotCup"); });
}

int ITALOCAL_pagamento(unsigned int indice, const char *valor, const char *texto1, const char *texto2) {
  char q[kTamQuantia + 8];
  quantia(q, valor);
  int r = mapeia(E4RegPag(static_cast<unsigned char>(indice), q), "E4RegPag");
  if (r != 0) return r;
  if (indice >= ECFITA_indice_fpag_vinc) ITALOCAL_armazena_fpagto_valor(static_cast<int>(indice), valor);
  const int largura = static_cast<int>(ECFITA_colunas_ecf) - kMargemPagamento;
  for (const char *texto : {texto1, texto2}) {
    if (texto == nullptr || texto[0] == '\0') continue;
    char linha[2 * 64];
    linha[0] = '\0';
    if (largura > 0) linha_de_texto(linha, texto, largura);
    const int bruto = E4Print(linha);
    // The library's own 24 counts as printed here.
    if ((bruto & 0xFFFF) == 0 || (bruto & 0xFFFF) == 24) continue;
    r = mapeia(bruto, "E4Print");
    if (r != 0) return r;
  }
  return 0;
}

int ECFITA_pagamento(unsigned int forma, const char *valor, const char *texto1, const char *texto2) {
  configura();
  espera_estacao_livre();
  const int r = ITALOCAL_pagamento(forma + 59, valor, texto1, texto2);
  log(LOG_E4, "ECFITA_pagamento(%u,%s,%s,%s)=%d.", forma, ou_null(valor), ou_null(texto1), ou_null(texto2), r);
  return r;
}

int ECFIF_forma_de_pagamento(unsigned int forma, const char *valor, const char *texto1, const char *texto2) {
  log(LOG_ENTRADA, "ECFIF_forma_de_pagamento(%u,%s,%s,%s)", forma, ou_null(valor), ou_null(texto1),
      ou_null(texto2));
  return ECFITA_pagamento(forma, valor, texto1, texto2);
}

int ITALOCAL_monta_uma_linha(char *saida, const char *texto) {
  if (saida == nullptr || texto == nullptr || ECFITA_colunas_ecf == 0) return 0;
  return linha_de_texto(saida + std::strlen(saida), texto, static_cast<int>(ECFITA_colunas_ecf));
}

int ECFITA_fecha_cupom(const char *l1, const char *l2, const char *l3, const char *l4, const char *l5,
                       const char *l6, const char *l7, const char *l8) {
  const int r = mapeia(E4Troco(), "E4Troco");
  log(LOG_E4, "E4Troco()=%d.", r);
  if (r >= 2 && r != R_PAPEL) return r;
  const char *linhas[kSlotsPublicidade] = {l1, l2, l3, l4, l5, l6, l7, l8};
  imprime_linhas(linhas, kSlotsPublicidade, true);
  return fecha_documento();
}

int ECFIF_fim_venda(void) {
  log(LOG_ENTRADA, "ECFIF_fim_venda()");
  configura();
  repeticao(REP_NADA);
  espera_estacao_livre();
  const int r = fecha_com_publicidade();
  if (r == 0) {
    fecha_nao_fiscal();
  } else {
    repeticao(REP_FIM_VENDA);
  }
  return r;
}

int ITALOCAL_registra_em_cnf(unsigned int totalizador, const char *tipo, const char *nome, const char *valor) {
  const char t[2] = {tipo != nullptr && tipo[0] != '\0' ? tipo[0] : ' ', '\0'};
  char descricao[128], q[kTamQuantia + 8];
  descricao_com_linhas(descricao, nome, kTamDescricao);
  fpcomum::tira_brancos_finais(descricao);
  quantia(q, valor);
  ECFITAAUX_limpa_linhas(bloco().descritivas, kSlotsDescritivas);
  return mapeia(E4OpeCNF(static_cast<unsigned char>(totalizador), t, descricao, q), "E4OpeCNF");
}

int ECFITA_registra_em_cnf(unsigned int totalizador, const char *valor) {
  configura();
  const unsigned registro = totalizador + 39;
  char nome[128] = {}, tipo[8] = {};
  int r = mapeia(E4VerRP(static_cast<int>(registro), nome, tipo), "E4VerRP");
  nome[sizeof nome - 1] = '\0';
  if (r != 0) return r;
  r = ITALOCAL_registra_em_cnf(registro, tipo, nome, valor);
  log(LOG_E4, "registra_em_cnf(%u,%s)=%d.", totalizador, ou_null(valor), r);
  return r;
}

int ECFIF_registra_em_cnf(unsigned int totalizador, const char *valor) {
  log(LOG_ENTRADA, "ECFIF_registra_em_cnf(%u,%s)", totalizador, ou_null(valor));
  return ECFITA_registra_em_cnf(totalizador, valor);
}

int ECFIF_cnf_vinculado(void) {
  log(LOG_ENTRADA, "ECFIF_cnf_vinculado()");
  ITALOCAL_BLOCO &b = bloco();
  // Without a kept payment nothing reaches the library.
  if (b.qtd_pagamentos == 0) return 1;
  configura();
  while (b.qtd_pagamentos != 0) {
    const int r = mapeia(E4IniCup(18), "E4IniCup");
    if (r == 18 || r == 19) {
      // That payment takes no document: the one before it is tried.
      --b.qtd_pagamentos;
      marca_alterado();
      continue;
    }
    if (r == 1) {
      const int r17 = mapeia(E4IniCup(17), "E4IniCup");
      if (r17 != 0) return r17;
    } else if (r != 0) {
      return r;
    }
    --b.qtd_pagamentos;
    marca_alterado();
    return 0;
  }
  return 1;
}

int ECFITA_fecha_cnf_vinc(const char *l1, const char *l2, const char *l3, const char *l4, const char *l5,
                          const char *l6, const char *l7, const char *l8) {
  const char *linhas[kSlotsPublicidade] = {l1, l2, l3, l4, l5, l6, l7, l8};
  imprime_linhas(linhas, kSlotsPublicidade, false);
  return fecha_documento();
}

int ECFIF_fim_cnf_vinc(void) {
  log(LOG_ENTRADA, "ECFIF_fim_cnf_vinc()");
  configura();
  repeticao(REP_NADA);
  const int r = fecha_com_publicidade(&ECFITA_fecha_cnf_vinc);
  if (r == 0) {
    fecha_nao_fiscal();
  } else {
    repeticao(REP_FIM_CNF_VINC);
  }
  return r;
}

}  // extern "C"
