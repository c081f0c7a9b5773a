// CXml: the streaming tag scanner that reads replies, the writer of requests, the entity table they share, and
// the Base64 codec. The reader keeps no tree and matches tags by their local names only.
#include "xml.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "excecao.h"

namespace {

// One row of the entity table: the character, its name between '&' and ';', and the lowest writing
// level at which gravaTexto escapes it (0 is escaped at every level, 1 only at higher ones).
struct Entidade {
    char caractere;
    const char *nome;
    int nivel;
};

// The writer takes the first row of a character, so the order matters.
constexpr Entidade kEntidades[] = {
    {'<', "lt", 0},     {'>', "gt", 0},       {'&', "amp", 0},     {'"', "quot", 1},  {' ', "nbsp", 1},
    {'\xAE', "reg", 1}, {'\xA9', "copy", 1}, {' ', "ensp", 1},     {' ', "emsp", 1},  {'\'', "apos", 1},
};

constexpr char kAlfabeto[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// The value of each character of the alphabet; -1 for the others.
struct Valores64 {
    // Indexed by the byte read as unsigned, so that bytes at or above 0x80 land in the table and
    // come out as -1.
    signed char valor[256];
    constexpr Valores64() : valor() {
        for (int i = 0; i < 256; ++i) valor[i] = -1;
        // The first loop makes every entry -1, and this one then gives each alphabet character its
        // position; '=' stays -1, so decoding skips padding.
        for (int i = 0; i < 64; ++i) valor[static_cast<unsigned char>(kAlfabeto[i])] = static_cast<signed char>(i);
    }
};
constexpr Valores64 kValores64;

bool branco(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Returns -1 for a letter when the base is 10, which ends the number in the callers.
int digito(char c, int base) {
    if (c >= '0' && c <= '9') return c - '0';
    if (base == 16 && c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (base == 16 && c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The part of a name after its first ':'.
const char *local(const char *nome) {
    const char *dois_pontos = std::strchr(nome, ':');
    return dois_pontos != nullptr ? dois_pontos + 1 : nome;
}

}  // namespace

// The name must be '#' followed by at least one digit: "#" and "#x" alone give -1.
int caractereNumerico(std::string_view nome) {
    if (nome.size() < 2 || nome[0] != '#') return -1;
    size_t i = 1;
    int base = 10;
    if (nome[i] == 'x' || nome[i] == 'X') {
        base = 16;
        ++i;
    }
    if (i == nome.size()) return -1;
    unsigned valor = 0;
    for (; i < nome.size(); ++i) {
        const int d = digito(nome[i], base);
        if (d < 0) return -1;
        // Past 0xFF the number names nothing the text can hold: it stops growing there, so that long digits
        // cannot wrap round into a character that it may.
        if (valor <= 0xFF) valor = valor * static_cast<unsigned>(base) + static_cast<unsigned>(d);
    }
    // For example "#233" gives 233. For "#8364" the value grows 8, 83, 836 and then stops growing,
    // so 836 is refused, as is "#0".
    const bool permitido = valor == '\t' || valor == '\n' || valor == '\r' || (valor >= 0x20 && valor <= 0xFF);
    return permitido ? static_cast<int>(valor) : -1;
}

// ---- Base64 ----------------------------------------------------------------------------------------------------

void CCodecBase64::codifica(std::string &saida, const std::string &entrada) {
    saida.clear();
    // Four characters for each started group of three bytes: 4 bytes reserve 8 characters.
    saida.reserve((entrada.size() + 2) / 3 * 4);
    const auto *p = reinterpret_cast<const unsigned char *>(entrada.data());
    size_t n = entrada.size();
    for (; n >= 3; p += 3, n -= 3) {
        const unsigned v = (p[0] << 16) | (p[1] << 8) | p[2];
        saida += kAlfabeto[(v >> 18) & 63];
        saida += kAlfabeto[(v >> 12) & 63];
        saida += kAlfabeto[(v >> 6) & 63];
        saida += kAlfabeto[v & 63];
    }
    if (n > 0) {
        // A tail of one byte ("M") gives "TQ==". A tail of two bytes ("Ma", 0x4D6100) gives
        // "TWE=".
        const unsigned v = (p[0] << 16) | (n > 1 ? p[1] << 8 : 0);
        saida += kAlfabeto[(v >> 18) & 63];
        saida += kAlfabeto[(v >> 12) & 63];
        saida += n > 1 ? kAlfabeto[(v >> 6) & 63] : '=';
        saida += '=';
    }
}

void CCodecBase64::decodifica(std::string &saida, const std::string &entrada) {
    // An upper bound on the output: a full group of four yields three bytes, and a tail of two or
    // three characters yields at most two more. The line after the loop trims the string to what
    // was written.
    saida.resize(entrada.size() / 4 * 3 + 3);
    char *p = &saida[0];
    unsigned v = 0;
    int n = 0;
    for (unsigned char c : entrada) {
        const int d = kValores64.valor[c];
        if (d < 0) continue;
        v = (v << 6) | static_cast<unsigned>(d);
        if (++n == 4) {
            *p++ = static_cast<char>((v >> 16) & 0xFF);
            *p++ = static_cast<char>((v >> 8) & 0xFF);
            *p++ = static_cast<char>(v & 0xFF);
            v = 0;
            n = 0;
        }
    }
    // A tail of two characters carries 12 bits, one byte. A tail of three carries 18 bits, two
    // bytes. A single leftover character is dropped.
    if (n == 2) {
        *p++ = static_cast<char>((v >> 4) & 0xFF);
    } else if (n == 3) {
        *p++ = static_cast<char>((v >> 10) & 0xFF);
        *p++ = static_cast<char>((v >> 2) & 0xFF);
    }
    saida.resize(static_cast<size_t>(p - saida.data()));
}

// ---- Writer ------------------------------------------------------------------------------------------------------

void CXml::gravaTexto(const char *texto, int nivel) {
    if (texto == nullptr) return;
    for (const char *p = texto; *p != '\0'; ++p) {
        const auto c = static_cast<unsigned char>(*p);
        // Every byte from 0x80 is written as a hex reference: 0xE9 becomes "&#xE9;", six
        // characters and the terminator within ref's eight.
        if (c >= 0x80) {
            char ref[8];
            std::snprintf(ref, sizeof ref, "&#x%02X;", c);
            gravado_ += ref;
            continue;
        }
        const Entidade *achada = nullptr;
        for (const Entidade &e : kEntidades) {
            if (e.caractere == *p) {
                achada = &e;
                break;
            }
        }
        // At level 0 only the rows of level 0 are escaped. A found character of a higher level is
        // written as it is.
        if (achada != nullptr && achada->nivel <= nivel) {
            gravado_ += '&';
            gravado_ += achada->nome;
            gravado_ += ';';
        } else {
            gravado_ += *p;
        }
    }
}

// ---- Reader ------------------------------------------------------------------------------------------------------

void CXml::carregaTexto(const char *texto) {
    // The request text is dropped with its memory. From here on abreElemento, fechaElemento and
    // abreArray read instead of writing.
    gravado_.clear();
    gravado_.shrink_to_fit();
    resposta_ = texto != nullptr ? texto : "";
    pos_ = 0;
    lendo_ = true;
}

void CXml::pulaAte(char c, int codigo, const char *texto) {
    const size_t achou = resposta_.find(c, pos_);
    // On failure the position is moved to the end, so any later read sees the end of the text.
    if (achou == std::string::npos) {
        pos_ = resposta_.size();
        throw SOAP_EXCECAO(codigo, texto);
    }
    pos_ = achou + 1;
}

bool CXml::leTag(bool *autoFechada) {
    // Each tag starts with an empty type, so a base64Binary type of an earlier tag cannot make
    // leConteudo decode the content of this one.
    tag_[0] = '\0';
    tipo_[0] = '\0';
    local_ = tag_;
    if (autoFechada != nullptr) *autoFechada = false;
    bool fechada = false;

    pulaAte('<', 31, "acabou sem abrir tag");

    size_t n = 0;
    bool viu_fim = false;
    // The name ends at '>', at a blank or NUL, or after kTamTag characters. In the last case, what
    // remains up to '>' is read as attributes.
    while (n < kTamTag) {
        if (fim()) throw SOAP_EXCECAO(31, "acabou sem fechar tag");
        const char c = proximo();
        if (c == '>') {
            viu_fim = true;
            break;
        }
        if (c == '\0' || branco(c)) break;
        tag_[n++] = c;
    }
    tag_[n] = '\0';
    // Handles "<x/>": the name is "x" and the tag counts as self-closing.
    if (n > 0 && tag_[n - 1] == '/') {
        tag_[--n] = '\0';
        fechada = true;
    }

    bool atributos_fechados = false;
    if (!viu_fim) {
        // The rest of the tag: kept up to the buffer's room, read to its end in any case.
        char atributos[kTamAtributos + 1];
        size_t m = 0;
        char ultimo = '\0';
        for (;;) {
            if (fim()) throw SOAP_EXCECAO(31, "acabou sem fechar tag");
            const char c = proximo();
            if (c == '>') break;
            if (m < kTamAtributos) atributos[m++] = c;
            ultimo = c;
        }
        atributos[m] = '\0';
        if (ultimo == '/') {
            fechada = true;
            atributos_fechados = true;
        }
        // A plain search, so that an xsi:type attribute counts too.
        if (const char *tipo = std::strstr(atributos, "type=\"")) {
            tipo += 6;
            const char *aspas = std::strchr(tipo, '"');
            if (aspas == nullptr) throw SOAP_EXCECAO(20, "string n\xE3o foi fechada");
            // A longer type is cut to kTamTipo characters.
            const size_t t = std::min(static_cast<size_t>(aspas - tipo), kTamTipo);
            std::memcpy(tipo_, tipo, t);
            tipo_[t] = '\0';
        }
    }
    // A self-closing tag with attributes (a nil element) reads with an empty name.
    if (atributos_fechados) tag_[0] = '\0';
    local_ = local(tag_);
    if (autoFechada != nullptr) *autoFechada = fechada;
    // Only a closing tag starts with '/'. A nil element's empty name still counts as opening.
    return tag_[0] != '/';
}

bool CXml::abreElemento(const char *nome) {
    if (!lendo_) {
        if (nome != nullptr) {
            gravado_ += '<';
            gravado_ += nome;
            gravado_ += '>';
        }
        return true;
    }
    // With no name nothing is read, so the caller's position stays where it was.
    if (nome == nullptr) return true;
    bool fechada = false;
    leTag(&fechada);
    // True only for an opening tag that is not self-closing and whose local name matches. For
    // example "ns:valor" matches <valor> and <x:valor>.
    return !fechada && std::strcmp(local(nome), local_) == 0;
}

void CXml::fechaElemento(const char *nome) {
    if (!lendo_) {
        if (nome != nullptr) {
            gravado_ += "</";
            gravado_ += nome;
            gravado_ += '>';
        }
        return;
    }
    // Only the fact that the next tag closes is checked. Its name is read past up to '>'.
    pulaAte('<', 31, "acabou sem abrir tag");
    if (fim()) throw SOAP_EXCECAO(31, "acabou sem fechar tag");
    if (proximo() != '/') throw SOAP_EXCECAO(15, "esperava tag fechando");
    pulaAte('>', 31, "acabou sem fechar tag");
}

void CXml::leConteudo(std::string &texto) {
    texto.clear();
    while (!fim()) {
        // Runs of plain characters are copied whole (the text holds no NUL: it came as a C string).
        const size_t fim_trecho = pos_ + std::strcspn(resposta_.c_str() + pos_, "<&");
        texto.append(resposta_, pos_, fim_trecho - pos_);
        pos_ = fim_trecho;
        // The content ends at the next '<' or at the end of the text. Only '&' continues the loop.
        if (fim() || resposta_[pos_] != '&') break;
        ++pos_;
        texto += leEntidade();
    }
    // The decision rests on the type of the last tag read, compared whole, prefix included.
    if (std::strcmp(tipo_, "xsd:base64Binary") == 0) {
        std::string bytes;
        codec.decodifica(bytes, texto);
        texto.swap(bytes);
    }
}

char CXml::leEntidade() {
    char nome[kTamEntidade + 1];
    size_t n = 0;
    for (;;) {
        if (fim()) throw SOAP_EXCECAO(31, "acabou sem \";\"");
        const char c = proximo();
        if (c == ';') break;
        // Names longer than kTamEntidade characters are refused before ';' is reached, so "&nbsp;"
        // fits and the buffer cannot overflow.
        if (n == kTamEntidade) throw SOAP_EXCECAO(21, "seq\xFC\xEAncia de escape desconhecida.");
        nome[n++] = c;
    }
    nome[n] = '\0';
    // Only a whole number naming a character the reply's text can hold is a character reference: "&#0;" would
    // cut a value short, "&#8364;" change it. Any other name beginning with '#' ("&#;", "&#12a;") is sought in
    // the table like the rest, and is not there.
    const int numerico = caractereNumerico({nome, n});
    // For example "&#xE9;" gives the byte 0xE9, and "&#65;" gives 'A'.
    if (numerico >= 0) return static_cast<char>(numerico);
    for (const Entidade &e : kEntidades) {
        if (std::strcmp(e.nome, nome) == 0) return e.caractere;
    }
    throw SOAP_EXCECAO(21, "seq\xFC\xEAncia de escape desconhecida.");
}

// For example, with {"A", "B", nullptr} and content "B" the result is 1. A null table, or content
// found in no row, throws 19.
int CXml::leSimbolo(const char *const *tabela) {
    std::string texto;
    leConteudo(texto);
    for (int i = 0; tabela != nullptr && tabela[i] != nullptr; ++i) {
        if (texto == tabela[i]) return i;
    }
    throw SOAP_EXCECAO(19, "simbolo desconhecido");
}

bool CXml::abreArray(const char *tipo, unsigned &quantos) {
    if (tipo == nullptr) tipo = "";
    if (!lendo_) {
        gravado_ += "<SOAP-ENC:Array SOAP-ENC:arrayType=\"";
        gravado_ += tipo;
        gravado_ += '[';
        // Writes, for example, <SOAP-ENC:Array SOAP-ENC:arrayType="xsd:string[3]"> when quantos is
        // 3.
        gravado_ += std::to_string(quantos);
        gravado_ += "]\">";
        return true;
    }
    pulaAte('<', 31, "acabou sem abrir tag");
    char texto[kTamTag + 1];
    size_t n = 0;
    for (;;) {
        if (fim()) throw SOAP_EXCECAO(31, "acabou sem fechar tag");
        const char c = proximo();
        if (c == '>') break;
        // The whole opening tag must fit in kTamTag characters, or the read fails.
        if (n == kTamTag) throw SOAP_EXCECAO(31, "muitos caracteres sem fechar tag");
        texto[n++] = c;
    }
    texto[n] = '\0';
    if (std::strstr(texto, "SOAP-ENC:Array") == nullptr) throw SOAP_EXCECAO(16, "esperava tag abrindo array");
    const char *atributo = std::strstr(texto, "SOAP-ENC:arrayType");
    const char *valor = atributo != nullptr ? std::strchr(atributo, '"') : nullptr;
    const char *fim_valor = valor != nullptr ? std::strchr(valor + 1, '"') : nullptr;
    if (fim_valor == nullptr) throw SOAP_EXCECAO(17, "faltou tipo do array");
    const std::string lido(valor + 1, fim_valor);
    // Types compare after their prefixes; the value read still carries its "[count]".
    const size_t dois_pontos = lido.find(':');
    const std::string sem_prefixo = dois_pontos != std::string::npos ? lido.substr(dois_pontos + 1) : lido;
    const size_t colchete = sem_prefixo.find('[');
    // Traced: with "xsd:string[3]" and tipo "xsd:string", sem_prefixo is "string[3]" and colchete
    // is 6. "string" then matches local(tipo), and the loop below reads quantos as 3.
    if (sem_prefixo.substr(0, colchete) != local(tipo)) throw SOAP_EXCECAO(18, "tipo do array n\xE3o bateu");
    quantos = 0;
    if (colchete != std::string::npos) {
        // Digits are read until the first non-digit. With no '[' at all, quantos stays 0.
        for (size_t i = colchete + 1; i < sem_prefixo.size() && digito(sem_prefixo[i], 10) >= 0; ++i) {
            quantos = quantos * 10 + static_cast<unsigned>(digito(sem_prefixo[i], 10));
        }
    }
    // False when the array tag closes itself, which leaves no elements and no closing tag to read.
    return !(n > 0 && texto[n - 1] == '/');
}
