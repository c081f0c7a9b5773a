// Typed extractors of object members into the packed field types, and the date and Base64 members.
#include "pvjson.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "json_internal.h"
#include "pvbase64.h"
#include "pvfields.h"
#include "pvvalue.h"
#include "pvvalue4.h"

namespace {

// Date texts are read from at most this many characters of the member.
constexpr int kTextoData = 19;

// The numeric extractors' accepted set: texts of types 3, 9, 10 and the digits of 6 (and of 7 when allowed).
const char *texto_numerico(const ZJSON *no, bool aceita_negativo, char *buffer) {
    if (no == nullptr) return nullptr;
    switch (no->tipo) {
        case ZJSON_TIPO_STRING:
        case ZJSON_TIPO_FLOAT_STRING:
        case ZJSON_TIPO_FIXO: return no->valor.texto;
        case ZJSON_TIPO_NEGATIVO:
            if (!aceita_negativo) return nullptr;
            return pvjson::texto_inteiro(no, buffer);
        case ZJSON_TIPO_INTEIRO: return pvjson::texto_inteiro(no, buffer);
        default: return nullptr;
    }
}

// Hands the member's number text to converte (destination, text); 1 when it was accepted.
template <typename Conversor>
int extrai_numero(const ZJSON *objeto, const char *chave, bool aceita_negativo, void *destino, Conversor converte) {
    // The integer text may be written into this buffer and texto then points into it, so the
    // conversion has to run before the function returns.
    char buffer[pvjson::kTextoInteiro];
    const char *texto = texto_numerico(ZJSON_pega_item_de_objeto(objeto, chave), aceita_negativo, buffer);
    // A missing member, a refused type or a null destination gives 0 without calling converte.
    if (texto == nullptr || destino == nullptr) return 0;
    converte(destino, texto);
    return 1;
}

// The text the string extractor gives for types 0, 1, 3, 10, 6 and 7; nullptr for the others. Integers are
// written into buffer (kTextoInteiro bytes).
const char *texto_de_string(const ZJSON *no, char *buffer) {
    if (no == nullptr) return nullptr;
    // Booleans come back as "0" and "1". Float-string nodes are refused here, although the numeric
    // extractors accept them.
    switch (no->tipo) {
        case ZJSON_TIPO_FALSE: return "0";
        case ZJSON_TIPO_TRUE: return "1";
        case ZJSON_TIPO_STRING:
        case ZJSON_TIPO_FIXO: return no->valor.texto;
        case ZJSON_TIPO_INTEIRO:
        case ZJSON_TIPO_NEGATIVO: return pvjson::texto_inteiro(no, buffer);
        default: return nullptr;
    }
}

void adiciona_string(ZJSON *objeto, const char *chave, const char *texto) {
    if (objeto == nullptr) return;
    ZJSON *item = ZJSON_cria_String(texto);
    // The new node is destroyed only when adding it fails, so a successful add leaves it with
    // objeto.
    if (item != nullptr && ZJSON_adiciona_item(objeto, chave, item) == 0) ZJSON_destroi(item);
}

// The member's text as ZJSON_extraiu_string gives it, cut to kTextoData - 1 characters; nullptr when refused.
const char *texto_de_data(const ZJSON *objeto, const char *chave, char *texto, size_t minimo) {
    // The kTextoData-byte buffer holds at most 18 characters. The length check then refuses texts
    // shorter than minimo; for example, an 8-character text asked for with minimo 10 gives
    // nullptr.
    if (ZJSON_extraiu_string(objeto, chave, texto, kTextoData) == 0) return nullptr;
    return std::strlen(texto) >= minimo ? texto : nullptr;
}

// Callers pass n of 2 or 4, always inside the length texto_de_data checked. atoi reads the leading
// digits, so "07" gives 7.
int le_digitos(const char *texto, size_t inicio, size_t n) {
    char parte[8];
    std::memcpy(parte, texto + inicio, n);
    parte[n] = '\0';
    return std::atoi(parte);
}

}  // namespace

int ZJSON_extraiu_string(const ZJSON *objeto, const char *chave, char *destino, int tamanho) {
    char buffer[pvjson::kTextoInteiro];
    const char *texto = texto_de_string(ZJSON_pega_item_de_objeto(objeto, chave), buffer);
    if (texto == nullptr || destino == nullptr || tamanho < 1) return 0;
    // For example, tamanho 5 and the text "abcdefg" copy "abcd" and its NUL. A tamanho of 1 writes
    // only the NUL.
    const size_t n = strnlen(texto, static_cast<size_t>(tamanho) - 1);
    std::memmove(destino, texto, n);
    destino[n] = '\0';
    return 1;
}

int ZJSON_extraiu_base64_de_objeto(const ZJSON *objeto, const char *chave, void *destino, int capacidade,
                                   int *len) {
    char buffer[pvjson::kTextoInteiro];
    // Any text texto_de_string gives is decoded, including the "0"/"1" of booleans and integer
    // digits.
    const char *texto = texto_de_string(ZJSON_pega_item_de_objeto(objeto, chave), buffer);
    if (texto == nullptr || destino == nullptr) return 0;
    int n = 0;
    // A nonzero result from ZBASE64_decodifica is taken as failure, and *len is then left
    // untouched.
    if (ZBASE64_decodifica(destino, capacidade, &n, texto) != 0) return 0;
    if (len != nullptr) *len = n;
    return 1;
}

int ZJSON_extraiu_valorm(const ZJSON *objeto, const char *chave, void *valor) {
    // This extractor and ZJSON_extraiu_valor4m accept negative integers. The percentage extractors
    // below pass false and refuse them.
    return extrai_numero(objeto, chave, true, valor, [](void *v, const char *t) { _VALOR_atov(v, t); });
}

int ZJSON_extraiu_valor4m(const ZJSON *objeto, const char *chave, void *valor) {
    return extrai_numero(objeto, chave, true, valor, [](void *v, const char *t) { VALOR4M_atov(v, t); });
}

int ZJSON_extraiu_porc2(const ZJSON *objeto, const char *chave, void *porc) {
    return extrai_numero(objeto, chave, false, porc, [](void *p, const char *t) { _ato2fixo(p, t, 2); });
}

int ZJSON_extraiu_porc4(const ZJSON *objeto, const char *chave, void *porc) {
    return extrai_numero(objeto, chave, false, porc, [](void *p, const char *t) { _ato4fixo(p, t, 4); });
}

int ZJSON_extraiu_data_DD_MM_AAAA(const ZJSON *objeto, const char *chave, void *data) {
    char texto[kTextoData];
    if (data == nullptr || texto_de_data(objeto, chave, texto, 10) == nullptr) return 0;
    // Day comes from offsets 0-1, month from 3-4 and year from 6-9. The separators at offsets 2
    // and 5 are not checked. For "25/12/2023" the call is DATAC_monta(data, 25, 12, 2023).
    DATAC_monta(data, le_digitos(texto, 0, 2), le_digitos(texto, 3, 2), le_digitos(texto, 6, 4));
    return 1;
}

int ZJSON_extraiu_data_DDMMAAAA(const ZJSON *objeto, const char *chave, void *data) {
    char texto[kTextoData];
    if (data == nullptr || texto_de_data(objeto, chave, texto, 8) == nullptr) return 0;
    // Only the first 8 characters reach DATAC_atod_DDMMAAAA, so a longer text such as "2512202399"
    // is read as "25122023".
    texto[8] = '\0';
    DATAC_atod_DDMMAAAA(data, texto);
    return 1;
}

int ZJSON_extraiu_data_AAAA_MM_DD(const ZJSON *objeto, const char *chave, void *data) {
    char texto[kTextoData];
    if (data == nullptr || texto_de_data(objeto, chave, texto, 10) == nullptr) return 0;
    // For "2023-12-25" the day is read at offset 8, the month at 5 and the year at 0, giving
    // DATAC_monta(data, 25, 12, 2023).
    DATAC_monta(data, le_digitos(texto, 8, 2), le_digitos(texto, 5, 2), le_digitos(texto, 0, 4));
    return 1;
}

void ZJSON_adiciona_item_base64(ZJSON *objeto, const char *chave, const void *bytes, int len) {
    // A null bytes pointer is allowed only with len 0, which encodes to an empty text.
    if (objeto == nullptr || len < 0 || (bytes == nullptr && len > 0)) return;
    // Each 3 input bytes, rounded up, become 4 characters, plus one byte for the NUL. For example,
    // len 4 gives (6 / 3) * 4 + 1 = 9.
    const size_t tamanho = (static_cast<size_t>(len) + 2) / 3 * 4 + 1;
    // The size is passed to ZBASE64_codifica as an int, so a larger size is refused here.
    if (tamanho > static_cast<size_t>(INT32_MAX)) return;
    auto *texto = static_cast<char *>(std::malloc(tamanho));
    if (texto == nullptr) return;
    // The member is added only when ZBASE64_codifica returns 0.
    if (ZBASE64_codifica(texto, static_cast<int>(tamanho), bytes, len, 0) == 0) adiciona_string(objeto, chave, texto);
    std::free(texto);
}

void ZJSON_monta_data_editada(ZJSON *objeto, const char *chave, const void *data) {
    if (data == nullptr) return;
    char texto[32];
    adiciona_string(objeto, chave, DATAC_edita4(texto, data));
}

void ZJSON_monta_data_DDMMAAAA(ZJSON *objeto, const char *chave, const void *data) {
    if (data == nullptr) return;
    char texto[32];
    // This writes dashes between the fields, the layout ZJSON_extraiu_data_DD_MM_AAAA reads back,
    // not the 8 contiguous digits ZJSON_extraiu_data_DDMMAAAA expects.
    std::snprintf(texto, sizeof texto, "%02d-%02d-%04d", DATAC_dia(data), DATAC_mes(data), DATAC_ano1(data));
    adiciona_string(objeto, chave, texto);
}

void ZJSON_monta_data_AAAAMMDD(ZJSON *objeto, const char *chave, const void *data) {
    if (data == nullptr) return;
    char texto[32];
    // This writes the layout ZJSON_extraiu_data_AAAA_MM_DD reads back: year at offset 0, month at
    // 5, day at 8.
    std::snprintf(texto, sizeof texto, "%04d-%02d-%02d", DATAC_ano1(data), DATAC_mes(data), DATAC_dia(data));
    adiciona_string(objeto, chave, texto);
}
