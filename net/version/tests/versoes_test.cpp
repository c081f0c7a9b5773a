// The version list as JSON: module objects, the document Python reads, the official list and the summaries.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "pvtest_conteudo.h"
#include "pvversion.h"

namespace {

// Registers one record in the process-wide list and fails the test unless it was inserted. A null
// descricao clears the field, so the record then has no "descri" key in the JSON.
void registra(const char *nome, const char *versao, int32_t instalacao = 0, const char *descricao = nullptr) {
    const ZVERSMOD_PAR tabela[] = {{ZVERSMOD_NOME, nome},
                                   {ZVERSMOD_VERSAO, versao},
                                   {ZVERSMOD_INSTALACAO, &instalacao},
                                   {ZVERSMOD_DESCRICAO, descricao}};
    ASSERT_EQ(ZVERSGLOB_registrou_versao(tabela, 4), 1);
}

std::string texto_de(const ZJSON *no) {
    char *t = ZJSON_print(no, 0);
    // A null result from the printer compares as an empty string.
    std::string s = t != nullptr ? t : "";
    ZJSON_free(t);
    return s;
}

// What Python's json module reads from the file, printed back by it.
std::string lido_pelo_python(const std::string &arquivo, const std::string &expressao) {
    // The file is decoded as Latin-1 and Python's stderr is merged into the output, so a load
    // error appears as text that fails the comparison instead of as an empty result.
    const std::string comando = "/usr/bin/python3 -c 'import json,sys; d=json.load(open(sys.argv[1],encoding=\"latin-1\")); "
                                "print(" + expressao + ")' " + arquivo + " 2>&1";
    FILE *f = popen(comando.c_str(), "r");
    std::string saida;
    char buf[512];
    // Reads the whole output in 512-byte pieces; a failed popen leaves the result empty.
    for (size_t n; f != nullptr && (n = std::fread(buf, 1, sizeof buf, f)) > 0;) saida.append(buf, n);
    if (f != nullptr) pclose(f);
    while (!saida.empty() && saida.back() == '\n') saida.pop_back();
    return saida;
}

// Only keys with a value appear. The empty description, the zero installation number and the
// unmarked record add nothing, and the keys that remain come in the fixed order n, v, flg.
TEST(ModuloJson, KeysOfPresentValuesOnly) {
    ZVERSMOD *m = ZVERSMOD_cria();
    const int32_t flags = 4;
    ZVERSMOD_guarda(m, ZVERSMOD_NOME, "caixa");
    ZVERSMOD_guarda(m, ZVERSMOD_VERSAO, "2.1.0");
    ZVERSMOD_guarda(m, ZVERSMOD_FLAGS, &flags);
    ZJSON *o = ZVERS_modulo_gera_json(m);
    EXPECT_EQ(texto_de(o), "{\"n\":\"caixa\",\"v\":\"2.1.0\",\"flg\":4}");
    ZVERSMOD *de_volta = ZVERS_modulo_extrai_de_json(o);
    ASSERT_NE(de_volta, nullptr);
    EXPECT_STREQ(ZVERSMOD_pega_nome(de_volta), "caixa");
    EXPECT_EQ(ZVERSMOD_pega_longo(de_volta, ZVERSMOD_FLAGS), 4);
    // After the round trip the missing "inst" stays at the zero a new record starts with.
    EXPECT_EQ(ZVERSMOD_pega_longo(de_volta, ZVERSMOD_INSTALACAO), 0);
    ZVERSMOD_destroi(de_volta);
    ZJSON_destroi(o);
    ZVERSMOD_destroi(m);
}

// Values of other JSON types are taken as text: the test expects true to come back as "1" and 12
// as "12", while the text "7" is parsed into the number 7.
TEST(ModuloJson, ReadsTextsNumbersAndBooleans) {
    ZJSON *o = ZJSON_parse_string("{\"n\":\"pdv\",\"v\":true,\"descri\":12,\"inst\":\"7\",\"flg\":-2}");
    ZVERSMOD *m = ZVERS_modulo_extrai_de_json(o);
    ASSERT_NE(m, nullptr);
    EXPECT_STREQ(ZVERSMOD_pega_versao(m), "1");
    EXPECT_STREQ(ZVERSMOD_pega_descricao(m), "12");
    EXPECT_EQ(ZVERSMOD_pega_longo(m, ZVERSMOD_INSTALACAO), 7);
    EXPECT_EQ(ZVERSMOD_pega_longo(m, ZVERSMOD_FLAGS), -2);
    ZVERSMOD_destroi(m);
    ZJSON_destroi(o);
    ZJSON *sem_nome = ZJSON_parse_string("{\"v\":\"1\"}");
    // Without an "n" key no record is made.
    EXPECT_EQ(ZVERS_modulo_extrai_de_json(sem_nome), nullptr);
    ZJSON_destroi(sem_nome);
}

TEST(ListaJson, DocumentThatPythonReads) {
    registra("caixa", "2.1.0", 3, "frente de caixa \xe7");
    registra("balanca", "1.0");
    // The expected list holds the two records registered here and the two library records, in
    // case-insensitive name order: balanca, caixa, libpvversion, libpvversion0. Balanca has no
    // "inst" because its installation number is 0.
    ASSERT_EQ(ZVERS_grava_json_em_arquivo("versoes.json", 1), 1);
    EXPECT_EQ(lido_pelo_python("versoes.json", "[(m[\"n\"], m.get(\"v\"), m.get(\"inst\")) for m in d[\"versoes\"]]"),
              "[('balanca', '1.0', None), ('caixa', '2.1.0', 3), ('libpvversion', '1.1.1', None), "
              "('libpvversion0', '1.0.0', None)]");
    // Index 1 is caixa by that order, and the Latin-1 byte of its description must come back as
    // the same character.
    EXPECT_EQ(lido_pelo_python("versoes.json", "d[\"versoes\"][1][\"descri\"] == \"frente de caixa \\xe7\""), "True");
    char *texto = ZVERS_gera_texto_json(0);
    ASSERT_NE(texto, nullptr);
    // The unformatted text starts with balanca's object, which holds only n and v.
    EXPECT_EQ(std::string(texto).rfind("{\"versoes\":[{\"n\":\"balanca\",\"v\":\"1.0\"},", 0), 0u) << texto;
    ZVERS_libera_texto_json(texto);
    // Unlike the document, ZVERS_gera_json returns the bare array without the "versoes" wrapper.
    ZJSON *array = ZVERS_gera_json();
    EXPECT_EQ(ZJSON_tipo(array), ZJSON_TIPO_ARRAY);
    EXPECT_EQ(ZJSON_quantos_filhos(array), 4);
    ZJSON_destroi(array);
    // The directory does not exist, so fopen fails and nothing is written.
    EXPECT_EQ(ZVERS_grava_json_em_arquivo("nao/existe/versoes.json", 0), 0);
}

TEST(ListaOficial, MarksOlderModulesWithTheirOfficialVersion) {
    registra("caixa", "2.1.0");
    registra("balanca", "1.0");
    // Clears the changed flag, so the later read sees only what the official list set.
    ZVERSGLOB_mudou(1);
    const char *oficial = "[{\"n\":\"caixa\",\"v\":\"2.2.0\"},{\"v\":\"9\"},{\"n\":\"balanca\",\"v\":\"0.9\"},"
                          "{\"n\":\"ausente\",\"v\":\"3\"}]";
    // All four array elements are counted. That includes the nameless one, which is skipped, and
    // "ausente", which matches no installed record.
    EXPECT_EQ(ZVERS_trata_lista_oficial(oficial), 4);
    EXPECT_EQ(ZVERSGLOB_mudou(0), 1);
    char *texto = ZVERS_gera_texto_json(0);
    const std::string t = texto;
    ZVERS_libera_texto_json(texto);
    // Caixa 2.1.0 is older than 2.2.0 and gets the "ofi" key; balanca 1.0 is newer than 0.9 and
    // stays unmarked.
    EXPECT_NE(t.find("{\"n\":\"caixa\",\"v\":\"2.1.0\",\"ofi\":\"2.2.0\"}"), std::string::npos) << t;
    EXPECT_NE(t.find("{\"n\":\"balanca\",\"v\":\"1.0\"}"), std::string::npos) << t;
    // Truncated text fails to parse, and an object in place of an array is refused; both give 0.
    EXPECT_EQ(ZVERS_trata_lista_oficial("[{\"n\":"), 0);
    EXPECT_EQ(ZVERS_trata_lista_oficial("{\"n\":\"caixa\"}"), 0);
}

TEST(ListaOficial, ReadFromAFile) {
    // Registering again replaces the caixa record with a fresh, unmarked one.
    registra("caixa", "2.1.0");
    std::ofstream("oficial.json") << "[\n {\"n\": \"caixa\", \"v\": \"2.10\"},\n {\"n\": \"x\"}\n]\n";
    // 2.10 is newer than 2.1.0 because the segment 10 beats 1 as a number, so caixa is marked. The
    // entry "x" matches nothing but is still counted.
    EXPECT_EQ(ZVERS_le_arquivo_com_lista_oficial("oficial.json"), 2);
    EXPECT_EQ(ZVERS_le_arquivo_com_lista_oficial("ausente.json"), 0);
    std::ofstream("quebrado.json") << "[{\"n\": \"caixa\"";
    // The incremental parser never completes an unclosed document, so nothing is checked.
    EXPECT_EQ(ZVERS_le_arquivo_com_lista_oficial("quebrado.json"), 0);
    std::vector<std::string> textos;
    // A limit of 1000 is never reached, so the whole summary arrives as one text carrying both
    // prefix and suffix.
    ZVERS_varre_resumos([](const char *t, void *u) { static_cast<std::vector<std::string> *>(u)->push_back(t); },
                        &textos, 1000, "V:", ".");
    ASSERT_EQ(textos.size(), 1u);
    EXPECT_EQ(textos[0], "V: caixa 2.1.0 [2.10]; libpvversion 1.1.1; libpvversion0 1.0.0;.");
}

TEST(Resumos, HandedOverWheneverTheLimitIsReached) {
    registra("caixa", "2.1.0");
    std::vector<std::string> textos;
    const auto junta = [](const char *t, void *u) { static_cast<std::vector<std::string> *>(u)->push_back(t); };
    // "<" plus " caixa 2.1.0;" is exactly 14 characters, so it is handed over. Each later record
    // passes the limit on its own, and the leftover ">" is handed over at the end because it is
    // not empty.
    ZVERS_varre_resumos(junta, &textos, 14, "<", ">");
    EXPECT_EQ(textos, (std::vector<std::string>{"< caixa 2.1.0;", " libpvversion 1.1.1;", " libpvversion0 1.0.0;", ">"}));
    textos.clear();
    // Without a prefix, " caixa 2.1.0;" alone is 13 characters and reaches the limit; with no
    // suffix, nothing is left for a final call.
    ZVERS_varre_resumos(junta, &textos, 13, nullptr, nullptr);
    EXPECT_EQ(textos, (std::vector<std::string>{" caixa 2.1.0;", " libpvversion 1.1.1;", " libpvversion0 1.0.0;"}));
}

}  // namespace
