// The gift-card and Paf exports: the switches of "PIFPAF00.CFG", the stock files the server writes, the date
// texts of the tender report (time zone fixed by the test runner: three hours behind UTC, no daylight saving),
// the returned path against the buffer's size, the gift card's reply; the Paf port's constroi and destroi through
// the operation proxies.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <string>

#include "excecao.h"
#include "operacoes.h"
#include "servidor.h"
#include "teste_retaguarda.h"

namespace {

using pvtest::RetaguardaSoap;
using teste_retaguarda::Documento;
using teste_retaguarda::grava;
using teste_retaguarda::le;
using teste_retaguarda::servidor;
using teste_retaguarda::so_o_arquivo;

constexpr int kInvalida = -1;

// The text of an element of the request's Body.
std::string elemento(const pvtest::Pedido &p, const std::string &nome) {
    // Builds the Body text once and finds the first opening tag. For nome "inicio", the text
    // starts eight characters after the tag: one for '<', six for the name, one for '>'. A missing
    // tag gives an empty string. A missing closing tag makes the length huge, so substr returns
    // the rest of the Body.
    const std::string corpo = RetaguardaSoap::corpo(p);
    const size_t i = corpo.find("<" + nome + ">");
    if (i == std::string::npos) return "";
    const size_t inicio = i + nome.size() + 2;
    return corpo.substr(inicio, corpo.find("</" + nome + ">", inicio) - inicio);
}

// Wraps the tender report export with a fixed group 12, CNPJ and till 3. If no path buffer is
// given, a local 256-byte one receives the path and the path is dropped, so callers can check just
// the return code and the request.
int relatorio(const char *inicio, const char *fim, char *path = nullptr, int tamanho = 0) {
    char proprio[256];
    if (path == nullptr) {
        path = proprio;
        tamanho = sizeof proprio;
    }
    return PDVJQWS_gera_relatorio_finalizadoras(12, 0, "12345678000199", 3, inicio, fim, path, tamanho);
}

// Each case picks the PIFPAF00.CFG switches and checks the single request: its target, its
// SOAPAction and its whole Body. The item file written for each case is the one that operation's
// group 60 item reads.
TEST(Paf, TheSwitchesChooseEachRequestsVariant) {
    struct Caso {
        const char *pifpaf; // nullptr: no file
        std::function<int()> chama;
        const char *arquivo;
        const char *operacao;
        const char *elementos;
    };
    const char *estoque = "<path>E1.txt</path>";
    const std::string comLoja = std::string(estoque) + "<loja>12</loja><pdv>3</pdv>";
    // 1580526000 is local midnight of 01/02/2020 at three hours behind UTC. The end is 86399
    // seconds later, 1580612399, the day's last second.
    const char *periodo = "<cnpj>12345678000199</cnpj><pdv>3</pdv><inicio>1580526000</inicio><fim>1580612399</fim>";
    auto e1 = [] { return PDVJQWS_gera_arquivo_estoque(12, 3, "E1.txt"); };
    auto e2 = [] { return PDVSAAS_gera_arquivo2_estoque(nullptr, 12, 3, "E1.txt"); };
    auto fin = [] { return relatorio("01/02/2020", "01/02/2020"); };
    // Per these cases, the switch names ignore case and tolerate spaces around '='. Values 1 and 2
    // turn the store variant on, while 0 and "sim" leave it off. The export that is called decides
    // between gera2Arquivo and gera2Arquivo2.
    const Caso casos[] = {
        {nullptr, e1, "JQWS6001.CFG", "geraArquivoDeEstoque", estoque},
        {nullptr, e2, "JQWS6001.CFG", "geraArquivoDeEstoque", estoque},
        {"estoque_com_loja=1\n", e1, "JQWS6003.CFG", "gera2ArquivoDeEstoque", comLoja.c_str()},
        {"ESTOQUE_COM_LOJA = 2\n", e2, "JQWS6003.CFG", "gera2Arquivo2DeEstoque", comLoja.c_str()},
        {"ESTOQUE_COM_LOJA=0\nFINALIZ_COM_LOJA=1\n", e2, "JQWS6001.CFG", "geraArquivoDeEstoque", estoque},
        {nullptr, fin, "JQWS6002.CFG", "geraRelatorioDeFinalizadoras", periodo},
        {"finaliz_com_loja=sim\n", fin, "JQWS6002.CFG", "geraRelatorioDeFinalizadoras", periodo},
        {"FINALIZ_COM_LOJA=1\n", fin, "JQWS6004.CFG", "gera2RelatorioDeFinalizadoras",
         "<cnpj>12345678000199</cnpj><pdv>3</pdv><inicio>1580526000</inicio><fim>1580612399</fim><loja>12</loja>"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(std::string(c.operacao) + " " + (c.pifpaf != nullptr ? c.pifpaf : "(none)"));
        so_o_arquivo(c.arquivo, "path=ws/\n");
        // Removes the switches left by the previous case, so a case without a file reads none.
        std::remove("PIFPAF00.CFG");
        if (c.pifpaf != nullptr) grava("PIFPAF00.CFG", c.pifpaf);
        servidor().limpa();
        EXPECT_EQ(c.chama(), 0);
        const auto pedidos = servidor().pedidos();
        ASSERT_EQ(pedidos.size(), 1u);
        EXPECT_EQ(pedidos[0].alvo, "/ws/Paf");
        EXPECT_EQ(pedidos[0].cabecalho("SOAPAction"), std::string("\"urn:Paf-Paf#") + c.operacao + "\"");
        EXPECT_EQ(RetaguardaSoap::corpo(pedidos[0]),
                  std::string("<ns:") + c.operacao + ">" + c.elementos + "</ns:" + c.operacao + ">");
    }
    // The server must have refused none of the requests.
    EXPECT_EQ(servidor().recusas(), std::vector<std::string>{});
}

TEST(Paf, TheServerWritesTheStockFileWithTheStoreWhenSent) {
    so_o_arquivo("JQWS0000.CFG", "path=ws/\n");
    // The server keeps only the file name under its paf folder, so "C:\paf\E1.txt" lands in
    // paf/E1.txt.
    EXPECT_EQ(PDVJQWS_gera_arquivo_estoque(12, 3, "C:\\paf\\E1.txt"), 0);
    EXPECT_EQ(le(servidor().pasta() + "/paf/E1.txt"), "path=C:\\paf\\E1.txt\n");
    // Written only after the first call, so the first file has no store lines and the second has
    // loja=15 and pdv=4.
    grava("PIFPAF00.CFG", "ESTOQUE_COM_LOJA=1\n");
    EXPECT_EQ(PDVJQWS_gera_arquivo2_estoque(15, 4, "E2.txt"), 0);
    EXPECT_EQ(le(servidor().pasta() + "/paf/E2.txt"), "path=E2.txt\nloja=15\npdv=4\n");
    // A fault or a null path.
    servidor().injeta(R"([{"tipo": "fault200"}])");
    EXPECT_EQ(PDVJQWS_gera_arquivo_estoque(12, 3, "E3.txt"), PDVJQWS_FALHA_SOAP);
    // A null path is rejected with 59, not with the SOAP fault.
    EXPECT_EQ(PDVJQWS_gera_arquivo_estoque(12, 3, nullptr), PDVJQWS_ARGUMENTO_INVALIDO);
}

TEST(Paf, DateTextsOfTheTenderReport) {
    struct Caso {
        const char *inicio;
        const char *fim;
        long long de;  // kInvalida: refused with 59, nothing sent
        long long ate;
    };
    // A kInvalida start marks a case that must be refused. The end value of those cases is never
    // read.
    const Caso casos[] = {
        // Every form of the first of February of 2020; the end date covers its day whole.
        {"01/02/2020", "01/02/2020", 1580526000, 1580612399},
        {"01022020", "010220", 1580526000, 1580612399},
        {"01/02/20", "0102202099", 1580526000, 1580612399},
        // Two-digit years: 00 to 68 in this century, 69 to 99 in the last.
        {"01/02/21", "010221", 1612148400, 1612234799},
        {"010100", "31/12/99", 946695600, 946695599},
        {"01/01/69", "01/01/1969", -31525200, -31438801},
        {"010168", "01/02/2020", kInvalida, 0},
        // Days and months out of range carry over.
        {"31/02/2021", "31/02/2020", 1614740400, 1583204399},
        {"00/01/2000", "01/13/1999", 946609200, 946781999},
        // The year's last day ends at 23:59:59 local time.
        {"01/12/2020", "31/12/2020", 1606791600, 1609469999},
        // Times the request's 32-bit fields hold, and those they do not.
        {"19/01/2038", "18/01/2038", 2147482800, 2147482799},
        {"01/02/2020", "19/01/2038", kInvalida, 0},
        {"20/01/2038", "01/02/2020", kInvalida, 0},
        {"14/12/1901", "14/12/1901", -2147461200, -2147374801},
        {"13/12/1901", "01/02/2020", kInvalida, 0},
        // Invalid forms.
        {"1/02/2020", "01/02/2020", kInvalida, 0},
        {"01-02-2020", "01/02/2020", kInvalida, 0},
        {"0102/2020", "01/02/2020", kInvalida, 0},
        {"01/02020", "01/02/2020", kInvalida, 0},
        {"01/022", "01/02/2020", kInvalida, 0},
        {"01/02/2020", "01/02/202", kInvalida, 0},
        {"01/02/2020", "01/02/2020 ", kInvalida, 0},
        {"01/02/2020", "0102202", kInvalida, 0},
        {"01/0a/2020", "01/02/2020", kInvalida, 0},
        {"", "01/02/2020", kInvalida, 0},
        {nullptr, "01/02/2020", kInvalida, 0},
        {"01/02/2020", nullptr, kInvalida, 0},
    };
    // One item file for the whole table, and limpa before each case, so each case sees only its
    // own requests.
    so_o_arquivo("JQWS6002.CFG", "path=ws/\n");
    for (const Caso &c : casos) {
        SCOPED_TRACE(std::string(c.inicio != nullptr ? c.inicio : "(null)") + " " + (c.fim != nullptr ? c.fim : "(null)"));
        servidor().limpa();
        // Re-reads the server's requests on each call rather than keeping a copy from before the
        // export ran.
        const auto pedidos = [] { return servidor().pedidos(); };
        // Refused dates must return 59 and send nothing, so the parse happens before any request.
        if (c.de == kInvalida) {
            EXPECT_EQ(relatorio(c.inicio, c.fim), PDVJQWS_ARGUMENTO_INVALIDO);
            EXPECT_TRUE(pedidos().empty());
            continue;
        }
        EXPECT_EQ(relatorio(c.inicio, c.fim), 0);
        ASSERT_EQ(pedidos().size(), 1u);
        // The start is local midnight. For 01/01/69 that is -31525200, which is 03:00 UTC on the
        // first of January of 1969.
        EXPECT_EQ(elemento(pedidos()[0], "inicio"), std::to_string(c.de));
        EXPECT_EQ(elemento(pedidos()[0], "fim"), std::to_string(c.ate));
    }
    EXPECT_EQ(servidor().recusas(), std::vector<std::string>{});
}

// Finds the real path length n first with a large buffer, then probes the boundary: n+1 bytes fit
// the path with its terminator, n bytes do not.
TEST(Paf, TheReturnedPathFitsTheBufferWithItsTerminatorOrEmptiesIt) {
    so_o_arquivo("JQWS6002.CFG", "path=ws/\n");
    char longo[512];
    ASSERT_EQ(relatorio("01/02/2020", "01/02/2020", longo, sizeof longo), 0);
    const std::string path = longo;
    ASSERT_FALSE(path.empty());
    // The server wrote the report there.
    EXPECT_EQ(le(path), "cnpj=12345678000199\npdv=3\ninicio=1580526000\nfim=1580612399\n");
    const int n = static_cast<int>(path.size());
    char buffer[512];
    // Filling with '#' shows that the export wrote the terminator itself instead of relying on a
    // zeroed buffer.
    std::memset(buffer, '#', sizeof buffer);
    EXPECT_EQ(relatorio("01/02/2020", "01/02/2020", buffer, n + 1), 0);
    EXPECT_EQ(std::string(buffer), path);
    std::memset(buffer, '#', sizeof buffer);
    // One byte short gives PDVJQWS_NAO_CABE and an empty string, not a truncated path.
    EXPECT_EQ(relatorio("01/02/2020", "01/02/2020", buffer, n), PDVJQWS_NAO_CABE);
    EXPECT_STREQ(buffer, "");
    // No buffer, or no room at all: refused before anything is sent.
    servidor().limpa();
    EXPECT_EQ(relatorio("01/02/2020", "01/02/2020", buffer, 0), PDVJQWS_ARGUMENTO_INVALIDO);
    // A null buffer is refused even with a nonzero size.
    EXPECT_EQ(PDVJQWS_gera_relatorio_finalizadoras(12, 0, "1", 3, "010220", "010220", nullptr, 10),
              PDVJQWS_ARGUMENTO_INVALIDO);
    EXPECT_TRUE(servidor().pedidos().empty());
}

TEST(Paf, TheGiftCardsReplyReachesTheHandleOrLeavesItEmpty) {
    so_o_arquivo("JQWS0901.CFG");
    Documento entrada("<GIFT><CARTAO>6000</CARTAO></GIFT>");
    ZXML resposta = nullptr;
    EXPECT_EQ(PDVJQWS_giftcard(1, 2, &entrada.h, &resposta), 0);
    Documento gift;
    // Moves the reply handle into a Documento so filho can read its children.
    std::swap(gift.h, resposta);
    EXPECT_EQ(gift.filho("AUTORIZADO"), "S");
    EXPECT_EQ(gift.filho("PEDIDO"), "GIFT");
    // An unclosed XML reply must fail with the invalid-reply code and must not set the handle.
    servidor().injeta(R"([{"tipo": "retorno", "texto": "<nao fechado"}])");
    EXPECT_EQ(PDVJQWS_giftcard(1, 2, &entrada.h, &resposta), PDVJQWS_RESPOSTA_INVALIDA);
    EXPECT_EQ(resposta, nullptr);
}

// constroi and destroi, which no export calls, through the operation rows.
TEST(Paf, ConstroiAndDestroiThroughTheProxies) {
    so_o_arquivo("JQWS6001.CFG", "path=ws/\n");
    // The arguments 60, 1 and 99 point the descriptor at JQWS6001.CFG, the file written just
    // above.
    CServidorSoap descritor(5, 0);
    descritor.configura("JQWS", ".CFG", 60, 1, 99);
    const soap::Retorno criado = soap::invoca(descritor, soap::Pedido(soap::op::constroi));
    EXPECT_EQ(criado.texto, "PAF-1");
    soap::Pedido destroi(soap::op::destroi);
    destroi[0].texto = criado.texto;
    EXPECT_NO_THROW(soap::invoca(descritor, destroi));
    // A second destroi of the same instance is the server's Fault.
    try {
        soap::invoca(descritor, destroi);
        ADD_FAILURE() << "no exception";
    } catch (const CZExcecao &x) {
        EXPECT_EQ(x.codigo, PDVJQWS_FALHA_SOAP);
    }
    const auto pedidos = servidor().pedidos();
    // Three requests: constroi, the destroi that worked, and the destroi that failed. The failed
    // one still reached the server.
    ASSERT_EQ(pedidos.size(), 3u);
    EXPECT_EQ(pedidos[0].cabecalho("SOAPAction"), "\"urn:Paf-Paf#constroi\"");
    EXPECT_EQ(RetaguardaSoap::corpo(pedidos[0]), "<ns:constroi></ns:constroi>");
    EXPECT_EQ(pedidos[1].cabecalho("SOAPAction"), "\"urn:Paf-Paf#destroi\"");
    EXPECT_EQ(RetaguardaSoap::corpo(pedidos[1]), "<ns:destroi><eu>PAF-1</eu></ns:destroi>");
    EXPECT_EQ(servidor().recusas(), std::vector<std::string>{});
}

}  // namespace
