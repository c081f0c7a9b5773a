// Values of each kind stored into a sale record through a keyed table.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include <gtest/gtest.h>

#include "pvrecfields.h"

namespace {

struct Valor {
    uint8_t cabecalho[8];
    union {
        const char *texto;
        int32_t inteiro;
        double real;
        int64_t moeda;
    };
};

Valor texto(const char *t) {
    Valor v{};
    v.texto = t;
    return v;
}

struct Venda {
    uint16_t quantidade;
    char descricao[5];
    uint8_t flags[1];
    uint32_t ddmmaaaa;
};

const DELPHTAB kTabela[] = {
    {10, {0, offsetof(Venda, quantidade), 2, 2}},
    {20, {1, offsetof(Venda, descricao), 4, 0}},
    {30, {7, offsetof(Venda, flags), 1, 4}},
    {40, {22, offsetof(Venda, ddmmaaaa), 4, 0}},
};

TEST(Delph, ValuesOfEachKindStoredThroughTheTable) {
    Venda v{};
    Valor q = texto("12.345");
    EXPECT_EQ(1, CNVDELPH_trata_tabela(kTabela, 4, 1, 10, &q, 0, &v, sizeof v));
    EXPECT_EQ(1234, v.quantidade);
    Valor i{};
    i.inteiro = 5;
    EXPECT_EQ(1, CNVDELPH_trata_tabela(kTabela, 4, 1, 10, &i, 1, &v, sizeof v));
    EXPECT_EQ(500, v.quantidade);
    i.inteiro = 70000;
    EXPECT_EQ(0, CNVDELPH_trata_tabela(kTabela, 4, 1, 10, &i, 1, &v, sizeof v));
    Valor d{};
    d.real = -3.5;
    EXPECT_EQ(1, CNVDELPH_trata_tabela(kTabela, 4, 0, 10, &d, 2, &v, sizeof v));
    EXPECT_EQ(0, v.quantidade);
    Valor t = texto("ABCDEF");
    EXPECT_EQ(1, CNVDELPH_trata_tabela(kTabela, 4, 1, 20, &t, 0, &v, sizeof v));
    EXPECT_STREQ("ABCD", v.descricao);
    Valor f = texto("X-X-");
    EXPECT_EQ(1, CNVDELPH_trata_tabela(kTabela, 4, 1, 30, &f, 0, &v, sizeof v));
    EXPECT_EQ(0x05, v.flags[0]);
    EXPECT_EQ(1, CNVDELPH_trata_tabela(kTabela, 4, 1, 40, "20240307", 90, &v, sizeof v));
    EXPECT_EQ(7032024u, v.ddmmaaaa);
    EXPECT_EQ(0, CNVDELPH_trata_tabela(kTabela, 4, 1, 25, &t, 0, &v, sizeof v));
    EXPECT_EQ(0, CNVDELPH_trata_tabela(kTabela, 4, 1, 5, &t, 0, &v, sizeof v));
    EXPECT_EQ(0, CNVDELPH_trata_tabela(kTabela, 4, 1, 20, &t, 0, &v, offsetof(Venda, descricao)));
}

}  // namespace
