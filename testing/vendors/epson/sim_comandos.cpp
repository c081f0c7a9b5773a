// Simulated Epson commands of both families: port and log, day and summer time, the sale receipt, non-fiscal
// receipts and cash movements, linked receipts, management reports and their lines, the readings.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "epsonsim.h"
#include "interfaceepson.h"

using epsonsim::Chamada;
using epsonsim::Recusa;
using epsonsim::estado;

namespace {

using epsonsim::executa;

// Null gives 0, and atoi gives 0 for non-numeric text, so "abc" and "0" count the same here.
int numero(const char *texto) { return texto != nullptr ? std::atoi(texto) : 0; }

std::string junta(const char *a, const char *b) {
  // Joins the two address lines with no separator, so "AB" and "CD" give "ABCD"; a null line
  // counts as empty.
  return std::string(a != nullptr ? a : "") + (b != nullptr ? b : "");
}

Recusa vende(const char *codigo, const char *descricao, const char *quantidade, int casas_quantidade,
             const char *unidade, const char *preco, int casas_preco, const char *aliquota) {
  int64_t q = 0, p = 0;
  // Both texts are converted first, but the state is judged before ok, so a bad quantity with no
  // receipt in its item phase still gets Recusa::estado.
  const bool ok = epsonsim::milesimos(quantidade, casas_quantidade, &q) && epsonsim::milesimos(preco, casas_preco, &p);
  if (!simnucleo::cupom_aberto() || estado().fase != SIMECF_FASE_ITENS) return Recusa::estado;
  if (!ok) return Recusa::argumento;
  // simnucleo::vende takes the rate before the amounts, an order unlike the vendor signatures.
  return simnucleo::vende(codigo, descricao, aliquota, q, p, unidade);
}

// A discount (desconto) or surcharge on item n, or on the last item when n is 0.
Recusa ajusta_item(int n, const char *valor, int casas, bool desconto) {
  int64_t quantia = 0;
  const bool ok = epsonsim::centavos(valor, casas, &quantia);
  // n 0 means the last item, read from n_itens at the time of the call; the EX callers map item
  // texts below 1 to -1, so only the non-EX item call reaches this.
  if (n == 0) n = estado().n_itens;
  // A failed conversion is not refused here; ok goes along for simnucleo::ajusta_item to judge.
  return simnucleo::ajusta_item(n, desconto, quantia, ok);
}

Recusa ajusta_subtotal(const char *valor, int casas, bool desconto) {
  int64_t quantia = 0;
  const bool ok = epsonsim::centavos(valor, casas, &quantia);
  // 'D' for a discount and 'A' for a surcharge; SIMECF_FASE_TOTALIZADO is handed on as the phase,
  // and ok again goes along unjudged.
  return simnucleo::ajusta_subtotal(desconto ? 'D' : 'A', quantia, ok, SIMECF_FASE_TOTALIZADO);
}

// A payment of the open receipt or non-fiscal receipt; the first one ends its items.
Recusa paga(int documento, const char *forma, const char *valor, int casas) {
  const SIMECF_ESTADO &e = estado();
  // A payment for a document type other than the open one is refused, e.g.
  // EPSON_NaoFiscal_Pagamento while a sale receipt is open.
  if (e.documento != documento) return Recusa::estado;
  // Only the first payment totals the document; later ones find the phase already at
  // SIMECF_FASE_PAGAMENTO or past it.
  if (e.fase < SIMECF_FASE_PAGAMENTO) simnucleo::totaliza(documento, true);
  int64_t quantia = 0;
  const bool ok = epsonsim::centavos(valor, casas, &quantia);
  // The form number, the parsed amount with its ok flag and the raw value text all go to
  // simnucleo::paga.
  return simnucleo::paga(numero(forma), quantia, ok, valor);
}

Recusa movimento(bool sangria, const char *valor, int casas) {
  int64_t quantia = 0;
  const bool ok = epsonsim::centavos(valor, casas, &quantia);
  SIMECF_COMPROVANTES &c = estado().comprovantes;
  // Withdrawal and cash float share one path; only the printed title and the counter they add to
  // (sangrias or suprimentos) differ.
  return simnucleo::comando_unico(sangria ? "SANGRIA" : "FUNDO DE TROCO", valor, quantia, ok, nullptr,
                                  sangria ? &c.sangrias : &c.suprimentos, 0);
}

int forma_vinculavel(const char *forma) {
  const int n = numero(forma);
  const SIMECF_ESTADO &e = estado();
  // Turns a 1-based form number into a 0-based index, or -1 when it is outside 1..n_formas or the
  // form is not linkable; "2" gives 1 when form 2 links.
  return n >= 1 && n <= e.n_formas && e.formas[n - 1].vincula != 0 ? n - 1 : -1;
}

// A line (or lines) of the open management report or linked receipt.
Recusa linha(const std::string &texto) {
  EPSONSIM_ESTADO &e = estado();
  // Starts as a state refusal, which stands when neither a management report nor a linked receipt
  // is open.
  Recusa r = Recusa::estado;
  if (e.documento == SIMECF_DOC_RELATORIO) r = simnucleo::linha_de_relatorio(texto.c_str(), false);
  if (e.documento == SIMECF_DOC_VINCULADO) r = simnucleo::linha_de_vinculado(texto.c_str());
  // linhas_ex counts only the calls accepted, not the lines inside a text.
  if (r == Recusa::nenhuma) ++e.linhas_ex;
  return r;
}

bool digitos(const char *texto, size_t n) {
  // Empty or null passes, since in reducao it means the printer's own clock.
  if (texto == nullptr || texto[0] == '\0') return true;
  // Otherwise the length must be exactly n and every character a digit, so "1234567" fails for n
  // 8.
  if (std::strlen(texto) != n) return false;
  for (size_t i = 0; i < n; ++i) {
    if (texto[i] < '0' || texto[i] > '9') return false;
  }
  return true;
}

// The reduction with a date "ddmmyyyy" and a time "hhmmss", each empty for the printer's own clock.
Recusa reducao(const char *data, const char *hora) {
  EPSONSIM_ESTADO &e = estado();
  // Once z_feita is set, every further reduction is refused before its arguments are looked at.
  if (e.z_feita != 0) return Recusa::reducao_feita;
  if (!digitos(data, 8) || !digitos(hora, 6)) return Recusa::argumento;
  char curta[8] = "";
  // The core takes a six-digit date of the first four characters and the last two, so ddmmyyyy
  // becomes ddmmyy; an empty date stays empty.
  if (data != nullptr && data[0] != '\0') std::snprintf(curta, sizeof curta, "%.4s%.2s", data, data + 6);
  const Recusa r = simnucleo::reducao(curta, hora);
  // The full text is kept in z_data after the attempt, whether or not it succeeded, and empty for
  // null.
  std::snprintf(e.leituras.z_data, sizeof e.leituras.z_data, "%s", data != nullptr ? data : "");
  return r;
}

}  // namespace

extern "C" {

int EPSON_Serial_Abrir_PortaEX(void) {
  Chamada c("EPSON_Serial_Abrir_PortaEX");
  int r;
  // A blocked call returns its code without touching the port flag.
  if (c.bloqueada(&r)) return c.fim(r);
  estado().porta_aberta = 1;
  return c.fim(0);
}

int EPSON_Serial_Fechar_Porta(void) {
  Chamada c("EPSON_Serial_Fechar_Porta");
  int r;
  if (c.bloqueada(&r)) return c.fim(r);
  estado().porta_aberta = 0;
  return c.fim(0);
}

int EPSON_Sys_Log(const char *texto, unsigned int nivel) {
  Chamada c("EPSON_Sys_Log");
  c.texto(texto).numero(static_cast<long>(nivel));
  int r;
  if (c.bloqueada(&r)) return c.fim(r);
  // The unsigned level is stored as a 32-bit signed value in log_ativo.
  estado().log_ativo = static_cast<int32_t>(nivel);
  return c.fim(0);
}

int EPSON_RelatorioFiscal_Abrir_Jornada(void) {
  Chamada c("EPSON_RelatorioFiscal_Abrir_Jornada");
  return executa(c, EPSONSIM_ULTIMO_LEITURA, [] { return simnucleo::abre_dia(); });
}

int EPSON_Config_Horario_Verao(void) {
  Chamada c("EPSON_Config_Horario_Verao");
  return executa(c, 0, [] {
    // A plain toggle: each call flips the flag, whatever it was.
    estado().horario_verao = estado().horario_verao != 0 ? 0 : 1;
    return Recusa::nenhuma;
  });
}

int EPSON_SCU_Config_Horario_Verao(const char *entra) {
  Chamada c("EPSON_SCU_Config_Horario_Verao");
  c.texto(entra);
  return executa(c, 0, [&] {
    if (entra == nullptr || (std::strcmp(entra, "1") != 0 && std::strcmp(entra, "0") != 0)) return Recusa::argumento;
    // entra is known to be "1" or "0" here, so its first character decides.
    estado().horario_verao = entra[0] == '1';
    return Recusa::nenhuma;
  });
}

#ifndef EPSONSIM_SEM_GAVETA
// Not built when EPSONSIM_SEM_GAVETA is defined; the SCU form below still sets the same flag.
int EPSON_Impressora_Abrir_Gaveta(void) {
  Chamada c("EPSON_Impressora_Abrir_Gaveta");
  return executa(c, 0, [] {
    estado().gaveta = 1;
    return Recusa::nenhuma;
  });
}
#endif

int EPSON_SCU_Impressora_Abrir_Gaveta(void) {
  Chamada c("EPSON_SCU_Impressora_Abrir_Gaveta");
  return executa(c, 0, [] {
    estado().gaveta = 1;
    return Recusa::nenhuma;
  });
}

int EPSON_Impressora_Cortar_Papel(void) {
  Chamada c("EPSON_Impressora_Cortar_Papel");
  return executa(c, 0, [] {
    // Both cut commands share simnucleo::corta_papel and always report success from the body.
    simnucleo::corta_papel();
    return Recusa::nenhuma;
  });
}

int EPSON_SCU_Impressora_Cortar_Papel(void) {
  Chamada c("EPSON_SCU_Impressora_Cortar_Papel");
  return executa(c, 0, [] {
    simnucleo::corta_papel();
    return Recusa::nenhuma;
  });
}

int EPSON_Fiscal_Abrir_Cupom(const char *documento, const char *nome, const char *linha1, const char *linha2,
                             unsigned int modo) {
  Chamada c("EPSON_Fiscal_Abrir_Cupom");
  c.texto(documento).texto(nome).texto(linha1).texto(linha2).numero(static_cast<long>(modo));
  // Built before executa so endereco outlives the lambda that captures it by reference; the two
  // lines are joined with nothing between.
  const std::string endereco = junta(linha1, linha2);
  return executa(c, 0, [&] { return simnucleo::abre_cupom(documento, nome, endereco.c_str()); });
}

int EPSON_SCU_Fiscal_Abrir_CupomEX(const char *documento, const char *nome, const char *endereco) {
  Chamada c("EPSON_SCU_Fiscal_Abrir_CupomEX");
  c.texto(documento).texto(nome).texto(endereco);
  return executa(c, 0, [&] { return simnucleo::abre_cupom(documento, nome, endereco); });
}

int EPSON_Fiscal_Vender_Item(const char *codigo, const char *descricao, const char *quantidade,
                             unsigned int casas_quantidade, const char *unidade, const char *preco,
                             unsigned int casas_preco, const char *aliquota, unsigned int linhas) {
  Chamada c("EPSON_Fiscal_Vender_Item");
  c.texto(codigo).texto(descricao).texto(quantidade).numero(casas_quantidade).texto(unidade).texto(preco);
  c.numero(casas_preco).texto(aliquota).numero(linhas);
  return executa(c, 0, [&] {
    // Decimal places arrive unsigned and are cast to int for the shared sale path.
    return vende(codigo, descricao, quantidade, static_cast<int>(casas_quantidade), unidade, preco,
                 static_cast<int>(casas_preco), aliquota);
  });
}

int EPSON_Fiscal_Vender_Item_AD(const char *codigo, const char *descricao, const char *quantidade,
                                unsigned int casas_quantidade, const char *unidade, const char *preco,
                                unsigned int casas_preco, const char *aliquota, unsigned int linhas,
                                unsigned int arredonda, unsigned int fabricacao) {
  Chamada c("EPSON_Fiscal_Vender_Item_AD");
  c.texto(codigo).texto(descricao).texto(quantidade).numero(casas_quantidade).texto(unidade).texto(preco);
  c.numero(casas_preco).texto(aliquota).numero(linhas).numero(arredonda).numero(fabricacao);
  return executa(c, 0, [&] {
    return vende(codigo, descricao, quantidade, static_cast<int>(casas_quantidade), unidade, preco,
                 static_cast<int>(casas_preco), aliquota);
  });
}

int EPSON_SCU_Fiscal_Vender_ItemEX(const char *codigo, const char *descricao, const char *aliquota,
                                   const char *unidade, const char *quantidade, const char *casas_quantidade,
                                   const char *preco, const char *casas_preco, const char *arredonda) {
  Chamada c("EPSON_SCU_Fiscal_Vender_ItemEX");
  c.texto(codigo).texto(descricao).texto(aliquota).texto(unidade).texto(quantidade).texto(casas_quantidade);
  c.texto(preco).texto(casas_preco).texto(arredonda);
  return executa(c, 0, [&] {
    // The SCU form brings decimal places as texts, read with atoi through numero, so a null count
    // is 0.
    return vende(codigo, descricao, quantidade, numero(casas_quantidade), unidade, preco, numero(casas_preco),
                 aliquota);
  });
}

int EPSON_Fiscal_Desconto_Acrescimo_Item(const char *valor, unsigned int casas, int desconto, int percentual) {
  Chamada c("EPSON_Fiscal_Desconto_Acrescimo_Item");
  c.texto(valor).numero(casas).numero(desconto).numero(percentual);
  // Item 0 asks ajusta_item for the last item; desconto 1 is a discount, any other value a
  // surcharge.
  return executa(c, 0, [&] { return ajusta_item(0, valor, static_cast<int>(casas), desconto == 1); });
}

int EPSON_Fiscal_Desconto_Acrescimo_ItemEX(const char *item, const char *valor, unsigned int casas, int desconto,
                                           int percentual) {
  Chamada c("EPSON_Fiscal_Desconto_Acrescimo_ItemEX");
  c.texto(item).texto(valor).numero(casas).numero(desconto).numero(percentual);
  return executa(c, 0, [&] {
    const int n = numero(item);
    // Item texts below 1, including non-numeric ones, become -1 so they do not fall back to the
    // last item.
    return ajusta_item(n < 1 ? -1 : n, valor, static_cast<int>(casas), desconto == 1);
  });
}

int EPSON_SCU_Desconto_Acrescimo_ItemEX(const char *acrescimo, const char *tipo, const char *valor,
                                        const char *item) {
  Chamada c("EPSON_SCU_Desconto_Acrescimo_ItemEX");
  c.texto(acrescimo).texto(tipo).texto(valor).texto(item);
  return executa(c, 0, [&] {
    const int n = numero(item);
    // The SCU form has no decimal-places argument and uses estado().casas_preco; acrescimo reading
    // as 0 selects a discount.
    return ajusta_item(n < 1 ? -1 : n, valor, estado().casas_preco, numero(acrescimo) == 0);
  });
}

int EPSON_Fiscal_Desconto_Acrescimo_Subtotal(const char *valor, unsigned int casas, int desconto, int percentual) {
  Chamada c("EPSON_Fiscal_Desconto_Acrescimo_Subtotal");
  c.texto(valor).numero(casas).numero(desconto).numero(percentual);
  return executa(c, 0, [&] { return ajusta_subtotal(valor, static_cast<int>(casas), desconto == 1); });
}

int EPSON_SCU_Desconto_Acrescimo_SubtotalEX(const char *acrescimo, const char *tipo, const char *valor) {
  Chamada c("EPSON_SCU_Desconto_Acrescimo_SubtotalEX");
  c.texto(acrescimo).texto(tipo).texto(valor);
  // Same rule as the item form: casas_preco for the decimals and acrescimo 0 for a discount.
  return executa(c, 0, [&] { return ajusta_subtotal(valor, estado().casas_preco, numero(acrescimo) == 0); });
}

int EPSON_Fiscal_Pagamento(const char *forma, const char *valor, unsigned int casas, const char *texto1,
                           const char *texto2) {
  Chamada c("EPSON_Fiscal_Pagamento");
  c.texto(forma).texto(valor).numero(casas).texto(texto1).texto(texto2);
  // Pays only a sale receipt; a non-fiscal one needs EPSON_NaoFiscal_Pagamento or the SCU form.
  return executa(c, 0, [&] { return paga(SIMECF_DOC_CUPOM, forma, valor, static_cast<int>(casas)); });
}

int EPSON_SCU_Fiscal_PagamentoEX(const char *forma, const char *valor, const char *parcelas, const char *texto,
                                 const char *linhas) {
  Chamada c("EPSON_SCU_Fiscal_PagamentoEX");
  c.texto(forma).texto(valor).texto(parcelas).texto(texto).texto(linhas);
  return executa(c, 0, [&] {
    // Picks the document type paga will accept: the non-fiscal receipt when it is open, otherwise
    // the sale receipt, which paga refuses if something else is open.
    const int documento = estado().documento == SIMECF_DOC_CNF ? SIMECF_DOC_CNF : SIMECF_DOC_CUPOM;
    return paga(documento, forma, valor, estado().casas_preco);
  });
}

int EPSON_Fiscal_Imprimir_MensagemEX(const char *mensagem) {
  Chamada c("EPSON_Fiscal_Imprimir_MensagemEX");
  c.texto(mensagem);
  return executa(c, 0, [&] {
    const int d = estado().documento;
    // Refused unless a sale or non-fiscal receipt is open.
    if (d != SIMECF_DOC_CUPOM && d != SIMECF_DOC_CNF) return Recusa::sem_documento;
    SIMECF_VENDA &v = estado().venda;
    // Stored, cut to the buffer size, null as empty; it is printed when the receipt is closed.
    std::snprintf(v.mensagem, sizeof v.mensagem, "%s", mensagem != nullptr ? mensagem : "");
    return Recusa::nenhuma;
  });
}

int EPSON_Fiscal_Fechar_Cupom(int corta, int adicional) {
  Chamada c("EPSON_Fiscal_Fechar_Cupom");
  c.numero(corta).numero(adicional);
  return executa(c, EPSONSIM_ULTIMO_CUPOM, [] {
    // Copied out of the state before fecha_cupom runs, so the text passed does not depend on what
    // fecha_cupom does to venda.
    const std::string mensagem = estado().venda.mensagem;
    return simnucleo::fecha_cupom(mensagem.c_str());
  });
}

int EPSON_Fiscal_Cancelar_Item(const char *item) {
  Chamada c("EPSON_Fiscal_Cancelar_Item");
  c.texto(item);
  // item is read with atoi, so null or non-numeric gives 0, which goes to cancela_item as is.
  return executa(c, 0, [&] { return simnucleo::cancela_item(numero(item)); });
}

int EPSON_SCU_Fiscal_Cancelar_ItemEX(const char *item) {
  Chamada c("EPSON_SCU_Fiscal_Cancelar_ItemEX");
  c.texto(item);
  return executa(c, 0, [&] { return simnucleo::cancela_item(numero(item)); });
}

int EPSON_Fiscal_Cancelar_Cupom(void) {
  Chamada c("EPSON_Fiscal_Cancelar_Cupom");
  // -1 names no particular COO.
  return executa(c, EPSONSIM_ULTIMO_CANCELAMENTO, [] { return simnucleo::cancela_cupom(true, true, -1); });
}

int EPSON_SCU_Fiscal_Cancelar_Cupom(const char *coo) {
  Chamada c("EPSON_SCU_Fiscal_Cancelar_Cupom");
  c.texto(coo);
  return executa(c, EPSONSIM_ULTIMO_CANCELAMENTO,
                 [&] { return simnucleo::cancela_cupom(true, true, coo != nullptr ? numero(coo) : -1); });
}

int EPSON_SCU_Cancela_Cupom_Fiscal_Nao_Fiscal(void) {
  Chamada c("EPSON_SCU_Cancela_Cupom_Fiscal_Nao_Fiscal");
  return executa(c, EPSONSIM_ULTIMO_CANCELAMENTO, [] {
    // Chooses the cancel by the open document: non-fiscal receipt first, otherwise the sale
    // receipt.
    if (estado().documento == SIMECF_DOC_CNF) return simnucleo::cancela_recebimento();
    return simnucleo::cancela_cupom(true, true, -1);
  });
}

int EPSON_NaoFiscal_Cancelar_Comprovante(void) {
  Chamada c("EPSON_NaoFiscal_Cancelar_Comprovante");
  return executa(c, EPSONSIM_ULTIMO_CANCELAMENTO, [] { return simnucleo::cancela_recebimento(); });
}

int EPSON_NaoFiscal_Abrir_Comprovante(const char *documento, const char *nome, const char *linha1,
                                      const char *linha2, unsigned int modo) {
  Chamada c("EPSON_NaoFiscal_Abrir_Comprovante");
  c.texto(documento).texto(nome).texto(linha1).texto(linha2).numero(static_cast<long>(modo));
  // Built before executa for the same lifetime reason as in EPSON_Fiscal_Abrir_Cupom.
  const std::string endereco = junta(linha1, linha2);
  return executa(c, 0, [&] { return simnucleo::abre_recebimento(documento, nome, endereco.c_str()); });
}

int EPSON_SCU_NaoFiscal_Abrir_ComprovanteEX(const char *documento, const char *nome, const char *endereco) {
  Chamada c("EPSON_SCU_NaoFiscal_Abrir_ComprovanteEX");
  c.texto(documento).texto(nome).texto(endereco);
  return executa(c, 0, [&] { return simnucleo::abre_recebimento(documento, nome, endereco); });
}

int EPSON_NaoFiscal_Vender_Item(const char *totalizador, const char *valor, unsigned int casas) {
  Chamada c("EPSON_NaoFiscal_Vender_Item");
  c.texto(totalizador).texto(valor).numero(casas);
  return executa(c, 0, [&] {
    int64_t quantia = 0;
    const bool ok = epsonsim::centavos(valor, static_cast<int>(casas), &quantia);
    // The ok flag goes to recebe_nao_fiscal instead of being refused here.
    return simnucleo::recebe_nao_fiscal(numero(totalizador), quantia, ok);
  });
}

int EPSON_SCU_NaoFiscal_Vender_ItemEX(const char *totalizador, const char *valor) {
  Chamada c("EPSON_SCU_NaoFiscal_Vender_ItemEX");
  c.texto(totalizador).texto(valor);
  return executa(c, 0, [&] {
    int64_t quantia = 0;
    // The SCU form has no decimal-places argument and uses estado().casas_preco.
    const bool ok = epsonsim::centavos(valor, estado().casas_preco, &quantia);
    return simnucleo::recebe_nao_fiscal(numero(totalizador), quantia, ok);
  });
}

int EPSON_NaoFiscal_Pagamento(const char *forma, const char *valor, unsigned int casas, const char *texto1,
                              const char *texto2) {
  Chamada c("EPSON_NaoFiscal_Pagamento");
  c.texto(forma).texto(valor).numero(casas).texto(texto1).texto(texto2);
  return executa(c, 0, [&] { return paga(SIMECF_DOC_CNF, forma, valor, static_cast<int>(casas)); });
}

int EPSON_NaoFiscal_Fechar_Comprovante(int corta) {
  Chamada c("EPSON_NaoFiscal_Fechar_Comprovante");
  c.numero(corta);
  return executa(c, EPSONSIM_ULTIMO_CNF, [] {
    // Uses the message stored by EPSON_Fiscal_Imprimir_MensagemEX, which also accepts an open
    // non-fiscal receipt.
    const std::string mensagem = estado().venda.mensagem;
    return simnucleo::fecha_recebimento(mensagem.c_str());
  });
}

int EPSON_SCU_NaoFiscal_Fechar_ComprovanteEX(const char *corta, const char *mensagem) {
  Chamada c("EPSON_SCU_NaoFiscal_Fechar_ComprovanteEX");
  c.texto(corta).texto(mensagem);
  // The SCU form takes its message directly instead of the stored one.
  return executa(c, EPSONSIM_ULTIMO_CNF, [&] { return simnucleo::fecha_recebimento(mensagem); });
}

int EPSON_NaoFiscal_Sangria(const char *valor, unsigned int casas) {
  Chamada c("EPSON_NaoFiscal_Sangria");
  c.texto(valor).numero(casas);
  // Cash movements pass EPSONSIM_ULTIMO_CNF to executa, as closing a non-fiscal receipt does.
  return executa(c, EPSONSIM_ULTIMO_CNF, [&] { return movimento(true, valor, static_cast<int>(casas)); });
}

int EPSON_NaoFiscal_Fundo_Troco(const char *valor, unsigned int casas) {
  Chamada c("EPSON_NaoFiscal_Fundo_Troco");
  c.texto(valor).numero(casas);
  return executa(c, EPSONSIM_ULTIMO_CNF, [&] { return movimento(false, valor, static_cast<int>(casas)); });
}

int EPSON_SCU_NaoFiscal_Sangria_Fundo_TrocoEX(const char *tipo, const char *valor, const char *mensagem) {
  Chamada c("EPSON_SCU_NaoFiscal_Sangria_Fundo_TrocoEX");
  c.texto(tipo).texto(valor).texto(mensagem);
  return executa(c, EPSONSIM_ULTIMO_CNF, [&] {
    const int t = numero(tipo);
    // Only 1 and 2 are accepted; 2 selects the withdrawal below.
    if (t != 1 && t != 2) return Recusa::argumento;
    return movimento(t == 2, valor, estado().casas_preco);
  });
}

int EPSON_NaoFiscal_Abrir_CCD(const char *forma, const char *valor, unsigned int casas, const char *parcelas) {
  Chamada c("EPSON_NaoFiscal_Abrir_CCD");
  c.texto(forma).texto(valor).numero(casas).texto(parcelas);
  // The non-SCU form has no customer fields and passes nulls; an unlinkable form goes in as -1.
  return executa(c, 0, [&] { return simnucleo::abre_vinculado(forma_vinculavel(forma), nullptr, nullptr, nullptr); });
}

int EPSON_SCU_NaoFiscal_Abrir_CCDEX(const char *sequencia, const char *forma, const char *parcelas,
                                    const char *parcela, const char *documento, const char *nome,
                                    const char *endereco) {
  Chamada c("EPSON_SCU_NaoFiscal_Abrir_CCDEX");
  c.texto(sequencia).texto(forma).texto(parcelas).texto(parcela).texto(documento).texto(nome).texto(endereco);
  return executa(c, 0, [&] { return simnucleo::abre_vinculado(forma_vinculavel(forma), documento, nome, endereco); });
}

int EPSON_NaoFiscal_Fechar_CCD(int corta) {
  Chamada c("EPSON_NaoFiscal_Fechar_CCD");
  c.numero(corta);
  return executa(c, EPSONSIM_ULTIMO_VINCULADO, [] { return simnucleo::fecha_vinculado(); });
}

int EPSON_SCU_NaoFiscal_Fechar_CCD_RGEX(const char *corta) {
  Chamada c("EPSON_SCU_NaoFiscal_Fechar_CCD_RGEX");
  c.texto(corta);
  // The open document is read before executa because executa's second argument depends on it.
  const bool relatorio = estado().documento == SIMECF_DOC_RELATORIO;
  return executa(c, relatorio ? EPSONSIM_ULTIMO_RELATORIO : EPSONSIM_ULTIMO_VINCULADO, [&] {
    return relatorio ? simnucleo::fecha_relatorio() : simnucleo::fecha_vinculado();
  });
}

int EPSON_NaoFiscal_Reimprimir_CCD(void) {
  Chamada c("EPSON_NaoFiscal_Reimprimir_CCD");
  // Reprint passes false and new copy true; only the new-copy calls pass
  // EPSONSIM_ULTIMO_VINCULADO.
  return executa(c, 0, [] { return simnucleo::copia_vinculado(false); });
}

int EPSON_SCU_NaoFiscal_Reimprimir_CCD(void) {
  Chamada c("EPSON_SCU_NaoFiscal_Reimprimir_CCD");
  return executa(c, 0, [] { return simnucleo::copia_vinculado(false); });
}

int EPSON_NaoFiscal_Nova_Via_CCD(void) {
  Chamada c("EPSON_NaoFiscal_Nova_Via_CCD");
  return executa(c, EPSONSIM_ULTIMO_VINCULADO, [] { return simnucleo::copia_vinculado(true); });
}

int EPSON_SCU_NaoFiscal_Nova_Via_CCD(void) {
  Chamada c("EPSON_SCU_NaoFiscal_Nova_Via_CCD");
  return executa(c, EPSONSIM_ULTIMO_VINCULADO, [] { return simnucleo::copia_vinculado(true); });
}

int EPSON_NaoFiscal_Abrir_Relatorio_Gerencial(const char *tipo) {
  Chamada c("EPSON_NaoFiscal_Abrir_Relatorio_Gerencial");
  c.texto(tipo);
  // tipo is read with atoi, so null or non-numeric gives 0.
  return executa(c, 0, [&] { return simnucleo::abre_relatorio(numero(tipo)); });
}

int EPSON_SCU_NaoFiscal_Abrir_Relatorio_GerencialEX(const char *tipo) {
  Chamada c("EPSON_SCU_NaoFiscal_Abrir_Relatorio_GerencialEX");
  c.texto(tipo);
  return executa(c, 0, [&] { return simnucleo::abre_relatorio(numero(tipo)); });
}

int EPSON_NaoFiscal_Fechar_Relatorio_Gerencial(int corta) {
  Chamada c("EPSON_NaoFiscal_Fechar_Relatorio_Gerencial");
  c.numero(corta);
  return executa(c, EPSONSIM_ULTIMO_RELATORIO, [] { return simnucleo::fecha_relatorio(); });
}

int EPSON_NaoFiscal_Imprimir_LinhaEX(const char *linhas) {
  Chamada c("EPSON_NaoFiscal_Imprimir_LinhaEX");
  c.texto(linhas);
  // Null becomes empty and no newline is added, unlike EPSON_NaoFiscal_Imprimir_Linha.
  return executa(c, 0, [&] { return linha(linhas != nullptr ? linhas : ""); });
}

int EPSON_NaoFiscal_Imprimir_Linha(const char *texto) {
  Chamada c("EPSON_NaoFiscal_Imprimir_Linha");
  c.texto(texto);
  // Appends "\n" so each call makes exactly one line.
  return executa(c, 0, [&] { return linha(std::string(texto != nullptr ? texto : "") + "\n"); });
}

int EPSON_RelatorioFiscal_LeituraX(void) {
  Chamada c("EPSON_RelatorioFiscal_LeituraX");
  // Both X readings pass EPSONSIM_ULTIMO_LEITURA, as opening the day and the reductions do.
  return executa(c, EPSONSIM_ULTIMO_LEITURA, [] { return simnucleo::leitura_x(); });
}

int EPSON_SCU_RelatorioFiscal_LeituraX(void) {
  Chamada c("EPSON_SCU_RelatorioFiscal_LeituraX");
  return executa(c, EPSONSIM_ULTIMO_LEITURA, [] { return simnucleo::leitura_x(); });
}

int EPSON_RelatorioFiscal_RZ(const char *data, const char *hora, unsigned int verao, char *resposta) {
  Chamada c("EPSON_RelatorioFiscal_RZ");
  c.texto(data).texto(hora).numero(static_cast<long>(verao)).saida_marcada();
  return executa(c, EPSONSIM_ULTIMO_LEITURA, [&] {
    const Recusa r = reducao(data, hora);
    if (r == Recusa::nenhuma) {
      // A verao other than 0 or 1 leaves summer time as it was; resposta gets "00" only on
      // success.
      if (verao == 0 || verao == 1) estado().horario_verao = static_cast<int32_t>(verao);
      simnucleo::copia(resposta, "00");
    }
    return r;
  });
}

int EPSON_SCU_RelatorioFiscal_RZEX(const char *data, const char *hora, const char *transmite) {
  Chamada c("EPSON_SCU_RelatorioFiscal_RZEX");
  c.texto(data).texto(hora).texto(transmite);
  return executa(c, EPSONSIM_ULTIMO_LEITURA, [&] {
    const Recusa r = reducao(data, hora);
    // transmite is stored as a number, 0 when null or non-numeric, and only after a successful
    // reduction.
    if (r == Recusa::nenhuma) estado().leituras.z_sefaz = numero(transmite);
    return r;
  });
}

}  // extern "C"
