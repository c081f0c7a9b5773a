// The Ato COTEPE/ICMS 17/04 records E05, E06, E07, E08, E10, E11, E17 and E18 from the printer's identity,
// counters, status, non-fiscal entries and payment methods; the identity and counters are read once per generation
// context and kept in its work buffer.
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
// Packed so its layout matches the checked offsets; it lives in the generation context's buffer,
// which is created with sizeof(Trabalho) bytes.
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
// These fix each part's offset and the total of 447 bytes, which is the buffer size requested from
// atocotepe_inicia.
static_assert(offsetof(Trabalho, status) == 1, "status");
static_assert(offsetof(Trabalho, contadores) == 78, "counters");
static_assert(offsetof(Trabalho, cnf) == 135, "non-fiscal entry");
static_assert(offsetof(Trabalho, forma) == 198, "payment method");
static_assert(offsetof(Trabalho, identidade) == 244, "identity");
static_assert(offsetof(Trabalho, troco) == 439, "change");
static_assert(sizeof(Trabalho) == 447, "work buffer");

enum : uint8_t { TEM_CONTADORES = 1, TEM_IDENTIDADE = 2 };

// Returned by le when the printer's answer is shorter than the part it must fill.
constexpr int kCurta = 30;

// The text of a field of n bytes (up to a NUL).
std::string campo(const uint8_t *t, int n) {
  // Stops at the first NUL or after n bytes, whichever comes first.
  const char *c = reinterpret_cast<const char *>(t);
  return std::string(c, strnlen(c, static_cast<size_t>(n)));
}

// One read with retries into its place in the work buffer: 0, its failure, or 30 when shorter than it.
int le(uint8_t *destino, int tamanho, int modificador, int indice = 0) {
  // The index goes out as two digits: 7 becomes "07" and 23 becomes "23". Index 0 sends no
  // argument at all.
  char argumento[2] = {static_cast<char>('0' + indice / 10), static_cast<char>('0' + indice % 10)};
  const int r = ECFIBMAUX_executa_retentando_argum_(219, modificador, indice > 0 ? argumento : nullptr,
                                                     indice > 0 ? 2 : 0);
  if (r != 0) return r;
  // A short answer leaves the destination untouched; only the first tamanho bytes of a longer
  // answer are copied.
  if (ECFIF_tam_resposta_ecf < tamanho) return kCurta;
  std::memcpy(destino, resposta(), static_cast<size_t>(tamanho));
  return 0;
}

class Gerador {
 public:
  // Keeps a reference to the work buffer, so the buffer must outlive the generator.
  Gerador(Trabalho &t, const char *tipo, const char *arquivo) : t_(t), tipo_(tipo), arquivo_(arquivo) {}

  int gera() {
    // The identity is read first because every record's head comes from it.
    const int r = identidade();
    return r != 0 ? r : gera_tipo();
  }

 private:
  int identidade() {
    // Read once per work buffer; the flag is set only after a successful read.
    if ((t_.flags & TEM_IDENTIDADE) != 0) return 0;
    const int r = le(t_.identidade, sizeof t_.identidade, 10);
    if (r == 0) t_.flags |= TEM_IDENTIDADE;
    return r;
  }

  int contadores() {
    if ((t_.flags & TEM_CONTADORES) != 0) return 0;
    const int r = le(t_.contadores, sizeof t_.contadores, 1);
    if (r != 0) return r;
    // Pairs of offset and width; these fields are reversed in place once, and the flag keeps a
    // later call from reversing them back. For example, {15, 4} covers bytes 15 to 18.
    static const int kCampos[][2] = {{15, 4}, {19, 3}, {25, 3}, {30, 3}, {23, 2}, {28, 2}, {35, 2}, {49, 8}};
    for (const auto &c : kCampos) inverte(t_.contadores + c[0], c[1]);
    t_.flags |= TEM_CONTADORES;
    return 0;
  }

  // Reads a counter only after contadores() has reversed it.
  uint64_t contador(int offset, int largura) const { return numero_le(t_.contadores + offset, largura); }

  std::string cnpj() const {
    // Within its 20-character field: the leading blanks skipped, 14 characters without the punctuation.
    char c[15];
    fpcomum::cnpj_do_registro(c, campo(t_.identidade + 107, 20).c_str());
    return c;
  }

  // The model text decides which of the two firmware dates is used.
  bool kj4() const { return campo(t_.identidade + 35, 20) == "4610-KJ4"; }
  const char *data_firmware() const { return kj4() ? "20100715" : "20091125"; }

  std::string versao_firmware() const {
    char hex[7];
    // The 3 bytes become 6 hex digits shown in pairs, so "010203" becomes "01.02.03".
    hexa(hex, t_.identidade + 173, 3);
    return std::string(hex, 2) + "." + std::string(hex + 2, 2) + "." + std::string(hex + 4, 2);
  }

  // The record's head after its type: serial number, additional-memory letter, model.
  fpcomum::RegistroAtoCotepe &cabeca(fpcomum::RegistroAtoCotepe &r) const {
    // The letter is "A" when byte 82 is nonzero and a blank otherwise.
    r.texto(campo(t_.identidade + 62, 20).c_str(), 20).texto(t_.identidade[82] != 0 ? "A" : " ", 1);
    return r.texto(campo(t_.identidade + 35, 20).c_str(), 20);
  }

  // The head, the user number and the next reduction: the start of the E17 and E18 records.
  fpcomum::RegistroAtoCotepe &do_usuario(fpcomum::RegistroAtoCotepe &r) const {
    // The user number comes from byte 106, and the next reduction from the 2-byte counter at 23.
    return cabeca(r).numero(t_.identidade[106], 2).numero(fpcomum::proxima_reducao(contador(23, 2)), 6);
  }

  int gera_tipo() {
    const std::string t = tipo_;
    fpcomum::RegistroAtoCotepe r(driver, tipo_);
    // Every type gets the head, but E17 and E18 build their own records and leave this one
    // unwritten.
    cabeca(r);
    if (t == "E05" || t == "E06") {
      r.texto(cnpj().c_str(), 14).texto(data_firmware(), 8).texto("090807", 6);
      if (t == "E05") return r.texto(campo(t_.identidade + 176, 10).c_str(), 10).grava(arquivo_);
      return r.texto(campo(t_.identidade + 167, 4).c_str(), 4).grava(arquivo_);
    }
    if (t == "E07") return r.texto(versao_firmware().c_str(), 10).texto(data_firmware(), 8).grava(arquivo_);
    if (t == "E08") {
      return r.texto(cnpj().c_str(), 14).texto(campo(t_.identidade + 86, 20).c_str(), 20).grava(arquivo_);
    }
    // Types E05 to E08 need only the identity; the remaining types read the counters first.
    int l = contadores();
    if (l != 0) return l;
    if (t == "E10") {
      r.numero(contador(28, 2), 6).texto("", 8).texto("000000", 6).texto("000000", 6).texto(cnpj().c_str(), 14);
      return r.grava(arquivo_);
    }
    if (t == "E11") return e11(r);
    if (t == "E17") return e17();
    return e18();
  }

  int e11(fpcomum::RegistroAtoCotepe &r) {
    r.numero(fpcomum::proxima_reducao(contador(23, 2)), 6).numero(t_.contadores[22], 6).numero(contador(15, 4), 6);
    r.numero(contador(19, 3), 6).numero(contador(25, 3), 6).texto("000000000000", 12).numero(contador(30, 3), 6);
    r.texto("000000", 6).numero(contador(28, 2), 6).numero(contador(49, 8), 18);
    const int l = le(t_.status, sizeof t_.status, 0);
    if (l != 0) return l;
    const char *s = reinterpret_cast<const char *>(t_.status);
    // The status holds day at 15, month at 17 and year at 19; they are written as year, month,
    // day, followed by the 6 characters at 23.
    const std::string data = std::string(s + 19, 4) + std::string(s + 17, 2) + std::string(s + 15, 2);
    return r.texto(data.c_str(), 8).texto(std::string(s + 23, 6).c_str(), 6).grava(arquivo_);
  }

  int e17() {
    // Entries 1 to 30 are read; only those with byte 38 set to 1 are written. A failed read stops
    // the loop and keeps the records already written.
    for (int i = 1; i <= 30; ++i) {
      fpcomum::RegistroAtoCotepe r(driver, tipo_);
      do_usuario(r);
      const int l = le(t_.cnf, sizeof t_.cnf, 3, i);
      if (l != 0) return l;
      if (t_.cnf[38] != 1) continue;
      // Bytes 17 to 22 are reversed so numero_le can read the value.
      inverte(t_.cnf + 17, 6);
      r.texto(campo(t_.cnf + 23, 15).c_str(), 15).numero(numero_le(t_.cnf + 17, 6), 13);
      const int g = r.grava(arquivo_);
      if (g != 0) return g;
    }
    return 0;
  }

  int e18() {
    uint64_t troco = 0;
    // The sum starts at zero in the buffer and is updated after each counted method.
    std::memcpy(t_.troco, &troco, sizeof troco);
    for (int i = 1; i <= 30; ++i) {
      const int l = le(t_.forma, sizeof t_.forma, 8, i);
      if (l != 0) return l;
      // Only methods with byte 37 set to 1 are written and have their change at 38 added to the
      // sum.
      if (t_.forma[37] != 1) continue;
      inverte(t_.forma + 15, 6);
      inverte(t_.forma + 38, 6);
      troco += numero_le(t_.forma + 38, 6);
      std::memcpy(t_.troco, &troco, sizeof troco);
      fpcomum::RegistroAtoCotepe r(driver, tipo_);
      do_usuario(r).texto(campo(t_.forma + 21, 15).c_str(), 15).numero(numero_le(t_.forma + 15, 6), 13);
      const int g = r.grava(arquivo_);
      if (g != 0) return g;
    }
    fpcomum::RegistroAtoCotepe r(driver, tipo_);
    // A final TROCO record carries the change summed over the counted methods.
    return do_usuario(r).texto("TROCO", 15).numero(troco, 13).grava(arquivo_);
  }

  Trabalho &t_;
  const char *tipo_;
  const char *arquivo_;
};

// Types outside this list are refused before the file is created.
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
  // A context without a buffer gets one on demand, started with number 0.
  if (registro->buffer == nullptr) {
    const int r = fpcomum::atocotepe_inicia(driver, registro, 0, sizeof(Trabalho));
    if (r != 0) return r;
  }
  // The old file is removed before the type is checked, so an unsupported type leaves no file
  // behind.
  std::remove(arquivo);
  log(LOG_RESULTADO, "atocotepe_gera(%s,%s,opc=%d).", tipo, arquivo, opcao);
  if (!suportado(tipo)) return ECFIF_NAO_SUPORTADO;
  // Each generation starts its file, even one that ends up without records.
  FILE *novo = std::fopen(arquivo, "w");
  if (novo == nullptr) return ECFIF_NAO_SUPORTADO;
  std::fclose(novo);
  Gerador g(*static_cast<Trabalho *>(registro->buffer), tipo, arquivo);
  // Any failure of the generator becomes ECFIF_NAO_SUPORTADO; records already written stay in the
  // file.
  return g.gera() != 0 ? ECFIF_NAO_SUPORTADO : 0;
}

}  // extern "C"
