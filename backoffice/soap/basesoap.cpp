// The troca family: typed values as element content, written with the escapes of CXml and read back.
#include "basesoap.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>

#include "excecao.h"
#include "pvint64.h"

namespace soap {
namespace {

// Writes or reads the content of one element; the writer's text comes from escreve, the reader's goes to le.
template <class Escreve, class Le>
void troca_texto(CXml &xml, const char *nome, Escreve escreve, Le le) {
    // When the element cannot be opened, nothing is exchanged: the value keeps what it had and no
    // closing tag is handled.
    if (!xml.abreElemento(nome)) return;
    if (xml.gravando()) {
        escreve();
    } else {
        std::string conteudo;
        xml.leConteudo(conteudo);
        le(conteudo);
    }
    xml.fechaElemento(nome);
}

template <class T>
void troca_inteiro(CXml &xml, const char *nome, T &valor) {
    // Every integer width travels as int32_t text. It is written from the value cast to int32_t,
    // read through inteiro32 and cast back to T, so reading "300" into a uint8_t gives 300 mod 256
    // = 44.
    troca_texto(
        xml, nome, [&] { xml.gravaValor(std::to_string(static_cast<int32_t>(valor)).c_str()); },
        [&](const std::string &c) { valor = static_cast<T>(inteiro32(c.c_str())); });
}

}  // namespace

int32_t inteiro32(const char *texto) {
    if (texto == nullptr) return 0;
    const char *p = texto;
    while (std::isspace(static_cast<unsigned char>(*p))) ++p;
    bool negativo = false;
    if (*p == '+' || *p == '-') negativo = *p++ == '-';
    // Accumulating in uint32_t makes overflow wrap instead of being undefined, and 0u - valor
    // negates in the same arithmetic: "-5" gives 0xFFFFFFFB, read back as -5, and "4294967297"
    // gives 1.
    uint32_t valor = 0;
    for (; *p >= '0' && *p <= '9'; ++p) valor = valor * 10u + static_cast<uint32_t>(*p - '0');
    if (negativo) valor = 0u - valor;
    return static_cast<int32_t>(valor);
}

void troca(CXml &xml, const char *nome, double &valor) {
    troca_texto(
        xml, nome,
        [&] {
            char texto[512];
            // %f prints six decimals with no exponent, and the 512-byte buffer holds the widest
            // double written this way. The reader's strtod stops at the first character it cannot
            // use, giving 0 when there are no digits.
            std::snprintf(texto, sizeof texto, "%f", valor);
            xml.gravaValor(texto);
        },
        [&](const std::string &c) { valor = std::strtod(c.c_str(), nullptr); });
}

void troca(CXml &xml, const char *nome, int32_t &valor) { troca_inteiro(xml, nome, valor); }
void troca(CXml &xml, const char *nome, int16_t &valor) { troca_inteiro(xml, nome, valor); }
void troca(CXml &xml, const char *nome, uint8_t &valor) { troca_inteiro(xml, nome, valor); }
void troca(CXml &xml, const char *nome, uint16_t &valor) { troca_inteiro(xml, nome, valor); }

void troca(CXml &xml, const char *nome, bool &valor) {
    troca_texto(
        xml, nome, [&] { xml.gravaValor(valor ? "true" : "false"); },
        [&](const std::string &c) {
            // Only the exact texts are accepted; "1", "TRUE" or a padded " true" throws error 22.
            if (c == "true") {
                valor = true;
            } else if (c == "false") {
                valor = false;
            } else {
                throw SOAP_EXCECAO(22, "valor desconhecido para boolean.");
            }
        });
}

void troca(CXml &xml, const char *nome, std::string &valor) {
    // Reading swaps the read content into the value instead of copying it.
    troca_texto(
        xml, nome, [&] { xml.gravaTexto(valor.c_str(), 0); }, [&](std::string &c) { valor.swap(c); });
}

void troca(CXml &xml, const char *nome, int64_t &valor) {
    troca_texto(
        xml, nome,
        [&] {
            char texto[Z64_TAM_TEXTO];
            xml.gravaValor(z64toa(valor, texto));
        },
        [&](const std::string &c) { valor = atoz64(c.c_str()); });
}

void trocaVazio(CXml &xml, const char *nome) {
    if (xml.abreElemento(nome)) xml.fechaElemento(nome);
}

void ignora(CXml &xml, const char *nome) {
    // The string exchange runs on a local, so what is read is dropped and what is written is an
    // empty element.
    std::string vazio;
    troca(xml, nome, vazio);
}

}  // namespace soap
