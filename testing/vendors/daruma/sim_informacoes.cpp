// The framework's numbered information answers, each at its width, from the core's state: counters, totals,
// the document in course, identity, tables and the data of the last Z reduction.
#include <cinttypes>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <string>

#include "darumasim.h"

namespace darumasim {

namespace {

// Negative values become 0, zero-padding fills the width, and a longer value keeps its last
// digits: numero(7, 3) gives "007" and numero(123456, 4) gives "3456".
std::string numero(int64_t valor, int largura) {
  if (valor < 0) valor = 0;
  char t[32];
  std::snprintf(t, sizeof t, "%0*" PRId64, largura, valor);
  std::string s = t;
  return s.size() > static_cast<size_t>(largura) ? s.substr(s.size() - largura) : s;
}

// The text left-aligned in the width, blank-padded or cut.
std::string campo(const char *texto, int largura) {
  std::string s = texto != nullptr ? texto : "";
  s.resize(static_cast<size_t>(largura), ' ');
  return s;
}

// "ddmmyy" as "ddmmyyyy".
std::string data_longa(const char *ddmmyy) { return std::string(ddmmyy, 4) + "20" + std::string(ddmmyy + 4, 2); }

// Runs n+1 times, each pass taking the text up to the next line feed; with "A\nB", n=1 gives "B"
// and n=2 gives "", because the remainder is empty by then.
std::string linha_do_cliche(const char *cliche, int n) {
  std::string c = cliche, s;
  for (int i = 0; i <= n; ++i) {
    const size_t fim = c.find('\n');
    s = c.substr(0, fim);
    c = fim == std::string::npos ? "" : c.substr(fim + 1);
  }
  return s;
}

// The document in course: '0' none, '1' sale receipt, '2' non-fiscal receipt, '3' linked receipt, '4' report.
char documento() {
  switch (estado().documento) {
    case SIMECF_DOC_CUPOM: return '1';
    case SIMECF_DOC_CNF: return '2';
    case SIMECF_DOC_VINCULADO: return '3';
    case SIMECF_DOC_RELATORIO: return '4';
    default: return '0';
  }
}

// Its stage: '1' to '4' for a sale receipt (items, totalled, paying, closing), '5' to '8' the same for a
// non-fiscal receipt, '0' otherwise.
char fase() {
  const DARUMASIM_ESTADO &e = estado();
  if (e.documento == SIMECF_DOC_CUPOM) return static_cast<char>('1' + e.fase);
  if (e.documento == SIMECF_DOC_CNF) return static_cast<char>('5' + e.fase);
  return '0';
}

// The last document that may still be cancelled: '1' a sale receipt, '2' a non-fiscal receipt in course.
char cancelavel() {
  const DARUMASIM_ESTADO &e = estado();
  if (e.documento == SIMECF_DOC_CUPOM) return '1';
  if (e.documento == SIMECF_DOC_CNF) return '2';
  // Once the receipt has closed, it stays cancellable only while the COO still equals the one
  // recorded at its close, so any later document that advances the COO ends this.
  if (e.documento == SIMECF_DOC_NENHUM && e.venda.coo_ultimo_cupom != 0 && e.venda.coo_ultimo_cupom == e.coo) {
    return '1';
  }
  return '0';
}

// Twenty names of 15 characters; a free entry is 0xFF and blanks.
std::string nomes(int n, const char *(*nome)(int)) {
  std::string s;
  // Only the first 20 entries are written; names from index n on are free slots, each 15
  // characters long.
  for (int i = 0; i < 20; ++i) s += i < n ? campo(nome(i), 15) : "\xFF" + std::string(14, ' ');
  return s;
}

// Twenty amounts of 13 digits; a free entry is zeros.
std::string quantias(int n, int64_t (*total)(int)) {
  std::string s;
  // Always 20 × 13 = 260 digits; entries at index n and after are zeros.
  for (int i = 0; i < 20; ++i) s += numero(i < n ? total(i) : 0, 13);
  return s;
}

// A 1000-character record of '0' with fields written at fixed offsets, so any position not written
// stays '0'.
std::string ultima_reducao() {
  const DARUMASIM_ESTADO &e = estado();
  const SIMECF_REDUCAO &r = e.leituras.ultima;
  std::string s(1000, '0');
  auto poe = [&s](size_t pos, const std::string &t) { s.replace(pos, t.size(), t); };
  // A CRZ of 0 means no reduction yet, so the date stays eight zeros.
  poe(0, r.crz == 0 ? std::string(8, '0') : data_longa(r.data));
  poe(8, numero(r.grande_total, 18));
  poe(26, numero(r.grande_total - r.venda_bruta, 18));
  poe(44, numero(r.descontos[SIMECF_ICMS], 14));
  poe(58, numero(r.descontos[SIMECF_ISS], 14));
  poe(72, numero(r.cancelamentos[SIMECF_ICMS], 14));
  poe(86, numero(r.cancelamentos[SIMECF_ISS], 14));
  poe(100, numero(r.acrescimos[SIMECF_ICMS], 14));
  poe(114, numero(r.acrescimos[SIMECF_ISS], 14));
  for (int p = 0; p < 16; ++p) {
    const bool usada = p < r.n_aliquotas;
    // Sixteen totals, each 14 digits, run from 128 to 351; the 16 type-and-percent entries, each 5
    // characters, run from 842 to 921.
    poe(128 + 14 * p, numero(usada ? r.aliquotas[p].total : 0, 14));
    // '2' when issqn is nonzero, '1' for any other rate in use, and '0' for an unused slot.
    const char tipo = !usada ? '0' : r.aliquotas[p].issqn != 0 ? '2' : '1';
    poe(842 + 5 * p, std::string(1, tipo) + numero(usada ? r.aliquotas[p].percentual : 0, 4));
  }
  for (int f = 0; f < SIMECF_FIXOS; ++f) {
    // F, FS, I, IS, N, NS every 14 characters from 352.
    static const int kPosicao[SIMECF_FIXOS] = {352, 380, 408, 366, 394, 422};
    poe(kPosicao[f], numero(r.fixos[f], 14));
  }
  // Positions 930–933 and 940–983 get no field and stay zeros.
  poe(922, numero(r.cro, 4));
  poe(926, numero(r.crz, 4));
  poe(934, numero(r.coo, 6));
  poe(984, numero(r.cdc, 4));
  return s;
}

}  // namespace

// A known index fills *resposta and returns true; an unknown one returns false before anything is
// assigned, so *resposta is left untouched.
bool informacao(int indice, std::string *resposta) {
  const DARUMASIM_ESTADO &e = estado();
  const SIMECF_LEITURAS &l = e.leituras;
  std::string &s = *resposta;
  switch (indice) {
    case 1: s = numero(e.grande_total, 18); break;
    case 2: s = numero(e.grande_total - e.venda_bruta, 18); break;
    case 3: {
      // 28 fields of 13 digits, 364 characters: 0–15 the rates, 16–21 the fixed totals, and 22–27
      // always zero.
      int64_t campos[28] = {};
      for (int i = 0; i < e.n_aliquotas && i < 16; ++i) campos[i] = e.aliquotas[i].total;
      static const int kCampo[SIMECF_FIXOS] = {16, 18, 20, 17, 19, 21};
      for (int f = 0; f < SIMECF_FIXOS; ++f) campos[kCampo[f]] = l.fixos[f];
      s.clear();
      for (int64_t c : campos) s += numero(c, 13);
      break;
    }
    case 4: s = numero(e.descontos, 13) + numero(e.acrescimos, 13) + numero(e.cancelamentos, 13); break;
    case 5: s = numero(l.descontos_iss, 13) + numero(l.acrescimos_iss, 13) + numero(l.cancelamentos_iss, 13); break;
    case 6: s = quantias(e.n_formas, [](int i) { return estado().formas[i].total; }); break;
    case 7: s = numero(e.documentos.troco, 13); break;
    case 8: s = numero(e.comprovantes.sangrias, 13); break;
    // The kinds after the withdrawal (kind 0, whose total is index 8).
    case 9: s = quantias(e.n_nao_fiscais - 1, [](int i) { return estado().nao_fiscais[i + 1].total; }); break;
    // The last field is 3500 minus CRZ; numero clamps it to 0000 once CRZ passes 3500.
    case 20: s = numero(e.cro, 3) + numero(e.crz, 4) + numero(3500 - e.crz, 4); break;
    case 21:
      // The second field is coo_inicial - 1, which numero turns into 000000 when coo_inicial is 0.
      s = numero(e.coo, 6) + numero(l.coo_inicial - 1, 6) + numero(e.gnf, 6) + numero(0, 6) + numero(e.ccf, 6) +
          numero(0, 6) + numero(e.cdc, 6) + numero(e.grg, 6) + numero(e.cfd, 6) + numero(0, 6) + numero(0, 6);
      break;
    case 22: s = numero(0, 8) + numero(e.cfd, 4) + numero(0, 12); break;
    // Only one character when the memory-full flag is set, and 4 digits otherwise.
    case 25: s = (l.flags_extras & SIMECF_FLAG_MEMORIA_CHEIA) != 0 ? "0" : numero(3500 - e.crz, 4); break;
    case 26: s = numero(e.coo, 6); break;
    case 45: s = numero(e.cdc, 4); break;
    case 46: s = std::string(1, cancelavel()); break;
    case 47: s = numero(e.subtotal - e.desconto_subtotal + e.acrescimo_subtotal, 12); break;
    case 48: s = numero(e.pago, 13); break;
    // The amount still owed: subtotal 1000, discount 100 and paid 1000 give -100, which numero
    // shows as twelve zeros.
    case 49: s = numero(e.subtotal - e.desconto_subtotal + e.acrescimo_subtotal - e.pago, 12); break;
    case 56: s = std::string(1, documento()); break;
    case 57: s = std::string(1, fase()); break;
    case 58: s = numero(e.n_itens, 3); break;
    case 66: s = data_longa(e.data) + e.hora; break;
    // "000000" means no movement date is stored, so the current date is used instead.
    case 70: s = data_longa(std::strcmp(e.data_movimento, "000000") != 0 ? e.data_movimento : e.data); break;
    case 77: s = "  DARUMA AUTOMACAO   "; break;
    case 78: s = campo(e.numero_serie, 20) + " "; break;
    case 80: s = campo(e.marca, 20); break;
    case 81: s = campo(e.modelo, 20); break;
    case 83: s = e.firmware; break;
    case 85: s = "01032011101500"; break;
    case 87: s = campo(linha_do_cliche(l.cliche, 0).c_str(), 48); break;
    case 89:
      s = campo(linha_do_cliche(l.cliche, 1).c_str(), 48) + campo(linha_do_cliche(l.cliche, 2).c_str(), 48);
      break;
    case 90: s = campo(l.cnpj, 20); break;
    case 91: s = campo(l.ie, 20); break;
    case 92: s = campo(l.im, 20); break;
    case 93: s = "15012020080000"; break;
    case 94: s = numero(l.substituicoes, 2); break;
    case 95: s = " 1"; break;
    case 96: s = "02032011093000"; break;
    case 98: s = "QUINTDOMWS"; break;
    case 99: s = "01032011100000"; break;
    case 103: {
      // The free share of the tape memory, "87,50", in hundredths of a percent.
      int inteiro = 0, fracao = 0;
      // "87,50" gives 8750 and then "08750"; "87,5" reads as fraction 5, giving 8705; any part
      // that fails to parse stays 0.
      std::sscanf(l.percentual_livre, "%d,%d", &inteiro, &fracao);
      s = numero(inteiro * 100 + fracao, 5);
      break;
    }
    // atoi makes a non-numeric till number 0.
    case 107: s = numero(std::atoi(e.numero_caixa), 3); break;
    case 108: s = e.horario_verao != 0 ? "1" : "0"; break;
    case 109: s = (l.flags3 & SIMECF_FLAG3_DESCONTO_ISS) != 0 ? "1" : "0"; break;
    case 110: s = std::string(1, e.regitem_1linha); break;
    case 113: s = std::string(1, e.guilhotina); break;
    case 125:
      s.clear();
      for (int i = 0; i < 16; ++i) {
        // 16 entries of 5 characters, each a flag followed by 4 percent digits, with blanks for
        // unused rates: 80 characters in all.
        s += i < e.n_aliquotas ? (e.aliquotas[i].issqn != 0 ? "1" : "0") + numero(e.aliquotas[i].percentual, 4)
                               : std::string(5, ' ');
      }
      break;
    case 126: s = nomes(e.n_formas, [](int i) -> const char * { return estado().formas[i].nome; }); break;
    case 127: s = nomes(e.n_nao_fiscais, [](int i) -> const char * { return estado().nao_fiscais[i].nome; }); break;
    case 133: s = numero(e.ultima_forma_sem_ccd, 2); break;
    case 139: s = numero(e.casas_quantidade, 1) + numero(e.casas_preco, 1); break;
    case 140: s = ultima_reducao(); break;
    // "1" only for that exact model string, compared case-sensitively.
    case 147: s = std::strcmp(e.modelo, "FS2100T") == 0 ? "1" : "0"; break;
    case 165: s = std::string(1, e.modo_multiplicacao); break;
    default: return false;
  }
  return true;
}

}  // namespace darumasim
