// One HTTP request of the parking providers, and the helpers of their answer readers.
#include "http.h"

#include <cstdio>
#include <ctime>

#include "pvdynstr.h"

namespace fimtrn::http {

// corpo is cleared first, so every failure returns with an empty body.
int pede(const char *prefixo, int operacao, const std::function<bool(ZURL *)> &prepara, std::string &corpo) {
    corpo.clear();
    STRDINAM *resposta = nullptr;
    if (STRDINAM_cria(&resposta) != 0 || resposta == nullptr) return ZURL_ERRO_STRDINAM;
    ZURL *z = nullptr;
    int rc = ZURL_cria(&z, 0);
    if (rc == 0) {
        ZURL_carrega_configs(z, prefixo, ".CFG", 1, operacao, 99);
        // When prepara gives up, the request is never performed and -1 is returned.
        rc = prepara(z) ? ZURL_exec_string(z, resposta) : -1;
        ZURL_destroi(z);
    }
    // The body is assigned with its explicit length, so any NULs inside it are kept.
    if (rc == 0) corpo.assign(STRDINAM_str(resposta), static_cast<size_t>(STRDINAM_tam(resposta)));
    // The answer buffer is freed on every path after it is created, including a failed client
    // creation.
    STRDINAM_destroi(resposta);
    return rc;
}

bool texto(ZXML *h, int slot, const char *nome, char *destino, size_t tamanho) {
    // destino is emptied before the call and again after a failure, so no partial text remains.
    destino[0] = '\0';
    if (ZXML_extrai_UTF8_texto_de_tag(h, slot, nome, destino, static_cast<int>(tamanho), 0) == 0) return true;
    destino[0] = '\0';
    return false;
}

bool inteiro(ZXML *h, int slot, const char *nome, uint32_t *valor) {
    uint8_t b[4] = {};
    // Four bytes are assembled least significant first, so {0x10, 0x27, 0, 0} gives 10000. On
    // failure *valor is left unchanged.
    if (ZXML_extrai_UTF8_binario(h, slot, nome, b, 4) != 0) return false;
    *valor = static_cast<uint32_t>(b[0]) | static_cast<uint32_t>(b[1]) << 8 | static_cast<uint32_t>(b[2]) << 16 |
             static_cast<uint32_t>(b[3]) << 24;
    return true;
}

bool quantia(ZXML *h, int slot, const char *nome, uint8_t *valor) {
    return ZXML_extrai_UTF8_valor(h, slot, nome, valor) == 0;
}

std::string segmento(const char *texto) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string s;
    // A null text encodes as "". Example: "AB 1/2" becomes "AB%201%2F2".
    for (const char *p = texto != nullptr ? texto : ""; *p != '\0'; ++p) {
        const unsigned char c = static_cast<unsigned char>(*p);
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
            c == '_' || c == '~') {
            s += static_cast<char>(c);
        } else {
            s += '%';
            s += kHex[c >> 4];
            s += kHex[c & 0x0F];
        }
    }
    return s;
}

std::string data_hora_texto(int64_t segundos) {
    // A time of zero or below, or one localtime_r cannot convert, gives "".
    if (segundos <= 0) return "";
    const time_t t = static_cast<time_t>(segundos);
    struct tm tm {};
    if (localtime_r(&t, &tm) == nullptr) return "";
    char texto[64];
    // tm_mon counts from 0 and tm_year from 1900, hence the +1 and +1900.
    std::snprintf(texto, sizeof texto, "%02d/%02d/%d %02d:%02d:%02d", tm.tm_mday, tm.tm_mon + 1, tm.tm_year + 1900,
                  tm.tm_hour, tm.tm_min, tm.tm_sec);
    return texto;
}

}  // namespace fimtrn::http
