// The command trace on the fiscal-printer log: the command text, the command line and the result line with the
// answer as text or in hexadecimal; printed lines masked unless the log asks for them.
#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

#include "fpnativa.h"
#include "pvfplog.h"
#include "pvlog.h"

namespace nativa {

namespace {

constexpr int kOrcamento = 290;  // characters of a command text
constexpr int kReserva = 5;      // left when the argument is cut with "]"
constexpr int kBytesPorLinha = 64;
// The printable range mirrored by the masking of printed lines.
constexpr int kMascaraDe = '!';
constexpr int kMascaraAte = '~';

bool linha_impressa(int comando) { return comando == '!' || comando == '"'; }

}  // namespace

void log(uint8_t bits, const char *formato, ...) {
  if (bits != 0 && (ECFLOG_modo & bits) == 0) return;
  char linha[1024];
  va_list args;
  va_start(args, formato);
  std::vsnprintf(linha, sizeof linha, formato, args);
  va_end(args);
  ECFLOG_print("%s", linha);
}

void texto_do_comando(char *saida, int capacidade, int comando, const char *texto) {
  std::string t;
  char codigo[8];
  std::snprintf(codigo, sizeof codigo, "x%02X", comando & 0xFF);
  t = codigo;
  if (texto != nullptr && *texto != '\0') {
    const bool mascarado = linha_impressa(comando) && (ECFLOG_modo & LOG_LINHAS) == 0;
    t += mascarado ? "{\"" : "\"";
    bool cortado = false;
    for (const char *p = texto; *p != '\0'; ++p) {
      if (kOrcamento - static_cast<int>(t.size()) <= kReserva) {
        t += "]";
        cortado = true;
        break;
      }
      const int c = static_cast<unsigned char>(*p);
      t += static_cast<char>(mascarado ? LOGGEN_embaralha_caracter(c, kMascaraDe, kMascaraAte) : c);
    }
    if (!cortado) t += mascarado ? "\"}" : "\"";
  }
  std::snprintf(saida, static_cast<size_t>(capacidade), "%s", t.c_str());
}

void linha_de_resultado(const char *texto_comando, int comando, int resultado) {
  if ((ECFLOG_modo & LOG_RESULTADO) == 0) return;
  std::string prefixo;
  if ((ECFLOG_modo & LOG_COMANDO) != 0) {
    char p[8];
    std::snprintf(p, sizeof p, "x%02X<", comando & 0xFF);
    prefixo = p;
  } else {
    prefixo = texto_comando;
  }
  if (resultado != 0) prefixo += "#" + std::to_string(resultado);
  const int n = tamanho_resposta();
  const uint8_t *d = resposta();
  if (n == 0) {
    ECFLOG_print("%s", prefixo.c_str());
    return;
  }
  prefixo += ":";
  bool imprimivel = true;
  for (int i = 0; i < n; ++i) imprimivel = imprimivel && d[i] >= 32 && d[i] < 127;
  if (imprimivel) {
    ECFLOG_print("%s\"%.*s\"", prefixo.c_str(), n, reinterpret_cast<const char *>(d));
    return;
  }
  const int linhas = (n + kBytesPorLinha - 1) / kBytesPorLinha;
  for (int l = 0; l < linhas; ++l) {
    std::string t = prefixo;
    if (linhas > 1) t += "[" + std::to_string(l + 1) + "/" + std::to_string(linhas) + "]";
    const int fim = std::min(n, (l + 1) * kBytesPorLinha);
    for (int i = l * kBytesPorLinha; i < fim; ++i) {
      char h[4];
      if (i % kBytesPorLinha != 0 && i % 8 == 0) t += "-";
      std::snprintf(h, sizeof h, "%02X", d[i]);
      t += h;
    }
    ECFLOG_print("%s", t.c_str());
  }
}

}  // namespace nativa
