// HTML character references, accent stripping and the compressed block format.
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "captura.h"

using pvobjteste::captura;
using pvobjteste::Objeto;
using pvobjteste::texto;

namespace {

// Markup characters become named references. The expected text shows some bytes above 0x7F as
// names and others as uppercase hexadecimal &#x references.
TEST(Html, Escrita) {
    Objeto<ZStream> s(ZStream_rtti);
    ZStream_putHtmlString(s.get(), "\xE7\xE3<a>\"&x\x80\xA0\xD7\xFF");
    EXPECT_EQ(texto(s.get()), "&ccedil;&atilde;&lt;a&gt;&quot;&amp;x&#x80;&#xA0;&#xD7;&yuml;");
}

// Each case must yield one byte and consume its whole input: decimal references, hex references
// with either x, names, and a plain byte. &#321; expects 'A' because only the low byte is kept
// (321 - 256 = 65).
TEST(Html, Leitura) {
    const struct {
        const char *entrada;
        char esperado;
    } casos[] = {
        {"&#65;", 'A'}, {"&#x41;", 'A'}, {"&#X41;", 'A'}, {"&amp;", '&'},   {"&q;", '"'},
        {"&#321;", 'A'}, {"&ccedil;", '\xE7'}, {"&Agrave;", '\xC0'}, {"z", 'z'},
    };
    for (const auto &c : casos) {
        Objeto<ZStream> s(ZStream_rtti);
        ZStream_puts(s.get(), c.entrada);
        // volatile because lido is written in the try body, which a throw leaves by a long jump.
        volatile char lido = 0;
        EXPECT_FALSE(captura([&] { lido = ZStream_getHtmlChar(s.get()); }).pegou) << c.entrada;
        EXPECT_EQ(lido, c.esperado) << c.entrada;
        EXPECT_EQ(ZStream_disponiveis(s.get()), 0u) << c.entrada;
    }
    // An unknown name, a reference with no ';' before the input ends, and a read from an empty
    // stream each throw with their own message.
    const struct {
        const char *entrada;
        const char *mensagem;
    } erros[] = {
        {"&zz;", "Seq\xFC\xEAncia de escape inv\xE1lida."},
        {"&amp", "Faltou finalizador na seq\xFC\xEAncia de escape."},
        {"", "Tentativa de ler ap\xF3s o fim de ZStream."},
    };
    for (const auto &e : erros) {
        Objeto<ZStream> s(ZStream_rtti);
        ZStream_puts(s.get(), e.entrada);
        EXPECT_EQ(captura([&] { ZStream_getHtmlChar(s.get()); }).mensagem, e.mensagem) << e.entrada;
    }
}

// Accented letters map to plain ones, while the listed codes map to themselves and pass through
// unchanged.
TEST(Acentos, Tabela) {
    Objeto<ZStream> s(ZStream_rtti);
    ZStream_putTirandoAcentos(s.get(), "\xE1\xE7\xF5\xE5\xFD\xC9\xA9\xB2?");
    EXPECT_EQ(texto(s.get()), "aco\xE5\xFD" "EC2?");
    for (int c : {197, 198, 208, 215, 216, 222, 223, 229, 230, 240, 247, 248, 253, 254})
        EXPECT_EQ(tabSemAcentos[c], c) << c;
    EXPECT_EQ(tabSemAcentos[165], 'Y');
    EXPECT_EQ(tabSemAcentos['a'], 'a');
}

// Returns the compressed body only. expande also needs the two-byte length, which bloco adds.
std::string comprime(const std::string &dados) {
    Objeto<ZStream> s(ZStream_rtti);
    ZStream_putComprimindo(s.get(), dados.data(), static_cast<unsigned int>(dados.size()));
    return texto(s.get());
}

// Prefixes the original length as two little-endian bytes; for example 700 gives 0xBC, then 0x02.
std::string bloco(const std::string &dados, const std::string &corpo) {
    std::string b;
    b += static_cast<char>(dados.size() & 0xFF);
    b += static_cast<char>(dados.size() >> 8);
    return b + corpo;
}

std::string expande(const std::string &b) {
    Objeto<ZStream> s(ZStream_rtti);
    ZStream_putExpandindo(s.get(), b.data());
    return texto(s.get());
}

// The plain scan the format was defined by: every earlier position, the strictly longest match wins.
std::string referencia(const std::string &d) {
    const size_t n = d.size();
    std::string out;
    size_t p = 0;
    while (p < n) {
        size_t melhor = 0, origem = 0;
        // q < p and q + k < p: a match copies only bytes already emitted and never overlaps the
        // current position.
        for (size_t q = 0; q < p; ++q) {
            if (d[q] != d[p]) continue;
            size_t k = 0;
            while (q + k < p && p + k < n && d[q + k] == d[p + k]) ++k;
            // Strict >, so on a tie in length the earliest origin is kept.
            if (k > melhor) {
                melhor = k;
                origem = q;
            }
        }
        // Matches shorter than 5 bytes are written as literals. A literal '~' is followed by a 0
        // byte so that it cannot be read as a reference.
        if (melhor < 5) {
            out += d[p];
            if (d[p] == '~') out += '\0';
            ++p;
        } else {
            // A reference is '~', the length (at most 255), then the origin as two little-endian
            // bytes. A 300-byte match becomes 255 bytes, and the remaining 45 are searched again.
            const size_t l = melhor < 255 ? melhor : 255;
            out += '~';
            out += static_cast<char>(l);
            out += static_cast<char>(origem & 0xFF);
            out += static_cast<char>(origem >> 8);
            p += l;
        }
    }
    return out;
}

TEST(Compressao, Vetores) {
    // The second "abcde" becomes a length-5 reference to offset 0, while a lone "~" becomes "~"
    // followed by a 0 byte.
    EXPECT_EQ(comprime("abcdeabcde"), std::string("abcde\x7E\x05\x00\x00", 9));
    EXPECT_EQ(expande(std::string("\x0A\x00" "abcde\x7E\x05\x00\x00", 11)), "abcdeabcde");
    EXPECT_EQ(comprime("a~b"), std::string("a\x7E\x00" "b", 4));
    EXPECT_EQ(expande(std::string("\x03\x00" "a\x7E\x00" "b", 6)), "a~b");
    // A block that declares length 0 expands to nothing.
    EXPECT_EQ(expande(std::string("\x00\x00", 2)), "");
}

// Inputs with long runs, repeats at several distances, ties between equal matches and "~" bytes.
std::vector<std::string> corpus() {
    std::mt19937 rng(5);
    std::vector<std::string> c;
    c.push_back(std::string(700, 'a'));
    c.push_back(std::string(600, '~'));
    std::string ab;
    for (int i = 0; i < 400; ++i) ab += (i % 3 == 0 ? "ab" : "abc");
    c.push_back(ab);
    std::string xml;
    for (int i = 0; i < 40; ++i)
        xml += "<xsd:element name=\"campo" + std::to_string(i % 7) + "\" type=\"xsd:string\" minOccurs=\"0\"/>\n";
    c.push_back(xml);
    for (int alfabeto : {2, 4, 256}) {
        std::string r;
        for (int i = 0; i < 1500; ++i) r += static_cast<char>(alfabeto == 256 ? rng() % 256 : 'a' + rng() % alfabeto);
        c.push_back(r);
    }
    for (int alfabeto : {2, 3}) {  // runs of random lengths: runs of equal and of different lengths meet
        std::string r;
        while (r.size() < 2500) r += std::string(1 + rng() % 20, static_cast<char>('a' + rng() % alfabeto));
        c.push_back(r);
    }
    std::string longa;  // matches longer than 255 and ties at equal length
    for (int i = 0; i < 3; ++i) longa += std::string(300, 'x') + "~y" + std::to_string(i);
    c.push_back(longa + longa);
    return c;
}

TEST(Compressao, IgualAReferenciaEExpandeDeVolta) {
    for (const std::string &d : corpus()) {
        const std::string corpo = comprime(d);
        EXPECT_EQ(corpo, referencia(d)) << d.substr(0, 40);
        // The worst case doubles the size, since each '~' takes two bytes.
        EXPECT_LE(corpo.size(), 2 * d.size());
        EXPECT_EQ(expande(bloco(d, corpo)), d) << d.substr(0, 40);
    }
}

// 65535 is the largest length the two-byte header can hold. One byte more must throw and leave the
// stream empty.
TEST(Compressao, Limite65535) {
    std::mt19937 rng(3);
    std::string d(65535, '\0');
    for (char &c : d) c = static_cast<char>(rng() % 16);
    Objeto<ZStream> s(ZStream_rtti);
    EXPECT_FALSE(captura([&] { ZStream_putComprimindo(s.get(), d.data(), 65535); }).pegou);
    EXPECT_EQ(expande(bloco(d, texto(s.get()))), d);
    d.push_back('x');
    ZStream_clear(s.get());
    EXPECT_EQ(captura([&] { ZStream_putComprimindo(s.get(), d.data(), 65536); }).mensagem, "Buffer grande demais.");
    EXPECT_EQ(ZStream_tam(s.get()), 0u);
}

TEST(Compressao, BlocoMalFormadoLancaSemAcrescentar) {
    const struct {
        const char *caso;
        std::string b;
    } casos[] = {
        {"referencia a bytes ainda nao produzidos", std::string("\x08\x00" "ab\x7E\x04\x01\x00xx", 10)},
        {"referencia alem de N", std::string("\x04\x00" "ab\x7E\x05\x00\x00", 8)},
        {"origem alem do produzido", std::string("\x09\x00" "abc\x7E\x03\x10\x00", 9)},
    };
    // The blocks are a reference of length 4 from origin 1 when only 2 bytes exist, a length-5
    // reference that would pass the declared 4, and an origin of 0x10 when only 3 bytes were
    // produced. Each must throw a ZExc and leave "antes" as the only contents.
    for (const auto &c : casos) {
        Objeto<ZStream> s(ZStream_rtti);
        ZStream_puts(s.get(), "antes");
        const char *b = c.b.data();
        EXPECT_EQ(captura([&] { ZStream_putExpandindo(s.get(), b); }).nome(), "ZExc") << c.caso;
        EXPECT_EQ(texto(s.get()), "antes") << c.caso;
    }
}

}  // namespace
