// The E4 driver's records of the Ato COTEPE/ICMS 17/04 file that only the printer can give (E05, E06, E07, E08,
// E10, E11, E17 and E18), one type per call, appended to the caller's file.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "e4_internal.h"
#include "textos.h"

namespace e4 {

namespace {

// The work block: what several records repeat. Each generation has its own layout; the second keeps the
// counters, the fabrication number and the grand total of the block as well, read once per block.
#if E4_GERACAO == 2
constexpr int kTamBloco = 194;
constexpr int kFlags = 0;
constexpr int kReg80 = 1;
constexpr int kReg104 = 7;
constexpr int kReg2 = 13;
constexpr int kReg103 = 19;
constexpr int kIdentificacao = 25;
constexpr int kData = 65;
constexpr int kHora = 73;
constexpr int kFirmware = 77;
constexpr int kValor = 85;
constexpr int kCoo = 103;
constexpr int kCro = 109;
constexpr int kCrz = 115;
constexpr int kGt = 121;
constexpr int kNfabr = 139;
constexpr int kTotalizador = 159;
constexpr int kForma = 177;
enum : uint8_t { LIDOS_CONTADORES = 1, LIDO_NFABR = 4, LIDA_IDENTIFICACAO = 8 };
static_assert(kReg103 + 6 == kIdentificacao && kCrz + 6 == kGt && kGt + 18 == kNfabr, "counters side by side");
static_assert(kNfabr + 20 == kTotalizador && kTotalizador + 18 == kForma, "the records after the fabrication number");
// The payment-form name ends past the block's nominal size: the block is handed out with room for it.
constexpr int kTamBlocoAlocado = kForma + 19;
static_assert(kTamBlocoAlocado == 196, "the payment-form name fits");
#else
constexpr int kTamBloco = 160;
constexpr int kFlags = 0;
constexpr int kIdentificacao = 7;
constexpr int kData = 47;
constexpr int kHora = 55;
constexpr int kFirmware = 59;
constexpr int kValor = 67;
constexpr int kCrz = 97;
constexpr int kNfabr = 103;
constexpr int kTotalizador = 123;
constexpr int kForma = 141;
enum : uint8_t { LIDO_CRZ = 1, LIDA_IDENTIFICACAO = 4 };
static_assert(kForma + 19 == kTamBloco, "the payment-form name is the block's last field");
constexpr int kTamBlocoAlocado = kTamBloco;
#endif
static_assert(kTamBlocoAlocado >= kTamBloco, "the block holds every field");

// A field of the block that may be followed by the next one unterminated: stored in its width only (the last
// characters of a longer text, as a right-aligned field would show them), read back in its width.
void guarda(char *b, int offset, int largura, const char *texto) {
  const size_t n = std::strlen(texto);
  const size_t w = static_cast<size_t>(largura);
  std::memset(b + offset, 0, w);
  std::memcpy(b + offset, n > w ? texto + (n - w) : texto, n > w ? w : n);
}
std::string campo_do_bloco(const char *b, int offset, int largura) {
  return std::string(b + offset, strnlen(b + offset, static_cast<size_t>(largura)));
}

constexpr int kTamRegistro = 512;

using fpcomum::CAMPO_COMPLETO;
using fpcomum::CAMPO_DIREITA;
using fpcomum::CAMPO_ZEROS;
constexpr int F4 = CAMPO_COMPLETO;
constexpr int F7 = CAMPO_COMPLETO | CAMPO_DIREITA | CAMPO_ZEROS;

// An E4ValAtu register's value, every digit of it (the last 18): a record's fields are numbers, and an amount
// keeps its cents however the library writes it.
int le_registro(int n, char *limpo) {
  configura();
  char texto[128] = {};
  const int r = mapeia(E4ValAtu(static_cast<unsigned char>(n), texto), "E4ValAtu");
  texto[sizeof texto - 1] = '\0';
  log(LOG_ATOCOTEPE, "E4ValAtu(%u,%s)=%d.", static_cast<unsigned>(n), texto, r);
  if (r != 0) return r;
  digitos_do_valor(limpo, texto, 18);
  return 0;
}

class Gerador {
 public:
  Gerador(char *bloco, const char *tipo, const char *arquivo) : b_(bloco), tipo_(tipo), arquivo_(arquivo) {}

  // The common head; false when the fabrication number cannot be read (the second generation has it from the
  // block's first reads).
  bool cabeca() {
    cursor_ = registro_;
    registro_[0] = '\0';
#if E4_GERACAO != 2
    if (ECFITA_info_nfabr(b_ + kNfabr) != 0) return false;
#endif
    const Modelo *m = modelo_atual();
    campo(tipo_, F4, 3);
    campo(campo_do_bloco(b_, kNfabr, 20).c_str(), F4, 20);
    campo(" ", F4, 1);
    campo(m != nullptr ? m->nome : " ", F4, 20);
    return true;
  }

  // One field through the character filter.
  void campo(const char *texto, int flags, int largura) {
    char filtrado[64];
    fpcomum::copia_ajustando(filtrado, texto, static_cast<int>(sizeof filtrado) - 1);
    fpcomum::formata_campo(&cursor_, texto != nullptr ? filtrado : nullptr, flags, largura, 0);
  }

  void digitos() {
    char d[15];
    int n = 0;
    for (char c : campo_do_bloco(b_, kIdentificacao, 20)) {
      if (n == 14) break;
      if (c != ' ' && c != '.' && c != '/' && c != '-') d[n++] = c;
    }
    d[n] = '\0';
    campo(d, 0, 14);
  }

  void grava() {
    log(LOG_ATOCOTEPE, "AtoCotepe(%s):[%s].", tipo_, registro_);
    fpcomum::grava_registro_atocotepe(driver, tipo_, arquivo_, registro_, cursor_);
  }

  // The value of an E4ValAtu register in the block (digits only); false when it cannot be read.
  bool registro(int n) {
    char limpo[24];
    if (le_registro(n, limpo) != 0) return false;
    guarda(b_, kValor, 18, limpo);
    return true;
  }

  bool valor(int n, int largura) {
    if (!registro(n)) return false;
    campo(campo_do_bloco(b_, kValor, 18).c_str(), F7, largura);
    return true;
  }

  // A field kept in the block.
  void do_bloco(int offset, int largura, int flags, int largura_campo) {
    campo(campo_do_bloco(b_, offset, largura).c_str(), flags, largura_campo);
  }

 private:
  char *b_;
  const char *tipo_;
  const char *arquivo_;
  char registro_[kTamRegistro];
  char *cursor_ = registro_;
};

// The identification field (kept when it begins with a digit) and the reduction counter, once per block.
int dados_do_bloco(char *b) {
  if ((b[kFlags] & LIDA_IDENTIFICACAO) == 0) {
    configura();
    char texto[128] = {};
    const int r = mapeia(E4InfEspECF(4, texto), "E4InfEspECF");
    log(LOG_ATOCOTEPE, "E4InfEspECF(%u,%s)=%d.", 4u, texto, r);
    if (r != 0) return r;
    char campos[3][21];
    campos_identificacao(campos, texto);
    std::memset(b + kIdentificacao, 0, 20);
    if (campos[0][0] >= '0' && campos[0][0] <= '9') std::memcpy(b + kIdentificacao, campos[0], std::strlen(campos[0]));
    b[kFlags] = static_cast<char>(b[kFlags] | LIDA_IDENTIFICACAO);
  }
#if E4_GERACAO == 2
  // The counters together, in the order the records never need: registers 80 and 104, the COO, the restart and
  // reduction counters, registers 2 and 103.
  if ((b[kFlags] & LIDOS_CONTADORES) == 0) {
    struct Contador {
      int offset;
      int registro;                // E4ValAtu register, or -1 for a counter read by its entry
      int (*leitura)(char *texto);
    };
    static const Contador kContadores[] = {
        {kReg80, 80, nullptr}, {kReg104, 104, nullptr}, {kCoo, -1, &ECFITA_info_contador_coo},
        {kCro, -1, &ECFITA_info_contador_cro}, {kCrz, -1, &ECFITA_info_contador_crz}, {kReg2, 2, nullptr},
        {kReg103, 103, nullptr}};
    for (const Contador &c : kContadores) {
      char texto[24] = {};
      const int r = c.leitura != nullptr ? c.leitura(texto) : le_registro(c.registro, texto);
      if (r != 0) return r;
      guarda(b, c.offset, 6, texto);
    }
    b[kFlags] = static_cast<char>(b[kFlags] | LIDOS_CONTADORES);
  }
  if ((b[kFlags] & LIDO_NFABR) == 0) {
    char texto[24] = {};
    const int r = ECFITA_info_nfabr(texto);
    if (r != 0) return r;
    guarda(b, kNfabr, 20, texto);
    b[kFlags] = static_cast<char>(b[kFlags] | LIDO_NFABR);
  }
#else
  if ((b[kFlags] & LIDO_CRZ) == 0) {
    const int r = ECFITA_info_contador_crz(b + kCrz);
    if (r != 0) return r;
    b[kFlags] = static_cast<char>(b[kFlags] | LIDO_CRZ);
  }
#endif
  return 0;
}

// The reduction number of the day: the counter plus one, 0 becoming 1 (the second generation counts its first
// four characters). The counter's six characters only: the fabrication number, written after it in the block,
// may follow them unterminated.
std::string reducao_do_dia(const char *b) {
  constexpr size_t kDigitos = E4_GERACAO == 2 ? 4 : 6;
  constexpr long kModulo = E4_GERACAO == 2 ? 10000 : 1000000;
  const std::string crz = campo_do_bloco(b, kCrz, kDigitos);
  long n = (std::strtol(crz.c_str(), nullptr, 10) + 1) % kModulo;
  if (n == 0) n = 1;
  return std::to_string(n);
}

int le_data_e_hora(char *b) {
  char data[9], hora[5], dia[9];
  uint8_t verao = 0;
  const int r = le_data(data, hora, &verao, dia);
  if (r != 0) return r;
  std::memcpy(b + kData, data, 8);
  std::memcpy(b + kHora, hora, 4);
  return 0;
}

bool firmware(char *b) {
  configura();
  char texto[128] = {};
  const int r = mapeia(E4InfEspECF(8, texto), "E4InfEspECF");
  log(LOG_ATOCOTEPE, "E4InfEspECF(%u,%s)=%d.", 8u, texto, r);
  if (r != 0) return false;
  // "V01.01.03" without its letter; the second generation's "01.02.03" as it is.
  fpcomum::copia_limitado(b + kFirmware, std::strlen(texto) > 0 && E4_GERACAO == 3 ? texto + 1 : texto, 8);
  return true;
}

// The E11 record's end: the date read as YYYYMMDD, the time and "00" seconds.
void data_e_hora(Gerador &g, const char *b) {
  const std::string data(b + kData, 8), hora(b + kHora, 4);
  g.campo(data.substr(4, 4).c_str(), 0, 4);
  g.campo(data.substr(2, 2).c_str(), 0, 2);
  g.campo(data.substr(0, 2).c_str(), 0, 2);
  g.campo(hora.c_str(), 0, 4);
  g.campo("00", 0, 2);
}

int gera(char *b, const char *tipo, const char *arquivo) {
  if (dados_do_bloco(b) != 0) return ECFIF_NAO_SUPORTADO;
  Gerador g(b, tipo, arquivo);
  const std::string reducao = reducao_do_dia(b);
  if (std::strcmp(tipo, "E05") == 0 || std::strcmp(tipo, "E06") == 0) {
    if (!g.cabeca()) return ECFIF_NAO_SUPORTADO;
    g.digitos();
    g.campo("20070103090807", 0, 14);
    if (tipo[2] == '5') {
      g.campo(alfabeto_gt(), F4, 10);
    } else {
      g.campo("R$", F4, 4);
    }
  } else if (std::strcmp(tipo, "E07") == 0) {
    if (!firmware(b) || !g.cabeca()) return ECFIF_NAO_SUPORTADO;
    g.do_bloco(kFirmware, 8, F4, 8);
    g.campo("  ", 0, 2);
    g.campo("20070103", 0, 8);
  } else if (std::strcmp(tipo, "E08") == 0) {
    if (!g.cabeca()) return ECFIF_NAO_SUPORTADO;
    g.digitos();
    g.do_bloco(kNfabr, 20, F4, 20);
#if E4_GERACAO == 2
  } else if (std::strcmp(tipo, "E10") == 0) {
    if (!g.cabeca()) return ECFIF_NAO_SUPORTADO;
    g.do_bloco(kReg104, 6, F7, 6);
    g.campo(" ", F4, 8);
    g.campo("0", F7, 6);
    g.campo("0", F7, 6);
    g.digitos();
  } else if (std::strcmp(tipo, "E11") == 0) {
    if (le_data_e_hora(b) != 0 || !g.cabeca()) return ECFIF_NAO_SUPORTADO;
    // The grand total is read as the register values are, so that it keeps every digit.
    char gt[24] = {};
    if (le_registro(1, gt) != 0) return ECFIF_NAO_SUPORTADO;
    guarda(b, kGt, 18, gt);
    // The reduction and restart counters in four and three digits behind their zeros.
    const long crz = std::strtol(campo_do_bloco(b, kCrz, 6).c_str(), nullptr, 10);
    const long cro = std::strtol(campo_do_bloco(b, kCro, 6).c_str(), nullptr, 10);
    char texto[24];
    std::snprintf(texto, sizeof texto, "00%04ld", crz % 10000);
    g.campo(texto, F4, 6);
    std::snprintf(texto, sizeof texto, "000%03ld", cro % 1000);
    g.campo(texto, F4, 6);
    g.do_bloco(kCoo, 6, F7, 6);
    g.do_bloco(kReg2, 6, F7, 6);
    g.do_bloco(kReg80, 6, F7, 6);
    g.campo("0", F7, 6);
    g.campo("0", F7, 6);
    g.do_bloco(kReg103, 6, F7, 6);
    g.campo("0", F7, 6);
    g.do_bloco(kReg104, 6, F7, 6);
    g.do_bloco(kGt, 18, F7, 18);
    data_e_hora(g, b);
#else
  } else if (std::strcmp(tipo, "E10") == 0) {
    if (!g.cabeca() || !g.valor(104, 6)) return ECFIF_NAO_SUPORTADO;
    g.campo(" ", F4, 8);
    g.campo("0", F7, 6);
    g.campo("0", F7, 6);
    g.digitos();
  } else if (std::strcmp(tipo, "E11") == 0) {
    if (le_data_e_hora(b) != 0 || !g.cabeca()) return ECFIF_NAO_SUPORTADO;
    g.campo(reducao.c_str(), F7, 6);
    for (int n : {0, 3, 2, 80}) {
      if (!g.valor(n, 6)) return ECFIF_NAO_SUPORTADO;
    }
    g.campo("0", F7, 6);
    g.campo("0", F7, 6);
    if (!g.valor(103, 6)) return ECFIF_NAO_SUPORTADO;
    g.campo("0", F7, 6);
    if (!g.valor(104, 6) || !g.valor(1, 18)) return ECFIF_NAO_SUPORTADO;
    data_e_hora(g, b);
#endif
  } else if (std::strcmp(tipo, "E17") == 0 || std::strcmp(tipo, "E18") == 0) {
    const bool e17 = tipo[2] == '7';
    const int n_nomes = e17 ? 15 : E4_GERACAO == 2 ? 16 : 19;
    // A name the printer cannot give leaves its record out; a value it cannot give ends the type.
    auto linha = [&](const char *nome, int reg) {
      if (!g.cabeca()) return false;
      g.campo("01", F4, 2);
      g.campo(reducao.c_str(), F7, 6);
      g.campo(nome, F4, 15);
      if (!g.valor(reg, 13)) return false;
      g.grava();
      return true;
    };
    for (int n = 0; n < n_nomes; ++n) {
      if (e17) {
        if (ECFIF_le_cnf(n, b + kTotalizador) != 0) continue;
        if (!linha(b + kTotalizador + 1, 40 + n)) return ECFIF_NAO_SUPORTADO;
      } else {
        if (ECFIF_le_forma_de_pagamento(n, b + kForma) != 0) continue;
        if (!linha(b + kForma, 60 + n)) return ECFIF_NAO_SUPORTADO;
      }
    }
    if (!e17 && !linha("TROCO", 79)) return ECFIF_NAO_SUPORTADO;
    return 0;
  } else {
    return ECFIF_NAO_SUPORTADO;
  }
  g.grava();
  return 0;
}

}  // namespace

}  // namespace e4

using namespace e4;

extern "C" {

int ECFIF_atocotepe_inicia(ECFIF_ATOCOTEPE *registro, int opcoes) {
  log(LOG_ATOCOTEPE, E4_GERACAO == 2 ? "AtoCOTEPE inicia: opcoes_inic(%d)." : "AtoCotepe_inicia(%d).", opcoes);
  if (registro == nullptr) return R_ARGUMENTO;
  void *bloco = std::calloc(kTamBlocoAlocado, 1);
  if (bloco == nullptr) return R_SEM_MEMORIA;
  registro->buffer = bloco;
  registro->tamanho = kTamBlocoAlocado;
  return 0;
}

int ECFIF_atocotepe_gera(ECFIF_ATOCOTEPE *registro, const char *tipo, const char *arquivo, int opcao) {
#if E4_GERACAO == 2
  if (registro == nullptr) return R_SEM_MEMORIA;
  log(LOG_ATOCOTEPE, "AtoCOTEPE_gera(\"%s\",\"%s\",%d).", ou_null(tipo), ou_null(arquivo), opcao);
  // A context without a block gets one, as the opening would have given it.
  if (registro->buffer == nullptr) {
    void *bloco = std::calloc(kTamBlocoAlocado, 1);
    if (bloco == nullptr) return R_SEM_MEMORIA;
    registro->buffer = bloco;
    registro->tamanho = kTamBlocoAlocado;
  }
  if (tipo == nullptr || arquivo == nullptr) return ECFIF_NAO_SUPORTADO;
  // Each call leaves only the records of its type.
  std::remove(arquivo);
#else
  if (registro == nullptr || registro->buffer == nullptr) return R_SEM_MEMORIA;
  log(LOG_ATOCOTEPE, "AtoCotepe(%s,opc=%d).", ou_null(tipo), opcao);
  if (tipo == nullptr || arquivo == nullptr) return ECFIF_NAO_SUPORTADO;
#endif
  return gera(static_cast<char *>(registro->buffer), tipo, arquivo);
}

int ECFIF_atocotepe_termina(ECFIF_ATOCOTEPE *registro) {
  log(LOG_ATOCOTEPE, E4_GERACAO == 2 ? "AtoCOTEPE termina." : "AtoCotepe_termina.");
  if (registro != nullptr) {
    std::free(registro->buffer);
    registro->buffer = nullptr;
    registro->tamanho = 0;
  }
  return 0;
}

}  // extern "C"
