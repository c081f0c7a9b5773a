// The reply envelope judged in a table of replies, the entity simplification and the joining of prefixes.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "retaguarda.h"
#include "teste_retaguarda.h"

namespace {

using teste_retaguarda::Documento;

// Wraps the children in a root element under an ISO-8859-1 declaration, so each case below varies
// only the root name and its children.
std::string envelope(const std::string &raiz, const std::string &filhos) {
    return "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><" + raiz + ">" + filhos + "</" + raiz + ">";
}

TEST(Envelope, RepliesAreJudgedByRootResultCodeAndMessage) {
    const std::string longa(300, 'm');
    struct Caso {
        std::string texto;
        int resultado;
        int erro;
        std::string mensagem;
    };
    // "OK" gives 0; "NOK" gives 51, with the message cut to 99 characters for the 100-byte buffer
    // and read back in UTF-8 ("\xF3" becomes "\xC3\xB3"). NOK without a numeric code reports erro
    // 0; a lowercase or empty result gives 55; the wrong root gives 54. A RESULTADO that is
    // missing, nested, or in a truncated or empty text gives 53.
    const Caso casos[] = {
        {envelope("AVISO", "<RESULTADO>OK</RESULTADO><CODIGO_ERRO>0</CODIGO_ERRO><MSG>feito</MSG>"), 0, -1, ""},
        {envelope("AVISO", "<RESULTADO>NOK</RESULTADO><CODIGO_ERRO>7</CODIGO_ERRO><MSG>" + longa + "</MSG>"), 51, 7,
         longa.substr(0, 99)},
        {envelope("AVISO", "<RESULTADO>NOK</RESULTADO><MSG>sem c\xF3" "digo</MSG>"), 51, 0, "sem c\xC3\xB3" "digo"},
        {envelope("AVISO", "<RESULTADO>NOK</RESULTADO><CODIGO_ERRO>x</CODIGO_ERRO>"), 51, 0, ""},
        {envelope("AVISO", "<RESULTADO>ok</RESULTADO>"), 55, -1, ""},
        {envelope("AVISO", "<RESULTADO></RESULTADO>"), 55, -1, ""},
        {envelope("OUTRA", "<RESULTADO>OK</RESULTADO>"), 54, -1, ""},
        {envelope("AVISO", "<MSG>x</MSG>"), 53, -1, ""},
        {envelope("AVISO", "<DADOS><RESULTADO>OK</RESULTADO></DADOS>"), 53, -1, ""},
        {"<AVISO><RESULTADO>OK</RESULTADO>", 53, -1, ""},
        {"", 53, -1, ""},
    };
    for (const Caso &c : casos) {
        // The sentinels -1 and "antes" show which outputs a call writes: erro stays -1 unless the
        // reply is refused, while the message is cleared in every case.
        int32_t erro = -1;
        char mensagem[100] = "antes";
        EXPECT_EQ(retaguarda::confereResposta(0, nullptr, c.texto.c_str(), "AVISO", &erro, mensagem, sizeof mensagem),
                  c.resultado)
            << c.texto;
        EXPECT_EQ(erro, c.erro) << c.texto;
        EXPECT_EQ(mensagem, c.mensagem) << c.texto;
    }
}

TEST(Envelope, TheDocumentStaysInTheCallersHandleAndRefusalsAreLoggedUnderOptionOne) {
    const std::string recusa = envelope("REGISTRO", "<RESULTADO>NOK</RESULTADO><CODIGO_ERRO>4</CODIGO_ERRO><X>1</X>");
    Documento d;
    // Even a refused reply leaves its document in the caller's handle. The first argument holds
    // the log options, and with 0 nothing is logged.
    EXPECT_EQ(retaguarda::confereResposta(0, &d.h, recusa.c_str(), "REGISTRO", nullptr, nullptr, 0), 51);
    EXPECT_EQ(d.filho("X"), "1");
    EXPECT_FALSE(teste_retaguarda::log_tem("Servidor:"));
    // With option 1, the refusal is logged with its root and error code.
    EXPECT_EQ(retaguarda::confereResposta(1, nullptr, recusa.c_str(), "REGISTRO", nullptr, nullptr, 0), 51);
    EXPECT_TRUE(teste_retaguarda::log_tem("Servidor:\"REGISTRO\",erro 4.")) << teste_retaguarda::log_inteiro();
}

TEST(Envelope, TheSimplifiedFormReadsNamedAccentedLetters) {
    const std::string texto =
        envelope("REGISTRO", "<RESULTADO>OK</RESULTADO><D>P&atilde;o &amp; a&ccedil;&uacute;car &#233;</D>");
    Documento d;
    // The plain form rejects a named entity such as &atilde; with 53. The simplified form accepts
    // the same text, turning the accented names into bare letters, keeping &amp; and reading
    // &#233; as UTF-8 "\xC3\xA9".
    EXPECT_EQ(retaguarda::confereResposta(0, &d.h, texto.c_str(), "REGISTRO", nullptr, nullptr, 0), 53);
    EXPECT_EQ(retaguarda::confereRespostaSimplificada(0, &d.h, texto.c_str(), "REGISTRO", nullptr, nullptr, 0), 0);
    EXPECT_EQ(d.filho("D"), "Pao & acucar \xC3\xA9");
}

// The same record reply through the export, with its reply simplified, and through the plain form.
TEST(Envelope, NumericReferencesOfARecordReplyReadAsThePlainFormReadsThem) {
    struct Caso {
        std::string dados;
        int codigo;
        const char *valor;
    };
    const Caso casos[] = {
        {"&#321;", 0, "\xC5\x81"},
        {"&#x141;", 0, "\xC5\x81"},
        {"&#8364;", 0, "\xE2\x82\xAC"},
        {"&#257;", 0, "\xC4\x81"},
        {"D&#8217;Avila", 0, "D\xE2\x80\x99" "Avila"},
        {"caf&#233;", 0, "caf\xC3\xA9"},
        // What XML forbids is refused, overlong digits and raw control bytes alike.
        {"&#4294967361;", PDVJQWS_RESPOSTA_INVALIDA, ""},
        {"&#1;", PDVJQWS_RESPOSTA_INVALIDA, ""},
        {"a\x01" "b", PDVJQWS_RESPOSTA_INVALIDA, ""},
        {"a\x0B" "b", PDVJQWS_RESPOSTA_INVALIDA, ""},
        // A raw NUL ends the reply there: the value is never read cut short.
        {std::string("a\0b", 3), PDVJQWS_RESPOSTA_TRUNCADA, ""},
    };
    teste_retaguarda::so_o_arquivo("JQWS0000.CFG");
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.dados);
        const std::string documento = envelope("REGISTRO", "<RESULTADO>OK</RESULTADO><D>" + c.dados + "</D>");
        // A JSON text in the injection: control bytes and double quotes escaped.
        std::string json;
        for (unsigned char b : documento) {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\u%04x", b);
            json += b < 0x20 || b == '"' ? std::string(escape) : std::string(1, static_cast<char>(b));
        }
        teste_retaguarda::servidor().injeta(R"([{"tipo": "retorno", "texto": ")" + json + R"("}])");
        Documento d;
        // The export reads a record reply after simplifying it; the code and value it yields must
        // match the table.
        EXPECT_EQ(PDVJQWS_solicita_por_chave(12, 3, &d.h, 12, 1, "7891000100103"), c.codigo);
        EXPECT_EQ(d.filho("D"), c.valor);
        // With a NUL, c_str() would end the text early, so the plain form has no equal text to
        // compare against.
        if (c.codigo == PDVJQWS_RESPOSTA_TRUNCADA) continue;
        Documento plano;
        // Matching the plain form shows that simplification leaves references above 255 and
        // forbidden ones for the parser to judge.
        EXPECT_EQ(retaguarda::confereResposta(0, &plano.h, documento.c_str(), "REGISTRO", nullptr, nullptr, 0),
                  c.codigo);
        EXPECT_EQ(plano.filho("D"), d.filho("D"));
    }
}

TEST(Simplificacao, ReferencesBecomeCharactersExceptThoseThatKeepTheTextWellFormed) {
    struct Caso {
        std::string texto;
        std::string simplificado;
    };
    // Named accented letters lose their accent. A numeric reference becomes its byte only when it
    // lies from 9 to 255 and is a character XML allows, and the five markup references stay as
    // they are so the text remains well formed. An unknown name of up to 14 characters becomes a
    // space, while 15 characters or a missing semicolon leave it untouched.
    const Caso casos[] = {
        {"x&aacute;y&Ccedil;&ntilde;&Uuml;", "xayCnU"},
        {"&#233;&#xE9;&#XE9;&#x41;", "\xE9\xE9\xE9" "A"},
        {"&lt;&gt;&amp;&quot;&#60;&#x26;", "&lt;&gt;&amp;&quot;&#60;&#x26;"},
        {"&apos;", "'"},
        {"&euro;", " "},
        {"&" + std::string(14, 'q') + ";", " "},
        {"&" + std::string(15, 'q') + ";", "&" + std::string(15, 'q') + ";"},
        {"a & b", "a & b"},
        {"fim &aacute", "fim &aacute"},
        {"&#0;x", "&#0;x"},
        // A numeric reference becomes its byte only when an ISO 8859-1 text can hold it, leading zeros or not.
        {"&#9;&#10;&#13;&#32;&#255;&#xFF;&#0000000000065;", "\t\n\r \xFF\xFF" "A"},
        {"D&#8217;Avila &#233;", "D&#8217;Avila \xE9"},
        // Any other stays for the parser: no low byte of a larger number, no wrap of a longer one, no control.
        {"&#321;", "&#321;"},
        {"&#x141;", "&#x141;"},
        {"&#8364;", "&#8364;"},
        {"&#257;", "&#257;"},
        {"&#4294967361;", "&#4294967361;"},
        {"&#x100000041;", "&#x100000041;"},
        {"&#1;&#x1F;&#11;", "&#1;&#x1F;&#11;"},
        // Nor is a name that begins with '#' but is no whole number read as one.
        {"&#;&#x;&#65a;&#12a;", "&#;&#x;&#65a;&#12a;"},
        {"", ""},
    };
    for (const Caso &c : casos) {
        // The function takes a writable text, so each case gets its own NUL-terminated copy.
        std::vector<char> texto(c.texto.begin(), c.texto.end());
        texto.push_back('\0');
        EXPECT_EQ(std::string(retaguarda::simplificaEntidades(texto.data())), c.simplificado) << c.texto;
    }
}

TEST(Prefixo, KeyAndPrefixMustFitInSizeLessOne) {
    struct Caso {
        size_t chave;
        const char *prefixo;
        int resultado;
    };
    // The prefix and key together must fit in sizeof buffer - 1, which is 49 here. So 49
    // characters of key alone or 10 + 39 pass, while 50 or 10 + 40 give 59; a null prefix counts
    // as empty.
    const Caso casos[] = {
        {49, nullptr, 0}, {50, nullptr, 59}, {49, "", 0}, {39, "0123456789", 0}, {40, "0123456789", 59}, {0, "P", 0},
    };
    for (const Caso &c : casos) {
        const std::string chave(c.chave, 'k');
        // Starting from "sujo" shows that a refusal still empties the buffer, while success leaves
        // the prefix followed by the key.
        char buffer[50] = "sujo";
        EXPECT_EQ(retaguarda::juntaPrefixo(chave.c_str(), c.prefixo, buffer, sizeof buffer), c.resultado) << c.chave;
        const std::string esperado = c.resultado != 0 ? "" : std::string(c.prefixo != nullptr ? c.prefixo : "") + chave;
        EXPECT_EQ(buffer, esperado);
    }
}

}  // namespace
