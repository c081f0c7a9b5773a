// Binding handles: library and slot tables, the per-slot answer cache and on-demand opening of libraries.
#include "pvdynlib.h"

#include <dlfcn.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace {

struct Libera {
    void operator()(char *p) const { std::free(p); }
};

// A text that may be absent (null): an absent alias matches every other one. Plain C strings keep the
// library from exporting instances of std::string's templates.
using Texto = std::unique_ptr<char, Libera>;

// False only when memory runs out.
bool copia(const char *texto, Texto *destino) {
    if (texto == nullptr) {
        destino->reset();
        return true;
    }
    destino->reset(strdup(texto));
    return *destino != nullptr;
}

bool casa(const char *a, const char *b) { return a == nullptr || b == nullptr || std::strcmp(a, b) == 0; }

struct Biblioteca {
    bool registrada = false;
    Texto alias;
    Texto arquivo;  // absent: the program itself, as the loader takes a null name
    int modo = RTLD_NOW;
    void *aberta = nullptr;
    Texto erro;  // the loader's last error, kept for whoever debugs a failed open
};

struct Celula {
    bool usada = false;
    Texto alias;
    void *endereco = nullptr;
};

struct Funcao {
    Texto simbolo;  // absent: slot not registered
    std::vector<Celula> cache;
};

}  // namespace

struct VARIASLB {
    int modo = RTLD_NOW;
    std::vector<Biblioteca> bibliotecas;
    std::vector<Funcao> slots;
};

namespace {

VARIASLB *nova(int bibliotecas, int slots, int modo) {
    try {
        auto ligacao = std::make_unique<VARIASLB>();
        ligacao->modo = modo;
        ligacao->bibliotecas.resize(static_cast<size_t>(bibliotecas > 0 ? bibliotecas : 4));
        ligacao->slots.resize(static_cast<size_t>(slots > 0 ? slots : 10));
        return ligacao.release();
    } catch (...) {  // bad_alloc, or length_error for a size beyond what a vector can hold
        return nullptr;
    }
}

// Opens the entry's library when needed and looks the symbol up; a library opened here for a symbol it
// lacks is closed again.
int resolve(Biblioteca &biblioteca, const char *simbolo, void **endereco) {
    bool abriu = false;
    if (biblioteca.aberta == nullptr) {
        dlerror();
        biblioteca.aberta = dlopen(biblioteca.arquivo.get(), biblioteca.modo);
        if (biblioteca.aberta == nullptr) {
            const char *erro = dlerror();
            copia(erro != nullptr ? erro : "", &biblioteca.erro);
            return VARIASLB_FALHA_ABERTURA;
        }
        abriu = true;
    }
    dlerror();
    *endereco = dlsym(biblioteca.aberta, simbolo);
    if (dlerror() != nullptr) {
        *endereco = nullptr;
        if (abriu) {
            dlclose(biblioteca.aberta);
            biblioteca.aberta = nullptr;
        }
        return VARIASLB_SIMBOLO_AUSENTE;
    }
    return 0;
}

}  // namespace

VARIASLB *VARIASLB_cria(int bibliotecas, int slots) { return nova(bibliotecas, slots, RTLD_NOW); }

VARIASLB *VARIASLB_cria_lazy(int bibliotecas, int slots) { return nova(bibliotecas, slots, RTLD_LAZY); }

void VARIASLB_destroi(VARIASLB *ligacao) {
    if (ligacao == nullptr) return;
    for (Biblioteca &biblioteca : ligacao->bibliotecas) {
        if (biblioteca.aberta != nullptr) dlclose(biblioteca.aberta);
    }
    delete ligacao;
}

int VARIASLB_registra_biblioteca(VARIASLB *ligacao, const char *alias, const char *arquivo) {
    if (ligacao == nullptr || ligacao->bibliotecas.empty()) return VARIASLB_SEM_BIBLIOTECAS;
    Biblioteca *livre = nullptr;
    for (Biblioteca &biblioteca : ligacao->bibliotecas) {
        if (!biblioteca.registrada) {
            if (livre == nullptr) livre = &biblioteca;
        } else if (casa(biblioteca.alias.get(), alias)) {
            return 0;
        }
    }
    if (livre == nullptr) return VARIASLB_BIBLIOTECAS_CHEIA;
    Biblioteca nova_entrada;
    if (!copia(alias, &nova_entrada.alias) || !copia(arquivo, &nova_entrada.arquivo)) {
        return VARIASLB_SEM_MEMORIA_BIBLIOTECA;
    }
    nova_entrada.registrada = true;
    nova_entrada.modo = ligacao->modo;
    *livre = std::move(nova_entrada);
    return 0;
}

int VARIASLB_registra_funcao(VARIASLB *ligacao, int slot, const char *simbolo) {
    if (ligacao == nullptr || ligacao->slots.empty()) return VARIASLB_SEM_SLOTS;
    if (slot < 0 || static_cast<size_t>(slot) >= ligacao->slots.size() || simbolo == nullptr) {
        return VARIASLB_SLOT_INVALIDO;
    }
    Funcao &funcao = ligacao->slots[static_cast<size_t>(slot)];
    if (funcao.simbolo) return 0;
    try {
        Funcao registrada;
        if (!copia(simbolo, &registrada.simbolo)) return VARIASLB_SEM_MEMORIA_FUNCAO;
        registrada.cache.resize(ligacao->bibliotecas.size());
        funcao = std::move(registrada);
        return 0;
    } catch (...) {
        return VARIASLB_SEM_MEMORIA_FUNCAO;
    }
}

int VARIASLB_pega_funcao(VARIASLB *ligacao, int slot, const char *alias, void *funcao) {
    if (ligacao == nullptr || ligacao->slots.empty()) return VARIASLB_PEGA_SEM_SLOTS;
    if (slot < 0 || static_cast<size_t>(slot) >= ligacao->slots.size()) return VARIASLB_PEGA_SLOT_INVALIDO;
    Funcao &registro = ligacao->slots[static_cast<size_t>(slot)];
    if (!registro.simbolo) return VARIASLB_SLOT_NAO_REGISTRADO;
    if (registro.cache.empty()) return VARIASLB_SLOT_SEM_CACHE;

    Celula *livre = nullptr;
    void *endereco = nullptr;
    for (Celula &celula : registro.cache) {
        if (!celula.usada) {
            if (livre == nullptr) livre = &celula;
        } else if (casa(celula.alias.get(), alias)) {
            if (celula.endereco == nullptr) return VARIASLB_FALHA_ANTERIOR;
            endereco = celula.endereco;
            break;
        }
    }
    if (endereco == nullptr) {
        if (livre == nullptr) return VARIASLB_CACHE_CHEIO;
        if (ligacao->bibliotecas.empty()) return VARIASLB_PEGA_SEM_BIBLIOTECAS;
        // The cell is taken before anything can fail, so that a failed request is answered from the cache.
        if (!copia(alias, &livre->alias)) return VARIASLB_SEM_MEMORIA_ALIAS;
        livre->usada = true;
        livre->endereco = nullptr;
        Biblioteca *biblioteca = nullptr;
        for (Biblioteca &candidata : ligacao->bibliotecas) {
            if (candidata.registrada && casa(candidata.alias.get(), alias)) {
                biblioteca = &candidata;
                break;
            }
        }
        if (biblioteca == nullptr) return VARIASLB_ALIAS_DESCONHECIDO;
        const int resultado = resolve(*biblioteca, registro.simbolo.get(), &livre->endereco);
        if (resultado != 0) return resultado;
        if (livre->endereco == nullptr) return VARIASLB_ENDERECO_NULO;
        endereco = livre->endereco;
    }
    if (funcao != nullptr) std::memcpy(funcao, &endereco, sizeof endereco);
    return 0;
}
