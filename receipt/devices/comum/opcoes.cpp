// The option keys that the device layers share, read from the words of "EMUL.INI" and "REDIREC.CFG".
#include "dispimp_comum.h"
#include "pvargs.h"

namespace dispimp {

namespace {

constexpr int kMaiusculas = TRATARG_MAIUSCULAS;
// Switch keys also use TRATARG_EXATO, so "FW_INVERTE_GAVETAX" is refused instead of setting
// inverte_gaveta.
constexpr int kChave = TRATARG_MAIUSCULAS | TRATARG_EXATO;

bool inteiro(int32_t &destino, const char *palavra, const char *chave) {
  int v = 0;
  // When the key does not match, destino keeps its old value.
  if (TRATARG_pegou_int(&v, palavra, chave, kMaiusculas) == 0) return false;
  destino = v;
  return true;
}

bool chave(bool &destino, const char *palavra, const char *nome) {
  if (TRATARG_compara(palavra, nome, kChave) == nullptr) return false;
  destino = true;
  return true;
}

}  // namespace

bool trata_opcao(Opcoes &o, const char *palavra) {
  // r points just past the prefix, which matches in any case ("fw_inverte_gaveta" is taken); any
  // word without it is not an option of these layers.
  const char *r = TRATARG_compara(palavra, "FW_", kMaiusculas);
  if (r == nullptr) return false;
  // The first key that matches wins, and the word stops there. "PORTA_USB" and "PORTA_COMUNIC=USB"
  // both set porta_usb.
  if (inteiro(o.flags, r, "FLAGS=") || chave(o.condensado, r, "IMPRIME_CONDENSADO") ||
      chave(o.inverte_gaveta, r, "INVERTE_GAVETA") || inteiro(o.modelo, r, "MODELO_IMPRESSORA=") ||
      inteiro(o.papel, r, "PAPEL=") || chave(o.porta_usb, r, "PORTA_USB") ||
      chave(o.porta_usb, r, "PORTA_COMUNIC=USB") || inteiro(o.tipo_codbar, r, "TIPO_CODBAR=") ||
      inteiro(o.altura_codbar, r, "ALTURA_CODBAR=") || inteiro(o.largura_codbar, r, "LARGURA_CODBAR=") ||
      inteiro(o.log_biblioteca, r, "LOG_BIBLIOTECA=") || chave(o.ativa_log, r, "ATIVA_LOG") ||
      chave(o.verso_cheque, r, "IMPRIME_VERSO_CHEQUE")) {
    return true;
  }
  // A device too long for linux_device is not taken: the tests take 100 characters and refuse 101.
  if (TRATARG_pegou_string(o.linux_device, sizeof o.linux_device, r, "LINUX_DEVICE=", kMaiusculas) != 0) {
    o.linux_device_dado = true;
    return true;
  }
  // veloc_dada records that a speed was given, so a given speed can be told from the zeroed
  // default.
  if (inteiro(o.veloc_serial, r, "VELOC_SERIAL=")) {
    o.veloc_dada = true;
    return true;
  }
  return false;
}

// Both bounds are inclusive: na_faixa(10, 1, 10, 8) gives 10, and na_faixa(0, 1, 10, 8) gives 8.
int na_faixa(int valor, int minimo, int maximo, int padrao) {
  return valor >= minimo && valor <= maximo ? valor : padrao;
}

}  // namespace dispimp
