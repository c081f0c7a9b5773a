// Byte streams and file streams.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "captura.h"

using pvobjteste::captura;
using pvobjteste::Objeto;
using pvobjteste::texto;

namespace {

std::string conteudo(const char *path) {
    std::ifstream f(path, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

TEST(Stream, CapacidadeCresce) {
    Objeto<ZStream> s(ZStream_rtti);
    EXPECT_EQ(ZStream_str(s.get()), nullptr);
    ZStream_put(s.get(), 'x');
    EXPECT_EQ(s->capacidade, 32u);
    ZStream_clear(s.get());
    ZStream_putBloco(s.get(), std::string(40, 'a').data(), 40);
    EXPECT_EQ(s->capacidade, 64u);
    ZStream_putBloco(s.get(), std::string(100, 'b').data(), 100);
    EXPECT_EQ(s->capacidade, 141u);
    EXPECT_EQ(s->dados[s->tamanho], '\0');
}

TEST(Stream, PrintfLongoFormataDeNovo) {
    Objeto<ZStream> s(ZStream_rtti);
    ZStream_puts(s.get(), "abc");
    const std::string longo(500, 'z');
    ZStream_printf(s.get(), "[%s]%d", longo.c_str(), 7);
    EXPECT_EQ(texto(s.get()), "abc[" + longo + "]7");
    EXPECT_EQ(s->dados[s->tamanho], '\0');
    int n = 0;
    char palavra[8];
    EXPECT_EQ(ZStream_scanf(s.get(), "%3s[", palavra), 1);
    EXPECT_STREQ(palavra, "abc");
    Objeto<ZStream> vazio(ZStream_rtti);
    EXPECT_EQ(ZStream_scanf(vazio.get(), "%d", &n), 0);
}

TEST(Stream, LeituraPosicoesEDetach) {
    Objeto<ZStream> s(ZStream_rtti);
    EXPECT_EQ(captura([&] { ZStream_get(s.get()); }).mensagem, "Tentativa de ler ap\xF3s o fim de ZStream.");
    ZStream_puts(s.get(), "abcd");
    char buf[10];
    EXPECT_EQ(ZStream_getBloco(s.get(), buf, 10), 4u);
    EXPECT_EQ(captura([&] { ZStream_peek(s.get()); }).mensagem, "Tentativa de ler ap\xF3s o fim de ZStream.");
    ZStream_vaiLer(s.get(), "123456", 6);
    EXPECT_EQ(ZStream_get(s.get()), '1');
    EXPECT_EQ(ZStream_peek(s.get()), '2');
    EXPECT_EQ(ZStream_getBloco(s.get(), buf, 2), 2u);
    EXPECT_STREQ(ZStream_str(s.get()), "456");
    EXPECT_EQ(ZStream_disponiveis(s.get()), 3u);
    unsigned int n = 0;
    EXPECT_STREQ(ZStream_strTam(s.get(), &n), "123456");
    EXPECT_EQ(n, 6u);
    char *d = ZStream_detach(s.get());
    EXPECT_STREQ(d, "456");
    ZliberaMemoria(d);
    EXPECT_EQ(ZStream_str(s.get()), nullptr);
    ZStream_puts(s.get(), "de novo");
    Objeto<ZStream> outro(ZStream_rtti);
    ZStream_get(s.get());
    ZStream_append(outro.get(), s.get());  // from its start
    EXPECT_EQ(texto(outro.get()), "de novo");
}

// The release lines of the allocation log written so far ("%p[%u]:FREE..."): the number is the block's first
// word when it was freed.
std::vector<std::string> linhas_de_liberacao() {
    std::vector<std::string> out;
    std::error_code erro;
    for (const auto &arquivo : std::filesystem::directory_iterator("LGZOB", erro)) {
        std::istringstream linhas(conteudo(arquivo.path().c_str()));
        for (std::string l; std::getline(linhas, l);) {
            if (l.find("]:FREE") != std::string::npos) out.push_back(l);
        }
    }
    return out;
}

// A secure stream holding a secret grows several times and hands its buffer away: every block it lets go
// of is zeroed first, the blocks left behind by growth included.
TEST(Stream, ModoSeguroZeraCadaBlocoQueLibera) {
    const char segredo[] = "SEGREDO:4111111111111111";
    // The secret's first word, and the word at its second byte (the detach moves the unread bytes first).
    std::vector<std::string> marcas;
    for (const char *inicio : {segredo, segredo + 1}) {
        uint32_t palavra;
        std::memcpy(&palavra, inicio, sizeof palavra);
        marcas.push_back("[" + std::to_string(palavra) + "]:FREE");
    }
    const size_t antes = linhas_de_liberacao().size();

    ZObLOG_muda_opcoes(ZOBLOG_ALOCACAO);
    ZStream *s = nullptr;
    ZalocaObjeto(&s, ZStream_rtti);
    ZStream_setModoSeguro(s, 1);
    ZStream_puts(s, segredo);
    for (int i = 0; i < 20; ++i) ZStream_printf(s, "%s", segredo);  // past 32, 64, 96... bytes
    const uint32_t capacidade = s->capacidade;
    EXPECT_GT(capacidade, 400u);
    ZStream_get(s);  // the detached block holds the unread bytes only, so it moves to a smaller one
    char *destacado = ZStream_detach(s);
    ASSERT_NE(destacado, nullptr);
    EXPECT_EQ(std::string(destacado).substr(0, 8), "EGREDO:4");
    std::memset(destacado, 0, std::strlen(destacado));  // the caller's block: the caller wipes it
    ZliberaMemoria(destacado);
    ZStream_puts(s, segredo);
    ZliberaObjeto(s);
    ZObLOG_muda_opcoes(0);

    const std::vector<std::string> todas = linhas_de_liberacao();
    const std::vector<std::string> liberadas(todas.begin() + static_cast<long>(antes), todas.end());
    for (const std::string &l : liberadas) {
        for (const std::string &marca : marcas) EXPECT_EQ(l.find(marca), std::string::npos) << l;
    }
    // The growth steps, the detach and the destructor each let a block of the secret go.
    const auto zeradas = std::count_if(liberadas.begin(), liberadas.end(),
                                       [](const std::string &l) { return l.find("[0]:FREE") != std::string::npos; });
    EXPECT_GE(zeradas, 5);
}

TEST(FileStream, EscreveAlemDe1024OuAoFechar) {
    for (const char *modo : {"w", "a"}) {
        SCOPED_TRACE(modo);
        ZFileStream *fs = nullptr;
        ZalocaObjeto(&fs, ZFileStream_rtti);
        const std::string path = std::string("saida_") + modo + ".txt";
        if (*modo == 'a') std::ofstream(path) << "antes;";
        EXPECT_EQ(ZFileStream_abreArquivo(fs, path.c_str(), modo), 1);
        ZStream *s = &fs->stream;
        ZStream_printf(s, "%s", std::string(2000, 'p').c_str());  // formatted text stays buffered
        const std::string base = *modo == 'a' ? "antes;" : "";
        EXPECT_EQ(conteudo(path.c_str()), base);
        ZStream_putBloco(s, std::string(10, 'b').data(), 10);  // a block write passes the threshold
        EXPECT_EQ(conteudo(path.c_str()), base + std::string(2000, 'p') + std::string(10, 'b'));
        ZStream_puts(s, "fim");
        ZliberaObjeto(fs);  // the destructor closes it
        EXPECT_EQ(conteudo(path.c_str()), base + std::string(2000, 'p') + std::string(10, 'b') + "fim");
    }
}

TEST(FileStream, LeituraEFalhaAoAbrir) {
    std::ofstream("entrada.txt") << "0123456789";
    Objeto<ZFileStream> fs(ZFileStream_rtti);
    EXPECT_EQ(ZFileStream_abreArquivo(fs.get(), "entrada.txt", "r"), 0);
    char buf[16] = {};
    EXPECT_EQ(ZFileStream_getBloco(fs.get(), buf, 4), 4u);
    EXPECT_STREQ(buf, "0123");
    ZStream_puts(&fs->stream, "nao vai");
    ZFileStream_flush(fs.get());  // read mode: nothing happens
    EXPECT_EQ(conteudo("entrada.txt"), "0123456789");
    const pvobjteste::Pego p = captura([&] { ZFileStream_abreArquivo(fs.get(), "nao/existe.txt", "r"); });
    EXPECT_EQ(p.nome(), "ZExcIOError");
    EXPECT_EQ(p.mensagem, "Falha abrindo arquivo \"nao/existe.txt\" no modo \"r\".");
}

}  // namespace
