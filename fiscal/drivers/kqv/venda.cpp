// The KQV driver's sale receipt: opening with the consumer, items, discounts and surcharges, cancellations,
// payments (the card ones queued for their linked receipts) and the closing with the promotional lines.
#include <cstdio>
#include <cstring>
#include <string>

#include "kqv_internal.h"
#include "pvvalue.h"

namespace kqv {

// A text kept in the block, at most tamanho - 1 characters; the replay hands the block's own fields back.
void guarda(char *destino, size_t tamanho, const char *texto) {
  // Same pointer: the field already holds the text, so it is left as it is.
  if (texto == destino) return;
  // strnlen caps the copy at tamanho - 1, so destino[n] stays inside the field; a null text leaves
  // it empty.
  const size_t n = texto != nullptr ? strnlen(texto, tamanho - 1) : 0;
  if (n > 0) std::memmove(destino, texto, n);
  destino[n] = '\0';
}

// A text between double quotes, at most n characters.
std::string entre_aspas(const char *texto, size_t n) {
  const std::string t = texto != nullptr ? texto : "";
  // For example, entre_aspas("ABCDEF", 3) gives "ABC" in quotes, and a null text gives just the
  // two quotes.
  return "\"" + t.substr(0, n) + "\"";
}

// The consumer's items as AbreCupomFiscal and IdentificaConsumidor take them.
std::string argumentos_consumidor(const char *identificacao, const char *nome, const char *endereco) {
  std::string a;
  // The address goes first and only when non-empty; the identification is always sent, quoted
  // empty when null, and the result starts with a blank when there is no address.
  if (endereco != nullptr && endereco[0] != '\0') a += "EnderecoConsumidor=" + entre_aspas(endereco, 80);
  a += " IdConsumidor=" + entre_aspas(identificacao, 29);
  if (nome != nullptr && nome[0] != '\0') a += " NomeConsumidor=" + entre_aspas(nome, 30);
  return a;
}

// Models 1 and 2 get no consumer items at the opening; ECFKQV_fecha_cupom prints them before
// closing instead.
bool modelo_sem_consumidor_na_abertura() { return ECFKQV_modelo_ecf == 1 || ECFKQV_modelo_ecf == 2; }

namespace {

constexpr int kColunasDescricao = 30;   // the description's room on the item's first printed line
constexpr int kMaxNome = 200;

// The item's name: the description, then each set description line, each starting a printed line.
std::string nome_do_produto(const char *descricao) {
  std::string nome;
  auto acrescenta = [&nome](const char *texto) {
    // The kMaxNome check covers the whole name, so description plus lines never pass 200
    // characters.
    for (const char *p = texto; *p != '\0' && nome.size() < kMaxNome; ++p) {
      const char c = *p == '\\' ? ' ' : static_cast<char>(ECFIF_ajusta_carac(static_cast<unsigned char>(*p)));
      nome += c;
    }
  };
  auto completa = [&nome]() {
    const size_t colunas = static_cast<size_t>(ECFKQV_colunas_ecf);
    size_t fim = kColunasDescricao;
    // This pads to the end of the current printed line: the first 30 columns, then whole lines of
    // colunas. With 48 columns a 35-character name gets fim 30 + 48 = 78; a 10-character one is
    // padded to 30.
    if (nome.size() > fim) fim += (nome.size() - fim + colunas - 1) / colunas * colunas;
    if (fim > kMaxNome) fim = kMaxNome;
    if (nome.size() < fim) nome.append(fim - nome.size(), ' ');
  };
  const char *d = descricao != nullptr ? descricao : "";
  while (*d == ' ') ++d;
  acrescenta(d);
  bool linhas = false;
  // Each used descriptive line is placed at the start of a fresh printed line by the padding
  // before it.
  for (const Linha &l : bloco().descritivas) {
    if (l.usada == 0) continue;
    completa();
    acrescenta(l.texto);
    linhas = true;
  }
  // The final padding applies only when at least one descriptive line was added.
  if (linhas) completa();
  return nome;
}

// A closing line rendered to the printer's width: expanded ("!" first) as each character and a blank.
std::string linha_de_fechamento(const char *texto) {
  std::string r;
  if (texto == nullptr) return r;
  const int colunas = ECFKQV_colunas_ecf;
  int usadas = 0;
  // In expanded text each character takes two columns; with 48 columns "!OFERTA" gives six
  // characters each followed by a blank (12 columns) plus 36 padding blanks.
  if (texto[0] == '!') {
    for (const char *p = texto + 1; *p != '\0' && usadas + 2 <= colunas; ++p, usadas += 2) {
      // A backslash is written doubled but counted as a single printed column.
      r += *p == '\\' ? std::string("\\\\") : std::string(1, *p);
      r += ' ';
    }
  } else {
    for (const char *p = texto; *p != '\0' && usadas < colunas; ++p, ++usadas) {
      r += *p == '\\' ? std::string("\\\\") : std::string(1, *p);
    }
  }
  // Each non-null line comes out exactly colunas columns wide; a null line returns empty before
  // reaching here.
  r.append(static_cast<size_t>(colunas > usadas ? colunas - usadas : 0), ' ');
  return r;
}

int inicia_cf(const char *identificacao, const char *nome, const char *endereco) {
  log(LOG_ENTRADA, "inicio_venda(%s,%s,%s)...", ou_null(identificacao), ou_null(nome), ou_null(endereco));
  zera_repeticao();
  const int r = abre_documento("inicio_venda", "AbreCupomFiscal", 3, DOC_CUPOM, identificacao, nome, endereco);
  return termina("inicio_venda", r, REP_INICIO_VENDA);
}

// A discount or surcharge: on the last item (item 0), on an item, or on the subtotal. The replay number is
// recorded on failure; the caller logs the result.
int ajuste(const char *comando, int32_t numero, int item, bool desconto, const char *valor) {
  Bloco &b = bloco();
  // Item 0 sends no NumItem and leaves the kept item number as it was.
  if (item > 0) b.item_numero = item;
  // The value is kept and marked before validation, so a refused call can still be replayed.
  guarda(b.valor, sizeof b.valor, valor);
  marca_alterado();
  int r = FALHA_ARGUMENTO;
  // A null or zero value returns FALHA_ARGUMENTO without sending any command.
  if (!valor_zero(valor)) {
    char campo[16];
    campo_valor(campo, valor);
    char argumentos[96];
    // A discount is sent as "-"; an item surcharge is sent as a blank; a subtotal surcharge has no
    // sign. For example, a discount on item 7 gives NumItem=007 ValorAcrescimo=- followed by the
    // field.
    const char *sinal = desconto ? "-" : (item > 0 ? " " : "");
    if (item > 0) {
      std::snprintf(argumentos, sizeof argumentos, "Cancelar=0 NumItem=%03d ValorAcrescimo=%s%s", item % 1000, sinal,
                    campo);
    } else {
      std::snprintf(argumentos, sizeof argumentos, "Cancelar=0 ValorAcrescimo=%s%s", sinal, campo);
    }
    r = executa(comando, argumentos);
  }
  // Any failure records the replay number, the argument failure included.
  if (r != 0) marca_repeticao(numero);
  return r;
}

int cancela_cupom(const char *nome, int32_t numero) {
  log(LOG_ENTRADA, "%s()...", nome);
  zera_repeticao();
  // Both cancellations send the same command; only the logged name and the replay number differ.
  return termina(nome, executa("CancelaCupom"), numero);
}

}  // namespace

void campo_valor(char *saida, const char *valor) {
  // Leading zeros are dropped before formatting, and a null value formats as empty.
  const char *v = valor != nullptr ? valor : "";
  while (*v == '0') ++v;
  char *cursor = saida;
  fpcomum::formata_valor(&cursor, v, 12, 3);
}

void campo_quantidade(char *saida, const char *quantidade) {
  const char *q = quantidade != nullptr ? quantidade : "";
  while (*q == '0') ++q;
  char *cursor = saida;
  fpcomum::formata_valor(&cursor, q, 8, 4);
}

bool valor_zero(const char *valor) {
  BIN8 v = {};
  // A null value, or one that _ato8 reads as 0, counts as zero.
  return valor == nullptr || _ato8(v, valor) == 0;
}

int abre_documento(const char *entrada, const char *comando, uint8_t estado_aberto, uint8_t documento, const char *identificacao,
                   const char *nome, const char *endereco) {
  // Consumer items go into the opening command only when an identification is set and the model is
  // not 1 or 2.
  const bool consumidor = identificacao != nullptr && identificacao[0] != '\0';
  const std::string argumentos =
      consumidor && !modelo_sem_consumidor_na_abertura() ? argumentos_consumidor(identificacao, nome, endereco) : "";
  int r = executa(comando, argumentos.c_str());
  // A failed command with the printer already in the expected open state is taken as an opened
  // document.
  if (r != 0 && estado_do_ecf() == estado_aberto) {
    log(LOG_FALHA, "%s()=%d, tratado como OK.", entrada, r);
    r = 0;
  }
  // On success the kept consumer is emptied through ECFIF_identifica_consumidor field 0, which is
  // why callers copy its texts beforehand.
  if (r == 0) {
    limpa_valor();
    limpa_vinculaveis();
    bloco().dia = DIA_VISTO_ABERTO;
    muda_documento(documento);
    ECFIF_identifica_consumidor(0, nullptr);
  }
  return r;
}

int fecha_com_linhas_guardadas() {
  const Bloco &b = bloco();
  const char *l[8];
  // Unused slots are passed as null, and linha_de_fechamento renders those as nothing.
  for (int i = 0; i < 8; ++i) l[i] = b.publicidade[i].usada != 0 ? b.publicidade[i].texto : nullptr;
  return ECFKQV_fecha_cupom(l[0], l[1], l[2], l[3], l[4], l[5], l[6], l[7]);
}

void fechamento_feito() {
  // The eight promotional slots are cleared only after a closing counted as done.
  fpcomum::limpa_linhas(driver, reinterpret_cast<uint8_t *>(bloco().publicidade), 8);
  limpa_valor();
  muda_documento(DOC_NENHUM);
}

}  // namespace kqv

using namespace kqv;

extern "C" {

int ECFIF_inicio_venda(void) {
  const Bloco &b = bloco();
  // The kept consumer is cleared by the opening: its texts are taken first.
  const std::string identificacao = b.cons_identificacao, nome = b.cons_nome, endereco = b.cons_endereco;
  return inicia_cf(identificacao.c_str(), nome.c_str(), endereco.c_str());
}

int ECFKQV_inicia_cf(const char *identificacao, const char *nome, const char *endereco) {
  return inicia_cf(identificacao, nome, endereco);
}

int ECFIF_inic_venda_txt(const char *texto) { return fpcomum::inic_venda_txt(driver, texto); }

int ECFKQV_registra_item(const char *codigo, const char *descricao, const char *quantidade, const char *unidade,
                         const char *preco, const char *tributo) {
  log(LOG_ENTRADA, "registra_item(%s,%s,%s,%s,%s,%s)...", ou_null(codigo), ou_null(descricao), ou_null(quantidade),
      ou_null(unidade), ou_null(preco), ou_null(tributo));
  zera_repeticao();
  Bloco &b = bloco();
  guarda(b.item_codigo, sizeof b.item_codigo, codigo);
  guarda(b.item_descricao, sizeof b.item_descricao, descricao);
  guarda(b.item_quantidade, sizeof b.item_quantidade, quantidade);
  guarda(b.item_unidade, sizeof b.item_unidade, unidade);
  guarda(b.item_preco, sizeof b.item_preco, preco);
  guarda(b.item_tributo, sizeof b.item_tributo, tributo);
  marca_alterado();
  int r = 0;
  // A zero price, zero columns or a model outside 1 to 16 is refused without a command; the replay
  // is still recorded below.
  if (valor_zero(preco) || ECFKQV_colunas_ecf == 0 || ECFKQV_modelo_ecf < 1 || ECFKQV_modelo_ecf > 16) {
    r = FALHA_ARGUMENTO;
  } else {
    std::string a = "CodAliquota=";
    char campo[16];
    char *cursor = campo;
    fpcomum::formata_campo(&cursor, tributo, fpcomum::CAMPO_DIREITA | fpcomum::CAMPO_COMPLETO, 3, 0);
    a += campo;
    // The department item is sent only when multiplic() returns 1.
    if (multiplic() == 1) a += " CodDepartamento=0";
    const char *c = codigo != nullptr ? codigo : "";
    while (*c == ' ') ++c;
    a += " CodProduto=" + entre_aspas(c, 13);
    a += " NomeProduto=\"" + nome_do_produto(descricao) + "\"";
    campo_valor(campo, preco);
    a += std::string(" PrecoUnitario=") + campo;
    campo_quantidade(campo, quantidade);
    a += std::string(" Quantidade=") + campo;
    // A non-alphanumeric default unit is reset to "UN", and that default stands in for a
    // non-alphanumeric unit argument.
    if (nao_eh_alfanumerico(ECFKQV_unidade_do_item)) std::strcpy(ECFKQV_unidade_do_item, "UN");
    const char *u = nao_eh_alfanumerico(unidade) ? ECFKQV_unidade_do_item : unidade;
    char un[3];
    // "%-2.2s" always yields two characters: "K" becomes "K " and "UNID" becomes "UN".
    std::snprintf(un, sizeof un, "%-2.2s", u);
    a += std::string(" Unidade=\"") + un + "\"";
    // The descriptive lines were already read into the name above; clearing them here makes them
    // apply to this item only.
    fpcomum::limpa_linhas(driver, reinterpret_cast<uint8_t *>(b.descritivas), 4);
    r = executa("VendeItem", a.c_str());
  }
  log(LOG_RESULTADO, "registra_item(%s,%s,%s,%s,%s,%s)=%d.", ou_null(codigo), ou_null(descricao), ou_null(quantidade),
      ou_null(unidade), ou_null(preco), ou_null(tributo), r);
  if (r != 0) marca_repeticao(REP_REGISTRA_ITEM);
  return r;
}

int ECFKQV_desc_item(const char *valor) {
  log(LOG_ENTRADA, "desconto_item(%s)...", ou_null(valor));
  zera_repeticao();
  // Item 0 means the last item sold.
  return termina("desconto_item", ajuste("AcresceItemFiscal", REP_DESCONTO_ITEM, 0, true, valor), REP_DESCONTO_ITEM);
}

int ECFIF_desconto_item(const char *valor) { return ECFKQV_desc_item(valor); }

int ECFIF_desc_item_pos(int item, const char *valor) {
  log(LOG_ENTRADA, "desc_item_pos(%d,%s)...", item, ou_null(valor));
  zera_repeticao();
  return termina("desc_item_pos", ajuste("AcresceItemFiscal", REP_DESC_ITEM_POS, item, true, valor), REP_DESC_ITEM_POS);
}

int ECFIF_acresc_item_pos(int item, const char *valor) {
  log(LOG_ENTRADA, "acresc_item_pos(%d,%s)...", item, ou_null(valor));
  zera_repeticao();
  return termina("acresc_item_pos", ajuste("AcresceItemFiscal", REP_ACRESC_ITEM_POS, item, false, valor),
                 REP_ACRESC_ITEM_POS);
}

int ECFKQV_desc_subtot(const char *valor) {
  log(LOG_ENTRADA, "desconto_subtot(%s)...", ou_null(valor));
  zera_repeticao();
  // The subtotal adjustments log here without termina, so the only replay number recorded is the
  // one ajuste sets on failure.
  const int r = ajuste("AcresceSubtotal", REP_DESCONTO_SUBTOT, 0, true, valor);
  log(LOG_RESULTADO, "desconto_subtot(%s)=%d.", ou_null(valor), r);
  return r;
}

int ECFIF_desconto_subtot(const char *valor) { return ECFKQV_desc_subtot(valor); }

int ECFIF_acresc_subtot(const char *valor) {
  log(LOG_ENTRADA, "acresc_subtot(%s)...", ou_null(valor));
  zera_repeticao();
  const int r = ajuste("AcresceSubtotal", REP_ACRESC_SUBTOT, 0, false, valor);
  log(LOG_RESULTADO, "acresc_subtot(%s)=%d.", ou_null(valor), r);
  return r;
}

int ECFKQV_canc_item(unsigned int item) {
  log(LOG_ENTRADA, "canc_it_posic(%u)...", item);
  zera_repeticao();
  bloco().item_numero = static_cast<int32_t>(item);
  marca_alterado();
  char argumentos[24];
  // Only the last three digits are sent: item 1234 goes as 234.
  std::snprintf(argumentos, sizeof argumentos, "NumItem=%03u", item % 1000);
  return termina("canc_it_posic", executa("CancelaItemFiscal", argumentos), REP_CANC_IT_POSIC);
}

int ECFIF_canc_it_posic(unsigned int item) { return ECFKQV_canc_item(item); }
int ECFIF_canc_anterior(void) { return cancela_cupom("canc_anterior", REP_CANC_ANTERIOR); }
int ECFIF_canc_cupom(void) { return cancela_cupom("canc_cupom", REP_CANC_CUPOM); }

int ECFKQV_pagamento(unsigned int forma, const char *valor, const char *texto1, const char *texto2) {
  log(LOG_ENTRADA, "forma_de_pagamento(%u,%s,%s,%s)...", forma, ou_null(valor), ou_null(texto1), ou_null(texto2));
  zera_repeticao();
  Bloco &b = bloco();
  b.pag_forma = static_cast<int32_t>(forma);
  guarda(b.pag_valor, sizeof b.pag_valor, valor);
  guarda(b.pag_texto1, sizeof b.pag_texto1, texto1);
  guarda(b.pag_texto2, sizeof b.pag_texto2, texto2);
  marca_alterado();
  // With indice_zero set, ways of paying count from 1, so forma 3 becomes code 02; codes outside 0
  // to 15, or a null value, are refused after the fields are kept.
  const long codigo = opcoes().indice_zero != 0 ? static_cast<long>(forma) - 1 : static_cast<long>(forma);
  if (codigo < 0 || codigo > 15 || valor == nullptr) return termina("forma_de_pagamento", FALHA_ARGUMENTO, REP_FORMA_DE_PAGAMENTO);
  char campo[16];
  campo_valor(campo, valor);
  // The two texts, up to 40 characters each, are joined with no separator between them.
  const std::string texto = std::string(b.pag_texto1).substr(0, 40) + std::string(b.pag_texto2).substr(0, 40);
  char argumentos[160];
  std::snprintf(argumentos, sizeof argumentos, "CodMeioPagamento=%02ld TextoAdicional=\"%s\" Valor=%s", codigo,
                texto.c_str(), campo);
  int r = executa("PagaCupom", argumentos);
  // In a DOC_CNF document a general failure of the payment is taken as success.
  if (r == FALHA_GERAL && b.documento == DOC_CNF) {
    log(LOG_FALHA, "forma_de_pagamento()=%d, tratado como OK.", r);
    r = 0;
  }
  const std::string sem_zeros = [&] {
    const char *v = valor;
    while (*v == '0') ++v;
    return std::string(v);
  }();
  // A payment is queued for a linked receipt only when the code is 1 to 14, the value is not all
  // zeros ("000" leaves sem_zeros empty) and le_inteiro("COO") returns 0.
  if (r == 0 && codigo >= 1 && codigo <= 14 && !sem_zeros.empty() && le_inteiro("COO") == 0) {
    // When the queue is full the oldest entry is shifted out, so only the latest kMaxVinculaveis
    // payments are kept.
    if (b.qtd_vinculaveis >= kMaxVinculaveis) {
      std::memmove(&b.vinculaveis[0], &b.vinculaveis[1], sizeof(Vinculavel) * (kMaxVinculaveis - 1));
      b.qtd_vinculaveis = kMaxVinculaveis - 1;
    }
    Vinculavel &v = b.vinculaveis[b.qtd_vinculaveis++];
    std::memset(&v, 0, sizeof v);
    v.forma = static_cast<int32_t>(codigo);
    std::snprintf(v.coo, sizeof v.coo, "%06ld", inteiro_lido(6));
    std::snprintf(v.valor, sizeof v.valor, "%s", sem_zeros.c_str());
    marca_alterado();
  }
  return termina("forma_de_pagamento", r, REP_FORMA_DE_PAGAMENTO);
}

int ECFIF_forma_de_pagamento(unsigned int forma, const char *valor, const char *texto1, const char *texto2) {
  return ECFKQV_pagamento(forma, valor, texto1, texto2);
}

int ECFKQV_fecha_cupom(const char *l0, const char *l1, const char *l2, const char *l3, const char *l4, const char *l5,
                       const char *l6, const char *l7) {
  // All eight lines form a single quoted text, each line padded to the printer's width.
  std::string texto = "\"";
  for (const char *l : {l0, l1, l2, l3, l4, l5, l6, l7}) texto += linha_de_fechamento(l);
  texto += "\"";
  const Bloco &b = bloco();
  // On models 1 and 2 with a kept consumer, the lines are printed as free text and the consumer is
  // identified before closing; neither result stops the closing, and the second is only logged.
  if (modelo_sem_consumidor_na_abertura() && b.cons_identificacao[0] != '\0') {
    executa("ImprimeTexto", ("TextoLivre=" + texto).c_str());
    const std::string consumidor = argumentos_consumidor(b.cons_identificacao, b.cons_nome, b.cons_endereco);
    const int rc = executa("IdentificaConsumidor", consumidor.c_str());
    log(LOG_FALHA, "imprime_dados_consumidor(%s,%s,%s)=%d.", b.cons_nome, b.cons_identificacao, b.cons_endereco, rc);
    limpa_consumidor();
    int r = executa("EncerraDocumento");
    // Out of paper: a successful wait-and-repeat turns the result into success.
    if (r == FALHA_SEM_PAPEL && espera_papel_e_repete("EncerraDocumento", nullptr) == 0) r = 0;
    return r;
  }
  const std::string argumentos = "TextoPromocional=" + texto;
  int r = executa("EncerraDocumento", argumentos.c_str());
  if (r == FALHA_SEM_PAPEL && espera_papel_e_repete("EncerraDocumento", argumentos.c_str()) == 0) r = 0;
  return r;
}

int ECFIF_fim_venda(void) {
  log(LOG_ENTRADA, "fim_venda()...");
  zera_repeticao();
  int r = fecha_com_linhas_guardadas();
  bool feito = r == 0;
  if (r != 0) {
    const uint8_t e = estado_do_ecf();
    // A failed closing with the printer in state 1 or 2 is counted as done.
    if (e == 1 || e == 2) {
      log(LOG_FALHA, "fim_venda()=%d, tratado como OK.", r);
      r = 0;
      feito = true;
    }
  }
  // Only a closing counted as done clears the lines and the value, so a failed one keeps them for
  // the replay.
  if (feito) fechamento_feito();
  log(LOG_FALHA, "fim_venda()=%d.", r);
  if (r != 0) marca_repeticao(REP_FIM_VENDA);
  return r;
}

int ECFIF_publicit(int linha, const char *texto) {
  return fpcomum::publicit(driver, reinterpret_cast<uint8_t *>(bloco().publicidade), linha, texto);
}

int ECFIF_descritivo(int linha, const char *texto) {
  return fpcomum::descritivo(driver, reinterpret_cast<uint8_t *>(bloco().descritivas), linha, texto);
}

int ECFIF_identifica_consumidor(int campo, const char *texto) {
  Bloco &b = bloco();
  struct {
    char *destino;
    size_t n;
  } campos[] = {{b.cons_identificacao, 29}, {b.cons_nome, 30}, {b.cons_endereco, 80}};
  // Field 0 empties all three fields; field numbers above 3 are ignored but still mark the block
  // and return 0.
  if (campo == 0) {
    for (const auto &c : campos) c.destino[0] = '\0';
  } else if (campo >= 1 && campo <= 3) {
    const auto &c = campos[campo - 1];
    std::snprintf(c.destino, c.n + 1, "%s", texto != nullptr ? texto : "");
  }
  marca_alterado();
  log(LOG_ENTRADA, "identifica_consumidor(%d,%s).", campo, ou_null(texto));
  return 0;
}

FPSERIAL_RESPOSTAS_FIXAS_DA_VENDA(LOG_DETALHE)

int ECFIF_guarda_subtotal(const char *texto) {
  // Only logged; the subtotal is not kept.
  log(LOG_ENTRADA, "guarda_subtotal(%s)", ou_null(texto));
  return 0;
}

int ECFIF_imprime_total(const char *texto) {
  log(LOG_ENTRADA, "imprime_total(%s)", ou_null(texto));
  return 0;
}

}  // extern "C"
