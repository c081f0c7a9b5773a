// Classes, objects, memory blocks, handle strings and the log channel.
#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "captura.h"

using pvobjteste::captura;

namespace {

// Each constructor and destructor hook below appends a tag to the vector this points at, so a test
// must set it before any Base or Folha object is made or freed.
std::vector<std::string> *passos = nullptr;

void anota(const char *s) { passos->push_back(s); }

void base_constroi(void *) { anota("base+"); }
void base_destroi(void *) { anota("base-"); }
void folha_constroi(void *) { anota("folha+"); }
void folha_destroi(void *) { anota("folha-"); }

// Declared first because each table row names its parent's rtti function, and the rows are defined
// before these functions.
const ZDefinicaoRtti *Base_rtti();
const ZDefinicaoRtti *Meio_rtti();
// The chain runs Folha, then Meio, then Base, then ZOb; each row gives the parent getter, a name,
// a size, a constructor and a destructor, either of which may be null.
const ZDefinicaoRtti kBase = {ZOb_rtti, "Base", 16, base_constroi, base_destroi};
const ZDefinicaoRtti kMeio = {Base_rtti, "Meio", 24, nullptr, nullptr};  // neither: skipped
const ZDefinicaoRtti kFolha = {Meio_rtti, "Folha", 32, folha_constroi, folha_destroi};
const ZDefinicaoRtti *Base_rtti() { return &kBase; }
const ZDefinicaoRtti *Meio_rtti() { return &kMeio; }
const ZDefinicaoRtti *Folha_rtti() { return &kFolha; }

// Constructors run from the root down and destructors from the leaf up, and Meio adds nothing: the
// expected order is base+, folha+, folha-, base-.
TEST(Objeto, ConstrutoresDaRaizEDestrutoresDaFolha) {
    std::vector<std::string> p;
    passos = &p;
    ZOb *o = nullptr;
    ZalocaObjeto(&o, Folha_rtti);
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(o->rtti, &kFolha);
    const unsigned char *bytes = reinterpret_cast<const unsigned char *>(o);
    // Every byte after the ZOb header, up to Folha's size of 32, must come back zeroed.
    for (size_t i = sizeof(ZOb); i < 32; ++i) EXPECT_EQ(bytes[i], 0) << i;
    ZOb *antes = o;
    ZalocaObjeto(&o, Base_rtti);  // the variable already holds one: nothing happens
    EXPECT_EQ(o, antes);
    ZliberaObjeto(o);
    EXPECT_EQ(p, (std::vector<std::string>{"base+", "folha+", "folha-", "base-"}));
    // A null object, a null block and a null destination variable must each return without effect.
    ZliberaObjeto(nullptr);
    ZliberaMemoria(nullptr);
    ZalocaObjeto(nullptr, Folha_rtti);
}

TEST(Objeto, CopiasDeTexto) {
    // At most the given count is copied, so "abcdef" with 3 gives "abc"; null input gives null,
    // and growing the copy to 100 bytes keeps its text.
    char *a = ZduplicaStringTam("abcdef", 3);
    EXPECT_STREQ(a, "abc");
    char *b = ZduplicaString("xyz");
    EXPECT_STREQ(b, "xyz");
    EXPECT_EQ(ZduplicaString(nullptr), nullptr);
    EXPECT_EQ(ZduplicaStringTam(nullptr, 2), nullptr);
    b = static_cast<char *>(ZrealocaMemoria(b, 100));
    EXPECT_STREQ(b, "xyz");
    ZliberaMemoria(a);
    ZliberaMemoria(b);
}

TEST(Objeto, SlotAbstratoLanca) {
    // The Pego returned by captura tells whether the lambda threw, and gives the exception's class
    // name and message.
    const pvobjteste::Pego p = captura([] { ZchamouFuncaoVirtualPura(); });
    ASSERT_TRUE(p.pegou);
    EXPECT_EQ(p.nome(), "ZExcChamouVirtualPura");
    EXPECT_EQ(p.mensagem, "tentou executar fun\xE7\xE3o virtual pura em classe abstrata.");
}

// A handle is four space-separated fields (host, pid, pointer, check value), and it converts back
// to the pointer only while the block is live.
TEST(HandleString, IdaEVolta) {
    void *bloco = ZalocaMemoria(8);
    char buf[128];
    ZObPtrToStr(buf, sizeof buf, bloco);
    char host[64] = "";
    unsigned int pid = 0;
    void *p = nullptr;
    unsigned int checagem = 0;
    // %63s keeps the host field within the 64-byte array.
    ASSERT_EQ(std::sscanf(buf, "%63s %u %p %u", host, &pid, &p, &checagem), 4);
    EXPECT_EQ(p, bloco);
    void *volatile volta = nullptr;
    EXPECT_FALSE(captura([&] { volta = ZObStrToPtr(buf); }).pegou);
    EXPECT_EQ(volta, bloco);
    // Empty and null texts give null without throwing.
    EXPECT_EQ(ZObStrToPtr(""), nullptr);
    EXPECT_EQ(ZObStrToPtr(nullptr), nullptr);
    ZliberaMemoria(bloco);
    // Released since: the handle no longer names a live block.
    EXPECT_EQ(captura([&] { ZObStrToPtr(buf); }).mensagem, "Handle string corrompido.");
}

TEST(HandleString, TextosRecusados) {
    void *bloco = ZalocaMemoria(8);
    char buf[128];
    ZObPtrToStr(buf, sizeof buf, bloco);
    std::string s(buf);
    // One digit of the pointer changed.
    std::string digito = s;
    // The index lands on the second hex digit after "0x", and it is set to '1' or '2' so it always
    // differs: "0x55" becomes "0x51".
    const size_t x = digito.find("0x") + 3;
    digito[x] = digito[x] == '1' ? '2' : '1';
    // The check value written for a pointer this process never handed out.
    char forjado[128];
    {
        char host[64];
        unsigned int pid;
        void *p;
        unsigned int c;
        std::sscanf(buf, "%63s %u %p %u", host, &pid, &p, &c);
        char base[96];
        // The first three fields are rebuilt with the pointer moved 4096 bytes on, to a block the
        // process never handed out.
        std::snprintf(base, sizeof base, "%s %u %p ", host, pid, static_cast<void *>(static_cast<char *>(p) + 4096));
        uint32_t v = 0;
        int brancos = 0;
        // The check value is recomputed as v = v*2 XOR each signed char, up to the third space;
        // for "ab", 97 then 194^98 = 160. The handle is still refused.
        for (const char *q = base; *q != '\0'; ++q) {
            if (*q == ' ' && ++brancos == 3) break;
            v = (v * 2u) ^ static_cast<uint32_t>(static_cast<int32_t>(static_cast<signed char>(*q)));
        }
        std::snprintf(forjado, sizeof forjado, "%s%u", base, v);
    }
    // An 80-character host yields the missing-components message, not the corrupted one.
    const std::string host_longo = std::string(80, 'h') + " 1 0x10 5";
    const struct {
        std::string texto;
        const char *mensagem;
    } casos[] = {
        {"so-host", "Faltam componentes no handle string."},
        {digito, "Handle string corrompido."},
        {forjado, "Handle string corrompido."},
        {host_longo, "Faltam componentes no handle string."},
    };
    for (const auto &c : casos) {
        const char *t = c.texto.c_str();
        EXPECT_EQ(captura([&] { ZObStrToPtr(t); }).mensagem, c.mensagem) << c.texto;
    }
    // Eight bytes cannot hold the handle text, so the call must throw instead of writing.
    char pequeno[8];
    EXPECT_EQ(captura([&] { ZObPtrToStr(pequeno, sizeof pequeno, bloco); }).mensagem,
              "Estouro de buffer tentando converter ponteiro em string.");
    ZliberaMemoria(bloco);
}

bool existe(const char *path) {
    struct stat st;
    return stat(path, &st) == 0;
}

// With the mask at 0, neither logging nor allocating may create LGZOB. Setting ZOBLOG_ALOCACAO
// returns that mask, and a debug allocation then creates LGZOB. This relies on LGZOB not existing
// when the test starts.
TEST(CanalDeLog, MascaraDesligadaNaoCriaArquivo) {
    ZObLOG_muda_opcoes(0);
    ZObLOG_masc_print(ZOBLOG_ALOCACAO, "nada %d", 1);
    void *p = ZalocaMemoria(4);
    ZliberaMemoria(p);
    EXPECT_FALSE(existe("LGZOB"));
    EXPECT_EQ(ZObLOG_muda_opcoes(ZOBLOG_ALOCACAO), ZOBLOG_ALOCACAO);
    p = ZalocaMemoria_debug(4, "meu.c", 77);
    ZliberaMemoria_debug(p, "meu.c", 78);
    ZObLOG_muda_opcoes(0);
    EXPECT_TRUE(existe("LGZOB"));
}

}  // namespace

// Returns 1 when its outer block caught the library's exception, and writes that message and the
// count of destroyed objects into the caller's buffers.
extern "C" int pvobj_c_bloco(char *mensagem, int tamanho, int *destruidos);

namespace {

TEST(ClienteC, PegaAExcecaoDaBibliotecaNoBlocoDeFora) {
    char mensagem[128] = "";
    int destruidos = 0;
    EXPECT_EQ(pvobj_c_bloco(mensagem, sizeof mensagem, &destruidos), 1);
    EXPECT_STREQ(mensagem, "Tentativa de ler ap\xF3s o fim de ZStream.");
    EXPECT_EQ(destruidos, 2);
    // No try context is left current after the C block returns.
    EXPECT_EQ(controleGeral.atual, nullptr);
}

}  // namespace
