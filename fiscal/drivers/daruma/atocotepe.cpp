// The Ato COTEPE 17/04 records the driver builds from the framework's information (E05, E06, E07, E08, E10, E11, E17
// and E18): the work block that keeps each group of answers for the whole file, and the fields of each record.
#include <unistd.h>

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "daruma_internal.h"
#include "pvecfif.h"

namespace daruma {

namespace {

// ---- Work block -------------------------------------------------------------------------------------------------

#pragma pack(push, 1)
struct BlocoAto {
  // Bits of the LIDO_ enum, one per group of answers. carrega sets a group's bit only after every
  // read of that group succeeded, so a failed group is read again by the next record that needs
  // it.
  uint8_t flags;
  // carrega reads information 20 here, asking for two equal answers. proxima_z takes characters 3
  // to 6 and e11 takes characters 0 to 2.
  char info20[11];
  // carrega reads information 21 here, asking for five equal answers. e10 and e11 take
  // six-character numbers from it at offsets 0, 12, 24, 36, 42, 54 and 60.
  char info21[66];
  char info22[24];
  char info78[21];          // manufacturing number and the additional-memory letter
  char info81[20];          // model name
  // Two characters, copied by serie as the first numeric field of every series line.
  char info94[2];
  char info90[20];          // taxpayer number as the printer formats it
  // Twenty 15-character names. e17 pairs name slot i with amount slot i - 1 of info9, and never
  // uses slot 0 as a line.
  char info127[20 * 15];    // non-fiscal kinds
  // The livre fields are never read or written by name; they only keep the asserted offsets of the
  // areas after them.
  char livre1[20];
  char info9[20 * 13];      // their amounts
  char livre2[20];
  // Twenty 15-character names. e18 pairs slot i with amount slot i of info6, starting at slot 0.
  char info126[20 * 15];    // payment forms
  char livre3[20];
  char info6[20 * 13];      // their amounts
  char livre4[20];
};
#pragma pack(pop)

// The block travels as raw bytes of sizeof(BlocoAto), and ECFIF_atocotepe_gera frees a buffer of
// any other size. Changing a field therefore shifts these offsets (1 + 11 = 12, 12 + 66 = 78, and
// so on up to 1365) and makes existing buffers count as foreign.
static_assert(offsetof(BlocoAto, info20) == 1 && offsetof(BlocoAto, info21) == 12 && offsetof(BlocoAto, info22) == 78 &&
                  offsetof(BlocoAto, info78) == 102 && offsetof(BlocoAto, info81) == 123 &&
                  offsetof(BlocoAto, info94) == 143 && offsetof(BlocoAto, info90) == 145 &&
                  offsetof(BlocoAto, info127) == 165 && offsetof(BlocoAto, info9) == 485 &&
                  offsetof(BlocoAto, info126) == 765 && offsetof(BlocoAto, info6) == 1085 && sizeof(BlocoAto) == 1365,
              "Ato COTEPE work block");

// One bit per group, tested and set against flags by carrega.
enum : uint8_t {
  LIDO_20 = 0x01, LIDO_21 = 0x02, LIDO_22 = 0x04, LIDO_IDENTIDADE = 0x20, LIDO_NAO_FISCAIS = 0x40,
  LIDO_PAGAMENTOS = 0x80
};

// Size of every local answer buffer. le_area reads n + 1 bytes into it, and the largest area,
// info127 at 300 bytes, needs 301.
constexpr int kResposta = 400;
// 20 slots × 15 characters = 300 = sizeof info127, and 20 × 13 = 260 = sizeof info9; the same
// holds for info126 and info6.
constexpr int kNomes = 20;
constexpr int kNome = 15;
constexpr int kQuantia = 13;

// One read of an index into an area of n bytes (the rest zeroed); vezes above 1 reads until that many equal answers.
int le_area(char *area, int n, int indice, int vezes) {
  char resposta[kResposta];
  // Asks for n + 1 bytes, one more than the area, for the answer's terminator.
  const int r = vezes > 1 ? le_info_com_repeticao(resposta, n + 1, indice, kModoLogRepeticao, vezes, kPausaRepeticao)
                          : le_informacao(resposta, n + 1, indice, -1);
  // On failure the area is left exactly as it was.
  if (r != 0) return r;
  // The area is zeroed and then filled up to n bytes, so an answer that fills it (info94 with
  // "05") has no NUL. Readers bound it by size through trecho.
  std::memset(area, 0, static_cast<size_t>(n));
  std::memcpy(area, resposta, strnlen(resposta, static_cast<size_t>(n)));
  return 0;
}

// n characters of an area from pos (fewer where it ends), NUL-ended.
void trecho(char *saida, const char *area, int tamanho, int pos, int n) {
  int k = 0;
  // Stops at the end of the area, after n characters or at the first NUL. A zero-filled tail
  // therefore gives shorter text, and saida needs n + 1 bytes.
  for (int i = pos; i < tamanho && k < n && area[i] != '\0'; ++i) saida[k++] = area[i];
  saida[k] = '\0';
}

const char *sem_brancos(const char *t) {
  while (*t == ' ') ++t;
  return t;
}

// A 14-character day, month, year, hour, minute, second as year, month, day, hour, minute, second.
void data_hora(char *saida, const char *t) {
  if (std::strlen(t) < 14) {
    saida[0] = '\0';
    return;
  }
  // "DDMMAAAAhhmmss" becomes "AAAAMMDDhhmmss": year from offset 4, month from 2, day from 0, then
  // the six time characters from 8. The output is 14 characters plus NUL.
  std::snprintf(saida, 15, "%.4s%.2s%.2s%.6s", t + 4, t + 2, t, t + 8);
}

// The first eight characters (day, month, year) as year, month, day.
void data(char *saida, const char *t) {
  if (std::strlen(t) < 8) {
    saida[0] = '\0';
    return;
  }
  std::snprintf(saida, 9, "%.4s%.2s%.2s", t + 4, t + 2, t);
}

// Builds one record per call on the caller's block, so groups loaded for an earlier record of the
// same buffer are reused. tipo_ and arquivo_ are only pointers and must outlive the object.
class Geracao {
 public:
  Geracao(BlocoAto *b, const char *tipo, const char *arquivo) : b_(*b), tipo_(tipo), arquivo_(arquivo) {}

  int e05();
  int e06();
  int e07();
  int e08();
  int e10();
  int e11();
  int e17();
  int e18();

 private:
  // Reads one group into the block unless its flag bit is already set.
  int carrega(uint8_t grupo);
  // The type, information 78 and the model; the record then takes its own fields.
  int inicio(fpcomum::RegistroAtoCotepe *reg);
  // Writes the 14-character taxpayer field made by cnpj_do_registro from information 90.
  void contribuinte(fpcomum::RegistroAtoCotepe *reg);
  uint32_t proxima_z();
  // vezes above 1 repeats the read until that many equal answers arrive; otherwise it is a single
  // read.
  int le(int indice, char *resposta, int n, int vezes = 1) { return le_informacao_n(indice, resposta, n, vezes); }
  static int le_informacao_n(int indice, char *resposta, int n, int vezes) {
    return vezes > 1 ? le_info_com_repeticao(resposta, n, indice, kModoLogRepeticao, vezes, kPausaRepeticao)
                     : le_informacao(resposta, n, indice, -1);
  }
  int serie(const char *nome, const char *quantia, bool numero);

  BlocoAto &b_;
  const char *tipo_;
  const char *arquivo_;
};

int Geracao::carrega(uint8_t grupo) {
  // An already-read group returns 0 without touching the printer.
  if ((b_.flags & grupo) != 0) return 0;
  int r = 0;
  switch (grupo) {
    case LIDO_20: r = le_area(b_.info20, sizeof b_.info20, 20, 2); break;
    case LIDO_21: r = le_area(b_.info21, sizeof b_.info21, 21, 5); break;
    case LIDO_22: r = le_area(b_.info22, sizeof b_.info22, 22, 2); break;
    case LIDO_IDENTIDADE:
      // Only the identity group connects first; the other groups rely on a connection already
      // made, and every record goes through inicio, which loads this group first.
      r = conecta();
      if (r == 0) r = le_area(b_.info78, sizeof b_.info78, 78, 1);
      if (r == 0) r = le_area(b_.info81, sizeof b_.info81, 81, 1);
      if (r == 0) r = le_area(b_.info94, sizeof b_.info94, 94, 1);
      if (r == 0) r = le_area(b_.info90, sizeof b_.info90, 90, 1);
      break;
    case LIDO_NAO_FISCAIS:
      // le_area leaves the area untouched when it fails, so this clearing keeps the names zeroed
      // after a failed read.
      std::memset(b_.info127, 0, sizeof b_.info127);
      r = le_area(b_.info127, sizeof b_.info127, 127, 1);
      if (r == 0) r = le_area(b_.info9, sizeof b_.info9, 9, 1);
      break;
    case LIDO_PAGAMENTOS:
      std::memset(b_.info126, 0, sizeof b_.info126);
      r = le_area(b_.info126, sizeof b_.info126, 126, 1);
      if (r == 0) r = le_area(b_.info6, sizeof b_.info6, 6, 1);
      break;
    // Any other value, such as a combination of bits, reads nothing, yet its bits are still set
    // below.
    default: break;
  }
  // Setting the bit only on success is what makes a failed group be read again later.
  if (r == 0) b_.flags = static_cast<uint8_t>(b_.flags | grupo);
  return r;
}

int Geracao::inicio(fpcomum::RegistroAtoCotepe *reg) {
  const int r = carrega(LIDO_IDENTIDADE);
  if (r != 0) return r;
  char t[32];
  // The record opens with information 78 as a 21-character text, then the model without leading
  // blanks in a 20-character field.
  trecho(t, b_.info78, sizeof b_.info78, 0, 21);
  reg->texto(t, 21);
  trecho(t, b_.info81, sizeof b_.info81, 0, 20);
  reg->texto(sem_brancos(t), 20);
  return 0;
}

void Geracao::contribuinte(fpcomum::RegistroAtoCotepe *reg) {
  char t[24], cnpj[16];
  trecho(t, b_.info90, sizeof b_.info90, 0, 20);
  fpcomum::cnpj_do_registro(cnpj, t);
  reg->texto(cnpj, 14);
}

// The Z counter (information 20, characters 3 to 6) plus one; 1 when it is not a number.
uint32_t Geracao::proxima_z() {
  char t[8];
  trecho(t, b_.info20, sizeof b_.info20, 3, 4);
  // Characters 3 to 6 "0041" give 41 to proxima_reducao; "00 4", or text shorter than four
  // characters because of a NUL, gives 1.
  if (std::strlen(t) != 4 || std::strspn(t, "0123456789") != 4) return 1;
  return fpcomum::proxima_reducao(static_cast<uint64_t>(std::strtoul(t, nullptr, 10)));
}

int Geracao::e05() {
  fpcomum::RegistroAtoCotepe reg(driver, tipo_);
  char t[kResposta], dh[16];
  int r = inicio(&reg);
  // Both reads come before anything beyond the identity is added. The file is written only by
  // grava at the end, so a failed read returns without writing.
  if (r == 0) r = le(99, t, sizeof t);
  if (r != 0) return r;
  contribuinte(&reg);
  data_hora(dh, t);
  reg.texto(dh, 14);
  r = le(98, t, sizeof t);
  if (r != 0) return r;
  reg.texto(t, 10);
  return reg.grava(arquivo_);
}

int Geracao::e06() {
  fpcomum::RegistroAtoCotepe reg(driver, tipo_);
  char t[kResposta], dh[16], versao[4];
  int r = inicio(&reg);
  if (r == 0) r = le(96, t, sizeof t);
  if (r != 0) return r;
  contribuinte(&reg);
  data_hora(dh, t);
  reg.texto(dh, 14);
  r = le(95, t, sizeof t);
  if (r != 0) return r;
  // At most the first two non-blank characters of information 95, in a four-wide field.
  trecho(versao, sem_brancos(t), 2, 0, 2);
  reg.texto(versao, 4);
  return reg.grava(arquivo_);
}

int Geracao::e07() {
  fpcomum::RegistroAtoCotepe reg(driver, tipo_);
  char t[kResposta], versao[16], d[12];
  int r = inicio(&reg);
  if (r == 0) r = le(83, t, sizeof t);
  if (r != 0) return r;
  // The three digit pairs of the version with dots between them.
  std::snprintf(versao, sizeof versao, "%.2s.%.2s.%.2s", t, std::strlen(t) > 2 ? t + 2 : "",
                std::strlen(t) > 4 ? t + 4 : "");
  reg.texto(versao, 10);
  r = le(85, t, sizeof t);
  if (r != 0) return r;
  data(d, t);
  reg.texto(d, 8);
  return reg.grava(arquivo_);
}

int Geracao::e08() {
  fpcomum::RegistroAtoCotepe reg(driver, tipo_);
  char t[kResposta];
  int r = inicio(&reg);
  if (r == 0) r = le(77, t, sizeof t);
  if (r != 0) return r;
  contribuinte(&reg);
  reg.texto(sem_brancos(t), 20);
  return reg.grava(arquivo_);
}

int Geracao::e10() {
  fpcomum::RegistroAtoCotepe reg(driver, tipo_);
  int r = inicio(&reg);
  if (r == 0) r = carrega(LIDO_21);
  if (r != 0) return r;
  char t[8];
  trecho(t, b_.info21, sizeof b_.info21, 54, 6);
  // The number at offset 54 of information 21 (also the last counter of E11), a blank 8-character
  // field and two zero fields, with the taxpayer last.
  reg.numero(t, 6).texto("", 8).texto("000000", 6).texto("000000", 6);
  contribuinte(&reg);
  return reg.grava(arquivo_);
}

int Geracao::e11() {
  fpcomum::RegistroAtoCotepe reg(driver, tipo_);
  int r = inicio(&reg);
  if (r == 0) r = carrega(LIDO_20);
  if (r == 0) r = carrega(LIDO_21);
  if (r == 0) r = carrega(LIDO_22);
  if (r != 0) return r;
  char t[kResposta], dh[16];
  // The next Z, the first three characters of information 20, then the counters of information 21.
  reg.numero(proxima_z(), 6);
  trecho(t, b_.info20, sizeof b_.info20, 0, 3);
  reg.numero(t, 6);
  // The record order follows this list, so offset 60 comes before 42.
  for (int pos : {0, 12, 24, 36, 60, 42}) {
    trecho(t, b_.info21, sizeof b_.info21, pos, 6);
    reg.numero(t, 6);
  }
  trecho(t, b_.info22, sizeof b_.info22, 4, 6);
  reg.numero(t, 6);
  trecho(t, b_.info21, sizeof b_.info21, 54, 6);
  reg.numero(t, 6);
  // Information 1 is read into a 19-byte buffer with five equal answers required, for the 18-digit
  // field.
  r = le(1, t, 19, 5);
  if (r != 0) return r;
  reg.numero(t, 18);
  r = le(66, t, sizeof t);
  if (r != 0) return r;
  data_hora(dh, t);
  reg.texto(dh, 14);
  return reg.grava(arquivo_);
}

// One line of a series: the substitutions, the next reduction, the name and the amount (as a number or as text).
int Geracao::serie(const char *nome, const char *quantia, bool numero) {
  fpcomum::RegistroAtoCotepe reg(driver, tipo_);
  int r = inicio(&reg);
  if (r == 0) r = carrega(LIDO_20);
  if (r != 0) return r;
  char t[4];
  // Every line carries information 94, the next reduction and the name. Fixed names with read
  // amounts go out as numbers; table entries go out as text.
  trecho(t, b_.info94, sizeof b_.info94, 0, 2);
  reg.numero(t, 2).numero(proxima_z(), 6).texto(nome, kNome);
  if (numero) {
    reg.numero(quantia, kQuantia);
  } else {
    reg.texto(quantia, kQuantia);
  }
  return reg.grava(arquivo_);
}

int Geracao::e17() {
  char t[kResposta];
  // Information 8 is read with room for 13 characters plus NUL and becomes the first line,
  // "Sangria".
  int r = le(8, t, kQuantia + 1);
  if (r == 0) r = serie("Sangria", t, true);
  if (r == 0) r = carrega(LIDO_NAO_FISCAIS);
  // Slot 0 is skipped. The loop ends at the first failure, at slot 19, or at a name whose first
  // byte is 0xFF.
  for (int i = 1; r == 0 && i < kNomes; ++i) {
    const char *nome = b_.info127 + i * kNome;
    if (static_cast<uint8_t>(nome[0]) == 0xFF) break;
    char n[kNome + 1], q[kQuantia + 1];
    trecho(n, b_.info127, sizeof b_.info127, i * kNome, kNome);
    trecho(q, b_.info9, sizeof b_.info9, (i - 1) * kQuantia, kQuantia);
    r = serie(n, q, false);
  }
  return r;
}

int Geracao::e18() {
  int r = carrega(LIDO_PAGAMENTOS);
  // Lines start at slot 0, and the TROCO line from information 7 follows only when every table
  // line succeeded.
  for (int i = 0; r == 0 && i < kNomes; ++i) {
    if (static_cast<uint8_t>(b_.info126[i * kNome]) == 0xFF) break;
    char n[kNome + 1], q[kQuantia + 1];
    trecho(n, b_.info126, sizeof b_.info126, i * kNome, kNome);
    trecho(q, b_.info6, sizeof b_.info6, i * kQuantia, kQuantia);
    r = serie(n, q, false);
  }
  char t[kResposta];
  if (r == 0) r = le(7, t, kQuantia + 1);
  if (r == 0) r = serie("TROCO", t, true);
  return r;
}

}  // namespace

}  // namespace daruma

using namespace daruma;

extern "C" {

int ECFIF_atocotepe_inicia(ECFIF_ATOCOTEPE *registro, int numero) {
  log(LOG_RESULTADO, "atocotepe_inicia(%d).", numero);
  // A null registro answers 0 without allocating.
  if (registro == nullptr) return 0;
  return fpcomum::atocotepe_aloca(registro, static_cast<int>(sizeof(BlocoAto)));
}

int ECFIF_atocotepe_gera(ECFIF_ATOCOTEPE *registro, const char *tipo, const char *arquivo, int opcao) {
  struct Registro {
    const char *tipo;
    int (Geracao::*gera)();
  };
  static const Registro kRegistros[] = {{"E05", &Geracao::e05}, {"E06", &Geracao::e06}, {"E07", &Geracao::e07},
                                        {"E08", &Geracao::e08}, {"E10", &Geracao::e10}, {"E11", &Geracao::e11},
                                        {"E17", &Geracao::e17}, {"E18", &Geracao::e18}};
  if (registro == nullptr || arquivo == nullptr) return ECFIF_NAO_SUPORTADO;
  // A block of another size is not this driver's: it is made again.
  if (registro->buffer != nullptr && registro->tamanho != static_cast<int32_t>(sizeof(BlocoAto))) {
    std::free(registro->buffer);
    registro->buffer = nullptr;
  }
  // An existing buffer of the right size is kept with its flags, so answers already read are
  // reused.
  int r = registro->buffer == nullptr ? fpcomum::atocotepe_aloca(registro, sizeof(BlocoAto)) : 0;
  ::unlink(arquivo);
  log(LOG_RESULTADO, "atocotepe_gera(%s,%s,opc=%d).", ou_null(tipo), arquivo, opcao);
  if (r != 0) return ECFIF_NAO_SUPORTADO;
  // Exact match on the type. A null or unknown type gives ECFIF_NAO_SUPORTADO, and so does any
  // non-zero result of the generator.
  for (const Registro &reg : kRegistros) {
    if (tipo == nullptr || std::strcmp(tipo, reg.tipo) != 0) continue;
    Geracao g(static_cast<BlocoAto *>(registro->buffer), reg.tipo, arquivo);
    return (g.*reg.gera)() == 0 ? 0 : ECFIF_NAO_SUPORTADO;
  }
  return ECFIF_NAO_SUPORTADO;
}

}  // extern "C"
