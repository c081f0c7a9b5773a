// Amounts in words: the currency words and the writer of an amount as a cheque carries it.
#include "pvinwords.h"

#include <cstddef>
#include <cstring>
#include <string_view>

// Each currency word starts with a blank so that it can be appended straight after the last number
// word.
char EXTENSO_txt_moeda_sing[EXTENSO_TAM_MOEDA] = " REAL";
char EXTENSO_txt_moeda_plur[EXTENSO_TAM_MOEDA] = " REAIS";

namespace {

// 20 digits are 18 whole digits plus 2 cents; 18 whole digits make six groups of three, one for
// each entry of the scale tables.
constexpr size_t kMaxDigitos = 20;

constexpr const char *kUnidades[10] = {"", "UM", "DOIS", "TRES", "QUATRO", "CINCO", "SEIS", "SETE", "OITO", "NOVE"};
constexpr const char *kDez[10] = {"DEZ",    "ONZE",   "DOZE",      "TREZE",     "QUATORZE",
                                  "QUINZE", "DEZESSEIS", "DEZESSETE", "DEZOITO", "DEZENOVE"};
constexpr const char *kDezenas[10] = {"",         "",          "VINTE",   "TRINTA",  "QUARENTA",
                                      "CINQUENTA", "SESSENTA", "SETENTA", "OITENTA", "NOVENTA"};
constexpr const char *kCentenas[10] = {"",           "CENTO",      "DUZENTOS",   "TREZENTOS", "QUATROCENTOS",
                                       "QUINHENTOS", "SEISCENTOS", "SETECENTOS", "OITOCENTOS", "NOVECENTOS"};
// Index: the number of groups of three digits after the group.
constexpr const char *kEscalaSing[6] = {"", " MIL", " MILHAO", " BILHAO", " TRILHAO", " QUATRILHAO"};
// The words that are the same in both tables (" MIL") do not change with the group's value.
constexpr const char *kEscalaPlur[6] = {"", " MIL", " MILHOES", " BILHOES", " TRILHOES", " QUATRILHOES"};

// Appends to the caller's buffer, silently dropping what goes beyond its capacity.
struct Escritor {
  char *buffer;
  size_t capacidade;
  size_t tamanho = 0;

  // Copying stops one byte short of capacity to keep room for the terminator, which is always
  // written. With capacity 1 the buffer gets only '\0'. A capacity of at least 1 is a
  // precondition, checked by the caller.
  void escreve(std::string_view texto) {
    for (char c : texto) {
      if (tamanho + 1 >= capacidade) {
        break;
      }
      buffer[tamanho++] = c;
    }
    buffer[tamanho] = '\0';
  }
};

// The group must hold exactly three digit characters.
int valor_do_grupo(std::string_view grupo) {
  return (grupo[0] - '0') * 100 + (grupo[1] - '0') * 10 + (grupo[2] - '0');
}

// Words of a number from 0 to 999 (nothing for 0).
void escreve_grupo(Escritor &e, int valor) {
  const int h = valor / 100;
  const int t = valor / 10 % 10;
  const int u = valor % 10;
  // Only 100 on its own is "CEM". From 101 to 199 "CENTO" is used: 121 gives "CENTO E VINTE E UM".
  if (valor == 100) {
    e.escreve("CEM");
    return;
  }
  if (h > 0) {
    e.escreve(kCentenas[h]);
    if (valor % 100 != 0) {
      e.escreve(" E ");
    }
  }
  // Ten to nineteen come from kDez by the units digit: 15 gives "QUINZE".
  if (t == 1) {
    e.escreve(kDez[u]);
  } else if (t >= 2) {
    e.escreve(kDezenas[t]);
    if (u > 0) {
      e.escreve(" E ");
      e.escreve(kUnidades[u]);
    }
  } else if (u > 0) {
    e.escreve(kUnidades[u]);
  }
}

bool so_digitos(std::string_view texto) {
  for (char c : texto) {
    if (c < '0' || c > '9') {
      return false;
    }
  }
  return true;
}

void copia_moeda(char *destino, const char *texto) {
  destino[0] = ' ';
  // At most EXTENSO_TAM_MOEDA - 2 = 20 characters, so blank, text and terminator fit in 22.
  // memmove is used because the text may lie inside destino itself, as when a caller passes
  // EXTENSO_txt_moeda_sing + 1.
  size_t n = texto != nullptr ? strnlen(texto, EXTENSO_TAM_MOEDA - 2) : 0;
  std::memmove(destino + 1, texto != nullptr ? texto : "", n);
  destino[n + 1] = '\0';
}

}  // namespace

void EXTENSO_moeda(const char *singular, const char *plural) {
  copia_moeda(EXTENSO_txt_moeda_sing, singular);
  copia_moeda(EXTENSO_txt_moeda_plur, plural);
}

char *EXTENSO_escreve_valor(char *buffer, int capacidade, const char *digitos) {
  if (buffer == nullptr || capacidade < 1) {
    return buffer;
  }
  buffer[0] = '\0';
  if (digitos == nullptr) {
    return buffer;
  }
  // strnlen stops at 21 characters, so a text that is too long is found without measuring all of
  // it.
  const std::string_view texto(digitos, strnlen(digitos, kMaxDigitos + 1));
  if (texto.empty() || texto.size() > kMaxDigitos || !so_digitos(texto)) {
    return buffer;
  }

  // Whole part left-padded to groups of three, followed by the two cent digits.
  char numero[kMaxDigitos + 4];
  // Everything but the last two digits is the whole part. For "5" there are no whole digits and
  // the cents become "05".
  const size_t digitos_inteiros = texto.size() > 2 ? texto.size() - 2 : 0;
  // The padding makes the whole part a multiple of three digits: "150000" has 4 whole digits, so 2
  // zeros are added, giving "001500", which splits into the groups "001" and "500".
  const size_t zeros = (3 - digitos_inteiros % 3) % 3;
  const size_t tam_inteiro = digitos_inteiros + zeros;
  std::memset(numero, '0', zeros);
  std::memcpy(numero + zeros, texto.data(), digitos_inteiros);
  const std::string_view inteiro(numero, tam_inteiro);
  const char centavos[2] = {texto.size() >= 2 ? texto[texto.size() - 2] : '0', texto[texto.size() - 1]};

  Escritor e{buffer, static_cast<size_t>(capacidade)};
  e.escreve("(");
  const size_t grupos = tam_inteiro / 3;
  int nao_zero = 0;
  for (size_t g = 0; g < grupos; ++g) {
    const int valor = valor_do_grupo(inteiro.substr(g * 3, 3));
    if (valor == 0) {
      continue;
    }
    ++nao_zero;
    // k is the number of groups after this one, and it picks the scale word. "001" followed by one
    // group gives " MIL".
    const size_t k = grupos - 1 - g;
    escreve_grupo(e, valor);
    // A group worth exactly 1 takes the singular: "UM MILHAO", but "DOIS MILHOES".
    e.escreve(valor == 1 ? kEscalaSing[k] : kEscalaPlur[k]);
    // A comma is written only when some later group is nonzero, so "UM MIL, QUINHENTOS REAIS" gets
    // one but "UM MILHAO DE REAIS" does not.
    for (size_t seguinte = g + 1; seguinte < grupos; ++seguinte) {
      if (valor_do_grupo(inteiro.substr(seguinte * 3, 3)) != 0) {
        e.escreve(", ");
        break;
      }
    }
  }
  if (nao_zero > 0) {
    // A whole part of three or more groups whose last six digits are zero takes " DE": "UM MILHAO
    // DE REAIS".
    if (tam_inteiro > 6 && inteiro.substr(tam_inteiro - 6) == "000000") {
      e.escreve(" DE");
      e.escreve(EXTENSO_txt_moeda_plur);
    } else if (nao_zero == 1 && inteiro.substr(tam_inteiro - 3) == "001") {
      e.escreve(EXTENSO_txt_moeda_sing);
    } else {
      e.escreve(EXTENSO_txt_moeda_plur);
    }
  }
  // Cents from 0 to 99 are worded by escreve_grupo: "01" gives "UM CENTAVO".
  const int valor_centavos = (centavos[0] - '0') * 10 + (centavos[1] - '0');
  if (valor_centavos != 0) {
    // " E " only joins cents to a nonzero whole part. An amount of all zeros gives just "()".
    if (nao_zero > 0) {
      e.escreve(" E ");
    }
    escreve_grupo(e, valor_centavos);
    e.escreve(valor_centavos == 1 ? " CENTAVO" : " CENTAVOS");
  }
  e.escreve(")");
  return buffer;
}
