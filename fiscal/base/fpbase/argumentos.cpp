// The start-up arguments common to every driver, and the library's version text.
#include "pvargs.h"
#include "pvecfif.h"

namespace {

// Both comparisons ignore case. kPrefixo accepts an argument that starts with the key and yields
// the rest as its value, while kInteiro needs the whole argument to match.
constexpr int kPrefixo = TRATARG_MAIUSCULAS;
constexpr int kInteiro = TRATARG_MAIUSCULAS | TRATARG_EXATO;

bool valor_igual(const char *valor, const char *palavra) {
  return TRATARG_compara(valor, palavra, kInteiro) != nullptr;
}

// An unknown word leaves ECFIF_paridade unchanged, yet the argument still counts as taken.
void trata_paridade(const char *valor) {
  if (valor_igual(valor, "SEM")) {
    ECFIF_paridade = ECFIF_PARIDADE_NENHUMA;
  } else if (valor_igual(valor, "PAR")) {
    ECFIF_paridade = ECFIF_PARIDADE_PAR;
  } else if (valor_igual(valor, "IMPAR")) {
    ECFIF_paridade = ECFIF_PARIDADE_IMPAR;
  }
}

// Baud rates in the order of the serial layer's speed indices, from index 7 on.
constexpr long kVelocidades[] = {9600, 19200, 38400, 57600, 115200, 230400};
constexpr int kPrimeiroIndice = 7;

// The rate becomes an index from 7 on: 38400 sits at position 2, giving 9. A rate not in the list
// leaves the speed unchanged, which keeps it within 7 to 12.
void trata_velocidade(long baud) {
  for (int i = 0; i < static_cast<int>(sizeof kVelocidades / sizeof kVelocidades[0]); ++i) {
    if (kVelocidades[i] == baud) {
      ECFIF_veloc_serial = kPrimeiroIndice + i;
    }
  }
}

}  // namespace

// The argument forms are tried in order. The result is 1 whenever the key matched, even if its
// value was ignored, and 0 otherwise, so the caller can offer the argument elsewhere.
int ECFCOMUM_tratou_argumento(const char *argumento) {
  if (const char *valor = TRATARG_compara(argumento, "ECF_PARID=", kPrefixo)) {
    trata_paridade(valor);
    return 1;
  }
  long baud = 0;
  if (TRATARG_pegou_long(&baud, argumento, "ECF_VELOC=", kPrefixo)) {
    trata_velocidade(baud);
    return 1;
  }
  int modo = 0;
  if (TRATARG_pegou_int(&modo, argumento, "ECF_MODO_REDUCAO=", kPrefixo)) {
    // The reduction mode is stored as given, without a range check.
    ECFIF_modo_reducao = modo;
    return 1;
  }
  // This flag takes no value; only the exact word sets it, and nothing here clears it.
  if (TRATARG_compara(argumento, "ECF_INICIO_DIA_COM_LX", kInteiro) != nullptr) {
    ECFIF_inicio_dia_com_lx = 1;
    return 1;
  }
  return 0;
}

const char *ECFCOMUM_versao_da_biblioteca(void) {
  return ECFCOMUM_texto_id_versao;
}
