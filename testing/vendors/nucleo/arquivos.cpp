// The files the simulated printer writes from its memories: the fiscal-memory reading of a range, the mirror of the
// tape memory (everything printed), binary dumps and the Ato COTEPE file, so that each reflects the day's sales.
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "simnucleo.h"

namespace simnucleo {

namespace {

// Lets null arguments be concatenated as empty text.
const char *ou_vazio(const char *t) { return t != nullptr ? t : ""; }

// Cents to text with a decimal comma, e.g. 123456 gives "1234,56".
std::string valor(int64_t centavos) {
  char t[40];
  std::snprintf(t, sizeof t, "%" PRId64 ",%02d", centavos / 100, static_cast<int>(centavos % 100));
  return t;
}

std::string identidade() {
  const SIMECF_ESTADO &e = estado();
  return std::string("MODELO ") + e.modelo + " N.SERIE " + e.numero_serie + "\n";
}

// Appends the low bytes of v, least significant first; v 0x01020304 with 4 bytes adds 04 03 02 01.
void acrescenta_le(std::string *b, uint64_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) *b += static_cast<char>((v >> (8 * i)) & 0xFF);
}

}  // namespace

std::string leitura_da_memoria_fiscal(const char *inicio, const char *fim, bool por_reducoes, bool completa) {
  const SIMECF_ESTADO &e = estado();
  std::string s = "LEITURA DA MEMORIA FISCAL\n";
  s += completa ? "COMPLETA\n" : "SIMPLIFICADA\n";
  s += std::string(por_reducoes ? "REDUCOES " : "DATAS ") + ou_vazio(inicio) + " A " + ou_vazio(fim) + "\n";
  s += identidade();
  char t[160];
  std::snprintf(t, sizeof t, "CRO %04d CRZ %04d COO %06d GT %s\n", static_cast<int>(e.cro), static_cast<int>(e.crz),
                static_cast<int>(e.coo), valor(e.grande_total).c_str());
  s += t;
  for (int i = 0; i < e.n_aliquotas && i < SIMECF_MAX_ALIQUOTAS; ++i) {
    // One line per rate: S when flagged ISSQN, T otherwise, its position from 1 and the percentage
    // kept in hundredths, so 1800 at position 1 gives "T01 18,00%".
    std::snprintf(t, sizeof t, "%s%02d %02d,%02d%% %s\n", e.aliquotas[i].issqn != 0 ? "S" : "T", i + 1,
                  static_cast<int>(e.aliquotas[i].percentual / 100), static_cast<int>(e.aliquotas[i].percentual % 100),
                  valor(e.aliquotas[i].total).c_str());
    s += t;
  }
  if (por_reducoes) {
    const int a = std::atoi(ou_vazio(inicio)), b = std::atoi(ou_vazio(fim));
    // The range is clamped to start at 1 and stop at the current CRZ: inicio "3", fim "20" with
    // CRZ 10 lists 0003 to 0010, and a non-numeric fim lists nothing.
    for (int k = a < 1 ? 1 : a; k <= b && k <= e.crz; ++k) {
      std::snprintf(t, sizeof t, "REDUCAO %04d\n", k);
      s += t;
    }
  }
  return s;
}

std::string espelho_da_fita(const char *inicio, const char *fim, bool por_coo) {
  return std::string("ESPELHO MFD ") + (por_coo ? "COO " : "DATA ") + ou_vazio(inicio) + " " + ou_vazio(fim) + "\n" +
         identidade() + estado().impresso;
}

std::string despejo_binario(const char *marca, const std::string &extra) {
  const SIMECF_ESTADO &e = estado();
  // Reads exactly 8 bytes of marca and 20 of the serial, so the header is a fixed 48 bytes: 8 + 20
  // + three 4-byte counters + the 8-byte grand total.
  std::string b(marca, 8);
  b.append(e.numero_serie, 20);
  for (int32_t v : {e.crz, e.cro, e.coo}) acrescenta_le(&b, static_cast<uint32_t>(v), 4);
  acrescenta_le(&b, static_cast<uint64_t>(e.grande_total), 8);
  return b + extra;
}

std::string arquivo_ato_cotepe(const char *inicio, const char *fim) {
  const SIMECF_ESTADO &e = estado();
  char t[200];
  // Serial and model are padded or cut to 20 characters each, so the record keeps fixed columns.
  std::snprintf(t, sizeof t, "E01%-20.20s%-20.20s%s%s\n", e.numero_serie, e.modelo, ou_vazio(inicio), ou_vazio(fim));
  std::string s = t;
  std::snprintf(t, sizeof t, "E12%06d%06d%06d%018" PRId64 "\n", static_cast<int>(e.crz), static_cast<int>(e.cro),
                static_cast<int>(e.coo), e.grande_total);
  s += t;
  const std::string impresso = e.impresso;
  size_t de = 0;
  // Each printed line becomes an E15 record; a trailing newline adds no empty record, so "A\nB\n"
  // gives E15A and E15B.
  while (de < impresso.size()) {
    size_t ate = impresso.find('\n', de);
    if (ate == std::string::npos) ate = impresso.size();
    s += "E15" + impresso.substr(de, ate - de) + "\n";
    de = ate + 1;
  }
  return s;
}

bool grava_arquivo(const char *caminho, const std::string &conteudo) {
  if (caminho == nullptr || caminho[0] == '\0') return false;
  // "wb" replaces any existing file and writes the bytes unchanged.
  std::FILE *f = std::fopen(caminho, "wb");
  if (f == nullptr) return false;
  const bool ok = std::fwrite(conteudo.data(), 1, conteudo.size(), f) == conteudo.size();
  // A short write or a failing close also reports false.
  return std::fclose(f) == 0 && ok;
}

}  // namespace simnucleo
