// The simulated library's commands: the port, the day's opening, the sale receipt, non-fiscal receipts, linked
// receipts, management reports, the drawer and the cutter, and the readings; each on the core's state.
#include <strings.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <string>

#include "convecf.h"
#include "swedasim.h"

using swedasim::Chamada;
using swedasim::Recusa;
using swedasim::estado;

namespace {

// A printer command with no fault pending: the core's verdict as the library answers it; 0 (no answer) while the
// port is closed. Each command leaves a line in the trace file.
template <typename F>
int executa(Chamada &c, const char *nome, F operacao) {
  // Order matters: a fault forced by the test answers before anything else, even with the port
  // closed. Then a closed port yields 0 without a trace line. Only then is the command traced and
  // run.
  int r;
  if (c.bloqueada(&r)) return c.fim(r);
  if (estado().porta_aberta == 0) return c.fim(0);
  swedasim::espia(nome);
  return c.fim(swedasim::responde(operacao()));
}

// Only spaces are trimmed, at both ends. A null text becomes empty, so callers may pass null.
std::string aparado(const char *texto) {
  std::string s = texto != nullptr ? texto : "";
  while (!s.empty() && s.back() == ' ') s.pop_back();
  size_t i = 0;
  while (i < s.size() && s[i] == ' ') ++i;
  return s.substr(i);
}

// A digit text, blanks around it allowed; *valido false for anything else or no digit.
int64_t numero(const char *texto, bool *valido = nullptr) {
  const std::string s = aparado(texto);
  // An empty or all-blank text is invalid. Example: " 0150 " gives 150, valid; "1,50" stops at the
  // comma and gives 1, invalid.
  bool ok = !s.empty();
  int64_t v = 0;
  for (char c : s) {
    if (c < '0' || c > '9') {
      ok = false;
      break;
    }
    v = v * 10 + (c - '0');
  }
  if (valido != nullptr) *valido = ok;
  return v;
}

// A name as the driver shows it: a leading punctuation character of the printer's name becomes '_'.
std::string sem_pontuacao(const std::string &nome) {
  // The code drops one leading '_' or listed punctuation character. For example, "_DINHEIRO" and
  // "-DINHEIRO" both become "DINHEIRO", and only the first character is looked at.
  if (!nome.empty() && (nome[0] == '_' || std::strchr("'(),-.:;=?", nome[0]) != nullptr)) return nome.substr(1);
  return nome;
}

// Both the asked name and each programmed name are trimmed of that leading character, then
// compared ignoring case. The first match wins as a 0-based index; -1 means no form has that name.
int forma_pelo_nome(const char *nome) {
  const std::string n = sem_pontuacao(aparado(nome));
  const SIMECF_ESTADO &e = estado();
  for (int i = 0; i < e.n_formas; ++i) {
    if (strcasecmp(sem_pontuacao(e.formas[i].nome).c_str(), n.c_str()) == 0) return i;
  }
  return -1;
}

// Copies 4 bytes, the three-character code and its terminating NUL, so every caller passes a
// three-character literal such as "CF ".
void ultimo_documento(const char *tipo) { std::memcpy(estado().ultimo_documento, tipo, 4); }

// The rate a tax code names ("T01", "01", "S03"): its index from 0, -1 for the fixed totalizers and unknown codes.
void soma_na_aliquota(const char *codigo, int64_t total) {
  SWEDASIM_ESTADO &e = estado();
  const std::string c = aparado(codigo);
  // Fixed totalizers match with or without a trailing "1": "F" and "F1" both add to fixos[0].
  static const char *const kFixos[SIMECF_FIXOS] = {"F", "I", "N", "FS", "IS", "NS"};
  for (int i = 0; i < SIMECF_FIXOS; ++i) {
    if (c == kFixos[i] || c == std::string(kFixos[i]) + "1") {
      e.leituras.fixos[i] += total;
      return;
    }
  }
  // Any other code skips its non-digit prefix and takes the number minus one. "T01" adds to rate 0
  // and "S03" to rate 2. An unknown code like "X" gives -1 and an index past n_aliquotas is
  // ignored, so nothing is added.
  size_t p = 0;
  while (p < c.size() && (c[p] < '0' || c[p] > '9')) ++p;
  const int indice = std::atoi(c.c_str() + p) - 1;
  if (indice >= 0 && indice < e.n_aliquotas) e.aliquotas[indice].total += total;
}

Recusa vende(const char *codigo, const char *descricao, const char *aliquota, const char *tipo_quantidade,
             const char *quantidade, int casas, const char *valor_unitario, const char *tipo_desconto,
             const char *desconto) {
  SWEDASIM_ESTADO &e = estado();
  bool q_ok = false, p_ok = false, d_ok = false;
  int64_t qtd = numero(quantidade, &q_ok);
  int64_t preco = numero(valor_unitario, &p_ok);
  const int64_t valor_desconto = numero(desconto, &d_ok);
  const std::string tq = tipo_quantidade != nullptr ? tipo_quantidade : "";
  const std::string td = tipo_desconto != nullptr ? tipo_desconto : "";
  // All three numbers must be plain digits. The quantity type must be "I" or "F", the discount
  // type "%" or "$", and the decimals 2 or 3; anything else is refused before the core sees the
  // sale.
  if (!q_ok || !p_ok || !d_ok || (tq != "I" && tq != "F") || (td != "%" && td != "$") || (casas != 2 && casas != 3)) {
    return Recusa::argumento;
  }
  // The quantity is brought to thousandths and the price to three decimals. Example: "I", "2",
  // casas 2, "150" gives qtd 2000 and preco 1500.
  if (tq == "I") qtd *= 1000;
  if (casas == 2) preco *= 10;
  std::string texto = descricao != nullptr ? descricao : "";
  // An empty description takes the text stored by ECF_AumentaDescricaoItem.
  if (texto.empty()) texto = e.descricao_longa;
  const Recusa r = simnucleo::vende(codigo, texto.c_str(), aliquota, qtd, preco, e.unidade);
  // The long description and the unit are cleared whether the core accepts or refuses, so they
  // serve one VendeItem call only.
  e.descricao_longa[0] = '\0';
  e.unidade[0] = '\0';
  if (r != Recusa::nenhuma) return r;
  // After an accepted sale the last item is the one just sold, and its total goes to the rate's
  // totalizer.
  const SIMECF_ITEM &item = e.itens[e.n_itens - 1];
  soma_na_aliquota(aliquota, item.total);
  // A "%" discount is in hundredths of a percent. Example: total 1000 with "1000" (10.00%) gives
  // 1000*1000/10000 = 100. A "$" discount is the amount itself.
  const int64_t quantia = td == "%" ? item.total * valor_desconto / 10000 : valor_desconto;
  // n_itens is the 1-based number of the item just sold. A zero discount makes no adjustment.
  if (quantia > 0) return simnucleo::ajusta_item(e.n_itens, true, quantia, true);
  return Recusa::nenhuma;
}

// The payment phase begins with the first payment of the open receipt.
Recusa paga(const char *forma, const char *valor) {
  SWEDASIM_ESTADO &e = estado();
  bool ok = false;
  // An invalid amount is not refused here; its validity goes to the core, which decides. Only an
  // unknown form is refused locally.
  const int64_t quantia = numero(valor, &ok);
  const int indice = forma_pelo_nome(forma);
  if (indice < 0) return Recusa::argumento;
  // The first payment of a fiscal or non-fiscal receipt first totals it in the core, moving it
  // toward the payment phase.
  if ((e.documento == SIMECF_DOC_CUPOM || e.documento == SIMECF_DOC_CNF) && e.fase < SIMECF_FASE_PAGAMENTO) {
    simnucleo::totaliza(e.documento, true);
  }
  const std::string texto = aparado(valor);
  // The core numbers forms from 1, hence indice + 1.
  return simnucleo::paga(indice + 1, quantia, ok, texto.c_str());
}

}  // namespace

extern "C" {

// This bypasses executa because it must work while the port is closed. Each opening is counted and
// traced.
int ECF_AbrePortaSerial(void) {
  Chamada c("ECF_AbrePortaSerial");
  int r;
  if (c.bloqueada(&r)) return c.fim(r);
  estado().porta_aberta = 1;
  ++estado().porta_aberturas;
  swedasim::espia("AbrePortaSerial");
  return c.fim(swedasim::kAceito);
}

// Closing leaves no trace line. From then on, every command that goes through executa answers 0.
int ECF_FechaPortaSerial(void) {
  Chamada c("ECF_FechaPortaSerial");
  int r;
  if (c.bloqueada(&r)) return c.fim(r);
  estado().porta_aberta = 0;
  return c.fim(swedasim::kAceito);
}

int ECF_AberturaDoDia(const char *valor, const char *forma) {
  Chamada c("ECF_AberturaDoDia");
  c.texto(valor).texto(forma);
  // The short-circuit needs all three: day open, no document in progress and no Z reduction done;
  // otherwise the core decides.
  return executa(c, "AberturaDoDia", [] {
    SWEDASIM_ESTADO &e = estado();
    // Asked again on an open day, the printer has nothing to do.
    if (e.dia_aberto != 0 && e.documento == SIMECF_DOC_NENHUM && e.z_feita == 0) return Recusa::nenhuma;
    return simnucleo::abre_dia();
  });
}

int ECF_AbreCupomMFD(const char *cpf, const char *nome, const char *endereco) {
  Chamada c("ECF_AbreCupomMFD");
  c.texto(cpf).texto(nome).texto(endereco);
  return executa(c, "AbreCupomMFD", [&] {
    // The customer's texts are trimmed before the core stores them. "CF " is recorded as the last
    // document only on success.
    const std::string a = aparado(cpf), b = aparado(nome), d = aparado(endereco);
    const Recusa r = simnucleo::abre_cupom(a.c_str(), b.c_str(), d.c_str());
    if (r == Recusa::nenhuma) ultimo_documento("CF ");
    return r;
  });
}

int ECF_AumentaDescricaoItem(const char *descricao) {
  Chamada c("ECF_AumentaDescricaoItem");
  c.texto(descricao);
  return executa(c, "AumentaDescricaoItem", [&] {
    // Texts over 200 characters or null are refused. The stored text is used only by the next sale
    // whose own description is empty.
    if (descricao == nullptr || std::strlen(descricao) > 200) return Recusa::argumento;
    std::snprintf(estado().descricao_longa, sizeof estado().descricao_longa, "%s", descricao);
    return Recusa::nenhuma;
  });
}

int ECF_VendeItem(const char *codigo, const char *descricao, const char *aliquota, const char *tipo_quantidade,
                  const char *quantidade, int casas_decimais, const char *valor_unitario, const char *tipo_desconto,
                  const char *desconto) {
  Chamada c("ECF_VendeItem");
  c.texto(codigo).texto(descricao).texto(aliquota).texto(tipo_quantidade).texto(quantidade).numero(casas_decimais);
  c.texto(valor_unitario).texto(tipo_desconto).texto(desconto);
  return executa(c, "VendeItem", [&] {
    return vende(codigo, descricao, aliquota, tipo_quantidade, quantidade, casas_decimais, valor_unitario,
                 tipo_desconto, desconto);
  });
}

int ECF_AcrescimoDescontoItemMFD(const char *item, const char *acrescimo_desconto, const char *tipo,
                                 const char *valor) {
  Chamada c("ECF_AcrescimoDescontoItemMFD");
  c.texto(item).texto(acrescimo_desconto).texto(tipo).texto(valor);
  return executa(c, "AcrescimoDescontoItemMFD", [&] {
    bool ok = false;
    const int64_t quantia = numero(valor, &ok);
    const std::string ad = acrescimo_desconto != nullptr ? acrescimo_desconto : "";
    // Only "A" or "D" with type "$" pass. Any other combination is still sent to the core with ok
    // false, so the refusal comes from the core.
    if ((ad != "A" && ad != "D") || tipo == nullptr || std::strcmp(tipo, "$") != 0) ok = false;
    // The item text is parsed without validation; invalid text passes whatever numero accumulated,
    // for example 0 for "".
    return simnucleo::ajusta_item(static_cast<int>(numero(item)), ad == "D", quantia, ok);
  });
}

int ECF_AcrescimoDescontoSubtotalMFD(const char *acrescimo_desconto, const char *tipo, const char *valor) {
  Chamada c("ECF_AcrescimoDescontoSubtotalMFD");
  c.texto(acrescimo_desconto).texto(tipo).texto(valor);
  return executa(c, "AcrescimoDescontoSubtotalMFD", [&] {
    bool ok = false;
    const int64_t quantia = numero(valor, &ok);
    if (tipo == nullptr || std::strcmp(tipo, "$") != 0 || acrescimo_desconto == nullptr) ok = false;
    // Only the first character of acrescimo_desconto reaches the core, with the totalized phase as
    // the phase to enter.
    const char t = acrescimo_desconto != nullptr ? acrescimo_desconto[0] : '\0';
    return simnucleo::ajusta_subtotal(t, quantia, ok, SIMECF_FASE_TOTALIZADO);
  });
}

int ECF_CancelaItemGenerico(const char *item) {
  Chamada c("ECF_CancelaItemGenerico");
  c.texto(item);
  return executa(c, "CancelaItemGenerico", [&] { return simnucleo::cancela_item(static_cast<int>(numero(item))); });
}

int ECF_CancelaCupom(void) {
  Chamada c("ECF_CancelaCupom");
  return executa(c, "CancelaCupom", [] {
    // An open non-fiscal receipt is cancelled as such; in any other case the core's receipt
    // cancellation decides.
    if (estado().documento == SIMECF_DOC_CNF) return simnucleo::cancela_recebimento();
    return simnucleo::cancela_cupom(true, true, -1);
  });
}

int ECF_EfetuaFormaPagamentoMFD(const char *forma, const char *valor, const char *parcelas, const char *texto) {
  Chamada c("ECF_EfetuaFormaPagamentoMFD");
  c.texto(forma).texto(valor).texto(parcelas).texto(texto);
  return executa(c, "EfetuaFormaPagamentoMFD", [&] { return paga(forma, valor); });
}

int ECF_TerminaFechamentoCupom(const char *mensagem) {
  Chamada c("ECF_TerminaFechamentoCupom");
  c.texto(mensagem);
  return executa(c, "TerminaFechamentoCupom", [&] { return simnucleo::fecha_cupom(mensagem); });
}

int ECF_AbreRecebimentoNaoFiscalMFD(const char *cpf, const char *nome, const char *endereco) {
  Chamada c("ECF_AbreRecebimentoNaoFiscalMFD");
  c.texto(cpf).texto(nome).texto(endereco);
  // Success records "CNF" as the last document.
  return executa(c, "AbreRecebimentoNaoFiscalMFD", [&] {
    const std::string a = aparado(cpf), b = aparado(nome), d = aparado(endereco);
    const Recusa r = simnucleo::abre_recebimento(a.c_str(), b.c_str(), d.c_str());
    if (r == Recusa::nenhuma) ultimo_documento("CNF");
    return r;
  });
}

int ECF_EfetuaRecebimentoNaoFiscalMFD(const char *indice, const char *valor) {
  Chamada c("ECF_EfetuaRecebimentoNaoFiscalMFD");
  c.texto(indice).texto(valor);
  return executa(c, "EfetuaRecebimentoNaoFiscalMFD", [&] {
    bool ok = false;
    const int64_t quantia = numero(valor, &ok);
    // The totalizer index text is parsed unchecked, while the amount's validity is passed on.
    return simnucleo::recebe_nao_fiscal(static_cast<int>(numero(indice)), quantia, ok);
  });
}

int ECF_FechaRecebimentoNaoFiscalMFD(const char *mensagem) {
  Chamada c("ECF_FechaRecebimentoNaoFiscalMFD");
  c.texto(mensagem);
  return executa(c, "FechaRecebimentoNaoFiscalMFD", [&] {
    // What was not paid in another form is taken in the first one.
    SWEDASIM_ESTADO &e = estado();
    // The phase is set only when a non-fiscal receipt is open; otherwise the core refuses the
    // close.
    if (e.documento == SIMECF_DOC_CNF) e.fase = SIMECF_FASE_FECHAMENTO;
    return simnucleo::fecha_recebimento(mensagem);
  });
}

int ECF_AbreComprovanteNaoFiscalVinculado(const char *forma, const char *valor, const char *coo) {
  Chamada c("ECF_AbreComprovanteNaoFiscalVinculado");
  c.texto(forma).texto(valor).texto(coo);
  return executa(c, "AbreComprovanteNaoFiscalVinculado", [&] {
    // Only a form programmed with vincula set can open a linked receipt. The value and COO texts
    // are only journaled.
    const int indice = forma_pelo_nome(forma);
    if (indice < 0 || estado().formas[indice].vincula == 0) return Recusa::argumento;
    const Recusa r = simnucleo::abre_vinculado(indice, nullptr, nullptr, nullptr);
    if (r == Recusa::nenhuma) ultimo_documento("CCD");
    return r;
  });
}

int ECF_UsaComprovanteNaoFiscalVinculado(const char *texto) {
  Chamada c("ECF_UsaComprovanteNaoFiscalVinculado");
  c.texto(texto);
  return executa(c, "UsaComprovanteNaoFiscalVinculado", [&] { return simnucleo::linha_de_vinculado(texto); });
}

int ECF_FechaComprovanteNaoFiscalVinculado(void) {
  Chamada c("ECF_FechaComprovanteNaoFiscalVinculado");
  return executa(c, "FechaComprovanteNaoFiscalVinculado", [] { return simnucleo::fecha_vinculado(); });
}

int ECF_ReimpressaoNaoFiscalVinculadoMFD(void) {
  Chamada c("ECF_ReimpressaoNaoFiscalVinculadoMFD");
  return executa(c, "ReimpressaoNaoFiscalVinculadoMFD", [] { return simnucleo::copia_vinculado(false); });
}

int ECF_AbreRelatorioGerencialMFD(const char *indice) {
  Chamada c("ECF_AbreRelatorioGerencialMFD");
  c.texto(indice);
  return executa(c, "AbreRelatorioGerencialMFD", [&] {
    // The report index is parsed unchecked. "RG " is recorded only on success.
    const Recusa r = simnucleo::abre_relatorio(static_cast<int>(numero(indice)));
    if (r == Recusa::nenhuma) ultimo_documento("RG ");
    return r;
  });
}

int ECF_UsaRelatorioGerencialMFD(const char *texto) {
  Chamada c("ECF_UsaRelatorioGerencialMFD");
  c.texto(texto);
  return executa(c, "UsaRelatorioGerencialMFD", [&] { return simnucleo::linha_de_relatorio(texto, false); });
}

int ECF_FechaRelatorioGerencial(void) {
  Chamada c("ECF_FechaRelatorioGerencial");
  return executa(c, "FechaRelatorioGerencial", [] { return simnucleo::fecha_relatorio(); });
}

int ECF_AcionaGaveta(void) {
  Chamada c("ECF_AcionaGaveta");
  // The flag is only ever set here; nothing in this file lowers it again.
  return executa(c, "AcionaGaveta", [] {
    estado().gaveta = 1;
    return Recusa::nenhuma;
  });
}

int ECF_AtivaDesativaCorteProximoMFD(int ativa) {
  Chamada c("ECF_AtivaDesativaCorteProximoMFD");
  c.numero(ativa);
  // ativa is journaled but ignored: every call cuts the paper.
  return executa(c, "AtivaDesativaCorteProximoMFD", [] {
    simnucleo::corta_papel();
    return Recusa::nenhuma;
  });
}

int ECF_LeituraX(void) {
  Chamada c("ECF_LeituraX");
  return executa(c, "LeituraX", [] {
    const Recusa r = simnucleo::leitura_x();
    if (r == Recusa::nenhuma) ultimo_documento("LX ");
    return r;
  });
}

int ECF_ReducaoZ(const char *data, const char *hora) {
  Chamada c("ECF_ReducaoZ");
  c.texto(data).texto(hora);
  return executa(c, "ReducaoZ", [&] {
    const Recusa r = simnucleo::reducao(data, hora);
    // The remaining-reductions count drops with each accepted Z and never goes below 0.
    if (r == Recusa::nenhuma) {
      ultimo_documento("LRZ");
      if (estado().reducoes_restantes > 0) --estado().reducoes_restantes;
    }
    return r;
  });
}

}  // extern "C"

// ---- Fiscal memory and tape memory: dumps, printed readings and the Ato COTEPE file -------------------------

extern "C" {

int ECF_DownloadMF(const char *arquivo) {
  Chamada c("ECF_DownloadMF");
  c.texto(arquivo);
  // A failed file write answers as a state refusal.
  return executa(c, "DownloadMF", [&] {
    return simnucleo::grava_arquivo(arquivo, simnucleo::despejo_binario("SWEDA_MF", "")) ? Recusa::nenhuma
                                                                                         : Recusa::estado;
  });
}

int ECF_DownloadMFD(const char *arquivo, const char *tipo, const char *inicio, const char *fim, const char *usuario) {
  Chamada c("ECF_DownloadMFD");
  c.texto(arquivo).texto(tipo).texto(inicio).texto(fim).texto(usuario);
  return executa(c, "DownloadMFD", [&] {
    // The range line "tipo inicio fim\n" goes into the dump, and the whole printed tape so far
    // follows it in the file.
    const std::string faixa = std::string(tipo != nullptr ? tipo : "") + " " + (inicio != nullptr ? inicio : "") +
                              " " + (fim != nullptr ? fim : "") + "\n";
    return simnucleo::grava_arquivo(arquivo, simnucleo::despejo_binario("SWEDAMFD", faixa) + estado().impresso)
               ? Recusa::nenhuma
               : Recusa::estado;
  });
}

int ECF_LeituraMemoriaFiscalDataMFD(const char *inicio, const char *fim, const char *tipo) {
  Chamada c("ECF_LeituraMemoriaFiscalDataMFD");
  c.texto(inicio).texto(fim).texto(tipo);
  return executa(c, "LeituraMF", [&] {
    // Only a type starting with 'C' gives the complete reading; anything else, null included,
    // prints the simplified one.
    const bool completa = tipo != nullptr && tipo[0] == 'C';
    simnucleo::imprime(simnucleo::leitura_da_memoria_fiscal(inicio, fim, false, completa).c_str());
    return Recusa::nenhuma;
  });
}

int ECF_LeituraMemoriaFiscalReducaoMFD(const char *inicio, const char *fim, const char *tipo) {
  Chamada c("ECF_LeituraMemoriaFiscalReducaoMFD");
  c.texto(inicio).texto(fim).texto(tipo);
  return executa(c, "LeituraMF", [&] {
    const bool completa = tipo != nullptr && tipo[0] == 'C';
    simnucleo::imprime(simnucleo::leitura_da_memoria_fiscal(inicio, fim, true, completa).c_str());
    return Recusa::nenhuma;
  });
}

// Only whether the binary file opens is checked, not its contents. The type is journaled and
// otherwise unused.
int ECF_ReproduzirMemoriaFiscalMFD(const char *tipo, const char *inicio, const char *fim, const char *texto,
                                   const char *binario) {
  Chamada c("ECF_ReproduzirMemoriaFiscalMFD");
  c.texto(tipo).texto(inicio).texto(fim).texto(texto).texto(binario);
  return executa(c, "ReproduzirMF", [&] {
    // The file is made from the dump, which must be there.
    std::FILE *f = binario != nullptr ? std::fopen(binario, "rb") : nullptr;
    if (f == nullptr) return Recusa::estado;
    std::fclose(f);
    return simnucleo::grava_arquivo(texto, simnucleo::arquivo_ato_cotepe(inicio, fim)) ? Recusa::nenhuma
                                                                                       : Recusa::estado;
  });
}

}  // extern "C"

// ---- Document station and bar codes ----------------------------------------------------------------------

extern "C" {

int ECF_ProgramaMoedaSingular(const char *moeda) {
  Chamada c("ECF_ProgramaMoedaSingular");
  c.texto(moeda);
  // Currency names are accepted and discarded.
  return executa(c, "Moeda", [] { return Recusa::nenhuma; });
}

int ECF_ProgramaMoedaPlural(const char *moeda) {
  Chamada c("ECF_ProgramaMoedaPlural");
  c.texto(moeda);
  return executa(c, "Moeda", [] { return Recusa::nenhuma; });
}

// This bypasses executa: a closed port answers -1 rather than 0, and no trace line is written.
int ECF_VerificaDocAutenticacao(void) {
  Chamada c("ECF_VerificaDocAutenticacao");
  int r;
  if (c.bloqueada(&r)) return c.fim(r);
  if (estado().porta_aberta == 0) return c.fim(-1);
  return c.fim(simnucleo::documento_na_estacao() ? 1 : 0);
}

int ECF_ImprimeChequeMFD(const char *banco, const char *valor, const char *favorecido, const char *cidade,
                         const char *data, const char *mensagem, const char *ano, const char *extra) {
  Chamada c("ECF_ImprimeChequeMFD");
  c.texto(banco).texto(valor).texto(favorecido).texto(cidade).texto(data).texto(mensagem).texto(ano).texto(extra);
  return executa(c, "ImprimeCheque", [&] {
    std::string campos;
    // The seven fields are joined by '|', with null ones left empty; extra is only journaled.
    // Example: "001", "100" and so on become "001|100|...".
    for (const char *t : {banco, valor, favorecido, cidade, data, mensagem, ano}) {
      if (!campos.empty()) campos += '|';
      campos += t != nullptr ? t : "";
    }
    return simnucleo::imprime_cheque(campos.c_str());
  });
}

int ECF_VerificaStatusCheque(int *status) {
  Chamada c("ECF_VerificaStatusCheque");
  c.saida_marcada();
  int r;
  if (c.bloqueada(&r)) return c.fim(r);
  if (estado().porta_aberta == 0) return c.fim(0);
  // A cheque still being handled always reports 2 and none reports 1. The call answers 1 either
  // way, and a null status is skipped.
  if (status != nullptr) *status = simnucleo::cheque_em_andamento() ? 2 : 1;
  return c.fim(1);
}

int ECF_CancelaImpressaoCheque(void) {
  Chamada c("ECF_CancelaImpressaoCheque");
  return executa(c, "CancelaCheque", [] {
    // Cancelling frees the document station whatever its state, and always succeeds.
    simnucleo::libera_documento();
    return Recusa::nenhuma;
  });
}

int ECF_LeituraChequeMFD(char *cmc7) {
  Chamada c("ECF_LeituraChequeMFD");
  c.saida_marcada();
  return executa(c, "LeituraCheque", [&] {
    char t[64];
    const Recusa r = simnucleo::le_cmc7(t);
    // The caller's buffer is written only on success and only within 64 bytes, so a longer CMC7 is
    // cut to 63 characters.
    if (r == Recusa::nenhuma && cmc7 != nullptr) std::snprintf(cmc7, 64, "%s", t);
    return r;
  });
}

int ECF_AutenticacaoMFD(const char *linhas, const char *texto) {
  Chamada c("ECF_AutenticacaoMFD");
  c.texto(linhas).texto(texto);
  // The line-count text is journaled but not passed on.
  return executa(c, "Autenticacao", [&] {
    const Recusa r = simnucleo::autentica(texto, false);
    // The document is taken out once authenticated.
    if (r == Recusa::nenhuma) simnucleo::libera_documento();
    return r;
  });
}

int ECF_ConfiguraCodigoBarrasMFD(int altura, int largura, int posicao, int fonte, int margem) {
  Chamada c("ECF_ConfiguraCodigoBarrasMFD");
  c.numero(altura).numero(largura).numero(posicao).numero(fonte).numero(margem);
  return executa(c, "ConfiguraCodigoBarras", [&] {
    // The settings are stored unchecked for the bar codes printed later.
    SIMECF_DOCUMENTOS &d = estado().documentos;
    d.codbar_altura = altura;
    d.codbar_largura = largura;
    d.codbar_posicao = posicao;
    d.codbar_fonte = fonte;
    d.codbar_margem = margem;
    return Recusa::nenhuma;
  });
}

// Unlike the other commands, the trace line uses the full function name, the same name the journal
// uses.
#define SWEDASIM_CODIGO_DE_BARRAS(funcao, simbologia)                                         \
  int funcao(const char *codigo) {                                                            \
    Chamada c(#funcao);                                                                       \
    c.texto(codigo);                                                                          \
    return executa(c, #funcao, [&] { return simnucleo::codigo_de_barras(simbologia, codigo); }); \
  }

// The symbology text reaching the core is the only difference between the five functions.
SWEDASIM_CODIGO_DE_BARRAS(ECF_CodigoBarrasEAN8MFD, "EAN8")
SWEDASIM_CODIGO_DE_BARRAS(ECF_CodigoBarrasEAN13MFD, "EAN13")
SWEDASIM_CODIGO_DE_BARRAS(ECF_CodigoBarrasCODE39MFD, "CODE39")
SWEDASIM_CODIGO_DE_BARRAS(ECF_CodigoBarrasCODABARMFD, "CODABAR")
SWEDASIM_CODIGO_DE_BARRAS(ECF_CodigoBarrasITFMFD, "ITF")

}  // extern "C"
