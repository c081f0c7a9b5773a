// Owned texts of the context, numbers of the configuration, and the masking of secrets in what is logged.
#include <array>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "httpc_internal.h"

namespace pvurl {
namespace {

// Every secret is replaced by this same text, so the log does not reveal its length.
constexpr std::string_view kMascara = "***";

// Different lengths are never equal. A name cut short at the end of a line therefore fails to
// match.
bool igual_sem_caixa(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) {
            return false;
        }
    }
    return true;
}

// Characters that can continue a name. They tell a real boundary before a parameter and the end of
// an element name.
bool caractere_de_nome(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_' || c == '-' || c == '.';
}

// "Authorization: Basic abc" keeps the scheme: "Authorization: Basic ***".
std::string mascara_cabecalhos(std::string_view texto) {
    static constexpr std::array<std::string_view, 2> kNomes = {"authorization:", "proxy-authorization:"};
    std::string saida;
    saida.reserve(texto.size());
    size_t inicio = 0;
    // Works line by line, splitting on '\n' only. Leading blanks and tabs before the header name
    // are skipped.
    while (inicio < texto.size()) {
        size_t fim = texto.find('\n', inicio);
        if (fim == std::string_view::npos) fim = texto.size();
        std::string_view linha = texto.substr(inicio, fim - inicio);
        size_t p = 0;
        while (p < linha.size() && (linha[p] == ' ' || linha[p] == '\t')) ++p;
        bool segredo = false;
        for (std::string_view nome : kNomes) {
            if (igual_sem_caixa(linha.substr(p, nome.size()), nome)) {
                p += nome.size();
                segredo = true;
                break;
            }
        }
        if (segredo) {
            while (p < linha.size() && linha[p] == ' ') ++p;
            size_t valor_fim = linha.size();
            if (valor_fim > p && linha[valor_fim - 1] == '\r') --valor_fim;
            const size_t branco = linha.find(' ', p);
            if (branco != std::string_view::npos && branco < valor_fim) p = branco + 1;
            saida.append(linha.substr(0, p));
            if (valor_fim > p) saida.append(kMascara);
            saida.append(linha.substr(valor_fim));
        } else {
            saida.append(linha);
        }
        // Puts back a newline only where the input had one.
        if (fim < texto.size()) saida.push_back('\n');
        inicio = fim + 1;
    }
    return saida;
}

// "service_sessao_saas=abc&x=1" becomes "service_sessao_saas=***&x=1".
std::string mascara_parametro(std::string_view texto) {
    static constexpr std::string_view kNome = "service_sessao_saas=";
    static constexpr std::string_view kFim = "&; \t\r\n\"'<>";
    std::string saida;
    saida.reserve(texto.size());
    size_t p = 0;
    for (;;) {
        const size_t achou = texto.find(kNome, p);
        if (achou == std::string_view::npos) break;
        size_t valor = achou + kNome.size();
        saida.append(texto.substr(p, valor - p));
        // A name character just before the match means a longer parameter name such as
        // "xservice_sessao_saas=". It is copied unmasked and the scan goes on after it.
        if (achou > 0 && caractere_de_nome(texto[achou - 1])) {
            p = valor;
            continue;
        }
        // Traced: in "a=1&service_sessao_saas=abc&x=1" the value starts at 24 and ends at the '&'
        // at 27, giving "service_sessao_saas=***&x=1". An empty value gets no mask.
        size_t fim = texto.find_first_of(kFim, valor);
        if (fim == std::string_view::npos) fim = texto.size();
        if (fim > valor) saida.append(kMascara);
        p = fim;
    }
    saida.append(texto.substr(p));
    return saida;
}

// The text content of <senha>, <ns:senha attr="..."> and the like.
std::string mascara_elementos(std::string_view texto) {
    static constexpr std::array<std::string_view, 3> kNomes = {"senha", "ANovaSenha", "service_sessao_saas"};
    std::string saida;
    saida.reserve(texto.size());
    size_t p = 0;
    for (;;) {
        const size_t abre = texto.find('<', p);
        if (abre == std::string_view::npos) break;
        size_t fim_nome = abre + 1;
        while (fim_nome < texto.size() && (caractere_de_nome(texto[fim_nome]) || texto[fim_nome] == ':')) {
            ++fim_nome;
        }
        // The prefix before the last ':' is dropped, so "ns:ANovaSenha" matches. A closing tag
        // reads as an empty name, since '/' is no name character.
        std::string_view nome = texto.substr(abre + 1, fim_nome - abre - 1);
        const size_t dois_pontos = nome.rfind(':');
        if (dois_pontos != std::string_view::npos) nome.remove_prefix(dois_pontos + 1);
        bool segredo = false;
        for (std::string_view n : kNomes) segredo = segredo || nome == n;
        const size_t fecha = texto.find('>', fim_nome);
        // Skipped: names that are not secret, tags never closed, and self-closing tags like
        // "<senha/>". The scan resumes right after the name, so elements inside are still
        // examined. fecha is at least fim_nome, so fecha - 1 stays in range.
        if (!segredo || fecha == std::string_view::npos || texto[fecha - 1] == '/') {
            saida.append(texto.substr(p, fim_nome - p));
            p = fim_nome;
            continue;
        }
        size_t fim_conteudo = texto.find('<', fecha + 1);
        if (fim_conteudo == std::string_view::npos) fim_conteudo = texto.size();
        // Attributes are kept. Only the text up to the next '<' is masked, and only when it is not
        // empty.
        saida.append(texto.substr(p, fecha + 1 - p));
        if (fim_conteudo > fecha + 1) saida.append(kMascara);
        p = fim_conteudo;
    }
    saida.append(texto.substr(p));
    return saida;
}

}  // namespace

// Frees the old text first. A null text leaves the field null and counts as success. false means
// strdup failed, and the field is then null.
bool troca_texto(char **campo, const char *texto) {
    std::free(*campo);
    *campo = nullptr;
    if (texto == nullptr) return true;
    *campo = strdup(texto);
    return *campo != nullptr;
}

void apaga_texto(char **campo) {
    // The bytes are zeroed before the free, so the text does not remain in freed memory.
    if (*campo != nullptr) explicit_bzero(*campo, std::strlen(*campo));
    std::free(*campo);
    *campo = nullptr;
}

// A null text gives 0, and so does text strtol cannot read as base 10.
long numero(const char *texto) { return texto != nullptr ? std::strtol(texto, nullptr, 10) : 0; }

std::string mascara_segredos(std::string_view texto) {
    // The three passes chain: headers first, then the session parameter, then the secret elements,
    // each working on the previous output.
    return mascara_elementos(mascara_parametro(mascara_cabecalhos(texto)));
}

}  // namespace pvurl
