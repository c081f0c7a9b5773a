// The simulated GateCash plug-in: started by GATECASH_InicializaEx, it keeps the checkout, the open coupon with
// its items by position and its payments, refuses what does not fit that state, and journals every call. A
// build with GCSIM_SEM_SLOT = n lacks the function of the forwarder's binding slot n (18 or 19).
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "gcplug_sim.h"
#include "plugins.h"
#include "simdiario.h"

#ifndef GCSIM_SEM_SLOT
// The default, -1, matches neither 18 nor 19, so both guarded functions are built.
#define GCSIM_SEM_SLOT (-1)
#endif

extern "C" {
// Expands each entry of the forwarder's list macro into an int-returning prototype with that
// entry's parameter list, so the definitions below must match those signatures.
#define GCSIM_PROTOTIPO(nome, parametros) int nome parametros;
LOSSFWD_FUNCOES_GATECASH(GCSIM_PROTOTIPO)
#undef GCSIM_PROTOTIPO
// The plug-in's other functions, which the forwarder registers but never calls (so their arguments are not
// its concern): here they take none.
int GATECASH_AbreDocumento(void);
int GATECASH_CancelaPagamento(void);
int GATECASH_CancelandoCupom(void);
int GATECASH_CancelandoItem(void);
int GATECASH_EventoPublico(void);
int GATECASH_InformaDetalhe(void);
int GATECASH_Inicializa(void);
int GATECASH_MontaEventoPublico(void);
}

namespace {

using simdiario::Chamada;

// A cancelled item stays in the map. Its position therefore stays taken for VendeItem, while
// item_vivo no longer finds it.
struct Item {
    std::string codigo;
    std::string descricao;
    double quantidade = 0;
    double preco = 0;
    double diferenca = 0;
    bool cancelado = false;
};

// Everything a coupon leaves behind (items, payments, difference, coo) stays until the next
// AbreCupom. texto holds the line that GCSIM_estado returns.
struct Estado {
    bool inicializado = false;
    int caixa = 0;
    std::string endereco;
    bool pdv = false;
    std::string operador;
    bool cupom = false;
    int coo = 0;
    std::map<int, Item> itens;
    std::vector<std::pair<std::string, double>> pagamentos;
    double diferenca = 0;
    int gavetas = 0;
    std::string texto;
};

// A function-local static shared by every call. GCSIM_reinicia resets it by assigning a fresh
// Estado.
Estado &estado() {
    static Estado e;
    return e;
}

// True when the call ends here: a pending fault, or the plug-in not started; *r is then its result.
bool recusa(Chamada &c, int *r) {
    // The pending fault is checked first, so a faulted call answers its fault result even before
    // GATECASH_InicializaEx.
    if (c.falhou(r)) return true;
    if (estado().inicializado) return false;
    *r = GCSIM_NAO_INICIALIZADO;
    return true;
}

// A call that only journals, once started.
int registra(Chamada &c) {
    // The refusal's boolean is ignored: r is 0 unless a fault or the not-started check wrote into
    // it.
    int r = 0;
    recusa(c, &r);
    return c.fim(r);
}

// Only checks that a coupon is open. The callers change state themselves, and only when the result
// is 0.
int com_cupom(Chamada &c) {
    int r = 0;
    if (recusa(c, &r)) return c.fim(r);
    return c.fim(estado().cupom ? 0 : GCSIM_SEM_CUPOM);
}

// Null for a position never sold or already cancelled. std::map keeps element addresses stable
// across inserts, so the pointer stays usable for this call.
Item *item_vivo(int posicao) {
    auto it = estado().itens.find(posicao);
    return it == estado().itens.end() || it->second.cancelado ? nullptr : &it->second;
}

}  // namespace

extern "C" {

// Only a pending fault stops this call. Calling it again re-marks the plug-in started and keeps
// any PDV, coupon and items already in the state.
int GATECASH_InicializaEx(const char *diretorio, const char *endereco, int caixa) {
    Chamada c("GATECASH_InicializaEx");
    c.texto(diretorio).texto(endereco).inteiro(caixa);
    int r = 0;
    if (c.falhou(&r)) return c.fim(r);
    Estado &e = estado();
    e.inicializado = true;
    e.endereco = endereco != nullptr ? endereco : "";
    e.caixa = caixa;
    return c.fim(0);
}

// Clears only the started flag. PDV, coupon and items stay as they were, and later calls are
// refused with GCSIM_NAO_INICIALIZADO.
int GATECASH_Finaliza(void) {
    Chamada c("GATECASH_Finaliza");
    int r = 0;
    if (recusa(c, &r)) return c.fim(r);
    estado().inicializado = false;
    return c.fim(0);
}

int GATECASH_AbrePdv(const char *operador) {
    Chamada c("GATECASH_AbrePdv");
    c.texto(operador);
    int r = 0;
    if (recusa(c, &r)) return c.fim(r);
    estado().pdv = true;
    estado().operador = operador != nullptr ? operador : "";
    return c.fim(0);
}

int GATECASH_FechaPdv(void) {
    Chamada c("GATECASH_FechaPdv");
    int r = 0;
    if (recusa(c, &r)) return c.fim(r);
    estado().pdv = false;
    return c.fim(0);
}

int GATECASH_Suprimento(const char *complemento, const char *vazio, double valor) {
    Chamada c("GATECASH_Suprimento");
    c.texto(complemento).texto(vazio).real(valor);
    return registra(c);
}

int GATECASH_Sangria(const char *complemento, double valor) {
    Chamada c("GATECASH_Sangria");
    c.texto(complemento).real(valor);
    return registra(c);
}

int GATECASH_Operacao(const char *complemento, const char *vazio, double valor) {
    Chamada c("GATECASH_Operacao");
    c.texto(complemento).texto(vazio).real(valor);
    return registra(c);
}

int GATECASH_Gaveta(int gaveta) {
    Chamada c("GATECASH_Gaveta");
    c.inteiro(gaveta);
    int r = 0;
    if (recusa(c, &r)) return c.fim(r);
    ++estado().gavetas;
    return c.fim(0);
}

// Opening resets items, payments and difference. Closing and cancelling do not, so GCSIM_estado
// still shows the last coupon after it is closed.
int GATECASH_AbreCupom(int coo) {
    Chamada c("GATECASH_AbreCupom");
    c.inteiro(coo);
    int r = 0;
    if (recusa(c, &r)) return c.fim(r);
    Estado &e = estado();
    if (e.cupom) return c.fim(GCSIM_CUPOM_ABERTO);
    e.cupom = true;
    e.coo = coo;
    e.itens.clear();
    e.pagamentos.clear();
    e.diferenca = 0;
    return c.fim(0);
}

// Closes only when com_cupom returned 0, so without an open coupon the answer is GCSIM_SEM_CUPOM
// and nothing changes.
int GATECASH_FechaDocumento(void) {
    Chamada c("GATECASH_FechaDocumento");
    const int r = com_cupom(c);
    if (r == 0) estado().cupom = false;
    return r;
}

// Succeeds even with no coupon open, and keeps its items and payments.
int GATECASH_CancelaCupom(void) {
    Chamada c("GATECASH_CancelaCupom");
    int r = 0;
    if (recusa(c, &r)) return c.fim(r);
    estado().cupom = false;
    return c.fim(0);
}

// Closes only when coo equals the last opened number; a different number still returns 0. coo
// keeps its value after the coupon is closed.
int GATECASH_CancelaCupomEx(int coo) {
    Chamada c("GATECASH_CancelaCupomEx");
    c.inteiro(coo);
    int r = 0;
    if (recusa(c, &r)) return c.fim(r);
    if (estado().coo == coo) estado().cupom = false;
    return c.fim(0);
}

#if GCSIM_SEM_SLOT != 18
// Left out of a build with GCSIM_SEM_SLOT 18.
int GATECASH_InformaCliente(const char *cliente) {
    Chamada c("GATECASH_InformaCliente");
    c.texto(cliente);
    return registra(c);
}
#endif

// Differences add up: 1.50 then -0.50 leaves diferenca at 1.00, which is cleared only by the next
// AbreCupom.
int GATECASH_DiferencaCupom(double valor) {
    Chamada c("GATECASH_DiferencaCupom");
    c.real(valor);
    const int r = com_cupom(c);
    if (r == 0) estado().diferenca += valor;
    return r;
}

// The checks run in this order: started, coupon open, same coupon number, free position. Selling
// position 2 twice gives GCSIM_POSICAO_USADA, even if the first sale at 2 was cancelled.
int GATECASH_VendeItem(int posicao, const char *codigo, const char *descricao, double quantidade, double preco,
                       int coo) {
    Chamada c("GATECASH_VendeItem");
    c.inteiro(posicao).texto(codigo).texto(descricao).real(quantidade).real(preco).inteiro(coo);
    int r = 0;
    if (recusa(c, &r)) return c.fim(r);
    Estado &e = estado();
    if (!e.cupom) return c.fim(GCSIM_SEM_CUPOM);
    if (coo != e.coo) return c.fim(GCSIM_OUTRO_CUPOM);
    if (e.itens.count(posicao) != 0) return c.fim(GCSIM_POSICAO_USADA);
    Item &item = e.itens[posicao];
    item.codigo = codigo != nullptr ? codigo : "";
    item.descricao = descricao != nullptr ? descricao : "";
    item.quantidade = quantidade;
    item.preco = preco;
    return c.fim(0);
}

int GATECASH_ConsultaProduto(const char *codigo, const char *descricao, double preco) {
    Chamada c("GATECASH_ConsultaProduto");
    c.texto(codigo).texto(descricao).real(preco);
    return registra(c);
}

// Does not look at the coupon flag, so a live item of the last coupon can still be cancelled after
// that coupon is closed.
int GATECASH_CancelaItem(int posicao) {
    Chamada c("GATECASH_CancelaItem");
    c.inteiro(posicao);
    int r = 0;
    if (recusa(c, &r)) return c.fim(r);
    Item *item = item_vivo(posicao);
    if (item == nullptr) return c.fim(GCSIM_SEM_ITEM);
    item->cancelado = true;
    return c.fim(0);
}

// Item differences accumulate per position and are refused for cancelled positions with
// GCSIM_SEM_ITEM.
int GATECASH_DiferencaItem(int posicao, double valor) {
    Chamada c("GATECASH_DiferencaItem");
    c.inteiro(posicao).real(valor);
    int r = 0;
    if (recusa(c, &r)) return c.fim(r);
    Item *item = item_vivo(posicao);
    if (item == nullptr) return c.fim(GCSIM_SEM_ITEM);
    item->diferenca += valor;
    return c.fim(0);
}

// A null description is stored as an empty one. Payments are kept in call order, and duplicates
// are allowed.
int GATECASH_FormaPagamento(const char *descricao, const char *vazio, double valor) {
    Chamada c("GATECASH_FormaPagamento");
    c.texto(descricao).texto(vazio).real(valor);
    const int r = com_cupom(c);
    if (r == 0) estado().pagamentos.emplace_back(descricao != nullptr ? descricao : "", valor);
    return r;
}

int GATECASH_AbreDocumento(void) {
    Chamada c("GATECASH_AbreDocumento");
    return registra(c);
}

int GATECASH_CancelaPagamento(void) {
    Chamada c("GATECASH_CancelaPagamento");
    return registra(c);
}

int GATECASH_CancelandoCupom(void) {
    Chamada c("GATECASH_CancelandoCupom");
    return registra(c);
}

int GATECASH_CancelandoItem(void) {
    Chamada c("GATECASH_CancelandoItem");
    return registra(c);
}

int GATECASH_EventoPublico(void) {
    Chamada c("GATECASH_EventoPublico");
    return registra(c);
}

#if GCSIM_SEM_SLOT != 19
// Left out of a build with GCSIM_SEM_SLOT 19.
int GATECASH_InformaDetalhe(void) {
    Chamada c("GATECASH_InformaDetalhe");
    return registra(c);
}
#endif

int GATECASH_Inicializa(void) {
    Chamada c("GATECASH_Inicializa");
    return registra(c);
}

int GATECASH_MontaEventoPublico(void) {
    Chamada c("GATECASH_MontaEventoPublico");
    return registra(c);
}

// ---- Control interface --------------------------------------------------------------------------------------

void GCSIM_reinicia(void) {
    // Restores a freshly loaded plug-in and the journal together.
    estado() = Estado{};
    simdiario::reinicia();
}

// The argument order here is function, result, count.
void GCSIM_falha(const char *funcao, int resultado, int vezes) { simdiario::falha(funcao, resultado, vezes); }
const char *GCSIM_diario(void) { return simdiario::diario(); }
int GCSIM_chamadas(const char *funcao) { return simdiario::chamadas(funcao); }
void GCSIM_limpa_diario(void) { simdiario::limpa_diario(); }

// Each piece is formatted into a 256-byte line, which snprintf cuts to fit. The returned pointer
// belongs to the state's texto and is valid until the next call or reset. Item position 1, code
// "789", quantity 2, price 3.5, no difference prints as "1:789:2.000:3.50:0.00".
const char *GCSIM_estado(void) {
    Estado &e = estado();
    char linha[256];
    std::snprintf(linha, sizeof linha,
                  "inicializado=%d caixa=%d endereco=%s pdv=%d operador=%s cupom=%d coo=%d itens=<",
                  e.inicializado ? 1 : 0, e.caixa, e.endereco.c_str(), e.pdv ? 1 : 0, e.operador.c_str(),
                  e.cupom ? 1 : 0, e.coo);
    e.texto = linha;
    const char *sep = "";
    for (const auto &p : e.itens) {
        std::snprintf(linha, sizeof linha, "%s%d:%s:%.3f:%.2f:%.2f%s", sep, p.first, p.second.codigo.c_str(),
                      p.second.quantidade, p.second.preco, p.second.diferenca, p.second.cancelado ? ":cancelado" : "");
        e.texto += linha;
        sep = " ";
    }
    e.texto += "> pagamentos=<";
    sep = "";
    for (const auto &p : e.pagamentos) {
        std::snprintf(linha, sizeof linha, "%s%s:%.2f", sep, p.first.c_str(), p.second);
        e.texto += linha;
        sep = " ";
    }
    std::snprintf(linha, sizeof linha, "> diferenca=%.2f gavetas=%d", e.diferenca, e.gavetas);
    e.texto += linha;
    return e.texto.c_str();
}

}  // extern "C"
