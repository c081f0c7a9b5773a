// The CMC-7 line of a cheque from the fields of the Perto printer's answer, with its three check digits.
#include <cstring>

#include "cheque_internal.h"

namespace cheque {

namespace {

// From the rightmost digit leftwards every other digit, the rightmost first, is doubled; the digits of the
// products are added up.
char modulo10(const char *digitos, size_t n) {
    int soma = 0;
    bool dobra = true;
    for (size_t i = n; i-- > 0;) {
        const int d = digitos[i] >= '0' && digitos[i] <= '9' ? digitos[i] - '0' : 0;
        const int p = dobra ? d * 2 : d;
        soma += p / 10 + p % 10;
        dobra = !dobra;
    }
    return static_cast<char>('0' + (10 - soma % 10) % 10);
}

}  // namespace

void monta_cmc7(const char *resposta, size_t tamanho, char (&linha)[35]) {
    // Characters 1 to 30 of the answer, blanks where it ends earlier.
    const size_t fim = strnlen(resposta, tamanho);
    char r[30];
    for (size_t i = 0; i < sizeof r; ++i) r[i] = i < fim ? resposta[i] : ' ';
    const char *banco = r + 4, *agencia = r + 7, *conta = r + 11, *numero = r + 21, *compensacao = r + 27;

    char c2_dados[10], c1_dados[7];
    for (int i = 0; i < 3; ++i) c2_dados[i] = compensacao[i];
    for (int i = 0; i < 6; ++i) c2_dados[3 + i] = numero[i];
    c2_dados[9] = '5';
    for (int i = 0; i < 3; ++i) c1_dados[i] = banco[i];
    for (int i = 0; i < 4; ++i) c1_dados[3 + i] = agencia[i];

    size_t p = 0;
    auto poe = [&](const char *texto, size_t n) {
        for (size_t i = 0; i < n; ++i) linha[p++] = texto[i];
    };
    poe("<", 1);
    poe(banco, 3);
    poe(agencia, 4);
    linha[p++] = modulo10(c2_dados, 10);
    poe("<", 1);
    poe(compensacao, 3);
    poe(numero, 6);
    poe("5>", 2);
    linha[p++] = modulo10(c1_dados, 7);
    poe(conta, 10);
    linha[p++] = modulo10(conta, 10);
    poe(":", 1);
    linha[p] = '\0';
}

}  // namespace cheque
