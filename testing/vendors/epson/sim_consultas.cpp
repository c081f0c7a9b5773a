// Simulated Epson queries: the status texts, the printer data, counters, totals, tables, the clock, the journey
// and the last reduction, in fixed positions (first family) or as '|'-separated fields (EPSON_SCU_Obter_Dados).
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "epsonsim.h"
#include "interfaceepson.h"

using epsonsim::Chamada;
using epsonsim::estado;

namespace {

// Formats the absolute value of valor as decimal digits zero-padded to largura, so the sign is
// dropped; when the digits are longer than largura only the rightmost largura are kept, e.g. d(42,
// 6) gives "000042" and d(-1234567, 6) gives "234567".
std::string d(int64_t valor, int largura) {
  char t[40];
  std::snprintf(t, sizeof t, "%0*" PRId64, largura, valor < 0 ? -valor : valor);
  std::string s = t;
  return s.size() > static_cast<size_t>(largura) ? s.substr(s.size() - largura) : s;
}

// Cuts texto to largura characters or pads it with spaces, so the result always has exactly
// largura characters, e.g. esquerda("EPSON", 8) gives "EPSON   ".
std::string esquerda(const std::string &texto, size_t largura) {
  std::string s = texto.substr(0, largura);
  s.resize(largura, ' ');
  return s;
}

// Joins the fields with '|' between them and none at the ends; an empty vector gives an empty
// string and a single field comes back unchanged.
std::string campos(const std::vector<std::string> &v) {
  std::string t;
  for (size_t i = 0; i < v.size(); ++i) t += (i > 0 ? "|" : "") + v[i];
  return t;
}

// A query of the printer: each output is written from the state when the port is open and no fault intervenes.
template <typename F>
int consulta(const char *funcao, int saidas, F escreve) {
  Chamada c(funcao);
  // One output mark per output argument, made before the checks below so the marks are recorded
  // even when the call ends early.
  for (int i = 0; i < saidas; ++i) c.saida_marcada();
  int r;
  // A blocked call returns the code that bloqueada wrote into r, and escreve never runs.
  if (c.bloqueada(&r)) return c.fim(r);
  if (estado().porta_aberta == 0) return c.fim(1);
  escreve();
  return c.fim(0);
}

// Adapts a std::string to the char-pointer form that simnucleo::copia takes.
void copia(char *saida, const std::string &texto) { simnucleo::copia(saida, texto.c_str()); }

// "ddmmyy" as "ddmm20yy".
std::string data_longa(const char *ddmmyy) { return std::string(ddmmyy, 4) + "20" + std::string(ddmmyy + 4, 2); }

// Builds a 16-character flag string where '1' means the condition holds; positions not set here
// stay '0'.
std::string texto_impressora() {
  const EPSONSIM_ESTADO &e = estado();
  std::string s(16, '0');
  s[0] = e.fora_de_linha != 0 ? '1' : '0';
  s[1] = e.tampa_aberta != 0 ? '1' : '0';
  s[2] = e.erro_mecanico != 0 ? '1' : '0';
  // Inverted unlike its neighbours: a nonzero gaveta gives '0'.
  s[3] = e.gaveta != 0 ? '0' : '1';
  s[7] = e.ocupado != 0 ? '1' : '0';
  // The station: a cheque still being printed, a document in it.
  s[9] = simnucleo::cheque_em_andamento() ? '1' : '0';
  s[10] = simnucleo::documento_na_estacao() ? '1' : '0';
  s[14] = e.papel == SIMECF_PAPEL_FIM ? '1' : '0';
  s[15] = e.papel == SIMECF_PAPEL_POUCO ? '1' : '0';
  return s;
}

// Positions 12 to 15 each stand for one document type, so at most one of them is '1' because
// documento holds a single value.
std::string texto_fiscal() {
  const EPSONSIM_ESTADO &e = estado();
  std::string s(16, '0');
  s[3] = e.modo_operacao == '1' ? '1' : '0';
  s[8] = epsonsim::jornada_aberta() ? '1' : '0';
  s[12] = e.documento == SIMECF_DOC_CNF ? '1' : '0';
  s[13] = e.documento == SIMECF_DOC_RELATORIO ? '1' : '0';
  s[14] = e.documento == SIMECF_DOC_VINCULADO ? '1' : '0';
  s[15] = e.documento == SIMECF_DOC_CUPOM ? '1' : '0';
  return s;
}

// Five 20-character fields, an 8-character firmware field and 12 spaces, 120 characters in all;
// longer values are cut to their field width.
std::string dados_impressora() {
  const EPSONSIM_ESTADO &e = estado();
  std::string s = esquerda(e.numero_serie, 20) + esquerda("ECF-IF", 20) + esquerda("EPSON", 20) +
                  esquerda(e.modelo, 20) + esquerda("BR", 20) + esquerda(e.firmware, 8) + std::string(12, ' ');
  return s;
}

// Nine 6-digit counters followed by 31 zeros, 85 characters; a counter above 999999 keeps only its
// low six digits.
std::string contadores() {
  const EPSONSIM_ESTADO &e = estado();
  return d(e.coo, 6) + d(e.crz, 6) + d(e.cro, 6) + d(e.ccf, 6) + d(e.gnf, 6) + d(e.venda.cupons_cancelados, 6) +
         d(e.grg, 6) + d(e.cdc, 6) + d(e.cfd, 6) + std::string(31, '0');
}

std::string estado_cupom() {
  const EPSONSIM_ESTADO &e = estado();
  // '1' for a coupon, '5' for a non-fiscal document, '0' for anything else.
  const char tipo = e.documento == SIMECF_DOC_CUPOM ? '1' : e.documento == SIMECF_DOC_CNF ? '5' : '0';
  // The net total, e.g. subtotal 1000, discount 100 and surcharge 50 give 950, written as 13
  // digits; a negative result shows its absolute value.
  const int64_t total = e.subtotal - e.desconto_subtotal + e.acrescimo_subtotal;
  return std::string("0") + tipo + std::string(6, '0') + d(total, 13) + d(e.pago, 13);
}

// Tax-rate table: the programmed rates, then the F, I and N totalizers; 24 entries of 23 characters.
std::string tabela_aliquotas() {
  const EPSONSIM_ESTADO &e = estado();
  std::string t;
  int n = 0;
  // At most 21 programmed rates are taken so that the three fixed totalizers still fit in 24
  // entries; codes run '1' to '9' for i 0 to 8, then 'A' for i 9 onward. Each entry is 1+1+4+17 =
  // 23 characters.
  for (int i = 0; i < e.n_aliquotas && n < 21; ++i, ++n) {
    const char codigo = static_cast<char>(i < 9 ? '1' + i : 'A' + (i - 9));
    t += std::string(1, e.aliquotas[i].issqn != 0 ? 'S' : 'T') + codigo + d(e.aliquotas[i].percentual, 4) +
         d(e.aliquotas[i].total, 17);
  }
  const char *fixos = "FIN";
  for (int f = 0; f < 3; ++f, ++n) t += std::string(1, fixos[f]) + "1" + "0000" + d(e.leituras.fixos[f], 17);
  // Blank entries fill the table up to 24, e.g. two rates plus F, I, N leave n at 5 and add 19
  // blank entries.
  for (; n < 24; ++n) t += std::string(23, ' ');
  return t;
}

// Twenty entries of 2+15+13+13+1 = 44 characters, 880 in all; slots beyond n_formas keep the same
// width with blank names, zero totals and "N".
std::string tabela_pagamentos() {
  const EPSONSIM_ESTADO &e = estado();
  std::string t;
  for (int i = 0; i < 20; ++i) {
    if (i < e.n_formas) {
      t += d(i + 1, 2) + esquerda(e.formas[i].nome, 15) + d(e.formas[i].total, 13) + std::string(13, '0') +
           (e.formas[i].vincula != 0 ? "S" : "N");
    } else {
      t += d(i + 1, 2) + std::string(15, ' ') + std::string(26, '0') + "N";
    }
  }
  return t;
}

// Twenty entries of 2+15+13+4 = 34 characters; slots beyond n_nao_fiscais have blank names and
// zero totals.
std::string tabela_nao_fiscais() {
  const EPSONSIM_ESTADO &e = estado();
  std::string t;
  for (int i = 0; i < 20; ++i) {
    const bool usado = i < e.n_nao_fiscais;
    t += d(i + 1, 2) + esquerda(usado ? e.nao_fiscais[i].nome : "", 15) + d(usado ? e.nao_fiscais[i].total : 0, 13) +
         "0000";
  }
  return t;
}

std::string dados_jornada() {
  const EPSONSIM_ESTADO &e = estado();
  // A 66-character zero string with the initial COO at 28–33, the current COO at 34–39, the
  // open-journey flag at 64 and the pending-reduction flag at 65.
  std::string s(66, '0');
  s.replace(28, 6, d(e.leituras.coo_inicial, 6));
  s.replace(34, 6, d(e.coo, 6));
  s[64] = epsonsim::jornada_aberta() ? '1' : '0';
  s[65] = e.z_pendente != 0 ? '1' : '0';
  return s;
}

// The date expanded to eight characters followed by the hour, e.g. data "123456" becomes
// "12342056" before the hour.
std::string relogio() { return data_longa(estado().data) + estado().hora; }

// The last reduction in fixed positions (1200 characters).
std::string ultima_rz() {
  // Every position not written below stays '0'; a reduction with an empty date reports "00000000".
  const SIMECF_REDUCAO &r = estado().leituras.ultima;
  std::string s(1200, '0');
  auto poe = [&s](size_t pos, const std::string &v) { s.replace(pos, v.size(), v); };
  poe(0, r.data[0] != '\0' ? data_longa(r.data) : "00000000");
  poe(14, d(r.coo_inicial, 6));
  poe(20, d(r.coo, 6));
  poe(26, d(r.crz, 6));
  poe(32, d(r.cro, 6));
  poe(68, d(r.gnf, 6));
  poe(86, d(r.grande_total, 18));
  poe(104, d(r.cancelamentos[SIMECF_ICMS], 17));
  poe(121, d(r.cancelamentos[SIMECF_ISS], 17));
  poe(155, d(r.descontos[SIMECF_ICMS], 17));
  poe(172, d(r.descontos[SIMECF_ISS], 17));
  poe(206, d(r.acrescimos[SIMECF_ICMS], 17));
  poe(223, d(r.acrescimos[SIMECF_ISS], 17));
  const int n = r.n_aliquotas;
  poe(1157, d(n, 2));
  for (int k = 0; k < n; ++k) {
    poe(257 + 5 * k, std::string(1, r.aliquotas[k].issqn != 0 ? 'S' : 'T') + d(r.aliquotas[k].percentual, 4));
    poe(383 + 17 * k, d(r.aliquotas[k].total, 17));
  }
  poe(383 + 17 * n, d(r.fixos[SIMECF_F], 17));
  poe(400 + 17 * n, d(r.fixos[SIMECF_I], 17));
  poe(417 + 17 * n, d(r.fixos[SIMECF_N], 17));
  return s;
}

// The answers of EPSON_SCU_Obter_Dados (grupo, indice); false for a pair the library does not know.
bool dados_scu(int g, int i, std::string *t) {
  const EPSONSIM_ESTADO &e = estado();
  const SIMECF_LEITURAS &l = e.leituras;
  const SIMECF_REDUCAO &r = l.ultima;
  // Each recognised pair builds one answer string, mostly '|'-joined fields; e.g. grupo 1, indice
  // 1 with coo 123 gives "00|000000123|0".
  if (g == 1 && i == 0) {
    *t = campos({"00", d(e.coo, 9), "0", d(e.ccf, 6), "0", d(e.cro, 3), "0", d(e.crz, 4), "0", d(e.cdc, 4), "0",
                 "0", "0", "0", "0", d(e.gnf, 6), "0", d(e.grg, 6), "0", "0", "0", d(e.cfd, 6), "0"});
  } else if (g == 1 && i == 1) {
    *t = campos({"00", d(e.coo, 9), "0"});
  } else if (g == 1 && i == 4) {
    *t = campos({"00", d(r.crz, 4), "0"});
  } else if (g == 4 && i == 0) {
    *t = campos({"00", d(e.grande_total, 18), "0", d(e.venda_bruta, 18), "0", d(e.cancelamentos, 18), "0",
                 d(e.descontos, 18), "0", d(l.cancelamentos_iss, 18), "0", d(l.descontos_iss, 18), "0", "0", "0",
                 d(e.acrescimos, 18), "0", d(l.acrescimos_iss, 18), "0"});
  } else if (g == 4 && i == 1) {
    *t = campos({"00", d(r.grande_total, 18), "0"});
  } else if (g == 6 && i == 1) {
    *t = campos({"00", d(l.fixos[SIMECF_F], 18), "0", d(l.fixos[SIMECF_I], 18), "0", d(l.fixos[SIMECF_N], 18), "0"});
  } else if (g == 8 && i == 0) {
    // A pending reduction reports "2" even when the journey is also open; the initial COO field is
    // empty unless the journey is open.
    const char *jornada = e.z_pendente != 0 ? "2" : epsonsim::jornada_aberta() ? "1" : "0";
    *t = campos({"00", jornada, epsonsim::jornada_aberta() ? d(l.coo_inicial, 9) : "", "0"});
  } else if (g == 9 && i == 0) {
    *t = relogio() + (e.horario_verao != 0 ? "V" : "N");
  } else if (g == 3 && i >= 1 && i <= SIMECF_MAX_NAO_FISCAIS) {
    *t = campos({d(i, 2), "0", d(i <= e.n_nao_fiscais ? e.nao_fiscais[i - 1].total : 0, 13)});
  } else if (g == 7 && i >= 1 && i <= SIMECF_MAX_FORMAS) {
    *t = campos({d(i, 2), "0", d(i <= e.n_formas ? e.formas[i - 1].total : 0, 13)});
  } else if (g == 7 && i == SIMECF_MAX_FORMAS + 1) {
    *t = campos({d(i, 2), d(e.documentos.troco, 13), "0"});
  } else if (g == 12 && i >= 1 && i <= SIMECF_MAX_NAO_FISCAIS) {
    *t = campos({d(i, 2), i <= e.n_nao_fiscais ? e.nao_fiscais[i - 1].nome : "", "0"});
  } else if (g == 14 && i >= 1 && i <= SIMECF_MAX_FORMAS) {
    // Indices within the maximum but beyond n_formas give an empty name and "0" for the binding
    // flag.
    const bool usada = i <= e.n_formas;
    *t = campos({d(i, 2), usada ? e.formas[i - 1].nome : "", usada && e.formas[i - 1].vincula != 0 ? "1" : "0"});
  } else if (g == 15 && i == 8) {
    *t = std::string(e.dados_usuario).substr(0, 18);
  } else if (g == 15 && i == 9) {
    *t = std::string(e.dados_usuario).substr(std::min<size_t>(18, std::strlen(e.dados_usuario)), 15);
  } else if (g == 15 && i == 10) {
    *t = std::string(e.dados_usuario).substr(std::min<size_t>(33, std::strlen(e.dados_usuario)), 15);
  } else if (g == 15 && i == 11) {
    *t = e.documentos.simbolo_moeda[0] != '\0' ? e.documentos.simbolo_moeda : "R$";
  } else if (g == 15 && i == 18) {
    *t = "KLMNOPQRST";
  } else if (g == 15 && i == 12) {
    *t = d(e.casas_preco, 3);
  } else if (g == 15 && i == 13) {
    *t = d(e.casas_quantidade, 3);
  } else if (g == 15 && (i == 15 || i == 17)) {
    // The owner's header lines, each filling a printed line of 48 characters.
    std::string linhas = l.cliche;
    // Cleared because the lines are appended below; indice 15 gives the first header line and
    // indice 17 the first two, 96 characters.
    t->clear();
    for (int n = 0; n < (i == 15 ? 1 : 2); ++n) {
      // With no newline, substr(0, npos) takes the whole rest and linhas becomes empty, so a
      // missing second line comes out as 48 spaces.
      const size_t fim = linhas.find('\n');
      *t += esquerda(linhas.substr(0, fim), 48);
      linhas = fim == std::string::npos ? "" : linhas.substr(fim + 1);
    }
  } else if (g == 16 && i == 5) {
    int n = 0;
    switch (e.documento) {
      // For a coupon the code rises with the phase: 10 while items are being sold, 11 once
      // totalized, 13 from closing on; this relies on the phases being ordered so that >= works.
      case SIMECF_DOC_CUPOM: n = e.fase >= SIMECF_FASE_FECHAMENTO ? 13 : e.fase >= SIMECF_FASE_TOTALIZADO ? 11 : 10; break;
      case SIMECF_DOC_CNF: n = 20; break;
      case SIMECF_DOC_VINCULADO: n = 30; break;
      case SIMECF_DOC_RELATORIO: n = 32; break;
      default: n = 0; break;
    }
    *t = std::to_string(n);
  } else if (g == 17) {
    // The last reduction's fields in a fixed order; the hour is taken from the current state's
    // hora, not from the reduction.
    std::vector<std::string> v = {d(r.crz, 4), r.data[0] != '\0' ? data_longa(r.data) : "00000000", e.hora,
                                  d(r.cro, 4), d(r.coo_inicial, 9), d(r.coo, 9), d(r.gnf, 9),
                                  d(r.venda_bruta, 18), d(r.descontos[SIMECF_ICMS], 18),
                                  d(r.acrescimos[SIMECF_ICMS], 18), d(r.cancelamentos[SIMECF_ICMS], 18),
                                  d(r.descontos[SIMECF_ISS], 18), d(r.acrescimos[SIMECF_ISS], 18),
                                  d(r.cancelamentos[SIMECF_ISS], 18), d(r.ccf, 9)};
    // Entries are kept in triples (type, rate, total), so the count written below is the number of
    // rates plus the three fixed totalizers, e.g. two rates give "05".
    std::vector<std::string> entradas;
    for (int k = 0; k < r.n_aliquotas; ++k) {
      entradas.push_back(r.aliquotas[k].issqn != 0 ? "S" : "T");
      entradas.push_back(d(r.aliquotas[k].percentual, 4));
      entradas.push_back(d(r.aliquotas[k].total, 18));
    }
    const char *fixos[3] = {"F", "I", "N"};
    for (int f = 0; f < 3; ++f) {
      entradas.push_back(fixos[f]);
      entradas.push_back("0000");
      entradas.push_back(d(r.fixos[f], 18));
    }
    v.push_back(d(static_cast<int64_t>(entradas.size() / 3), 2));
    v.insert(v.end(), entradas.begin(), entradas.end());
    *t = campos(v);
  } else {
    // An unknown pair makes the caller refuse with "0201".
    return false;
  }
  return true;
}

}  // namespace

extern "C" {

// Unlike the other queries, this one also asks simnucleo::consome_sem_resposta before the port
// check; because of the || order that call is made whenever the call is not blocked, and a true
// result ends the call with 1 just like a closed port.
int EPSON_Obter_Estado_ImpressoraEX(char *impressora, char *fiscal, char *codigo, char *texto) {
  Chamada c("EPSON_Obter_Estado_ImpressoraEX");
  c.saida_marcada().saida_marcada().saida_marcada().saida_marcada();
  int r;
  if (c.bloqueada(&r)) return c.fim(r);
  if (simnucleo::consome_sem_resposta() || estado().porta_aberta == 0) return c.fim(1);
  copia(impressora, texto_impressora());
  copia(fiscal, texto_fiscal());
  copia(codigo, estado().erro);
  copia(texto, estado().texto_erro);
  return c.fim(0);
}

int EPSON_Obter_Dados_Impressora(char *dados) {
  return consulta("EPSON_Obter_Dados_Impressora", 1, [&] { copia(dados, dados_impressora()); });
}
int EPSON_Obter_Caracteres_Linha(char *colunas) {
  return consulta("EPSON_Obter_Caracteres_Linha", 1, [&] { copia(colunas, estado().caracteres_linha); });
}
// Quantity places then price places, three digits each, e.g. 3 and 2 give "003002".
int EPSON_Obter_Casas_Decimais(char *casas) {
  return consulta("EPSON_Obter_Casas_Decimais", 1,
                  [&] { copia(casas, d(estado().casas_quantidade, 3) + d(estado().casas_preco, 3)); });
}

// Both inputs are recorded as texts before the block check; atoi turns non-numeric input into 0,
// and a null input or an unknown pair is refused with "0201".
int EPSON_SCU_Obter_Dados(const char *grupo, const char *indice, char *resposta) {
  Chamada c("EPSON_SCU_Obter_Dados");
  c.texto(grupo).texto(indice).saida_marcada();
  int r;
  if (c.bloqueada(&r)) return c.fim(r);
  if (estado().porta_aberta == 0) return c.fim(1);
  std::string t;
  if (grupo == nullptr || indice == nullptr || !dados_scu(std::atoi(grupo), std::atoi(indice), &t)) {
    return c.fim(epsonsim::recusa("0201"));
  }
  copia(resposta, t);
  return c.fim(0);
}

int EPSON_Obter_Contadores(char *contadores_) {
  return consulta("EPSON_Obter_Contadores", 1, [&] { copia(contadores_, contadores()); });
}
int EPSON_Obter_Numero_Ultimo_Item(char *item) {
  // The item count as three digits, so a count over 999 keeps only its low digits.
  return consulta("EPSON_Obter_Numero_Ultimo_Item", 1, [&] { copia(item, d(estado().n_itens, 3)); });
}
int EPSON_Obter_Estado_Cupom(char *estado_) {
  return consulta("EPSON_Obter_Estado_Cupom", 1, [&] { copia(estado_, estado_cupom()); });
}
// The last document's type as two digits followed by the COO as six.
int EPSON_Obter_Informacao_Ultimo_Documento(char *informacao) {
  return consulta("EPSON_Obter_Informacao_Ultimo_Documento", 1,
                  [&] { copia(informacao, d(estado().ultimo_documento, 2) + d(estado().coo, 6)); });
}
int EPSON_Obter_Tabela_Pagamentos(char *tabela) {
  Chamada c("EPSON_Obter_Tabela_Pagamentos");
  c.saida_marcada();
  int r;
  if (c.bloqueada(&r)) return c.fim(r);
  if (estado().porta_aberta == 0) return c.fim(1);
  SIMECF_VENDA &v = estado().venda;
  // A nonzero tabela_recusa_apos counts down on each call, and the call that brings it to zero is
  // refused with "0101"; e.g. 3 lets two calls through and refuses the third, after which the
  // counter stays at zero and calls succeed again.
  if (v.tabela_recusa_apos != 0 && --v.tabela_recusa_apos == 0) return c.fim(epsonsim::recusa("0101"));
  copia(tabela, tabela_pagamentos());
  return c.fim(0);
}
int EPSON_Obter_Tabela_NaoFiscais(char *tabela) {
  return consulta("EPSON_Obter_Tabela_NaoFiscais", 1, [&] { copia(tabela, tabela_nao_fiscais()); });
}
int EPSON_Obter_Tabela_Aliquotas(char *tabela) {
  return consulta("EPSON_Obter_Tabela_Aliquotas", 1, [&] { copia(tabela, tabela_aliquotas()); });
}
int EPSON_Obter_Arredonda_Trunca_Fabricacao(char *arredonda, char *fabricacao) {
  // Two outputs, so two marks; both are written only when the checks pass.
  return consulta("EPSON_Obter_Arredonda_Trunca_Fabricacao", 2, [&] {
    copia(arredonda, estado().arredonda);
    copia(fabricacao, estado().fabricacao);
  });
}
int EPSON_Obter_GT(char *gt) {
  return consulta("EPSON_Obter_GT", 1, [&] { copia(gt, d(estado().grande_total, 18)); });
}
int EPSON_Obter_Total_Bruto(char *total) {
  return consulta("EPSON_Obter_Total_Bruto", 1, [&] { copia(total, d(estado().venda_bruta, 18)); });
}
// The first output is the last reduction's gross sale, the second the current one.
int EPSON_Obter_Venda_Bruta(char *primeiro, char *segundo) {
  return consulta("EPSON_Obter_Venda_Bruta", 2, [&] {
    copia(primeiro, d(estado().leituras.ultima.venda_bruta, 18));
    copia(segundo, d(estado().venda_bruta, 18));
  });
}
// The ICMS-side total and the ISS total, 17 digits each, 34 characters.
int EPSON_Obter_Total_Cancelado(char *total) {
  return consulta("EPSON_Obter_Total_Cancelado", 1, [&] {
    copia(total, d(estado().cancelamentos, 17) + d(estado().leituras.cancelamentos_iss, 17));
  });
}
int EPSON_Obter_Total_Descontos(char *total) {
  return consulta("EPSON_Obter_Total_Descontos", 1,
                  [&] { copia(total, d(estado().descontos, 17) + d(estado().leituras.descontos_iss, 17)); });
}
int EPSON_Obter_Total_Acrescimos(char *total) {
  return consulta("EPSON_Obter_Total_Acrescimos", 1,
                  [&] { copia(total, d(estado().acrescimos, 17) + d(estado().leituras.acrescimos_iss, 17)); });
}
// "S" when the ISS discount flag is set in flags3, otherwise "N".
int EPSON_Obter_Desconto_Iss(char *desconto) {
  return consulta("EPSON_Obter_Desconto_Iss", 1, [&] {
    copia(desconto, (estado().leituras.flags3 & SIMECF_FLAG3_DESCONTO_ISS) != 0 ? "S" : "N");
  });
}
// A non-numeric numero_caixa gives 0 and so "000"; values above 999 keep their last three digits.
int EPSON_Obter_Numero_ECF_Loja(char *numero) {
  return consulta("EPSON_Obter_Numero_ECF_Loja", 1, [&] { copia(numero, d(std::atoi(estado().numero_caixa), 3)); });
}
// The date and hour outputs are fixed strings, whatever the state holds.
int EPSON_Obter_Versao_SWBasicoEX(char *versao, char *data, char *hora) {
  return consulta("EPSON_Obter_Versao_SWBasicoEX", 3, [&] {
    copia(versao, estado().firmware);
    copia(data, "15032019");
    copia(hora, "10203000");
  });
}
int EPSON_Obter_Numero_Usuario(char *usuario) {
  return consulta("EPSON_Obter_Numero_Usuario", 1, [&] { copia(usuario, estado().usuario); });
}
int EPSON_Obter_Dados_Usuario(char *dados) {
  // User data padded or cut to 48 characters.
  return consulta("EPSON_Obter_Dados_Usuario", 1, [&] { copia(dados, esquerda(estado().dados_usuario, 48)); });
}
// Two header lines of 56 characters each, 112 in all, wider than the 48-character lines of
// EPSON_SCU_Obter_Dados; missing lines come out as spaces.
int EPSON_Obter_Cliche_UsuarioEX(char *cliche) {
  return consulta("EPSON_Obter_Cliche_UsuarioEX", 1, [&] {
    std::string linhas = estado().leituras.cliche, t;
    for (int i = 0; i < 2; ++i) {
      const size_t fim = linhas.find('\n');
      t += esquerda(linhas.substr(0, fim), 56);
      linhas = fim == std::string::npos ? "" : linhas.substr(fim + 1);
    }
    copia(cliche, t);
  });
}
int EPSON_Obter_Estado_MFD(char *estado_) {
  // Total then used memory, nine digits each.
  return consulta("EPSON_Obter_Estado_MFD", 1,
                  [&] { copia(estado_, d(estado().mfd_total, 9) + d(estado().mfd_usado, 9)); });
}
int EPSON_Obter_Estado_Memoria_Fiscal(char *estado_) {
  return consulta("EPSON_Obter_Estado_Memoria_Fiscal", 1, [&] {
    // With the memory-full flag set, the used amount is reported equal to the total.
    const bool cheia = (estado().leituras.flags_extras & SIMECF_FLAG_MEMORIA_CHEIA) != 0;
    copia(estado_, d(estado().mf_total, 9) + d(cheia ? estado().mf_total : estado().mf_usado, 9));
  });
}
int EPSON_Obter_Dados_Jornada(char *jornada) {
  return consulta("EPSON_Obter_Dados_Jornada", 1, [&] { copia(jornada, dados_jornada()); });
}
int EPSON_Obter_Data_Hora_Jornada(char *data_hora) {
  return consulta("EPSON_Obter_Data_Hora_Jornada", 1, [&] {
    // "000000" marks an unset movement date, in which case the current date is used instead.
    const char *movimento = std::strcmp(estado().data_movimento, "000000") != 0 ? estado().data_movimento
                                                                              : estado().data;
    copia(data_hora, data_longa(movimento) + estado().hora);
  });
}
int EPSON_Obter_Hora_Relogio(char *relogio_) {
  return consulta("EPSON_Obter_Hora_Relogio", 1, [&] { copia(relogio_, relogio()); });
}
int EPSON_Obter_Estado_Horario_Verao(int *verao) {
  return consulta("EPSON_Obter_Estado_Horario_Verao", 1, [&] {
    // A null pointer is skipped and the call still returns 0 when the checks pass.
    if (verao != nullptr) *verao = estado().horario_verao != 0 ? 1 : 0;
  });
}
int EPSON_Obter_Dados_Ultima_RZ(char *dados) {
  // The full 1200-character layout built by ultima_rz.
  return consulta("EPSON_Obter_Dados_Ultima_RZ", 1, [&] { copia(dados, ultima_rz()); });
}

}  // extern "C"
