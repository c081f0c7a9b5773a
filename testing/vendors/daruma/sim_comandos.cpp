// The simulated framework's functions: the port search, settings and product, the status of the last command,
// the binary status and the information read, the sale receipt, non-fiscal receipts and cash movements, linked
// receipts, management reports, the readings, and the fiscal-memory, cheque and bar-code functions.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <string>

#include "darumasim.h"
#include "sim_interno.h"

using darumasim::Chamada;
using darumasim::Recusa;
using darumasim::estado;

namespace {

// A printer command with no fault pending: the core's verdict as the framework answers it; -1 while the
// framework has not found the printer.
template <typename F>
int executa(Chamada &c, F operacao) {
  // When bloqueada hands back a result in r, that result is answered and the operation never runs;
  // this check comes before the port check, so it applies even while the framework has not found
  // the printer.
  int r;
  if (c.bloqueada(&r)) return c.fim(r);
  // No operation runs while porta_aberta is 0, so every printer command answers -1 until
  // eBuscarPortaVelocidade_ECF_Daruma has set it to 1.
  if (estado().porta_aberta == 0) return c.fim(darumasim::kSemPorta);
  // The core's verdict goes through responde: Recusa::nenhuma becomes 1, and any refusal becomes
  // kRecusado with the error number that the next status of the last command reports.
  return c.fim(darumasim::responde(operacao()));
}

// A call that only needs the framework itself (settings, files): accepted unless a fault is pending.
template <typename F>
int local(Chamada &c, F acao) {
  // Unlike executa, there is no port check, so settings and the product can be set before the
  // printer is found or after the serial port is closed.
  int r;
  if (c.bloqueada(&r)) return c.fim(r);
  // The action runs only when no result is pending, and the call then answers 1 whatever the
  // action did.
  acao();
  return c.fim(darumasim::kAceito);
}

// The text is read as a decimal with two places; when it does not parse, valido comes back false,
// and callers hand that flag to the core instead of refusing here.
int64_t centavos(const char *texto, bool *valido) { return simnucleo::decimal(texto, 2, valido); }

// The consumer texts as the printer keeps them (trailing blanks dropped).
std::string sem_brancos(const char *texto) {
  // A null text becomes empty; only trailing spaces are removed, so "ANA  " becomes "ANA" while
  // leading blanks and tabs stay.
  std::string s = texto != nullptr ? texto : "";
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

Recusa abre_cupom(const char *doc, const char *nome, const char *endereco) {
  // The three trimmed strings live until the core call returns, which keeps the c_str pointers
  // passed to it valid.
  const std::string d = sem_brancos(doc), n = sem_brancos(nome), e = sem_brancos(endereco);
  return simnucleo::abre_cupom(d.c_str(), n.c_str(), e.c_str());
}

Recusa ajusta_item(const char *item, const char *tipo, const char *valor, bool desconto) {
  // ok starts false, so a value that does not parse stays invalid even when the type text matches.
  bool ok = false;
  const int64_t quantia = centavos(valor, &ok);
  const char *esperado = desconto ? "D$" : "A$";
  // The type must be exactly "D$" for a discount or "A$" for a surcharge; anything else, null
  // included, is handed on as an invalid value for the core to judge.
  if (tipo == nullptr || std::strcmp(tipo, esperado) != 0) ok = false;
  // A null item becomes item 0, and atoi also gives 0 for a text with no leading digits.
  return simnucleo::ajusta_item(item != nullptr ? std::atoi(item) : 0, desconto, quantia, ok);
}

// A payment by the form's name in the open receipt of the kind; the first one ends its items.
Recusa paga(int documento, const char *forma, const char *valor) {
  const SIMECF_ESTADO &e = estado();
  // A payment for the other kind of document, or with none open, is refused as a state error
  // before anything changes.
  if (e.documento != documento) return Recusa::estado;
  // The first payment totals the receipt implicitly, so a caller may pay without a totalize call;
  // this happens before the form and value are checked, so the receipt stays totalized even if the
  // payment is then refused.
  if (e.fase < SIMECF_FASE_PAGAMENTO) simnucleo::totaliza(documento, true);
  bool ok = false;
  const int64_t quantia = centavos(valor, &ok);
  const int n = darumasim::forma_pelo_nome(forma);
  // A form name that no configured form carries is refused as a bad argument.
  if (n < 0) return Recusa::argumento;
  // forma_pelo_nome counts forms from 0, and the core's paga is handed n + 1, so the first form
  // goes as 1.
  return simnucleo::paga(n + 1, quantia, ok, valor);
}

// The receipt's payments in forms that take a linked receipt wait for their linked receipts, oldest first.
void guarda_pagamentos_vinculaveis() {
  DARUMASIM_ESTADO &e = estado();
  // The queue is rebuilt from scratch on each successful close, so pending linked receipts of an
  // earlier receipt are dropped.
  e.ccd_pendentes = 0;
  for (int i = 0; i < e.n_pagamentos; ++i) {
    const int forma = darumasim::forma_pelo_nome(e.pagamentos[i].forma);
    // Payments whose form name is unknown or whose form has vincula 0 are skipped; for payments in
    // "DINHEIRO" then "CARTAO", with only the second linking, ccd_pendentes ends at 1 and
    // ccd_formas[0] holds the index of "CARTAO".
    if (forma >= 0 && e.formas[forma].vincula != 0) e.ccd_formas[e.ccd_pendentes++] = forma;
  }
}

Recusa movimento(bool sangria, const char *valor) {
  bool ok = false;
  const int64_t quantia = centavos(valor, &ok);
  SIMECF_COMPROVANTES &c = estado().comprovantes;
  // The label and the receipt counter the core updates are chosen by the same flag, so a
  // withdrawal never counts as a supply.
  return simnucleo::comando_unico(sangria ? "SANGRIA" : "SUPRIMENTO", valor, quantia, ok, nullptr,
                                  sangria ? &c.sangrias : &c.suprimentos, 0);
}

#ifndef DARUMASIM_SEM_STATUS
// The 18 characters of the binary status.
void status_binario(char *saida) {
  const DARUMASIM_ESTADO &e = estado();
  // A status text set by the tests wins over the computed flags and is copied up to 18 characters,
  // so a shorter text yields a shorter answer.
  if (e.status_binario[0] != '\0') {
    const size_t n = strnlen(e.status_binario, 18);
    std::memcpy(saida, e.status_binario, n);
    saida[n] = '\0';
    return;
  }
  // The caller's buffer must hold 19 bytes: 18 flag characters and the NUL.
  std::memset(saida, '0', 18);
  saida[18] = '\0';
  // The day counts as open only while no Z reduction is done today, and either the day was opened
  // or a movement date other than "000000" is recorded.
  const bool dia = e.z_feita == 0 && (e.dia_aberto != 0 || std::strcmp(e.data_movimento, "000000") != 0);
  // Positions from 0: 0 cover open, 3 day open, 5 Z pending, 6 paper low, 7 paper out, 8 drawer
  // open, 10 offline, 15 document in the station, 16 mechanical error; all other positions stay
  // '0'.
  const bool marcas[18] = {e.tampa_aberta != 0, false, false, dia, false, e.z_pendente != 0,
                           e.papel == SIMECF_PAPEL_POUCO, e.papel == SIMECF_PAPEL_FIM, e.gaveta != 0, false,
                           e.fora_de_linha != 0, false, false, false, false, simnucleo::documento_na_estacao(),
                           e.erro_mecanico != 0, false};
  for (int i = 0; i < 18; ++i) {
    if (marcas[i]) saida[i] = '1';
  }
}
#endif

std::string faixa(const char *rotulo, const char *inicio, const char *fim) {
  // Null ends become empty, so faixa("COO", "1", "5") gives "COO 1 5\n" and faixa("COO", nullptr,
  // "5") gives "COO  5\n".
  return std::string(rotulo) + " " + (inicio != nullptr ? inicio : "") + " " + (fim != nullptr ? fim : "") + "\n";
}

}  // namespace

extern "C" {

// ---- Port, settings, status and information ---------------------------------------------------------------

int eBuscarPortaVelocidade_ECF_Daruma(void) {
  Chamada c("eBuscarPortaVelocidade_ECF_Daruma");
  // This is the only call that sets porta_aberta, so every printer command depends on it having
  // run first.
  return local(c, [] { estado().porta_aberta = 1; });
}

int eFecharSerial_Daruma(void) {
  Chamada c("eFecharSerial_Daruma");
  // Clearing porta_aberta makes the later printer commands and status reads answer -1 until the
  // port is searched again.
  return local(c, [] { estado().porta_aberta = 0; });
}

int eDefinirProduto_Daruma(const char *produto) {
  Chamada c("eDefinirProduto_Daruma");
  c.texto(produto);
  // snprintf cuts the product to 15 characters plus its NUL, and a null product is stored as
  // empty.
  return local(c, [&] { std::snprintf(estado().produto, sizeof estado().produto, "%s", produto ? produto : ""); });
}

int regAlterarValor_Daruma(const char *chave, const char *valor) {
  Chamada c("regAlterarValor_Daruma");
  c.texto(chave).texto(valor);
  int r;
  if (c.bloqueada(&r)) return c.fim(r);
  // A key the tests made the framework refuse answers kRecusado and leaves error number 21 for the
  // next status of the last command.
  return c.fim(darumasim::guarda_configuracao(chave, valor) ? darumasim::kAceito : darumasim::recusa(21));
}

int rStatusUltimoCmd_ECF_Daruma(char *erro_texto, char *aviso_texto, int *erro, int *aviso) {
  Chamada c("rStatusUltimoCmd_ECF_Daruma");
  // Four output markers, one per output argument, whether or not the caller passed it.
  c.saida_marcada().saida_marcada().saida_marcada().saida_marcada();
  int r;
  if (c.bloqueada(&r)) return c.fim(r);
  // A fault set with sem_resposta makes this status read answer -1 once, before any output is
  // written.
  if (simnucleo::consome_sem_resposta()) return c.fim(darumasim::kSemPorta);
  const DARUMASIM_ESTADO &e = estado();
  // The error and warning texts are three digits modulo 1000, so error 21 gives "021" and 1234
  // gives "234"; each buffer needs 4 bytes.
  if (erro_texto != nullptr) std::snprintf(erro_texto, 4, "%03u", static_cast<unsigned>(e.erro) % 1000u);
  if (aviso_texto != nullptr) std::snprintf(aviso_texto, 4, "%03u", static_cast<unsigned>(e.aviso) % 1000u);
  if (erro != nullptr) *erro = e.erro;
  if (aviso != nullptr) *aviso = e.aviso;
  return c.fim(darumasim::kAceito);
}

#ifndef DARUMASIM_SEM_STATUS
int rStatusImpressoraBinario_ECF_Daruma(char *status) {
  Chamada c("rStatusImpressoraBinario_ECF_Daruma");
  c.saida_marcada();
  int r;
  if (c.bloqueada(&r)) return c.fim(r);
  // Unlike the status of the last command, the binary status needs the port to be found.
  if (estado().porta_aberta == 0) return c.fim(darumasim::kSemPorta);
  if (status != nullptr) status_binario(status);
  return c.fim(darumasim::kAceito);
}
#endif

int rRetornarInformacao_ECF_Daruma(const char *indice, char *resposta) {
  Chamada c("rRetornarInformacao_ECF_Daruma");
  c.texto(indice).saida_marcada();
  int r;
  if (c.bloqueada(&r)) return c.fim(r);
  // A null index becomes -1, and atoi makes a non-numeric index 0.
  const int n = indice != nullptr ? std::atoi(indice) : -1;
  darumasim::Informacoes &info = darumasim::informacoes();
  auto falha = info.falhas.find(n);
  // Faults injected for an index answer before the port check and before any fixed text, so they
  // work with no printer found.
  if (falha != info.falhas.end()) {
    const darumasim::FalhaDeInformacao f = falha->second;
    // The copy f keeps the values of this read, because the entry may be erased once its count
    // reaches 0.
    if (--falha->second.vezes <= 0) info.falhas.erase(falha);
    // With erro at 0 or above, the refusal is only recorded for the status of the last command;
    // the answer is still f.retorno.
    if (f.erro >= 0) darumasim::recusa(f.erro);
    return c.fim(f.retorno);
  }
  if (estado().porta_aberta == 0) return c.fim(darumasim::kSemPorta);
  std::string texto;
  auto fixa = info.fixas.find(n);
  if (fixa != info.fixas.end()) {
    // A fixed text set by the tests is answered even for an index the framework does not know.
    texto = fixa->second.texto;
    // A positive count drops the text after that many reads; a negative count keeps it for every
    // read.
    if (fixa->second.vezes > 0 && --fixa->second.vezes == 0) info.fixas.erase(fixa);
  } else if (!darumasim::informacao(n, &texto)) {
    // An index with neither a fixed text nor a framework answer is refused as a bad argument.
    return c.fim(darumasim::responde(Recusa::argumento));
  }
  auto movel = info.moveis.find(n);
  if (movel != info.moveis.end()) {
    char contagem[16];
    // The counter grows before each use and wraps at one million, so the third read shows
    // "000003".
    std::snprintf(contagem, sizeof contagem, "%06d", ++movel->second % 1000000);
    // Only the first six characters are replaced; a text shorter than six becomes the six-digit
    // count itself.
    texto.replace(0, texto.size() < 6 ? texto.size() : 6, contagem);
  }
  // The whole text and its NUL are copied, so the caller's buffer must be wide enough for the
  // index.
  if (resposta != nullptr) std::strcpy(resposta, texto.c_str());
  return c.fim(darumasim::kAceito);
}

// ---- The day and the printer ------------------------------------------------------------------------------

#ifndef DARUMASIM_SEM_GAVETA
int eAbrirGaveta_ECF_Daruma(void) {
  Chamada c("eAbrirGaveta_ECF_Daruma");
  return executa(c, [] {
    // Sets the drawer flag that the binary status reports at position 8.
    estado().gaveta = 1;
    return Recusa::nenhuma;
  });
}
#endif

int eAcionarGuilhotina_ECF_Daruma(const char *tipo) {
  Chamada c("eAcionarGuilhotina_ECF_Daruma");
  c.texto(tipo);
  return executa(c, [] {
    // The cut ignores tipo, which only reaches the journal.
    simnucleo::corta_papel();
    return Recusa::nenhuma;
  });
}

int confHabilitarHorarioVerao_ECF_Daruma(void) {
  Chamada c("confHabilitarHorarioVerao_ECF_Daruma");
  return executa(c, [] {
    // Enabling daylight saving twice is refused as a state error, and so is disabling it when it
    // is already off.
    if (estado().horario_verao != 0) return Recusa::estado;
    estado().horario_verao = 1;
    return Recusa::nenhuma;
  });
}

int confDesabilitarHorarioVerao_ECF_Daruma(void) {
  Chamada c("confDesabilitarHorarioVerao_ECF_Daruma");
  return executa(c, [] {
    if (estado().horario_verao == 0) return Recusa::estado;
    estado().horario_verao = 0;
    return Recusa::nenhuma;
  });
}

// ---- Sale receipt -------------------------------------------------------------------------------------------

int iCFAbrir_ECF_Daruma(const char *documento, const char *nome, const char *endereco) {
  Chamada c("iCFAbrir_ECF_Daruma");
  c.texto(documento).texto(nome).texto(endereco);
  return executa(c, [&] { return abre_cupom(documento, nome, endereco); });
}

int iCFAbrirPadrao_ECF_Daruma(void) {
  Chamada c("iCFAbrirPadrao_ECF_Daruma");
  return executa(c, [] { return simnucleo::abre_cupom(nullptr, nullptr, nullptr); });
}

int iCFVenderSemDesc_ECF_Daruma(const char *aliquota, const char *quantidade, const char *preco, const char *codigo,
                                const char *unidade, const char *descricao) {
  Chamada c("iCFVenderSemDesc_ECF_Daruma");
  c.texto(aliquota).texto(quantidade).texto(preco).texto(codigo).texto(unidade).texto(descricao);
  return executa(c, [&] {
    // Items are taken only while a sale receipt is open in its item phase, so a sale after
    // totalizing or the first payment is refused.
    if (!simnucleo::cupom_aberto() || estado().fase != SIMECF_FASE_ITENS) return Recusa::estado;
    bool q_ok = false, p_ok = false;
    // Quantity and price are both read with three decimal places, and the call is refused if
    // either fails to parse.
    const int64_t q = simnucleo::decimal(quantidade, 3, &q_ok);
    const int64_t p = simnucleo::decimal(preco, 3, &p_ok);
    if (!q_ok || !p_ok) return Recusa::argumento;
    return simnucleo::vende(codigo, descricao, aliquota, q, p, unidade);
  });
}

int iCFLancarDescontoItem_ECF_Daruma(const char *item, const char *tipo, const char *valor) {
  Chamada c("iCFLancarDescontoItem_ECF_Daruma");
  c.texto(item).texto(tipo).texto(valor);
  return executa(c, [&] { return ajusta_item(item, tipo, valor, true); });
}

int iCFLancarAcrescimoItem_ECF_Daruma(const char *item, const char *tipo, const char *valor) {
  Chamada c("iCFLancarAcrescimoItem_ECF_Daruma");
  c.texto(item).texto(tipo).texto(valor);
  return executa(c, [&] { return ajusta_item(item, tipo, valor, false); });
}

int iCFTotalizarCupom_ECF_Daruma(const char *tipo, const char *valor) {
  Chamada c("iCFTotalizarCupom_ECF_Daruma");
  c.texto(tipo).texto(valor);
  return executa(c, [&] {
    bool ok = false;
    const int64_t quantia = centavos(valor, &ok);
    char t = '?';
    // Only the exact texts "D$" and "A$" choose discount or surcharge; any other type goes to the
    // core as '?'.
    if (tipo != nullptr && std::strcmp(tipo, "D$") == 0) t = 'D';
    if (tipo != nullptr && std::strcmp(tipo, "A$") == 0) t = 'A';
    return simnucleo::ajusta_subtotal(t, quantia, ok, SIMECF_FASE_TOTALIZADO);
  });
}

int iCFTotalizarCupomPadrao_ECF_Daruma(void) {
  Chamada c("iCFTotalizarCupomPadrao_ECF_Daruma");
  return executa(c, [] { return simnucleo::totaliza(SIMECF_DOC_CUPOM, true); });
}

int iCFEfetuarPagamento_ECF_Daruma(const char *forma, const char *valor, const char *texto) {
  Chamada c("iCFEfetuarPagamento_ECF_Daruma");
  // The free text is journaled only; the plain and formatted calls pay the same way.
  c.texto(forma).texto(valor).texto(texto);
  return executa(c, [&] { return paga(SIMECF_DOC_CUPOM, forma, valor); });
}

int iCFEfetuarPagamentoFormatado_ECF_Daruma(const char *forma, const char *valor) {
  Chamada c("iCFEfetuarPagamentoFormatado_ECF_Daruma");
  c.texto(forma).texto(valor);
  return executa(c, [&] { return paga(SIMECF_DOC_CUPOM, forma, valor); });
}

int iCFEncerrar_ECF_Daruma(const char *cupom_adicional, const char *mensagem) {
  Chamada c("iCFEncerrar_ECF_Daruma");
  c.texto(cupom_adicional).texto(mensagem);
  return executa(c, [&] {
    // The linked-receipt queue is rebuilt only when the close succeeds, so a refused close keeps
    // the earlier queue.
    const Recusa r = simnucleo::fecha_cupom(mensagem);
    if (r == Recusa::nenhuma) guarda_pagamentos_vinculaveis();
    return r;
  });
}

int iCFEncerrarPadrao_ECF_Daruma(void) {
  Chamada c("iCFEncerrarPadrao_ECF_Daruma");
  return executa(c, [] {
    const Recusa r = simnucleo::fecha_cupom(nullptr);
    if (r == Recusa::nenhuma) guarda_pagamentos_vinculaveis();
    return r;
  });
}

int iCFCancelarItem_ECF_Daruma(const char *item) {
  Chamada c("iCFCancelarItem_ECF_Daruma");
  c.texto(item);
  // A null item becomes 0, which is then handed to the core as the item number.
  return executa(c, [&] { return simnucleo::cancela_item(item != nullptr ? std::atoi(item) : 0); });
}

int iCFCancelar_ECF_Daruma(void) {
  Chamada c("iCFCancelar_ECF_Daruma");
  return executa(c, [] { return simnucleo::cancela_cupom(true, true, -1); });
}

// ---- Non-fiscal receipts and cash movements ---------------------------------------------------------------

int iCNFAbrir_ECF_Daruma(const char *documento, const char *nome, const char *endereco) {
  Chamada c("iCNFAbrir_ECF_Daruma");
  c.texto(documento).texto(nome).texto(endereco);
  return executa(c, [&] {
    // The consumer texts are trimmed the same way as for a sale receipt.
    const std::string d = sem_brancos(documento), n = sem_brancos(nome), e = sem_brancos(endereco);
    return simnucleo::abre_recebimento(d.c_str(), n.c_str(), e.c_str());
  });
}

int iCNFAbrirPadrao_ECF_Daruma(void) {
  Chamada c("iCNFAbrirPadrao_ECF_Daruma");
  return executa(c, [] { return simnucleo::abre_recebimento(nullptr, nullptr, nullptr); });
}

int iCNFReceberSemDesc_ECF_Daruma(const char *indice, const char *valor) {
  Chamada c("iCNFReceberSemDesc_ECF_Daruma");
  c.texto(indice).texto(valor);
  return executa(c, [&] {
    // A receipt entry is refused unless a non-fiscal receipt is open.
    if (estado().documento != SIMECF_DOC_CNF) return Recusa::estado;
    bool ok = false;
    const int64_t quantia = centavos(valor, &ok);
    return simnucleo::recebe_nao_fiscal(indice != nullptr ? std::atoi(indice) : 0, quantia, ok);
  });
}

int iCNFCancelarItem_ECF_Daruma(const char *item) {
  Chamada c("iCNFCancelarItem_ECF_Daruma");
  c.texto(item);
  return executa(c, [] { return estado().documento == SIMECF_DOC_CNF ? Recusa::nenhuma : Recusa::estado; });
}

int iCNFTotalizarComprovantePadrao_ECF_Daruma(void) {
  Chamada c("iCNFTotalizarComprovantePadrao_ECF_Daruma");
  return executa(c, [] { return simnucleo::totaliza(SIMECF_DOC_CNF, true); });
}

int iCNFEfetuarPagamento_ECF_Daruma(const char *forma, const char *valor, const char *texto) {
  Chamada c("iCNFEfetuarPagamento_ECF_Daruma");
  c.texto(forma).texto(valor).texto(texto);
  return executa(c, [&] { return paga(SIMECF_DOC_CNF, forma, valor); });
}

int iCNFEfetuarPagamentoFormatado_ECF_Daruma(const char *forma, const char *valor) {
  Chamada c("iCNFEfetuarPagamentoFormatado_ECF_Daruma");
  c.texto(forma).texto(valor);
  return executa(c, [&] { return paga(SIMECF_DOC_CNF, forma, valor); });
}

int iCNFEncerrar_ECF_Daruma(const char *mensagem) {
  Chamada c("iCNFEncerrar_ECF_Daruma");
  c.texto(mensagem);
  return executa(c, [&] { return simnucleo::fecha_recebimento(mensagem); });
}

int iCNFEncerrarPadrao_ECF_Daruma(void) {
  Chamada c("iCNFEncerrarPadrao_ECF_Daruma");
  return executa(c, [] { return simnucleo::fecha_recebimento(nullptr); });
}

int iCNFCancelar_ECF_Daruma(void) {
  Chamada c("iCNFCancelar_ECF_Daruma");
  return executa(c, [] { return simnucleo::cancela_recebimento(); });
}

int iSangria_ECF_Daruma(const char *valor, const char *mensagem) {
  Chamada c("iSangria_ECF_Daruma");
  c.texto(valor).texto(mensagem);
  return executa(c, [&] { return movimento(true, valor); });
}

int iSuprimento_ECF_Daruma(const char *valor, const char *mensagem) {
  Chamada c("iSuprimento_ECF_Daruma");
  c.texto(valor).texto(mensagem);
  return executa(c, [&] { return movimento(false, valor); });
}

// ---- Linked receipts and management reports ---------------------------------------------------------------

int iCCDAbrirPadrao_ECF_Daruma(void) {
  Chamada c("iCCDAbrirPadrao_ECF_Daruma");
  return executa(c, [] {
    DARUMASIM_ESTADO &e = estado();
    // With no payment waiting for its linked receipt, the open is refused as a state error.
    if (e.ccd_pendentes <= 0) return Recusa::estado;
    const Recusa r = simnucleo::abre_vinculado(e.ccd_formas[0], nullptr, nullptr, nullptr);
    if (r == Recusa::nenhuma) {
      --e.ccd_pendentes;
      // On success the oldest form leaves the queue: with forms {3, 5} pending, the count drops to
      // 1 and ccd_formas[0] becomes 5; a refused open leaves the queue as it was, so a retry opens
      // the same form.
      std::memmove(e.ccd_formas, e.ccd_formas + 1, sizeof e.ccd_formas[0] * static_cast<size_t>(e.ccd_pendentes));
    }
    return r;
  });
}

int iCCDImprimirTexto_ECF_Daruma(const char *texto) {
  Chamada c("iCCDImprimirTexto_ECF_Daruma");
  c.texto(texto);
  return executa(c, [&] { return simnucleo::linha_de_vinculado(texto); });
}

int iCCDFechar_ECF_Daruma(void) {
  Chamada c("iCCDFechar_ECF_Daruma");
  return executa(c, [] { return simnucleo::fecha_vinculado(); });
}

int iCCDSegundaVia_ECF_Daruma(void) {
  Chamada c("iCCDSegundaVia_ECF_Daruma");
  return executa(c, [] { return simnucleo::copia_vinculado(true); });
}

int iRGAbrirIndice_ECF_Daruma(int indice) {
  Chamada c("iRGAbrirIndice_ECF_Daruma");
  // The report index is journaled as an integer, not as a text.
  c.numero(indice);
  return executa(c, [&] { return simnucleo::abre_relatorio(indice); });
}

int iRGImprimirTexto_ECF_Daruma(const char *texto) {
  Chamada c("iRGImprimirTexto_ECF_Daruma");
  c.texto(texto);
  return executa(c, [&] { return simnucleo::linha_de_relatorio(texto, false); });
}

int iRGFechar_ECF_Daruma(void) {
  Chamada c("iRGFechar_ECF_Daruma");
  return executa(c, [] { return simnucleo::fecha_relatorio(); });
}

// ---- Readings ---------------------------------------------------------------------------------------------

int iLeituraX_ECF_Daruma(void) {
  Chamada c("iLeituraX_ECF_Daruma");
  return executa(c, [] { return simnucleo::leitura_x(); });
}

// The date "ddmmyy" and time "hhmmss" become the printer's clock.
int iReducaoZ_ECF_Daruma(const char *data, const char *hora) {
  Chamada c("iReducaoZ_ECF_Daruma");
  c.texto(data).texto(hora);
  return executa(c, [&] {
    auto digitos = [](const char *t) {
      // Each text must be exactly six digits; no range is checked, so "991399" passes while
      // "31129" or "31-129" is refused.
      if (t == nullptr || std::strlen(t) != 6) return false;
      for (int i = 0; i < 6; ++i) {
        if (t[i] < '0' || t[i] > '9') return false;
      }
      return true;
    };
    if (!digitos(data) || !digitos(hora)) return Recusa::argumento;
    return simnucleo::reducao(data, hora);
  });
}

// ---- Fiscal memory and tape memory: each leaves its file in the working folder ---------------------------

int iMFLer_ECF_Daruma(const char *inicio, const char *fim) {
  Chamada c("iMFLer_ECF_Daruma");
  c.texto(inicio).texto(fim);
  return executa(c, [&] {
    simnucleo::imprime(faixa("LEITURA DA MEMORIA FISCAL", inicio, fim).c_str());
    return Recusa::nenhuma;
  });
}

int iMFLerSerial_ECF_Daruma(const char *inicio, const char *fim) {
  Chamada c("iMFLerSerial_ECF_Daruma");
  c.texto(inicio).texto(fim);
  return executa(c, [&] {
    // The setting ECF\LMFCompleta, when absent or starting with '1', asks for the complete
    // reading; any other value asks for the simplified one.
    const char *completa = DARUMASIM_configuracao("ECF\\LMFCompleta");
    // A four-character start, such as "0001", reads by reductions; any other start length is read
    // the other way.
    const bool por_reducoes = inicio != nullptr && std::strlen(inicio) == 4;
    simnucleo::grava_arquivo("retorno.txt", simnucleo::leitura_da_memoria_fiscal(
                                                inicio, fim, por_reducoes, completa == nullptr || completa[0] == '1'));
    return Recusa::nenhuma;
  });
}

int rGerarEspelhoMFD_ECF_Daruma(const char *tipo, const char *inicio, const char *fim) {
  Chamada c("rGerarEspelhoMFD_ECF_Daruma");
  c.texto(tipo).texto(inicio).texto(fim);
  return executa(c, [&] {
    // Only the exact type "2" reads the range by COO; here the type is the digit, while
    // rGerarMFD_ECF_Daruma matches the text "COO".
    const bool por_coo = tipo != nullptr && std::strcmp(tipo, "2") == 0;
    simnucleo::grava_arquivo("Espelho_MFD.txt", simnucleo::espelho_da_fita(inicio, fim, por_coo));
    return Recusa::nenhuma;
  });
}

int rEfetuarDownloadMF_ECF_Daruma(const char *arquivo) {
  Chamada c("rEfetuarDownloadMF_ECF_Daruma");
  c.texto(arquivo);
  return executa(c, [&] {
    // The file goes under the name the caller gave, with the DARUMAMF header and an empty range
    // text.
    simnucleo::grava_arquivo(arquivo, simnucleo::despejo_binario("DARUMAMF", ""));
    return Recusa::nenhuma;
  });
}

int rEfetuarDownloadMFD_ECF_Daruma(const char *tipo, const char *inicio, const char *fim, const char *arquivo) {
  Chamada c("rEfetuarDownloadMFD_ECF_Daruma");
  c.texto(tipo).texto(inicio).texto(fim).texto(arquivo);
  return executa(c, [&] {
    // The range text is built with the type as its label, and everything printed so far is
    // appended after the binary header.
    simnucleo::grava_arquivo(arquivo, simnucleo::despejo_binario("DARUMMFD", faixa(tipo, inicio, fim)) +
                                          estado().impresso);
    return Recusa::nenhuma;
  });
}

int rGerarMFD_ECF_Daruma(const char *tipo, const char *inicio, const char *fim) {
  Chamada c("rGerarMFD_ECF_Daruma");
  c.texto(tipo).texto(inicio).texto(fim);
  return executa(c, [&] {
    // The file name follows the type, but the same range is handed to the core either way.
    const bool por_coo = tipo != nullptr && std::strcmp(tipo, "COO") == 0;
    simnucleo::grava_arquivo(por_coo ? "ATO_MFD_COO.TXT" : "ATO_MFD_DATA.TXT",
                             simnucleo::arquivo_ato_cotepe(inicio, fim));
    return Recusa::nenhuma;
  });
}

int rGerarTDM_ECF_Daruma(const char *tipo, const char *inicio, const char *fim) {
  Chamada c("rGerarTDM_ECF_Daruma");
  c.texto(tipo).texto(inicio).texto(fim);
  return executa(c, [&] {
    simnucleo::grava_arquivo("ATO_TDM_DATA.TXT", "TDM " + faixa(tipo, inicio, fim) +
                                                     simnucleo::arquivo_ato_cotepe(inicio, fim));
    return Recusa::nenhuma;
  });
}

// ---- Cheques, authentication and bar codes ----------------------------------------------------------------

int iAutenticar_CHEQUE_Daruma(const char *tipo, const char *texto) {
  Chamada c("iAutenticar_CHEQUE_Daruma");
  c.texto(tipo).texto(texto);
  // The authentication type is journaled only; the text alone reaches the core.
  return executa(c, [&] { return simnucleo::autentica(texto, false); });
}

int iImprimir_CHEQUE_Daruma(const char *banco, const char *cidade, const char *data, const char *favorecido,
                            const char *mensagem, const char *valor) {
  Chamada c("iImprimir_CHEQUE_Daruma");
  c.texto(banco).texto(cidade).texto(data).texto(favorecido).texto(mensagem).texto(valor);
  return executa(c, [&] {
    std::string campos;
    // Six fields are joined by '|' with null fields empty, so banco "001" and all others null give
    // "001|||||".
    for (const char *t : {banco, cidade, data, favorecido, mensagem, valor}) {
      if (!campos.empty()) campos += '|';
      campos += t != nullptr ? t : "";
    }
    return simnucleo::imprime_cheque(campos.c_str());
  });
}

int eEjetarCheque_ECF_Daruma(void) {
  Chamada c("eEjetarCheque_ECF_Daruma");
  return executa(c, [] {
    // Releasing the document clears the document-in-station flag of binary status position 15.
    simnucleo::libera_documento();
    return Recusa::nenhuma;
  });
}

int iImprimirCodigoBarras_ECF_Daruma(const char *tipo, const char *largura, const char *altura, const char *imprime,
                                     const char *codigo, const char *orientacao, const char *texto) {
  Chamada c("iImprimirCodigoBarras_ECF_Daruma");
  c.texto(tipo).texto(largura).texto(altura).texto(imprime).texto(codigo).texto(orientacao).texto(texto);
  return executa(c, [&] {
    DARUMASIM_ESTADO &e = estado();
    // The widths are stored before the core call, so they remain even if the bar code is then
    // refused.
    e.documentos.codbar_largura = largura != nullptr ? std::atoi(largura) : 0;
    e.documentos.codbar_altura = altura != nullptr ? std::atoi(altura) : 0;
    return simnucleo::codigo_de_barras(tipo, codigo);
  });
}

}  // extern "C"
