// Records packed into bit streams by a descriptor of field widths, least or most significant bit first.
#include "pvfields.h"

#include <cstring>

#include "fields_internal.h"
#include "pvdynstr.h"

namespace {

// Fields wider than this are printed as "muitos bits" by depura_conteudo, since their value is
// gathered into eight bytes.
constexpr int kMaxBitsValor = 64;

// Where bit k of a buffer lies: plain streams count from the low bit of each byte, big ones from the high bit.
struct Ordem {
    bool big;
};

constexpr Ordem kPlana{false};
constexpr Ordem kBig{true};

// Bit k is bit k%8 of byte k/8: for k=10 that is byte 1, mask 0x04 plain and 0x20 big.
uint8_t mascara(const Ordem &o, int64_t k) {
    const int b = static_cast<int>(k % 8);
    return static_cast<uint8_t>(1u << (o.big ? 7 - b : b));
}

// A negative position reads as a clear bit.
bool testa(const Ordem &o, const void *buffer, int64_t k) {
    return k >= 0 && (static_cast<const uint8_t *>(buffer)[k / 8] & mascara(o, k)) != 0;
}

// A negative position is ignored.
void muda(const Ordem &o, void *buffer, int64_t k, bool ligado) {
    if (k < 0) return;
    auto *p = static_cast<uint8_t *>(buffer) + k / 8;
    *p = static_cast<uint8_t>(ligado ? (*p | mascara(o, k)) : (*p & ~mascara(o, k)));
}

// Stream bit that holds bit i of a field of the given width starting at pos.
int64_t bit_no_fluxo(const Ordem &o, int64_t pos, int width, int i) {
    // Plain streams put field bit 0 first; big ones put the field's top bit first. For pos 3,
    // width 4, field bit 0 lands on stream bit 3 plain and 6 big.
    return o.big ? pos + width - 1 - i : pos + i;
}

// A field's own storage is read and written least significant bit first.
bool bit_do_campo(const void *field, int i) { return (static_cast<const uint8_t *>(field)[i / 8] >> (i % 8)) & 1; }

// Same byte and bit as bit_do_campo, so a field's bytes are read and written with the same
// low-first order.
void muda_bit_do_campo(void *field, int i, bool ligado) {
    auto *p = static_cast<uint8_t *>(field) + i / 8;
    *p = static_cast<uint8_t>(ligado ? (*p | (1u << (i % 8))) : (*p & ~(1u << (i % 8))));
}

// Only the width bits from pos are changed, so fields can be packed one by one into a shared
// stream.
void monta_campo(const Ordem &o, const void *field, void *stream, int pos, int width) {
    for (int i = 0; i < width; ++i) muda(o, stream, bit_no_fluxo(o, pos, width, i), bit_do_campo(field, i));
}

// Field bits above width are left as they were, which is why depura_conteudo clears its eight-byte
// buffer before each extraction.
void extrai_campo(const Ordem &o, void *field, const void *stream, int pos, int width) {
    for (int i = 0; i < width; ++i) muda_bit_do_campo(field, i, testa(o, stream, bit_no_fluxo(o, pos, width, i)));
}

// The descriptor ends at the first entry whose bits is not positive; each field starts where the
// previous ended, so widths 3, 5, 4 start at 0, 3, 8.
template <typename Acao>
void para_cada_campo(const ZBTFIELD_CAMPO *descriptor, Acao acao) {
    int pos = 0;
    for (int i = 0; descriptor[i].bits > 0; ++i) {
        acao(i, descriptor[i], pos);
        pos += descriptor[i].bits;
    }
}

// deslocamento is the byte offset of each field inside the record.
void monta_dados(const Ordem &o, void *stream, const ZBTFIELD_CAMPO *descriptor, const void *record) {
    const auto *r = static_cast<const uint8_t *>(record);
    para_cada_campo(descriptor, [&](int, const ZBTFIELD_CAMPO &c, int pos) {
        monta_campo(o, r + c.deslocamento, stream, pos, c.bits);
    });
}

void extrai_dados(const Ordem &o, void *record, const void *stream, const ZBTFIELD_CAMPO *descriptor) {
    auto *r = static_cast<uint8_t *>(record);
    para_cada_campo(descriptor, [&](int, const ZBTFIELD_CAMPO &c, int pos) {
        extrai_campo(o, r + c.deslocamento, stream, pos, c.bits);
    });
}

// Copies at most size bytes of the text into out; out stays empty when the text could not be built.
template <typename Monta>
int depura(char *out, int size, Monta monta) {
    // Nothing is built when there is nowhere to write.
    if (out == nullptr || size <= 0) return 0;
    out[0] = '\0';
    STRDINAM *s = nullptr;
    int rc = STRDINAM_cria(&s);
    // A failure to create the text is passed back as is, with out left empty.
    if (rc != 0) return rc;
    rc = monta(s);
    if (rc == 0) {
        const char *texto = STRDINAM_str(s);
        const size_t len = std::strlen(texto);
        const size_t tamanho = static_cast<size_t>(size);
        // When the text is shorter than size it is copied with its terminator.
        std::memcpy(out, texto, len < tamanho ? len + 1 : tamanho);
    }
    STRDINAM_destroi(s);
    return rc;
}

int depura_binario(const Ordem &o, char *out, int size, const void *stream, const ZBTFIELD_CAMPO *descriptor) {
    return depura(out, size, [&](STRDINAM *s) {
        int rc = 0;
        para_cada_campo(descriptor, [&](int, const ZBTFIELD_CAMPO &c, int pos) {
            // Prints stream bits in stream order, a '.' after each field: widths 3 and 2 give text
            // like "101.01.". The loop stops at the first failing putc.
            for (int i = 0; i < c.bits && rc == 0; ++i) rc = STRDINAM_putc(s, testa(o, stream, pos + int64_t{i}) ? '1' : '0');
            if (rc == 0) rc = STRDINAM_putc(s, '.');
        });
        return rc;
    });
}

int depura_conteudo(const Ordem &o, char *out, int size, const void *stream, const ZBTFIELD_CAMPO *descriptor) {
    return depura(out, size, [&](STRDINAM *s) {
        int rc = 0;
        para_cada_campo(descriptor, [&](int i, const ZBTFIELD_CAMPO &c, int pos) {
            // After a failure the remaining fields are skipped and rc is kept.
            if (rc != 0) return;
            char valor[24] = "muitos bits";
            if (c.bits <= kMaxBitsValor) {
                uint8_t campo[8] = {};
                extrai_campo(o, campo, stream, pos, c.bits);
                uint64_t v = pvfields::le_bytes(campo, 8);
                // Decimal digits are written backwards from the end of the 24-byte buffer; 64 bits
                // need at most 20 digits.
                char *p = valor + sizeof valor - 1;
                *p = '\0';
                do {
                    *--p = static_cast<char>('0' + v % 10);
                    v /= 10;
                } while (v != 0);
                // Moves the digits and terminator to the start of valor.
                std::memmove(valor, p, std::strlen(p) + 1);
            }
            // Fields print as "[0;3b]=5 [1;2b]=1", a blank before each but the first.
            rc = STRDINAM_printf(s, "%s[%d;%db]=%s", i == 0 ? "" : " ", i, c.bits, valor);
        });
        return rc;
    });
}

}  // namespace

// Sums the widths up to the terminating entry.
int ZBTFIELD_total_de_bits(const ZBTFIELD_CAMPO *descriptor) {
    int total = 0;
    para_cada_campo(descriptor, [&](int, const ZBTFIELD_CAMPO &c, int) { total += c.bits; });
    return total;
}

// Rounds up to whole bytes: 13 bits need 2.
int ZBTFIELD_total_de_bytes(const ZBTFIELD_CAMPO *descriptor) { return (ZBTFIELD_total_de_bits(descriptor) + 7) / 8; }

void ZBTFIELD_monta_dados(void *stream, const ZBTFIELD_CAMPO *descriptor, const void *record) {
    monta_dados(kPlana, stream, descriptor, record);
}

void ZBTFIELD_big_monta_dados(void *stream, const ZBTFIELD_CAMPO *descriptor, const void *record) {
    monta_dados(kBig, stream, descriptor, record);
}

void ZBTFIELD_extrai_dados(void *record, const void *stream, const ZBTFIELD_CAMPO *descriptor) {
    extrai_dados(kPlana, record, stream, descriptor);
}

void ZBTFIELD_big_extrai_dados(void *record, const void *stream, const ZBTFIELD_CAMPO *descriptor) {
    extrai_dados(kBig, record, stream, descriptor);
}

void ZBTFIELD_monta_campo(const void *field, void *stream, int pos, int width) {
    monta_campo(kPlana, field, stream, pos, width);
}

void ZBTFIELD_big_monta_campo(const void *field, void *stream, int pos, int width) {
    monta_campo(kBig, field, stream, pos, width);
}

void ZBTFIELD_extrai_campo(void *field, const void *stream, int pos, int width) {
    extrai_campo(kPlana, field, stream, pos, width);
}

void ZBTFIELD_big_extrai_campo(void *field, const void *stream, int pos, int width) {
    extrai_campo(kBig, field, stream, pos, width);
}

// Single-bit access through the same position rules as whole fields.
void ZBTFIELD_seta_bit(void *buffer, int pos) { muda(kPlana, buffer, pos, true); }
void ZBTFIELD_reseta_bit(void *buffer, int pos) { muda(kPlana, buffer, pos, false); }
void ZBTFIELD_big_seta_bit(void *buffer, int pos) { muda(kBig, buffer, pos, true); }
void ZBTFIELD_big_reseta_bit(void *buffer, int pos) { muda(kBig, buffer, pos, false); }
int ZBTFIELD_testa_bit(const void *buffer, int pos) { return testa(kPlana, buffer, pos) ? 1 : 0; }
int ZBTFIELD_big_testa_bit(const void *buffer, int pos) { return testa(kBig, buffer, pos) ? 1 : 0; }

int ZBTFIELD_depura_binario(char *out, int size, const void *stream, const ZBTFIELD_CAMPO *descriptor) {
    return depura_binario(kPlana, out, size, stream, descriptor);
}

int ZBTFIELD_big_depura_binario(char *out, int size, const void *stream, const ZBTFIELD_CAMPO *descriptor) {
    return depura_binario(kBig, out, size, stream, descriptor);
}

int ZBTFIELD_depura_conteudo(char *out, int size, const void *stream, const ZBTFIELD_CAMPO *descriptor) {
    return depura_conteudo(kPlana, out, size, stream, descriptor);
}

int ZBTFIELD_big_depura_conteudo(char *out, int size, const void *stream, const ZBTFIELD_CAMPO *descriptor) {
    return depura_conteudo(kBig, out, size, stream, descriptor);
}
