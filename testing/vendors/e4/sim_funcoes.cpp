// The simulated E4 library's functions: port and options, status, states and clock, the information reads
// (specials, current and reduction registers, receipt, register names), the sale receipt, non-fiscal documents,
// vouchers and reports, the readings, the fiscal-memory and tape-memory files, and the document station.
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "e4api.h"
#include "e4sim.h"

using e4sim::Chamada;
using e4sim::Recusa;
using e4sim::estado;

namespace {

// A function with no fault pending, on an open port: its result.
template <typename F>
int executa(Chamada &c, F operacao) {
  // The order matters. The clock is refreshed and any script step or delayed fault is armed before
  // the block check, so an injected fault answers even with the port closed. Only after that does
  // a closed port answer kPorta, and the operation runs last.
  int r;
  e4sim::acerta_relogio();
  e4sim::arma_falhas(c.funcao());
  if (c.bloqueada(&r)) return c.fim(r);
  if (estado().porta_aberta == 0) return c.fim(e4sim::kPorta);
  return c.fim(operacao());
}

int responde(Recusa r) { return e4sim::responde(r); }

// Amounts are parsed with two decimals, so the result is in cents.
int64_t centavos(const char *texto, bool *valido) { return simnucleo::decimal(texto, 2, valido); }

// An amount as the library writes it: 15 digits (the first generation's 13), a comma, two decimals and one blank;
// or, on a printer that groups them, the units grouped by thousands with points, a comma and two decimals.
void valor(char *saida, int64_t centavos) {
  // The sign is dropped, so a negative amount is written as its magnitude.
  const int64_t v = centavos < 0 ? -centavos : centavos;
  if (estado().valores_agrupados == 0) {
    // 123456 cents writes 000000000001234,56 followed by a blank; the first generation puts 13
    // digits before the comma.
    std::sprintf(saida, E4SIM_GERACAO == 1 ? "%013" PRId64 ",%02d " : "%015" PRId64 ",%02d ", v / 100,
                 static_cast<int>(v % 100));
    return;
  }
  const std::string unidades = std::to_string(v / 100);
  std::string agrupado;
  for (size_t i = 0; i < unidades.size(); ++i) {
    // A point goes before each digit that begins a group of three counted from the right:
    // 123456789 cents writes 1.234.567,89.
    if (i > 0 && (unidades.size() - i) % 3 == 0) agrupado += '.';
    agrupado += unidades[i];
  }
  std::sprintf(saida, "%s,%02d", agrupado.c_str(), static_cast<int>(v % 100));
}

// Keeps the last six digits: 1234567 writes 234567, and 12 writes 000012.
void contador(char *saida, int32_t n) { std::sprintf(saida, "%06d", static_cast<int>(n % 1000000)); }

// The core's rate behind tax index k (from 0), or null.
SIMECF_ALIQUOTA *aliquota(int k) {
  E4SIM_ESTADO &e = estado();
  if (k < 0 || k >= E4SIM_TRIBUTOS) return nullptr;
  const int n = e.tributos[k];
  // tributos holds a 1-based index into the core's rates; 0 or an index beyond n_aliquotas gives
  // null.
  return n >= 1 && n <= e.n_aliquotas ? &e.aliquotas[n - 1] : nullptr;
}

// The tax index of an E4 register (20..34, 36..39; second generation 20..31, 36..39; first 20..39), or -1.
int tributo_do_registro(int registro) {
#if E4SIM_GERACAO == 1
  if (registro >= 20 && registro <= 39) return registro - 20;
#elif E4SIM_GERACAO == 2
  if (registro >= 20 && registro <= 31) return registro - 20;
  if (registro >= 36 && registro <= 39) return registro - 24;
#else
  // In the default generation register 36 maps to index 15, the slot E4SIM_reinicia programs with
  // the ISS rate. The second generation maps 36 to 12 and the first to 16, matching their own
  // defaults, and register 35 maps to nothing here.
  if (registro >= 20 && registro <= 34) return registro - 20;
  if (registro >= 36 && registro <= 39) return registro - 21;
#endif
  return -1;
}

bool tem_movimento() {
  const E4SIM_ESTADO &e = estado();
  // "000000" in data_movimento means no movement day is recorded, so an open day or any recorded
  // movement day counts as movement.
  return e.dia_aberto != 0 || std::strcmp(e.data_movimento, "000000") != 0;
}

void estados(unsigned char *documento, unsigned char *reducao) {
  E4SIM_ESTADO &e = estado();
  // A negative forca_vezes is never counted down and forces every read until changed; a positive
  // one counts down to 0, after which the real states return.
  if (e.forca_vezes != 0) {
    if (e.forca_vezes > 0) --e.forca_vezes;
    *documento = static_cast<unsigned char>(e.forca_documento);
    *reducao = static_cast<unsigned char>(e.forca_reducao);
    return;
  }
  switch (e.documento) {
    case SIMECF_DOC_CUPOM: *documento = 2; break;
    case SIMECF_DOC_RELATORIO: *documento = 4; break;
    // Non-fiscal receipts and vouchers answer the E4 code their opening and later calls stored (19
    // to 23).
    case SIMECF_DOC_CNF: case SIMECF_DOC_VINCULADO: *documento = static_cast<unsigned char>(e.documento_e4); break;
    default: *documento = 0; break;
  }
  // Reduction state: 0 once the reduction is done, 4 while one is pending, otherwise 2 with
  // movement and 1 without.
  if (e.z_feita != 0) {
    *reducao = 0;
  } else if (e.z_pendente != 0) {
    *reducao = 4;
  } else {
    *reducao = tem_movimento() ? 2 : 1;
  }
}

// "ddmmyy" as "ddmm20yy".
std::string data_longa(const char *ddmmyy) { return std::string(ddmmyy, 4) + "20" + std::string(ddmmyy + 4, 2); }

void status(char *saida) {
  E4SIM_ESTADO &e = estado();
  // Each poll advances the station schedule. With estacao_chega 2, the first two polls find it
  // empty (2 to 1, then 1 to 0) and the third puts the document in; -1 leaves the station alone.
  if (e.na_estacao == 0 && e.estacao_chega >= 0) {
    if (e.estacao_chega == 0) {
      e.na_estacao = 1;
      e.usado = 0;
      e.estacao_chega = -1;
    } else {
      --e.estacao_chega;
    }
  } else if (e.na_estacao != 0 && e.usado != 0) {
    // Departure starts only once the document was used: with estacao_sai 1, the next poll still
    // shows the document and the one after takes it out.
    if (e.estacao_sai <= 0) {
      e.na_estacao = 0;
      e.usado = 0;
    } else {
      --e.estacao_sai;
    }
  }
  // Sixteen '0' characters and a terminator, so saida must hold 17 bytes.
  std::memset(saida, '0', 16);
  saida[16] = '\0';
  if (e.na_estacao != 0) saida[3] = '1';
  // The first generation shows the document at position 2 too.
  if (E4SIM_GERACAO == 1 && e.na_estacao != 0) saida[2] = '1';
  if (e.papel == SIMECF_PAPEL_POUCO) saida[4] = '1';
  if (e.papel == SIMECF_PAPEL_FIM) saida[5] = '1';
  // Position 10 is '1' while the cover is closed, the reverse of the other flags.
  saida[10] = e.tampa_aberta != 0 ? '0' : '1';
#if E4SIM_GERACAO == 1
  // The first generation shows the paper's end at position 4 and the cover at position 6.
  if (e.papel == SIMECF_PAPEL_FIM) saida[4] = '1';
  if (e.tampa_aberta != 0) saida[6] = '1';
#endif
}

int usa_estacao() {
  E4SIM_ESTADO &e = estado();
  // Printing on or reading a missing document answers kEstado. Success marks the document used, so
  // later E4Status polls start taking it out.
  if (e.na_estacao == 0) return e4sim::kEstado;
  e.usado = 1;
  return e4sim::kOk;
}

// The payments of the receipt just closed that wait for their vouchers.
void guarda_vinculos() {
  E4SIM_ESTADO &e = estado();
  // The list is rebuilt from scratch, forgetting vouchers the previous receipt left unopened. Each
  // payment in a voucher form adds its form number, so two payments in that form add it twice.
  e.n_vinculos = 0;
  for (int i = 0; i < e.n_pagamentos; ++i) {
    for (int f = 0; f < e.n_formas; ++f) {
      if (std::strcmp(e.formas[f].nome, e.pagamentos[i].forma) == 0 && e.formas[f].vincula != 0) {
        e.vinculos[e.n_vinculos++] = f + 1;
      }
    }
  }
}

Recusa abre_vinculado(int codigo, const char *texto) {
  E4SIM_ESTADO &e = estado();
  // texto carries the form's E4 register, so "61" gives form 2. A null text, a number outside the
  // forms or a form without vouchers is an argument refusal.
  const int forma = texto != nullptr ? std::atoi(texto) - 59 : 0;
  if (forma < 1 || forma > e.n_formas || e.formas[forma - 1].vincula == 0) return Recusa::argumento;
  if (codigo == 18) {
    int achado = -1;
    // Code 18 consumes the first pending entry for that form and shifts the rest down; code 17
    // needs no pending payment.
    for (int i = 0; i < e.n_vinculos && achado < 0; ++i) {
      if (e.vinculos[i] == forma) achado = i;
    }
    if (achado < 0) return Recusa::sem_documento;
    std::memmove(&e.vinculos[achado], &e.vinculos[achado + 1], sizeof e.vinculos[0] * (e.n_vinculos - achado - 1));
    --e.n_vinculos;
  }
  const Recusa r = simnucleo::abre_vinculado(forma - 1, nullptr, nullptr, nullptr);
  // E4StaECF later reports 20 for a voucher tied to a payment and 21 for one opened with code 17.
  if (r == Recusa::nenhuma) e.documento_e4 = codigo == 18 ? 20 : 21;
  return r;
}

// The consumer given by E4Cons, for the document being opened.
const char *consumidor(int i) {
  const E4SIM_ESTADO &e = estado();
  // Null when no E4Cons is pending, so no consumer texts reach the core.
  return e.tem_consumidor != 0 ? e.consumidor_pendente[i] : nullptr;
}

int paga(unsigned char indice, const char *quantia, const char *texto) {
  E4SIM_ESTADO &e = estado();
  // Payments are taken only in a sale receipt or a non-fiscal receipt; paying before the payment
  // phase totalizes first, so no E4TotCup is needed.
  if (e.documento != SIMECF_DOC_CUPOM && e.documento != SIMECF_DOC_CNF) return e4sim::kEstado;
  if (e.fase < SIMECF_FASE_PAGAMENTO) simnucleo::totaliza(e.documento, true);
  bool ok = false;
  const int64_t v = centavos(quantia, &ok);
  // The payment register less 59: register 60 gives 1, and 61 gives 2.
  const Recusa r = simnucleo::paga(indice - 59, v, ok, quantia);
  if (r != Recusa::nenhuma) return responde(r);
  // A non-fiscal receipt being paid reports E4 state 19.
  if (e.documento == SIMECF_DOC_CNF) e.documento_e4 = 19;
  // A non-empty text prints as a line of its own after the payment.
  if (texto != nullptr && texto[0] != '\0') {
    simnucleo::imprime(texto);
    simnucleo::imprime("\n");
  }
  return e4sim::kOk;
}

int vende(unsigned char tributo, const char *codigo, const char *descricao, const char *quantidade,
          const char *preco, const char *unidade) {
  E4SIM_ESTADO &e = estado();
  // tributo counts from 1, so tributo 1 reads tax index 0, which is register 20.
  SIMECF_ALIQUOTA *a = aliquota(tributo - 1);
  bool ok_q = false, ok_p = false;
  // Quantity and price carry three decimals. A bad text or an unprogrammed rate answers kArgumento
  // before the core sees the sale.
  const int64_t q = simnucleo::decimal(quantidade, 3, &ok_q);
  const int64_t p = simnucleo::decimal(preco, 3, &ok_p);
  if (a == nullptr || !ok_q || !ok_p) return e4sim::kArgumento;
  const Recusa r = simnucleo::vende(codigo, descricao, a->codigo, q, p, unidade);
  // The new item is the last in the core's list; its total is added to the rate's own total, which
  // E4ValAtu reads for tax registers.
  if (r == Recusa::nenhuma) a->total += e.itens[e.n_itens - 1].total;
  return responde(r);
}

#if E4SIM_GERACAO != 2
// The 1,500-byte record of the last reduction, its fields as decimal texts at their offsets.
void registro_da_reducao(char *r) {
  const SIMECF_REDUCAO &z = estado().leituras.ultima;
  // The record is filled with blanks and not terminated, so r must hold 1500 bytes.
  std::memset(r, ' ', 1500);
  auto campo = [r](int offset, int largura, int64_t v) {
    char texto[32];
    std::snprintf(texto, sizeof texto, "%0*" PRId64, largura, v);
    // Each value is zero-padded to the width and only its last largura digits are copied: crz
    // 12345 in four places writes 2345.
    std::memcpy(r + offset, texto + std::strlen(texto) - largura, static_cast<size_t>(largura));
  };
  campo(0, 4, z.cro);
  campo(5, 4, z.crz);
  campo(10, 6, z.coo);
  campo(50, 4, z.gnf);
  campo(225, 18, z.grande_total);
  for (int i = 0; i < 20; ++i) {
    // Twenty rate slots, with totals every 17 bytes from offset 244 and percentages every 5 from
    // offset 1298; slots beyond the reduction's rates are written as zeros.
    campo(244 + 17 * i, 16, i < z.n_aliquotas ? z.aliquotas[i].total : 0);
    campo(1298 + 5 * i, 4, i < z.n_aliquotas ? z.aliquotas[i].percentual : 0);
  }
  campo(754, 16, z.fixos[SIMECF_I]);
  campo(771, 16, z.fixos[SIMECF_N]);
  campo(788, 16, z.fixos[SIMECF_F]);
  campo(805, 16, z.fixos[SIMECF_IS]);
  campo(822, 16, z.fixos[SIMECF_NS]);
  campo(839, 16, z.fixos[SIMECF_FS]);
  campo(856, 16, z.descontos[SIMECF_ICMS]);
  campo(873, 16, z.descontos[SIMECF_ISS]);
  campo(890, 16, z.acrescimos[SIMECF_ICMS]);
  campo(907, 16, z.acrescimos[SIMECF_ISS]);
  campo(924, 16, z.cancelamentos[SIMECF_ICMS]);
  campo(941, 16, z.cancelamentos[SIMECF_ISS]);
  // A reduction without a date writes 00002000 through data_longa ("0000", then "20", then "00").
  const std::string data = data_longa(z.data[0] != '\0' ? z.data : "000000");
  std::memcpy(r + 1448, data.data(), 8);
}

#endif

// A file the library writes for the readings: the range and what the day printed.
int grava_leitura(const char *arquivo, const std::string &cabeca) {
  // A null or unopenable path answers kArgumento. Otherwise the file is replaced with the heading,
  // the CRZ/COO line and every byte printed so far.
  if (arquivo == nullptr) return e4sim::kArgumento;
  std::FILE *f = std::fopen(arquivo, "wb");
  if (f == nullptr) return e4sim::kArgumento;
  const E4SIM_ESTADO &e = estado();
  char linha[128];
  std::snprintf(linha, sizeof linha, "CRZ:%04d COO:%06d\n", static_cast<int>(e.crz), static_cast<int>(e.coo));
  std::fputs(cabeca.c_str(), f);
  std::fputs(linha, f);
  std::fwrite(e.impresso, 1, static_cast<size_t>(e.tam_impresso), f);
  std::fclose(f);
  return e4sim::kOk;
}

// The open document closed (E4FimCup; the first generation's E4FimCP too).
int fecha_documento() {
  E4SIM_ESTADO &e = estado();
  switch (e.documento) {
    case SIMECF_DOC_CUPOM: {
      const Recusa r = simnucleo::fecha_cupom("");
      // After a successful closing, the payments that need vouchers are recorded for E4IniCup 18
      // or E4IniCP 18.
      if (r == Recusa::nenhuma) guarda_vinculos();
      return responde(r);
    }
    case SIMECF_DOC_CNF: {
      const Recusa r = simnucleo::fecha_recebimento("");
      if (r == Recusa::nenhuma) guarda_vinculos();
      return responde(r);
    }
    case SIMECF_DOC_VINCULADO: return responde(simnucleo::fecha_vinculado());
    case SIMECF_DOC_RELATORIO: return responde(simnucleo::fecha_relatorio());
    default:
      // With no document open, a pending reading is what this closes; with nothing open at all,
      // the missing-document refusal is answered.
      if (e.leitura_aberta != 0) {
        e.leitura_aberta = 0;
        return e4sim::kOk;
      }
      return responde(Recusa::sem_documento);
  }
}

}  // namespace

extern "C" {

// ---- Port, options, status, states and clock -------------------------------------------------------------

int E4Open(unsigned char porta, int modo) {
  Chamada c("E4Open");
  c.numero(porta).numero(modo);
  int r;
  // E4Open bypasses executa: there is no clock refresh, no script step or delayed fault armed, and
  // no port check, so only a fault already armed in the core blocks it.
  if (c.bloqueada(&r)) return c.fim(r);
  estado().porta_aberta = 1;
  return c.fim(e4sim::kOk);
}

int E4Close(void) {
  Chamada c("E4Close");
  return executa(c, [] {
    // Goes through executa, so closing a port that is already closed answers kPorta.
    estado().porta_aberta = 0;
    return e4sim::kOk;
  });
}

int E4CorteImp(int corta) {
  Chamada c("E4CorteImp");
  c.numero(corta);
  return executa(c, [corta] {
    estado().corte_automatico = corta;
    return e4sim::kOk;
  });
}

int E4ImpItem(int uma_linha) {
  Chamada c("E4ImpItem");
  c.numero(uma_linha);
  return executa(c, [uma_linha] {
    estado().item_uma_linha = uma_linha;
    return e4sim::kOk;
  });
}

int E4Status(char *saida) {
  Chamada c("E4Status");
  c.saida_marcada();
  return executa(c, [saida] {
    // Every successful poll also moves the station schedule, so the number of E4Status calls
    // decides when a document appears and leaves.
    status(saida);
    return e4sim::kOk;
  });
}

int E4StaECF(unsigned char *documento, unsigned char *reducao) {
  Chamada c("E4StaECF");
  c.saida_marcada().saida_marcada();
  return executa(c, [documento, reducao] {
    estados(documento, reducao);
    return e4sim::kOk;
  });
}

int E4StatGv(unsigned char *gaveta) {
  Chamada c("E4StatGv");
  c.saida_marcada();
  // Outside the second generation, any non-zero drawer value reads 1.
  return executa(c, [gaveta] {
#if E4SIM_GERACAO == 2
    // The second generation's drawer byte as the core holds it: bit 0 the sensor, the other bits whatever the
    // test put there.
    *gaveta = static_cast<unsigned char>(estado().gaveta);
#else
    *gaveta = static_cast<unsigned char>(estado().gaveta != 0 ? 1 : 0);
#endif
    return e4sim::kOk;
  });
}

int E4OpenGv(void) {
  Chamada c("E4OpenGv");
  return executa(c, [] {
    // Only opens; nothing among these functions closes the drawer again.
    estado().gaveta = 1;
    return e4sim::kOk;
  });
}

int E4RdData(char *data, char *hora, unsigned char *verao, char *data_dia, unsigned char *outro) {
  Chamada c("E4RdData");
  c.saida_marcada().saida_marcada().saida_marcada().saida_marcada().saida_marcada();
  return executa(c, [=] {
    const E4SIM_ESTADO &e = estado();
    // The date as ddmm20yy, built from the core date that executa has just refreshed.
    std::strcpy(data, data_longa(e.data).c_str());
#if E4SIM_GERACAO == 1
    // The first generation's time has its seconds.
    std::snprintf(hora, 7, "%.6s", e.hora);
#else
    // hhmm: four characters plus a terminator.
    std::snprintf(hora, 5, "%.4s", e.hora);
#endif
    *verao = static_cast<unsigned char>(e.horario_verao != 0 ? 1 : 0);
    // The movement day's date while there is movement, otherwise today's date.
    std::strcpy(data_dia, data_longa(tem_movimento() ? e.data_movimento : e.data).c_str());
    *outro = 0;
    return e4sim::kOk;
  });
}

int E4Verao(int entra) {
  Chamada c("E4Verao");
  c.numero(entra);
  return executa(c, [entra] {
    estado().horario_verao = entra != 0 ? 1 : 0;
    return e4sim::kOk;
  });
}

// ---- Information ---------------------------------------------------------------------------------------------

int E4InfEspECF(int codigo, char *saida) {
  Chamada c("E4InfEspECF");
  c.numero(codigo).saida_marcada();
  return executa(c, [codigo, saida] {
    const E4SIM_ESTADO &e = estado();
    switch (codigo) {
      case 2: std::strcpy(saida, e.cabecalho); break;
      case 3: std::strcpy(saida, e.numero_serie); break;
      case 4: {
        // The three identification fields one after the other, each ended by a zero byte, in 60 bytes.
        std::memset(saida, 0, 60);
        int n = 0;
        for (const char *campo : {e.leituras.cnpj, e.leituras.ie, e.leituras.im}) {
          const size_t k = strnlen(campo, 20);
          std::memcpy(saida + n, campo, k);
          n += static_cast<int>(k) + 1;
        }
        break;
      }
      case 5: std::strcpy(saida, e.fiscalizacao); break;
#if E4SIM_GERACAO == 1
      case 1: std::strcpy(saida, e.firmware); break;
#endif
#if E4SIM_GERACAO == 2
      case 6: std::strcpy(saida, e.modelo); break;
#else
      case 7: std::strcpy(saida, e.modelo); break;
#endif
      case 8: std::strcpy(saida, e.firmware); break;
      // Any code without a case answers kSemRegistro, including the model and firmware codes that
      // belong to other generations.
      default: return e4sim::kSemRegistro;
    }
    return e4sim::kOk;
  });
}

int E4ValAtu(unsigned char registro, char *saida) {
  Chamada c("E4ValAtu");
  c.numero(registro).saida_marcada();
  return executa(c, [registro, saida] {
    const E4SIM_ESTADO &e = estado();
    const int reg = registro;
    // Tax registers are checked first; in the first generation they cover 20..39.
    const int k = tributo_do_registro(reg);
    if (k >= 0) {
      const SIMECF_ALIQUOTA *a = aliquota(k);
      valor(saida, a != nullptr ? a->total : 0);
      return e4sim::kOk;
    }
    if (reg >= 40 && reg <= 54) {
      // Registers beyond the programmed totalizers answer kSemRegistro rather than zero.
      if (reg - 40 >= e.n_nao_fiscais) return e4sim::kSemRegistro;
      valor(saida, e.nao_fiscais[reg - 40].total);
      return e4sim::kOk;
    }
    if (reg >= 60 && reg <= 78) {
      if (reg - 60 >= e.n_formas) return e4sim::kSemRegistro;
      valor(saida, e.formas[reg - 60].total);
      return e4sim::kOk;
    }
    switch (reg) {
      case 1: valor(saida, e.grande_total); break;
      case 2: contador(saida, e.gnf); break;
      case 3: contador(saida, e.coo); break;
#if E4SIM_GERACAO != 3
      // The older generations count their reductions in four digits,
      case 4: std::sprintf(saida, "%04d", static_cast<int>(e.crz % 10000)); break;
#else
      case 4: contador(saida, e.crz); break;
#endif
#if E4SIM_GERACAO == 1
      // and its restarts in three.
      case 0: std::sprintf(saida, "%03d", static_cast<int>(e.cro % 1000)); break;
#else
      case 0: contador(saida, e.cro); break;
#endif
      case 5: contador(saida, e.venda.cupons_cancelados); break;
      case 6: valor(saida, e.venda_bruta); break;
      case 7: valor(saida, e.cancelamentos); break;
      case 8: valor(saida, e.descontos); break;
      case 9: valor(saida, e.acrescimos); break;
      case 10: valor(saida, 0); break;
      case 11: valor(saida, e.leituras.fixos[SIMECF_F]); break;
      case 12: valor(saida, e.leituras.fixos[SIMECF_I]); break;
      case 13: valor(saida, e.leituras.fixos[SIMECF_N]); break;
      case 79: valor(saida, e.documentos.troco); break;
      case 80: contador(saida, e.ccf); break;
      case 101: contador(saida, e.cfd); break;
      case 103: contador(saida, e.grg); break;
      case 104: contador(saida, e.cdc); break;
      case 105: saida[0] = e.multiplicacao; saida[1] = '\0'; break;
#if E4SIM_GERACAO == 2
      case 134: saida[0] = e.registro_134; saida[1] = '\0'; break;
#endif
      // Counts down from 3000: crz 12 writes 2988.
      case 133: std::sprintf(saida, "%04d", static_cast<int>((3000 - e.crz) % 10000)); break;
      default: return e4sim::kSemRegistro;
    }
    return e4sim::kOk;
  });
}

int E4ValRed(unsigned char registro, char *saida) {
  Chamada c("E4ValRed");
  c.numero(registro).saida_marcada();
  return executa(c, [registro, saida] {
    // Every register here reads the last reduction, not the day in progress.
    const SIMECF_REDUCAO &z = estado().leituras.ultima;
    switch (registro) {
      case 0: contador(saida, z.cro); break;
      case 1: valor(saida, z.grande_total); break;
      case 3: contador(saida, z.coo); break;
      case 4: contador(saida, z.crz); break;
      default: return e4sim::kSemRegistro;
    }
    return e4sim::kOk;
  });
}

int E4InfCup(short informacao, char *saida) {
  Chamada c("E4InfCup");
  c.numero(informacao).saida_marcada();
  return executa(c, [informacao, saida] {
    const E4SIM_ESTADO &e = estado();
    switch (informacao) {
      case 501: valor(saida, e.pago); break;
      // The subtotal after the subtotal's discount and surcharge.
      case 504: valor(saida, e.subtotal - e.desconto_subtotal + e.acrescimo_subtotal); break;
      // The item count in three digits.
      case 505: std::sprintf(saida, "%03d", static_cast<int>(e.n_itens)); break;
      default: return e4sim::kSemRegistro;
    }
    return e4sim::kOk;
  });
}

int E4VerRP(int registro, char *nome, char *caracter) {
  Chamada c("E4VerRP");
  c.numero(registro).saida_marcada().saida_marcada();
  return executa(c, [registro, nome, caracter] {
    const E4SIM_ESTADO &e = estado();
    caracter[0] = ' ';
    caracter[1] = '\0';
    const int k = tributo_do_registro(registro);
    if (k >= 0) {
      const SIMECF_ALIQUOTA *a = aliquota(k);
      if (a == nullptr) {
        // An unprogrammed rate slot answers success, with a single 0xFF byte as its name and a
        // blank type.
        nome[0] = static_cast<char>(0xFF);
        nome[1] = '\0';
        return e4sim::kOk;
      }
      // percentual is in hundredths: 700 writes 7,00 with "%d,%02d" and 07,00 with the first
      // generation's format; nome gets at most 18 characters.
      std::snprintf(nome, 19, e.formato_taxa, static_cast<int>(a->percentual / 100),
                    static_cast<int>(a->percentual % 100));
      // 'S' marks an ISS rate and 'T' any other.
      caracter[0] = a->issqn != 0 ? 'S' : 'T';
      return e4sim::kOk;
    }
    if (registro >= 40 && registro <= 54 && registro - 40 < e.n_nao_fiscais) {
      std::strcpy(nome, e.nao_fiscais[registro - 40].nome);
      // Register 40 is marked '-'; the other non-fiscal totalizers are marked '+'.
      caracter[0] = registro == 40 ? '-' : '+';
      return e4sim::kOk;
    }
    if (registro >= 60 && registro <= 78 && registro - 60 < e.n_formas) {
      std::strcpy(nome, e.formas[registro - 60].nome);
      caracter[0] = e.formas[registro - 60].vincula != 0 ? 'V' : ' ';
      return e4sim::kOk;
    }
    return e4sim::kSemRegistro;
  });
}

// ---- Documents -----------------------------------------------------------------------------------------------

int E4Cons(const char *nome, const char *documento, const char *endereco) {
  Chamada c("E4Cons");
  c.texto(nome).texto(documento).texto(endereco);
  return executa(c, [=] {
    E4SIM_ESTADO &e = estado();
    // Stored as document, name and address, the order in which consumidor(0..2) hands them to the
    // core; each is cut to 80 characters.
    const char *textos[3] = {documento, nome, endereco};
    for (int i = 0; i < 3; ++i) {
      std::snprintf(e.consumidor_pendente[i], sizeof e.consumidor_pendente[i], "%s", textos[i] != nullptr ? textos[i] : "");
    }
    // The consumer stays pending until a sale or non-fiscal receipt opens successfully.
    e.tem_consumidor = 1;
    return e4sim::kOk;
  });
}

int E4IniCup(int documento) {
  Chamada c("E4IniCup");
  c.numero(documento);
  return executa(c, [documento] {
    E4SIM_ESTADO &e = estado();
    // Any code without a case keeps this and answers kArgumento.
    Recusa r = Recusa::argumento;
    switch (documento) {
#if E4SIM_GERACAO == 1
      case 0:
        r = simnucleo::abre_dia();
        if (r == Recusa::nenhuma) e.leitura_aberta = 1;
        break;
      case 17:
      case 18: {
        // The voucher of the last payment waiting for one (18), or of the first form that takes one (17).
        int forma = 0;
        // Code 18 takes the most recently recorded pending voucher from the end of the list; code
        // 17 takes the first form that accepts vouchers.
        if (documento == 18 && e.n_vinculos > 0) forma = e.vinculos[--e.n_vinculos];
        for (int f = 0; documento == 17 && f < e.n_formas && forma == 0; ++f) {
          if (e.formas[f].vincula != 0) forma = f + 1;
        }
        // With no pending payment, 18 answers kSemRegistro; with no voucher form, 17 answers
        // kSemVinculo.
        if (forma == 0) return documento == 18 ? e4sim::kSemRegistro : e4sim::kSemVinculo;
        r = simnucleo::abre_vinculado(forma - 1, nullptr, nullptr, nullptr);
        if (r == Recusa::nenhuma) e.documento_e4 = documento == 18 ? 20 : 21;
        break;
      }
#endif
      case 2: r = simnucleo::abre_cupom(consumidor(0), consumidor(1), consumidor(2)); break;
      case 4: r = simnucleo::leitura_x(); break;
      case 5: r = simnucleo::reducao("", ""); break;
      case 19:
        r = simnucleo::abre_recebimento(consumidor(0), consumidor(1), consumidor(2));
        if (r == Recusa::nenhuma) e.documento_e4 = 23;
        break;
      case 20: r = simnucleo::abre_relatorio(1); break;
      case 21: r = simnucleo::copia_vinculado(false); break;
      case 23: r = simnucleo::copia_vinculado(true); break;
      default: break;
    }
    // The consumer is spent only when the document opened, so a refused opening keeps it for the
    // next try.
    if (r == Recusa::nenhuma && (documento == 2 || documento == 19)) e.tem_consumidor = 0;
#if E4SIM_GERACAO != 3
    // The older generations' readings end with the caller's E4FimCup (the first's X reading takes report lines
    // meanwhile).
    if (r == Recusa::nenhuma && (documento == 4 || documento == 5)) e.leitura_aberta = 1;
#endif
    return responde(r);
  });
}

int E4IniCP(int documento, const char *texto) {
  Chamada c("E4IniCP");
  c.numero(documento).texto(texto);
  return executa(c, [documento, texto] {
    E4SIM_ESTADO &e = estado();
    // Code 5 is a reduction that also moves the clock, and 17 and 18 open vouchers. Code 20 opens
    // a report: texto "0" becomes report 1 in the default generation and report 0 in the second,
    // and a null text counts as 0. Any other code answers kArgumento.
    switch (documento) {
      case 5: {
        // "+0100": the clock moved on by one minute; "-0500" back by five.
        if (texto == nullptr || std::strlen(texto) != 5 || (texto[0] != '+' && texto[0] != '-')) {
          return e4sim::kArgumento;
        }
        // The text is a sign, then two minute digits and two second digits; only the length and
        // the sign are checked, not the digits.
        const int minutos = (texto[1] - '0') * 10 + (texto[2] - '0');
        const int segundos = (texto[3] - '0') * 10 + (texto[4] - '0');
        // "+0100" is 1 minute and 0 seconds, giving 60; "-0500" gives 300 to subtract.
        const int delta = minutos * 60 + segundos;
        const Recusa r = simnucleo::reducao("", "");
        // The clock moves only when the reduction succeeded.
        if (r == Recusa::nenhuma) e.deslocamento += texto[0] == '+' ? delta : -delta;
        return responde(r);
      }
      case 17:
      case 18: {
        const Recusa r = abre_vinculado(documento, texto);
        // On this path the refusals take other codes: no pending voucher answers kSemRegistro, and
        // a bad form answers kSemVinculo.
        if (r == Recusa::sem_documento) return e4sim::kSemRegistro;
        if (r == Recusa::argumento) return e4sim::kSemVinculo;
        return responde(r);
      }
      // The third generation counts its report types from 0, the second from 1.
      case 20: return responde(simnucleo::abre_relatorio((texto != nullptr ? std::atoi(texto) : 0) +
                                                         (E4SIM_GERACAO == 2 ? 0 : 1)));
      default: return e4sim::kArgumento;
    }
  });
}

int E4FimCup(void) {
  Chamada c("E4FimCup");
  return executa(c, [] { return fecha_documento(); });
}

#if E4SIM_GERACAO == 1
// The first generation's closing with the header picture: (7, 1) for any document.
int E4FimCP(int modo, int cliche) {
  // Both arguments take no part in the result; any open document closes as with E4FimCup.
  Chamada c("E4FimCP");
  c.numero(modo).numero(cliche);
  return executa(c, [] { return fecha_documento(); });
}
#else
int E4FimCP(int modo, const char *texto) {
  Chamada c("E4FimCP");
  c.numero(modo).texto(texto);
  return executa(c, [texto] {
    // Outside the first generation this closing applies only to vouchers; a non-empty text prints
    // as one last line before it.
    if (estado().documento != SIMECF_DOC_VINCULADO) return responde(Recusa::estado);
    if (texto != nullptr && texto[0] != '\0') {
      simnucleo::imprime(texto);
      simnucleo::imprime("\n");
    }
    return responde(simnucleo::fecha_vinculado());
  });
}
#endif

int E4CanCup(void) {
  Chamada c("E4CanCup");
  return executa(c, [] {
    switch (estado().documento) {
      case SIMECF_DOC_CUPOM: return responde(simnucleo::cancela_cupom(true, false, -1));
      case SIMECF_DOC_CNF: return responde(simnucleo::cancela_recebimento());
      // With no document open, the request still goes to the core's receipt cancelling with
      // different flags; vouchers and reports answer the state refusal.
      case SIMECF_DOC_NENHUM: return responde(simnucleo::cancela_cupom(false, true, -1));
      default: return responde(Recusa::estado);
    }
  });
}

int E4OpeCNF(unsigned char totalizador, const char *tipo, const char *nome, const char *quantia) {
  Chamada c("E4OpeCNF");
  c.numero(totalizador).texto(tipo).texto(nome).texto(quantia);
  return executa(c, [totalizador, quantia] {
    E4SIM_ESTADO &e = estado();
    if (e.documento != SIMECF_DOC_CNF) return responde(Recusa::estado);
    bool ok = false;
    const int64_t v = centavos(quantia, &ok);
    // The totalizer register less 39: register 40 gives 1.
    const Recusa r = simnucleo::recebe_nao_fiscal(totalizador - 39, v, ok);
    // After an entry the non-fiscal receipt reports state 22, then 19 once paid.
    if (r == Recusa::nenhuma) e.documento_e4 = 22;
    return responde(r);
  });
}

int E4IteCFEsp(unsigned char tributo, const char *codigo, const char *descricao, const char *quantidade,
               const char *preco, const char *unidade) {
  Chamada c("E4IteCFEsp");
  c.numero(tributo).texto(codigo).texto(descricao).texto(quantidade).texto(preco).texto(unidade);
  return executa(c, [=] { return vende(tributo, codigo, descricao, quantidade, preco, unidade); });
}

int E4IteCFEsp2(unsigned char tributo, const char *codigo, const char *descricao, const char *quantidade,
                const char *preco, const char *unidade, int trunca) {
  Chamada c("E4IteCFEsp2");
  c.numero(tributo).texto(codigo).texto(descricao).texto(quantidade).texto(preco).texto(unidade).numero(trunca);
  return executa(c, [=] {
    // trunca is recorded even when the sale is then refused.
    estado().trunca = trunca;
    return vende(tributo, codigo, descricao, quantidade, preco, unidade);
  });
}

int E4DesIt(int tipo, int codigo, short item, const char *quantia, const char *texto) {
  Chamada c("E4DesIt");
  c.numero(tipo).numero(codigo).numero(item).texto(quantia).texto(texto);
  return executa(c, [item, quantia] {
    bool ok = false;
    const int64_t v = centavos(quantia, &ok);
    // The first generation's item 0 is the last one sold.
    const short alvo = E4SIM_GERACAO == 1 && item == 0 ? static_cast<short>(estado().n_itens) : item;
    return responde(simnucleo::ajusta_item(alvo, true, v, ok));
  });
}

int E4AcrIt(int tipo, int codigo, short item, const char *quantia, const char *texto) {
  Chamada c("E4AcrIt");
  c.numero(tipo).numero(codigo).numero(item).texto(quantia).texto(texto);
  return executa(c, [item, quantia] {
    bool ok = false;
    const int64_t v = centavos(quantia, &ok);
    return responde(simnucleo::ajusta_item(item, false, v, ok));
  });
}

int E4DesCup(int tipo, const char *quantia, const char *texto) {
  Chamada c("E4DesCup");
  c.numero(tipo).texto(quantia).texto(texto);
  return executa(c, [quantia] {
    bool ok = false;
    const int64_t v = centavos(quantia, &ok);
    // A subtotal discount is passed as 'D' and E4AcrCup's surcharge as 'A'; tipo and texto take no
    // part in either.
    return responde(simnucleo::ajusta_subtotal('D', v, ok, SIMECF_FASE_TOTALIZADO));
  });
}

int E4AcrCup(int tipo, const char *quantia, const char *texto) {
  Chamada c("E4AcrCup");
  c.numero(tipo).texto(quantia).texto(texto);
  return executa(c, [quantia] {
    bool ok = false;
    const int64_t v = centavos(quantia, &ok);
    return responde(simnucleo::ajusta_subtotal('A', v, ok, SIMECF_FASE_TOTALIZADO));
  });
}

int E4CanIt(int codigo, short item, int tipo, const char *texto) {
  Chamada c("E4CanIt");
  c.numero(codigo).numero(item).numero(tipo).texto(texto);
  return executa(c, [item] { return responde(simnucleo::cancela_item(item)); });
}

int E4RegPag(unsigned char indice, const char *quantia) {
  Chamada c("E4RegPag");
  c.numero(indice).texto(quantia);
  return executa(c, [indice, quantia] { return paga(indice, quantia, nullptr); });
}

int E4RegPagEsp(unsigned char indice, const char *quantia, const char *texto) {
  Chamada c("E4RegPagEsp");
  c.numero(indice).texto(quantia).texto(texto);
  return executa(c, [=] { return paga(indice, quantia, texto); });
}

int E4Print(const char *texto) {
  Chamada c("E4Print");
  c.texto(texto);
  return executa(c, [texto] {
    const char *t = texto != nullptr ? texto : "";
    switch (estado().documento) {
      // Reports and vouchers take the text as one of their lines. A sale or non-fiscal receipt
      // prints it as a free line, and with no document only an open reading accepts it.
      case SIMECF_DOC_RELATORIO: return responde(simnucleo::linha_de_relatorio(t, false));
      case SIMECF_DOC_VINCULADO: return responde(simnucleo::linha_de_vinculado(t));
      case SIMECF_DOC_CUPOM:
      case SIMECF_DOC_CNF:
        simnucleo::imprime(t);
        simnucleo::imprime("\n");
        return e4sim::kOk;
      default:
        if (estado().leitura_aberta != 0) {
          simnucleo::imprime(t);
          simnucleo::imprime("\n");
          return e4sim::kOk;
        }
        return responde(Recusa::estado);
    }
  });
}

int E4AvancaPapel(int modo, int linhas) {
  Chamada c("E4AvancaPapel");
  c.numero(modo).numero(linhas);
  return executa(c, [linhas] {
    // modo takes no part; at most 100 line feeds are printed, and none for zero or negative
    // counts.
    for (int i = 0; i < linhas && i < 100; ++i) simnucleo::imprime("\n");
    return e4sim::kOk;
  });
}

int E4CortaPapel(void) {
  Chamada c("E4CortaPapel");
  return executa(c, [] {
    simnucleo::corta_papel();
    return e4sim::kOk;
  });
}

#if E4SIM_GERACAO == 1
// ---- The first generation's own ----------------------------------------------------------------------------

int E4Fila(int *estado_fila) {
  Chamada c("E4Fila");
  c.saida_marcada();
  // Not run through executa, so no port, clock or injected-fault checks apply. Busy answers come
  // first, then stuck, then free: fila_ocupada 2 and fila_travada 1 give 1, 1, 2, then 0.
  E4SIM_ESTADO &e = estado();
  int s = 0;
  if (e.fila_ocupada > 0) {
    --e.fila_ocupada;
    s = 1;
  } else if (e.fila_travada > 0) {
    --e.fila_travada;
    s = 2;
  }
  *estado_fila = s;
  return c.fim(e4sim::kOk);
}

int E4Reset(int nivel) {
  Chamada c("E4Reset");
  c.numero(nivel);
  // Only levels 0..3 are counted; other levels still answer kOk.
  if (nivel >= 0 && nivel < 4) ++estado().resets[nivel];
  return c.fim(e4sim::kOk);
}

int E4IteCF(unsigned char tributo, const char *codigo, const char *descricao, const char *quantidade,
            const char *preco) {
  Chamada c("E4IteCF");
  c.numero(tributo).texto(codigo).texto(descricao).texto(quantidade).texto(preco);
  // The unit is fixed as UN.
  return executa(c, [=] { return vende(tributo, codigo, descricao, quantidade, preco, "UN"); });
}

int E4TotCup(void) {
  Chamada c("E4TotCup");
  return executa(c, [] {
    E4SIM_ESTADO &e = estado();
    if (e.documento != SIMECF_DOC_CUPOM) return responde(Recusa::estado);
    return responde(simnucleo::totaliza(e.documento, true));
  });
}

int E4Troco(void) {
  Chamada c("E4Troco");
  return executa(c, [] {
    E4SIM_ESTADO &e = estado();
    if (e.documento != SIMECF_DOC_CUPOM && e.documento != SIMECF_DOC_CNF) return responde(Recusa::sem_documento);
    // Only flags the payment closing; nothing is paid here.
    e.troco = 1;
    return e4sim::kOk;
  });
}

int E4IniDoc(void) {
  Chamada c("E4IniDoc");
  return executa(c, [] {
    E4SIM_ESTADO &e = estado();
    // Needs a document in the station but does not mark it used, so this call alone never starts
    // its departure.
    if (e.na_estacao == 0) return e4sim::kEstado;
    e.documento_inserido = 1;
    return e4sim::kOk;
  });
}

int E4FimDoc(void) {
  Chamada c("E4FimDoc");
  return executa(c, [] {
    E4SIM_ESTADO &e = estado();
    // Needs an earlier E4IniDoc; each closing is counted.
    if (e.documento_inserido == 0) return e4sim::kEstado;
    e.documento_inserido = 0;
    ++e.documentos_fechados;
    return e4sim::kOk;
  });
}
#endif

// ---- Document station ----------------------------------------------------------------------------------------

int E4Aut(const char *texto) {
  Chamada c("E4Aut");
  c.texto(texto);
  return executa(c, [texto] {
    // A station refusal answers before anything prints; success counts the authentication and
    // prints its line.
    const int r = usa_estacao();
    if (r != 0) return r;
    ++estado().documentos.autenticacoes;
    simnucleo::imprime("AUTENTICACAO ");
    simnucleo::imprime(texto != nullptr ? texto : "");
    simnucleo::imprime("\n");
    return e4sim::kOk;
  });
}

int E4ImpChq(short banco, const char *favorecido, const char *cidade, const char *data, const char *quantia,
             const char *texto1, const char *texto2) {
  Chamada c("E4ImpChq");
  c.numero(banco).texto(favorecido).texto(cidade).texto(data).texto(quantia).texto(texto1).texto(texto2);
  return executa(c, [quantia] {
    const int r = usa_estacao();
    if (r != 0) return r;
    ++estado().documentos.cheques;
    simnucleo::imprime("CHEQUE ");
    simnucleo::imprime(quantia != nullptr ? quantia : "");
    simnucleo::imprime("\n");
    return e4sim::kOk;
  });
}

int E4LeCMC7(char *saida) {
  Chamada c("E4LeCMC7");
  c.saida_marcada();
  return executa(c, [saida] {
    const int r = usa_estacao();
    if (r != 0) return r;
    // The CMC-7 text set by E4SIM_reinicia, or changed by a test through E4SIM_estado.
    std::strcpy(saida, estado().documentos.cmc7);
    return e4sim::kOk;
  });
}

// ---- Readings and files --------------------------------------------------------------------------------------

int E4LMF(int por_reducao, int simplificada, const char *primeiro, const char *ultimo) {
  Chamada c("E4LMF");
  c.numero(por_reducao).numero(simplificada).texto(primeiro).texto(ultimo);
  return executa(c, [=] {
    // Refused while a document is open. Otherwise the reading is counted and its heading printed
    // in a new document.
    if (!simnucleo::livre()) return responde(Recusa::documento_aberto);
    ++estado().leituras_mf;
    simnucleo::novo_documento();
    char linha[128];
    std::snprintf(linha, sizeof linha, "LEITURA DA MEMORIA FISCAL %s %s %s\n", simplificada != 0 ? "SIMPLIFICADA" : "COMPLETA",
                  primeiro != nullptr ? primeiro : "", ultimo != nullptr ? ultimo : "");
    simnucleo::imprime(linha);
    return e4sim::kOk;
  });
}

int E4LMFSerial(int por_reducao, int simplificada, const char *primeiro, const char *ultimo, const char *arquivo) {
  Chamada c("E4LMFSerial");
  c.numero(por_reducao).numero(simplificada).texto(primeiro).texto(ultimo).texto(arquivo);
  return executa(c, [=] {
    char cabeca[128];
    std::snprintf(cabeca, sizeof cabeca, "MEMORIA FISCAL %s %s %s %s\n", por_reducao != 0 ? "CRZ" : "DATA",
                  simplificada != 0 ? "SIMPLIFICADA" : "COMPLETA", primeiro != nullptr ? primeiro : "",
                  ultimo != nullptr ? ultimo : "");
    // Writes the file only; nothing goes on the paper.
    return grava_leitura(arquivo, cabeca);
  });
}

int E4LeMFD(int por_coo, const char *primeiro, const char *ultimo, const char *arquivo) {
  Chamada c("E4LeMFD");
  c.numero(por_coo).texto(primeiro).texto(ultimo).texto(arquivo);
  return executa(c, [=] {
    char cabeca[128];
    std::snprintf(cabeca, sizeof cabeca, "MFD %s %s %s\n", por_coo != 0 ? "COO" : "DATA",
                  primeiro != nullptr ? primeiro : "", ultimo != nullptr ? ultimo : "");
    return grava_leitura(arquivo, cabeca);
  });
}

#if E4SIM_GERACAO != 2
// The second generation's library has no reduction record.
int E4DadosUltimaReducaoMFD(char *registro) {
  Chamada c("E4DadosUltimaReducaoMFD");
  c.saida_marcada();
  return executa(c, [registro] {
    // Fills the caller's 1500-byte buffer with the last reduction's record.
    registro_da_reducao(registro);
    return e4sim::kOk;
  });
}

#endif

}  // extern "C"
