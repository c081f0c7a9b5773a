// ZMensagemIso: ISO 8583 messages in their text form (message type, hexadecimal bitmaps, fixed and
// length-prefixed elements), with a readable dump and a simple saved form.
#include "soapsrv_internal.h"

#include <cstdio>
#include <cstdlib>

#define ZSOAP_FONTE "ZMensagemIso"

namespace {

constexpr int kBitsPorBloco = 64;
constexpr int kMaxBit = 128;
constexpr size_t kLinhaArquivo = 2048;

// The element format word: type letters in bits 0-4, length digits in bits 5-6, length in bits 7-16.
enum : uint32_t { Z = 1u << 0, B = 1u << 1, A = 1u << 2, N = 1u << 3, S = 1u << 4 };
constexpr uint32_t formato(uint32_t tipo, int tamanho, int digitos) {
    return tipo | static_cast<uint32_t>(digitos) << 5 | static_cast<uint32_t>(tamanho) << 7;
}
constexpr bool bits(uint32_t f) { return (f & B) != 0; }
constexpr int digitos(uint32_t f) { return static_cast<int>((f >> 5) & 3u); }
constexpr int tamanho(uint32_t f) { return static_cast<int>((f >> 7) & 0x3FFu); }

struct Elemento {
    uint32_t formato;
    const char *nome;
};

// Bits 1 to 128, as ISO 8583 names them.
constexpr Elemento kTabela[kMaxBit] = {
    {formato(B, 64, 0), "Bit map"},
    {formato(N, 19, 2), "Primary account number (PAN)"},
    {formato(N, 6, 0), "Processing code"},
    {formato(N, 12, 0), "Amount, transaction"},
    {formato(N, 12, 0), "Amount, settlement"},
    {formato(N, 12, 0), "Amount, cardholder billing"},
    {formato(N, 10, 0), "Transmission date & time"},
    {formato(N, 8, 0), "Amount, cardholder billing fee"},
    {formato(N, 8, 0), "Conversion rate, settlement"},
    {formato(N, 8, 0), "Conversion rate, cardholder billing"},
    {formato(N, 6, 0), "Systems trace audit number"},
    {formato(N, 6, 0), "Time, local transaction (hhmmss)"},
    {formato(N, 4, 0), "Date, local transaction (MMDD)"},
    {formato(N, 4, 0), "Date, expiration"},
    {formato(N, 4, 0), "Date, settlement"},
    {formato(N, 4, 0), "Date, conversion"},
    {formato(N, 4, 0), "Date, capture"},
    {formato(N, 4, 0), "Merchant type"},
    {formato(N, 3, 0), "Acquiring institution country code"},
    {formato(N, 3, 0), "PAN extended, country code"},
    {formato(N, 3, 0), "Forwarding institution. country code"},
    {formato(N, 3, 0), "Point of service entry mode"},
    {formato(N, 3, 0), "Application PAN number"},
    {formato(N, 3, 0), "Function code"},
    {formato(N, 2, 0), "Point of service condition code"},
    {formato(N, 2, 0), "Point of service capture code"},
    {formato(N, 1, 0), "Authorizing identification response length"},
    {formato(N, 8, 0), "Amount, transaction fee"},
    {formato(N, 8, 0), "Amount, settlement fee"},
    {formato(N, 8, 0), "Amount, transaction processing fee"},
    {formato(N, 8, 0), "Amount, settlement processing fee"},
    {formato(N, 11, 2), "Acquiring institution identification code"},
    {formato(N, 11, 2), "Forwarding institution identification code"},
    {formato(N, 28, 2), "Primary account number, extended"},
    {formato(Z, 37, 2), "Track 2 data"},
    {formato(N, 104, 3), "Track 3 data"},
    {formato(A | N, 12, 0), "Retrieval reference number"},
    {formato(A | N, 6, 0), "Authorization identification response"},
    {formato(A | N, 2, 0), "Response code"},
    {formato(A | N, 3, 0), "Service restriction code"},
    {formato(A | N | S, 8, 0), "Card acceptor terminal identification"},
    {formato(A | N | S, 15, 0), "Card acceptor identification code"},
    {formato(A | N | S, 40, 0), "Card acceptor name/location"},
    {formato(A | N, 25, 2), "Additional response data"},
    {formato(A | N, 76, 2), "Track 1 data"},
    {formato(A | N, 999, 3), "Additional data - ISO"},
    {formato(A | N, 999, 3), "Additional data - national"},
    {formato(A | N, 999, 3), "Additional data - private"},
    {formato(A, 3, 0), "Currency code, transaction"},
    {formato(A | N, 3, 0), "Currency code, settlement"},
    {formato(A, 3, 0), "Currency code, cardholder billing"},
    {formato(B, 64, 0), "Personal identification number data"},
    {formato(N, 18, 0), "Security related control information"},
    {formato(A | N, 120, 3), "Additional amounts"},
    {formato(A | N | S, 999, 3), "Reserved ISO"},
    {formato(A | N | S, 999, 3), "Reserved ISO"},
    {formato(A | N | S, 999, 3), "Reserved national"},
    {formato(A | N | S, 999, 3), "Reserved national"},
    {formato(A | N | S, 999, 3), "Reserved for national use"},
    {formato(A | N, 7, 1), "Advice/reason code (private reserved)"},
    {formato(A | N | S, 999, 3), "Reserved private"},
    {formato(A | N | S, 999, 3), "Reserved private"},
    {formato(A | N | S, 999, 3), "Reserved private"},
    {formato(B, 16, 0), "Message authentication code (MAC)"},
    {formato(B, 64, 0), "Bit indicator of tertiary bitmap"},
    {formato(N, 1, 0), "Settlement code"},
    {formato(N, 2, 0), "Extended payment code"},
    {formato(N, 3, 0), "Receiving institution country code"},
    {formato(N, 3, 0), "Settlement institution county code"},
    {formato(N, 3, 0), "Network management Information code"},
    {formato(N, 4, 0), "Message number"},
    {formato(A | N | S, 999, 3), "Data record"},
    {formato(N, 6, 0), "Date, action"},
    {formato(N, 10, 0), "Credits, number"},
    {formato(N, 10, 0), "Credits, reversal number"},
    {formato(N, 10, 0), "Debits, number"},
    {formato(N, 10, 0), "Debits, reversal number"},
    {formato(N, 10, 0), "Transfer number"},
    {formato(N, 10, 0), "Transfer, reversal number"},
    {formato(N, 10, 0), "Inquiries number"},
    {formato(N, 10, 0), "Authorizations, number"},
    {formato(N, 12, 0), "Credits, processing fee amount"},
    {formato(N, 12, 0), "Credits, transaction fee amount"},
    {formato(N, 12, 0), "Debits, processing fee amount"},
    {formato(N, 12, 0), "Debits, transaction fee amount"},
    {formato(N, 15, 0), "Credits, amount"},
    {formato(N, 15, 0), "Credits, reversal amount"},
    {formato(N, 15, 0), "Debits, amount"},
    {formato(N, 15, 0), "Debits, reversal amount"},
    {formato(N, 42, 0), "Original data elements"},
    {formato(A | N, 1, 0), "File update code"},
    {formato(N, 2, 0), "File security code"},
    {formato(N, 5, 0), "Response indicator"},
    {formato(A | N, 7, 0), "Service indicator"},
    {formato(A | N, 42, 0), "Replacement amounts"},
    {formato(A | N, 8, 0), "Message security code"},
    {formato(N, 16, 0), "Amount, net settlement"},
    {formato(A | N | S, 25, 0), "Payee"},
    {formato(N, 11, 2), "Settlement institution identification code"},
    {formato(N, 11, 2), "Receiving institution identification code"},
    {formato(A | N | S, 17, 0), "File name"},
    {formato(A | N | S, 28, 2), "Account identification 1"},
    {formato(A | N | S, 28, 2), "Account identification 2"},
    {formato(A | N | S, 100, 3), "Transaction description"},
    {formato(A | N | S, 999, 3), "Reserved for ISO use"},
    {formato(A | N | S, 999, 3), "Reserved for ISO use"},
    {formato(A | N | S, 999, 3), "Reserved for ISO use"},
    {formato(A | N | S, 999, 3), "Reserved for ISO use"},
    {formato(A | N | S, 999, 3), "Reserved for ISO use"},
    {formato(A | N | S, 999, 3), "Reserved for ISO use"},
    {formato(A | N | S, 999, 3), "Reserved for ISO use"},
    {formato(A | N | S, 999, 3), "Reserved for national use"},
    {formato(N, 11, 2), "Authorizing agent institution id code"},
    {formato(A | N | S, 999, 3), "Reserved for national use"},
    {formato(A | N | S, 999, 3), "Reserved for national use"},
    {formato(A | N | S, 999, 3), "Reserved for national use"},
    {formato(A | N | S, 999, 3), "Reserved for national use"},
    {formato(A | N | S, 999, 3), "Reserved for national use"},
    {formato(A | N | S, 999, 3), "Reserved for national use"},
    {formato(A | N | S, 999, 3), "Reserved for private use"},
    {formato(A | N | S, 999, 3), "Reserved for private use"},
    {formato(A | N | S, 999, 3), "Reserved for private use"},
    {formato(A | N | S, 999, 3), "Reserved for private use"},
    {formato(A | N | S, 255, 3), "Info text"},
    {formato(A | N | S, 372, 3), "Network management information"},
    {formato(A | N | S, 999, 3), "Issuer trace id"},
    {formato(A | N | S, 999, 3), "Reserved for private use"},
    {formato(B, 16, 0), "Message authentication code"},
};

// Characters an element may hold: a bit string counts bits, four to a hexadecimal character.
int caracteres(uint32_t f) { return bits(f) ? tamanho(f) / 4 : tamanho(f); }

void confere_bit(int bit) {
    if (bit < 1 || bit > kMaxBit) {
        ZContextoTry_printf("bit %d. ", bit);
        ZSOAP_THROW(ZExc_rtti, "Bit ISO 8583 fora da faixa.");
    }
}

void limpa(ZMensagemIso *m) {
    for (int i = 0; i < m->tamanho; ++i) ZliberaMemoria(m->elementos[i]);
    ZliberaMemoria(m->elementos);
    m->elementos = nullptr;
    m->tamanho = 0;
    m->transacao = 0;
}

void iso_destroi(void *eu) { limpa(static_cast<ZMensagemIso *>(eu)); }

void cresce(ZMensagemIso *m, int bits_necessarios) {
    const int novo = (bits_necessarios + kBitsPorBloco - 1) / kBitsPorBloco * kBitsPorBloco;
    if (novo <= m->tamanho) return;
    m->elementos = static_cast<char **>(ZrealocaMemoria(m->elementos, sizeof(char *) * static_cast<size_t>(novo)));
    for (int i = m->tamanho; i < novo; ++i) m->elementos[i] = nullptr;
    m->tamanho = novo;
}

// Card data never shows whole in a dump: the card number keeps its first six and last four digits, the tracks
// and the PIN block nothing.
void escreve_mascarado(ZStream *s, int bit, const char *valor) {
    const size_t n = std::strlen(valor);
    for (size_t i = 0; i < n; ++i) {
        bool oculto = false;
        if (bit == 2)
            oculto = n <= 10 || (i >= 6 && i + 4 < n);
        else if (bit == 35 || bit == 36 || bit == 45 || bit == 52)
            oculto = true;
        ZStream_put(s, oculto ? '*' : valor[i]);
    }
}

int valor_hex(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    ZSOAP_THROW(ZExc_rtti, "Mapa de bits ISO 8583 inv\xE1lido.");
}

// The parser's reading position, which never passes the end of the text.
struct Leitura {
    const char *p;
    size_t resta;
    void precisa(size_t n) const {
        if (resta < n) ZSOAP_THROW(ZExc_rtti, "Mensagem ISO 8583 incompleta.");
    }
    int numero(size_t n) {
        precisa(n);
        int v = 0;
        for (size_t i = 0; i < n; ++i)
            if (p[i] >= '0' && p[i] <= '9') v = v * 10 + (p[i] - '0');
        anda(n);
        return v;
    }
    void anda(size_t n) {
        p += n;
        resta -= n;
    }
};

}  // namespace

extern "C" const ZDefinicaoRtti ZMensagemIso_definicaoRtti = {ZOb_rtti, "ZMensagemIso", sizeof(ZMensagemIso),
                                                             nullptr, iso_destroi};

const ZDefinicaoRtti *ZMensagemIso_rtti(void) { return &ZMensagemIso_definicaoRtti; }

int ZMensagemIso_setTransacao(ZMensagemIso *m, int transacao) { return m->transacao = transacao; }
int ZMensagemIso_getTransacao(ZMensagemIso *m) { return m->transacao; }

// A null text for a bit beyond the array does nothing, so clearing an element never grows the
// message. The copy is made before the old string is freed, so texto may point into the very
// element being replaced.
void ZMensagemIso_setBit(ZMensagemIso *m, int bit, const char *texto) {
    confere_bit(bit);
    if (texto == nullptr && bit > m->tamanho) return;
    cresce(m, bit);
    char *copia = ZduplicaString(texto);
    ZliberaMemoria(m->elementos[bit - 1]);
    m->elementos[bit - 1] = copia;
}

// Returns the stored string itself, not a copy; it stays valid until that bit is set again or the
// message is cleared.
const char *ZMensagemIso_getBit(ZMensagemIso *m, int bit) {
    confere_bit(bit);
    return bit <= m->tamanho ? m->elementos[bit - 1] : nullptr;
}

// Writes the wire text: the four-digit transaction, one bitmap per 64-bit block of tamanho, then
// each present element from bit 2 on. Bit 1's stored value is never emitted; its place in the
// bitmap only announces the next block.
void ZMensagemIso_emiteEmStream(ZMensagemIso *m, ZStream *s) {
    ZStream_printf(s, "%04d", m->transacao);
    const int blocos = m->tamanho / kBitsPorBloco;
    for (int b = 0; b < blocos; ++b) {
        unsigned char mapa[8] = {0, 0, 0, 0, 0, 0, 0, 0};
        for (int i = 0; i < kBitsPorBloco; ++i) {
            const int indice = b * kBitsPorBloco + i;
            // Bit 1 of a block is set when another block follows. With tamanho 128 the first
            // bitmap therefore starts with a hexadecimal digit of 8 or more, which is what
            // ZMensagemIso_carrega tests to read a second one.
            const bool continua = i == 0 && b + 1 < blocos;
            if (continua || m->elementos[indice] != nullptr) mapa[i / 8] |= static_cast<unsigned char>(0x80u >> (i % 8));
        }
        for (unsigned char byte : mapa) ZStream_printf(s, "%02X", byte);
    }
    for (int bit = 2; bit <= m->tamanho; ++bit) {
        const char *valor = m->elementos[bit - 1];
        if (valor == nullptr) continue;
        const uint32_t f = kTabela[bit - 1].formato;
        size_t n = std::strlen(valor);
        // Values longer than the table allows are cut: 19 characters for bit 2, 16 hexadecimal
        // characters for a 64-bit string. A variable element gets the cut length as a zero-padded
        // prefix, so 16 digits in bit 2 go out as "16" followed by the digits.
        const size_t maximo = static_cast<size_t>(caracteres(f));
        if (n > maximo) n = maximo;
        if (digitos(f) > 0) ZStream_printf(s, "%0*u", digitos(f), static_cast<unsigned int>(n));
        ZStream_putBloco(s, valor, static_cast<unsigned int>(n));
    }
}

// Replaces the whole message with the one read from *posicao and, on success, moves *posicao past
// it, so messages placed one after another can be read in turn. On an error *posicao is left where
// it was, and m keeps the elements read so far.
void ZMensagemIso_carrega(ZMensagemIso *m, const char **posicao) {
    limpa(m);
    Leitura l{*posicao, std::strlen(*posicao)};
    m->transacao = l.numero(4);
    // Two bitmaps at most: bit 65 would announce a third, which no element of the table follows.
    l.precisa(kBitsPorBloco / 4);
    // The first character holds bit 1, the top bit of its value. "8" to "F" (or "a" to "f") have
    // it set, so "F23A..." means two bitmaps. The character itself is validated by valor_hex
    // below.
    const int blocos = l.p[0] >= '8' ? 2 : 1;
    // Both bitmaps must be whole before decoding starts: 16 or 32 characters.
    l.precisa(static_cast<size_t>(blocos) * kBitsPorBloco / 4);
    unsigned char mapa[2][8];
    for (int b = 0; b < blocos; ++b)
        for (int i = 0; i < 8; ++i) {
            mapa[b][i] = static_cast<unsigned char>(valor_hex(l.p[0]) << 4 | valor_hex(l.p[1]));
            l.anda(2);
        }
    cresce(m, blocos * kBitsPorBloco);
    // Bit 1 is skipped: it is the bitmap, not an element of the text.
    for (int bit = 2; bit <= blocos * kBitsPorBloco; ++bit) {
        const int i = (bit - 1) % kBitsPorBloco;
        if ((mapa[(bit - 1) / kBitsPorBloco][i / 8] & (0x80u >> (i % 8))) == 0) continue;
        const uint32_t f = kTabela[bit - 1].formato;
        int n = tamanho(f);
        // A variable element's prefix gives its length, checked against the table's maximum. For
        // bit 2, "16" reads 16 digits, while "20" is refused because the maximum is 19.
        if (digitos(f) > 0) {
            n = l.numero(static_cast<size_t>(digitos(f)));
            if (n > tamanho(f)) {
                ZContextoTry_printf("bit %d, %d caracteres. ", bit, n);
                ZSOAP_THROW(ZExc_rtti, "Elemento ISO 8583 maior que o permitido.");
            }
        }
        // Type B lengths count bits: bit 52 takes 64 / 4 = 16 hexadecimal characters.
        if (bits(f)) n /= 4;
        l.precisa(static_cast<size_t>(n));
        // Each element is copied out of the text, so the message does not depend on the input
        // buffer after the call.
        m->elementos[bit - 1] = ZduplicaStringTam(l.p, static_cast<size_t>(n));
        l.anda(static_cast<size_t>(n));
    }
    *posicao = l.p;
}

// Lists each present element with its number, its table name and its value in quotes, with card
// data masked by escreve_mascarado.
void ZMensagemIso_dumpEmStream(ZMensagemIso *m, ZStream *s) {
    ZStream_printf(s, "C\xF3" "digo da Transa\xE7\xE3o: %d\n", m->transacao);
    for (int bit = 1; bit <= m->tamanho; ++bit) {
        const char *valor = m->elementos[bit - 1];
        if (valor == nullptr) continue;
        ZStream_printf(s, "%3d %s : \"", bit, kTabela[bit - 1].nome);
        escreve_mascarado(s, bit, valor);
        ZStream_puts(s, "\"\n");
    }
}

// Does nothing at all when caminho is null or the file cannot be opened.
void ZMensagemIso_dumpEmArquivo(ZMensagemIso *m, const char *caminho) {
    FILE *volatile f = caminho != nullptr ? std::fopen(caminho, "w") : nullptr;
    if (f == nullptr) return;
    ZStream *volatile s = nullptr;
    ZContextoTry t;
    ZTRY(t) {
        ZalocaObjeto((void *)&s, ZStream_rtti);
        ZMensagemIso_dumpEmStream(m, s);
        unsigned int n = 0;
        const char *texto = ZStream_strTam(s, &n);
        if (texto != nullptr) std::fwrite(texto, 1, n, f);
    }
    // The file is closed and the stream freed whether or not the dump raised an error.
    // ZContextoTry_finaliza runs only after both are released.
    ZContextoTry_voltaContexto(&t);
    std::fclose(f);
    ZliberaObjeto(s);
    ZContextoTry_finaliza(&t);
}

// Writes a line with the transaction, then one "NNN value" line per present element, for example
// "002 4111111111111111". Values are not masked, unlike the dump. Returns 0 when the file cannot
// be opened, otherwise what fclose returns.
int ZMensagemIso_salvaEmArquivo(ZMensagemIso *m, const char *caminho) {
    FILE *f = caminho != nullptr ? std::fopen(caminho, "w") : nullptr;
    if (f == nullptr) return 0;
    std::fprintf(f, "%d\n", m->transacao);
    for (int bit = 1; bit <= m->tamanho; ++bit)
        if (m->elementos[bit - 1] != nullptr) std::fprintf(f, "%03d %s\n", bit, m->elementos[bit - 1]);
    return std::fclose(f);
}

// Reads the form ZMensagemIso_salvaEmArquivo writes and adds it to what m already holds, without
// clearing it first. The first line is the transaction. Each later line is a bit number, blanks
// and a value, stored through ZMensagemIso_setBit.
int ZMensagemIso_leDeArquivo(ZMensagemIso *m, const char *caminho) {
    FILE *volatile f = caminho != nullptr ? std::fopen(caminho, "r") : nullptr;
    if (f == nullptr) return 0;
    volatile int resultado = 0;
    ZContextoTry t;
    ZTRY(t) {
        char linha[kLinhaArquivo];
        bool primeira = true;
        while (std::fgets(linha, sizeof linha, f) != nullptr) {
            size_t n = std::strlen(linha);
            // The newline is dropped so it does not become part of the stored value.
            if (n > 0 && linha[n - 1] == '\n') {
                linha[--n] = '\0';
            } else {
                // A longer line keeps its first 2,047 characters; the rest is no line of its own.
                int c;
                while ((c = std::fgetc(f)) != EOF && c != '\n') {
                }
            }
            if (primeira) {
                // atoi gives 0 for a first line that does not start with a number.
                m->transacao = std::atoi(linha);
                primeira = false;
                continue;
            }
            char *valor = nullptr;
            const long bit = std::strtol(linha, &valor, 10);
            if (valor == linha) continue;  // a line without a bit number (an empty one) holds nothing
            while (*valor == ' ' || *valor == '\t') ++valor;
            // A bit outside -128 to 128,000 becomes -1 before the cast, so a huge number cannot
            // wrap into a valid int. confere_bit then rejects it, like any other number outside 1
            // to 128, and the read ends with an error.
            ZMensagemIso_setBit(m, bit < -kMaxBit || bit > 1000 * kMaxBit ? -1 : static_cast<int>(bit), valor);
        }
    }
    ZContextoTry_voltaContexto(&t);
    // The file is closed on both paths; without an error the result is fclose's, 0 on success.
    resultado = std::fclose(f);
    ZContextoTry_finaliza(&t);
    return resultado;
}

// Copying a message onto itself returns at once, because limpa would otherwise free the source
// first. Each element goes through ZMensagemIso_setBit, so destino gets its own strings and a size
// rounded up to the block of its highest bit.
void ZMensagemIso_copiaDe(ZMensagemIso *destino, ZMensagemIso *origem) {
    if (destino == origem) return;
    limpa(destino);
    destino->transacao = origem->transacao;
    for (int bit = 1; bit <= origem->tamanho; ++bit)
        if (origem->elementos[bit - 1] != nullptr) ZMensagemIso_setBit(destino, bit, origem->elementos[bit - 1]);
}
