// The numbered informations: which printer read serves each code and how its bytes become text, with the cache
// that lets a series of questions in mode 0 share the printer's answers. A cached block has its binary fields
// reversed once, when it is loaded, and is only read after that.
#include <cinttypes>
#include <cstdio>
#include <cstring>

#include "ibm_interno.h"
#include "pvalloc.h"
#include "pvfpbase.h"

namespace ibm {

namespace {

// Byte 0 holds the block flags. The blocks, the tax-rate records and the two sums follow, ending
// at 1070 (kSomaA + 8).
constexpr int kTamCache = 1070;
// Returned when the cache cannot be allocated.
constexpr int kSemCache = 42;
constexpr int kCurta = 30;

// Bits of cache byte 0, one for each block held.
enum : uint8_t { TEM_CONTADORES = 1, TEM_TOTAIS = 2, TEM_AJUSTES = 4, TEM_CABECALHO = 8, TEM_IDENTIDADE = 16 };

// The cache's blocks: the flag that holds each, its offset, size and modifier, and its binary fields.
struct Campo {
  // A binary field's position and width within its block.
  int offset, largura;
};

// Flag 0 marks a block that is read again at every use.
struct Bloco {
  uint8_t flag;
  int offset, tamanho, modificador;
  Campo campos[8];
  int n;
};

// The counters, from 219 / 1: bytes 1 to 57 of the cache.
constexpr Bloco kContadores = {TEM_CONTADORES, 1, 57, 1,
                               {{15, 4}, {19, 3}, {23, 2}, {25, 3}, {30, 3}, {35, 2}, {39, 2}, {45, 4}}, 8};
constexpr Bloco kTotais = {TEM_TOTAIS, 58, 83, 4,
                           {{15, 8}, {41, 6}, {47, 6}, {53, 6}, {59, 6}, {65, 6}, {71, 6}, {77, 6}}, 8};
// Copied to 141 to 205, but with flag 0 it is never taken from the cache.
constexpr Bloco kCupom = {0, 141, 65, 5, {{15, 6}}, 1};
constexpr Bloco kAjustes = {TEM_AJUSTES, 206, 87, 7, {{15, 6}, {27, 6}, {39, 6}}, 3};
// Bytes 293 to 595, with no binary fields to reverse.
constexpr Bloco kCabecalho = {TEM_CABECALHO, 293, 303, 9, {}, 0};
constexpr Bloco kIdentidade = {TEM_IDENTIDADE, 596, 195, 10, {}, 0};
// Work area for one 55-byte 219 / 24 record.
constexpr int kTrabalho24 = 791;
// 16 records of 13 bytes (846 to 1053): a loaded mark, then the 12-byte record.
constexpr int kAliquotas = 846;
constexpr int kSomaB = 1054;
constexpr int kSomaA = 1062;

uint8_t *g_cache = nullptr;

int cache(uint8_t **c) {
  // Allocated and zeroed on first use, so every flag starts clear.
  if (g_cache == nullptr) {
    if (ZALLOC_alocou(&g_cache, kTamCache) == 0) return kSemCache;
    std::memset(g_cache, 0, kTamCache);
  }
  *c = g_cache;
  return 0;
}

// The block, read when not held (the 219 / 5 block at every use); its address.
int carrega(const Bloco &b, const uint8_t **bloco) {
  uint8_t *c = nullptr;
  int r = cache(&c);
  if (r != 0) return r;
  // The block is read when its flag is 0 or its bit is clear.
  if (b.flag == 0 || (c[0] & b.flag) == 0) {
    r = ECFIBMAUX_executa_retentando_(219, b.modificador);
    if (r != 0) return r;
    // The answer must hold at least the block's size.
    if (ECFIF_tam_resposta_ecf < b.tamanho) return kCurta;
    std::memcpy(c + b.offset, resposta(), static_cast<size_t>(b.tamanho));
    // The binary fields are reversed once, so numero_le later gives their big-endian value. For
    // example, 00 00 01 02 becomes 02 01 00 00 and reads as 258.
    for (int i = 0; i < b.n; ++i) inverte(c + b.offset + b.campos[i].offset, b.campos[i].largura);
    c[0] = static_cast<uint8_t>(c[0] | b.flag);
  }
  *bloco = c + b.offset;
  return 0;
}

// texto must hold 32 characters.
void numero_em_texto(char *texto, uint64_t n) { std::snprintf(texto, 32, "%" PRIu64, n); }

int numero_do_bloco(const Bloco &b, int offset, int largura, uint64_t soma, char *texto) {
  const uint8_t *bloco = nullptr;
  const int r = carrega(b, &bloco);
  if (r != 0) return r;
  // The addend adjusts a counter: code 52 adds 1.
  numero_em_texto(texto, numero_le(bloco + offset, largura) + soma);
  return 0;
}

int soma_do_bloco(const Bloco &b, int a, int c, char *texto) {
  const uint8_t *bloco = nullptr;
  const int r = carrega(b, &bloco);
  if (r != 0) return r;
  // The sum of two 6-byte fields.
  numero_em_texto(texto, numero_le(bloco + a, 6) + numero_le(bloco + c, 6));
  return 0;
}

int texto_do_bloco(const Bloco &b, int offset, int n, char *texto) {
  const uint8_t *bloco = nullptr;
  const int r = carrega(b, &bloco);
  if (r != 0) return r;
  // texto must hold n + 1 characters.
  std::memcpy(texto, bloco + offset, static_cast<size_t>(n));
  texto[n] = '\0';
  return 0;
}

int identidade(const uint8_t **id) { return carrega(kIdentidade, id); }

// 1 "4610-KJ4", 2 "4610-SJ6", 0 any other model of the identity.
int modelo(const uint8_t *id) {
  char nome[21];
  // The 20 bytes at 35 must equal the name up to a NUL, so a name followed by blanks gives 0.
  std::memcpy(nome, id + 35, 20);
  nome[20] = '\0';
  if (std::strcmp(nome, "4610-KJ4") == 0) return 1;
  if (std::strcmp(nome, "4610-SJ6") == 0) return 2;
  return 0;
}

// The 219 / 24 records: sum A of the values at 15 and sum B of those at 38, of the records marked at 37.
int somas_24(bool a, char *texto) {
  uint8_t *c = nullptr;
  int r = cache(&c);
  if (r != 0) return r;
  uint64_t soma_a = 0, soma_b = 0;
  // Records 01 to 30 each overwrite the work area. Only those with byte 37 equal to 1 are summed.
  for (int i = 1; i <= 30; ++i) {
    const char argumento[2] = {static_cast<char>('0' + i / 10), static_cast<char>('0' + i % 10)};
    r = ECFIBMAUX_executa_retentando_argum_(219, 24, argumento, 2);
    if (r != 0) return r;
    if (ECFIF_tam_resposta_ecf < 55) return kCurta;
    uint8_t *registro = c + kTrabalho24;
    std::memcpy(registro, resposta(), 55);
    if (registro[37] != 1) continue;
    // Reversed in place, so numero_le reads each field most significant first.
    inverte(registro + 15, 6);
    inverte(registro + 38, 6);
    soma_a += numero_le(registro + 15, 6);
    soma_b += numero_le(registro + 38, 6);
  }
  // Both sums are stored in the cache in the host's byte order.
  std::memcpy(c + kSomaA, &soma_a, 8);
  std::memcpy(c + kSomaB, &soma_b, 8);
  numero_em_texto(texto, a ? soma_a : soma_b);
  return 0;
}

// The tax-rate record of an index, from the cache for 0..15.
int registro_de_aliquota(int indice, uint8_t *registro, void *) {
  // Indices above 15 are always read from the printer.
  if (indice > 15) return ECFIF_le_tributacao(indice, registro);
  uint8_t *c = nullptr;
  int r = cache(&c);
  if (r != 0) return r;
  uint8_t *guardado = c + kAliquotas + 13 * indice;
  // A record is read once and marked 1, until the cache is freed.
  if (guardado[0] != 1) {
    r = ECFIF_le_tributacao(indice, guardado + 1);
    if (r != 0) return r;
    guardado[0] = 1;
  }
  std::memcpy(registro, guardado + 1, 12);
  return 0;
}

int total_de_aliquota(int codigo, char *texto) {
  // Codes 200 to 229 give the sales-tax record 0 to 29, and codes 250 to 279 the service-tax
  // record. For example, 252 asks for the third service-tax record.
  const int n = codigo >= 250 ? codigo - 250 : codigo - 200;
  const int indice = busca_aliquota(n, codigo >= 250 ? 20 : 0, &registro_de_aliquota, nullptr);
  // A failed walk gives 15 or 19.
  if (indice < 0) return -indice;
  // The printer numbers rates from 1: index 4 sends "05".
  const char argumento[2] = {static_cast<char>('0' + (indice + 1) / 10), static_cast<char>('0' + (indice + 1) % 10)};
  const int r = ECFIBMAUX_executa_retentando_argum_(219, 6, argumento, 2);
  if (r != 0) return r;
  if (ECFIF_tam_resposta_ecf < 30) return kCurta;
  // The total is the 6 bytes at 18, read most significant first.
  numero_em_texto(texto, numero(18, 6));
  return 0;
}

int constante(char *texto, const char *valor) {
  std::strcpy(texto, valor);
  return 0;
}

int por_modelo(char *texto, const char *kj4, const char *sj6, const char *outro) {
  const uint8_t *id = nullptr;
  const int r = identidade(&id);
  if (r != 0) return r;
  const int m = modelo(id);
  const char *valor = m == 1 ? kj4 : m == 2 ? sj6 : outro;
  // A model without a value is not supported.
  if (valor == nullptr) return ECFIF_NAO_SUPORTADO;
  return constante(texto, valor);
}

int versao_do_firmware(char *texto, bool com_pontos) {
  const uint8_t *id = nullptr;
  const int r = identidade(&id);
  if (r != 0) return r;
  char hex[7];
  // The 3 bytes at 173 become 6 hex characters, and the dotted form is, for example, "01.00.02".
  hexa(hex, id + 173, 3);
  if (!com_pontos) return constante(texto, hex);
  std::snprintf(texto, 9, "%.2s.%.2s.%.2s", hex, hex + 2, hex + 4);
  return 0;
}

int versao_tabelada(char *texto) {
  char hex[8];
  const uint8_t *id = nullptr;
  int r = versao_do_firmware(hex, false);
  if (r == 0) r = identidade(&id);
  if (r != 0) return r;
  static const struct {
    int modelo;
    const char *versao, *texto;
  } kVersoes[] = {{1, "010002", "01"}, {1, "010003", "02"}, {2, "010001", "01"}, {2, "010003", "02"},
                  {2, "010005", "03"}};
  // Only an exact model and firmware pair has a value; anything else gives "00".
  for (const auto &v : kVersoes) {
    if (v.modelo == modelo(id) && std::strcmp(v.versao, hex) == 0) return constante(texto, v.texto);
  }
  return constante(texto, "00");
}

int byte_de_identidade(char *texto, int offset, const char *sim, const char *nao) {
  const uint8_t *id = nullptr;
  const int r = identidade(&id);
  if (r != 0) return r;
  // With no texts given, the byte is written as a number.
  if (sim == nullptr) {
    numero_em_texto(texto, id[offset]);
    return 0;
  }
  return constante(texto, id[offset] != 0 ? sim : nao);
}

int cabecalho(char *texto, bool primeira) {
  const uint8_t *c = nullptr;
  const int r = carrega(kCabecalho, &c);
  if (r != 0) return r;
  // The second line is the 96 bytes at 63, copied as they are.
  if (!primeira) {
    std::memcpy(texto, c + 63, 96);
    texto[96] = '\0';
    return 0;
  }
  // The first line is bytes 15 to 62 with their leading blanks dropped. An all-blank line gives an
  // empty text.
  int i = 15;
  while (i < 63 && c[i] == ' ') ++i;
  std::memcpy(texto, c + i, static_cast<size_t>(63 - i));
  texto[63 - i] = '\0';
  return 0;
}

int contador(char *texto, int offset, int largura, uint64_t soma = 0) {
  return numero_do_bloco(kContadores, offset, largura, soma, texto);
}

int despacha(char *texto, int codigo) {
  switch (codigo) {
    case 1: return numero_do_bloco(kCupom, 15, 6, 0, texto);
    case 2: return somas_24(true, texto);
    case 3: return somas_24(false, texto);
    case 20:
    case 70:
    case 21:
    case 22: {
      const uint8_t *t = nullptr;
      const int r = carrega(kTotais, &t);
      if (r != 0) return r;
      // Code 21 gives the gross total at 15, 22 the cancelled total at 77, and 20 or 70 their
      // difference.
      const uint64_t bruto = numero_le(t + 15, 8), cancelado = numero_le(t + 77, 6);
      numero_em_texto(texto, codigo == 21 ? bruto : codigo == 22 ? cancelado : bruto - cancelado);
      return 0;
    }
    case 30: return byte_de_identidade(texto, 106, "1", "0");
    case 31: return texto_do_bloco(kIdentidade, 83, 3, texto);
    case 32: return texto_do_bloco(kIdentidade, 62, 20, texto);
    case 33: return texto_do_bloco(kIdentidade, 15, 20, texto);
    case 34:
    case 38: return texto_do_bloco(kIdentidade, 35, 20, texto);
    case 35: return constante(texto, "1");
    case 36: return constante(texto, "IB");
    case 37: return por_modelo(texto, "5", "4", "_");
    case 39: return byte_de_identidade(texto, 82, "A", " ");
    case 40: return versao_do_firmware(texto, true);
    case 41: return por_modelo(texto, "20100715090807", "20091125090807", nullptr);
    case 42: return byte_de_identidade(texto, 106, nullptr, nullptr);
    case 43: return texto_do_bloco(kIdentidade, 107, 20, texto);
    case 44: return texto_do_bloco(kIdentidade, 127, 20, texto);
    case 45: return cabecalho(texto, true);
    case 46: return cabecalho(texto, false);
    case 48: {
      const uint8_t *c = nullptr;
      const int r = carrega(kContadores, &c);
      if (r != 0) return r;
      numero_em_texto(texto, c[33]);
      return 0;
    }
    case 51: return contador(texto, 15, 4);
    case 52: return contador(texto, 45, 4, 1);
    // Adds 1 when ECFIBMAUX_incrementa_crz is set.
    case 53: return contador(texto, 23, 2, ECFIBMAUX_incrementa_crz != 0 ? 1 : 0);
    case 54: return contador(texto, 39, 2);
    case 55: return contador(texto, 22, 1);
    case 56: return contador(texto, 25, 3);
    case 57: return contador(texto, 19, 3);
    case 58: return contador(texto, 30, 3);
    case 59: return contador(texto, 35, 2);
    case 61: return constante(texto, "18");
    case 62: return por_modelo(texto, "14", "13", "00");
    case 63: return versao_tabelada(texto);
    case 64: return texto_do_bloco(kIdentidade, 147, 20, texto);
    case 100: return numero_do_bloco(kAjustes, 15, 6, 0, texto);
    case 110: return numero_do_bloco(kAjustes, 27, 6, 0, texto);
    case 120: return numero_do_bloco(kAjustes, 39, 6, 0, texto);
    case 300: return soma_do_bloco(kTotais, 41, 47, texto);
    case 330: return soma_do_bloco(kTotais, 53, 59, texto);
    case 360: return soma_do_bloco(kTotais, 65, 71, texto);
    default: return ECFIF_NAO_SUPORTADO;
  }
}

bool registra_texto(int codigo) {
  // The codes whose text is logged.
  return (codigo >= 30 && codigo <= 39) || codigo == 41 || codigo == 43 || codigo == 44 || codigo == 45 ||
         (codigo >= 61 && codigo <= 64);
}

int le_info(char *texto, int codigo, int modo) {
  // Any mode but 0 frees the cache, so every block is read again. Mode 0 lets a series of
  // questions share the answers.
  if (modo != 0) ZALLOC_libera(&g_cache);
  if (texto != nullptr) texto[0] = '\0';
  // Code 0 returns 0 with the text emptied.
  if (codigo == 0) return 0;
  if (texto == nullptr) return ECFIF_ERRO_ARGUMENTO;
  int r = ECFIF_NAO_SUPORTADO;
  if ((codigo >= 200 && codigo <= 229) || (codigo >= 250 && codigo <= 279)) {
    r = total_de_aliquota(codigo, texto);
  } else if (codigo >= 0 && codigo <= 360 && !(codigo >= 500 && codigo <= 549)) {
    r = despacha(texto, codigo);
  }
  // A failure always leaves the text empty.
  if (r != 0) {
    texto[0] = '\0';
  } else if (registra_texto(codigo)) {
    log(LOG_ENTRADA, "[%s]", texto);
  }
  return r;
}

}  // namespace

}  // namespace ibm

using namespace ibm;

extern "C" {

int ECFIF_le_info_modo(char *texto, int codigo, int modo) {
  return fpcomum::le_info_uma_vez(texto, codigo, modo, &le_info);
}

int ECFIF_le_info(char *texto, int codigo) { return fpcomum::le_info(texto, codigo); }

}  // extern "C"
