// The client certificate bundle: every code of the reader, what ZURL_certificado_local makes of them, and
// bundles made by the writer program.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "httpc_test_util.h"
#include "pacote.h"
#include "pvtest_conteudo.h"
#include "pvtest_openssl.h"

namespace {

const uint8_t kSal[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};

std::string sela(const std::vector<uint8_t> &registro) {
    std::vector<uint8_t> bytes;
    EXPECT_TRUE(pvurl::sela_pacote(registro, kSal, &bytes));
    return std::string(bytes.begin(), bytes.end());
}

std::string sela_textos(const std::vector<std::string> &textos) { return sela(pvurl::monta_registro(textos)); }

std::vector<uint8_t> bytes_de(const std::string &s) { return std::vector<uint8_t>(s.begin(), s.end()); }

std::string agora_mais(long long segundos) {
    return std::to_string(static_cast<long long>(std::time(nullptr)) + segundos);
}

std::string troca_byte(std::string s, size_t posicao) {
    s[posicao] = static_cast<char>(s[posicao] ^ 0x20);
    return s;
}

struct Caso {
    const char *nome;
    std::string conteudo;  // the file's bytes
    int leitura;           // the reader's code
    int validade;          // the expiry check's code after a good read
    int certificado_local; // what ZURL_certificado_local returns
};

std::vector<Caso> casos() {
    const std::string valido = sela_textos({"t1", agora_mais(3600), "senha", "/cert.pem"});
    return {
        {"valido", valido, 0, 0, 0},
        {"sem validade", sela_textos({"t1", "", "", "/cert.pem"}), 0, 0, 0},
        {"vencido", sela_textos({"t1", agora_mais(-60), "senha", "/cert.pem"}), 0, 82, 0},
        {"um texto", sela_textos({"t1"}), 0, 81, 0},
        {"cinco textos", sela_textos({"a", "", "c", "d", "e"}), 58, 0, 58},
        {"sem zero final", sela(bytes_de(std::string("a\0\0c\0/cert.pem", 14))), 57, 0, 57},
        {"byte do registro trocado", troca_byte(valido, 30), 56, 0, 56},
        {"byte de um elo trocado", troca_byte(valido, 24 + 32 + 3), 56, 0, 56},
        {"selo trocado", troca_byte(valido, valido.size() - 1), 56, 0, 56},
        {"cabecalho trocado", troca_byte(valido, 10), 56, 0, 56},
        {"cortado", valido.substr(0, valido.size() - 1), 56, 0, 56},
        {"vazio", "", 56, 0, 56},
        {"texto qualquer", "isto nao e um pacote", 56, 0, 56},
        {"registro grande demais", std::string("ZCP1\x01\x04\0\0", 8) + std::string(2000, 'x'), 56, 0, 56},
        {"arquivo grande demais", std::string(pvurl::kMaxArquivoPacote + 1, 'x'), 62, 0, 62},
    };
}

TEST(Pacote, ReaderCodesAndWhatTheContextMakesOfThem) {
    for (const Caso &k : casos()) {
        SCOPED_TRACE(k.nome);
        httpc_teste::grava("caso.pac", k.conteudo);
        pvurl::RegistroPacote r;
        EXPECT_EQ(pvurl::le_pacote("caso.pac", &r), k.leitura);
        if (k.leitura == 0) {
            EXPECT_EQ(pvurl::confere_validade(r, std::time(nullptr)), k.validade);
        }
        httpc_teste::Contexto z = httpc_teste::novo_contexto();
        EXPECT_EQ(ZURL_certificado_local(z.get(), "caso.pac"), k.certificado_local);
    }
}

TEST(Pacote, MissingFilesAndUnreadableOnes) {
    httpc_teste::Contexto z = httpc_teste::novo_contexto();
    EXPECT_EQ(ZURL_certificado_local(z.get(), "nao_existe.pac"), ZURL_ERRO_PACOTE_ABRIR);
    EXPECT_EQ(ZURL_certificado_local(z.get(), nullptr), ZURL_ERRO_PACOTE_ABRIR);
    ASSERT_EQ(mkdir("pasta.pac", 0755), 0);
    EXPECT_EQ(ZURL_certificado_local(z.get(), "pasta.pac"), ZURL_ERRO_PACOTE_LER);
    // A context whose process-wide bundle is missing is made all the same.
    ASSERT_EQ(ZURL_inicializa(0, nullptr, "nao_existe.pac", nullptr), 0);
    ZURL *outro = nullptr;
    EXPECT_EQ(ZURL_cria(&outro, 0), 0);
    ZURL_destroi(outro);
    ASSERT_EQ(ZURL_inicializa(0, nullptr, nullptr, nullptr), 0);
}

TEST(Pacote, TheFieldsComeBackAsWritten) {
    httpc_teste::grava("campos.pac", sela_textos({"nome", "", "s\xE9nha", "  /x/y.pem"}));
    pvurl::RegistroPacote r;
    ASSERT_EQ(pvurl::le_pacote("campos.pac", &r), 0);
    ASSERT_EQ(r.campos(), 4u);
    EXPECT_STREQ(r.campo(0), "nome");
    EXPECT_STREQ(r.campo(1), "");
    EXPECT_STREQ(r.campo(2), "s\xE9nha");
    EXPECT_STREQ(r.campo(3), "  /x/y.pem");
    EXPECT_EQ(r.campo(4), nullptr);
    // Scrambled: neither the password nor the path shows in the file.
    const std::string arquivo = pvtest::conteudo("campos.pac");
    EXPECT_EQ(arquivo.find("nha"), std::string::npos);
    EXPECT_EQ(arquivo.find("y.pem"), std::string::npos);
}

// The writer program as an installer runs it: the password on standard input.
TEST(Pacote, TheWriterProgramMakesBundlesTheReaderAccepts) {
    const char *binarios = std::getenv("PV_BINARY_DIR");
    const char *emulador = std::getenv("PV_EMULATOR");
    ASSERT_NE(binarios, nullptr);
    const std::string programa =
        std::string(emulador != nullptr ? emulador : "") + " " + binarios + "/bin/zurlpacote";
    int status = -1;
    pvtest::executa("printf 'chave secreta\\n' | " + programa + " -n PDV01 -v +10 novo.pac /etc/cert.pem", &status);
    ASSERT_EQ(status, 0);
    pvurl::RegistroPacote r;
    ASSERT_EQ(pvurl::le_pacote("novo.pac", &r), 0);
    EXPECT_STREQ(r.campo(0), "PDV01");
    const long long validade = std::atoll(r.campo(1));
    EXPECT_GT(validade, static_cast<long long>(std::time(nullptr)) + 9 * 86400);
    EXPECT_LT(validade, static_cast<long long>(std::time(nullptr)) + 11 * 86400);
    EXPECT_STREQ(r.campo(2), "chave secreta");
    EXPECT_STREQ(r.campo(3), "/etc/cert.pem");

    pvtest::executa("printf '' | " + programa + " -v 1000 velho.pac /etc/cert.pem", &status);
    ASSERT_EQ(status, 0);
    pvurl::RegistroPacote v;
    ASSERT_EQ(pvurl::le_pacote("velho.pac", &v), 0);
    EXPECT_EQ(pvurl::confere_validade(v, std::time(nullptr)), pvurl::kPacoteVencido);
    EXPECT_STREQ(v.campo(2), "");

    pvtest::executa(programa + " -v amanha x.pac /c.pem </dev/null 2>/dev/null", &status);
    EXPECT_EQ(status, 2);
}

}  // namespace
