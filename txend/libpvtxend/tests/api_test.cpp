// The API without a server: the handle and its block, descriptors, the ticket's fields, the common steps of the
// operations, saved fields, the wrapping of the texts and the addresses handed out.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "campos.h"
#include "teste_fimtrn.h"

// Defined in the C test file below: it runs the header's calls from C and returns 0 only when
// every step passes, or the code 1 to 5 of the first step that fails.
extern "C" int pvtxend_c_chamadas(void);

namespace {

using teste::Handle;
using teste::Valor;

// corta fills fields 1 to 5 of a Campos. When the text begins with ';' or '|', that character is
// the separator and each following segment is one field, empty segments included, so ";;B" gives
// field 1 empty and field 2 "B". A text with no leading separator goes whole into field 1.
// Segments past the fifth are dropped, and a null ticket reads as an empty one.
TEST(Campos, TheTicketTextIsCutIntoFiveFields) {
    struct Caso {
        const char *ticket;
        std::vector<std::string> campos;
    };
    // 200 characters, so the last case shows field 1 keeping only the first 149 of them.
    const std::string longo(200, '7');
    const Caso casos[] = {
        {"", {"", "", "", "", ""}},
        {nullptr, {"", "", "", "", ""}},
        {"123;ABC", {"123;ABC", "", "", "", ""}},
        {";123;ABC", {"123", "ABC", "", "", ""}},
        {";;B", {"", "B", "", "", ""}},
        {";A;", {"A", "", "", "", ""}},
        {";A;B;C;D;E;F", {"A", "B", "C", "D", "E"}},
        {"|7891|12345678901", {"7891", "12345678901", "", "", ""}},
        {longo.c_str(), {longo.substr(0, 149), "", "", "", ""}},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.ticket != nullptr ? c.ticket : "(null)");
        fimtrn::Campos campos;
        fimtrn::corta(campos, c.ticket);
        // Campos is indexed from 1, so field n is compared with entry n - 1 of the expected list.
        for (int n = 1; n <= 5; ++n) EXPECT_EQ(campos[n], c.campos[n - 1]) << n;
    }
}

TEST(Descritor, EachTypeGivesItsFieldEntryDescriptor) {
    // Type 12 reads its descriptor from this file, which is why its case below expects exactly the
    // text written here. Every other type gets a fixed descriptor.
    teste::grava("FIMTRN12.CFG", "# do servidor\nDESCRITOR=|1|CARTAO          0712010000|\n");
    struct Caso {
        uint32_t tratamento;
        const char *descritor;
    };
    const char *k12 = "|1|ESTACIONAMENTO  0712010000|";
    const char *k13 = "|1|ESTACIONAMENTO  0713010000|";
    // The number between the first bars matches the count of entries in each case: type 6 has two
    // entries and begins with "|2|".
    const Caso casos[] = {
        {1, k12},
        {2, "|1|ESTACIONAMENTO  0730010000|"},
        {3, k13},
        {4, "|1|ESTACIONAMENTO  070000000|"},
        {5, k13},
        {6, "|2|ESTACIONAMENTO  0720010000|CPF/CNPJ        0014010000|"},
        {7, k13},
        {8, k13},
        {9, k13},
        {12, "|1|CARTAO          0712010000|"},
        {20, k12},
        {21, "|1|#PLACA/TICKET   0712010001|"},
        {22, k13},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.tratamento);
        Handle h;
        char descritor[400];
        // The buffer is filled with 'x' first, so a result that was not written and terminated by
        // the call would fail the string comparison.
        std::memset(descritor, 'x', sizeof descritor);
        ASSERT_EQ(ZFIMTRN_inicializou(&h, c.tratamento, descritor, sizeof descritor), 1);
        EXPECT_STREQ(descritor, c.descritor);
        EXPECT_STREQ(h.c().descritor, c.descritor);
        // Initialising also copies the descriptor into the block and marks it ready.
        EXPECT_EQ(h.c().descritor_pronto, 1u);
    }
}

// A 10-byte buffer gets 9 characters and a NUL. A 1-byte buffer gets only the NUL.
TEST(Descritor, ASmallBufferGetsTheFirstCharactersAndANul) {
    Handle h(4);
    char descritor[10];
    ZFIMTRN_pega_descritor(&h, descritor, sizeof descritor);
    EXPECT_STREQ(descritor, "|1|ESTACI");
    char um[1] = {'x'};
    ZFIMTRN_pega_descritor(&h, um, 1);
    EXPECT_EQ(um[0], '\0');
}

// Types 0, 23 and the largest 32-bit value are refused; 1 to 22 are all supported. A refused
// initialisation empties the handle, even one that already held a block, and leaves the caller's
// descriptor buffer as it was.
TEST(Inicializacao, UnknownTypesEmptyTheHandle) {
    for (uint32_t tratamento : {0u, 23u, 0xFFFFFFFFu}) {
        EXPECT_EQ(ZFIMTRN_tipo_suportado(tratamento), 0) << tratamento;
        Handle h(3);
        char descritor[64] = "antes";
        EXPECT_EQ(ZFIMTRN_inicializou(&h, tratamento, descritor, sizeof descritor), 0);
        EXPECT_EQ(h.h.ctx, nullptr);
        EXPECT_EQ(h.h.tam, 0u);
        EXPECT_STREQ(descritor, "antes");
    }
    for (uint32_t tratamento = 1; tratamento <= 22; ++tratamento) EXPECT_EQ(ZFIMTRN_tipo_suportado(tratamento), 1);
}

// Initialising again with a block of the current size keeps the same address but zeroes it. Old
// texts, result and computed amount are all gone, and only the new type is set.
TEST(Inicializacao, AnotherInitialisationKeepsTheBlockAndZeroesIt) {
    Handle h(22);
    ZFIMTRN_CTX *antes = h.h.ctx;
    EXPECT_EQ(h.h.tam, sizeof(ZFIMTRN_CTX));
    std::strcpy(h.c().exibicao, "velho");
    h.c().resultado = 4;
    h.c().valor_calculado[0] = 9;
    EXPECT_EQ(ZFIMTRN_inicializou_com_valor(&h, 5), 1);
    EXPECT_EQ(h.h.ctx, antes);
    EXPECT_EQ(h.c().tratamento, 5u);
    EXPECT_EQ(ZFIMTRN_aponta_texto_exibicao(&h, nullptr), nullptr);
    EXPECT_EQ(ZFIMTRN_pega_resultado(&h), 0);
    const uint8_t *v = ZFIMTRN_aponta_valor_calculado(&h);
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(teste::centavos(v), 0);
}

TEST(Inicializacao, ABlockOfAnotherSizeIsReplaced) {
    ZFIMTRN_HANDLE h;
    ZFIMTRN_cria(&h);
    // A block of the older build's size, as that build leaves it in the handle.
    h.ctx = static_cast<ZFIMTRN_CTX *>(std::calloc(1, 2392));
    h.tam = 2392;
    // The 2392-byte block is not reused: the handle comes back with a block of sizeof(ZFIMTRN_CTX)
    // and the new type. destroi then leaves the handle null with size 0.
    ASSERT_EQ(ZFIMTRN_inicializou_com_valor(&h, 7), 1);
    EXPECT_EQ(h.tam, sizeof(ZFIMTRN_CTX));
    EXPECT_EQ(h.ctx->tratamento, 7u);
    ZFIMTRN_destroi(&h);
    EXPECT_EQ(h.ctx, nullptr);
    EXPECT_EQ(h.tam, 0u);
}

// On a handle with no block, every operation returns 0, every address is null and the descriptor
// is an empty string. pega_resultado and notifica also accept a null handle.
TEST(Operacoes, AnEmptyHandleOrAMissingAmountCallsNoProvider) {
    Handle vazio;
    const Valor valor(1000);
    char texto[16] = "x";
    EXPECT_EQ(ZFIMTRN_notifica(&vazio, 1, 2, 3, 4, "123", &valor), 0);
    EXPECT_EQ(ZFIMTRN_calcula_valor(&vazio, 1, 2, 3, 4, "123", &valor), 0);
    EXPECT_EQ(ZFIMTRN_C_confirma_valor(&vazio, 1, 2, 3, 4, "123", &valor, &valor, 0), 0);
    EXPECT_EQ(ZFIMTRN_isenta_valor(&vazio, 1, 2, 3, 4, "123", nullptr), 0);
    EXPECT_EQ(ZFIMTRN_guardou_campo(&vazio, 0, "1.00"), 0);
    EXPECT_EQ(ZFIMTRN_pegou_campo(&vazio, 0, texto, sizeof texto), 0);
    EXPECT_EQ(ZFIMTRN_ajusta_texto_impressao(&vazio, 10), 0);
    EXPECT_EQ(ZFIMTRN_aponta_texto_impressao(&vazio), nullptr);
    EXPECT_EQ(ZFIMTRN_aponta_valor_calculado(&vazio), nullptr);
    EXPECT_EQ(ZFIMTRN_pega_resultado(nullptr), 0);
    EXPECT_EQ(ZFIMTRN_notifica(nullptr, 1, 2, 3, 4, "123", &valor), 0);
    ZFIMTRN_pega_descritor(&vazio, texto, sizeof texto);
    EXPECT_STREQ(texto, "");

    // NEPOS without a configuration would answer "Falha de comunicacao (7)": nothing was tried.
    Handle h(2);
    // A null amount stops the validation before any provider is reached, so the result stays 0 and
    // there is nothing to show.
    EXPECT_EQ(ZFIMTRN_notifica(&h, 1, 2, 3, 4, "123", nullptr), 0);
    EXPECT_EQ(ZFIMTRN_pega_resultado(&h), 0);
    EXPECT_EQ(ZFIMTRN_aponta_texto_exibicao(&h, nullptr), nullptr);
}

// Each case pairs a type with an operation it does not offer. The call still returns 0 and stores
// its arguments in the block, but result and texts stay empty.
TEST(Operacoes, AnOperationTheTypeLacksKeepsTheArgumentsAndChangesNothingElse) {
    struct Caso {
        uint32_t tratamento;
        int operacao;  // 0 validation, 1 value query, 2 confirmation, 3 exemption
    };
    const Caso casos[] = {{5, 0}, {6, 0}, {7, 0}, {22, 0}, {1, 1}, {2, 1}, {3, 2}, {4, 2}, {1, 3}, {9, 3}, {22, 3}};
    const Valor valor(1234);
    const Valor pago(500);
    for (const Caso &c : casos) {
        SCOPED_TRACE(std::to_string(c.tratamento) + "/" + std::to_string(c.operacao));
        Handle h(c.tratamento);
        int rc = -1;
        switch (c.operacao) {
        case 0: rc = ZFIMTRN_notifica_ex(&h, 11, 22, 33, 44, ";A;B", &valor, 5, 6, "Maria"); break;
        case 1: rc = ZFIMTRN_B_calcula_valor(&h, 11, 22, 33, 44, ";A;B", &valor, 15); break;
        case 2: rc = ZFIMTRN_C_confirma_valor(&h, 11, 22, 33, 44, ";A;B", &valor, &pago, 15); break;
        default: rc = ZFIMTRN_B_isenta_valor(&h, 11, 22, 33, 44, ";A;B", &valor, 15); break;
        }
        EXPECT_EQ(rc, 0);
        const ZFIMTRN_CTX &x = h.c();
        EXPECT_EQ(x.resultado, 0);
        EXPECT_STREQ(x.exibicao, "");
        EXPECT_STREQ(x.impressao, "");
        EXPECT_STREQ(x.titulo, "");
        EXPECT_EQ(x.tipo, 11u);
        EXPECT_EQ(x.loja, 22u);
        EXPECT_EQ(x.pdv, 33u);
        EXPECT_EQ(x.cupom, 44u);
        EXPECT_EQ(teste::centavos(x.valor), 1234);
        // tempo_abono is 0 for the validation because notifica_ex takes no allowance time. The
        // payment amount is stored only by the confirmation.
        EXPECT_EQ(x.tempo_abono, c.operacao == 0 ? 0 : 15);
        EXPECT_EQ(teste::centavos(x.valor_pagamento), c.operacao == 2 ? 500 : 0);
        if (c.operacao == 0) {
            EXPECT_EQ(x.guiche, 5u);
            EXPECT_EQ(x.funcao, 6u);
            EXPECT_STREQ(x.nome_operador, "Maria");
        }
    }
}

TEST(Operacoes, TheExemptionKeepsTheAmountWhenGivenNone) {
    Handle h(22);
    const Valor valor(700);
    // The second call passes no amount, and the 700 cents from the first call stay in the block.
    EXPECT_EQ(ZFIMTRN_isenta_valor(&h, 1, 2, 3, 4, "9", &valor), 0);
    EXPECT_EQ(ZFIMTRN_isenta_valor(&h, 1, 2, 3, 4, "9", nullptr), 0);
    EXPECT_EQ(teste::centavos(h.c().valor), 700);
    const std::string nome(40, 'n');
    EXPECT_EQ(ZFIMTRN_notifica_ex(&h, 1, 2, 3, 4, "", nullptr, 0, 0, nome.c_str()), 0);
    EXPECT_EQ(ZFIMTRN_B_notifica(&h, 1, 2, 3, 4, "", &valor, 0, 0, 0, nome.c_str()), 0);
    // A 40-character operator name keeps its first 29 characters.
    EXPECT_EQ(std::string(h.c().nome_operador), nome.substr(0, 29));
}

TEST(CamposGuardados, TheSavedFieldsGoBackAndForth) {
    Handle h(6);
    struct Caso {
        int campo;
        const char *texto;
        int guardou;
        const char *lido;  // null: not readable
    };
    // Field 0 is an amount read back with two decimals ("12.5" gives "12.50"). Fields 1 and 2 are
    // integers read back as written. Field 3 is the token, which can be written but not read.
    // Fields 4 and -1 are refused.
    const Caso casos[] = {
        {0, "12.5", 1, "12.50"}, {0, "-3", 1, "-3.00"},     {1, "1709658420", 1, "1709658420"},
        {1, "-7", 1, "-7"},      {2, "95", 1, "95"},        {3, "token-de-acesso", 1, nullptr},
        {4, "1", 0, nullptr},    {-1, "1", 0, nullptr},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.campo);
        EXPECT_EQ(ZFIMTRN_guardou_campo(&h, c.campo, c.texto), c.guardou);
        char texto[32] = "x";
        EXPECT_EQ(ZFIMTRN_pegou_campo(&h, c.campo, texto, sizeof texto), c.lido != nullptr ? 1 : 0);
        if (c.lido != nullptr) {
            EXPECT_STREQ(texto, c.lido);
        }
    }
    EXPECT_STREQ(h.c().token, "token-de-acesso");
    EXPECT_EQ(ZFIMTRN_guardou_campo(&h, 0, nullptr), 0);
    // Field 2 is what ZFIMTRN_duracao returns: the last value saved there was "95".
    EXPECT_EQ(ZFIMTRN_duracao(&h), 95);
    char curto[4];
    // A 4-byte buffer takes 3 characters and a NUL: "-7" fits whole, while "-3.00" becomes "-3.".
    EXPECT_EQ(ZFIMTRN_pegou_campo(&h, 1, curto, sizeof curto), 1);
    EXPECT_STREQ(curto, "-7");
    EXPECT_EQ(ZFIMTRN_pegou_campo(&h, 0, curto, sizeof curto), 1);
    EXPECT_STREQ(curto, "-3.");
    const std::string longo(400, 't');
    EXPECT_EQ(ZFIMTRN_guardou_campo(&h, 3, longo.c_str()), 1);
    // A 400-character token is accepted but stored as its first 299 characters.
    EXPECT_EQ(std::strlen(h.c().token), 299u);
}

// A line longer than the width is broken at the last blank that keeps the part within the width. A
// word longer than the width stays whole on its own line. Existing line breaks are kept, and a
// final newline adds no line. The returned count is also stored in linhas. For width 20, the
// 30-character text breaks after its first 13 characters, and the 16 that remain fit.
TEST(Textos, WrappingBreaksAtTheBlankBeforeAnOverlongLine) {
    struct Caso {
        const char *texto;
        int largura;
        const char *ajustado;
        int linhas;
    };
    const Caso casos[] = {
        {"AAAA BBBB CCCC", 5, "AAAA\nBBBB\nCCCC", 3},
        {"AAAAAAAAAAAAAAAAAAAA", 5, "AAAAAAAAAAAAAAAAAAAA", 1},
        {"linha\n", 10, "linha\n", 1},
        {"um\ndois\n\ntres", 10, "um\ndois\n\ntres", 4},
        {"", 10, "", 0},
        {"Liberado ate' 05/03/2024 14:07", 20, "Liberado ate'\n05/03/2024 14:07", 2},
        {"PALAVRAMUITOLONGA e mais", 8, "PALAVRAMUITOLONGA\ne mais", 2},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.texto);
        Handle h(22);
        std::strcpy(h.c().exibicao, c.texto);
        std::strcpy(h.c().impressao, c.texto);
        EXPECT_EQ(ZFIMTRN_ajusta_texto_exibicao(&h, c.largura), c.linhas);
        EXPECT_EQ(ZFIMTRN_ajusta_texto_impressao(&h, c.largura), c.linhas);
        EXPECT_STREQ(h.c().exibicao, c.ajustado);
        EXPECT_STREQ(h.c().impressao, c.ajustado);
        EXPECT_EQ(h.c().linhas, c.linhas);
    }
}

// Empty texts give null addresses and leave the caller's timeout alone. Once filled, each address
// is the block's own array, and the timeout is copied out.
TEST(Textos, TheAddressesAreNullForEmptyTexts) {
    Handle h(22);
    int32_t timeout = 77;
    EXPECT_EQ(ZFIMTRN_aponta_texto_exibicao(&h, &timeout), nullptr);
    EXPECT_EQ(timeout, 77);
    EXPECT_EQ(ZFIMTRN_aponta_titulo_exibicao(&h), nullptr);
    EXPECT_EQ(ZFIMTRN_aponta_rodape_exibicao(&h), nullptr);
    EXPECT_EQ(ZFIMTRN_aponta_texto_impressao(&h), nullptr);
    std::strcpy(h.c().exibicao, "e");
    std::strcpy(h.c().titulo, "t");
    std::strcpy(h.c().rodape, "r");
    std::strcpy(h.c().impressao, "i");
    h.c().timeout = 5;
    EXPECT_EQ(ZFIMTRN_aponta_texto_exibicao(&h, &timeout), h.c().exibicao);
    EXPECT_EQ(timeout, 5);
    EXPECT_EQ(ZFIMTRN_aponta_titulo_exibicao(&h), h.c().titulo);
    EXPECT_EQ(ZFIMTRN_aponta_rodape_exibicao(&h), h.c().rodape);
    EXPECT_EQ(ZFIMTRN_aponta_texto_impressao(&h), h.c().impressao);
}

// dobra_acentos replaces bytes in place. In every case here, one byte becomes one character, so
// the length is unchanged. Accented letters become their plain letters, and bytes with no letter
// become a blank.
TEST(Acentos, ReceivedTextsFoldToPlainLetters) {
    struct Caso {
        const char *de;
        const char *para;
    };
    const Caso casos[] = {
        {"CART\xC3O V\xC1LIDO", "CARTAO VALIDO"},
        {"\xCA\xAA\xA8\xAD", "E \"-"},
        {"a\xE7\xE3o \xFC\xFF\xFD", "acao uyy"},
        {"\xC6\xD0\xD7\xD8\xDE\xDF\xE6\xF0\xF7\xF8\xFE", "           "},
        {"\xC0\xC5\xC7\xC8\xCC\xD1\xD2\xD9\xDD", "AACEINOUY"},
        {"\x80\xBF simples", "   simples"},
    };
    for (const Caso &c : casos) {
        char texto[64];
        std::strcpy(texto, c.de);
        fimtrn::dobra_acentos(texto);
        EXPECT_STREQ(texto, c.para);
    }
}

TEST(Cabecalho, ACallerInCUsesTheHeader) { EXPECT_EQ(pvtxend_c_chamadas(), 0); }

// ZFIMTRN_log_print and ZFIMTRN_log_dump write where teste::log_zurl reads, so both texts must
// appear in it.
TEST(Log, TheLogEntryPointsWriteToTheHttpClientsChannel) {
    EXPECT_STREQ(ZFIMTRN_ident, "ZFIMTRN");
    EXPECT_EQ(ZFIMTRN_log_opcoes, 0);
    ZFIMTRN_log_print("linha %d de %s", 1, "teste");
    ZFIMTRN_log_dump("{TESTE}Tx", "ABC", 3);
    EXPECT_EQ(ZFIMTRN_log_zipa(), 0);
    EXPECT_EQ(ZFIMTRN_log_limpa_passado(), 0);
    const std::string log = teste::log_zurl();
    EXPECT_NE(log.find("linha 1 de teste"), std::string::npos) << log;
    EXPECT_NE(log.find("{TESTE}Tx"), std::string::npos) << log;
}

}  // namespace
