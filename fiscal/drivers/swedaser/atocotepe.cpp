// The Sweda driver's Ato COTEPE 17/04 records (E06, E07, E08, E10, E11, E17, E18) from the register, owner and
// model reads, kept in the generation context's work buffer across the records of one generation.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "fpserial.h"
#include "swedaser_internal.h"

namespace swedaser {

namespace {

// Writes fixed-width lines for the record types E06, E07, E08, E10, E11, E17 and E18, one type per
// call, each appended to a file that the entry point first removes. Geracao works on a work area
// the caller keeps. Byte 0 flags which of three reads are stored: command 27 "H", the owner's
// command 29 read and command 27 "1". Their texts sit at fixed offsets, so later calls on the same
// area skip those commands. Each line is started by inicia, filled through texto and numero, and
// ended by grava.
constexpr int kTamTrabalho = 307;
enum : uint8_t { ATO_REGISTRO = 1, ATO_DONO = 2, ATO_MODELO = 4 };
// Work-area offsets: register text at 1 to 120, owner text at 121 to 214, model letter at 215,
// model name at 217 to 237, and owner count (two digits and a NUL) at 238 to 240, all below
// kTamTrabalho.
constexpr int kRegistro = 1, kDono = 121, kModeloNome = 217, kNumeroDono = 238;

struct Modelo {
  char letra;
  const char *nome;
};
// Maps the letter at answer position 123 to the name written in every record; an unlisted letter
// leaves the name a single blank.
constexpr Modelo kModelos[] = {{'A', "IF S-7000III"}, {'B', "IF S-7000I"}, {'C', "IF S-7000II"}, {'D', "IF S-7000IE"},
                               {'E', "IF S-9000II"},  {'F', "IF S-9000IIIE"}, {'G', "IF ST1000"}, {'H', "IF ST100"},
                               {'I', "IF ST200"},     {'J', "IF ST120"},     {'K', "IF ST2000"}, {'L', "IF ST2500"}};

// NUL for any position before 0 or at or past the answer's length, so callers can name fixed
// positions without bounds checks.
char em(int posicao) { return posicao >= 0 && posicao < ECFIF_tam_retorno ? ECFIF_retornado[posicao] : '\0'; }

// n characters of the last answer from posicao, blanks where it ends.
std::string trecho(int posicao, int n) {
  std::string t;
  for (int i = 0; i < n; ++i) t += em(posicao + i) != '\0' ? em(posicao + i) : ' ';
  return t;
}

// Builds one line at a time in linha_ from an area it does not own; the area outliving the object
// is what keeps the read flags between calls.
class Geracao {
 public:
  explicit Geracao(uint8_t *b) : b_(b) {}

  int le_registro() {
    // A set bit means this area already holds the read, so the command is not sent again.
    if ((b_[0] & ATO_REGISTRO) != 0) return 0;
    const int r = ECFSW_exec_argum(27, "H");
    if (r != 0) return r;
    // Stores answer positions 6 to 124 plus the string's NUL, blanks past the answer's end, so
    // registro(p, n) reads them back by answer position.
    std::memcpy(b_ + kRegistro, trecho(6, 119).c_str(), 120);
    b_[0] |= ATO_REGISTRO;
    return 0;
  }
  int le_dono() {
    if ((b_[0] & ATO_DONO) != 0) return 0;
    static const char *const kSeletores[] = {"L", "K", "J", "I", "H"};
    static const char *const kNumeros[] = {"05", "04", "03", "02", "01"};
    // Selectors L down to H are tried; the first whose answer has a character other than blank or
    // NUL at position 16 wins and its index gives the count, so a hit on K stores "04". No hit
    // leaves the flag clear and returns 1.
    for (int i = 0; i < 5; ++i) {
      if (ECFSW_exec_argum(29, kSeletores[i]) == 0 && em(16) != ' ' && em(16) != '\0') {
        std::memcpy(b_ + kDono, trecho(6, 93).c_str(), 94);
        std::memcpy(b_ + kNumeroDono, kNumeros[i], 3);
        b_[0] |= ATO_DONO;
        return 0;
      }
    }
    return 1;
  }
  int le_modelo() {
    if ((b_[0] & ATO_MODELO) != 0) return 0;
    const int r = ECFSW_exec_argum(27, "1");
    if (r != 0) return r;
    const char l = em(123);
    const char *nome = " ";
    for (const Modelo &m : kModelos) {
      if (m.letra == l) nome = m.nome;
    }
    b_[215] = static_cast<uint8_t>(l);
    ECFSWAUX_copia_string(reinterpret_cast<char *>(b_ + kModeloNome), nome, 21);
    b_[0] |= ATO_MODELO;
    return 0;
  }
  // Stops at the first failing read and returns its code; flags of reads already done stay set.
  int le_tudo() {
    int r = le_registro();
    if (r == 0) r = le_dono();
    if (r == 0) r = le_modelo();
    return r;
  }

  // Register record (command 27 "H") characters from an answer position.
  std::string registro(int posicao, int n) const { return std::string(reinterpret_cast<const char *>(b_ + kRegistro + posicao - 6), static_cast<size_t>(n)); }
  std::string dono(int posicao, int n) const { return std::string(reinterpret_cast<const char *>(b_ + kDono + posicao - 6), static_cast<size_t>(n)); }
  std::string numero_dono() const { return std::string(reinterpret_cast<const char *>(b_ + kNumeroDono), 2); }
  // Keeps the first 14 owner characters other than blank, dot, slash and hyphen, stopping at a
  // NUL: "12.345.678/0001-90" gives "12345678000190".
  std::string cnpj() const {
    std::string t;
    for (int i = 0; i < 93 && t.size() < 14; ++i) {
      const char c = static_cast<char>(b_[kDono + i]);
      if (c == '\0') break;
      if (c != ' ' && c != '.' && c != '/' && c != '-') t += c;
    }
    return t;
  }
  std::string proxima_z() const {
    // The four digits at register position 43 plus one, with 9999 wrapping to 0 and then to 1:
    // "0041" gives 42, and text atoi cannot read gives 1.
    int n = (std::atoi(registro(43, 4).c_str()) + 1) % 10000;
    if (n == 0) n = 1;
    char t[8];
    std::snprintf(t, sizeof t, "%d", n);
    return t;
  }

  // One record: the type, the serial number, the additional letter, the model, then the fields.
  void inicia(const char *tipo) {
    // Every line starts with 44 characters: type 3, serial 20, letter 1, model name 20.
    linha_.clear();
    texto(tipo, 3);
    texto(registro(6, 20), 20);
    texto(registro(26, 1), 1);
    texto(reinterpret_cast<const char *>(b_ + kModeloNome), 20);
  }
  void texto(const std::string &t, size_t n) {
    // Left-aligned, cut or blank-padded to exactly n: texto("AB", 4) adds "AB  ".
    std::string c = t.substr(0, n);
    c.resize(n, ' ');
    linha_ += c;
  }
  void numero(const std::string &t, size_t n) {
    // Right-aligned to exactly n: "42" at 6 gives "000042", and "1234567" at 6 keeps "234567".
    std::string c = t.size() > n ? t.substr(t.size() - n) : std::string(n - t.size(), '0') + t;
    linha_ += c;
  }
  // The record on the log and appended to the file: false when the file did not take it whole.
  bool grava(const char *tipo, const char *arquivo) {
    LOGA(LOG_ATO, "atocotepe(%s)[%s]", tipo, linha_.c_str());
    return fpserial::acrescenta_em_arquivo(arquivo, (linha_ + "\n").c_str());
  }

 private:
  uint8_t *b_;
  std::string linha_;
};

// Entries 0 and 1 sit at positions 86 and 102 of selector 7; entries 2 to 50 go seven to a
// selector from 8 to E, 16 apart, so n = 10 gives selector 9 at 22. The first four of the 16
// characters are dropped, leaving 12; other n return 19.
int total_cnf(int n, std::string *total) {
  const char *seletor;
  int posicao;
  if (n == 0 || n == 1) {
    seletor = "7";
    posicao = 86 + 16 * n;
  } else if (n >= 2 && n <= 50) {
    static const char *const kSeletores[] = {"8", "9", "A", "B", "C", "D", "E"};
    seletor = kSeletores[(n - 2) / 7];
    posicao = 6 + 16 * ((n - 2) % 7);
  } else {
    return 19;
  }
  const int r = ECFSW_exec_argum(27, seletor);
  if (r != 0) return r;
  *total = trecho(posicao, 16).substr(4);
  return 0;
}

// Forms 0 to 6 use selector 6 and 7 to 9 use selector 7, at 16-character steps; 10 to 19 use L at
// 12-character steps. The last 12 are kept, so n = 12 reads positions 30 to 41 whole.
int total_forma(int n, std::string *total) {
  const char *seletor;
  int posicao, largura = 16;
  if (n >= 0 && n <= 6) {
    seletor = "6";
    posicao = 6 + 16 * n;
  } else if (n >= 7 && n <= 9) {
    seletor = "7";
    posicao = 6 + 16 * (n - 7);
  } else if (n >= 10 && n <= 19) {
    seletor = "L";
    posicao = 6 + 12 * (n - 10);
    largura = 12;
  } else {
    return 19;
  }
  const int r = ECFSW_exec_argum(27, seletor);
  if (r != 0) return r;
  const std::string t = trecho(posicao, largura);
  *total = t.substr(t.size() - 12);
  return 0;
}

int gera(Geracao &g, const std::string &tipo, const char *arquivo) {
  // The three cached reads come first, so every type fails with the same code when any of them
  // does.
  int r = g.le_tudo();
  if (r != 0) return r;
  const char *t = tipo.c_str();
  if (tipo == "E06") {
    if ((r = ECFSW_exec_argum(29, "F")) != 0) return r;
    const std::string f = trecho(79, 4);
    g.inicia(t);
    g.texto(g.cnpj(), 14);
    g.texto("", 14);
    g.texto(f, 4);
    return g.grava(t, arquivo) ? 0 : 1;
  }
  if (tipo == "E07") {
    g.inicia(t);
    g.texto(g.registro(27, 10), 10);
    g.texto("", 8);
    return g.grava(t, arquivo) ? 0 : 1;
  }
  if (tipo == "E08") {
    g.inicia(t);
    g.texto(g.cnpj(), 14);
    g.texto(g.dono(83, 20), 20);
    return g.grava(t, arquivo) ? 0 : 1;
  }
  if (tipo == "E10") {
    g.inicia(t);
    g.numero(g.registro(65, 6), 6);
    g.texto("", 8);
    g.numero("000000", 6);
    g.numero("000000", 6);
    g.texto(g.cnpj(), 14);
    return g.grava(t, arquivo) ? 0 : 1;
  }
  if (tipo == "E11") {
    if ((r = ECFSW_exec(28)) != 0) return r;
    // From the command 28 answer: "20", the two-character fields at 49, 47 and 45 in that order,
    // the four at 51, then "00", 14 characters in all.
    const std::string data = "20" + trecho(49, 2) + trecho(47, 2) + trecho(45, 2) + trecho(51, 4) + "00";
    g.inicia(t);
    g.numero("00", 2);
    g.numero(g.registro(43, 4), 4);
    g.numero("00", 2);
    g.numero(g.registro(39, 4), 4);
    g.numero(g.registro(71, 6), 6);
    g.numero(g.registro(47, 6), 6);
    g.numero(g.registro(59, 6), 6);
    g.numero("000000", 6);
    g.numero("000000", 6);
    g.numero(g.registro(53, 6), 6);
    g.numero("000000", 6);
    g.numero(g.registro(65, 6), 6);
    g.numero(g.registro(93, 18), 18);
    g.numero(data, 14);
    return g.grava(t, arquivo) ? 0 : 1;
  }
  if (tipo == "E17") {
    // One line per entry from 0 up, stopping at the first whose character 1 is blank; a failed
    // read of an entry or its total ends the type with that code.
    for (int n = 0; n <= 49; ++n) {
      char entrada[15];
      if ((r = ECFSW_le_cnf(n, entrada)) != 0) return r;
      if (entrada[1] == ' ') break;
      std::string total;
      if ((r = total_cnf(n, &total)) != 0) return r;
      g.inicia(t);
      g.numero(g.numero_dono(), 2);
      g.numero(g.proxima_z(), 6);
      g.texto(std::string(entrada + 1, 14) + " ", 15);
      g.texto("0", 1);
      g.numero(total, 12);
      if (!g.grava(t, arquivo)) return 1;
    }
    return 0;
  }
  if (tipo == "E18") {
    // The forms the family has (20 on 1.15, else 10): asking for one more would fail before the change line.
    const int formas = eh_1_15() ? 20 : 10;
    for (int n = 0; n < formas; ++n) {
      char nome[17];
      if ((r = ECFIF_le_forma_de_pagamento(n, nome)) != 0) return r;
      if (nome[0] == ' ') break;
      std::string total;
      if ((r = total_forma(n, &total)) != 0) return r;
      g.inicia(t);
      g.numero(g.numero_dono(), 2);
      g.numero(g.proxima_z(), 6);
      g.texto(nome, 15);
      g.texto("0", 1);
      g.numero(total, 12);
      if (!g.grava(t, arquivo)) return 1;
    }
    // After the forms, a line named TROCO carries characters 58 to 69 of selector 7.
    if ((r = ECFSW_exec_argum(27, "7")) != 0) return r;
    const std::string troco = trecho(54, 16);
    g.inicia(t);
    g.numero(g.numero_dono(), 2);
    g.numero(g.proxima_z(), 6);
    g.texto("TROCO", 15);
    g.texto("0", 1);
    g.numero(troco.substr(4), 12);
    return g.grava(t, arquivo) ? 0 : 1;
  }
  return 15;
}

}  // namespace

}  // namespace swedaser

using namespace swedaser;

extern "C" {

// The zeroed area starts with every read flag clear; a null record returns 2, a failed allocation
// 42.
int ECFIF_atocotepe_inicia(ECFIF_ATOCOTEPE *registro, int opcao) {
  LOGA(LOG_ATO, "atocotepe_inicia(%d).", opcao);
  if (registro == nullptr) return 2;
  registro->tamanho = kTamTrabalho;
  registro->buffer = std::calloc(1, kTamTrabalho);
  return registro->buffer != nullptr ? 0 : 42;
}

int ECFIF_atocotepe_gera(ECFIF_ATOCOTEPE *registro, const char *tipo, const char *arquivo, int opcao) {
  if (registro == nullptr || tipo == nullptr || arquivo == nullptr) return 2;
  // An area not yet taken is taken here, so a generation can begin without ECFIF_atocotepe_inicia.
  if (registro->buffer == nullptr) {
    registro->buffer = std::calloc(1, kTamTrabalho);
    if (registro->buffer == nullptr) return 42;
    registro->tamanho = kTamTrabalho;
  }
  // The file starts empty for each type, and grava appends this call's lines to it.
  std::remove(arquivo);
  LOGA(LOG_ATO, "atocotepe_gera(%s,%s,opc=%d).", tipo, arquivo, opcao);
  Geracao g(static_cast<uint8_t *>(registro->buffer));
  // Any nonzero code from gera, including 15 for an unknown type, reaches the caller as 15.
  return gera(g, tipo, arquivo) == 0 ? 0 : 15;
}

int ECFIF_atocotepe_termina(ECFIF_ATOCOTEPE *registro) { return fpcomum::atocotepe_termina(driver, registro); }

}  // extern "C"
