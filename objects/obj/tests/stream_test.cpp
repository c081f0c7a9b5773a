// Byte streams and file streams.
#include <fstream>
#include <sstream>
#include <string>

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

TEST(Stream, ModoSeguro) {
    ZStream *s = nullptr;
    ZalocaObjeto(&s, ZStream_rtti);
    ZStream_setModoSeguro(s, 1);
    ZStream_puts(s, "segredo");
    EXPECT_EQ(s->modoSeguro, 1);
    ZliberaObjeto(s);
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
