// The Bematech serial driver's Ato COTEPE 17/04 records E06, E07, E08, E10, E11, E17 and E18: the printer's data read
// once per generation context into its work buffer, each record appended as a line to the file named.
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "bematechser_internal.h"

namespace bmtc {

namespace {

#pragma pack(push, 1)
// Builds Ato COTEPE records from the printer's variables. ECFIF_atocotepe_inicia allocates a
// zeroed Trabalho as the caller's buffer; each ECFIF_atocotepe_gera empties the named file, fills
// the buffer through le_identificacao and le_textos, whose lidos bits keep a group from being read
// twice while the buffer lives, and writes the record lines built with Registro.
// ECFIF_atocotepe_termina frees the buffer, so the next one reads the printer afresh. The packed
// layout is pinned by static_asserts on its size and offsets; its fields are fixed-width and carry
// no terminating zero.
struct Trabalho {
  uint8_t lidos;              // bit 0 identification, bit 1 maker texts
  char serie[20];
  char crz[4], cro[4], coo[6], gnf[6], ccf[6], v31[6], grg[6], cfd[6];
  char grande_total[18];
  char registro[20];          // the registration number (CNPJ)
  char serie_mfd[20];
  char versao[6];
  char usuario[2];
  char proprietarios[4];
  char fabricante[15];
  char modelo[20];
  char tipo[7];
  char data_hora[12];         // DDMMYYhhmmss
  // Variable 50 as read: 30 names of 19 characters (570 bytes), then 30 totals of 7 BCD bytes
  // (210).
  char operacoes[30][19];
  uint8_t totais_operacoes[30][7];
  // Variable 49 as read: 20 form names of 16 characters (320 bytes), then 20 totals of 7 BCD bytes
  // (140).
  char formas[20][16];
  uint8_t totais_formas[20][7];
  // Brings the size to 1589: totais_formas ends at 1289 + 140 = 1429.
  uint8_t livre[160];
};
#pragma pack(pop)
static_assert(sizeof(Trabalho) == 1589, "Ato COTEPE work buffer");
static_assert(offsetof(Trabalho, crz) == 21 && offsetof(Trabalho, grande_total) == 65 &&
                  offsetof(Trabalho, registro) == 83 && offsetof(Trabalho, serie_mfd) == 103 &&
                  offsetof(Trabalho, versao) == 123 && offsetof(Trabalho, usuario) == 129 &&
                  offsetof(Trabalho, proprietarios) == 131 && offsetof(Trabalho, fabricante) == 135 &&
                  offsetof(Trabalho, modelo) == 150 && offsetof(Trabalho, data_hora) == 177 &&
                  offsetof(Trabalho, operacoes) == 189 && offsetof(Trabalho, totais_operacoes) == 759 &&
                  offsetof(Trabalho, formas) == 969 && offsetof(Trabalho, totais_formas) == 1289,
              "Ato COTEPE work buffer");

// The characters after the leading blanks, position by position; blank positions keep what the buffer held.
void como_serie(char *destino, const char *origem, int n) {
  int i = 0;
  while (i < n && origem[i] == ' ') ++i;
  for (int k = 0; i < n; ++i, ++k) {
    if (origem[i] != ' ') destino[k] = origem[i];
  }
}

// Copies 2 × bytes digit characters without the terminator; t holds up to 11 bytes' digits, and
// the largest read here is 9 bytes (18 digits).
int digitos(char *destino, int variavel, int bytes) {
  const int r = le_variavel(variavel);
  if (r != 0) return r;
  char t[24];
  texto_bcd_dos_dados(t, 0, bytes);
  std::memcpy(destino, t, static_cast<size_t>(2 * bytes));
  return 0;
}

int texto(char *destino, int variavel, int n) {
  const int r = le_variavel(variavel);
  // n raw bytes of the answer, copied as they stand.
  if (r == 0) std::memcpy(destino, dados(), static_cast<size_t>(n));
  return r;
}

int le_identificacao(Trabalho *t) {
  if ((t->lidos & 1) != 0) return 0;
  // Each read stops the chain at its first failure; bit 0 is set only when all succeed, so a
  // partly filled buffer is read again on the next call.
  if (!mfd()) return FALHA_NAO_SUPORTADO;
  int r = le_variavel(40);
  if (r == 0) como_serie(t->serie, reinterpret_cast<const char *>(dados()), 20);
  if (r == 0) r = digitos(t->crz, 9, 2);
  if (r == 0) r = digitos(t->cro, 10, 2);
  if (r == 0) r = digitos(t->coo, 6, 3);
  if (r == 0) r = digitos(t->gnf, 7, 3);
  if (r == 0) r = digitos(t->ccf, 55, 3);
  if (r == 0) r = digitos(t->v31, 31, 3);
  if (r == 0) r = digitos(t->grg, 54, 3);
  if (r == 0) r = digitos(t->cfd, 56, 3);
  if (r == 0) r = digitos(t->grande_total, 3, 9);
  if (r == 0) r = texto(t->registro, 42, 20);
  if (r == 0) r = le_variavel(58);
  if (r == 0) como_serie(t->serie_mfd, reinterpret_cast<const char *>(dados()), 20);
  if (r == 0) r = digitos(t->versao, 41, 3);
  if (r == 0) r = texto(t->usuario, 16, 2);
  if (r == 0) r = digitos(t->proprietarios, 11, 2);
  if (r == 0) r = digitos(t->data_hora, 23, 6);
  if (r == 0) r = le_variavel(50);
  if (r == 0) {
    std::memcpy(t->operacoes, dados(), 570);
    std::memcpy(t->totais_operacoes, dados() + 570, 210);
    r = le_variavel(49);
  }
  if (r == 0) {
    std::memcpy(t->formas, dados(), 320);
    std::memcpy(t->totais_formas, dados() + 320, 140);
    t->lidos |= 1;
  }
  return r;
}

int le_textos(Trabalho *t) {
  if ((t->lidos & 2) != 0) return 0;
  const int r = le_variavel(60);
  if (r != 0) return r;
  // Variable 60 must answer exactly 42 bytes: maker 15, model 20, type 7.
  if (tam_dados() != 42) return FALHA_FORMATO;
  std::memcpy(t->fabricante, dados(), 15);
  std::memcpy(t->modelo, dados() + 15, 20);
  std::memcpy(t->tipo, dados() + 35, 7);
  t->lidos |= 2;
  return 0;
}

// One record being built: fields in order.
class Registro {
 public:
  explicit Registro(const char *tipo) : linha_(tipo) {}
  // Blank-padded and cut to n (the text ends at a zero).
  Registro &esquerda(const char *t, size_t n) {
    // strnlen stops at a zero or at n, so fields without a terminator are cut to n.
    std::string s(t, strnlen(t, n));
    s.resize(n, ' ');
    linha_ += s;
    return *this;
  }
  Registro &fixo(const std::string &t) {
    linha_ += t;
    return *this;
  }
  Registro &brancos(size_t n) { return fixo(std::string(n, ' ')); }
  const std::string &texto() const { return linha_; }

 private:
  std::string linha_;
};

// The first 14 characters of the registration number that are not blanks, points, bars or hyphens.
std::string digitos_do_registro(const Trabalho &t) {
  std::string r;
  for (size_t i = 0; i < sizeof t.registro && t.registro[i] != '\0' && r.size() < 14; ++i) {
    const char c = t.registro[i];
    if (c != ' ' && c != '.' && c != '/' && c != '-') r += c;
  }
  r.resize(14, ' ');
  return r;
}

Registro cabeca(const char *tipo, const Trabalho &t) {
  // Every record starts with its type, the 20-character serial, one blank and the 20-character
  // model.
  Registro r(tipo);
  r.esquerda(t.serie, 20).brancos(1).esquerda(t.modelo, 20);
  return r;
}

std::string so(const char *campo, size_t n) { return std::string(campo, n); }

void grava(const char *caminho, const Registro &r) {
  log(LOG_ATOCOTEPE, "AtoCotepe[%s].", r.texto().c_str());
  fpcomum::acrescenta_em_arquivo(caminho, (r.texto() + "\n").c_str());
}

// The next reduction's number: the counter plus 1, 9999 followed by 1.
std::string proxima_reducao(const Trabalho &t) {
  // Example: crz "0042" gives "000043"; "9999" wraps to 0 and becomes "000001".
  int n = (std::atoi(so(t.crz, 4).c_str()) + 1) % 10000;
  if (n == 0) n = 1;
  char s[8];
  std::snprintf(s, sizeof s, "%06d", n);
  return s;
}

// A total: the last 13 of the 14 digits of its 7 BCD bytes.
std::string total_de(const uint8_t *bcd) {
  char s[16];
  ECFBMTCAUX_bcd_para_asciiz(s, bcd, 7);
  return std::string(s + 1, 13);
}

int gera(const char *tipo, const char *caminho, Trabalho *t) {
  // Both groups are read before anything is written; any failure returns with the file left empty.
  int r = le_identificacao(t);
  if (r == 0) r = le_textos(t);
  if (r != 0) return r;
  const std::string registro = digitos_do_registro(*t);
  if (std::strcmp(tipo, "E06") == 0) {
    grava(caminho, cabeca("E06", *t).fixo(registro).brancos(8).brancos(6).fixo(so(t->usuario, 2)).brancos(2));
  } else if (std::strcmp(tipo, "E07") == 0) {
    const std::string v = so(t->versao, 6);
    // Example: version "010203" becomes "01.02.03".
    grava(caminho, cabeca("E07", *t).fixo(v.substr(0, 2) + "." + v.substr(2, 2) + "." + v.substr(4, 2)).brancos(2).brancos(8));
  } else if (std::strcmp(tipo, "E08") == 0) {
    grava(caminho, cabeca("E08", *t).fixo(registro).esquerda(t->serie_mfd, 20));
  } else if (std::strcmp(tipo, "E10") == 0) {
    grava(caminho, cabeca("E10", *t).fixo(so(t->cfd, 6)).brancos(8).fixo("000000").fixo("000000").fixo(registro));
  } else if (std::strcmp(tipo, "E11") == 0) {
    const std::string d = so(t->data_hora, 12);
    grava(caminho, cabeca("E11", *t)
                       .fixo("00" + so(t->crz, 4))
                       .fixo("00" + so(t->cro, 4))
                       .fixo(so(t->coo, 6))
                       .fixo(so(t->gnf, 6))
                       .fixo(so(t->ccf, 6))
                       .fixo("000000")
                       .fixo(so(t->v31, 6))
                       .fixo(so(t->grg, 6))
                       .fixo("000000")
                       .fixo(so(t->cfd, 6))
                       .fixo(so(t->grande_total, 18))
                       .fixo("20" + d.substr(4, 2) + d.substr(2, 2) + d.substr(0, 2) + d.substr(6, 6)));
  } else if (std::strcmp(tipo, "E17") == 0 && mfd()) {
    // One line for each of the 30 operation slots, used or not, each carrying the next reduction
    // number; proprietarios + 2 takes the last two of its four digits.
    for (int i = 0; i < 30; ++i) {
      grava(caminho, cabeca("E17", *t)
                         .fixo(so(t->proprietarios + 2, 2))
                         .fixo(proxima_reducao(*t))
                         .esquerda(t->operacoes[i], 15)
                         .fixo(total_de(t->totais_operacoes[i])));
    }
  } else if (std::strcmp(tipo, "E18") == 0 && mfd()) {
    for (int i = 0; i < 20; ++i) {
      grava(caminho, cabeca("E18", *t)
                         .fixo(so(t->proprietarios + 2, 2))
                         .fixo(proxima_reducao(*t))
                         .esquerda(t->formas[i], 15)
                         .fixo(total_de(t->totais_formas[i])));
    }
  } else {
    return FALHA_NAO_SUPORTADO;
  }
  return 0;
}

}  // namespace

}  // namespace bmtc

using namespace bmtc;

extern "C" {

int ECFIF_atocotepe_inicia(ECFIF_ATOCOTEPE *registro, int numero) {
  log(LOG_ATOCOTEPE, "AtoCOTEPE inicia(%d).", numero);
  if (registro == nullptr) return FALHA_ARGUMENTO;
  // calloc zeroes the buffer, so lidos starts with no group read.
  registro->tamanho = static_cast<int32_t>(sizeof(Trabalho));
  registro->buffer = std::calloc(1, sizeof(Trabalho));
  return registro->buffer != nullptr ? 0 : FALHA_MEMORIA;
}

int ECFIF_atocotepe_gera(ECFIF_ATOCOTEPE *registro, const char *tipo, const char *arquivo, int numero) {
  if (registro == nullptr || tipo == nullptr || arquivo == nullptr) return FALHA_ARGUMENTO;
  // A caller that skipped inicia gets the buffer allocated here.
  if (registro->buffer == nullptr && ECFIF_atocotepe_inicia(registro, numero) != 0) return FALHA_MEMORIA;
  // The file is removed before each record, so it holds only this call's lines.
  std::remove(arquivo);
  log(LOG_ATOCOTEPE, "AtoCOTEPE gera(%s,%s,%d).", tipo, arquivo, numero);
  // Every failure of gera, a read failure included, is reported as FALHA_NAO_SUPORTADO.
  return gera(tipo, arquivo, static_cast<Trabalho *>(registro->buffer)) == 0 ? 0 : FALHA_NAO_SUPORTADO;
}

int ECFIF_atocotepe_termina(ECFIF_ATOCOTEPE *registro) {
  log(LOG_ATOCOTEPE, "AtoCOTEPE termina.");
  if (registro != nullptr) {
    std::free(registro->buffer);
    // The reset lets a later gera allocate and read again.
    registro->buffer = nullptr;
  }
  return 0;
}

}  // extern "C"
