// The simulated TopCash library: started by TOPCASH_Inicializacao when its scripted answer is 1, finished by
// TOPCASH_Finalizacao, every call journaled. A build with TCSIM_SEM_SLOT = n lacks the function of the
// forwarder's binding slot n (2 or 3).
#include <cstdio>
#include <string>

#include "cash_sim.h"
#include "plugins.h"
#include "simdiario.h"

#ifndef TCSIM_SEM_SLOT
// With the default -1 no function is left out of the build.
#define TCSIM_SEM_SLOT (-1)
#endif

extern "C" {
// The forwarder's function list, each entry made into a prototype with C linkage that the
// definitions below must match.
#define TCSIM_PROTOTIPO(nome, parametros) int nome parametros;
LOSSFWD_FUNCOES_TOPCASH(TCSIM_PROTOTIPO)
#undef TCSIM_PROTOTIPO
}

namespace {

using simdiario::Chamada;

// iniciada and finalizada follow the start-up and finalisation answers; the two resposta fields
// are the scripted answers, 1 by default; endereco, porta and caixa are those of the last start-up
// that got past its fault check, whether or not it started the library.
struct Estado {
    bool iniciada = false;
    bool finalizada = false;
    int resposta_inicializacao = 1;
    int resposta_finalizacao = 1;
    std::string endereco;
    int porta = 0;
    int caixa = 0;
    std::string texto;
};

Estado &estado() {
    static Estado e;
    return e;
}

// The end of every call but the start-up and the finalisation: a pending fault's result, or 0 once started.
int fim(Chamada &c) {
    int r = 0;
    // A pending fault's result wins; otherwise a started library answers 0 and a stopped one
    // TCSIM_NAO_INICIADA, including after a start-up that did not answer 1 or after a
    // finalisation.
    if (!c.falhou(&r)) r = estado().iniciada ? 0 : TCSIM_NAO_INICIADA;
    return c.fim(r);
}

// The journal's line for the three texts-and-total calls.
int tres(const char *funcao, const char *a, const char *b, double total) {
    Chamada c(funcao);
    c.texto(a).texto(b).real(total);
    return fim(c);
}

// Journals two texts, such as a code and a name, then answers as fim does.
int dois_textos(const char *funcao, const char *a, const char *b) {
    Chamada c(funcao);
    c.texto(a).texto(b);
    return fim(c);
}

// Journals two texts and two reals, such as the percentage and value of a discount or surcharge.
int quatro(const char *funcao, const char *a, const char *b, double x, double y) {
    Chamada c(funcao);
    c.texto(a).texto(b).real(x).real(y);
    return fim(c);
}

}  // namespace

extern "C" {

int TOPCASH_Inicializacao(const char *endereco, int porta, int caixa) {
    Chamada c("TOPCASH_Inicializacao");
    c.texto(endereco).inteiro(porta).inteiro(caixa);
    int r = 0;
    if (c.falhou(&r)) return c.fim(r);
    Estado &e = estado();
    // A null address is kept as an empty text so TCSIM_estado can print it.
    e.endereco = endereco != nullptr ? endereco : "";
    e.porta = porta;
    e.caixa = caixa;
    r = e.resposta_inicializacao;
    // Only an answer of 1 starts the library and clears finalizada; any other answer leaves it as
    // it was, though the address, port and till above are already stored.
    if (r == 1) {
        e.iniciada = true;
        e.finalizada = false;
    }
    return c.fim(r);
}

int TOPCASH_Finalizacao(void) {
    Chamada c("TOPCASH_Finalizacao");
    int r = 0;
    if (c.falhou(&r)) return c.fim(r);
    Estado &e = estado();
    r = e.resposta_finalizacao;
    // Any non-zero answer finishes the library, so later calls answer TCSIM_NAO_INICIADA; an
    // answer of 0 leaves it started.
    if (r != 0) {
        e.iniciada = false;
        e.finalizada = true;
    }
    return c.fim(r);
}

#if TCSIM_SEM_SLOT != 2
// Compiled only when TCSIM_SEM_SLOT is not 2; a build with 2 has no such symbol to look up.
int TOPCASH_AberturaCaixa(const char *operador, const char *nome, double total) {
    return tres("TOPCASH_AberturaCaixa", operador, nome, total);
}
#endif

#if TCSIM_SEM_SLOT != 3
// Likewise left out of a build with TCSIM_SEM_SLOT 3.
int TOPCASH_FechamentoCaixa(const char *operador, const char *nome, double total) {
    return tres("TOPCASH_FechamentoCaixa", operador, nome, total);
}
#endif

int TOPCASH_FundoCaixa(const char *operador, const char *nome, double total) {
    return tres("TOPCASH_FundoCaixa", operador, nome, total);
}

int TOPCASH_SangriaCaixa(const char *operador, const char *nome, double total) {
    return tres("TOPCASH_SangriaCaixa", operador, nome, total);
}

// The code and its text are journaled before the answer; no argument changes the state, here or in
// the other operation calls.
int TOPCASH_TipoCaixa(int codigo, const char *complemento) {
    Chamada c("TOPCASH_TipoCaixa");
    c.inteiro(codigo).texto(complemento);
    return fim(c);
}

int TOPCASH_TipoOperacao(int codigo, const char *complemento, double total) {
    Chamada c("TOPCASH_TipoOperacao");
    c.inteiro(codigo).texto(complemento).real(total);
    return fim(c);
}

int TOPCASH_EventoPdv(int codigo, const char *complemento) {
    Chamada c("TOPCASH_EventoPdv");
    c.inteiro(codigo).texto(complemento);
    return fim(c);
}

int TOPCASH_AberturaCupom(const char *operacao, const char *nome) {
    return dois_textos("TOPCASH_AberturaCupom", operacao, nome);
}

int TOPCASH_FechamentoCupom(const char *operacao, const char *nome, double total) {
    return tres("TOPCASH_FechamentoCupom", operacao, nome, total);
}

int TOPCASH_CancelamentoCupom(const char *operacao, const char *nome, double total) {
    return tres("TOPCASH_CancelamentoCupom", operacao, nome, total);
}

int TOPCASH_CancelamentoVenda(const char *operacao, const char *nome, double total) {
    return tres("TOPCASH_CancelamentoVenda", operacao, nome, total);
}

int TOPCASH_DescontoCupom(const char *operacao, const char *nome, double percentual, double valor) {
    return quatro("TOPCASH_DescontoCupom", operacao, nome, percentual, valor);
}

int TOPCASH_AcrescimoCupom(const char *operacao, const char *nome, double percentual, double valor) {
    return quatro("TOPCASH_AcrescimoCupom", operacao, nome, percentual, valor);
}

int TOPCASH_IdentificacaoCliente(const char *codigo, const char *nome) {
    return dois_textos("TOPCASH_IdentificacaoCliente", codigo, nome);
}

int TOPCASH_IdentificacaoVendedor(const char *codigo, const char *nome) {
    return dois_textos("TOPCASH_IdentificacaoVendedor", codigo, nome);
}

int TOPCASH_IdentificacaoAutorizador(const char *codigo, const char *nome) {
    return dois_textos("TOPCASH_IdentificacaoAutorizador", codigo, nome);
}

// All eight arguments are journaled in declaration order, so a test can check each field of the
// item line.
int TOPCASH_InclusaoItem(const char *codigo, const char *descricao, double quantidade, const char *unidade,
                         double preco, double total, int modo, int pesado) {
    Chamada c("TOPCASH_InclusaoItem");
    c.texto(codigo).texto(descricao).real(quantidade).texto(unidade).real(preco).real(total).inteiro(modo).inteiro(
        pesado);
    return fim(c);
}

int TOPCASH_CancelamentoItem(const char *codigo, const char *descricao, double quantidade, const char *unidade,
                             double preco, double total) {
    Chamada c("TOPCASH_CancelamentoItem");
    c.texto(codigo).texto(descricao).real(quantidade).texto(unidade).real(preco).real(total);
    return fim(c);
}

int TOPCASH_ConsultaItem(const char *codigo, const char *descricao, const char *unidade, double preco, int modo,
                         int pesado) {
    Chamada c("TOPCASH_ConsultaItem");
    c.texto(codigo).texto(descricao).texto(unidade).real(preco).inteiro(modo).inteiro(pesado);
    return fim(c);
}

int TOPCASH_DescontoItem(const char *codigo, const char *descricao, const char *unidade, double valor) {
    Chamada c("TOPCASH_DescontoItem");
    c.texto(codigo).texto(descricao).texto(unidade).real(valor);
    return fim(c);
}

int TOPCASH_AcrescimoItem(const char *texto1, const char *texto2, const char *unidade, double valor) {
    Chamada c("TOPCASH_AcrescimoItem");
    c.texto(texto1).texto(texto2).texto(unidade).real(valor);
    return fim(c);
}

int TOPCASH_DepartamentoItem(const char *codigo, const char *departamento) {
    return dois_textos("TOPCASH_DepartamentoItem", codigo, departamento);
}

int TOPCASH_ItemNaoCadastrado(const char *codigo) {
    Chamada c("TOPCASH_ItemNaoCadastrado");
    c.texto(codigo);
    return fim(c);
}

int TOPCASH_LiberaItemManual(const char *codigo) {
    Chamada c("TOPCASH_LiberaItemManual");
    c.texto(codigo);
    return fim(c);
}

int TOPCASH_SubTotal(const char *operacao, const char *nome, double total) {
    return tres("TOPCASH_SubTotal", operacao, nome, total);
}

int TOPCASH_Pagamento(int classe, const char *texto, double total) {
    Chamada c("TOPCASH_Pagamento");
    c.inteiro(classe).texto(texto).real(total);
    return fim(c);
}

int TOPCASH_Troco(int classe, const char *texto, double total) {
    Chamada c("TOPCASH_Troco");
    c.inteiro(classe).texto(texto).real(total);
    return fim(c);
}

// With no arguments the journal line carries only the name and the answer.
int TOPCASH_AberturaGaveta(void) {
    Chamada c("TOPCASH_AberturaGaveta");
    return fim(c);
}

int TOPCASH_PesoBalanca(double peso) {
    Chamada c("TOPCASH_PesoBalanca");
    c.real(peso);
    return fim(c);
}

// ---- Control interface --------------------------------------------------------------------------------------

void TCSIM_reinicia(void) {
    // Restores the fresh-library state, including the default answers of 1, before the journal
    // side is reset.
    estado() = Estado{};
    // The journal and faults live in simdiario, not in Estado, so both resets are needed for a
    // fresh library.
    simdiario::reinicia();
}

// Only start-ups made after this call see the new answer; a library already started stays so.
void TCSIM_resposta_inicializacao(int resposta) { estado().resposta_inicializacao = resposta; }
// Read by each later TOPCASH_Finalizacao; setting 0 makes finalisation report 0 and keep the
// library started.
void TCSIM_resposta_finalizacao(int resposta) { estado().resposta_finalizacao = resposta; }
// resultado is returned by the next vezes matching calls through falhou, which then skip their
// action; TOPCASH_Inicializacao, for one, stores nothing then.
void TCSIM_falha(const char *funcao, int resultado, int vezes) { simdiario::falha(funcao, resultado, vezes); }
const char *TCSIM_diario(void) { return simdiario::diario(); }
int TCSIM_chamadas(const char *funcao) { return simdiario::chamadas(funcao); }
void TCSIM_limpa_diario(void) { simdiario::limpa_diario(); }

const char *TCSIM_estado(void) {
    Estado &e = estado();
    // Kept in the state so the returned pointer stays valid until the next TCSIM_estado or reset;
    // a start-up with "srv", 7000, 3 that answered 1 gives "iniciada=1 finalizada=0 endereco=srv
    // porta=7000 caixa=3".
    e.texto = "iniciada=" + std::to_string(e.iniciada ? 1 : 0) + " finalizada=" + std::to_string(e.finalizada ? 1 : 0) +
              " endereco=" + e.endereco + " porta=" + std::to_string(e.porta) + " caixa=" + std::to_string(e.caixa);
    return e.texto.c_str();
}

}  // extern "C"
