// The rules worked out from outside bytes: the lines of the exception file with their parameter forms, the
// records each type's loader makes, the message frames with their fields, and the manual-control frames.
#include "regras.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>
#include <vector>

using namespace pvalert;

namespace {

// Each block is a 50-character field with the text on the left and blanks after it, so a text must
// be at most 50 characters long.
std::string bloco(const std::string &texto) { return texto + std::string(50 - texto.size(), ' '); }

// A line: PDV (3), operator (12), alert code (4), type (4), n, the blocks, the window (12), a closing character.
std::string linha(const std::string &pdv, const std::string &operador, const std::string &codigo,
                  const std::string &tipo, const std::vector<std::string> &blocos,
                  const std::string &janela = "080000200000", char n = 0) {
    // Widths add up to 3 + 12 + 4 + 4 + 1 = 24 characters before the blocks. With no blocks, 24 +
    // 12 for the window + 1 closing character gives the 37 characters of the first case below.
    std::string l = pdv + operador + codigo + tipo;
    // A zero n writes the real block count as one digit, so it holds for at most nine blocks. Any
    // other n is written as given, which lets a case claim a count the blocks do not match, or put
    // a letter there.
    l += n != 0 ? n : static_cast<char>('0' + blocos.size());
    for (const std::string &b : blocos) l += bloco(b);
    return l + janela + "*";
}

// Right-aligns the operator in its 12 characters, so op("") is all blanks and op("-1") keeps the
// sign in the field.
std::string op(const std::string &v) { return std::string(12 - v.size(), ' ') + v; }

// Converts decimal text into the 6-byte amount form, so expected amounts can be compared byte for
// byte with what the loader stored.
std::array<uint8_t, 6> valor(const char *texto) {
    std::array<uint8_t, 6> v;
    _VALOR_atov(v.data(), texto);
    return v;
}

// Reads a record back as layout T by copying sizeof(T) bytes from the start of the record's bytes;
// at() throws if record i does not exist.
template <typename T>
T registro(const Linha &l, size_t i) {
    T r;
    std::memcpy(&r, l.registros.at(i).bytes, sizeof r);
    return r;
}

TEST(Linhas, LineRules) {
    // Each case is a line, the checkout it is read on, and whether it is accepted. The table
    // expects a line of exactly 37 characters without blocks, with 36 and 38 rejected. PDV 000
    // applies to any checkout. Types run from 1 to 32 except 7, 8 and 9. The window start must
    // differ from its end, but may cross midnight.
    struct Caso {
        const char *nome;
        std::string linha;
        uint16_t pdv;
        bool aceita;
    } casos[] = {
        {"no blocks, 37 characters", linha("012", op("345"), "0007", "0004", {}), 12, true},
        {"36 characters", linha("012", op("345"), "0007", "0004", {}).substr(0, 36), 12, false},
        {"38 characters with n 0", linha("012", op("345"), "0007", "0004", {}) + " ", 12, false},
        {"PDV 000 on every checkout", linha("000", op("345"), "0007", "0004", {}), 99, true},
        {"PDV 5 on checkout 5", linha("  5", op("345"), "0007", "0004", {}), 5, true},
        {"PDV 5 on checkout 12", linha("005", op("345"), "0007", "0004", {}), 12, false},
        {"PDV of blanks", linha("   ", op("345"), "0007", "0004", {}), 12, false},
        {"PDV with a letter", linha("01x", op("345"), "0007", "0004", {}), 12, false},
        {"type 0", linha("012", op("345"), "0007", "0000", {}), 12, false},
        {"type 7", linha("012", op("345"), "0007", "0007", {}), 12, false},
        {"type 8", linha("012", op("345"), "0007", "   8", {}), 12, false},
        {"type 9", linha("012", op("345"), "0007", "0009", {}), 12, false},
        {"type 33", linha("012", op("345"), "0007", "0033", {}), 12, false},
        {"type 32", linha("012", op("345"), "0007", "0032", {"123"}), 12, true},
        {"operator of blanks", linha("012", op(""), "0007", "0004", {}), 12, false},
        {"operator with a sign", linha("012", op("-1"), "0007", "0004", {}), 12, false},
        {"a block on a type without blocks", linha("012", op("1"), "0007", "0004", {"1"}), 12, false},
        {"two blocks on a type of three", linha("012", op("1"), "0007", "0003", {"1", "2,00"}), 12, false},
        {"three blocks on a type of three", linha("012", op("1"), "0007", "0003", {"1", "9,00", "2,00"}), 12, true},
        {"four blocks on a type of two", linha("012", op("1"), "0007", "0002", {"10,00", "2,00", "x", "y"}), 12, true},
        {"a letter for the block count", linha("012", op("1"), "0007", "0004", {}, "080000200000", 'A'), 12, false},
        {"a block count beyond the line", linha("012", op("1"), "0007", "0001", {"1"}, "080000200000", '2'), 12, false},
        {"alert code of blanks", linha("012", op("1"), "    ", "0004", {}), 12, false},
        {"window start equals end", linha("012", op("1"), "0007", "0004", {}, "080000080000"), 12, false},
        {"window across midnight", linha("012", op("1"), "0007", "0004", {}, "220000060000"), 12, true},
        {"window with blanks", linha("012", op("1"), "0007", "0004", {}, " 80000 20000"), 12, true},
        {"window of blanks", linha("012", op("1"), "0007", "0004", {}, std::string(12, ' ')), 12, false},
        {"hour 24", linha("012", op("1"), "0007", "0004", {}, "080000240000"), 12, false},
        {"minute 60", linha("012", op("1"), "0007", "0004", {}, "086000200000"), 12, false},
        {"a letter in the window", linha("012", op("1"), "0007", "0004", {}, "08000x200000"), 12, false},
        {"a list without blocks", linha("012", op("1"), "0007", "0001", {}), 12, false},
        {"a single without blocks", linha("012", op("1"), "0007", "0002", {}), 12, false},
        {"type 6 without blocks", linha("012", op("1"), "0007", "0006", {}), 12, true},
        {"type 6 with three blocks", linha("012", op("1"), "0007", "0006", {"a", "b", "c"}), 12, true},
    };
    for (const Caso &c : casos) {
        Linha l;
        // Each case starts from a fresh Linha. A failure prints the case name and the raw line
        // between brackets, so padding blanks can be seen.
        EXPECT_EQ(analisa_linha(c.linha, c.pdv, &l), c.aceita) << c.nome << ": [" << c.linha << "]";
    }
}

TEST(Linhas, TheKeyOfALine) {
    Linha l;
    // The PDV " 12" reads as 12. The window "140309 60000" gives a start of 14*3600 + 3*60 + 9 =
    // 50589 seconds, and its end " 60000", with a leading blank, gives 6*3600 = 21600.
    ASSERT_TRUE(analisa_linha(linha(" 12", op("345"), "0007", "0004", {}, "140309 60000"), 12, &l));
    EXPECT_EQ(l.tipo, 4);
    EXPECT_EQ(l.chave.codigo, 7);
    EXPECT_EQ(l.chave.pdv, 12);
    EXPECT_EQ(l.chave.operador, 345u);
    EXPECT_EQ(l.chave.inicio, 14u * 3600 + 3 * 60 + 9);
    EXPECT_EQ(l.chave.fim, 6u * 3600);
    ASSERT_EQ(l.registros.size(), 1u);
    // Type 4 takes no blocks yet still yields one record, and that record's bytes begin with the
    // key itself.
    EXPECT_EQ(std::memcmp(l.registros[0].bytes, &l.chave, sizeof l.chave), 0);
}

// Amount blocks use a dot for thousands and a comma for decimals, and surrounding blanks are
// ignored. A block with an inner blank, a letter, nothing, or a lone comma rejects the whole line.
// Type 21 numbers keep their last four characters, so "12345" gives 2345.
TEST(Linhas, ParameterForms) {
    struct Caso {
        const char *tipo;
        std::vector<std::string> blocos;
        bool aceita;
        const char *maximo;  // the value the record holds, as an amount or a number
        const char *minimo;
    } casos[] = {
        {"0023", {"    1.234,56   ", "2"}, true, "1234.56", "2"},
        {"0023", {"1.234.567,8", "0,5"}, true, "34567.8", "0.5"},  // its last 8 characters
        {"0002", {"12345678", "2,00"}, true, "345678", "2"},
        {"0002", {"10,00", "2,00"}, true, "10", "2"},
        {"0002", {"10 00", "2,00"}, false, "", ""},
        {"0002", {"1O,00", "2,00"}, false, "", ""},
        {"0002", {"", "2,00"}, false, "", ""},
        {"0002", {",", "2,00"}, false, "", ""},
        {"0021", {"  9 ", "12345"}, true, "9", "2345"},
        {"0021", {"1a", "1"}, false, "", ""},
        {"0021", {"", "1"}, false, "", ""},
    };
    for (const Caso &c : casos) {
        // Labels every failure in the loop with the case's type and first block.
        SCOPED_TRACE(std::string(c.tipo) + " " + c.blocos[0]);
        Linha l;
        // Every case uses PDV 000 read on checkout 1, so only the parameter blocks decide
        // acceptance.
        ASSERT_EQ(analisa_linha(linha("000", op("0"), "0001", c.tipo, c.blocos), 1, &l), c.aceita);
        if (!c.aceita) continue;
        ASSERT_EQ(l.registros.size(), 1u);
        // Type 21 stores its two parameters as 16-bit numbers. The other types here store two
        // 6-byte amounts.
        if (l.tipo == 21) {
            const RegP16 r = registro<RegP16>(l, 0);
            EXPECT_EQ(r.maximo, std::stoul(c.maximo));
            EXPECT_EQ(r.minimo, std::stoul(c.minimo));
        } else {
            const RegPA r = registro<RegPA>(l, 0);
            EXPECT_EQ(std::memcmp(r.maximo, valor(c.maximo).data(), 6), 0);
            EXPECT_EQ(std::memcmp(r.minimo, valor(c.minimo).data(), 6), 0);
        }
    }
}

TEST(Linhas, RecordsOfEachLayout) {
    Linha l;
    // Type 1 makes one 64-bit record per block. The long block keeps only its last 24 characters,
    // leaving 42.
    ASSERT_TRUE(analisa_linha(linha("000", op("0"), "0001", "0001", {"789", "  9000000000000000000000042  ", "5 5"}),
                              1, &l));
    ASSERT_EQ(l.registros.size(), 3u);
    EXPECT_EQ(registro<RegV64>(l, 0).valor, 789u);
    EXPECT_EQ(registro<RegV64>(l, 1).valor, 42u) << "its last 24 characters";
    EXPECT_EQ(registro<RegV64>(l, 2).valor, 5u) << "reading stops at the first blank";
    // The same Linha is reused. The record count of 2 after the earlier 3 shows that each call
    // leaves only its own records. Type 3 groups the blocks in threes: value, maximum, minimum.
    ASSERT_TRUE(analisa_linha(linha("000", op("0"), "0001", "0003", {"42", "9,00", "1,00", "43", "8,00", "2,00"}),
                              1, &l));
    ASSERT_EQ(l.registros.size(), 2u);
    EXPECT_EQ(registro<RegV64PA>(l, 1).valor, 43u);
    EXPECT_EQ(std::memcmp(registro<RegV64PA>(l, 1).maximo, valor("8").data(), 6), 0);
    EXPECT_EQ(std::memcmp(registro<RegV64PA>(l, 1).minimo, valor("2").data(), 6), 0);
    ASSERT_TRUE(analisa_linha(linha("000", op("0"), "0001", "0027", {"70001"}), 1, &l));
    EXPECT_EQ(registro<RegV16>(l, 0).valor, 1) << "its last three digits";
    ASSERT_TRUE(analisa_linha(linha("000", op("0"), "0001", "0020", {"70001"}), 1, &l));
    // 70001 - 65536 = 4465, the value stored for type 20.
    EXPECT_EQ(registro<RegV16>(l, 0).valor, 70001 & 0xFFFF) << "the low 16 bits";
    ASSERT_TRUE(analisa_linha(linha("000", op("0"), "0001", "0011", {"5"}), 1, &l));
    EXPECT_EQ(registro<RegV32>(l, 0).valor, 5u);
    ASSERT_TRUE(analisa_linha(linha("000", op("0"), "0001", "0018", {"100,00"}), 1, &l));
    EXPECT_EQ(std::memcmp(registro<RegA>(l, 0).valor, valor("100").data(), 6), 0);
    // For every type from 1 to kTipos - 1, the key sits at 20 bytes before the record's end, which
    // is how type 4's key-only record starts at its key.
    for (int t = 1; t < kTipos; ++t) EXPECT_EQ(tamanho_registro(t) - posicao_chave(t), 20) << t;
}

TEST(Mensagens, TheItemAlertOfType1) {
    Valores v{};
    v.pdv = 12;
    v.operador = 345;
    const uint8_t data[8] = {0x05, 0x03, 0x24, 0x14, 0x03, 0x09};
    std::memcpy(v.data, data, sizeof data);
    v.cupom = 88;
    v.item = 789;
    std::strcpy(v.descricao, "ABCDE");
    v.quantidade = 2;
    _VALOR_atov(v.a, "5.00");
    _VALOR_atov(v.b, "10.00");
    char buffer[kTamMensagem];
    const int n = monta_mensagem(buffer, 1, 7, kCamposItem, v);
    // Frame layout: STX, a 4-digit body length, then the body. The body is type and code (4 + 4),
    // then PDV 3, operator 12, time 6, receipt 12, item 24, description 32, quantity 6, and two
    // amounts of 12. That sums to the 127 in the header, followed by ETX. Amounts appear in cents:
    // 5.00 becomes "500".
    const std::string esperado = std::string("\x02") + "0127" + "0001" + "0007" + " 12" + std::string(9, ' ') +
                                 "345" + "140309" + std::string(10, ' ') + "88" + std::string(21, ' ') + "789" +
                                 "ABCDE" + std::string(27, ' ') + "     2" + "         500" + "        1000" +
                                 "\x03";
    EXPECT_EQ(std::string(buffer, static_cast<size_t>(n)), esperado);
    // The returned length excludes a terminating NUL written right after ETX.
    EXPECT_EQ(buffer[n], '\0');
}

TEST(Mensagens, FieldsAtTheirWidthsAndTheLongestMessage) {
    Valores v{};
    v.pdv = 54321;  // five digits in a field of three: its first three
    v.quantidade = 0;
    std::memset(v.texto_pagamento, 'P', 255);
    v.id_pagamento = 18446744073709551615u;
    v.duracao = 65;
    v.itens = 1234;
    char buffer[kTamMensagem];
    int n = monta_mensagem(buffer, 9907, 1, kCamposPagamento, v);
    // All payment fields together make the longest frame, exactly one character short of the
    // buffer so the terminator still fits.
    EXPECT_EQ(n, kTamMensagem - 1);
    EXPECT_EQ(std::string(buffer, 16), "\x02" "0296" "9907" "0001" "543");
    // The payment text starts at offset 46 = 1 STX + 4 length + 4 type + 4 code + 3 PDV + 12
    // operator + 6 time + 12 receipt.
    EXPECT_EQ(std::string(buffer + 46, 255), std::string(255, 'P'));
    n = monta_mensagem(buffer, 15, 16, kCamposIdPagamento | campo(8) | campo(11) | campo(12), v);
    // F4, F8 (quantity 0: blanks), F11, F12 (its first three characters), F14.
    EXPECT_EQ(std::string(buffer + 34, static_cast<size_t>(n - 35)),
              "           0" "      " "  65" "123" "    18446744073709551615");
}

// Money fields hold cents right-aligned in 12 characters with at least three digits ("0.05"
// becomes "005"). A negative value gets a leading minus and zeros. A value of 13 digits keeps its
// first 12.
TEST(Mensagens, MoneyFields) {
    struct Caso {
        const char *valor;
        const char *texto;
    } casos[] = {
        {"0.05", "         005"}, {"0", "         000"},     {"5", "         500"},
        {"1234.56", "      123456"}, {"-5", "-00000000500"}, {"-0.01", "-00000000001"},
        {"9999999999.99", "999999999999"}, {"12345678901.23", "123456789012"},
    };
    for (const Caso &c : casos) {
        // Twelve characters plus the terminator that EXPECT_STREQ relies on.
        char texto[13];
        formata_valor(texto, valor(c.valor).data(), 12);
        EXPECT_STREQ(texto, c.texto) << c.valor;
    }
}

// A control frame is STX, a 3-digit command, a 4-digit PDV and ETX. Bytes before an STX are
// skipped, and a body of 6 or 8 characters yields no frame. A new STX after a bad body starts a
// fresh frame, as the "eight, then a frame" case shows.
TEST(Controle, ManualControlFrames) {
    struct Caso {
        const char *nome;
        std::string bytes;
        int quadros;
        int comando, pdv;
    } casos[] = {
        {"a frame", "\x02" "0010012\x03", 1, 1, 12},
        {"noise before it", "xyz\x03\x02" "0020012\x03", 1, 2, 12},
        {"six characters", "\x02" "001001\x03", 0, 0, 0},
        {"eight characters", "\x02" "00100123\x03", 0, 0, 0},
        {"eight, then a frame", "\x02" "00100123\x02" "0010077\x03", 1, 1, 77},
        {"two frames", "\x02" "0010012\x03\x02" "0020012\x03", 2, 2, 12},
    };
    for (const Caso &c : casos) {
        LeitorControle leitor;
        int n = 0, comando = 0, pdv = 0;
        for (const char b : c.bytes) {
            if (leitor.poe(static_cast<uint8_t>(b))) {
                ++n;
                comando = leitor.comando();
                pdv = leitor.pdv();
                // The reader is cleared after each complete frame before the next bytes are fed,
                // so the second of two frames is read on its own.
                leitor.limpa();
            }
        }
        EXPECT_EQ(n, c.quadros) << c.nome;
        EXPECT_EQ(comando, c.comando) << c.nome;
        EXPECT_EQ(pdv, c.pdv) << c.nome;
    }
}

}  // namespace
