// Names and lines that the FTP client and its synchronisation take from a server: which names are accepted,
// URL escaping of paths, names as the log writes them, the lines of the remote file list and of stamp files, and
// mask matching.
#include <curl/curl.h>

#include <cstdlib>
#include <exception>
#include <new>
#include <string>

#include "ftp_interno.h"

namespace pvurl {

// "." or ".." would let a listed entry step out of the tree. A '/' would make one entry name a
// path in another directory, and CR or LF would split a line of the list files.
bool nome_listado_aceito(std::string_view nome) {
    return !nome.empty() && nome != "." && nome != ".." && nome.find_first_of("/\r\n") == std::string_view::npos;
}

// Each segment after the leading '/' is checked. "/a/b" passes, while "/", "/a/", "/a//b" and
// "/a/../b" fail on an empty or ".." segment.
bool caminho_relativo_aceito(std::string_view caminho) {
    if (caminho.empty() || caminho[0] != '/') return false;
    size_t inicio = 1;
    for (;;) {
        const size_t barra = caminho.find('/', inicio);
        if (!nome_listado_aceito(caminho.substr(inicio, barra == std::string_view::npos ? barra : barra - inicio))) {
            return false;
        }
        if (barra == std::string_view::npos) return true;
        inicio = barra + 1;
    }
}

std::string escapa_caminho(std::string_view caminho) {
    std::string saida;
    size_t inicio = 0;
    // "<=" lets a last, possibly empty, segment through, so every slash survives. "/a b/c" gives
    // "", "a b", "c" and then "/a%20b/c", and "a/" stays "a/".
    while (inicio <= caminho.size()) {
        size_t barra = caminho.find('/', inicio);
        if (barra == std::string_view::npos) barra = caminho.size();
        const std::string segmento(caminho.substr(inicio, barra - inicio));
        char *escapado = curl_easy_escape(nullptr, segmento.c_str(), static_cast<int>(segmento.size()));
        // A null from curl_easy_escape is taken as memory running out.
        if (escapado == nullptr) throw std::bad_alloc();
        saida += escapado;
        curl_free(escapado);
        if (barra < caminho.size()) saida += '/';
        inicio = barra + 1;
    }
    return saida;
}

std::string desescapa(std::string_view texto) {
    int n = 0;
    char *claro = curl_easy_unescape(nullptr, texto.data(), static_cast<int>(texto.size()), &n);
    if (claro == nullptr) throw std::bad_alloc();
    // The length n keeps any decoded NUL inside the string, where nome_para_o_servidor can find
    // it.
    std::string saida(claro, static_cast<size_t>(n));
    curl_free(claro);
    return saida;
}

bool nome_para_o_servidor(std::string_view nome, bool na_url) {
    // The explicit length 3 puts the NUL in the set. A plain literal would end before it.
    static constexpr std::string_view kQuebras("\r\n\0", 3);
    // With na_url, "a%0Db" is refused because %0D decodes to CR. Without it the same text passes,
    // since it reaches the server still escaped.
    if (na_url) return desescapa(nome).find_first_of(kQuebras) == std::string::npos;
    return nome.find_first_of(kQuebras) == std::string_view::npos;
}

std::string nome_para_o_log(std::string_view nome) noexcept {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string saida;
    try {
        saida.reserve(nome.size());
        for (const char ch : nome) {
            const unsigned char b = static_cast<unsigned char>(ch);
            switch (ch) {
            case '\r': saida += "\\r"; break;
            case '\n': saida += "\\n"; break;
            case '\t': saida += "\\t"; break;
            case '\\': saida += "\\\\"; break;
            default:
                // b is the unsigned byte, so bytes from 0x80 up take the else branch. Byte 0x1B
                // becomes "\x1B".
                if (b < 0x20 || b == 0x7F) {
                    const char hex[] = {'\\', 'x', kHex[b >> 4], kHex[b & 0x0F], '\0'};
                    saida += hex;
                } else {
                    saida += ch;
                }
            }
        }
    } catch (const std::exception &) {
        // The line still goes out, the name cut where memory ran out.
    }
    return saida;
}

bool analisa_linha_remota(std::string_view linha, LinhaRemota *r) {
    const size_t cifrao = linha.find("$$");
    const size_t cerquilha = linha.find("##");
    // A "##" found before the first "$$" also gives false.
    if (cifrao == std::string_view::npos || cerquilha == std::string_view::npos || cerquilha < cifrao) return false;
    // strtol stops at the padding spaces, so "512       $$" gives 512. carimbo keeps its "$$", as
    // carimbo_do_arquivo does, so the two can be compared as they stand.
    r->tamanho = std::strtol(std::string(linha.substr(0, cifrao)).c_str(), nullptr, 10);
    r->carimbo = std::string(linha.substr(cifrao, cerquilha - cifrao));
    r->relativo = std::string(linha.substr(cerquilha + 2));
    return true;
}

std::string carimbo_do_arquivo(std::string_view primeira_linha) {
    const size_t cifrao = primeira_linha.find("$$");
    return cifrao == std::string_view::npos ? std::string() : std::string(primeira_linha.substr(cifrao));
}

bool casa_mascara(const char *nome, const char *mascara) {
    for (;;) {
        if (*mascara == '\0') return *nome == '\0';
        // So "*" does not match an empty name.
        if (*nome == '\0') return false;
        // "ab.txt" against "*.txt": the star passes 'a' and 'b', is left at '.', and ".txt" then
        // matches. "a.b.txt" gives false, because the star is left at the first '.'.
        if (*mascara == '*') {
            if (mascara[1] == '\0') return true;
            // No backtracking: the star is left behind at the first character the mask can take next.
            if (mascara[1] == '*' || mascara[1] == *nome) {
                ++mascara;
            } else {
                ++nome;
            }
            continue;
        }
        if (*mascara != '?' && *mascara != *nome) return false;
        ++mascara;
        ++nome;
    }
}

}  // namespace pvurl
