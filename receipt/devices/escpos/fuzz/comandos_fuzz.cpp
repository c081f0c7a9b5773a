// Fuzz target: the layer's command bytes built from any text and read back by the ESC/POS interpreter of the
// simulated printers. No text may carry a command the printer obeys (every byte read as a known command), and
// what the printer shows is what the layer meant: a line's characters through the character table, a barcode's
// or a QR code's data as given.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "escpos.h"
#include "pvescpos.h"

namespace {

void confere(bool condicao) {
  if (!condicao) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *dados, size_t tamanho) {
  if (tamanho < 2) return 0;
  const int escolha = dados[0];
  const int parametro = dados[1];
  std::string texto(reinterpret_cast<const char *>(dados + 2), tamanho - 2);
  pvpapel::Papel papel;
  pvpapel::EscPos impressora(papel);
  impressora.recebe(escpos::inicializacao(true));
  switch (escolha % 4) {
    case 0: {
      // A line: its characters up to the first newline (or NUL), through the table, in code page 850.
      texto = texto.substr(0, texto.find('\0'));
      impressora.recebe(escpos::linha(texto.c_str(), (parametro & 1) != 0, (parametro & 2) != 0, parametro));
      std::string esperado;
      for (char c : texto.substr(0, texto.find('\n'))) {
        esperado += static_cast<char>(pvpapel::cp850_para_latin1(escpos::caractere(static_cast<unsigned char>(c))));
      }
      confere(impressora.linhas().size() == 1 && impressora.linhas()[0].texto == esperado);
      confere((impressora.linhas()[0].modo & 0x20) != 0 == ((parametro & 1) != 0));
      break;
    }
    case 1: {
      // CODE 128: code set C for an even count of digits, set B for printable ASCII, nothing for the rest.
      // The layer's table lets codes of 2 to 50 characters through.
      texto = texto.substr(0, 50);
      if (texto.size() < 2) break;
      const std::string b = escpos::codbar(73, texto, {3, 48, 0, 1});
      if (b.empty()) break;
      impressora.recebe(b);
      confere(papel.como_texto().find(": " + texto + "\n") != std::string::npos);
      break;
    }
    case 2: {
      // The NUL-terminated kinds on digits, as the layer's table lets them through (ITF padded to even).
      std::string digitos;
      for (char c : texto) digitos += static_cast<char>('0' + static_cast<unsigned char>(c) % 10);
      const int kinds[] = {2, 3, 5};
      const int m = kinds[parametro % 3];
      digitos = digitos.substr(0, m == 2 ? 13 : m == 3 ? 8 : 30);
      if (m == 2 && digitos.size() < 12) break;
      if (m == 3 && digitos.size() < 7) break;
      if (digitos.size() < 2) break;
      impressora.recebe(escpos::codbar(m, digitos, {3, 48, 0, 1}));
      const std::string mostrado = m == 5 && digitos.size() % 2 != 0 ? "0" + digitos : digitos;
      confere(papel.como_texto().find(": " + mostrado + "\n") != std::string::npos);
      break;
    }
    default: {
      // A QR code of any text (the core's buffer holds at most 5,000 characters).
      texto = texto.substr(0, 5000);
      if (texto.empty()) break;
      impressora.recebe(escpos::qrcode(texto, (parametro & 1) != 0));
      confere(papel.como_texto().find(": " + texto + "\n") != std::string::npos);
      break;
    }
  }
  confere(impressora.erros().empty());
  confere(impressora.pendentes() == 0);
  return 0;
}
