// The queue-parameter record: defaults, the configuration file with its scrambled values, the XML form and
// the description texts.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <string>

#include "pvmsgqueue.h"
#include "pvtest_conteudo.h"

namespace {

// Exercises the ZFILAP queue-parameter record: how its defaults fill empty fields, how the
// configuration file round-trips with a scrambled password, how the record round-trips through XML
// and how the description texts are cut. Registro creates a record on construction and destroys it
// at scope end, so each test gets fresh records. The tests write their configuration files into
// the working directory. A null file name selects ZFILAMSG.CFG.
struct Registro {
    Registro() { EXPECT_EQ(ZFILAP_cria(&p), 0); }
    ~Registro() { ZFILAP_destroi(&p); }
    ZFILAP *p = nullptr;
};

TEST(Parametros, DefaultsFillEveryEmptyField) {
    Registro r;
    const int rc = ZFILAP_carrega_defaults(r.p);
    // An empty local address means hostname cannot be defaulted, which carrega_defaults reports as
    // 25357 while still filling the other fields.
    if (ZFILAP_ip_local()[0] == '\0') {
        EXPECT_EQ(rc, 25357);
    } else {
        EXPECT_EQ(rc, 0);
        EXPECT_STREQ(ZFILAP_pega_hostname(r.p), ZFILAP_ip_local());
    }
    EXPECT_EQ(ZFILAP_pega_port(r.p), 5672);
    EXPECT_STREQ(ZFILAP_pega_exchange(r.p), "amq.direct");
    const std::string rota = ZFILAP_pega_routingkey(r.p);
    // The 7-character "zfilap_" prefix plus 8 hexadecimal digits makes 15 characters.
    ASSERT_EQ(rota.size(), 15u);
    EXPECT_EQ(rota.compare(0, 7, "zfilap_"), 0);
    EXPECT_EQ(rota.find_first_not_of("0123456789ABCDEF", 7), std::string::npos);
    EXPECT_STREQ(ZFILAP_pega_usuario(r.p), "morvath");
    EXPECT_STREQ(ZFILAP_pega_senha(r.p), "plovken");
    EXPECT_STREQ(ZFILAP_nome_cfg_default(), "ZFILAMSG.CFG");
}

TEST(Parametros, ConfigurationFileRoundTripWithScrambledValues) {
    // The file starts with three keys, and altera_def_em_cfg adds the other three to it.
    std::ofstream("ZFILAMSG.CFG") << "hostname=mq.loja\nport=5673\nexchange=amq.topic\n";
    ASSERT_EQ(ZFILAP_altera_def_em_cfg(nullptr, "caixa.7", "operador", "segredo"), 0);
    const std::string arquivo = pvtest::conteudo("ZFILAMSG.CFG");
    // The plain password must not appear anywhere in the rewritten file, only its scrambled value.
    EXPECT_EQ(arquivo.find("segredo"), std::string::npos);
    EXPECT_NE(arquivo.find("senha_cript="), std::string::npos);
    Registro r;
    ASSERT_EQ(ZFILAP_pega_de_cfg(r.p, nullptr, 0), 0);
    Registro esperado;
    ZFILAP_guarda_parametros(esperado.p, "mq.loja", 5673, "amq.topic", "caixa.7", "operador", "segredo");
    // iguais answers 1 only when every field matches, which proves the scrambled password reads
    // back as the plain one.
    EXPECT_EQ(ZFILAP_iguais(r.p, esperado.p), 1);
    EXPECT_EQ(ZFILAP_altera_def_em_cfg(nullptr, nullptr, nullptr, nullptr), 25358);
    // When no value is given the file stays byte for byte as it was.
    EXPECT_EQ(pvtest::conteudo("ZFILAMSG.CFG"), arquivo);
}

TEST(Parametros, MissingKeysWithoutDefaults) {
    std::ofstream("falta.cfg") << "hostname=mq\nport=1\n";
    Registro r;
    // Missing keys give 25351 without defaults, yet the keys that were found are already stored in
    // the record.
    EXPECT_EQ(ZFILAP_pega_de_cfg(r.p, "falta.cfg", 0), 25351);
    EXPECT_STREQ(ZFILAP_pega_hostname(r.p), "mq");
    EXPECT_EQ(ZFILAP_pega_port(r.p), 1);
    Registro vazio;
    // A file that does not exist answers 25355.
    EXPECT_EQ(ZFILAP_pega_de_cfg(vazio.p, "nao_existe.cfg", 0), 25355);
    Registro completo;
    // With com_defaults set, the missing keys take their defaults while the file's values are
    // kept.
    ZFILAP_pega_de_cfg(completo.p, "falta.cfg", 1);
    EXPECT_STREQ(ZFILAP_pega_exchange(completo.p), "amq.direct");
    EXPECT_STREQ(ZFILAP_pega_hostname(completo.p), "mq");
}

TEST(Parametros, XmlRoundTrip) {
    Registro r;
    // The routing key and password hold characters that XML must escape, so the round trip checks
    // the escaping.
    ZFILAP_guarda_parametros(r.p, "mq.loja", 5673, "amq.direct", "caixa<7>", "op", "s&s");
    ZXML xml;
    ZXML_inicializa(&xml);
    ASSERT_EQ(ZXML_cria_escritor(&xml, "config"), 0);
    ASSERT_EQ(ZFILAP_gera_xml(&xml, r.p, "fila"), 0);
    ASSERT_EQ(ZXML_fecha_escritor(&xml), 0);
    char *texto = nullptr;
    ASSERT_EQ(ZXML_grava_xml_em_string(&xml, &texto), 0);
    const std::string gravado = texto;
    ZXML_descarta(&xml);
    // The generated element writes hostname first and port second, as the fields' text.
    EXPECT_NE(gravado.find("<fila><hostname>mq.loja</hostname><port>5673</port>"), std::string::npos) << gravado;
    ZXML lido;
    ZXML_inicializa(&lido);
    ASSERT_EQ(ZXML_carrega_string(&lido, gravado.c_str()), 0);
    ASSERT_EQ(ZXML_procura_subnivel(&lido, 0, -1, "fila", nullptr), 0);
    Registro volta;
    ASSERT_EQ(ZFILAP_extrai_de_xml(&lido, 0, volta.p), 0);
    EXPECT_EQ(ZFILAP_iguais(r.p, volta.p), 1);
    Registro sem;
    // Node -1 is no element, so extraction fails with 25343.
    EXPECT_EQ(ZFILAP_extrai_de_xml(&lido, -1, sem.p), 25343);
    ZXML_descarta(&lido);
}

TEST(Parametros, DescriptionsHideThePasswordAndFitTheBuffer) {
    Registro r;
    ZFILAP_guarda_parametros(r.p, "mq", 5672, "amq.direct", "k", "op", "plovken");
    char b[80];
    ZFILAP_descreve(r.p, b, sizeof b);
    // The password is masked whatever its value.
    EXPECT_STREQ(b, "mq:5672[amq.direct][k][op][***]");
    char curto[10];
    ZFILAP_descreve(r.p, curto, sizeof curto);
    // A 10-byte buffer holds 9 characters plus the terminator: "mq:5672[a" is 9.
    EXPECT_STREQ(curto, "mq:5672[a");
    ZFILAP_descr_resumido(r.p, b, sizeof b);
    // The short form keeps only host, port and routing key.
    EXPECT_STREQ(b, "mq:5672[k]");
    Registro copia;
    EXPECT_EQ(ZFILAP_copia(copia.p, r.p), 0);
    EXPECT_EQ(ZFILAP_iguais(copia.p, r.p), 1);
    // A null record answers 25304.
    EXPECT_EQ(ZFILAP_guarda_hostname(nullptr, "x"), 25304);
}

}  // namespace
