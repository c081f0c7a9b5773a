// Simulated vendor functions of the X reading, the Z reduction and its data, the clock-free counters and
// totals, the owner's data and the partial-totalizer list.
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <string>

#include "bemafiscal.h"
#include "sim_state.h"

using bemasim::Chamada;
using bemasim::estado;

namespace {

BEMASIM_LEITURAS &leituras() { return estado().leituras; }

bool sem_porta() { return estado().porta_aberta == 0; }

// Zero-pads to the width, e.g. digitos(1234, 6) gives "001234"; a value with more digits than the
// width is written in full.
std::string digitos(int64_t valor, int largura) {
  char texto[32];
  std::snprintf(texto, sizeof texto, "%0*" PRId64, largura, valor);
  return texto;
}

// Six digits of a date or time text sent with the reduction; empty keeps the clock.
bool texto_de_relogio_valido(const char *texto) {
  // Null or empty passes, so the reduction keeps the printer's own clock.
  if (texto == nullptr || texto[0] == '\0') return true;
  // Otherwise the text must be exactly six characters, all digits: "240125" passes, "2401" and
  // "24/01/25" fail.
  if (std::strlen(texto) != 6) return false;
  for (int i = 0; i < 6; ++i) {
    if (texto[i] < '0' || texto[i] > '9') return false;
  }
  return true;
}

int reducao(Chamada &c, const char *data, const char *hora) {
  int r;
  if (c.bloqueada(&r)) return c.fim(r);
  if (sem_porta()) return c.fim(0);
  // The done-reduction check comes before the text check, so a second reduction is refused with
  // st1 0x20 and st3 58 even when its date text is malformed.
  if (estado().z_feita != 0) return c.fim(bemasim::responde(simnucleo::Recusa::reducao_feita));
  if (!texto_de_relogio_valido(data) || !texto_de_relogio_valido(hora)) {
    // Bad clock text leaves refusal status words (st1 0x08, st3 1), but the call returns -2 rather
    // than recusa's -27.
    bemasim::recusa(0x08, 1);
    return c.fim(-2);
  }
  // Valid texts go to the core, whose Recusa responde turns into 1 or -27.
  return c.fim(bemasim::responde(simnucleo::reducao(data, hora)));
}

int texto_simples(const char *nome, char *saida, const std::string &valor) {
  Chamada c(nome);
  c.saida_marcada();
  int r;
  if (c.bloqueada(&r)) return c.fim(r);
  if (sem_porta()) return c.fim(0);
  // strcpy needs a caller buffer able to hold the whole text and its terminator; with a null
  // buffer nothing is copied and the call still returns 1.
  if (saida != nullptr) std::strcpy(saida, valor.c_str());
  return c.fim(1);
}

// Rate totals (16 fields of 14 digits, no separator), then comma-ended 14-digit fields: the fixed
// totalizers, the ICMS and the ISS discounts, surcharges and cancellations, and the non-fiscal totalizers.
std::string totalizadores_parciais(int nao_fiscais) {
  const BEMASIM_ESTADO &e = estado();
  const BEMASIM_LEITURAS &l = leituras();
  std::string t;
  // Rates past n_aliquotas are written as zeros, so this block is always 16 × 14 = 224 characters.
  for (int p = 0; p < 16; ++p) t += digitos(p < e.n_aliquotas ? e.aliquotas[p].total : 0, 14);
  // Only one comma follows the rate block; every later field carries its own trailing comma.
  t += ',';
  const int64_t campos[] = {l.fixos[BEMASIM_I], l.fixos[BEMASIM_N], l.fixos[BEMASIM_F],
                            l.fixos[BEMASIM_IS], l.fixos[BEMASIM_NS], l.fixos[BEMASIM_FS],
                            e.descontos, e.acrescimos, e.cancelamentos,
                            l.descontos_iss, l.acrescimos_iss, l.cancelamentos_iss};
  for (const int64_t v : campos) t += digitos(v, 14) + ",";
  // Total length is 224 + 1 + 12 × 15 + nao_fiscais × 15: 450 characters for 3 totalizers, 855 for
  // 30.
  for (int i = 0; i < nao_fiscais; ++i) t += digitos(i < e.n_nao_fiscais ? e.nao_fiscais[i].total : 0, 14) + ",";
  return t;
}

std::string data_ddmmyyyy(const char *ddmmyy) {
  // Keeps day and month, then writes the two-digit year after "20": "240125" gives "24012025". The
  // text needs at least six characters.
  std::string d(ddmmyy, 4);
  return d + "20" + std::string(ddmmyy + 4, 2);
}

// Old layout: sixteen comma-separated fields.
std::string dados_antigos() {
  const BEMASIM_REDUCAO &r = leituras().ultima;
  std::string aliquotas, totais;
  // Only the programmed rates appear, so field 4 is 4 × n_aliquotas characters and field 5 is 14 ×
  // (n_aliquotas + 3), counting the I, N and F totals appended after the loop.
  for (int i = 0; i < r.n_aliquotas; ++i) {
    aliquotas += digitos(r.aliquotas[i].percentual, 4);
    totais += digitos(r.aliquotas[i].total, 14);
  }
  totais += digitos(r.fixos[BEMASIM_I], 14) + digitos(r.fixos[BEMASIM_N], 14) + digitos(r.fixos[BEMASIM_F], 14);
  // Index 12 holds the two-digit rate count that sizes the variable fields 4 and 5; index 13
  // copies the stored date's six characters without widening them.
  const std::string campos[16] = {
      "00", digitos(r.grande_total, 18), digitos(r.cancelamentos[BEMASIM_ICMS], 14),
      digitos(r.descontos[BEMASIM_ICMS], 14), aliquotas, totais, digitos(r.crz, 4), digitos(r.cro, 4),
      digitos(r.ccf, 6), digitos(r.gnf, 6), digitos(r.coo, 6), digitos(r.venda_bruta, 18),
      digitos(r.n_aliquotas, 2), std::string(r.data, 6), digitos(r.acrescimos[BEMASIM_ICMS], 14), "000000"};
  std::string t;
  for (int i = 0; i < 16; ++i) t += (i > 0 ? "," : "") + campos[i];
  return t;
}

// Tape-memory layout: thirty-seven comma-separated fields.
std::string dados_mfd() {
  const BEMASIM_REDUCAO &r = leituras().ultima;
  std::string aliquotas, totais;
  // Unlike the old layout, rates are padded to 16 here, so field 35 is always 64 characters and
  // field 16 always 224.
  for (int i = 0; i < 16; ++i) {
    aliquotas += digitos(i < r.n_aliquotas ? r.aliquotas[i].percentual : 0, 4);
    totais += digitos(i < r.n_aliquotas ? r.aliquotas[i].total : 0, 14);
  }
  std::string campos[37];
  campos[0] = "00";
  campos[1] = digitos(r.cro, 4);
  campos[2] = digitos(r.crz, 4);
  campos[3] = digitos(r.coo, 6);
  campos[4] = digitos(r.gnf, 6);
  campos[5] = digitos(r.ccf, 6);
  campos[6] = digitos(r.grg, 6);
  campos[7] = digitos(r.cdc, 4);
  campos[8] = digitos(r.coo_inicial, 6);
  // Keeps the last four digits of the report counter: 123456 gives "3456".
  campos[9] = digitos(r.grg % 10000, 4);
  // Fields 10 to 14 are fixed four-digit zeros, and fields 29 to 34 below are fourteen-digit
  // zeros.
  for (int i = 10; i < 15; ++i) campos[i] = "0000";
  campos[15] = digitos(r.grande_total, 18);
  campos[16] = totais;
  campos[17] = digitos(r.fixos[BEMASIM_I], 14);
  campos[18] = digitos(r.fixos[BEMASIM_N], 14);
  campos[19] = digitos(r.fixos[BEMASIM_F], 14);
  campos[20] = digitos(r.fixos[BEMASIM_IS], 14);
  campos[21] = digitos(r.fixos[BEMASIM_NS], 14);
  campos[22] = digitos(r.fixos[BEMASIM_FS], 14);
  campos[23] = digitos(r.descontos[BEMASIM_ICMS], 14);
  campos[24] = digitos(r.descontos[BEMASIM_ISS], 14);
  campos[25] = digitos(r.acrescimos[BEMASIM_ICMS], 14);
  campos[26] = digitos(r.acrescimos[BEMASIM_ISS], 14);
  campos[27] = digitos(r.cancelamentos[BEMASIM_ICMS], 14);
  campos[28] = digitos(r.cancelamentos[BEMASIM_ISS], 14);
  for (int i = 29; i < 35; ++i) campos[i] = digitos(0, 14);
  campos[35] = aliquotas;
  campos[36] = std::string(r.data, 6);
  std::string t;
  for (int i = 0; i < 37; ++i) t += (i > 0 ? "," : "") + campos[i];
  return t;
}

// CV0909 layout: "|"-separated fields; field 16 lists the totalizers as kind, rate and total, comma-separated.
std::string dados_cv0909() {
  const BEMASIM_REDUCAO &r = leituras().ultima;
  std::string entradas;
  int m = 0;
  // Each entry is kind, four-digit rate and 18-digit total joined by commas, with a comma before
  // every entry after the first. m counts the entries; these commas sit inside one field, so they
  // do not clash with the "|" separators.
  auto entrada = [&](const std::string &tipo, int32_t percentual, int64_t total) {
    entradas += (m++ > 0 ? "," : "") + tipo + "," + digitos(percentual, 4) + "," + digitos(total, 18);
  };
  for (int i = 0; i < r.n_aliquotas; ++i) {
    // Rate i is labelled T, or S for an ISSQN rate, followed by its 1-based number, so an ISSQN
    // second rate is "S02".
    entrada((r.aliquotas[i].issqn != 0 ? "S" : "T") + digitos(i + 1, 2), r.aliquotas[i].percentual,
            r.aliquotas[i].total);
  }
  static const char *const fixos[BEMASIM_FIXOS] = {"F1", "I1", "N1", "FS1", "IS1", "NS1"};
  // The fixed totalizers follow with rate 0000, each labelled by its index f in the table above.
  for (int f = 0; f < BEMASIM_FIXOS; ++f) entrada(fixos[f], 0, r.fixos[f]);
  // Example: two rates plus the six fixed entries give m = 8, so field 15 is "08". Field 2 is the
  // current clock time from estado, not a time kept with the reduction, and an empty stored date
  // gives "00000000".
  const std::string campos[21] = {digitos(r.crz, 4),
                                  r.data[0] != '\0' ? data_ddmmyyyy(r.data) : "00000000",
                                  estado().hora,
                                  digitos(r.cro, 4),
                                  digitos(r.coo_inicial, 9),
                                  digitos(r.coo, 9),
                                  digitos(r.gnf, 9),
                                  digitos(r.venda_bruta, 18),
                                  digitos(r.descontos[BEMASIM_ICMS], 18),
                                  digitos(r.acrescimos[BEMASIM_ICMS], 18),
                                  digitos(r.cancelamentos[BEMASIM_ICMS], 18),
                                  digitos(r.descontos[BEMASIM_ISS], 18),
                                  digitos(r.acrescimos[BEMASIM_ISS], 18),
                                  digitos(r.cancelamentos[BEMASIM_ISS], 18),
                                  digitos(r.ccf, 9),
                                  digitos(m, 2),
                                  entradas,
                                  digitos(r.grg, 6),
                                  digitos(r.cdc, 4),
                                  "0",
                                  "0"};
  std::string t;
  for (int i = 0; i < 21; ++i) t += (i > 0 ? "|" : "") + campos[i];
  return t;
}

// The caller builds the text argument before this runs, so the layout is formatted even when the
// call turns out blocked or the port is closed.
int dados_reducao(const char *nome, char *saida, const std::string &texto) {
  Chamada c(nome);
  c.saida_marcada();
  int r;
  if (c.bloqueada(&r)) return c.fim(r);
  if (sem_porta()) return c.fim(0);
  if (saida != nullptr) std::strcpy(saida, texto.c_str());
  return c.fim(1);
}

}  // namespace

extern "C" {

int Bematech_FI_LeituraX(void) {
  Chamada c("Bematech_FI_LeituraX");
  int r;
  if (c.bloqueada(&r)) return c.fim(r);
  if (sem_porta()) return c.fim(0);
  // The core performs the reading; its Recusa becomes 1 or -27.
  return c.fim(bemasim::responde(simnucleo::leitura_x()));
}

int Bematech_FI_LeituraXSerial(void) {
  Chamada c("Bematech_FI_LeituraXSerial");
  int r;
  if (c.bloqueada(&r)) return c.fim(r);
  if (sem_porta()) return c.fim(0);
  // The library writes the reading it received to its work file instead of printing it.
  FILE *f = std::fopen("Retorno.txt", "w");
  // The file is opened relative to the working directory, and "w" replaces any earlier contents.
  // When it cannot be opened the call returns -4 and nothing is written.
  if (f == nullptr) return c.fim(-4);
  const std::string texto = simnucleo::texto_leitura_x();
  std::fwrite(texto.data(), 1, texto.size(), f);
  std::fclose(f);
  return c.fim(1);
}

int Bematech_FI_ReducaoZ(const char *data, const char *hora) {
  Chamada c("Bematech_FI_ReducaoZ");
  c.texto(data).texto(hora);
  return reducao(c, data, hora);
}

int Bematech_FI_ReducaoZCV0909(const char *data, const char *hora, int sefaz) {
  Chamada c("Bematech_FI_ReducaoZCV0909");
  c.texto(data).texto(hora).numero(sefaz);
  // Stored before reducao's checks, so a blocked, refused or portless call still leaves the new
  // value in place.
  leituras().z_sefaz = sefaz;
  return reducao(c, data, hora);
}

int Bematech_FI_FechamentoDoDia(void) {
  Chamada c("Bematech_FI_FechamentoDoDia");
  int r;
  if (c.bloqueada(&r)) return c.fim(r);
  if (sem_porta()) return c.fim(0);
  // Gives the same refusal ReducaoZ gives when the day's reduction is already done.
  if (estado().z_feita != 0) return c.fim(bemasim::responde(simnucleo::Recusa::reducao_feita));
  // Empties the date and time texts kept in leituras before reducing. Unlike ReducaoZ, no clock
  // text is checked, and the call returns 1 without using any result from reduz_o_dia.
  leituras().z_data[0] = leituras().z_hora[0] = '\0';
  simnucleo::reduz_o_dia();
  // The master report line is printed after the reduction.
  bemasim::imprime("RELATORIO TIPO 60 MESTRE\n");
  return c.fim(1);
}

int Bematech_FI_DadosUltimaReducao(char *dados) {
  return dados_reducao("Bematech_FI_DadosUltimaReducao", dados, dados_antigos());
}
int Bematech_FI_DadosUltimaReducaoMFD(char *dados) {
  return dados_reducao("Bematech_FI_DadosUltimaReducaoMFD", dados, dados_mfd());
}
int Bematech_FI_DadosUltimaReducaoCV0909(char *dados) {
  return dados_reducao("Bematech_FI_DadosUltimaReducaoCV0909", dados, dados_cv0909());
}

int Bematech_FI_GrandeTotal(char *gt) {
  // Grand total and gross sales use 18 digits; both subtotal queries use 14.
  return texto_simples("Bematech_FI_GrandeTotal", gt, digitos(estado().grande_total, 18));
}
int Bematech_FI_VendaBruta(char *venda) {
  return texto_simples("Bematech_FI_VendaBruta", venda, digitos(estado().venda_bruta, 18));
}
int Bematech_FI_SubTotal(char *subtotal) {
  return texto_simples("Bematech_FI_SubTotal", subtotal, digitos(estado().subtotal, 14));
}
int Bematech_FI_SubTotalComprovanteNaoFiscalMFD(char *subtotal) {
  return texto_simples("Bematech_FI_SubTotalComprovanteNaoFiscalMFD", subtotal, digitos(estado().subtotal, 14));
}

int Bematech_FI_FlagsFiscais3MFD(int16_t *flags) {
  Chamada c("Bematech_FI_FlagsFiscais3MFD");
  c.saida_marcada();
  int r;
  if (c.bloqueada(&r)) return c.fim(r);
  if (sem_porta()) return c.fim(0);
  *flags = leituras().flags3;
  return c.fim(1);
}

int Bematech_FI_NumeroCaixa(char *caixa) {
  return texto_simples("Bematech_FI_NumeroCaixa", caixa, estado().numero_caixa);
}
int Bematech_FI_NumeroSerie(char *serie) {
  // The first-generation query answers at most the first 15 characters; the MFD and CV0909 queries
  // answer the full serial.
  return texto_simples("Bematech_FI_NumeroSerie", serie, std::string(estado().numero_serie).substr(0, 15));
}
int Bematech_FI_NumeroSerieMFD(char *serie) {
  return texto_simples("Bematech_FI_NumeroSerieMFD", serie, estado().numero_serie);
}
int Bematech_FI_NumeroSerieCV0909(char *serie) {
  return texto_simples("Bematech_FI_NumeroSerieCV0909", serie, estado().numero_serie);
}

int Bematech_FI_MarcaModeloTipoImpressoraMFD(char *marca, char *modelo, char *tipo) {
  Chamada c("Bematech_FI_MarcaModeloTipoImpressoraMFD");
  c.saida_marcada().saida_marcada().saida_marcada();
  int r;
  if (c.bloqueada(&r)) return c.fim(r);
  if (sem_porta()) return c.fim(0);
  // "MP4000FI" is named "MP-4000 TH FI".
  std::string nome = estado().modelo;
  // The hyphen is added only when the model starts with "MP" and has more after it. " TH " then
  // goes before the last "FI", so "MP4200FI" becomes "MP-4200 TH FI", and a name without "FI" gets
  // no " TH ".
  if (nome.size() > 2 && nome.compare(0, 2, "MP") == 0) nome.insert(2, "-");
  const std::size_t fi = nome.rfind("FI");
  if (fi != std::string::npos) nome.insert(fi, " TH ");
  // Brand and type are fixed literals here and do not come from the state record.
  bemasim::copia(marca, "BEMATECH");
  bemasim::copia(modelo, nome.c_str());
  bemasim::copia(tipo, "ECF-IF");
  return c.fim(1);
}

int Bematech_FI_NumeroSubstituicoesProprietario(char *n) {
  return texto_simples("Bematech_FI_NumeroSubstituicoesProprietario", n, digitos(leituras().substituicoes, 4));
}

int Bematech_FI_CGC_IE(char *cgc, char *ie) {
  Chamada c("Bematech_FI_CGC_IE");
  c.saida_marcada().saida_marcada();
  int r;
  if (c.bloqueada(&r)) return c.fim(r);
  if (sem_porta()) return c.fim(0);
  // Both values are read from leituras, not from the identity fields in documentos.
  bemasim::copia(cgc, leituras().cnpj);
  bemasim::copia(ie, leituras().ie);
  return c.fim(1);
}

int Bematech_FI_CNPJMFD(char *cnpj) { return texto_simples("Bematech_FI_CNPJMFD", cnpj, leituras().cnpj); }
int Bematech_FI_InscricaoEstadualMFD(char *ie) {
  return texto_simples("Bematech_FI_InscricaoEstadualMFD", ie, leituras().ie);
}
int Bematech_FI_InscricaoMunicipal(char *im) {
  return texto_simples("Bematech_FI_InscricaoMunicipal", im, leituras().im);
}
int Bematech_FI_InscricaoMunicipalMFD(char *im) {
  return texto_simples("Bematech_FI_InscricaoMunicipalMFD", im, leituras().im);
}
int Bematech_FI_ClicheProprietario(char *cliche) {
  return texto_simples("Bematech_FI_ClicheProprietario", cliche, leituras().cliche);
}
int Bematech_FI_PercentualLivreMFD(char *livre) {
  return texto_simples("Bematech_FI_PercentualLivreMFD", livre, leituras().percentual_livre);
}

// CRZ and CRO are answered with four digits; CCF and GNF below use six, and GNF uses nine on
// CV0909.
int Bematech_FI_NumeroReducoes(char *n) { return texto_simples("Bematech_FI_NumeroReducoes", n, digitos(estado().crz, 4)); }
int Bematech_FI_NumeroIntervencoes(char *n) {
  return texto_simples("Bematech_FI_NumeroIntervencoes", n, digitos(estado().cro, 4));
}
int Bematech_FI_ContadorCupomFiscal(char *n) {
  return texto_simples("Bematech_FI_ContadorCupomFiscal", n, digitos(estado().ccf, 6));
}
int Bematech_FI_ContadorCupomFiscalMFD(char *n) {
  return texto_simples("Bematech_FI_ContadorCupomFiscalMFD", n, digitos(estado().ccf, 6));
}
int Bematech_FI_NumeroOperacoesNaoFiscais(char *n) {
  return texto_simples("Bematech_FI_NumeroOperacoesNaoFiscais", n, digitos(estado().gnf, 6));
}
int Bematech_FI_NumeroOperacoesNaoFiscaisCV0909(char *n) {
  return texto_simples("Bematech_FI_NumeroOperacoesNaoFiscaisCV0909", n, digitos(estado().gnf, 9));
}
int Bematech_FI_ContadorRelatoriosGerenciaisMFD(char *n) {
  return texto_simples("Bematech_FI_ContadorRelatoriosGerenciaisMFD", n, digitos(estado().grg, 6));
}
int Bematech_FI_ContadorComprovantesCredito(char *n) {
  return texto_simples("Bematech_FI_ContadorComprovantesCredito", n, digitos(estado().cdc, 4));
}

int Bematech_FI_VerificaTotalizadoresParciais(char *texto) {
  // The first-generation list carries 3 non-fiscal totalizers; the MFD list below carries 30.
  return texto_simples("Bematech_FI_VerificaTotalizadoresParciais", texto, totalizadores_parciais(3));
}
int Bematech_FI_VerificaTotalizadoresParciaisMFD(char *texto) {
  return texto_simples("Bematech_FI_VerificaTotalizadoresParciaisMFD", texto, totalizadores_parciais(30));
}

int Bematech_FI_Cancelamentos(char *valor) {
  return texto_simples("Bematech_FI_Cancelamentos", valor, digitos(estado().cancelamentos, 14));
}
int Bematech_FI_Descontos(char *valor) {
  return texto_simples("Bematech_FI_Descontos", valor, digitos(estado().descontos, 14));
}
int Bematech_FI_Acrescimos(char *valor) {
  return texto_simples("Bematech_FI_Acrescimos", valor, digitos(estado().acrescimos, 14));
}

}  // extern "C"
