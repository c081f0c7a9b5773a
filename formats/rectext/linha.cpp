// Writing and reading the fixed-width columns of one line.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "codigos_internal.h"
#include "pvbase64.h"
#include "pvfields.h"
#include "pvformat.h"
#include "pvrectext.h"
#include "pvvalue.h"
#include "pvvalue4.h"

namespace {

// Caps each column that le reads. Widths of types 11, 26 and 56 come from text lengths or
// multiples of largura and can pass 255. Example: type 26 with a 5-character text and largura 255
// asks for 1275 characters and gets 1020.
constexpr size_t kMaxColuna = 1020;

using pvcodigos::kBstr;
using pvcodigos::kCodalf;
using pvcodigos::kOpcoesCodalf;

// The code fields by type: 39 to 45 then 57, in the order of kCodalf; -1 for other types.
int indice_codalf(int tipo) {
    if (tipo >= 39 && tipo <= 45) return tipo - 39;
    return tipo == 57 ? 7 : -1;
}

// Bytes of the BINQ quantity of types 46 to 55.
int bytes_binq(int tipo) { return tipo - 37; }

// Text padded with blanks on the right up to w characters.
std::string com_brancos(std::string t, size_t w) {
    // A longer text is returned whole; escreve cuts columns to width afterwards.
    if (t.size() < w) t.append(w - t.size(), ' ');
    return t;
}

// Types 2 and 3 take 1 byte, 4 and 5 take 2, and 6 and 7 take 4. The even types are signed.
int bytes_inteiro(int tipo) { return tipo <= 3 ? 1 : tipo <= 5 ? 2 : 4; }
bool com_sinal(int tipo) { return tipo % 2 == 0; }

// Keeps the last w digits, or pads on the left with zeros. Example: 123456 with w 4 gives "3456",
// and 12 with w 4 gives "0012". A width of zero or less gives "".
std::string ultimos_digitos(uint64_t v, int w) {
    std::string d = std::to_string(v);
    if (w <= 0) return "";
    if (static_cast<int>(d.size()) >= w) return d.substr(d.size() - w);
    return std::string(w - d.size(), '0') + d;
}

// The n bytes (n at most 8) fill the lowest-addressed bytes of a zeroed 64-bit value. On a
// little-endian host they are its low-order bytes and the rest read as zero.
uint64_t le_bytes(const void *p, int n) {
    uint64_t v = 0;
    std::memcpy(&v, p, n);
    return v;
}

// Sign-extends the stored bytes with the xor-and-subtract of the top bit. For the byte 0xF4, (0xF4
// ^ 0x80) - 0x80 is -12. A negative number keeps one place for '-', so -12 in width 4 gives
// "-012".
std::string texto_inteiro(int tipo, const void *f, int w) {
    const int n = bytes_inteiro(tipo);
    const uint64_t bruto = le_bytes(f, n);
    if (!com_sinal(tipo)) return ultimos_digitos(bruto, w);
    const uint64_t bit = uint64_t{1} << (8 * n - 1);
    const int64_t v = static_cast<int64_t>((bruto ^ bit) - bit);
    if (v >= 0) return ultimos_digitos(static_cast<uint64_t>(v), w);
    return "-" + ultimos_digitos(0 - static_cast<uint64_t>(v), w - 1);
}

// Reads an optional '-' (signed types only), then digits and blanks, with a blank counting as 0,
// up to the first other character. "1 2" gives 102. The result wraps and is cut to the type's
// bytes without any check. An unsigned type given "-5" stops at the '-' and stores 0.
void le_inteiro(int tipo, void *f, const std::string &t) {
    size_t i = 0;
    const bool negativo = com_sinal(tipo) && !t.empty() && t[0] == '-';
    if (negativo) ++i;
    uint64_t v = 0;
    for (; i < t.size() && ((t[i] >= '0' && t[i] <= '9') || t[i] == ' '); ++i)
        v = v * 10 + (t[i] == ' ' ? 0 : t[i] - '0');
    if (negativo) v = 0 - v;
    std::memcpy(f, &v, bytes_inteiro(tipo));
}

// The format uses as many of the three numbers as it needs, and any unused ones are ignored.
std::string formata(const char *fmt, int a, int b, int c = 0) {
    char buf[40];
    std::snprintf(buf, sizeof buf, fmt, a, b, c);
    return buf;
}

// Type 27 puts the day first (ddmm, ddmmyyyy, else ddmmyy) and type 28 the year first (mmdd,
// yyyymmdd, else yymmdd). Type 29 is month then year, and 30 year then month: a 4-digit year at
// width 6, else 2 digits. Example: 7 March 2024 as type 28, width 8, gives "20240307".
std::string texto_data(int tipo, const void *f, int w) {
    const int d = DATAC_dia(f), m = DATAC_mes(f), a = DATAC_ano1(f);
    if (tipo == 27) {
        if (w == 4) return formata("%02d%02d", d, m);
        if (w == 8) return formata("%02d%02d%04d", d, m, a);
        return formata("%02d%02d%02d", d, m, a % 100);
    }
    if (tipo == 28) {
        if (w == 4) return formata("%02d%02d", m, d);
        if (w == 8) return formata("%04d%02d%02d", a, m, d);
        return formata("%02d%02d%02d", a % 100, m, d);
    }
    if (tipo == 29) return w == 6 ? formata("%02d%04d", m, a) : formata("%02d%02d", m, a % 100);
    return w == 6 ? formata("%04d%02d", a, m) : formata("%02d%02d", a % 100, m);
}

// A 6-byte amount scaled by 100 up (vezes) or down, in place.
void escala_6(unsigned char *v, bool vezes) {
    // The 6 bytes are sign-extended from bit 47. Division rounds toward zero, so -1234 becomes
    // -12. Any product bits beyond 48 are dropped when the 6 bytes are stored back.
    uint64_t bruto = 0;
    std::memcpy(&bruto, v, 6);
    const uint64_t bit = uint64_t{1} << 47;
    int64_t n = static_cast<int64_t>((bruto ^ bit) - bit);
    n = vezes ? n * 100 : n / 100;
    bruto = static_cast<uint64_t>(n);
    std::memcpy(v, &bruto, 6);
}

// atoi gives 0 when the slice starts with no digits.
int num(const std::string &t, size_t pos, size_t n) { return std::atoi(t.substr(pos, n).c_str()); }

// Without a year in the column, the year is 2000. Types 29 and 30 read only widths 4 and 6; any
// other width leaves the field untouched. Width 8 stores through DATAC_fmt_monta, which is how the
// day-first test dates are built.
void le_data(int tipo, void *f, const std::string &t, int w) {
    int d = 1, m = 0, a = 2000;
    if (tipo == 27) {
        d = num(t, 0, 2), m = num(t, 2, 2);
        a = w == 4 ? 2000 : w == 8 ? num(t, 4, 4) : num(t, 4, 2);
    } else if (tipo == 28) {
        if (w == 4) m = num(t, 0, 2), d = num(t, 2, 2);
        else if (w == 8) a = num(t, 0, 4), m = num(t, 4, 2), d = num(t, 6, 2);
        else a = num(t, 0, 2), m = num(t, 2, 2), d = num(t, 4, 2);
    } else if (w == 4 || w == 6) {
        const bool mes_primeiro = tipo == 29;
        const size_t largura_ano = w == 6 ? 4 : 2;
        m = mes_primeiro ? num(t, 0, 2) : num(t, largura_ano, 2);
        a = mes_primeiro ? num(t, 2, largura_ano) : num(t, 0, largura_ano);
    } else {
        return;
    }
    if (w == 8) DATAC_fmt_monta(f, 1, d, m, a);
    else DATAC_monta(f, d, m, a);
}

// The column's text; at least w characters for every code but 11 and 26.
std::string texto_da_coluna(const SDFCAMPO &e, const void *f) {
    // For a column of width 0, only codes 11 and 26 can produce text.
    const int w = e.largura;
    char buf[128] = {};
    switch (e.tipo) {
    case 2: case 3: case 4: case 5: case 6: case 7:
        return texto_inteiro(e.tipo, f, w);
    // Reads up to w characters or up to the field's NUL, then pads with blanks.
    case 10: {
        return com_brancos(std::string(static_cast<const char *>(f), strnlen(static_cast<const char *>(f), w)), w);
    }
    // The constant's own text; the width is not used.
    case 11:
        return static_cast<const char *>(e.endereco);
    // The buffer keeps one byte past the w characters for Zalfaunpack, and that byte is trimmed
    // off.
    case 14: {
        std::string t(w + 1, '\0');
        Zalfaunpack(&t[0], f, w);
        t.resize(w);
        return t;
    }
    // A copy is scaled, so the record is not touched. Type 58 shows the amount times 100: "12.34"
    // in width 8 writes "00123400", where type 15 writes "00001234".
    case 15: case 58: {
        unsigned char v[6];
        std::memcpy(v, f, 6);
        if (e.tipo == 58) escala_6(v, true);
        _VALOR_btoa(v, buf, w);
        return com_brancos(buf, w);
    }
    // Types 16 to 23 are unsigned numbers of 1 to 8 bytes.
    case 16: case 17: case 18: case 19: case 20: case 21: case 22: case 23:
        return ultimos_digitos(le_bytes(f, e.tipo - 15), w);
    case 24:
        return std::string(w, '0');
    case 25:
        return std::string(w, ' ');
    // The text repeated w times, so "-" with width 3 writes "---".
    case 26: {
        std::string t;
        for (int i = 0; i < w; ++i) t += static_cast<const char *>(e.endereco);
        return t;
    }
    // Pads the date on the left with zeros when formata returns fewer than w digits.
    case 27: case 28: case 29: case 30: {
        const std::string t = texto_data(e.tipo, f, w);
        return static_cast<int>(t.size()) >= w ? t : std::string(w - t.size(), '0') + t;
    }
    // The width counts 3-byte groups: 3w bytes become 4w characters. Six bytes in width 2 give
    // "AQID/f7/". A failed encoding gives 4w blanks.
    case 56: {
        std::string t(4 * w + 1, '\0');
        if (ZBASE64_codifica(&t[0], static_cast<int>(t.size()), f, 3 * w, 0) != 0) return std::string(4 * w, ' ');
        t.resize(4 * w);
        return t;
    }
    // Type 60 shows the amount divided by 100, which is the reverse of the type 58 scaling.
    case 59: case 60: {
        unsigned char v[6];
        std::memcpy(v, f, 6);
        if (e.tipo == 60) escala_6(v, false);
        VALOR4M_btoa(v, buf, w);
        return com_brancos(buf, w);
    }
    // Short digit strings are padded with blanks. Example: "007" in width 5 writes "007  ", and
    // escreve keeps the last w characters of a longer one.
    case 31: case 32: case 33: case 34: case 35: case 36: case 37: case 38: {
        const pvcodigos::DigitStr &b = kBstr[e.tipo - 31];
        std::string t(b.digitos + 1, '\0');
        b.btoa(&t[0], f);
        return com_brancos(t.c_str(), w);
    }
    // A column wider than the code gets zeros on the left. Example: a CODALF05 holding "12" in
    // width 8 writes "000" then "12   ".
    case 39: case 40: case 41: case 42: case 43: case 44: case 45: case 57: {
        const pvcodigos::Codalf &c = kCodalf[indice_codalf(e.tipo)];
        std::string t(c.caracteres + 1, '\0');
        c.btoa(&t[0], f, kOpcoesCodalf, 0);
        if (w <= c.caracteres) return com_brancos(t.c_str(), w);
        return std::string(w - c.caracteres, '0') + com_brancos(t.c_str(), c.caracteres);
    }
    // The BINQ number is written through ZBINARIO_converteu_n_de_binario with the field's byte
    // count and the width w.
    case 46: case 47: case 48: case 49: case 50: case 51: case 52: case 53: case 54: case 55: {
        std::string t(w + 1, '\0');
        ZBINARIO_converteu_n_de_binario(&t[0], f, bytes_binq(e.tipo), w);
        t.resize(w);
        return t;
    }
    case 61: case 62: {
        // A text shorter than the column is left-aligned, as code 10 writes it.
        const int s = e.tipo == 61 ? sizeof(CODSTR50) : sizeof(CODSTR52);
        std::string t(s + 1, '\0');
        CODSTR_extrai(&t[0], f, s);
        return com_brancos(t.c_str(), w);
    }
    default:
        return std::string(w, ' ');
    }
}

// t holds exactly the column's characters, as cut by le.
void le_coluna(const SDFCAMPO &e, void *f, const std::string &t) {
    const int w = e.largura;
    switch (e.tipo) {
    case 2: case 3: case 4: case 5: case 6: case 7:
        le_inteiro(e.tipo, f, t);
        return;
    // The field gets the whole column, trailing blanks included, plus a NUL, so it needs width + 1
    // bytes. "ABC" written in width 10 reads back as "ABC       ".
    case 10:
        std::memcpy(f, t.data(), t.size());
        static_cast<char *>(f)[t.size()] = '\0';
        return;
    case 14:
        Zalfapack(f, t.c_str(), w);
        return;
    case 15: case 58: {
        unsigned char v[6] = {};
        _VALOR_atob(v, t.c_str());
        if (e.tipo == 58) escala_6(v, false);
        std::memcpy(f, v, 6);
        return;
    }
    // A number too big for the field's bytes is stored as 0; for example, "300" in one byte gives
    // 0. Eight-byte fields have no such check.
    case 16: case 17: case 18: case 19: case 20: case 21: case 22: case 23: {
        uint64_t v = 0;
        _ato8(&v, t.c_str());
        const int n = e.tipo - 15;
        if (n < 8 && (v >> (8 * n)) != 0) v = 0;
        std::memcpy(f, &v, n);
        return;
    }
    case 27: case 28: case 29: case 30:
        le_data(e.tipo, f, t, w);
        return;
    case 56: {
        int n = 0;
        // A failed decoding leaves all 3w bytes zero, not half-decoded.
        if (ZBASE64_decodifica(f, 3 * w, &n, t.c_str()) != 0) std::memset(f, 0, 3 * w);
        return;
    }
    case 59: case 60: {
        unsigned char v[6] = {};
        VALOR4M_atob(v, t.c_str());
        // Type 60 is scaled back up and type 58 above back down, which undoes the write.
        if (e.tipo == 60) escala_6(v, true);
        std::memcpy(f, v, 6);
        return;
    }
    case 31: case 32: case 33: case 34: case 35: case 36: case 37: case 38:
        kBstr[e.tipo - 31].atob(f, t.c_str());
        return;
    case 39: case 40: case 41: case 42: case 43: case 44: case 45: case 57: {
        const pvcodigos::Codalf &c = kCodalf[indice_codalf(e.tipo)];
        const size_t n = static_cast<size_t>(c.caracteres);
        // Only the last characters that fit the code are passed on, which drops the zeros that a
        // wide column was padded with.
        c.atob(f, (t.size() > n ? t.substr(t.size() - n) : t).c_str(), kOpcoesCodalf);
        return;
    }
    case 46: case 47: case 48: case 49: case 50: case 51: case 52: case 53: case 54: case 55:
        ZBINARIO_converteu_para_binario(f, bytes_binq(e.tipo), t.c_str());
        return;
    case 61:
        CODSTR50_atob(f, t.c_str());
        return;
    case 62:
        CODSTR52_atob(f, t.c_str());
        return;
    // Types 11, 24, 25 and 26 and unknown types store nothing.
    default:
        return;
    }
}

// Types whose endereco is not a record field: 11 and 26 hold a text, and 24 and 25 hold nothing.
bool sem_endereco(int tipo) { return tipo == 11 || tipo == 24 || tipo == 25 || tipo == 26; }

// With a record, the table addresses point into the model object base, and each one moves by the
// same offset into record. Without a record they are used as they stand.
const void *endereco(const SDFCAMPO &e, const void *record, const void *base) {
    if (record == nullptr || sem_endereco(e.tipo)) return e.endereco;
    return static_cast<const char *>(record) + (static_cast<const char *>(e.endereco) - static_cast<const char *>(base));
}

// Returns 0 when the whole line fits, and 1 for a null line, a capacity of 0 or less, or a line
// too long. Entries with no field are skipped when there is no record. Every column is cut to its
// last width characters except types 11 and 26.
int escreve(const void *record, char *line, int capacity, const SDFCAMPO *table, const void *base) {
    if (line == nullptr || capacity <= 0) return 1;
    int pos = 0;
    int resta = capacity;
    const SDFCAMPO *e = table;
    for (; e != nullptr && e->tipo != 0; ++e) {
        if (!sem_endereco(e->tipo) && e->endereco == nullptr && record == nullptr) continue;
        std::string t = texto_da_coluna(*e, endereco(*e, record, base));
        const int coluna = e->tipo == 56 ? 4 * e->largura : e->largura;
        if (e->tipo != 11 && e->tipo != 26 && static_cast<int>(t.size()) > coluna)
            t = t.substr(t.size() - coluna);
        for (char c : t) {
            // Room is kept for the line end and the NUL.
            if (--resta < 3) {
                line[pos] = '\0';
                return 1;
            }
            line[pos++] = c;
        }
    }
    // Only a closing entry with a nonzero width adds CR LF, so {0, 0, nullptr} ends the line at
    // its last column.
    if (e != nullptr && e->largura != 0) {
        line[pos++] = '\r';
        line[pos++] = '\n';
    }
    line[pos] = '\0';
    return 0;
}

// Walks the columns by their widths. It stops at the first column whose characters include a NUL,
// CR or LF, so that column and all the later ones keep their contents. Columns without a field are
// still skipped over, so separators and fillers keep the positions lined up.
void le(void *record, const char *line, const SDFCAMPO *table, const void *base) {
    if (line == nullptr || table == nullptr) return;
    size_t pos = 0;
    for (const SDFCAMPO *e = table; e->tipo != 0; ++e) {
        size_t w = e->largura;
        if (e->tipo == 11) w = std::strlen(static_cast<const char *>(e->endereco));
        else if (e->tipo == 26) w = std::strlen(static_cast<const char *>(e->endereco)) * e->largura;
        else if (e->tipo == 56) w = 4 * static_cast<size_t>(e->largura);
        if (w > kMaxColuna) w = kMaxColuna;
        for (size_t i = 0; i < w; ++i) {
            const char c = line[pos + i];
            if (c == '\0' || c == '\r' || c == '\n') return;
        }
        if (!sem_endereco(e->tipo))
            le_coluna(*e, const_cast<void *>(endereco(*e, record, base)), std::string(line + pos, w));
        pos += w;
    }
}

}  // namespace

extern "C" {

const char ZSDF_texto_id_versao[] = "ZSDF 1.2.13";
const char *ZSDF_versao_da_biblioteca(void) { return ZSDF_texto_id_versao; }

// Record form: the table addresses are taken in base and written from the same offsets in record.
int ZSDF_escreve(const void *record, char *line, int capacity, const SDFCAMPO *table, const void *base) {
    return escreve(record, line, capacity, table, base);
}
// The capacity comes last here. Table addresses are used directly.
int sdffar_escreve(char *line, const SDFCAMPO *table, int capacity) {
    return escreve(nullptr, line, capacity, table, nullptr);
}
void ZSDF_le(void *record, const char *line, const SDFCAMPO *table, const void *base) {
    le(record, line, table, base);
}
void sdffar_le(const char *line, const SDFCAMPO *table) { le(nullptr, line, table, nullptr); }

}  // extern "C"
