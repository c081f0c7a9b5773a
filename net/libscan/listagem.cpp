// The folder inventory as JSON, its identification object and the report of duplicate libraries.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "nomes.h"
#include "pvlibscan.h"

namespace {

using pvlibscan::NomeBiblioteca;

// Takes ownership of the node. When it is null or the add does not return 1, it is destroyed here
// and false comes back.
bool adiciona(ZJSON *objeto, const char *chave, ZJSON *no) {
    if (no != nullptr && ZJSON_adiciona_item(objeto, chave, no) == 1) return true;
    ZJSON_destroi(no);
    return false;
}

bool adiciona_texto(ZJSON *objeto, const char *chave, const std::string &texto) {
    return adiciona(objeto, chave, ZJSON_cria_String(texto.c_str()));
}

ZJSON *objeto_da_biblioteca(int ambiente, const std::string &arquivo) {
    ZJSON *o = ZJSON_cria_um(ZJSON_TIPO_OBJETO);
    if (o == nullptr) return nullptr;
    const NomeBiblioteca n = pvlibscan::analisa_nome(arquivo);
    // Every object has "n", the full name. In the names environment, "v" and "x" are added only
    // when not empty, but "t" is always added, even empty. A partly built object is destroyed.
    bool ok = adiciona_texto(o, "n", n.completo);
    if (ok && ambiente == LISTALIBS_AMBIENTE_NOMES) {
        ok = (n.versao.empty() || adiciona_texto(o, "v", n.versao)) &&
             (n.base.empty() || adiciona_texto(o, "x", n.base)) && adiciona_texto(o, "t", n.sufixo);
    }
    if (ok) return o;
    ZJSON_destroi(o);
    return nullptr;
}

// Only the names environment maps the type to "L32", "L64" or "U22". The simple environment always
// gives "W32", and anything else gives an empty text.
const char *texto_do_ambiente(int ambiente, int tipo) {
    if (ambiente == LISTALIBS_AMBIENTE_NOMES) {
        switch (tipo) {
        case LISTALIBS_TIPO_L32: return "L32";
        case LISTALIBS_TIPO_L64: return "L64";
        case LISTALIBS_TIPO_U22: return "U22";
        default: return "";
        }
    }
    return ambiente == LISTALIBS_AMBIENTE_SIMPLES ? "W32" : "";
}

// The NOMES_4 environment is handled exactly like NOMES.
int normaliza(int ambiente) { return ambiente == LISTALIBS_AMBIENTE_NOMES_4 ? LISTALIBS_AMBIENTE_NOMES : ambiente; }

struct Entrada {
    NomeBiblioteca nome;
    // Set once an entry has been written to the report, so each file appears in at most one group.
    bool relatada = false;
};

// Groups come out in base order, then by platform; versions rise within a group.
bool antes(const Entrada &a, const Entrada &b) {
    if (a.nome.base != b.nome.base) return a.nome.base < b.nome.base;
    if (a.nome.plataforma != b.nome.plataforma) return a.nome.plataforma < b.nome.plataforma;
    return a.nome.versao < b.nome.versao;
}

// Files that are no libraries (no ".so" in the name) share the empty base name: they are not duplicates of
// one another.
bool duplicadas(const Entrada &a, const Entrada &b) {
    // Same base and platform, with a non-empty base.
    return !a.nome.base.empty() && a.nome.plataforma == b.nome.plataforma && a.nome.base == b.nome.base;
}

}  // namespace

int LISTALIBS_montou_lista(int ambiente, ZJSON **lista, const char *pasta) {
    if (lista == nullptr) return 0;
    *lista = nullptr;
    ambiente = normaliza(ambiente);
    // Any other environment gives 0 with the list left null.
    if (ambiente != LISTALIBS_AMBIENTE_NOMES && ambiente != LISTALIBS_AMBIENTE_SIMPLES) return 0;
    try {
        std::vector<std::string> nomes;
        if (!pvlibscan::le_pasta(pasta, &nomes)) return 0;
        ZJSON *array = ZJSON_cria_um(ZJSON_TIPO_ARRAY);
        if (array == nullptr) return 0;
        int objetos = 0;
        // A name whose object cannot be built or added is dropped, and the listing goes on.
        for (const std::string &n : nomes) {
            ZJSON *o = objeto_da_biblioteca(ambiente, n);
            if (o != nullptr && ZJSON_adiciona_a_array(array, o) == 1) {
                ++objetos;
            } else {
                ZJSON_destroi(o);
            }
        }
        // An array with no objects is not handed out: 0, with the list null.
        if (objetos == 0) {
            ZJSON_destroi(array);
            return 0;
        }
        *lista = array;
        return 1;
    } catch (const std::bad_alloc &) {
        return 0;
    }
}

int LISTALIBS_gerou_ident(int ambiente, int tipo, ZJSON **objeto, const char *pasta, const char *chave1,
                          const char *valor1, const char *chave2, const char *valor2, const char *chave_lista) {
    if (objeto == nullptr) return 0;
    *objeto = nullptr;
    ZJSON *lista = nullptr;
    // The list key is required. The list built here is owned from now on: it is either added to
    // the object or destroyed.
    if (chave_lista == nullptr || LISTALIBS_montou_lista(ambiente, &lista, pasta) == 0) return 0;
    ZJSON *o = ZJSON_cria_um(ZJSON_TIPO_OBJETO);
    bool ok = o != nullptr && adiciona(o, "ambiente", ZJSON_cria_String(texto_do_ambiente(normaliza(ambiente), tipo)));
    // Each optional pair is added only when both its key and its value are given.
    if (ok && chave1 != nullptr && valor1 != nullptr) ok = adiciona(o, chave1, ZJSON_cria_String(valor1));
    if (ok && chave2 != nullptr && valor2 != nullptr) ok = adiciona(o, chave2, ZJSON_cria_String(valor2));
    if (ok) {
        ok = adiciona(o, chave_lista, lista);
    } else {
        ZJSON_destroi(lista);
    }
    if (!ok) {
        ZJSON_destroi(o);
        return 0;
    }
    *objeto = o;
    return 1;
}

int LISTALIBS_gerou_arq_ident(int ambiente, int tipo, const char *arquivo, const char *pasta, const char *chave1,
                              const char *valor1, const char *chave2, const char *valor2, const char *chave_lista) {
    ZJSON *o = nullptr;
    // 1 only when the object was built, printed, and every byte written and the file closed
    // without error. The file is truncated on open.
    if (arquivo == nullptr ||
        LISTALIBS_gerou_ident(ambiente, tipo, &o, pasta, chave1, valor1, chave2, valor2, chave_lista) == 0) {
        return 0;
    }
    char *texto = ZJSON_print(o, 0);
    ZJSON_destroi(o);
    if (texto == nullptr) return 0;
    bool escreveu = false;
    if (FILE *f = std::fopen(arquivo, "wb")) {
        const size_t n = std::strlen(texto);
        escreveu = std::fwrite(texto, 1, n, f) == n;
        escreveu = std::fclose(f) == 0 && escreveu;
    }
    ZJSON_free(texto);
    return escreveu ? 1 : 0;
}

int LISTALIBS_analisou_pasta(const char *pasta, const char *relatorio, int *duplicatas) {
    if (duplicatas != nullptr) *duplicatas = 0;
    // With no report path, nothing is scanned and the result is 0.
    FILE *f = relatorio != nullptr ? std::fopen(relatorio, "wb") : nullptr;
    if (f == nullptr) return 0;
    std::fprintf(f, "\nDuplicidades de bibliotecas (so)\n===== pasta [%s]\n", pasta != nullptr ? pasta : "");
    int bibliotecas = 0;
    int copias = 0;
    try {
        std::vector<std::string> nomes;
        pvlibscan::le_pasta(pasta, &nomes);
        // An empty or unreadable folder leaves only the heading, with no closing totals, and still
        // gives 1.
        if (nomes.empty()) {
            std::fclose(f);
            return 1;
        }
        std::vector<Entrada> entradas;
        entradas.reserve(nomes.size());
        for (const std::string &n : nomes) entradas.push_back({pvlibscan::analisa_nome(n)});
        std::sort(entradas.begin(), entradas.end(), antes);
        // The first later match opens a group with its number, the base and the first file. Each
        // further match adds a line and counts as a copy. Three files of the same base and
        // platform give one library and two copies.
        for (size_t i = 0; i < entradas.size(); ++i) {
            if (entradas[i].relatada) continue;
            for (size_t j = i + 1; j < entradas.size(); ++j) {
                if (entradas[j].relatada || !duplicadas(entradas[i], entradas[j])) continue;
                if (!entradas[i].relatada) {
                    ++bibliotecas;
                    std::fprintf(f, "\n=====%3d: %s\n%s\n", bibliotecas, entradas[i].nome.base.c_str(),
                                 entradas[i].nome.completo.c_str());
                    entradas[i].relatada = true;
                }
                std::fprintf(f, "%s\n", entradas[j].nome.completo.c_str());
                entradas[j].relatada = true;
                ++copias;
            }
        }
    } catch (const std::bad_alloc &) {
    }
    // The totals are written also after an allocation failure, with the counts reached so far.
    std::fprintf(f, "\n===== Fim.\nBibliotecas: %d.  Duplicatas: %d.\n\n", bibliotecas, copias);
    std::fclose(f);
    if (duplicatas != nullptr) *duplicatas = copias;
    return 1;
}
