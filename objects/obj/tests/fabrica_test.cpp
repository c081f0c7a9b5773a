// The class factory and directory listings in HTML.
#include <sys/stat.h>
#include <utime.h>

#include <fstream>
#include <map>
#include <string>

#include <gtest/gtest.h>

#include "captura.h"

using pvobjteste::captura;
using pvobjteste::Objeto;
using pvobjteste::texto;

namespace {

// A registered name produces an object of that class, and produz into a non-null pointer keeps the
// existing object. An unregistered name throws ZExcNaoImplementado and leaves the pointer null.
TEST(Fabrica, ProduzClassesRegistradas) {
    Objeto<ZFabrica> f(ZFabrica_rtti);
    ZFabrica_registraClasse(f.get(), "ZStream", ZStream_rtti);
    ZStream *s = nullptr;
    ZFabrica_produz(f.get(), "ZStream", &s);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->ob.rtti, ZStream_rtti());
    ZStream *antes = s;
    ZFabrica_produz(f.get(), "ZStream", &s);
    EXPECT_EQ(s, antes);
    ZliberaObjeto(s);
    ZOb *o = nullptr;
    const pvobjteste::Pego p = captura([&] { ZFabrica_produz(f.get(), "Nada", &o); });
    EXPECT_EQ(p.nome(), "ZExcNaoImplementado");
    EXPECT_EQ(p.mensagem, "Classe n\xE3o foi registrada na f\xE1" "brica.");
    EXPECT_EQ(o, nullptr);
}

// Writes n bytes and sets both access and modification time, so the listing shows known values.
void arquivo(const std::string &path, size_t n, time_t quando) {
    std::ofstream(path) << std::string(n, 'x');
    utimbuf t{quando, quando};
    utime(path.c_str(), &t);
}

// Flattens a listing to name -> (size, modification seconds) so it can be compared as a whole.
std::map<std::string, std::pair<uint32_t, int32_t>> entradas(ZListaDeArquivos *l) {
    std::map<std::string, std::pair<uint32_t, int32_t>> m;
    for (ZMapaIt e = ZMapa_inicio(&l->mapa); e != ZMapa_fim(&l->mapa); ZMapaIt_anda(&e)) {
        const auto *v = static_cast<const ZListaDeArquivosEntrada *>(ZMapaIt_getValor(e));
        m[ZMapaIt_getChave(e)] = {v->tamanho, v->modificacao};
    }
    return m;
}

// Names are relative to the base directory, so base "raiz" gives "a" and "sub/b", while a listing
// with no base keeps the "raiz/" prefix. Loading returns 1, or 0 for a missing or empty path.
TEST(ListaDeArquivos, CarregaGravaELe) {
    mkdir("raiz", 0755);
    mkdir("raiz/sub", 0755);
    arquivo("raiz/a", 10, 1700000000);
    arquivo("raiz/sub/b", 1234, 1700000100);
    Objeto<ZListaDeArquivos> l(ZListaDeArquivos_rtti);
    ZListaDeArquivos_setDiretorioBase(l.get(), "raiz/");
    // A base with or without a trailing slash gives the same tamBase.
    const uint32_t com_barra = l->tamBase;
    ZListaDeArquivos_setDiretorioBase(l.get(), "raiz");
    EXPECT_EQ(l->tamBase, com_barra);
    EXPECT_EQ(ZListaDeArquivos_carregaSoArquivos(l.get(), "raiz"), 1);
    const auto esperado = std::map<std::string, std::pair<uint32_t, int32_t>>{
        {"a", {10, 1700000000}}, {"sub/b", {1234, 1700000100}}};
    EXPECT_EQ(entradas(l.get()), esperado);
    EXPECT_EQ(ZListaDeArquivos_carregaSoArquivos(l.get(), "nao_existe"), 0);
    EXPECT_EQ(ZListaDeArquivos_carregaSoArquivos(l.get(), ""), 0);

    Objeto<ZListaDeArquivos> completa(ZListaDeArquivos_rtti);
    ZListaDeArquivos_carregaSoArquivos(completa.get(), "raiz");
    EXPECT_EQ(entradas(completa.get()).count("raiz/sub/b"), 1u);

    Objeto<ZStream> html(ZStream_rtti);
    // The HTML form is a <pre> block. Each line holds the time, the right-aligned size, the raw
    // seconds in a comment and a link. Reading it back must give the same entries.
    ZListaDeArquivos_gravaEmStreamHtml(l.get(), html.get());
    const std::string t = texto(html.get());
    EXPECT_EQ(t.rfind("<pre>\n", 0), 0u);
    EXPECT_NE(t.find("2023-11-14 19:15:00       1234<!--1700000100--> <a href=\"sub/b\">sub/b</a>\n"),
              std::string::npos)
        << t;
    EXPECT_EQ(t.substr(t.size() - 7), "</pre>\n");

    Objeto<ZListaDeArquivos> lida(ZListaDeArquivos_rtti);
    ZListaDeArquivos_carregaDeStreamHtml(lida.get(), html.get());
    EXPECT_EQ(entradas(lida.get()), esperado);
}

// Only lines inside <pre> that have a size, the seconds comment and a closed link are kept. The
// 5000-byte link is skipped without losing the lines after it, and anything after </pre> is
// ignored.
TEST(ListaDeArquivos, LinhasIncompletasOuLongasSaoPuladas) {
    Objeto<ZStream> html(ZStream_rtti);
    ZStream_puts(html.get(),
                 ("lixo antes\n<pre>\n"
                  "2024-01-01 00:00:00          5<!--100--> <a href=\"ok\">ok</a>\n"
                  "2024-01-01 00:00:00          6 sem comentario <a href=\"x\">x</a>\n"
                  "2024-01-01 00:00:00          7<!--200--> sem link\n"
                  "2024-01-01 00:00:00          8<!--300--> <a href=\"sem-fim\n"
                  "2024-01-01 00:00:00          9<!--400--> <a href=\"" +
                  std::string(5000, 'n') +
                  "\">n</a>\n"
                  "2024-01-01 00:00:00         10<!--500--> <a href=\"ultimo\">ultimo</a>\n"
                  "</pre>\n"
                  "2024-01-01 00:00:00         11<!--600--> <a href=\"depois\">depois</a>\n")
                     .c_str());
    Objeto<ZListaDeArquivos> l(ZListaDeArquivos_rtti);
    ZListaDeArquivos_carregaDeStreamHtml(l.get(), html.get());
    const auto esperado =
        std::map<std::string, std::pair<uint32_t, int32_t>>{{"ok", {5, 100}}, {"ultimo", {10, 500}}};
    EXPECT_EQ(entradas(l.get()), esperado);
}

}  // namespace
