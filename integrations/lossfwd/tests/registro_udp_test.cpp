// The UDP back end's record of 140 characters: its fields by action, and its tables of action codes, payment
// classes and entry modes.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "perdas_teste.h"
#include "textos.h"

namespace {

using ::testing::ElementsAre;

// Pairs the builder's result with all kTamRegistroUdp bytes of its buffer taken as text, with no
// terminator looked for. The tests read the fields only once the result is 0.
struct Registro {
    int resultado;
    std::string texto;
};

// Parses both texts, builds one record into a fixed buffer and then destroys both trees itself, so
// each case stays self-contained.
Registro monta(unsigned acao, const std::string &cab, const std::string &arg, int codigo = 0) {
    ZJSON *c = perdas::json(cab);
    ZJSON *a = perdas::json(arg);
    char r[lossfwd::kTamRegistroUdp];
    Registro reg{lossfwd::monta_registro_udp(c, acao, codigo, a, r), std::string(r, sizeof r)};
    ZJSON_destroi(c);
    ZJSON_destroi(a);
    return reg;
}

// The record cut into its fields: checkout, action code, A, B, quantity, unit, value 1, value 2, operation,
// entry mode, text.
std::vector<std::string> campos(const std::string &r) {
    // The widths add up to 140 (6+6+13+25+8+2+10+10+13+3+44), the record's size asserted below.
    // The first 12 characters are therefore the checkout and the action code, as in the
    // "000012005001" prefix that the core's test checks.
    const int larguras[] = {6, 6, 13, 25, 8, 2, 10, 10, 13, 3, 44};
    std::vector<std::string> v;
    size_t pos = 0;
    for (int w : larguras) {
        v.push_back(r.substr(pos, static_cast<size_t>(w)));
        pos += static_cast<size_t>(w);
    }
    return v;
}

std::string brancos(size_t n) { return std::string(n, ' '); }

// Numbers are right-aligned with zeros and texts left-aligned with blanks. Operador 345 gives 13
// digits, "ANA" gets 22 blanks up to 25, and the string "15000" becomes value 2. NumOperacao
// "000123" is re-padded to 13 digits in the operation field, and Complemento fills the text field.
TEST(RegistroUdp, AberturaDeCaixaCampoACampo) {
    const Registro r = monta(ZPPERDAS_ACAO_ABERT_CAIXA, perdas::cabecalho(),
                             "{\"ValorTotal\":\"15000\",\"Complemento\":\"ABERTURA\"}");
    ASSERT_EQ(r.resultado, 0);
    ASSERT_EQ(r.texto.size(), 140u);
    EXPECT_THAT(campos(r.texto),
                ElementsAre("000012", "001001", "0000000000345", "ANA" + brancos(22), "00000000", brancos(2),
                            "0000000000", "0000015000", "0000000000123", brancos(3), "ABERTURA" + brancos(36)));
}

TEST(RegistroUdp, CodigoDeCadaAcao) {
    // Indexed by the action number, so action 1 is "001001" and the table ends at 23 with
    // "005001". A nullptr marks a number inside the table that has no code.
    const char *codigos[] = {nullptr,  "001001", "001002", "001004", "001005", "001006", "001007", "001008",
                             "002001", "002002", "002003", "002004", "002005", "002006", "002007", nullptr,
                             "003003", "003004", "003005", "003006", nullptr,  "004001", "004002", "005001"};
    // A class is given to every action so that the payment action (004001, at index 21) is not
    // refused for lacking one; ClassesDePagamento shows an absent class gives 6.
    const std::string arg = "{\"ClassePagto\":1}";
    // Runs past the table's 24 entries to 40, so numbers above it are exercised too.
    for (unsigned acao = 0; acao <= 40; ++acao) {
        const Registro r = monta(acao, perdas::cabecalho(), arg);
        const char *codigo = acao < 24 ? codigos[acao] : nullptr;
        SCOPED_TRACE(acao);
        if (codigo == nullptr) {
            // A gap inside the table (0, 15 and 20) gives 6, while any number from 24 up gives 7.
            EXPECT_EQ(r.resultado, acao < 24 ? 6 : 7);
        } else {
            EXPECT_EQ(r.resultado, 0);
            EXPECT_EQ(campos(r.texto)[1], codigo);
        }
    }
}

// Classes 1, 11 and 12 get their own A values (1, 6 and 2) and a blank B. Classes 0, 2, 10 and 13,
// and also the quoted text "3", give 99 with Descricao in B. Classes 14 and -1 give 7, and an
// absent or null class gives 6.
TEST(RegistroUdp, ClassesDePagamento) {
    const struct {
        const char *classe;  // the member's JSON text; "" when absent
        int resultado;
        const char *a;
        bool com_descricao;
    } casos[] = {
        {"0", 0, "0000000000099", true},  {"1", 0, "0000000000001", false}, {"2", 0, "0000000000099", true},
        {"10", 0, "0000000000099", true}, {"11", 0, "0000000000006", false}, {"12", 0, "0000000000002", false},
        {"13", 0, "0000000000099", true}, {"14", 7, "", false},              {"-1", 7, "", false},
        {"\"3\"", 0, "0000000000099", true}, {"", 6, "", false},            {"null", 6, "", false},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.classe);
        // An empty case text leaves the member out altogether, which is how the absent case is
        // built.
        const std::string classe = *c.classe != '\0' ? std::string("\"ClassePagto\":") + c.classe + "," : "";
        const std::string arg = "{" + classe + "\"Descricao\":\"CARTAO\",\"ValorTotal\":2500}";
        const Registro r = monta(ZPPERDAS_ACAO_PAGAMENTO, perdas::cabecalho(), arg);
        EXPECT_EQ(r.resultado, c.resultado);
        // Only accepted classes have their fields checked.
        if (r.resultado != 0) continue;
        const auto f = campos(r.texto);
        EXPECT_EQ(f[2], c.a);
        EXPECT_EQ(f[3], c.com_descricao ? "CARTAO" + brancos(19) : brancos(25));
        // Value 2 carries ValorTotal whatever the class.
        EXPECT_EQ(f[7], "0000002500");
    }
}

// ModoCodigo 0 gives "001" and 1 gives "002". Every mode from 2 to 9 gives "099" with its name in
// the text field, and 8 and 9 share a name. Mode 10, mode -1 and an absent mode all give "003".
TEST(RegistroUdp, ModosDeEntradaDoCodigo) {
    const struct {
        const char *modo;
        const char *campo;
        const char *texto;
    } casos[] = {
        {"0", "001", ""},
        {"1", "002", ""},
        {"2", "099", "TECLA DIRETA"},
        {"3", "099", "SELECAO EM LISTA"},
        {"4", "099", "PESQUISA EXTERNA"},
        {"5", "099", "PEDIDO"},
        {"6", "099", "DECOMPOSICAO"},
        {"7", "099", "REPETICAO"},
        {"8", "099", "PBM E E-PHARMA"},
        {"9", "099", "PBM E E-PHARMA"},
        {"10", "003", ""},
        {"-1", "003", ""},
        {"\"abc\"", "001", ""},  // a text without digits reads as 0
        {"", "003", ""},
    };
    // Both the inclusion and the consultation of an item must map modes identically.
    for (unsigned acao : {ZPPERDAS_ACAO_INCLUSAO_ITEM, ZPPERDAS_ACAO_CONSULTA_ITEM}) {
        for (const auto &c : casos) {
            SCOPED_TRACE(std::to_string(acao) + " " + c.modo);
            const std::string modo = *c.modo != '\0' ? std::string(",\"ModoCodigo\":") + c.modo : "";
            const Registro r = monta(acao, perdas::cabecalho(), "{\"Codigo\":\"789\"" + modo + "}");
            ASSERT_EQ(r.resultado, 0);
            const auto f = campos(r.texto);
            EXPECT_EQ(f[9], c.campo);
            // The expected text is padded to the field's 44 characters.
            EXPECT_EQ(f[10], c.texto + brancos(44 - std::string(c.texto).size()));
        }
    }
}

// One rich item argument is sent to many actions to show which fields each action takes from it.
// Descricao is cut to 25 characters, and the quantity "1.500" is written as "00001500" only for
// inclusion and cancellation. Consultation and the item discount write zeros there, and the
// discount moves ValorDesconto 100 into value 1. TIPO_CAIXA puts the code argument 77 in A and
// ignores the item. EVENTO_PDV writes -3 as "00000000000-3", padding before the sign. TROCO always
// writes "TROCO TOTAL" in B, whatever Descricao says.
TEST(RegistroUdp, CamposPorAcao) {
    const std::string cab = perdas::cabecalho();
    const std::string item =
        "{\"Codigo\":\"7891234567890\",\"Descricao\":\"ARROZ TIPO 1 PACOTE 5 KG COM NOME LONGO\","
        "\"Unidade\":\"KG\",\"Quantidade\":\"1.500\",\"ValorUnitario\":\"2390\",\"ValorTotal\":3585,"
        "\"ValorDesconto\":\"100\",\"ModoCodigo\":3,\"Complemento\":\"NADA\"}";
    const struct {
        unsigned acao;
        std::string arg;
        int codigo;
        std::vector<std::string> esperado;
    } casos[] = {
        // The edge case of the negative total: its leading "-" dropped only for the coupon actions.
        {ZPPERDAS_ACAO_ABERT_CAIXA, "{\"ValorTotal\":\"-1500\"}", 0,
         {"000012", "001001", "0000000000345", "ANA" + brancos(22), "00000000", "  ", "0000000000", "00000-1500",
          "0000000000123", "   ", brancos(44)}},
        {ZPPERDAS_ACAO_DESC_CUPOM, "{\"ValorTotal\":\"-1500\"}", 0,
         {"000012", "002006", "0000000000123", "ANA" + brancos(22), "00000000", "  ", "0000000000", "0000001500",
          "0000000000123", "   ", brancos(44)}},
        {ZPPERDAS_ACAO_TIPO_CAIXA, item, 77,
         {"000012", "001006", "0000000000077", brancos(25), "00000000", "  ", "0000000000", "0000000000",
          "0000000000123", "   ", brancos(44)}},
        {ZPPERDAS_ACAO_EVENTO_PDV, "{\"Complemento\":\"TROCA DE BOBINA\"}", -3,
         {"000012", "001008", "00000000000-3", brancos(25), "00000000", "  ", "0000000000", "0000000000",
          "0000000000123", "   ", "TROCA DE BOBINA" + brancos(29)}},
        {ZPPERDAS_ACAO_ABERT_CUPOM, "{}", 0,
         {"000012", "002001", "0000000000123", "ANA" + brancos(22), "00000000", "  ", "0000000000", "0000000000",
          "0000000000123", "   ", brancos(44)}},
        {ZPPERDAS_ACAO_IDENT_CLIENTE, "{\"Codigo\":12345678909,\"Descricao\":\"JOSE\"}", 0,
         {"000012", "002005", "0012345678909", "JOSE" + brancos(21), "00000000", "  ", "0000000000", "0000000000",
          "0000000000123", "   ", brancos(44)}},
        {ZPPERDAS_ACAO_INCLUSAO_ITEM, item, 0,
         {"000012", "003004", "7891234567890", "ARROZ TIPO 1 PACOTE 5 KG ", "00001500", "KG", "0000002390",
          "0000003585", "0000000000123", "099", "SELECAO EM LISTA" + brancos(28)}},
        {ZPPERDAS_ACAO_CANC_ITEM, item, 0,
         {"000012", "003003", "7891234567890", "ARROZ TIPO 1 PACOTE 5 KG ", "00001500", "KG", "0000002390",
          "0000003585", "0000000000123", "   ", brancos(44)}},
        {ZPPERDAS_ACAO_CONSULTA_ITEM, item, 0,
         {"000012", "003005", "7891234567890", "ARROZ TIPO 1 PACOTE 5 KG ", "00000000", "KG", "0000002390",
          "0000003585", "0000000000123", "099", "SELECAO EM LISTA" + brancos(28)}},
        {ZPPERDAS_ACAO_DESC_ITEM, item, 0,
         {"000012", "003006", "7891234567890", "ARROZ TIPO 1 PACOTE 5 KG ", "00000000", "KG", "0000000100",
          "0000000000", "0000000000123", "   ", brancos(44)}},
        {ZPPERDAS_ACAO_INCLUSAO_ITEM, "{\"Quantidade\":\"123456.789\"}", 0,
         {"000012", "003004", "0000000000000", brancos(25), "01234567", "  ", "0000000000", "0000000000",
          "0000000000123", "003", brancos(44)}},
        {ZPPERDAS_ACAO_TROCO, "{\"ValorTotal\":\"500\",\"Descricao\":\"X\"}", 0,
         {"000012", "004002", "0000000000099", "TROCO TOTAL" + brancos(14), "00000000", "  ", "0000000000",
          "0000000500", "0000000000123", "   ", brancos(44)}},
        {ZPPERDAS_ACAO_ABERT_GAVETA, "{}", 1,
         {"000012", "005001", "0000000000001", brancos(25), "00000000", "  ", "0000000000", "0000000000",
          "0000000000123", "   ", brancos(44)}},
    };
    // Comparing the whole vector means a wrong width shows up as a shift in every later field.
    for (const auto &c : casos) {
        SCOPED_TRACE(c.acao);
        const Registro r = monta(c.acao, cab, c.arg, c.codigo);
        ASSERT_EQ(r.resultado, 0);
        EXPECT_EQ(campos(r.texto), c.esperado);
    }
}

// An empty header gives zeros for the checkout, operator and operation fields and blanks for the
// name.
TEST(RegistroUdp, CabecalhoSemCamposEOperacaoLonga) {
    // Nothing of the header found: the defaults.
    Registro r = monta(ZPPERDAS_ACAO_FECHA_CAIXA, "{}", "{}");
    ASSERT_EQ(r.resultado, 0);
    EXPECT_THAT(campos(r.texto),
                ElementsAre("000000", "001002", "0000000000000", brancos(25), "00000000", "  ", "0000000000",
                            "0000000000", "0000000000000", "   ", brancos(44)));
    // An operation number of 14 digits: its first 13 read and written whole.
    r = monta(ZPPERDAS_ACAO_FECHA_CUPOM, "{\"NumOperacao\":\"12345678901234\",\"NumPDV\":1234567}", "{}");
    ASSERT_EQ(r.resultado, 0);
    EXPECT_EQ(campos(r.texto)[0], "234567");
    EXPECT_EQ(campos(r.texto)[2], "1234567890123");
    EXPECT_EQ(campos(r.texto)[8], "1234567890123");
}

// Either tree missing gives 9, with the other one present.
TEST(RegistroUdp, SemCabecalhoOuArgumento) {
    char r[lossfwd::kTamRegistroUdp];
    ZJSON *o = perdas::json("{}");
    EXPECT_EQ(lossfwd::monta_registro_udp(nullptr, 1, 0, o, r), 9);
    EXPECT_EQ(lossfwd::monta_registro_udp(o, 1, 0, nullptr, r), 9);
    // The one tree that was parsed is destroyed here, as monta does for its own.
    ZJSON_destroi(o);
}

}  // namespace
