// The TCP providers against the loopback parking servers: NEPOS (130-byte records in mode-0 frames), LINKC
// (38 characters in mode-1 frames) and SYSPARKING (texts ended by LF): the frames byte for byte, the outcomes,
// the attempts, the configuration and the time-outs (on a faked clock moved on by the frame's waiting hook).
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "pvtcpframe.h"
#include "pvtest_espera.h"
#include "pvtest_estacionamento.h"
#include "pvtest_pares.h"
#include "pvtest_relogio.h"
#include "teste_fimtrn.h"

namespace {

using teste::Handle;
using teste::par;
using teste::Valor;

// Writes v into the four bytes from offset, lowest byte first: 0x01020304 becomes 04 03 02 01. The
// string must already hold offset + 4 bytes, because operator[] is not bounds-checked.
void poe32(std::string &s, size_t offset, uint32_t v) {
    for (int i = 0; i < 4; ++i) s[offset + i] = static_cast<char>(v >> (8 * i));
}

// Reads the four bytes back from the highest one down, shifting each earlier byte up by eight
// bits, so le32(s, k) returns what poe32(s, k, v) wrote.
uint32_t le32(const std::string &s, size_t offset) {
    uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = v << 8 | static_cast<unsigned char>(s[offset + i]);
    return v;
}

// The NEPOS request frame as the server must receive it, its time field (bytes 28 to 31 of the frame) zeroed.
std::string quadro_nepos(const std::string &cartao, uint32_t pdv, uint32_t cupom, uint32_t centavos) {
    // Record offsets are counted inside the 130 bytes. The two bytes put in front at the return
    // shift each offset by two in the frame, so record offset 26 (left zero here) is the time
    // field at frame bytes 28 to 31.
    std::string r(130, '\0');
    std::memcpy(&r[2], "NEPOS          ", 15);
    r[18] = 2;
    poe32(r, 30, pdv);
    // The cards in the cases are at most 63 characters, so they end before the amount at record
    // offset 98 and keep at least one zero byte after them.
    std::memcpy(&r[34], cartao.data(), cartao.size());
    poe32(r, 98, centavos);
    poe32(r, 102, cupom);
    std::memset(&r[106], 0xFF, 8);
    poe32(r, 118, 50);
    poe32(r, 126, 100);
    // The frame is 2 + 130 = 132 bytes, the size the test asserts for each request received.
    return std::string("\x82\x00", 2) + r;
}

// A clock that stands still and moves on one second every hundredth wait of the frame (a wait lasts a
// millisecond): a deadline of a second passes in a tenth of one. With a server named, the clock waits too until
// that server has sent an answer, and moves only at a later wait, so the frame has read what was sent before its
// deadline passes.
pvtest::RelogioFixo *g_relogio = nullptr;
// Counts the waits that move the clock. Only the constructor resets it, so the count runs on
// across attempts.
int g_esperas = 0;
const char *g_servidor = nullptr;
// Set by the first wait that sees the named server's answer. After that, the waits start moving
// the clock.
bool g_respondeu = false;
// Waits spent looking for an answer; reaching pvtest::kSeguranca_ms marks the answer as seen
// anyway.
int g_sem_resposta = 0;
// Each call sleeps a millisecond. While a named server has not answered, the call returns before
// counting, so none of those waits brings the deadline nearer. With TIMEOUT=1, a hundred counted
// waits after the answer move the clock one second.
void espera_no_relogio() {
    usleep(1000);
    if (g_servidor != nullptr && !g_respondeu) {
        // Looked at every wait; a minute of them only ends the case of a hung server.
        g_respondeu = par().respostas(g_servidor) > 0 || ++g_sem_resposta >= pvtest::kSeguranca_ms;
        return;
    }
    if (++g_esperas % 100 == 0) g_relogio->avanca();
}

// Installs the hook for the life of one case. The constructor resets every global so no count
// leaks from an earlier case, and the destructor removes the hook so later tests wait normally.
// Only one may live at a time, because all of them share the globals.
struct RelogioDoQuadro {
    pvtest::RelogioFixo relogio{2024, 3, 5, 14, 7, 30};
    explicit RelogioDoQuadro(const char *servidor = nullptr) {
        g_relogio = &relogio;
        g_esperas = 0;
        g_servidor = servidor;
        g_respondeu = false;
        g_sem_resposta = 0;
        // The frame calls this hook at each wait, so the faked clock moves only through
        // espera_no_relogio.
        ZTAMTCP_pf_escalador = espera_no_relogio;
    }
    ~RelogioDoQuadro() { ZTAMTCP_pf_escalador = nullptr; }
};

// Notifies with fixed arguments. The 7 and the 4321 come back in the NEPOS frame as the numbers
// that quadro_nepos writes at record offsets 30 and 102.
int nepos(Handle &h, const char *ticket, int64_t centavos = 1250) {
    const Valor valor(centavos);
    return ZFIMTRN_notifica(&h, 1, 12, 7, 4321, ticket, &valor);
}

// ---- NEPOS -----------------------------------------------------------------------------------------------------

TEST(Nepos, TheRequestRecordGoesOutByteForByte) {
    // Each ticket is paired with the card it must become: a 12-digit ticket gains a leading zero,
    // a 13-digit one is kept, 70 nines are cut to 63, and ";7;X" leaves "7".
    struct Caso {
        std::string ticket;
        std::string cartao;
    };
    const std::string longo(70, '9');
    const Caso casos[] = {
        {"123456789012", "0123456789012"},
        {"1234567890123", "1234567890123"},
        {longo, longo.substr(0, 63)},
        {";7;X", "7"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.ticket);
        // Each case rewrites the configuration and the script and makes a new handle, so no state
        // crosses cases.
        teste::cfg_tcp("NEPOS00.CFG", par().porta("nepos"));
        par().roteiro("{}");
        Handle h(2);
        // The provider stamps the real time, so the test can only bound it between two readings
        // taken around the call. It then zeroes the field before comparing the whole frame.
        const uint32_t antes = static_cast<uint32_t>(std::time(nullptr));
        ASSERT_EQ(nepos(h, c.ticket.c_str(), 123456), 0);
        const uint32_t depois = static_cast<uint32_t>(std::time(nullptr));
        const std::vector<std::string> pedidos = par().pedidos("nepos");
        ASSERT_EQ(pedidos.size(), 1u);
        std::string quadro = pedidos[0];
        ASSERT_EQ(quadro.size(), 132u);
        const uint32_t hora = le32(quadro, 28);
        EXPECT_GE(hora, antes);
        EXPECT_LE(hora, depois);
        poe32(quadro, 28, 0);
        EXPECT_EQ(quadro, quadro_nepos(c.cartao, 7, 4321, 123456));
        // With an empty script the server gives its default answer, and that answer validates the
        // ticket.
        EXPECT_EQ(h.c().resultado, 4);
        EXPECT_STREQ(h.c().titulo, "Estacionamento");
    }
}

TEST(Nepos, TheAnswerDecidesTheOutcome) {
    struct Caso {
        const char *resposta;
        int32_t resultado;
        int32_t timeout;
        const char *exibicao;
        const char *impressao;
        const char *registro;
    };
    // Statuses 0 and 1 validate, with timeout 5; status 2 fails but still shows the server's text
    // without accents. A wrong echo, or a 40-byte answer, gives "RETORNO INVALIDO" with an empty
    // print and a log line naming the field.
    const Caso casos[] = {
        {R"({"status": 0, "exibicao": "Liberado at\u00e9 15h", "impressao": "ESTAC. VALIDADO"})", 4, 5,
         "Liberado ate 15h", "ESTAC. VALIDADO", nullptr},
        {R"({"status": 1, "exibicao": "Cortesia"})", 4, 5, "Cortesia", "ESTACIONAMENTO VALIDADO", nullptr},
        {R"({"status": 2, "exibicao": "Ticket j\u00e1 usado"})", 2, 0, "Ticket ja usado", "ESTACIONAMENTO VALIDADO",
         "{NEPOS}StatusRx[2]"},
        {R"({"eco_errado": "assinatura"})", 2, 0, "RETORNO INVALIDO", "", "{NEPOS}Assinatura!"},
        {R"({"eco_errado": "tipo"})", 2, 0, "RETORNO INVALIDO", "", "{NEPOS}TipoComando!"},
        {R"({"eco_errado": "sequencial"})", 2, 0, "RETORNO INVALIDO", "", "{NEPOS}Sequencial!"},
        {R"({"eco_errado": "pdv"})", 2, 0, "RETORNO INVALIDO", "", "{NEPOS}NumPDV!"},
        {R"({"eco_errado": "cartao"})", 2, 0, "RETORNO INVALIDO", "", "{NEPOS}NumCartao!"},
        {R"({"tamanho": 40})", 2, 0, "RETORNO INVALIDO", "", "{NEPOS}NumCartao!"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.resposta);
        teste::cfg_tcp("NEPOS00.CFG", par().porta("nepos"));
        par().roteiro(std::string(R"({"nepos": [)") + c.resposta + "]}");
        Handle h(2);
        // Filled first so the expected empty footer proves the provider clears it.
        std::strcpy(h.c().rodape, "antes");
        ASSERT_EQ(nepos(h, "1234567890123"), 0);
        EXPECT_EQ(h.c().resultado, c.resultado);
        EXPECT_EQ(h.c().timeout, c.timeout);
        EXPECT_STREQ(h.c().exibicao, c.exibicao);
        EXPECT_STREQ(h.c().impressao, c.impressao);
        EXPECT_STREQ(h.c().titulo, "Estacionamento");
        EXPECT_STREQ(h.c().rodape, "");
        EXPECT_EQ(h.c().cod_falha, 0);
        if (c.registro != nullptr) {
            EXPECT_NE(teste::log_zurl().find(c.registro), std::string::npos) << teste::log_zurl();
        }
    }
}

TEST(Nepos, FailuresToReachTheServerShowTheirCode) {
    struct Caso {
        std::string configuracao;
        const char *resposta;
        size_t pedidos;
        const char *exibicao;
    };
    // Computed once, outside the loop: the loopback server's port and a port from porta_livre for
    // the connection that must fail.
    const std::string porta = std::to_string(par().porta("nepos"));
    const std::string livre = std::to_string(pvtest::porta_livre());
    // Without IP or PORT, nothing is sent and the code is 7. The free port gives 10, and a closed
    // connection gives 4. Without TENTATIVAS two requests go out, so the default is two attempts.
    // Three attempts survive two closes and reach the default answer. Lower-case keys are read,
    // and tentativas=0 still sends one request.
    const Caso casos[] = {
        {"", "", 0, "Falha de comunicacao (7)"},
        {"IP=127.0.0.1\n", "", 0, "Falha de comunicacao (7)"},
        {"PORT=" + porta + "\n", "", 0, "Falha de comunicacao (7)"},
        {"IP=127.0.0.1\nPORT=" + livre + "\nTENTATIVAS=1\n", "", 0, "Falha de comunicacao (10)"},
        {"IP=127.0.0.1\nPORT=" + porta + "\nTENTATIVAS=1\n", R"({"falha": "fecha"})", 1, "Falha de comunicacao (4)"},
        // An answer longer than the record fails the exchange, which is tried again.
        {"IP=127.0.0.1\nPORT=" + porta + "\n", R"({"tamanho": 600}, {"tamanho": 600})", 2,
         "Falha de comunicacao (15)"},
        {"IP=127.0.0.1\nPORT=" + porta + "\nTENTATIVAS=3\n", R"({"falha": "fecha"}, {"falha": "fecha"})", 3,
         "Ticket validado"},
        {"ip=127.0.0.1\nport=" + porta + "\ntentativas=0\n", R"({"falha": "fecha"})", 1, "Falha de comunicacao (4)"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.configuracao);
        // Written with grava rather than cfg_tcp, so each case holds exactly the keys it lists,
        // even none.
        teste::grava("NEPOS00.CFG", c.configuracao);
        par().roteiro(std::string(R"({"nepos": [)") + c.resposta + "]}");
        Handle h(2);
        ASSERT_EQ(nepos(h, "1234567890123"), 0);
        EXPECT_EQ(par().pedidos("nepos").size(), c.pedidos);
        EXPECT_STREQ(h.c().exibicao, c.exibicao);
        // The one successful case is recognised by its text. It alone expects result 4 with
        // timeout 5.
        const bool validou = std::strcmp(c.exibicao, "Ticket validado") == 0;
        EXPECT_EQ(h.c().resultado, validou ? 4 : 2);
        EXPECT_EQ(h.c().timeout, validou ? 5 : 0);
    }
}

// Two attempts of one second each pass on the faked clock in about two tenths of a real second.
// The answers never come, so the outcome is code 8 and the clock has moved at least two seconds.
TEST(Nepos, ASilentServerTimesOutOnTheFramesClock) {
    RelogioDoQuadro relogio;
    teste::cfg_tcp("NEPOS00.CFG", par().porta("nepos"), "TENTATIVAS=2\nTIMEOUT=1\n");
    par().roteiro(R"({"nepos": [{"falha": "silencio"}, {"falha": "silencio"}]})");
    Handle h(2);
    ASSERT_EQ(nepos(h, "1234567890123"), 0);
    EXPECT_EQ(par().pedidos("nepos").size(), 2u);
    EXPECT_STREQ(h.c().exibicao, "Falha de comunicacao (8)");
    EXPECT_EQ(h.c().resultado, 2);
    EXPECT_GE(relogio.relogio.passados(), 2);
}

// OPCOES=0 logs only the settings line and the exchange's result. OPCOES=1 adds the connection,
// each attempt and the byte counts (130 sent, 498 received). OPCOES=6 logs sends and receives but
// not in the byte-count form.
TEST(Nepos, TheOptionsChooseTheLogLines) {
    struct Caso {
        unsigned opcoes;
        std::vector<std::string> presentes;
        std::vector<std::string> ausentes;
    };
    const Caso casos[] = {
        {0, {"{NEPOS}[127.0.0.1]p", ",opc=0,2s,1x.", "{NEPOS}TxRx=0."}, {"{NEPOS}conecta()", "{NEPOS}Tentat", "{NEPOS}Tx1"}},
        {1, {"{NEPOS}conecta()=0.", "{NEPOS}Tentat[0/1]...", "{NEPOS}Tentat[0/1]=0.", "{NEPOS}Tx130b.", "{NEPOS}Rx498b."},
         {}},
        {6, {"{NEPOS}Tx", "{NEPOS}Rx"}, {"{NEPOS}Tx130b.", "{NEPOS}Rx498b."}},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.opcoes);
        // The log only grows, so each case looks only at what follows this mark.
        const size_t inicio = teste::log_zurl().size();
        teste::cfg_tcp("NEPOS00.CFG", par().porta("nepos"), "OPCOES=" + std::to_string(c.opcoes) + "\n");
        par().roteiro("{}");
        Handle h(2);
        ASSERT_EQ(nepos(h, "1234567890123"), 0);
        const std::string log = teste::log_zurl().substr(inicio);
        for (const std::string &p : c.presentes) EXPECT_NE(log.find(p), std::string::npos) << p << "\n" << log;
        for (const std::string &a : c.ausentes) EXPECT_EQ(log.find(a), std::string::npos) << a << "\n" << log;
    }
}

// ---- LINKC ------------------------------------------------------------------------------------------------------

TEST(Linkc, TheRequestIsThirtyEightCharactersInAFiveDigitFrame) {
    struct Caso {
        const char *ticket;
        int64_t centavos;
        std::string quadro;
    };
    // After "00038" come the 38 characters: "V11", the ticket right-aligned in 13 (a 15-digit
    // ticket keeps its first 13), then the amount in 22 digits with any minus sign first. For -990
    // that is "-" + 18 zeros + "990", so 3 + 13 + 22 = 38.
    const Caso casos[] = {
        {"12345", 1250, "00038V11        123450000000000000000001250"},
        {"123456789012345", 7, "00038V111234567890123" + std::string(21, '0') + "7"},
        {"1", -990, "00038V11            1-" + std::string(18, '0') + "990"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.ticket);
        teste::cfg_tcp("LINKC00.CFG", par().porta("linkc"));
        par().roteiro("{}");
        // Handle(3) sends the notification to LINKC, as Handle(2) does to NEPOS and Handle(22) to
        // SYSPARKING in this file.
        Handle h(3);
        const Valor valor(c.centavos);
        ASSERT_EQ(ZFIMTRN_notifica(&h, 1, 12, 7, 4321, c.ticket, &valor), 0);
        const std::vector<std::string> pedidos = par().pedidos("linkc");
        ASSERT_EQ(pedidos.size(), 1u);
        EXPECT_EQ(pedidos[0], c.quadro);
        EXPECT_EQ(h.c().resultado, 4);
    }
}

TEST(Linkc, TheStatusAndEchoDecideTheOutcome) {
    struct Caso {
        const char *resposta;
        int32_t resultado;
        int32_t timeout;
        const char *exibicao;
        const char *registro;
    };
    // Statuses 0000, 0004 and 0005 validate; the others fail but still show the server's message.
    // Accents are stripped, and the ª becomes a space. A wrong version or ticket echo gives
    // "RETORNO INVALIDO", and a closed connection gives 934.
    const Caso casos[] = {
        {R"({"status": "0000", "mensagem": "Validado"})", 4, 5, "Validado", nullptr},
        {R"({"status": "0004", "mensagem": "Cortesia"})", 4, 5, "Cortesia", nullptr},
        {R"({"status": "0005", "mensagem": "Isento"})", 4, 5, "Isento", nullptr},
        {R"({"status": "0002", "mensagem": "Ticket expirado"})", 2, 0, "Ticket expirado", nullptr},
        {R"({"status": "-001", "mensagem": "Erro"})", 2, 0, "Erro", nullptr},
        {R"({"status": "0000", "mensagem": "CORTESIA \u00caXITO \u00aa"})", 4, 5, "CORTESIA EXITO  ", nullptr},
        {R"({"versao": "V12"})", 2, 0, "RETORNO INVALIDO", "{LINKC}Versao!"},
        {R"({"ticket": "        99999"})", 2, 0, "RETORNO INVALIDO", "{LINKC}Ticket!"},
        {R"({"falha": "fecha"})", 2, 0, "Falha de comunicacao (934)", nullptr},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.resposta);
        teste::cfg_tcp("LINKC00.CFG", par().porta("linkc"));
        par().roteiro(std::string(R"({"linkc": [)") + c.resposta + "]}");
        Handle h(3);
        // Filled first so the expected empty print proves LINKC clears it on every outcome.
        std::strcpy(h.c().impressao, "antes");
        const Valor valor(1250);
        ASSERT_EQ(ZFIMTRN_notifica(&h, 1, 12, 7, 4321, "12345", &valor), 0);
        EXPECT_EQ(h.c().resultado, c.resultado);
        EXPECT_EQ(h.c().timeout, c.timeout);
        EXPECT_STREQ(h.c().exibicao, c.exibicao);
        EXPECT_STREQ(h.c().impressao, "");
        EXPECT_STREQ(h.c().titulo, "Estacionamento");
        if (c.registro != nullptr) {
            EXPECT_NE(teste::log_zurl().find(c.registro), std::string::npos) << teste::log_zurl();
        }
    }
}

TEST(Linkc, AMissingConfigurationGives937) {
    Handle h(3);
    const Valor valor(1250);
    ASSERT_EQ(ZFIMTRN_notifica(&h, 1, 12, 7, 4321, "12345", &valor), 0);
    EXPECT_STREQ(h.c().exibicao, "Falha de comunicacao (937)");
    EXPECT_EQ(h.c().resultado, 2);
    // With no file the settings line shows an empty IP, port 0 and LINKC's defaults of 4 seconds
    // and 2 attempts.
    EXPECT_NE(teste::log_zurl().find("{LINKC}[]p0,opc=0,4s,2x."), std::string::npos) << teste::log_zurl();
}

// ---- SYSPARKING -------------------------------------------------------------------------------------------------

int sysparking(Handle &h, bool confirma, int64_t pago = 0) {
    // The amount is always 5000 cents. Only the confirmation also passes the paid amount.
    const Valor valor(5000);
    const Valor pagamento(pago);
    return confirma ? ZFIMTRN_C_confirma_valor(&h, 1, 12, 7, 4321, "12345", &valor, &pagamento, 0)
                    : ZFIMTRN_calcula_valor(&h, 1, 12, 7, 4321, "12345", &valor);
}

// The query is "V11", the 13-character right-aligned ticket, the 22-digit amount and LF. The
// confirmation adds day, month, four-digit year, hour and minute, then "00" in place of the
// clock's 30 seconds, and the paid amount in 22 digits.
TEST(Sysparking, TheRequestsAreTextsEndedByLf) {
    // A running clock from that moment: the confirmation carries its day, month, year, hour and minute.
    teste::grava("faketime.rc", "@2024-03-05 14:07:30\n");
    teste::cfg_tcp("SYSPARKING00.CFG", par().porta("sysparking"));
    par().roteiro("{}");
    Handle h(22);
    ASSERT_EQ(sysparking(h, false), 0);
    ASSERT_EQ(sysparking(h, true, 1250), 0);
    const std::vector<std::string> pedidos = par().pedidos("sysparking");
    ASSERT_EQ(pedidos.size(), 2u);
    const std::string consulta = "V11        12345" + std::string(18, '0') + "5000";
    EXPECT_EQ(pedidos[0], consulta + "\n");
    EXPECT_EQ(pedidos[1], consulta + "05032024140700" + std::string(18, '0') + "1250\n");
}

TEST(Sysparking, TheAnswersLengthChoosesItsLayout) {
    struct Caso {
        bool confirma;
        const char *resposta;
        int rc;
        int32_t resultado;
        int32_t timeout;
        const char *exibicao;
        const char *impressao;
        int64_t quantia;  // valor_calculado (query) or valor_pagamento (confirmation)
    };
    const char *erro = "Erro. V\xE1 ao caixa do estacionamento.";
    // The layout follows the answer's length, 60 or 132 bytes. Status 0000, or no status,
    // validates; 0001, 0005 and NUL bytes fail with timeout 5 and keep the print; 0009 fails with
    // timeout 0 and clears it. The provider returns 942 for a wrong version or ticket, 943 for an
    // empty message, 944 for a zero value on confirmation, and 941 after two 61-byte answers.
    const Caso casos[] = {
        {false, R"({"tipo": 60, "status": "0000", "mensagem": "Pague no caixa"})", 0, 4, 5, "Pague no caixa", "antes", 0},
        {false, R"({"tipo": 60, "prefixo": "ABCDE", "status": "0004"})", 0, 4, 5, "Pagamento registrado", "antes", 0},
        {false, R"({"tipo": 132, "status": "0000", "valor": "0000000000000000000990"})", 0, 4, 5,
         "Pagamento registrado", "antes", 990},
        {false, R"({"tipo": 132, "prefixo": "12345", "status": "0001"})", 0, 2, 5, "Pagamento registrado", "antes",
         1250},
        {false, R"({"tipo": 60, "status": "0005"})", 0, 2, 5, "Pagamento registrado", "antes", 0},
        {false, R"({"tipo": 60, "status": "0009"})", 0, 2, 0, "Pagamento registrado", "", 0},
        {false, R"({"tipo": 60, "status": "\u0000\u0000\u0000\u0000", "mensagem": "OK"})", 0, 2, 5, "OK", "antes", 0},
        {false, R"({"tipo": 60, "mensagem": "Sa\u00edda liberada"})", 0, 4, 5, "Saida liberada", "antes", 0},
        {true, R"({"tipo": 132, "status": "0000", "valor": "0000000000000000001250"})", 0, 4, 5,
         "Pagamento registrado", "12.50", 1250},
        {true, R"({"tipo": 60, "status": "0000"})", 0, 4, 5, "Pagamento registrado", "7.00", 700},
        {false, R"({"versao": "V10"})", 942, 2, 0, erro, "", 0},
        {false, R"({"tipo": 132, "versao": "V10"})", 942, 2, 0, erro, "", 0},
        {false, R"({"ticket": "        54321"})", 942, 2, 0, erro, "", 0},
        {false, R"({"tipo": 60, "mensagem": ""})", 943, 2, 0, erro, "", 0},
        {true, R"({"tipo": 132, "valor": "0000000000000000000000"})", 944, 2, 0, "Pagamento registrado", "", 0},
        {false, R"({"tipo": 60, "tamanho": 61}, {"tipo": 60, "tamanho": 61})", 941, 2, 0, erro, "", 0},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.resposta);
        teste::cfg_tcp("SYSPARKING00.CFG", par().porta("sysparking"), "TENTATIVAS=2\n");
        par().roteiro(std::string(R"({"sysparking": [)") + c.resposta + "]}");
        Handle h(22);
        std::strcpy(h.c().impressao, "antes");
        // Every call passes 700 as paid. A confirmation answered in 60 bytes keeps it ("7.00"),
        // while a 132-byte answer replaces it with the server's value.
        EXPECT_EQ(sysparking(h, c.confirma, 700), c.rc);
        EXPECT_EQ(h.c().resultado, c.resultado);
        EXPECT_EQ(h.c().timeout, c.timeout);
        EXPECT_STREQ(h.c().exibicao, c.exibicao);
        EXPECT_STREQ(h.c().impressao, c.impressao);
        // On confirmation the amount checked is valor_pagamento; on a query it is valor_calculado.
        EXPECT_EQ(teste::centavos(c.confirma ? h.c().valor_pagamento : h.c().valor_calculado), c.quantia);
        // Only a confirmation answered with 0 adds what was paid, and only an answer with 0 sets the title.
        EXPECT_EQ(teste::centavos(h.c().valor_pago), c.confirma && c.rc == 0 ? c.quantia : 0);
        EXPECT_STREQ(h.c().titulo, c.rc == 0 ? "Estacionamento" : "");
    }
}

TEST(Sysparking, TheValueOperationsOfOtherTypesComeHere) {
    // Handles of these three types also reach SYSPARKING, and the paid amount accumulates over
    // their confirmations.
    for (uint32_t tratamento : {9u, 20u, 21u}) {
        SCOPED_TRACE(tratamento);
        teste::cfg_tcp("SYSPARKING00.CFG", par().porta("sysparking"));
        par().roteiro(R"({"sysparking": [{"tipo": 132, "valor": "0000000000000000000300"}]})");
        Handle h(tratamento);
        ASSERT_EQ(sysparking(h, true, 100), 0);
        ASSERT_EQ(sysparking(h, true, 100), 0);
        EXPECT_EQ(par().pedidos("sysparking").size(), 2u);
        // 3.00 from the first answer, 12.50 (the server's default) from the second.
        EXPECT_EQ(teste::centavos(h.c().valor_pago), 300 + 1250);
    }
}

TEST(Sysparking, WithoutAnswerOrConfigurationTheResultIs941) {
    Handle h(22);
    // No configuration yields 941 with result 2. The second call reuses the handle against a free
    // port and yields 941 again.
    EXPECT_EQ(sysparking(h, false), 941);
    EXPECT_EQ(h.c().resultado, 2);
    teste::grava("SYSPARKING00.CFG", "IP=127.0.0.1\nPORT=" + std::to_string(pvtest::porta_livre()) + "\n");
    EXPECT_EQ(sysparking(h, false), 941);
    const std::string log = teste::log_zurl();
    // With no file the settings line shows an empty IP, port 0 and SYSPARKING's defaults of 5
    // seconds and 2 attempts.
    EXPECT_NE(log.find("{SYSPARKING}[]p0,opc=0,5s,2x."), std::string::npos) << log;
}

TEST(Sysparking, AnAnswerOfAKnownLengthCountsWithoutItsLf) {
    // Naming the server keeps the faked clock still until the 60 bytes have been sent, so the
    // frame has read them all before its one-second deadline passes.
    RelogioDoQuadro relogio("sysparking");
    teste::cfg_tcp("SYSPARKING00.CFG", par().porta("sysparking"), "OPCOES=1\nTIMEOUT=1\n");
    par().roteiro(R"({"sysparking": [{"tipo": 60, "status": "0000", "mensagem": "Sem LF", "sem_lf": true}]})");
    Handle h(22);
    ASSERT_EQ(sysparking(h, false), 0);
    EXPECT_EQ(par().pedidos("sysparking").size(), 1u);
    EXPECT_STREQ(h.c().exibicao, "Sem LF");
    EXPECT_EQ(h.c().resultado, 4);
    const std::string log = teste::log_zurl();
    EXPECT_NE(log.find("{SYSPARKING}Rx60b."), std::string::npos) << log;
    // The attempt ends in 8, the code the silent NEPOS server produced. Yet a single request was
    // enough and the result is 4, because the 60 bytes already read match a known layout without
    // their LF.
    EXPECT_NE(log.find("{SYSPARKING}Envia_Recebe_Tentat=8."), std::string::npos) << log;
}

}  // namespace
