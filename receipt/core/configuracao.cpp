// Configuration read once per loaded library: the state-file directory of "REDIREC.CFG", the device options
// of "EMUL.INI" and "REDIREC.CFG", and the installation values of "KTRCB.CFG".
#include <cstdio>
#include <cstring>

#include "dispimp.h"
#include "nucleo.h"
#include "pvargs.h"

namespace ktrcb {

namespace {

constexpr const char *kChaveDiretorio = "LINUX.PATH_SIMULADOR=";

int trata_opcao(char *palavra, void *, void *, int) {
  if (const char *valor = TRATARG_compara(palavra, kChaveDiretorio, TRATARG_MAIUSCULAS)) {
    // A longer directory would name other files: it is left out.
    if (std::strlen(valor) <= static_cast<size_t>(kTamDiretorio)) {
      std::snprintf(nucleo.diretorio, sizeof nucleo.diretorio, "%s", valor);
    }
    return 1;
  }
  return DISPIMP_tratou_argumento(palavra);
}

int trata_linha_instalacao(char *palavra, void *a, void *, int) {
  return trata_instalacao(*static_cast<Instalacao *>(a), palavra) ? 1 : 0;
}

// A text into a field of n bytes: control characters as blanks, blanks after its end.
void copia_campo(uint8_t *campo, const char *texto, int n) {
  const size_t tam = std::strlen(texto);
  for (int i = 0; i < n; ++i) {
    const auto c = static_cast<uint8_t>(static_cast<size_t>(i) < tam ? texto[i] : ' ');
    campo[i] = c < 32 ? ' ' : c;
  }
}

bool so_hexadecimais(const char *texto) {
  for (const char *p = texto; *p != '\0'; ++p) {
    if (!((*p >= '0' && *p <= '9') || (*p >= 'A' && *p <= 'F'))) return false;
  }
  return true;
}

// Up to n digits (right-aligned, zeros in front) into n / 2 BCD bytes; false when the text does not fit.
bool numero_bcd(uint8_t *destino, const char *texto, int n, bool hexadecimal) {
  const int tam = static_cast<int>(std::strlen(texto));
  if (tam == 0 || tam > n || (hexadecimal ? !so_hexadecimais(texto) : so_digitos(texto, tam) != 0)) return false;
  char completo[16];
  std::memset(completo, '0', static_cast<size_t>(n - tam));
  std::memcpy(completo + (n - tam), texto, static_cast<size_t>(tam));
  texto_para_bcd(destino, completo, n / 2);
  return true;
}

bool linha_numerada(uint8_t (*linhas)[img::kTamLinhaConfig], const char *palavra, const char *prefixo) {
  char chave[24];
  for (int i = 0; i < img::kLinhasConfig; ++i) {
    std::snprintf(chave, sizeof chave, "%s%d=", prefixo, i + 1);
    if (const char *valor = TRATARG_compara(palavra, chave, TRATARG_MAIUSCULAS)) {
      if (valor[0] == '\0') {
        std::memset(linhas[i], 0, img::kTamLinhaConfig);
      } else {
        copia_campo(linhas[i], valor, img::kTamLinhaConfig);
      }
      return true;
    }
  }
  return false;
}

}  // namespace

void instalacao_padrao(Instalacao &i) {
  std::memset(&i, 0, sizeof i);
  i.numero_ecf[1] = 0x01;
  // A fresh device must be fiscalisable: a factory number other than FF FF FF FF.
  i.fabricacao[3] = 0x01;
  std::snprintf(i.marca, sizeof i.marca, "%s", "MORVATH");
  std::snprintf(i.modelo, sizeof i.modelo, "%s", "KT7V");
}

bool trata_instalacao(Instalacao &i, const char *palavra) {
  if (linha_numerada(i.cabecalho, palavra, "CABECALHO")) return true;
  if (linha_numerada(i.estabelecimento, palavra, "ESTABELECIMENTO")) return true;
  if (const char *v = TRATARG_compara(palavra, "NUMERO_ECF=", TRATARG_MAIUSCULAS)) {
    uint8_t n[2];
    if (numero_bcd(n, v, 4, false)) std::memcpy(i.numero_ecf, n, sizeof n);
    return true;
  }
  if (const char *v = TRATARG_compara(palavra, "NUMERO_FABRICACAO=", TRATARG_MAIUSCULAS)) {
    uint8_t n[4];
    if (numero_bcd(n, v, 8, true)) std::memcpy(i.fabricacao, n, sizeof n);
    return true;
  }
  if (const char *v = TRATARG_compara(palavra, "MARCA=", TRATARG_MAIUSCULAS)) {
    std::snprintf(i.marca, sizeof i.marca, "%s", v);
    return true;
  }
  if (const char *v = TRATARG_compara(palavra, "MODELO=", TRATARG_MAIUSCULAS)) {
    std::snprintf(i.modelo, sizeof i.modelo, "%s", v);
    return true;
  }
  return false;
}

void le_configuracao() {
  if (nucleo.configuracao_lida) return;
  nucleo.configuracao_lida = true;
  TRATARG_le_arquivo(TRATARG_SO_PRIMEIRA, "REDIREC.CFG", "REM", trata_opcao, nullptr, nullptr);
  TRATARG_le_arquivo(TRATARG_SO_PRIMEIRA, "EMUL.INI", nullptr, trata_opcao, nullptr, nullptr);
  instalacao_padrao(nucleo.instalacao);
  TRATARG_le_arquivo(TRATARG_SO_PRIMEIRA | TRATARG_LINHA_INTEIRA, "KTRCB.CFG", nullptr, trata_linha_instalacao,
                     &nucleo.instalacao, nullptr);
}

}  // namespace ktrcb
