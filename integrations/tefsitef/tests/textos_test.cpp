// The collection input text, field extraction, the direct PIN answer and the escaping of the buffer trace.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "pvtefsitef.h"
#include "tef_teste.h"
#include "textos.h"

namespace {

using teftest::campo;

// The returned length must equal strlen of the output, so it counts characters without the
// terminator.
std::string entrada(int n, const ZCLISTF_campo_coleta *campos, int opcoes) {
    char saida[tefsitef::kTamEntradaColeta];
    const size_t t = tefsitef::monta_entrada_coleta(n, campos, opcoes, saida);
    EXPECT_EQ(t, std::strlen(saida));
    return saida;
}

// Pads with spaces or cuts, giving exactly n characters.
std::string pad(const std::string &s, size_t n) { return (s + std::string(n, ' ')).substr(0, n); }

TEST(EntradaColeta, CamposComprimentosEMensagens) {
    const ZCLISTF_campo_coleta um[] = {campo(2, 20, "CPF", "DIGITE", "a@b")};
    // Minimum 2 is raised to "04" and maximum 20 cut to "12". The first message is padded to 32
    // and the second to 16.
    const std::string corpo = "0412" + pad("CPF", 32) + pad("DIGITE", 16);
    const struct {
        int opcoes;
        std::string esperado;
    } casos[] = {
        {0, "01" + corpo},
        {1, "01" + corpo + "|axb" + std::string(13, ' ')},
    };
    for (const auto &c : casos) EXPECT_EQ(entrada(1, um, c.opcoes), c.esperado) << c.opcoes;
}

TEST(EntradaColeta, LimitesDosCamposETextosLongos) {
    const std::string longa(40, 'M');
    ZCLISTF_campo_coleta sete[7];
    // Each field has a 40-character first message, cut to 32, and a 17-character second message,
    // cut to 16. Minimum 13 and maximum 99 both become 12.
    for (int i = 0; i < 7; ++i) sete[i] = campo(13, 99, longa.c_str(), "0123456789ABCDEFG", "");
    const std::string um = "1212" + std::string(32, 'M') + "0123456789ABCDEF";
    std::string esperado = "05";
    for (int i = 0; i < 5; ++i) esperado += um;
    // Seven fields: five used; an empty extra text adds nothing even with option 1.
    EXPECT_EQ(entrada(7, sete, 1), esperado);
    // Minimum 5 and maximum 3 stay "05" and "03", so a maximum below the minimum is not adjusted.
    // The 19-character extra text is cut to 16.
    const ZCLISTF_campo_coleta curto[] = {campo(5, 3, "", "", "0123456789abcdefXYZ")};
    EXPECT_EQ(entrada(1, curto, 1), "010503" + std::string(48, ' ') + "|0123456789abcdef");
    // A zero or negative count writes only "00".
    EXPECT_EQ(entrada(0, curto, 1), "00");
    EXPECT_EQ(entrada(-3, curto, 1), "00");
}

// A response is a two-digit count, then each field as a two-digit length followed by that many
// characters. Fields are taken up to the first bad or incomplete one, and no more than max.
TEST(ExtraiCampos, RespostasDaColeta) {
    const struct {
        const char *resposta;
        int max;
        int esperado;
        const char *campos[3];
    } casos[] = {
        {"0203abc02xy", 5, 2, {"abc", "xy", ""}},
        {"0203abc02xy", 1, 1, {"abc", "", ""}},
        {"0215abcdefghijklmno", 5, 0, {"", "", ""}},   // more than 12 characters
        {"0312123456789012", 5, 1, {"123456789012", "", ""}},
        {"0203abc0", 5, 1, {"abc", "", ""}},           // a length cut short
        {"0205ab", 5, 0, {"", "", ""}},                // fewer characters than the length
        {"0200", 5, 1, {"", "", ""}},                  // count 2, one empty field, then nothing
        {"x203abc", 5, 0, {"", "", ""}},
        {"0", 5, 0, {"", "", ""}},
        {"", 5, 0, {"", "", ""}},
        {"0203abc02xy", 0, 0, {"", "", ""}},
    };
    for (const auto &c : casos) {
        ZCLISTF_campo_extraido slots[3];
        // Zeroed slots read as "", so slots that extraction leaves untouched compare equal to "".
        std::memset(slots, 0, sizeof slots);
        EXPECT_EQ(ZCLISTF_coleta_extrai(c.resposta, slots, c.max), c.esperado) << c.resposta << " " << c.max;
        for (int i = 0; i < 3; ++i) EXPECT_STREQ(slots[i], c.campos[i]) << c.resposta << " " << i;
    }
    EXPECT_EQ(ZCLISTF_coleta_extrai(nullptr, nullptr, 5), 0);
}

// The reported length is written whenever the two length digits parse, even when the size check
// then fails. A negative capacity fails that check.
TEST(RespostaDireta, ComprimentoECapacidade) {
    const struct {
        const char *area;
        int capacidade;
        int esperado;
        const char *saida;
        int tamanho;
    } casos[] = {
        {"041234", 4, 0, "1234", 4},
        {"041234", 3, ZCLISTF_SEG_TAMANHO_ERRADO, "", 4},
        {"00", 10, 0, "", 0},
        {"39", 100, ZCLISTF_SEG_TAMANHO_ERRADO, "", 39},  // more than the 38 the area holds
        {"x4abcd", 10, ZCLISTF_SEG_RESPOSTA_INVALIDA, "", 0},
        {"4", 10, ZCLISTF_SEG_RESPOSTA_INVALIDA, "", 0},
        {"02ab", -1, ZCLISTF_SEG_TAMANHO_ERRADO, "", 2},
    };
    for (const auto &c : casos) {
        // The area has one byte more than kTamRespostaDireta and is zeroed, so each answer copied
        // in ends terminated.
        char area[tefsitef::kTamRespostaDireta + 1] = {};
        std::memcpy(area, c.area, std::strlen(c.area));
        char saida[64] = {};
        // -1 shows whether the call wrote a length: cases with an invalid answer expect 0.
        int tamanho = -1;
        EXPECT_EQ(tefsitef::le_resposta_direta(area, c.capacidade, saida, &tamanho), c.esperado) << c.area;
        EXPECT_STREQ(saida, c.saida) << c.area;
        EXPECT_EQ(tamanho, c.tamanho) << c.area;
    }
}

// Tab, CR, LF and ESC become \t, \r, \n and \e, and a backslash is doubled. Text beyond max is cut
// and followed by "...", with max capped at 120.
TEST(Escapa, CaracteresDeControleECorte) {
    const std::string duzentos(200, 'a');
    const struct {
        std::string texto;
        int max;
        std::string esperado;
    } casos[] = {
        {"A\tB", 88, "A\\tB"},
        {"1\r\n2\x1b" "3\\4", 88, "1\\r\\n2\\e3\\\\4"},
        {duzentos, 88, std::string(88, 'a') + "..."},
        {duzentos, 500, std::string(120, 'a') + "..."},    // never more than 120
        {std::string(88, 'b'), 88, std::string(88, 'b')},  // exactly max: nothing cut
        {std::string(87, 'c') + "\tz", 88, std::string(87, 'c') + "\\t..."},  // an escape ends whole
        {"abc", 0, "..."},
        {"", 88, ""},
    };
    for (const auto &c : casos) {
        char saida[tefsitef::kTamEscapado];
        EXPECT_EQ(std::string(tefsitef::escapa(c.texto.c_str(), c.max, saida)), c.esperado) << c.texto;
    }
}

}  // namespace
