// Interoperability with Python's json module: we read what it prints, and it reads what we print.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>

#include "json_test_util.h"
#include "pvjson.h"

namespace {

// Each document comes in three variants, and each variant is printed compact and formatted, so the
// peer checks 60 * 6 = 360 texts.
constexpr int kDocumentos = 60;

// The peer script is found under PV_SOURCE_DIR, or under the current directory when that variable
// is unset.
std::string peer() {
    const char *fonte = std::getenv("PV_SOURCE_DIR");
    return std::string(fonte != nullptr ? fonte : ".") + "/formats/json/tests/json_peer.py";
}

// Runs the peer with its arguments; its output, and its exit status in *status.
std::string roda_peer(const std::string &argumentos, int *status) {
    // stderr is merged into the output so a failing peer's message appears in the assertion text.
    // The path is single-quoted for the shell.
    const std::string comando = "python3 '" + peer() + "' " + argumentos + " 2>&1";
    FILE *f = popen(comando.c_str(), "r");
    if (f == nullptr) {
        *status = -1;
        return "";
    }
    std::string saida;
    char buf[512];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) saida.append(buf, n);
    *status = pclose(f);
    return saida;
}

// A missing file yields an empty string, which the caller's ASSERT_FALSE catches.
std::string le_arquivo(const std::string &nome) {
    std::ifstream f(nome, std::ios::binary);
    std::ostringstream s;
    s << f.rdbuf();
    return s.str();
}

void grava_arquivo(const std::string &nome, const std::string &texto) {
    std::ofstream(nome, std::ios::binary) << texto;
}

// "gera" writes doc_N.json plus the _ind and _raw variants into the working directory. Each one
// must parse here and is reprinted as ours_N<variant>_c.json and _f.json for "confere". The final
// check looks for the peer's summary line giving that count of texts and 0 differences.
TEST(Python, EachReadsWhatTheOtherPrints) {
    int status = 0;
    const std::string gerou = roda_peer("gera " + std::to_string(kDocumentos) + " .", &status);
    ASSERT_EQ(status, 0) << gerou;

    for (int i = 0; i < kDocumentos; ++i) {
        for (const char *variante : {"", "_ind", "_raw"}) {
            const std::string nome = "doc_" + std::to_string(i) + variante;
            const std::string texto = le_arquivo(nome + ".json");
            ASSERT_FALSE(texto.empty()) << nome;
            int posicao = -1;
            int codigo = -1;
            Arvore a(ZJSON_parse_str_erro(texto.c_str(), &posicao, &codigo));
            ASSERT_TRUE(a) << nome << " refused at " << posicao << " with " << codigo;
            const std::string nosso = "ours_" + std::to_string(i) + variante;
            grava_arquivo(nosso + "_c.json", imprime(a.get(), 0));
            grava_arquivo(nosso + "_f.json", imprime(a.get(), 1));
        }
    }

    const std::string conferiu = roda_peer("confere " + std::to_string(kDocumentos) + " .", &status);
    EXPECT_EQ(status, 0) << conferiu;
    EXPECT_NE(conferiu.find(std::to_string(kDocumentos * 6) + " texts, 0 differ"), std::string::npos) << conferiu;
}

// What Python's json.dumps writes for a text with ensure_ascii: its escapes in lower case, "/" as it is.
std::string escape_python(const std::string &bytes) {
    std::string s = "\"";
    for (const unsigned char c : bytes) {
        char u[8];
        switch (c) {
            case '"': s += "\\\""; break;
            case '\\': s += "\\\\"; break;
            case '\n': s += "\\n"; break;
            case '\r': s += "\\r"; break;
            case '\t': s += "\\t"; break;
            case '\b': s += "\\b"; break;
            case '\f': s += "\\f"; break;
            default:
                if (c >= 0x20 && c < 0x7F) {
                    s += static_cast<char>(c);
                } else {
                    std::snprintf(u, sizeof u, "\\u%04x", c);
                    s += u;
                }
        }
    }
    return s + "\"";
}

// One node of each kind is built: a string holding bytes 1..255, a key that needs escapes,
// doubles, INT32_MIN, the fixed node, a 40-digit integer text, "-0", an exponent text, empty
// containers and booleans. The peer prints a canonical form of each file, so esperado must appear
// twice. For example, 1234567890.5 prints here as 1.234568e+09 and Python reads it as
// 1234568000.0, while "-0" comes back as 0.
TEST(Python, ReadsEveryKindOfNodeWePrint) {
    std::string todos;
    for (int b = 1; b < 256; ++b) todos += static_cast<char>(b);
    const uint8_t fixo[2] = {0xD2, 0x04};

    Arvore o(ZJSON_cria_um(ZJSON_TIPO_OBJETO));
    ZJSON_adiciona_item(o.get(), "bytes", ZJSON_cria_String(todos.c_str()));
    ZJSON_adiciona_item(o.get(), "chave \xe7\t", ZJSON_cria_um(ZJSON_TIPO_NULL));
    ZJSON *numeros = ZJSON_cria_um(ZJSON_TIPO_ARRAY);
    for (const double d : {0.5, 1e-7, 1234567890.5, 3.0, -1e300})
        ZJSON_adiciona_a_array(numeros, ZJSON_cria_NumeroDoub(d));
    ZJSON_adiciona_a_array(numeros, ZJSON_cria_inteiro(std::numeric_limits<int32_t>::min()));
    ZJSON_adiciona_a_array(numeros, ZJSON_cria_binfixo(fixo, 2, 2));
    ZJSON_adiciona_a_array(numeros, ZJSON_cria_int_lendo_string("1234567890123456789012345678901234567890"));
    ZJSON_adiciona_a_array(numeros, ZJSON_cria_int_lendo_string("-0"));
    ZJSON_adiciona_a_array(numeros, ZJSON_cria_FloatComoString("1.5e3"));
    ZJSON_adiciona_item(o.get(), "numeros", numeros);
    ZJSON *vazios = ZJSON_cria_um(ZJSON_TIPO_ARRAY);
    ZJSON_adiciona_a_array(vazios, ZJSON_cria_um(ZJSON_TIPO_ARRAY));
    ZJSON_adiciona_a_array(vazios, ZJSON_cria_um(ZJSON_TIPO_OBJETO));
    ZJSON_adiciona_a_array(vazios, ZJSON_cria_um(ZJSON_TIPO_TRUE));
    ZJSON_adiciona_a_array(vazios, ZJSON_cria_um(ZJSON_TIPO_FALSE));
    ZJSON_adiciona_item(o.get(), "vazios", vazios);

    // -1e300 prints as the exact decimal of the double, which Python reads as an integer.
    char exato[400];
    // %.0f gives every decimal digit of the double, which matches what the printer writes for an
    // integral double.
    std::snprintf(exato, sizeof exato, "%.0f", -1e300);
    const std::string esperado = "{\"bytes\":" + escape_python(todos) +
                                 ",\"chave \\u00e7\\t\":null,\"numeros\":[0.5,1e-07,1234568000.0,3," + exato +
                                 ",-2147483648,12.34,1234567890123456789012345678901234567890,0,1500.0]," +
                                 "\"vazios\":[[],{},true,false]}\n";

    grava_arquivo("compacto.json", imprime(o.get(), 0));
    grava_arquivo("formatado.json", imprime(o.get(), 1));
    int status = 0;
    const std::string canonico = roda_peer("canonico compacto.json formatado.json", &status);
    EXPECT_EQ(status, 0) << canonico;
    EXPECT_EQ(canonico, esperado + esperado);
}

}  // namespace
