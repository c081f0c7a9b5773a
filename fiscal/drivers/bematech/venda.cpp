// The sale receipt's opening, its items (with the last-item-number arbitration of doubtful answers) and the
// entries of a non-fiscal receipt.
#include <cstdio>
#include <cstring>

#include "pvvalue.h"
#include "venda_internal.h"

namespace bema {

namespace {

using fpcomum::CAMPO_COMPLETO;
using fpcomum::CAMPO_DIREITA;
using fpcomum::CAMPO_ZEROS;
using fpcomum::ou_null;

constexpr int kDescricao = 200;
constexpr int kLinhasDescritivas = 4;

// The last item number read before a sale that failed: whatever the answer was, the replay of that item first
// looks whether the printer's number moved on since, so that a sale the printer did make is not sent again.
struct Duvida {
  bool pendente;
  int antes;
};
Duvida g_duvida = {false, 0};

char ajusta(char c) { return static_cast<char>(ECFIF_ajusta_carac(static_cast<unsigned char>(c))); }

// Blanks up to the first-line width, or else up to the end of the line the text has reached.
int completa_linha(char *saida, int n, int primeira, int largura) {
  int alvo = primeira;
  if (n > primeira && largura > 0) alvo = primeira + (n - primeira + largura - 1) / largura * largura;
  while (n < alvo && n < kDescricao) saida[n++] = ' ';
  return n;
}

int acrescenta_ajustado(char *saida, int n, const char *texto) {
  for (; *texto != '\0' && n < kDescricao; ++texto) saida[n++] = ajusta(*texto);
  return n;
}

// The printer's description: the text without its leading digits and blanks, then each descriptive line set,
// every piece blank-filled to a line end. saida holds 201 bytes.
int monta_descricao(char *saida, const char *descricao, int primeira, int largura) {
  int n = 0;
  if (descricao != nullptr && descricao[0] != '\0') {
    while (*descricao >= '0' && *descricao <= '9') ++descricao;
    while (*descricao == ' ') ++descricao;
    n = acrescenta_ajustado(saida, n, descricao);
    n = completa_linha(saida, n, primeira, largura);
  }
  for (int i = 0; i < kLinhasDescritivas; ++i) {
    const Linha &l = bloco().descritivo[i];
    if (l.usada != 1) continue;
    n = acrescenta_ajustado(saida, n, l.texto);
    n = completa_linha(saida, n, primeira, largura);
  }
  saida[n] = '\0';
  return n;
}

// Two characters: the unit when it is all letters, else the driver's default unit when that is, else "UN".
void escolhe_unidade(char *saida, const char *unidade) {
  const char *escolhida = "UN";
  if (fpcomum::so_letras(unidade) == 0) {
    escolhida = unidade;
  } else if (fpcomum::so_letras(ECFBEMAT2_unidade_do_item) == 0) {
    escolhida = ECFBEMAT2_unidade_do_item;
  }
  char *cursor = saida;
  fpcomum::formata_campo(&cursor, escolhida, CAMPO_COMPLETO, 2, 0);
}

// Digits (null as none) without their leading zeros, laid into an amount field and stripped again.
void campo_de_valor(char *saida, const char *digitos, int largura, int p) {
  char campo[32];
  char *cursor = campo;
  fpcomum::formata_valor(&cursor, sem_zeros(digitos != nullptr ? digitos : ""), largura, p);
  std::strcpy(saida, sem_zeros(campo));
}

void codigo_do_item(char *saida, const char *codigo, int largura) {
  char *cursor = saida;
  fpcomum::formata_campo(&cursor, codigo, CAMPO_ZEROS | CAMPO_DIREITA | CAMPO_COMPLETO, largura, 0);
}

// The last three characters of the tax code, without leading blanks.
void tributo_do_item(char *saida, const char *tributo) {
  char campo[8];
  char *cursor = campo;
  fpcomum::formata_campo(&cursor, tributo, CAMPO_DIREITA | CAMPO_COMPLETO, 3, 0);
  const char *p = campo;
  while (*p == ' ') ++p;
  std::strcpy(saida, p);
}

struct TextosDoItem {
  const char *codigo, *descricao, *quantidade, *unidade, *preco, *tributo;
};

int vende_mfd(const TextosDoItem &t) {
  char codigo[16], descricao[kDescricao + 1], tributo[8], preco[16], quantidade[16], acrescimo[16], desconto[16],
      unidade[4];
  codigo_do_item(codigo, t.codigo, 14);
  monta_descricao(descricao, t.descricao, 29, colunas());
  fpcomum::tira_brancos_finais(descricao);
  tributo_do_item(tributo, t.tributo);
  char campo[16];
  char *cursor = campo;
  fpcomum::formata_valor(&cursor, sem_zeros(t.preco != nullptr ? t.preco : ""), 8, 3);
  std::strcat(campo, "0");  // the printer takes three price decimals
  std::strcpy(preco, sem_zeros(campo));
  campo_de_valor(quantidade, t.quantidade, 7, 4);
  campo_de_valor(acrescimo, "0", 8, 3);
  campo_de_valor(desconto, "0", 8, 3);
  escolhe_unidade(unidade, t.unidade);
  log(LOG_ENTRADA, "Bematech_FI_VendeItemDepartamento(%s;%s;%s;%s;%s;%s;%s;%s;%s)...", codigo, descricao, tributo,
      preco, quantidade, acrescimo, desconto, "01", unidade);
  using Fn = int (*)(const char *, const char *, const char *, const char *, const char *, const char *, const char *,
                     const char *, const char *);
  Fn vende;
  const int r = pega_funcao(&vende, S_VENDE_ITEM_DEPARTAMENTO, "Bematech_FI_VendeItemDepartamento");
  if (r != 0) return r;
  return mapeia_resultado(vende(codigo, descricao, tributo, preco, quantidade, acrescimo, desconto, "01", unidade),
                          "Bematech_FI_VendeItemDepartamento");
}

int vende_mp4200(const TextosDoItem &t) {
  char codigo[16], descricao[kDescricao + 1], tributo[8], quantidade[16], preco[16], unidade[4];
  codigo_do_item(codigo, t.codigo, 14);
  monta_descricao(descricao, t.descricao, 45, 64);  // sent with the blanks that align its lines
  tributo_do_item(tributo, t.tributo);
  campo_de_valor(quantidade, t.quantidade, 7, 4);
  campo_de_valor(preco, t.preco, 8, 3);
  escolhe_unidade(unidade, t.unidade);
  const char *multiplica = opcoes().multiplic == 2 || opcoes().multiplic == 3 ? "A" : "T";
  log(LOG_ENTRADA, "Bematech_FI_VendeItemCV0909(%s;%s;%s;%s;%d;%s;%s;%s;%s)...", codigo, descricao, tributo, quantidade,
      3, preco, unidade, "2", multiplica);
  using Fn = int (*)(const char *, const char *, const char *, const char *, int, const char *, const char *,
                     const char *, const char *);
  Fn vende;
  const int r = pega_funcao(&vende, S_VENDE_ITEM_CV0909, "Bematech_FI_VendeItemCV0909");
  if (r != 0) return r;
  return mapeia_resultado(vende(codigo, descricao, tributo, quantidade, 3, preco, unidade, "2", multiplica),
                          "Bematech_FI_VendeItemCV0909");
}

// First-generation printers take a whole quantity ("I") as the number of units, a fractional one ("F") with
// three decimals, and the price with three decimals.
int vende_primeira_geracao(const TextosDoItem &t) {
  char codigo[16], descricao[32], tributo[8], quantidade[16], preco[16];
  codigo_do_item(codigo, t.codigo, 13);
  fpcomum::copia_ajustando(descricao, t.descricao, 29);
  fpcomum::tira_brancos_finais(descricao);
  tributo_do_item(tributo, t.tributo);
  uint8_t milesimos[8] = {};
  _ato8(milesimos, t.quantidade != nullptr ? t.quantidade : "");
  uint8_t unidades[8] = {};
  const bool inteira = _8byte_div_byte(unidades, milesimos, 10) == 0 && _8byte_div_byte(unidades, unidades, 10) == 0 &&
                       _8byte_div_byte(unidades, unidades, 10) == 0;
  const char *tipo = inteira ? "I" : "F";
  if (inteira) {
    char texto[PVVALUE_TEXTO_BIN8];
    std::strcpy(quantidade, _8toa(texto, unidades));
  } else {
    campo_de_valor(quantidade, t.quantidade, 7, 4);
  }
  char campo[16];
  char *cursor = campo;
  fpcomum::formata_valor(&cursor, sem_zeros(t.preco != nullptr ? t.preco : ""), 8, 3);
  std::strcat(campo, "0");
  std::strcpy(preco, sem_zeros(campo));
  log(LOG_ENTRADA, "Bematech_FI_VendeItem(%s;%s;%s;%s;%s;%d;%s;%s;%s)...", codigo, descricao, tributo, tipo, quantidade,
      3, preco, "%", "0000");
  using Fn = int (*)(const char *, const char *, const char *, const char *, const char *, int, const char *,
                     const char *, const char *);
  Fn vende;
  const int r = pega_funcao(&vende, S_VENDE_ITEM, "Bematech_FI_VendeItem");
  if (r != 0) return r;
  return mapeia_resultado(vende(codigo, descricao, tributo, tipo, quantidade, 3, preco, "%", "0000"),
                          "Bematech_FI_VendeItem");
}

int vende(const TextosDoItem &t) {
  int r = abre_porta();
  if (r != 0) return r;
  if (colunas() < 1) return FALHA_ARGUMENTO;
  if (primeira_geracao()) return vende_primeira_geracao(t);
  if (mp4200()) return vende_mp4200(t);
  return vende_mfd(t);
}

// Answers after which the item may have been sold all the same.
bool duvidoso(int r) { return r == 11 || r == 12 || r == 37 || r == 40 || r == 71; }
bool sem_resposta(int r) { return r == FALHA_SEM_RESPOSTA || r == FALHA_ACK; }

void item_vendido() {
  log(LOG_RESULTADO, "RegItLib: tratando como sucesso.");
  limpa_descritivos();
}

void loga_resultado_do_item(const TextosDoItem &t, int r) {
  log(LOG_RESULTADO, "registra_item(%s,%s,%s,%s,%s,%s)=%d.", ou_null(t.codigo), ou_null(t.descricao),
      ou_null(t.quantidade), ou_null(t.unidade), ou_null(t.preco), ou_null(t.tributo), r);
}

// The sale and the arbitration of a doubtful answer by the printer's last item number: an answer after which
// the item may have been sold counts as a sale when the number moved on; a printer that did not answer gets
// the item once more when the number shows the first send did not sell it.
int vende_arbitrando(const TextosDoItem &t, int antes) {
  int r = vende(t);
  for (int envio = 1; r != 0; ++envio) {
    const bool reenvia = envio == 1 && sem_resposta(r);
    if (!duvidoso(r) && !reenvia) break;
    int depois = 0;
    if (le_ultimo_item(&depois) != 0) break;
    if (depois != antes) {
      item_vendido();
      return 0;
    }
    if (!reenvia) break;
    r = vende(t);
  }
  if (r == 0) limpa_descritivos();
  return r;
}

// The receipt opening of the model group; a refusal while the printer shows a receipt open counts as done.
int abre_cupom(const char *cpf_cnpj, const char *nome, const char *endereco) {
  int r = abre_porta();
  if (r != 0) return r;
  char doc[24], nom[32], end[80];
  fpcomum::formata_consumidor(doc, nom, end, cpf_cnpj, nome, endereco);
  const Funcao f =
      por_grupo({S_ABRE_CUPOM, "Bematech_FI_AbreCupom"}, {S_ABRE_CUPOM_CV0909, "Bematech_FI_AbreCupomCV0909"},
                {S_ABRE_CUPOM_MFD, "Bematech_FI_AbreCupomMFD"});
  if (primeira_geracao()) {
    log(LOG_ENTRADA, "%s(%s)...", f.nome, doc);
    FnConstTexto abre;
    r = pega_funcao(&abre, f.slot, f.nome);
    if (r != 0) return r;
    r = mapeia_resultado(abre(doc), f.nome);
  } else {
    log(LOG_ENTRADA, "%s(%s;%s;%s)...", f.nome, doc, nom, end);
    FnConstTexto3 abre;
    r = pega_funcao(&abre, f.slot, f.nome);
    if (r != 0) return r;
    r = mapeia_resultado(abre(doc, nom, end), f.nome);
  }
  uint8_t estado = 0;
  if (r != 0 && ECFIF_le_estado_do_ecf(&estado) == 0 &&
      (estado == ECFIF_ESTADO_CUPOM || estado == ECFIF_ESTADO_CUPOM_PAGAMENTO || estado == ECFIF_ESTADO_INCERTO)) {
    log(LOG_RESULTADO, "inicia_cf()=%d, tratado como OK.", r);
    r = 0;
  }
  return r;
}

}  // namespace

const char *sem_zeros(const char *texto) {
  while (*texto == '0') ++texto;
  return texto;
}

void guarda_quantia(const char *valor) {
  char copia[sizeof bloco().valor];
  std::snprintf(copia, sizeof copia, "%.14s", valor != nullptr ? valor : "");
  std::memcpy(bloco().valor, copia, sizeof copia);
  marca_alterado();
}

bool valor_nao_zero(const char *digitos) {
  uint8_t valor[8] = {};
  return _ato8(valor, digitos != nullptr ? digitos : "") != 0;
}

void valor_do_fornecedor(char *saida, const char *valor) {
  char campo[16];
  char *cursor = campo;
  fpcomum::formata_valor(&cursor, sem_zeros(valor != nullptr ? valor : ""), 14, 3);
  std::strcpy(saida, sem_zeros(campo));
}

int le_ultimo_item(int *numero) {
  int r = abre_porta();
  if (r != 0) return r;
  FnTexto ultimo;
  r = pega_funcao(&ultimo, S_ULTIMO_ITEM_VENDIDO, "Bematech_FI_UltimoItemVendido");
  if (r != 0) return r;
  char texto[32] = "";
  const int v = ultimo(texto);
  log(LOG_FORNECEDOR, "Bematech_FI_UltimoItemVendido(%s)=%d.", texto, v);
  r = mapeia_resultado(v, "Bematech_FI_UltimoItemVendido");
  if (r != 0) return r;
  int n = 0;
  for (int i = 0; i < 4 && texto[i] >= '0' && texto[i] <= '9'; ++i) n = n * 10 + (texto[i] - '0');
  *numero = n;
  return 0;
}

int repete_registra_item() {
  if (g_duvida.pendente) {
    int agora = 0;
    const int r = le_ultimo_item(&agora);
    if (r != 0) return r;
    if (agora != g_duvida.antes) {
      g_duvida.pendente = false;
      zera_repeticao();
      item_vendido();
      return 0;
    }
  }
  const Item &item = bloco().item;
  return ECFBEMAT2_registra_item(item.codigo, item.descricao, item.quantidade, item.unidade, item.preco, item.tributo);
}

}  // namespace bema

using namespace bema;

extern "C" {

int ECFBEMAT2_inicia_cf(const char *cpf_cnpj, const char *nome, const char *endereco) {
  log(LOG_ENTRADA, "inicia_cf(%s,%s,%s)...", ou_null(cpf_cnpj), ou_null(nome), ou_null(endereco));
  zera_repeticao();
  int r = verifica_sensor_papel(opcoes().papel);
  if (r == 0) r = abre_cupom(cpf_cnpj, nome, endereco);
  if (r == 0) {
    const int ri = ECFIF_identifica_consumidor(0, nullptr);
    if (ri != 0) log(LOG_RESULTADO, "identifica_consumidor()=%d, tratado como OK.", ri);
    Bloco &b = bloco();
    std::memset(b.pagamentos, 0, sizeof b.pagamentos);
    b.n_pagamentos = 0;
    b.dia = DIA_ABERTO;
    b.documento = DOC_CUPOM;
    marca_alterado();
  }
  log(LOG_RESULTADO, "inicia_cf()=%d.", r);
  if (r != 0) marca_repeticao(REP_INICIO_VENDA);
  return r;
}

int ECFIF_inicio_venda(void) { return fpcomum::inicio_venda(driver, &ECFBEMAT2_inicia_cf); }

int ECFBEMAT2_registra_item(const char *codigo, const char *descricao, const char *quantidade, const char *unidade,
                            const char *preco, const char *tributo) {
  const TextosDoItem t = {codigo, descricao, quantidade, unidade, preco, tributo};
  log(LOG_ENTRADA, "registra_item(%s,%s,%s,%s,%s,%s)...", ou_null(codigo), ou_null(descricao), ou_null(quantidade),
      ou_null(unidade), ou_null(preco), ou_null(tributo));
  zera_repeticao();
  g_duvida.pendente = false;
  guarda_item(codigo, descricao, quantidade, unidade, preco, tributo);
  int antes = 0;
  int r = le_ultimo_item(&antes);
  if (r == 0) {
    log(LOG_RESULTADO, "RegItLib: %d antes.", antes);
    r = vende_arbitrando(t, antes);
    // Whatever the answer, a later replay must not sell the item again if this send did.
    if (r != 0) g_duvida = {true, antes};
  }
  loga_resultado_do_item(t, r);
  if (r != 0) marca_repeticao(REP_REGISTRA_ITEM);
  return r;
}

int ECFIF_registra_em_cnf(unsigned int totalizador, const char *valor) {
  log(LOG_ENTRADA, "registra_em_cnf(%u,%s)...", totalizador, ou_null(valor));
  zera_repeticao();
  Bloco &b = bloco();
  b.totalizador = totalizador;
  guarda_quantia(valor);
  int r;
  if (!valor_nao_zero(valor)) {
    r = FALHA_ARGUMENTO;
  } else if (b.documento != DOC_CNF) {
    r = 1;
  } else if (totalizador_comando_unico(totalizador)) {
    r = 0;
  } else if (totalizador >= 51) {
    r = FALHA_ARGUMENTO;
  } else if ((r = abre_porta()) == 0) {
    if (primeira_geracao()) {
      r = ECFIF_NAO_SUPORTADO;
    } else {
      char numero[16], quantia[16];
      std::snprintf(numero, sizeof numero, "%02u", totalizador);
      campo_de_valor(quantia, valor, 14, 3);
      const Funcao f = por_grupo(
          {0, nullptr}, {S_EFETUA_RECEBIMENTO_NAO_FISCAL_CV0909, "Bematech_FI_EfetuaRecebimentoNaoFiscalCV0909"},
          {S_EFETUA_RECEBIMENTO_NAO_FISCAL_MFD, "Bematech_FI_EfetuaRecebimentoNaoFiscalMFD"});
      log(LOG_ENTRADA, "%s(%s;%s)...", f.nome, numero, quantia);
      FnConstTexto2 recebe;
      r = pega_funcao(&recebe, f.slot, f.nome);
      if (r == 0) r = mapeia_resultado(recebe(numero, quantia), f.nome);
      if (r == 0) {
        b.pago = 0;
        b.dia = DIA_ABERTO;
        b.documento = DOC_CNF;
        marca_alterado();
      }
    }
  }
  log(LOG_RESULTADO, "registra_em_cnf(%u,%s)=%d.", totalizador, ou_null(valor), r);
  if (r != 0) marca_repeticao(REP_REGISTRA_EM_CNF);
  return r;
}

}  // extern "C"
