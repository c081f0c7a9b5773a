// The shared parts of the Vigilon tests.
#include "vigilon_teste.h"

#include "pvtest_pares.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>

namespace vigilon_teste {

namespace {

// Set by prepara_servidor and read back through ip() and base(). They stay empty and 0 until it
// runs.
std::string g_ip;
uint16_t g_base = 0;

std::string numero(uint64_t n) { return std::to_string(n); }

}  // namespace

pvtest::ParLoja &servidor() {
    // A function-local static, so one loopback peer running vigilon.py is started on first use and
    // shared by every test in the process.
    static pvtest::ParLoja par("vigilon.py");
    return par;
}

void prepara_servidor() {
    // Asks the peer for a new session and keeps the address it reports. The ASSERT returns from
    // this function early when the address is empty.
    g_ip = pvtest::campo(servidor().pede("novo"), "ip");
    ASSERT_FALSE(g_ip.empty());
    // The checkout leaves from a port that nothing uses now.
    g_base = static_cast<uint16_t>(pvtest::porta_livre("127.0.0.1") - kPdv);
    ASSERT_EQ(ZPALERT_TratouConfiguracao(("ZPALERT_IP_REMOTO=" + g_ip).c_str()), 1);
    ASSERT_EQ(ZPALERT_TratouConfiguracao(("ZPALERT_PORT_BASE=" + numero(g_base)).c_str()), 1);
}

const std::string &ip() { return g_ip; }
uint16_t base() { return g_base; }

std::vector<std::string> quadros(int n) {
    // The reply's first word is dropped. Each remaining item is "port:hex", with the port checked
    // and the frame decoded from hex.
    const std::string r = servidor().pede("quadros " + std::to_string(n) + " " + pvtest::seguranca());
    std::vector<std::string> v;
    for (const std::string &item : pvtest::itens(r.substr(r.find(' ') + 1))) {
        const size_t dois_pontos = item.find(':');
        EXPECT_EQ(item.substr(0, dois_pontos), numero(kPdv + base())) << "the checkout's own port";
        v.push_back(pvtest::de_hex(item.substr(dois_pontos + 1)));
    }
    return v;
}

std::string controle(int comando, int pdv) {
    char t[16];
    // STX, a 3-digit command, a 4-digit PDV and ETX: 9 bytes, well inside t.
    std::snprintf(t, sizeof t, "\x02%03d%04d\x03", comando, pdv);
    return t;
}

std::string linha(int pdv, uint64_t operador, int codigo, int tipo, const std::vector<std::string> &blocos,
                  const std::string &janela) {
    char cabeca[32];
    // PDV zero-padded to 3, operator right-aligned in 12, code zero-padded to 4, and type
    // right-aligned in 4 with blanks. The block count is one digit only while there are fewer than
    // ten blocks.
    std::snprintf(cabeca, sizeof cabeca, "%03d%12llu%04d%4d%zu", pdv, static_cast<unsigned long long>(operador),
                  codigo, tipo, blocos.size());
    std::string l = cabeca;
    for (const std::string &b : blocos) l += b + std::string(50 - b.size(), ' ');
    return l + janela + "#";
}

void grava_excecoes(const std::vector<std::string> &linhas) {
    std::ofstream f(ZPALERT_ARQUIVO, std::ios::binary);
    for (const std::string &l : linhas) f << l << "\r\n";
    // Closing flushes the lines to disk before carrega_excecoes makes the loader read the file.
    f.close();
    Lidadearq = 0;
}

void carrega_excecoes(const std::vector<std::string> &linhas) {
    grava_excecoes(linhas);
    ASSERT_EQ(ZPALERT_LerConfiguracaoDasExcecoes(nullptr, kPdv), 0);
    ASSERT_EQ(ZPALERT_CopiarArquivosDeControle(), 0);
}

ZPALERT_evento evento(uint32_t cupom) {
    ZPALERT_evento e;
    // Zeroes every field first, so each event starts blank except the checkout, operator and
    // receipt.
    std::memset(&e, 0, sizeof e);
    e.pdv = kPdv;
    e.operador = kOperador;
    e.cupom = cupom;
    return e;
}

void valor(uint8_t *v, const char *texto) { _VALOR_atov(v, texto); }

ZPALERT_evento item(uint32_t cupom, uint64_t codigo, const char *descricao, uint32_t quantidade, const char *a,
                    const char *b, const char *acumulado) {
    ZPALERT_evento e = evento(cupom);
    e.u.item.codigo = codigo;
    std::strcpy(e.u.item.descricao, descricao);
    e.u.item.quantidade1 = quantidade;
    valor(e.u.item.valor_a, a);
    valor(e.u.item.valor_b, b);
    valor(e.u.item.acumulado, acumulado);
    return e;
}

Quadro::Quadro(int tipo, int codigo) {
    char t[16];
    // The body starts with type and code zero-padded to 4 digits, so Quadro(1, 7) begins
    // "00010007".
    std::snprintf(t, sizeof t, "%04d%04d", tipo, codigo);
    corpo_ = t;
}

Quadro &Quadro::dir(int largura, const std::string &texto) {
    // Right-aligns text in the given width. The text must fit, since the blank count is an
    // unsigned difference.
    corpo_ += std::string(static_cast<size_t>(largura) - texto.size(), ' ') + texto;
    return *this;
}

Quadro &Quadro::esq(int largura, const std::string &texto) {
    corpo_ += texto + std::string(static_cast<size_t>(largura) - texto.size(), ' ');
    return *this;
}

Quadro &Quadro::cabeca(const std::string &hhmmss, uint32_t cupom) {
    return dir(3, numero(kPdv)).dir(12, numero(kOperador)).dir(6, hhmmss).dir(12, numero(cupom));
}

std::string Quadro::texto() const {
    char n[8];
    std::snprintf(n, sizeof n, "%04zu", corpo_.size());
    // Wraps the body as STX, its length in 4 digits, the body, and ETX, the same framing the
    // server receives.
    return "\x02" + std::string(n) + corpo_ + "\x03";
}

uint32_t bits() {
    uint32_t b = 0;
    // The state bits are the first 4 bytes of the saved block, read in host byte order.
    std::memcpy(&b, ZPALERT_nvmem.bloco, sizeof b);
    return b;
}

}  // namespace vigilon_teste
