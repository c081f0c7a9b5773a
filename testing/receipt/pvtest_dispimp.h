// A device layer for tests of the receipt-printer emulation core: linked with the core in place of a vendor
// layer, it records every operation the core asks of the device and answers as the test configures it.
#ifndef PVTEST_DISPIMP_H
#define PVTEST_DISPIMP_H

#include <string>
#include <vector>

namespace pvtest {

struct DispositivoTeste {
  int colunas = 48;
  int variante = 99;
  int recursos = 3;        // cheques and authentication
  int guilhotina = 1;
  int linhas_corte = 3;
  int cmc7 = 1;
  int papel = 0;           // DISPIMP_estado_papel
  int byte_estado = 124;
  int resultado_linha = 0; // what DISPIMP_imprime_linha answers (1: once, then 0)
  int resultado = 1;       // what the graphic operations answer
  int resultado_sat = 0;
  int resultado_autenticacao = 0;
  int resultado_cheque = 0;
  int resultado_prepara = 0;    // what DISPIMP_prepara_autenticacao answers
  int linhas_autenticacao = 1;  // the line count it stores when its last argument is 0 (13 otherwise)
  int resultado_cmc7 = 0;
  std::string nome = "TESTE";
  std::string cmc7_lido = "<12345678<";
  // Every operation, in order: "inicia", "opcao PALAVRA", "linha TEXTO" or "expandida TEXTO" (the text as
  // passed, up to its line feed), "corta N", "gaveta", "logo", "codbar T DADOS", "qrcode DADOS",
  // "qrcode_texto DADOS|TEXTO", "sat CODIGO CAMINHO", "autentica TEXTO", "prepara A L E F",
  // "cheque B|V|D|F|C|T", "cmc7".
  std::vector<std::string> chamadas;
};

// The one test device of the process.
DispositivoTeste &dispositivo_teste();
// The printed lines only ("linha" and "expandida" records), in order.
std::vector<std::string> linhas_impressas();

}  // namespace pvtest

#endif
