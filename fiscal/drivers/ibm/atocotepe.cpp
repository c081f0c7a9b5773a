// The Ato COTEPE/ICMS 17/04 records E05, E06, E07, E08, E10, E11, E17 and E18 from the printer's identity,
// counters, status, non-fiscal entries and payment methods; the identity and counters are read once per generation
// context and kept in its work buffer.
#include <cinttypes>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <string>

#include "fpcomum_exporta.h"
#include "ibm_interno.h"
#include "pvfpbase.h"

namespace ibm {

namespace {

#pragma pack(push, 1)
struct Trabalho {
  uint8_t flags;             // TEM_CONTADORES, TEM_IDENTIDADE
  uint8_t status[77];        // 219 / 0
  uint8_t contadores[57];    // 219 / 1, binary fields reversed
  uint8_t cnf[63];           // the last 219 / 3
  uint8_t forma[46];         // the last 219 / 8
  uint8_t identidade[195];   // 219 / 10
  uint8_t troco[8];          // the change of the payment methods, summed
};
#pragma pack(pop)
static_assert(offsetof(Trabalho, status) == 1, "status");
static_assert(offsetof(Trabalho, contadores) == 78, "counters");
static_assert(offsetof(Trabalho, cnf) == 135, "non-fiscal entry");
static_assert(offsetof(Trabalho, forma) == 198, "payment method");
static_assert(offsetof(Trabalho, identidade) == 244, "identity");
static_assert(offsetof(Trabalho, troco) == 439, "change");
static_assert(sizeof(Trabalho) == 447, "work buffer");

enum : uint8_t { TEM_CONTADORES = 1, TEM_IDENTIDADE = 2 };

constexpr int kCurta = 30;

// A text field: the first n characters (up to a NUL), blanks after them.
std::string esquerda(const uint8_t *t, int n) {
  std::string s;
  for (int i = 0; i < n && t[i] != '\0'; ++i) s += static_cast<char>(t[i]);
  s.resize(static_cast<size_t>(n), ' ');
  return s;
}

std::string esquerda(const char *t, int n) { return esquerda(reinterpret_cast<const uint8_t *>(t), n); }

// A number right-aligned with zeros; a longer one keeps its last digits.
std::string zeros(uint64_t valor, int n) {
  char texto[32];
  std::snprintf(texto, sizeof texto, "%0*" PRIu64, n, valor);
  const std::string s = texto;
  return s.substr(s.size() - static_cast<size_t>(n));
}

std::string texto(const uint8_t *t, int n) { return std::string(reinterpret_cast<const char *>(t), n); }

// One read with retries into its place in the work buffer: 0, its failure, or 30 when shorter than it.
int le(uint8_t *destino, int tamanho, int modificador, int indice = 0) {
  char argumento[2] = {static_cast<char>('0' + indice / 10), static_cast<char>('0' + indice % 10)};
  const int r = ECFIBMAUX_executa_retentando_argum_(219, modificador, indice > 0 ? argumento : nullptr,
                                                     indice > 0 ? 2 : 0);
  if (r != 0) return r;
  if (ECFIF_tam_resposta_ecf < tamanho) return kCurta;
  std::memcpy(destino, resposta(), static_cast<size_t>(tamanho));
  return 0;
}

class Gerador {
 public:
  Gerador(Trabalho &t, const char *tipo, const char *arquivo) : t_(t), tipo_(tipo), arquivo_(arquivo) {}

  int gera() {
    const std::string t = tipo_;
    int r = identidade();
    if (r != 0) return r;
    if (t == "E05") return grava(cnpj() + data_firmware() + "090807" + esquerda(t_.identidade + 176, 10));
    if (t == "E06") return grava(cnpj() + data_firmware() + "090807" + esquerda(t_.identidade + 167, 4));
    if (t == "E07") return grava(versao_firmware() + data_firmware());
    if (t == "E08") return grava(cnpj() + esquerda(t_.identidade + 86, 20));
    r = contadores();
    if (r != 0) return r;
    if (t == "E10") return grava(zeros(contador(28, 2), 6) + std::string(8, ' ') + "000000" + "000000" + cnpj());
    if (t == "E11") return e11();
    if (t == "E17") return e17();
    return e18();
  }

 private:
  int identidade() {
    if ((t_.flags & TEM_IDENTIDADE) != 0) return 0;
    const int r = le(t_.identidade, sizeof t_.identidade, 10);
    if (r == 0) t_.flags |= TEM_IDENTIDADE;
    return r;
  }

  int contadores() {
    if ((t_.flags & TEM_CONTADORES) != 0) return 0;
    const int r = le(t_.contadores, sizeof t_.contadores, 1);
    if (r != 0) return r;
    static const int kCampos[][2] = {{15, 4}, {19, 3}, {25, 3}, {30, 3}, {23, 2}, {28, 2}, {35, 2}, {49, 8}};
    for (const auto &c : kCampos) inverte(t_.contadores + c[0], c[1]);
    t_.flags |= TEM_CONTADORES;
    return 0;
  }

  uint64_t contador(int offset, int largura) const { return numero_le(t_.contadores + offset, largura); }

  std::string proximo_crz() const { return zeros(contador(23, 2) + 1, 6); }
  std::string usuario() const { return zeros(t_.identidade[106], 2); }

  std::string cnpj() const {
    // Within the 20-character field: its leading blanks skipped, then 14 characters without the punctuation.
    const uint8_t *c = t_.identidade + 107;
    int i = 0;
    while (i < 20 && c[i] == ' ') ++i;
    std::string s;
    for (; i < 20 && c[i] != '\0' && s.size() < 14; ++i) {
      if (c[i] != '.' && c[i] != '/' && c[i] != '-') s += static_cast<char>(c[i]);
    }
    return esquerda(s.c_str(), 14);
  }

  bool kj4() const {
    const char *modelo = reinterpret_cast<const char *>(t_.identidade + 35);
    return std::string(modelo, strnlen(modelo, 20)) == "4610-KJ4";
  }
  std::string data_firmware() const { return kj4() ? "20100715" : "20091125"; }

  std::string versao_firmware() const {
    char hex[7];
    hexa(hex, t_.identidade + 173, 3);
    return std::string(hex, 2) + "." + std::string(hex + 2, 2) + "." + std::string(hex + 4, 2) + "  ";
  }

  std::string cabeca() const {
    return std::string(tipo_).substr(0, 3) + esquerda(t_.identidade + 62, 20) +
           (t_.identidade[82] != 0 ? "A" : " ") + esquerda(t_.identidade + 35, 20);
  }

  int grava(const std::string &campos) {
    const std::string linha = cabeca() + campos;
    log(LOG_ATOCOTEPE, "atocotepe(%s)[%s]", tipo_, linha.c_str());
    return fpcomum::acrescenta_em_arquivo(arquivo_, (linha + "\n").c_str()) ? 0 : ECFIF_ERRO_GRAVA_ARQUIVO;
  }

  int e11() {
    const std::string campos = proximo_crz() + zeros(t_.contadores[22], 6) + zeros(contador(15, 4), 6) +
                               zeros(contador(19, 3), 6) + zeros(contador(25, 3), 6) + "000000" + "000000" +
                               zeros(contador(30, 3), 6) + "000000" + zeros(contador(28, 2), 6) +
                               zeros(contador(49, 8), 18);
    const int r = le(t_.status, sizeof t_.status, 0);
    if (r != 0) return r;
    const uint8_t *s = t_.status;
    return grava(campos + texto(s + 19, 4) + texto(s + 17, 2) + texto(s + 15, 2) + texto(s + 23, 6));
  }

  int e17() {
    for (int i = 1; i <= 30; ++i) {
      const std::string inicio = usuario() + proximo_crz();
      const int r = le(t_.cnf, sizeof t_.cnf, 3, i);
      if (r != 0) return r;
      if (t_.cnf[38] != 1) continue;
      inverte(t_.cnf + 17, 6);
      const int g = grava(inicio + esquerda(t_.cnf + 23, 15) + zeros(numero_le(t_.cnf + 17, 6), 13));
      if (g != 0) return g;
    }
    return 0;
  }

  int e18() {
    uint64_t troco = 0;
    std::memcpy(t_.troco, &troco, sizeof troco);
    for (int i = 1; i <= 30; ++i) {
      const int r = le(t_.forma, sizeof t_.forma, 8, i);
      if (r != 0) return r;
      if (t_.forma[37] != 1) continue;
      inverte(t_.forma + 15, 6);
      inverte(t_.forma + 38, 6);
      troco += numero_le(t_.forma + 38, 6);
      std::memcpy(t_.troco, &troco, sizeof troco);
      const int g = grava(usuario() + proximo_crz() + esquerda(t_.forma + 21, 15) +
                          zeros(numero_le(t_.forma + 15, 6), 13));
      if (g != 0) return g;
    }
    return grava(usuario() + proximo_crz() + esquerda("TROCO", 15) + zeros(troco, 13));
  }

  Trabalho &t_;
  const char *tipo_;
  const char *arquivo_;
};

bool suportado(const char *tipo) {
  static const char *const kTipos[] = {"E05", "E06", "E07", "E08", "E10", "E11", "E17", "E18"};
  for (const char *t : kTipos) {
    if (std::strcmp(t, tipo) == 0) return true;
  }
  return false;
}

}  // namespace

}  // namespace ibm

using namespace ibm;

extern "C" {

int ECFIF_atocotepe_inicia(ECFIF_ATOCOTEPE *registro, int numero) {
  return fpcomum::atocotepe_inicia(driver, registro, numero, sizeof(Trabalho));
}

int ECFIF_atocotepe_termina(ECFIF_ATOCOTEPE *registro) { return fpcomum::atocotepe_termina(driver, registro); }

int ECFIF_atocotepe_gera(ECFIF_ATOCOTEPE *registro, const char *tipo, const char *arquivo, int opcao) {
  if (registro == nullptr || tipo == nullptr || arquivo == nullptr) return ECFIF_ERRO_ARGUMENTO;
  if (registro->buffer == nullptr) {
    const int r = fpcomum::atocotepe_inicia(driver, registro, 0, sizeof(Trabalho));
    if (r != 0) return r;
  }
  std::remove(arquivo);
  log(LOG_ATOCOTEPE, "atocotepe_gera(%s,%s,opc=%d).", tipo, arquivo, opcao);
  if (!suportado(tipo)) return ECFIF_NAO_SUPORTADO;
  // Each generation starts its file, even one that ends up without records.
  FILE *novo = std::fopen(arquivo, "w");
  if (novo == nullptr) return ECFIF_NAO_SUPORTADO;
  std::fclose(novo);
  Gerador g(*static_cast<Trabalho *>(registro->buffer), tipo, arquivo);
  return g.gera() != 0 ? ECFIF_NAO_SUPORTADO : 0;
}

}  // extern "C"
