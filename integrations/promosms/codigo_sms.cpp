// SMS codes: the sale numbers and the chances with a modulus-11 check digit, one DES block (big-endian) under
// the campaign's key, written in hexadecimal with the byte order and substitutions of codigo_sms.h.
#include "codigo_sms.h"

#include "cryptokit.h"
#include "pvvalue.h"

#include <openssl/crypto.h>

#include <cstdio>
#include <cstring>
#include <ctime>

namespace pvpromosms {
namespace {

constexpr int64_t kUnidadesPorChance = 700;
constexpr int64_t kMaximoDeUnidades = 698600;
constexpr size_t kTamLinhaChave = 10;
constexpr size_t kTamPrefixo = 2;
constexpr size_t kTamChave = 7;

// Today's local date as the campaigns' last days are written.
long hoje() {
    const time_t agora = std::time(nullptr);
    std::tm t{};
    localtime_r(&agora, &t);
    return static_cast<long>(t.tm_year) * 10000 + t.tm_mon * 100 + t.tm_mday;
}

// Weights 2 to 9 from the rightmost digit leftwards, again from 2; remainders 0 and 1 give 0.
char digito_mod11(const char *digitos, size_t n) {
    unsigned soma = 0, peso = 2;
    for (size_t i = n; i-- > 0;) {
        soma += static_cast<unsigned>(digitos[i] - '0') * peso;
        peso = peso == 9 ? 2 : peso + 1;
    }
    const unsigned r = soma % 11;
    return static_cast<char>('0' + (r < 2 ? 0 : 11 - r));
}

// The first line of a small file, without its line end, up to n characters ("" when the file is missing).
void primeira_linha(const char *arquivo, char *linha, size_t n) {
    size_t i = 0;
    if (std::FILE *f = std::fopen(arquivo, "rb")) {
        for (int c; i < n && (c = std::fgetc(f)) != EOF && c != '\n' && c != '\r';) linha[i++] = static_cast<char>(c);
        std::fclose(f);
    }
    linha[i] = '\0';
}

// "N" without a client, "Y" for one whose text starts with a digit, else that first character.
char flag_do_cliente(const char *cliente) {
    if (cliente[0] == '\0') return 'N';
    if (cliente[0] >= '0' && cliente[0] <= '9') return 'Y';
    return cliente[0];
}

}  // namespace

int codigo_sms(const Campanha &c, uint32_t primeiro, uint32_t segundo, uint32_t terceiro, int64_t unidades,
               char flag, const char *linha_chave, char *codigo) {
    if (hoje() > c.ultimo_dia) return -8;
    if (linha_chave == nullptr || codigo == nullptr) return -100;
    if (unidades > kMaximoDeUnidades) return -4;
    if (unidades < kUnidadesPorChance) return 0;
    if (segundo > 999) return -3;
    if (primeiro > 9999) return -2;
    if (terceiro > 999999) return -1;
    if (std::strlen(linha_chave) < kTamPrefixo + kTamChave) return -6;
    if (flag != 'N' && !(flag == 'Y' && c.aceita_y)) return -5;

    const int chances = static_cast<int>(unidades / kUnidadesPorChance) + (flag == 'Y' ? 1 : 0);
    char digitos[20];
    std::snprintf(digitos, sizeof digitos, "%04u%03u%06u%03d%02d", static_cast<unsigned>(primeiro),
                  static_cast<unsigned>(segundo), static_cast<unsigned>(terceiro), chances, c.tipo);
    digitos[18] = digito_mod11(digitos, 18);
    digitos[19] = '\0';

    uint64_t numero = 0;
    for (size_t i = 0; i < 19; ++i) numero = numero * 10 + static_cast<uint64_t>(digitos[i] - '0');
    uint8_t claro[8], cifrado[8], chave[8] = {};
    for (int i = 7; i >= 0; --i, numero >>= 8) claro[i] = static_cast<uint8_t>(numero);
    std::memcpy(chave, linha_chave + kTamPrefixo, kTamChave);
    const bool cifrou = pvcripto::des_ecb(chave, claro, cifrado, 1, true);
    OPENSSL_cleanse(chave, sizeof chave);
    if (!cifrou) return -100;

    std::snprintf(codigo, kTamCodigo + 1, "%.2s%c%02X%02X%02X%02X%02X%02X%02X%02X", linha_chave,
                  flag == 'Y' ? c.letra_y : c.letra_n, cifrado[kOrdemDosBytes[0]], cifrado[kOrdemDosBytes[1]],
                  cifrado[kOrdemDosBytes[2]], cifrado[kOrdemDosBytes[3]], cifrado[kOrdemDosBytes[4]],
                  cifrado[kOrdemDosBytes[5]], cifrado[kOrdemDosBytes[6]], cifrado[kOrdemDosBytes[7]]);
    for (size_t i = kInicioDosDigitos; i < kTamCodigo; ++i)
        for (const Troca &t : kTrocas)
            if (codigo[i] == t.de) {
                codigo[i] = t.para;
                break;
            }
    return 1;
}

int aplica(const Campanha &c, int *resultado, char *texto, uint32_t primeiro, uint32_t segundo, uint32_t terceiro,
           const uint8_t valor[6], const char *cliente) {
    if (resultado == nullptr) return 0;
    // The value's exact unit count: a text of 12 digits would drop the higher digits of a very large amount.
    uint8_t operando[8];
    VALORMi_conv_para_operando(operando, valor);
    int64_t unidades = 0;
    for (int i = 7; i >= 0; --i) unidades = static_cast<int64_t>(static_cast<uint64_t>(unidades) << 8 | operando[i]);

    char linha_chave[kTamLinhaChave + 1];
    primeira_linha(c.arquivo_chave, linha_chave, kTamLinhaChave);
    char codigo[kTamCodigo + 1];
    const bool falta = texto == nullptr || cliente == nullptr;
    const int rc = codigo_sms(c, primeiro, segundo, terceiro, unidades, falta ? 'N' : flag_do_cliente(cliente),
                              falta ? nullptr : linha_chave, codigo);
    OPENSSL_cleanse(linha_chave, sizeof linha_chave);
    *resultado = rc;
    if (rc != 1) return 0;

    char linha[161];
    primeira_linha(c.arquivo_texto, linha, c.tam_texto);
    const char *escolhido = c.texto == Texto::conforme_o_arquivo ? (linha[0] == '1' ? c.texto_curto : c.texto_longo)
                                                                  : (linha[0] != '\0' ? linha : c.texto_curto);
    char marca[20];
    primeira_linha(c.arquivo_marca, marca, 19);
    std::snprintf(texto, kTamTexto, "%s%s%s", escolhido, marca[0] == '1' ? "\n\xF9" : "", codigo);
    return 1;
}

}  // namespace pvpromosms
