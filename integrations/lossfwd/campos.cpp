// The two ways every back end reads a field of an action's JSON objects, numbers read from texts, and the
// action names.
#include <cstring>

#include "pvfields.h"
#include "textos.h"

namespace lossfwd {

namespace {

// Gives null before any lookup when the object or the field name is null; otherwise it returns
// whatever the JSON library's member lookup returns.
ZJSON *campo_de(const ZJSON *objeto, const char *campo) {
    if (objeto == nullptr || campo == nullptr) return nullptr;
    return ZJSON_pega_item_de_objeto(objeto, campo);
}

// The field as the 16-byte quantity the number reading starts from: its kind decides, as the two's
// complement over all 16 bytes for a negative integer.
bool quantidade_de(ZJSON *no, uint8_t q[16]) {
    // Zeroed first, so false yields 0 and true yields 1 with only byte 0 set. A kind that returns
    // false also leaves q all zero.
    std::memset(q, 0, 16);
    switch (ZJSON_tipo(no)) {
        case ZJSON_TIPO_FALSE:
            return true;
        case ZJSON_TIPO_TRUE:
            q[0] = 1;
            return true;
        case ZJSON_TIPO_INTEIRO:
        case ZJSON_TIPO_NEGATIVO: {
            std::memcpy(q, ZJSON_conteudo_pbinq16(no), 16);
            // A negative stores its magnitude, so this negates it. Each byte is inverted and a
            // carry that starts at 1 is added, from the least significant byte q[0] upward. For
            // example, 5 (05 00 … 00) becomes FB FF … FF, which is -5.
            if (ZJSON_tipo(no) == ZJSON_TIPO_NEGATIVO) {
                unsigned vai = 1;
                for (int i = 0; i < 16; ++i) {
                    const unsigned b = static_cast<uint8_t>(~q[i]) + vai;
                    q[i] = static_cast<uint8_t>(b);
                    vai = b >> 8;
                }
            }
            return true;
        }
        case ZJSON_TIPO_STRING:
        case ZJSON_TIPO_FIXO: {
            // A string with no content is read as the empty text before BINQ16_atob turns it into
            // the quantity.
            const char *texto = ZJSON_conteudo_pstring(no);
            BINQ16_atob(q, texto != nullptr ? texto : "");
            return true;
        }
        // Any other kind gives false, and callers then leave their output untouched.
        default:
            return false;
    }
}

// Builds a value from the lowest `bytes` bytes, with q[0] as the least significant. For example, q
// = {0x34, 0x12, …} with bytes 2 gives 0x1234. At most 8 bytes fit.
uint64_t baixos(const uint8_t q[16], int bytes) {
    uint64_t v = 0;
    for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | q[i];
    return v;
}

}  // namespace

bool le_int32(const ZJSON *objeto, const char *campo, int32_t *valor) {
    uint8_t q[16];
    // Keeps only the low 4 bytes, so 2^32 + 7 reads as 7, and -5 (FB FF FF FF) reads back as -5.
    // On failure *valor is not written.
    if (!quantidade_de(campo_de(objeto, campo), q)) return false;
    *valor = static_cast<int32_t>(static_cast<uint32_t>(baixos(q, 4)));
    return true;
}

// Same as le_int32 with the low 8 bytes.
bool le_int64(const ZJSON *objeto, const char *campo, int64_t *valor) {
    uint8_t q[16];
    if (!quantidade_de(campo_de(objeto, campo), q)) return false;
    *valor = static_cast<int64_t>(baixos(q, 8));
    return true;
}

// Booleans become "0" or "1", and strings are taken as they are. Integers are written in decimal,
// with "-" put in front of a negative's magnitude. Any other kind gives false and leaves *texto
// unchanged.
bool le_texto(const ZJSON *objeto, const char *campo, int maximo, std::string *texto) {
    ZJSON *no = campo_de(objeto, campo);
    std::string t;
    switch (ZJSON_tipo(no)) {
        case ZJSON_TIPO_FALSE:
            t = "0";
            break;
        case ZJSON_TIPO_TRUE:
            t = "1";
            break;
        case ZJSON_TIPO_STRING:
        case ZJSON_TIPO_FIXO: {
            const char *s = ZJSON_conteudo_pstring(no);
            t = s != nullptr ? s : "";
            break;
        }
        case ZJSON_TIPO_INTEIRO:
        case ZJSON_TIPO_NEGATIVO: {
            char digitos[PVFIELDS_DIGITOS_BINQ21 + 8];
            BINQ16_btoa(digitos, ZJSON_conteudo_pbinq16(no));
            t = ZJSON_tipo(no) == ZJSON_TIPO_NEGATIVO ? std::string("-") + digitos : digitos;
            break;
        }
        default:
            return false;
    }
    // The cut counts bytes, and a maximo of zero or less gives the empty text. For example, maximo
    // 4 turns "12345" into "1234".
    const size_t cabe = maximo > 0 ? static_cast<size_t>(maximo) : 0;
    if (t.size() > cabe) t.resize(cabe);
    *texto = t;
    return true;
}

// padrao is returned only when le_texto fails, and it is not cut to maximo.
std::string texto_ou(const ZJSON *objeto, const char *campo, int maximo, const char *padrao) {
    std::string t;
    return le_texto(objeto, campo, maximo, &t) ? t : std::string(padrao);
}

// Skips leading spaces and tabs, then reads an optional sign, digits, and an optional '.' with
// fraction digits. It stops at the first other character and reads no exponent. For example,
// "-12.5x" gives -12.5, and the empty text gives 0.
double real_de_texto(const std::string &texto) {
    const char *p = texto.c_str();
    while (*p == ' ' || *p == '\t') ++p;
    bool negativo = false;
    if (*p == '+' || *p == '-') negativo = *p++ == '-';
    double v = 0;
    for (; *p >= '0' && *p <= '9'; ++p) v = v * 10 + (*p - '0');
    if (*p == '.') {
        double peso = 0.1;
        for (++p; *p >= '0' && *p <= '9'; ++p, peso /= 10) v += (*p - '0') * peso;
    }
    return negativo ? -v : v;
}

// Stops at the first character that is not a digit. The magnitude is held at INT32_MAX before the
// sign is applied, so "-99999999999" gives -2147483647 and "77a" gives 77.
int32_t inteiro_de_texto(const std::string &texto) {
    const char *p = texto.c_str();
    while (*p == ' ' || *p == '\t') ++p;
    bool negativo = false;
    if (*p == '+' || *p == '-') negativo = *p++ == '-';
    int64_t v = 0;
    for (; *p >= '0' && *p <= '9'; ++p) {
        v = v * 10 + (*p - '0');
        if (v > INT32_MAX) v = INT32_MAX;  // a longer number stays at the largest one
    }
    return static_cast<int32_t>(negativo ? -v : v);
}

// A null text gives 0, and so does a text that starts with a non-digit. For example, "8080x" gives
// 8080. Longer numbers wrap modulo 2^32.
uint32_t digitos_iniciais(const char *texto) {
    uint32_t v = 0;
    for (const char *p = texto; p != nullptr && *p >= '0' && *p <= '9'; ++p)
        v = v * 10u + static_cast<uint32_t>(*p - '0');
    return v;
}

// True only for a non-empty text made entirely of '0' to '9'; a sign or a space makes it false.
bool so_digitos(const char *texto) {
    if (texto == nullptr || *texto == '\0') return false;
    for (const char *p = texto; *p != '\0'; ++p)
        if (*p < '0' || *p > '9') return false;
    return true;
}

// Returns the entry at position n for code n, so the list must follow the numbering of the codes.
// Codes above kUltimaAcao give null.
const char *nome_da_acao(unsigned acao) {
    static const char *const kNomes[kUltimaAcao + 1] = {
        "ZPPERDAS_ACAO_NENHUMA",         "ZPPERDAS_ACAO_ABERT_CAIXA",      "ZPPERDAS_ACAO_FECHA_CAIXA",
        "ZPPERDAS_ACAO_FUNDO_CAIXA",     "ZPPERDAS_ACAO_SANGR_CAIXA",      "ZPPERDAS_ACAO_TIPO_CAIXA",
        "ZPPERDAS_ACAO_TIPO_OPERACAO",   "ZPPERDAS_ACAO_EVENTO_PDV",       "ZPPERDAS_ACAO_ABERT_CUPOM",
        "ZPPERDAS_ACAO_FECHA_CUPOM",     "ZPPERDAS_ACAO_CANC_CUPOM",       "ZPPERDAS_ACAO_CANC_VENDA",
        "ZPPERDAS_ACAO_IDENT_CLIENTE",   "ZPPERDAS_ACAO_DESC_CUPOM",       "ZPPERDAS_ACAO_IDENT_VENDEDOR",
        "ZPPERDAS_ACAO_IDENT_AUTORIZ",   "ZPPERDAS_ACAO_CANC_ITEM",        "ZPPERDAS_ACAO_INCLUSAO_ITEM",
        "ZPPERDAS_ACAO_CONSULTA_ITEM",   "ZPPERDAS_ACAO_DESC_ITEM",        "ZPPERDAS_ACAO_DEPTO_ITEM",
        "ZPPERDAS_ACAO_PAGAMENTO",       "ZPPERDAS_ACAO_TROCO",            "ZPPERDAS_ACAO_ABERT_GAVETA",
        "ZPPERDAS_ACAO_ITEM_NAO_CADAST", "ZPPERDAS_ACAO_LIBER_MANUAL_ITEM", "ZPPERDAS_ACAO_SUBTOTAL",
        "ZPPERDAS_ACAO_PESO_BALANCA",    "ZPPERDAS_ACAO_ACRESCIMO_ITEM",   "ZPPERDAS_ACAO_ACRESCIMO_CUPOM",
        "ZPPERDAS_ACAO_LIBERAR_PGTO"};
    return acao <= kUltimaAcao ? kNomes[acao] : nullptr;
}

}  // namespace lossfwd
