// No configured secret shows in any file a test leaves: every operation that takes one runs with every log
// option, then the working folder is searched for the values, as text and as the hex digits of a dump.
#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/stat.h>

#include <cstring>
#include <string>
#include <vector>

#include "aplicacao.h"
#include "pvtest_conteudo.h"
#include "tef_teste.h"

namespace {

using teftest::segredos;

// Every regular file below the folder.
void arquivos(const std::string &pasta, std::vector<std::string> *saida) {
    DIR *d = opendir(pasta.c_str());
    if (d == nullptr) return;
    while (dirent *e = readdir(d)) {
        const std::string nome = e->d_name;
        if (nome == "." || nome == "..") continue;
        const std::string caminho = pasta + "/" + nome;
        struct stat st;
        if (stat(caminho.c_str(), &st) != 0) continue;
        if (S_ISDIR(st.st_mode)) {
            arquivos(caminho, saida);
        } else if (S_ISREG(st.st_mode)) {
            saida->push_back(caminho);
        }
    }
    closedir(d);
}

std::string hex(const std::string &s) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string h;
    for (unsigned char c : s) {
        h += kHex[c >> 4];
        h += kHex[c & 15];
    }
    return h;
}

TEST(Segredos, NenhumArquivoMostraOsSegredos) {
    teftest::grava_configuracao({{"CHAVEPINPAD", "3,111"}, {"BibliotecaSeguranca", "libclisitef_seg.so"}});
    const CLISIM_PASSO passos[] = {teftest::passo(0, 121, 0, 0, "VIA CLIENTE")};
    CLISIM_roteiro("IniciaFuncaoSiTefInterativo", ZCLISTF_CONTINUA, passos, 1, 0);
    aplicacao_resultado r;
    ASSERT_EQ(aplicacao_paga_credito(0xFF, &r), 0);
    ASSERT_EQ(aplicacao_funcao_simples(111), 0);

    teftest::Info info;
    ZCLISTF_campo_coleta campo;
    std::memset(&campo, 0, sizeof campo);
    campo.tam_minimo = 4;
    campo.tam_maximo = 8;
    EXPECT_EQ(ZCLISTF_coleta_opc_campos(info.get(), 1, &campo, 1), 0);
    EXPECT_EQ(ZCLISTF_trata_pinpad_A(info.get(), "senha"), 0);
    char saida[16];
    EXPECT_EQ(ZCLISTF_trata_pinpad_B(saida, 8, 1), 0);
    // A failing step B logs what the library answered, never the key it was given.
    ASSERT_EQ(ZCLISTF_trata_pinpad_A(info.get(), "senha"), 0);
    SEGSIM_status_senha("05");
    EXPECT_EQ(ZCLISTF_trata_pinpad_B(saida, 8, 1), 6617);
    // The keys did reach CliSiTef and the security library.
    for (const auto &s : segredos()) {
        const std::string diarios = std::string(CLISIM_diario()) + SEGSIM_diario();
        EXPECT_NE(diarios.find(s.second), std::string::npos) << s.first;
    }

    std::vector<std::string> lista;
    arquivos(".", &lista);
    ASSERT_FALSE(teftest::linhas_do_log().empty());
    for (const auto &arquivo : lista) {
        const std::string conteudo = pvtest::conteudo(arquivo);
        for (const auto &s : segredos()) {
            EXPECT_EQ(conteudo.find(s.second), std::string::npos) << s.first << " in " << arquivo;
            // A dump breaks its hex digits every 8 bytes: some 6-byte run of a longer secret shows whole.
            for (size_t i = 0; i + 6 <= s.second.size(); ++i)
                EXPECT_EQ(conteudo.find(hex(s.second.substr(i, 6))), std::string::npos) << s.first << " in " << arquivo;
        }
    }
}

}  // namespace
