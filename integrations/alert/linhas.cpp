// The exception types and the lines of the exception file: the line rules, the parameter forms and each type's
// loader, worked out into the records the load stores.
#include "regras.h"

#include <cstring>
#include <string>

namespace pvalert {

namespace {

// The third value is how many 50-character blocks make one record (monta reads two for PA and
// three for V64PA), and the fourth is the width that each block's text is cut to.
constexpr TipoExcecao kNenhum{Carga::nenhuma, Layout::K, 0, 0};
constexpr TipoExcecao kSoChave{Carga::chave, Layout::K, 0, 0};
constexpr TipoExcecao kFaixa6{Carga::unico, Layout::PA, 2, 6};

// Indexed by the line's type number. Slots holding kNenhum make analisa_linha reject the line.
constexpr TipoExcecao kTabela[kTipos] = {
    kNenhum,                                  // 0
    {Carga::lista, Layout::V64, 1, 24},       // 1 item code
    kFaixa6,                                  // 2 item amount
    {Carga::lista, Layout::V64PA, 3, 24},     // 3
    kSoChave,                                 // 4 sale cancel
    kSoChave,                                 // 5 price query
    {Carga::chave, Layout::K, 1, 0},          // 6 item cancel: its blocks are not read
    kNenhum,                                  // 7
    kNenhum,                                  // 8
    kNenhum,                                  // 9
    kFaixa6,                                  // 10 change
    {Carga::unico, Layout::V32, 1, 6},        // 11 quantity
    kSoChave,                                 // 12 drawer opening
    kFaixa6,                                  // 13 payment of the watched kind
    {Carga::lista, Layout::V64, 1, 24},       // 14
    {Carga::lista, Layout::V64, 1, 24},       // 15 payment identifier
    {Carga::unico, Layout::A, 1, 6},          // 16
    kSoChave,                                 // 17
    {Carga::unico, Layout::A, 1, 8},          // 18 running value of the sale
    {Carga::unico, Layout::V16, 1, 4},        // 19
    {Carga::lista, Layout::V16, 1, 6},        // 20
    {Carga::unico, Layout::P16, 2, 4},        // 21
    kFaixa6,                                  // 22
    {Carga::unico, Layout::PA, 2, 8},         // 23 sale total
    {Carga::unico, Layout::P16, 2, 4},        // 24
    {Carga::unico, Layout::P16, 2, 6},        // 25
    {Carga::lista, Layout::V64, 1, 12},       // 26 operator watch list
    {Carga::lista, Layout::V16, 1, 3},        // 27 PDV watch list
    kFaixa6,                                  // 28
    kFaixa6,                                  // 29
    kFaixa6,                                  // 30
    kSoChave,                                 // 31
    {Carga::lista, Layout::V64, 1, 12},       // 32
};

// Record size in bytes for each Layout, indexed by the enumerator's value. Each size minus the
// matching kPosicoesChave entry is 20, so in every layout the key fills the record's last 20
// bytes.
constexpr int kTamanhos[] = {20, 28, 24, 24, 24, 28, 32, 40};    // by Layout
// Byte offset of the key inside each layout's record, as returned by posicao_chave.
constexpr int kPosicoesChave[] = {0, 8, 4, 4, 4, 8, 12, 20};     // by Layout
constexpr size_t kTamBloco = 50;
// 3 PDV + 12 operator + 4 code + 4 type + 1 block count + 12 time window makes 36. The 37th
// character follows the window and is never read.
constexpr size_t kTamFixo = 37;  // the line without blocks

bool digito(char c) { return c >= '0' && c <= '9'; }

// Digits or blanks, not all blanks.
bool numerico(std::string_view campo) {
    // Examples: "  7" passes, while "   ", "" and "7A" fail.
    bool algum = false;
    for (const char c : campo) {
        if (c != ' ' && !digito(c)) return false;
        algum = algum || c != ' ';
    }
    return algum;
}

// Leading blanks skipped, digits up to the first other character, modulo 2^64.
uint64_t le_numero(std::string_view campo) {
    // numerico lets blanks sit between digits, but reading stops at the first blank after them: "
    // 1 2" reads as 1.
    size_t i = 0;
    while (i < campo.size() && campo[i] == ' ') ++i;
    uint64_t v = 0;
    for (; i < campo.size() && digito(campo[i]); ++i) v = v * 10 + static_cast<uint64_t>(campo[i] - '0');
    return v;
}

// The block trimmed of blanks at both ends, and only its last largura characters when it is longer.
std::string_view texto_do_bloco(std::string_view bloco, size_t largura) {
    // Example: "  1234567 " at width 6 gives "234567". An all-blank block gives an empty view,
    // which numerico and valor both reject.
    const size_t inicio = bloco.find_first_not_of(' ');
    if (inicio == std::string_view::npos) return {};
    bloco = bloco.substr(inicio, bloco.find_last_not_of(' ') - inicio + 1);
    return bloco.size() > largura ? bloco.substr(bloco.size() - largura) : bloco;
}

// Fails on an empty or non-numeric block, and *v is then left as it was.
bool numero(std::string_view bloco, size_t largura, uint64_t *v) {
    const std::string_view t = texto_do_bloco(bloco, largura);
    if (!numerico(t)) return false;
    *v = le_numero(t);
    return true;
}

// Digits, "," and "."; each "," a "." and every "." but the last dropped, so thousands separators vanish.
bool valor(std::string_view bloco, size_t largura, uint8_t *v) {
    const std::string_view t = texto_do_bloco(bloco, largura);
    std::string texto;
    bool algum_digito = false;
    for (const char c : t) {
        if (!digito(c) && c != ',' && c != '.') return false;
        algum_digito = algum_digito || digito(c);
        texto += c == ',' ? '.' : c;
    }
    if (!algum_digito) return false;
    // Example: "1.234,5" becomes "1.234.5". The last "." is at index 5, so "1234.5" goes to
    // _VALOR_atov. A text of separators alone has already failed above.
    const size_t ultimo = texto.rfind('.');
    std::string limpo;
    for (size_t i = 0; i < texto.size(); ++i) {
        if (texto[i] != '.' || i == ultimo) limpo += texto[i];
    }
    _VALOR_atov(v, limpo.c_str());
    return true;
}

// HHMMSS with blanks as 0: seconds of the day, or -1 when it is no time.
long segundos_do_dia(std::string_view t) {
    // analisa_linha has already checked that each character is a digit or a blank, so each d is 0
    // to 9. Example: "0830  " is 8 h 30 m 0 s, which gives 30600.
    int d[6];
    for (int i = 0; i < 6; ++i) d[i] = t[static_cast<size_t>(i)] == ' ' ? 0 : t[static_cast<size_t>(i)] - '0';
    const int h = d[0] * 10 + d[1], m = d[2] * 10 + d[3], s = d[4] * 10 + d[5];
    if (h > 23 || m > 59 || s > 59) return -1;
    return h * 3600L + m * 60L + s;
}

// Copies the record struct into a zeroed Registro, so the bytes past sizeof r stay 0. sizeof r
// must fit in Registro::bytes.
template <typename T>
Registro registro(const T &r) {
    Registro saida{};
    std::memcpy(saida.bytes, &r, sizeof r);
    return saida;
}

// The record of one block (or of the three of a type-3 triple, or the two of a single loader with a range).
bool monta(const TipoExcecao &t, const Chave &chave, std::string_view blocos, Registro *saida) {
    // bloco(i) is the i-th 50-character block of what the caller passed. A list passes exactly
    // tipo.blocos blocks per record; a single loader passes all n, and the blocks past its first
    // ones are ignored.
    auto bloco = [&](size_t i) { return blocos.substr(i * kTamBloco, kTamBloco); };
    uint64_t n1 = 0, n2 = 0;
    switch (t.layout) {
    // The key-only layout reads no block, so this case never fails.
    case Layout::K:
        *saida = registro(RegK{chave});
        return true;
    case Layout::V64:
        if (!numero(bloco(0), t.largura, &n1)) return false;
        *saida = registro(RegV64{n1, chave});
        return true;
    case Layout::V32:
        if (!numero(bloco(0), t.largura, &n1)) return false;
        *saida = registro(RegV32{static_cast<uint32_t>(n1), chave});
        return true;
    case Layout::V16:
        if (!numero(bloco(0), t.largura, &n1)) return false;
        *saida = registro(RegV16{static_cast<uint16_t>(n1), {0, 0}, chave});
        return true;
    case Layout::P16:
        // The second block's number goes into the record's first field, and the first block's
        // number into the second.
        if (!numero(bloco(0), t.largura, &n1) || !numero(bloco(1), t.largura, &n2)) return false;
        *saida = registro(RegP16{static_cast<uint16_t>(n2), static_cast<uint16_t>(n1), chave});
        return true;
    case Layout::A: {
        RegA r{};
        if (!valor(bloco(0), t.largura, r.valor)) return false;
        r.chave = chave;
        *saida = registro(r);
        return true;
    }
    case Layout::PA: {
        RegPA r{};
        // The first block is the maximum and the second the minimum.
        if (!valor(bloco(0), t.largura, r.maximo) || !valor(bloco(1), t.largura, r.minimo)) return false;
        r.chave = chave;
        *saida = registro(r);
        return true;
    }
    case Layout::V64PA: {
        // The number uses the type's width, but both amounts are cut to 6 characters whatever the
        // type's width is.
        RegV64PA r{};
        if (!numero(bloco(0), t.largura, &r.valor) || !valor(bloco(1), 6, r.maximo) ||
            !valor(bloco(2), 6, r.minimo)) {
            return false;
        }
        r.chave = chave;
        *saida = registro(r);
        return true;
    }
    }
    // Reached only for a layout value outside the cases above.
    return false;
}

}  // namespace

// Any number outside 0 to kTipos - 1 falls back to slot 0, a type with no load.
const TipoExcecao &tipo_excecao(int t) { return t >= 0 && t < kTipos ? kTabela[t] : kTabela[0]; }

int tamanho_registro(int t) {
    // Type 0 is the control record, which the load writes at offset 0 of the table set. Every
    // other type takes its layout's size.
    return t == 0 ? static_cast<int>(sizeof(RegistroControle)) : kTamanhos[static_cast<int>(tipo_excecao(t).layout)];
}

int posicao_chave(int t) { return kPosicoesChave[static_cast<int>(tipo_excecao(t).layout)]; }

bool analisa_linha(std::string_view linha, uint16_t pdv, Linha *saida) {
    // Checked before any substr, so the fixed fields at characters 0 to 23 are in bounds.
    if (linha.size() < kTamFixo) return false;
    const std::string_view campo_pdv = linha.substr(0, 3);
    if (!numerico(campo_pdv)) return false;
    const uint64_t pdv_da_linha = le_numero(campo_pdv);
    // A line with PDV 0 passes for any checkout; any other PDV passes only for the checkout with
    // that number.
    if (pdv_da_linha != 0 && pdv_da_linha != pdv) return false;
    const std::string_view campo_tipo = linha.substr(19, 4);
    if (!numerico(campo_tipo)) return false;
    const uint64_t numero_tipo = le_numero(campo_tipo);
    if (numero_tipo >= kTipos) return false;
    const int t = static_cast<int>(numero_tipo);
    const TipoExcecao &tipo = kTabela[t];
    if (tipo.carga == Carga::nenhuma) return false;
    const std::string_view campo_operador = linha.substr(3, 12);
    if (!numerico(campo_operador)) return false;
    // Character 23 is the block count, a single digit, so 0 to 9.
    if (!digito(linha[23])) return false;
    const size_t n = static_cast<size_t>(linha[23] - '0');
    // Types with 0 blocks per record need n = 0; any other type needs a whole number of records.
    // Type 3 reads triples, so n must be 0, 3, 6 or 9. With n = 6 the line holds two records and
    // is 37 + 300 = 337 characters long.
    if (tipo.blocos == 0 ? n != 0 : n % tipo.blocos != 0) return false;
    // This exact length is what keeps the time window's substr below in bounds.
    if (linha.size() != kTamFixo + kTamBloco * n) return false;
    const std::string_view campo_codigo = linha.substr(15, 4);
    if (!numerico(campo_codigo)) return false;
    const std::string_view janela = linha.substr(24 + kTamBloco * n, 12);
    for (const char c : janela) {
        if (c != ' ' && !digito(c)) return false;
    }
    // The window may contain blanks, which are read as 0, but it may not be blank throughout.
    if (janela.find_first_not_of(' ') == std::string_view::npos) return false;
    const long inicio = segundos_do_dia(janela.substr(0, 6));
    const long fim = segundos_do_dia(janela.substr(6, 6));
    // An equal start and end is refused; a start later than the end is accepted as it is.
    if (inicio < 0 || fim < 0 || inicio == fim) return false;

    Linha l;
    l.tipo = t;
    l.chave.codigo = static_cast<uint16_t>(le_numero(campo_codigo));
    // The key keeps the line's own PDV, so 0 stays 0 for lines that apply to any checkout.
    l.chave.pdv = static_cast<uint16_t>(pdv_da_linha);
    l.chave.inicio = static_cast<uint32_t>(inicio);
    l.chave.fim = static_cast<uint32_t>(fim);
    l.chave.operador = le_numero(campo_operador);
    const std::string_view blocos = linha.substr(24, kTamBloco * n);
    Registro r{};
    switch (tipo.carga) {
    case Carga::chave:
        // Every chave type uses Layout::K, for which monta cannot fail, so its result is not
        // checked.
        monta(tipo, l.chave, blocos, &r);
        l.registros.push_back(r);
        break;
    case Carga::unico:
        // A single loader needs at least one block and makes one record from the first tipo.blocos
        // of them.
        if (n == 0 || !monta(tipo, l.chave, blocos, &r)) return false;
        l.registros.push_back(r);
        break;
    case Carga::lista:
        if (n == 0) return false;
        // One record is made per group of tipo.blocos blocks. A single bad group rejects the whole
        // line, so nothing from it is stored.
        for (size_t i = 0; i < n; i += tipo.blocos) {
            if (!monta(tipo, l.chave, blocos.substr(i * kTamBloco, tipo.blocos * kTamBloco), &r)) return false;
            l.registros.push_back(r);
        }
        break;
    case Carga::nenhuma:
        return false;
    }
    *saida = std::move(l);
    return true;
}

// A frame is STX, exactly 7 bytes, then ETX. Bytes before STX are ignored. An ETX after fewer than
// 7 bytes, or an 8th byte, calls limpa. Returning true leaves the buffer untouched so that comando
// and pdv can read it, and the caller clears it afterwards.
bool LeitorControle::poe(uint8_t byte) {
    if (fase_ == 0) {
        if (byte == 0x02) fase_ = 1, n_ = 0;
        return false;
    }
    if (byte == 0x03) {
        if (n_ == 7) return true;
        limpa();
        return false;
    }
    if (n_ >= 7) {
        limpa();
        return false;
    }
    // Any byte here is data, a second STX included.
    buffer_[n_++] = byte;
    return false;
}

int LeitorControle::comando() const {
    // Example: the frame 02 "0010012" 03 gives command 1, and pdv gives 12. Leading blanks are
    // skipped, and reading stops at the first non-digit.
    return static_cast<int>(le_numero(std::string_view(reinterpret_cast<const char *>(buffer_), 3)));
}

int LeitorControle::pdv() const {
    return static_cast<int>(le_numero(std::string_view(reinterpret_cast<const char *>(buffer_) + 3, 4)));
}

}  // namespace pvalert
