// The lines of the Ato COTEPE/ICMS 17/04 records the application assembles: each record type's fields from the
// printer's blocks and commands, after the common head, appended one line at a time to the requested file.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "ncr_comum.h"
#include "pvecfif.h"
#include "pvfplog.h"

namespace ncr {

namespace {

// Byte size of the record context: atocotepe_inicia allocates exactly this much, and the
// static_assert below ties it to sizeof(Contexto).
constexpr int kTamContexto = 253;

#pragma pack(push, 1)
// Packed layout of the caller's context buffer. blocos (1) and versao (19) put identificacao at
// 20, which puts usuario at 120, cnf at 218, livre at 235, pagamento at 236 and fim at 252, for
// 253 bytes in all. The static_asserts pin these offsets, so resizing any field stops the build
// until they agree again.
struct Contexto {
  uint8_t blocos;
  char versao[19];
  char identificacao[100];
  char usuario[98];
  uint8_t cnf[17];
  uint8_t livre;
  char pagamento[16];
  uint8_t fim;
};
#pragma pack(pop)
static_assert(offsetof(Contexto, usuario) == 120, "user block");
static_assert(offsetof(Contexto, cnf) == 218, "non-fiscal register");
static_assert(offsetof(Contexto, pagamento) == 236, "payment name");
static_assert(sizeof(Contexto) == kTamContexto, "record context");

// Characters posicao (from 1) to posicao + n - 1 of a text of tamanho characters, blanks where it ends.
std::string de(const char *texto, size_t tamanho, int posicao, int n) {
  // posicao counts from 1. A position past tamanho, or holding a NUL, yields a blank, and the
  // characters after a NUL are still read. So de("AB", 2, 2, 3) gives "B  ".
  std::string s;
  for (int i = 0; i < n; ++i) {
    const size_t k = static_cast<size_t>(posicao - 1 + i);
    s += k < tamanho && texto[k] != '\0' ? texto[k] : ' ';
  }
  return s;
}

// Bounds by size(), so a short command answer is padded with blanks rather than read past its end.
std::string de(const std::string &t, int posicao, int n) { return de(t.c_str(), t.size(), posicao, n); }

// A left-aligned, blank-filled text of n characters.
std::string texto(const char *t, int n) {
  // A null text gives n blanks, and a longer text is cut to n. texto("TROCO", 15) gives "TROCO"
  // followed by ten blanks.
  std::string s = t != nullptr ? std::string(t).substr(0, static_cast<size_t>(n)) : std::string();
  s.resize(static_cast<size_t>(n), ' ');
  return s;
}

// 14 digits from the user block's position on, without ".", "/" and "-".
std::string digitos(const Contexto &c, int posicao) {
  std::string s;
  // Scans from posicao to the end of usuario, dropping punctuation, until 14 characters are kept.
  // "12.345.678/0001-90" gives "12345678000190", and a shorter run is padded with blanks.
  for (size_t k = static_cast<size_t>(posicao - 1); k < sizeof c.usuario && s.size() < 14; ++k) {
    const char ch = c.usuario[k];
    if (ch != '.' && ch != '/' && ch != '-') s += ch;
  }
  s.resize(14, ' ');
  return s;
}

// A command's answer (up to three tries).
int resposta(int numero, const char *argumentos, std::string *t) {
  // *t is written only when the command succeeds, so on failure the caller's string keeps whatever
  // it held.
  const int r = comando_tentando(numero, argumentos, 3);
  if (r == 0) *t = dados();
  return r;
}

// Six characters of counter n of command 220.
int contador(const char *n, std::string *t) {
  std::string a;
  // Appends rather than assigns, so a caller builds its fields with successive calls. On failure
  // nothing is appended.
  const int r = resposta(220, n, &a);
  if (r == 0) *t += de(a, 1, 6);
  return r;
}

// Holds references to the caller's context, the record type and the output path. gera selects the
// record body, and each body writes its line(s) through grava.
class Gerador {
 public:
  Gerador(Contexto &c, const char *tipo, const char *arquivo) : c_(c), tipo_(tipo), arquivo_(arquivo) {}

  int gera() {
    const std::string t = tipo_;
    // E05 and E06 share one body and differ only in the command (124 or 122). E09 and E11 read no
    // second block. Any other type returns ECFIF_NAO_SUPORTADO without writing.
    if (t == "E04") return com_blocos(B_USUARIO, [this] { return e04(); });
    if (t == "E05") return com_blocos(B_USUARIO, [this] { return e05_06(124); });
    if (t == "E06") return com_blocos(B_USUARIO, [this] { return e05_06(122); });
    if (t == "E07") return com_blocos(B_VERSAO, [this] { return e07(); });
    if (t == "E08") return com_blocos(B_USUARIO, [this] { return e08(); });
    if (t == "E09") return com_blocos(0, [this] { return e09(); });
    if (t == "E11") return com_blocos(0, [this] { return e11(); });
    if (t == "E17") return com_blocos(B_USUARIO, [this] { return e17_18(false); });
    if (t == "E18") return com_blocos(B_USUARIO, [this] { return e17_18(true); });
    return ECFIF_NAO_SUPORTADO;
  }

 private:
  template <typename F>
  int com_blocos(int outros, F corpo) {
    // The identification block is always read first, because cabeca needs it for every line. A
    // second value of 0 skips the extra read. A block read failure, or any nonzero result from the
    // body, becomes ECFIF_NAO_SUPORTADO, so the command's own code is not passed on.
    for (int b : {static_cast<int>(B_IDENTIFICACAO), outros}) {
      if (b == 0) continue;
      // Any block other than B_VERSAO and B_IDENTIFICACAO is read into usuario.
      char *destino = b == B_VERSAO ? c_.versao : b == B_IDENTIFICACAO ? c_.identificacao : c_.usuario;
      if (le_bloco(&c_.blocos, b, destino) != 0) return ECFIF_NAO_SUPORTADO;
    }
    return corpo() != 0 ? ECFIF_NAO_SUPORTADO : 0;
  }

  std::string cabeca() const {
    // Always 44 characters: the first three of the type, then identification characters 1–20, 21,
    // and 49–68.
    return std::string(tipo_).substr(0, 3) + de(c_.identificacao, sizeof c_.identificacao, 1, 20) +
           de(c_.identificacao, sizeof c_.identificacao, 21, 1) + de(c_.identificacao, sizeof c_.identificacao, 49, 20);
  }

  std::string u(int posicao, int n) const { return de(c_.usuario, sizeof c_.usuario, posicao, n); }
  std::string v(int posicao, int n) const { return de(c_.versao, sizeof c_.versao, posicao, n); }

  // Every line is head plus fields plus a newline, appended. atocotepe_gera removes the file
  // first, so the lines of one call accumulate there.
  void grava(const std::string &campos) {
    const std::string linha = cabeca() + campos;
    log(LOG_RESULTADO, "atocotepe(%s)[%s]", tipo_, linha.c_str());
    fpcomum::acrescenta_em_arquivo(arquivo_, (linha + "\n").c_str());
  }

  int e04() {
    // The "20" group reverses the two-character groups at 90, 88 and 86. Block text "AABBCC" at 86
    // gives "20CCBBAA".
    grava(u(2, 2) + "20" + u(90, 2) + u(88, 2) + u(86, 2) + u(92, 6) + digitos(c_, 4) + digitos(c_, 24) + "00" +
          u(64, 4) + u(68, 18));
    return 0;
  }

  int e05_06(int numero) {
    std::string a;
    // The two answers have different layouts. Command 124's fields sit six places later than
    // command 122's, and it carries ten leading characters against four.
    const int r = resposta(numero, "0\\", &a);
    if (r != 0) return r;
    if (numero == 124) {
      grava(digitos(c_, 4) + "20" + de(a, 15, 2) + de(a, 13, 2) + de(a, 11, 2) + de(a, 17, 6) + de(a, 1, 10));
    } else {
      grava(digitos(c_, 4) + "20" + de(a, 9, 2) + de(a, 7, 2) + de(a, 5, 2) + de(a, 11, 6) + de(a, 1, 4));
    }
    return 0;
  }

  int e07() {
    // Gives "v1.v3.v5" plus two blanks, then "20" with the groups at 11, 9 and 7 in reversed
    // order. Versao "010203" gives "01.02.03  ".
    grava(v(1, 2) + "." + v(3, 2) + "." + v(5, 2) + "  " + "20" + v(11, 2) + v(9, 2) + v(7, 2));
    return 0;
  }

  int e08() {
    grava(digitos(c_, 4) + de(c_.identificacao, sizeof c_.identificacao, 69, 19) + " ");
    return 0;
  }

  int e09() {
    std::string a;
    const int r = resposta(190, "0\\", &a);
    if (r != 0) return r;
    // The final field is "S" only when answer character 2 is "1"; anything else gives "N".
    grava("000" + de(a, 1, 3) + "20" + de(a, 9, 2) + de(a, 7, 2) + de(a, 5, 2) + de(a, 11, 6) +
          (de(a, 2, 1) == "1" ? "S" : "N"));
    return 0;
  }

  int e11() {
    std::string campos;
    int r = 0;
    // Field order is fixed: six characters each from counters 03, 01, 02, 07 and 05, twelve zeros,
    // counter 08, six zeros, counter 12, then 18 characters of command 69. Any failure returns
    // that code and writes no line.
    for (const char *n : {"03\\", "01\\", "02\\", "07\\", "05\\"}) {
      if ((r = contador(n, &campos)) != 0) return r;
    }
    campos += "000000000000";
    if ((r = contador("08\\", &campos)) != 0) return r;
    campos += "000000";
    if ((r = contador("12\\", &campos)) != 0) return r;
    std::string a;
    if ((r = resposta(69, "10\\", &a)) != 0) return r;
    campos += de(a, 1, 18);
    if ((r = resposta(12, nullptr, &a)) != 0) return r;
    // The answer of command 12 is rearranged as "20" plus characters 5–6, 3–4 and 1–2, followed by
    // 7–12.
    campos += "20" + de(a, 5, 2) + de(a, 3, 2) + de(a, 1, 2) + de(a, 7, 6);
    grava(campos);
    return 0;
  }

  int e17_18(bool pagamentos) {
    std::string crz;
    // Counter 03 is read once and repeated on every line of the record.
    int r = contador("03\\", &crz);
    if (r != 0) return r;
    // Entries are read by zero-based index i - 1, while the command takes the one-based "01\\" to
    // "20\\". kForaDaTabela, from either the read or the command, ends the list normally. Any
    // other error returns, and lines already appended stay in the file.
    for (int i = 1; i <= 20; ++i) {
      char nome[32] = "";
      if (pagamentos) {
        r = ECFIF_le_forma_de_pagamento(i - 1, nome);
        // For payments the name is read into nome and also copied into the context. For the
        // non-fiscal register, the name is bytes 1–16 of cnf, its first byte skipped. nome starts
        // zeroed, so the copied name ends in a NUL.
        std::memcpy(c_.pagamento, nome, sizeof c_.pagamento - 1);
      } else {
        r = ECFIF_le_cnf(i - 1, c_.cnf);
        std::memcpy(nome, c_.cnf + 1, 16);
      }
      if (r == kForaDaTabela) break;
      if (r != 0) return r;
      char argumento[16];
      std::snprintf(argumento, sizeof argumento, "%02d\\", i);
      std::string a;
      r = resposta(pagamentos ? 74 : 76, argumento, &a);
      if (r == kForaDaTabela) break;
      if (r != 0) return r;
      // The last field is 13 characters of the answer: from 6 for command 74, from 12 for command
      // 76.
      grava(u(2, 2) + crz + texto(nome, 15) + (pagamentos ? de(a, 6, 13) : de(a, 12, 13)));
    }
    if (!pagamentos) return 0;
    std::string a;
    // Payments end with one more line from command 69 "17\\", under the name "TROCO".
    r = resposta(69, "17\\", &a);
    if (r != 0) return r;
    grava(u(2, 2) + crz + texto("TROCO", 15) + de(a, 6, 13));
    return 0;
  }

  Contexto &c_;
  const char *tipo_;
  const char *arquivo_;
};

}  // namespace

int atocotepe_inicia(ECFIF_ATOCOTEPE *contexto, int numero) {
  log(LOG_RESULTADO, "atocotepe_inicia(%d).", numero);
  // An existing buffer is kept, so repeated calls leave it and its cached blocks untouched. calloc
  // starts a new one zeroed. Allocation failure returns kSemCache.
  if (contexto == nullptr) return ECFIF_ERRO_ARGUMENTO;
  if (contexto->buffer == nullptr) {
    contexto->buffer = std::calloc(1, kTamContexto);
    if (contexto->buffer == nullptr) return kSemCache;
    contexto->tamanho = kTamContexto;
  }
  return 0;
}

int atocotepe_gera(ECFIF_ATOCOTEPE *contexto, const char *tipo, const char *arquivo, int opcao) {
  if (contexto == nullptr || tipo == nullptr || arquivo == nullptr) return ECFIF_ERRO_ARGUMENTO;
  if (contexto->buffer == nullptr) {
    // A context never initialised is set up here, so callers may skip atocotepe_inicia.
    const int r = atocotepe_inicia(contexto, 0);
    if (r != 0) return r;
  }
  // The file is removed before generating. A record that fails therefore leaves no file, or only
  // the lines written before the failure. opcao is only logged.
  std::remove(arquivo);
  log(LOG_RESULTADO, "atocotepe_gera(%s,%s,opc=%d).", tipo, arquivo, opcao);
  // The buffer persists between calls, so what earlier calls read into it is still there when this
  // Gerador runs.
  Gerador g(*static_cast<Contexto *>(contexto->buffer), tipo, arquivo);
  return g.gera();
}

}  // namespace ncr
