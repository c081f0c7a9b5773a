// The remote operation model: operations with typed variables over the application's storage, buttons and
// input peripherals, written into an answer tree and read back from a request tree; and the operation's
// condition wait.
#include "soapsrv_internal.h"

#include <cstdio>
#include <cstdlib>

#include "pvfields.h"
#include "pvvalue.h"

#define ZSOAP_FONTE "Zorba"

using pvsoapsrv::troca_texto;

namespace {

// ---- converters of the stored bytes by size ----

using Ato = int (*)(void *, const char *);
using Toafixo = char *(*)(char *, const void *, int);
using Btoa = char *(*)(char *, const void *);

// Converters are indexed by stored size. Sizes 1 to 8 use kAtoN and kNtoafixo at size minus one,
// and sizes 9 to 18 use the BINQ tables at size minus nine, so a 12-byte variable goes through
// BINQ12_atob at index 3.
constexpr Ato kAtoN[8] = {_ato1, _ato2, _ato3, _ato4, _ato5, _ato6, _ato7, _ato8};
constexpr Toafixo kNtoafixo[8] = {_1toafixo, _2toafixo, _3toafixo, _4toafixo,
                                  _5toafixo, _6toafixo, _7toafixo, _8toafixo};
constexpr Ato kBinqAtob[10] = {BINQ9_atob,  BINQ10_atob, BINQ11_atob, BINQ12_atob, BINQ13_atob,
                               BINQ14_atob, BINQ15_atob, BINQ16_atob, BINQ17_atob, BINQ18_atob};
constexpr Btoa kBinqBtoa[10] = {BINQ9_btoa,  BINQ10_btoa, BINQ11_btoa, BINQ12_btoa, BINQ13_btoa,
                                BINQ14_btoa, BINQ15_btoa, BINQ16_btoa, BINQ17_btoa, BINQ18_btoa};
// Length of the buffer for a converted value's text, used by every writer that calls
// memoria_para_texto.
constexpr size_t kTamTexto = PVFIELDS_DIGITOS_BINQ21 + 8;

// Shared by every size check, so a variable with an unconverted size fails the same way when read
// and when written.
[[noreturn]] void tamanho_nao_suportado() { ZSOAP_THROW(ZExc_rtti, "Tamanho n\xE3o suportado."); }

// The variable's storage, of at least minimo bytes.
unsigned char *memoria(Zorba_Variavel *v, int minimo) {
    // Rejects sizes below what the type needs (three bytes for DATAC, two for HORAC) and any size
    // of zero or less, before the address is looked at.
    if (v->tamanho < minimo || v->tamanho < 1) tamanho_nao_suportado();
    if (v->endereco == nullptr) ZSOAP_THROW(ZExc_rtti, "Vari\xE1vel sem endere\xE7o.");
    return v->endereco;
}

// Parses text into the variable's bytes with the converter chosen by its size; sizes outside 1 to
// 18 throw before any byte is written.
void texto_para_memoria(Zorba_Variavel *v, const char *texto) {
    const int n = v->tamanho;
    if (n >= 1 && n <= 8)
        kAtoN[n - 1](memoria(v, n), texto);
    else if (n >= 9 && n <= 18)
        kBinqAtob[n - 9](memoria(v, n), texto);
    else
        tamanho_nao_suportado();
}

// Reverse of texto_para_memoria. The caller's buffer must hold the longest text the chosen
// converter produces, which is why callers size it with kTamTexto.
void memoria_para_texto(Zorba_Variavel *v, char *texto) {
    const int n = v->tamanho;
    if (n >= 1 && n <= 8)
        kNtoafixo[n - 1](texto, memoria(v, n), 0);
    else if (n >= 9 && n <= 18)
        kBinqBtoa[n - 9](texto, memoria(v, n));
    else
        tamanho_nao_suportado();
}

// A node without a value reads as the empty string, so readers never deal with null.
const char *texto_do(ZNo *no) { return no->valor != nullptr ? no->valor : ""; }

// Every type writer ends here, so each field node carries its text under "valor" and its type name
// in the "tipo" attribute.
void grava_valor(ZNo *no, const char *texto, const char *tipo) {
    ZNo_setString(no, "valor", texto);
    ZNo_setAtributo(no, "tipo", tipo);
}

// ---- the field types ----

void bin_le(Zorba_Tipo *, Zorba_Variavel *v, ZNo *no) {
    // Records the digits on each side of the first point before parsing: "123.45" gives 3 before
    // and 2 after, and "42" gives 2 and 0.
    const char *texto = texto_do(no);
    const char *ponto = std::strchr(texto, '.');
    v->caracteresAntesDaVirgula = static_cast<int>(ponto != nullptr ? ponto - texto : std::strlen(texto));
    v->caracteresDepoisDaVirgula = ponto != nullptr ? static_cast<int>(std::strlen(ponto + 1)) : 0;
    texto_para_memoria(v, texto);
}

void bin_grava(Zorba_Tipo *, Zorba_Variavel *v, ZNo *no) {
    char texto[kTamTexto];
    memoria_para_texto(v, texto);
    grava_valor(no, texto, "bin");
}

void datac_le(Zorba_Tipo *, Zorba_Variavel *v, ZNo *no) {
    struct tm t;
    // The date is parsed into a struct tm and turned into the day count that DATAC stores in three
    // bytes.
    pvsoapsrv::le_data_hora(texto_do(no), &t);
    DATAC_de_zuliano(memoria(v, 3), tm_to_zuliano(&t));
}

void datac_grava(Zorba_Tipo *, Zorba_Variavel *v, ZNo *no) {
    struct tm t;
    zuliano_to_tm(DATAC_zuliano(memoria(v, 3)), &t);
    char texto[48];
    // tm_year counts from 1900 and tm_mon from zero, hence the additions to write a four-digit
    // year and a month starting at 1.
    std::snprintf(texto, sizeof texto, "%04d-%02d-%02d", t.tm_year + 1900, t.tm_mon + 1, t.tm_mday);
    grava_valor(no, texto, "data");
}

void horac_le(Zorba_Tipo *, Zorba_Variavel *v, ZNo *no) {
    const char *texto = texto_do(no);
    char *fim = nullptr;
    const long horas = std::strtol(texto, &fim, 10);
    // Only the hour part is checked: text whose hour digits are not followed by a colon is
    // rejected as a SOAP fault.
    if (*fim != ':') ZSOAP_THROW(ZExcSoap_rtti, "Conte\xFA" "do de hora mal formado.");
    const long minutos = std::strtol(fim + 1, nullptr, 10);
    // Stored as hours times 100 plus minutes, low byte first: "14:30" gives 1430, so m[0] is 0x96
    // and m[1] is 0x05.
    const unsigned int valor = static_cast<unsigned int>(horas * 100 + minutos) & 0xFFFFu;
    unsigned char *m = memoria(v, 2);
    m[0] = static_cast<unsigned char>(valor & 0xFF);
    m[1] = static_cast<unsigned char>(valor >> 8);
}

void horac_grava(Zorba_Tipo *, Zorba_Variavel *v, ZNo *no) {
    const unsigned char *m = memoria(v, 2);
    const unsigned int valor = m[0] | static_cast<unsigned int>(m[1]) << 8;
    char texto[16];
    // Splits the stored number back: 1430 / 100 is 14 and 1430 % 100 is 30, written as "14:30".
    std::snprintf(texto, sizeof texto, "%02u:%02u", valor / 100, valor % 100);
    grava_valor(no, texto, "hora");
}

void qtde3_le(Zorba_Tipo *, Zorba_Variavel *v, ZNo *no) {
    char limpo[64];
    size_t n = 0;
    // Drops every point and keeps at most 63 characters, so "12.345" is parsed as 12345 by the
    // size converter.
    for (const char *p = texto_do(no); *p != '\0' && n < sizeof limpo - 1; ++p)
        if (*p != '.') limpo[n++] = *p;
    limpo[n] = '\0';
    texto_para_memoria(v, limpo);
}

void qtde3_grava(Zorba_Tipo *, Zorba_Variavel *v, ZNo *no) {
    char texto[kTamTexto + 1];
    memoria_para_texto(v, texto);
    const size_t n = std::strlen(texto);
    // Inserts a point before the last three digits by moving those digits and the terminator one
    // place right: "12345" becomes "12.345". Texts of three characters or fewer are written
    // unchanged. The extra byte in the buffer holds the inserted point.
    if (n > 3) {
        std::memmove(texto + n - 2, texto + n - 3, 4);
        texto[n - 3] = '.';
    }
    grava_valor(no, texto, "qtde3");
}

void id_le(Zorba_Tipo *, Zorba_Variavel *v, ZNo *no) { texto_para_memoria(v, texto_do(no)); }

void id_grava(Zorba_Tipo *, Zorba_Variavel *v, ZNo *no) {
    char texto[kTamTexto];
    memoria_para_texto(v, texto);
    grava_valor(no, texto, "id");
}

// The stored secret never goes back to the client: the field is written empty.
void senha_grava(Zorba_Tipo *, Zorba_Variavel *v, ZNo *no) {
    // Called only for its size and address checks, so a variable that could not be read still
    // throws here.
    memoria(v, 1);
    grava_valor(no, "", "senha");
}

void texto_le(Zorba_Tipo *, Zorba_Variavel *v, ZNo *no) {
    unsigned char *m = memoria(v, 1);
    const char *texto = texto_do(no);
    // Copies at most tamanho bytes and zero-fills the rest; a text that fills the field exactly is
    // stored with no terminator.
    const size_t n = strnlen(texto, static_cast<size_t>(v->tamanho));
    std::memcpy(m, texto, n);
    std::memset(m + n, 0, static_cast<size_t>(v->tamanho) - n);
}

void texto_grava(Zorba_Variavel *v, ZNo *no, const char *tipo) {
    const char *m = reinterpret_cast<const char *>(memoria(v, 1));
    // Bounded by tamanho because the stored text may lack a terminator. The pointer is volatile so
    // it keeps its value in the code after the try.
    char *volatile texto = ZduplicaStringTam(m, strnlen(m, static_cast<size_t>(v->tamanho)));
    ZContextoTry t;
    ZTRY(t) { grava_valor(no, texto, tipo); }
    // The copy is freed after leaving the try context and before finalizing it, so it is released
    // whether or not writing the node raised.
    ZContextoTry_voltaContexto(&t);
    ZliberaMemoria(texto);
    ZContextoTry_finaliza(&t);
}

void autorizacao_grava(Zorba_Tipo *, Zorba_Variavel *v, ZNo *no) { texto_grava(v, no, "autorizacao"); }
void escolha_grava(Zorba_Tipo *, Zorba_Variavel *v, ZNo *no) { texto_grava(v, no, "escolhaMultipla"); }

// Base-type slots: reaching them means a Zorba_Tipo was used without a concrete type.
void tipo_le_puro(Zorba_Tipo *, Zorba_Variavel *, ZNo *) { ZchamouFuncaoVirtualPura(); }
void tipo_grava_puro(Zorba_Tipo *, Zorba_Variavel *, ZNo *) { ZchamouFuncaoVirtualPura(); }

// Each descriptor pairs the RTTI header with the reader and writer that Zorba_Tipo_leDeZNo and
// Zorba_Tipo_gravaEmZNo dispatch to.
const ZDefinicaoRttiTipo kTipoBIN = {{ZOb_rtti, "Zorba_TipoBIN", sizeof(Zorba_Tipo), nullptr, nullptr}, bin_le,
                                     bin_grava};
const ZDefinicaoRttiTipo kTipoDATAC = {{ZOb_rtti, "Zorba_TipoDATAC", sizeof(Zorba_Tipo), nullptr, nullptr},
                                       datac_le, datac_grava};
const ZDefinicaoRttiTipo kTipoHORAC = {{ZOb_rtti, "Zorba_TipoHORAC", sizeof(Zorba_Tipo), nullptr, nullptr},
                                       horac_le, horac_grava};
const ZDefinicaoRttiTipo kTipoQTDE3 = {{ZOb_rtti, "Zorba_TipoQTDE3", sizeof(Zorba_Tipo), nullptr, nullptr},
                                       qtde3_le, qtde3_grava};
const ZDefinicaoRttiTipo kTipoId = {{ZOb_rtti, "Zorba_TipoId", sizeof(Zorba_Tipo), nullptr, nullptr}, id_le,
                                    id_grava};
// The password type reads like an id but writes through senha_grava.
const ZDefinicaoRttiTipo kTipoSenha = {{ZOb_rtti, "Zorba_TipoSenha", sizeof(Zorba_Tipo), nullptr, nullptr}, id_le,
                                       senha_grava};
const ZDefinicaoRttiTipo kTipoAutorizacao = {
    {ZOb_rtti, "Zorba_TipoAutorizacao", sizeof(Zorba_Tipo), nullptr, nullptr}, texto_le, autorizacao_grava};
const ZDefinicaoRttiTipo kTipoEscolha = {
    {ZOb_rtti, "Zorba_TipoEscolhaMultipla", sizeof(Zorba_Tipo), nullptr, nullptr}, texto_le, escolha_grava};

// ---- the single instances of the types and peripherals, made on first request ----

pthread_mutex_t trava_unicos = PTHREAD_MUTEX_INITIALIZER;

// Double-checked creation. The acquire load returns an object that was already published, without
// locking. Otherwise the slot is checked again under trava_unicos, one mutex shared by the types,
// the peripherals and every operation's condition. The release store publishes the object only
// after cria has filled it.
template <typename T, typename F>
T *unico(T **var, F cria) {
    T *pronto = __atomic_load_n(var, __ATOMIC_ACQUIRE);
    if (pronto != nullptr) return pronto;
    pthread_mutex_lock(&trava_unicos);
    ZContextoTry t;
    ZTRY(t) {
        if (*var == nullptr) {
            T *novo = nullptr;
            cria(&novo);
            __atomic_store_n(var, novo, __ATOMIC_RELEASE);
        }
    }
    // The mutex is released before the try is finalized, so a throwing cria leaves the slot null
    // and the lock free for the next caller to retry.
    ZContextoTry_voltaContexto(&t);
    pthread_mutex_unlock(&trava_unicos);
    ZContextoTry_finaliza(&t);
    return *var;
}

// One slot per type, at the index used by the Zorba_Tipo_getTipo functions: 0 for BIN through 7
// for EscolhaMultipla.
Zorba_Tipo *tipos[8];
Zorba_Tipo *tipo(int i, ZRtti rtti) {
    return unico(&tipos[i], [&](Zorba_Tipo **novo) { ZalocaObjeto(novo, rtti); });
}

struct DefPeriferico {
    const char *nome;
    int codigo;
};
// The position in this table is also the index of the peripheral's slot in perifericos; each code
// is a distinct power of two.
constexpr DefPeriferico kPerifericos[6] = {{"TECLADO", 1}, {"CMC7", 2}, {"MAGNETICO", 4},
                                           {"OPTICO", 8},  {"PIN", 16}, {"TOUCH", 32}};
Zorba_Periferico *perifericos[6];

Zorba_Periferico *periferico(int i) {
    return unico(&perifericos[i], [&](Zorba_Periferico **novo) {
        // Volatile so the catch block sees the pointer set inside the try. A partly built
        // peripheral is freed, and *novo is set only on success.
        Zorba_Periferico *volatile p = nullptr;
        ZContextoTry t;
        ZTRY(t) {
            ZalocaObjeto((void *)&p, Zorba_Periferico_rtti);
            Zorba_Entidade_setNome(&p->entidade, kPerifericos[i].nome);
            p->codigo = kPerifericos[i].codigo;
        }
        ZCATCH(t, ZExc_rtti) {
            ZliberaObjeto(p);
            ZContextoTry_rethrow();
        }
        ZTRY_FIM(t);
        *novo = p;
    });
}

// ---- classes ----

void entidade_destroi(void *eu) {
    Zorba_Entidade *e = static_cast<Zorba_Entidade *>(eu);
    ZliberaMemoria(e->nome);
    ZliberaMemoria(e->modulo);
    // Both are nulled after freeing, so the object holds no pointer to released memory.
    e->nome = e->modulo = nullptr;
}

// Each option owns its key, its text and its own allocation; the vector itself is freed last.
void libera_opcoes(ZVetor *opcoes) {
    if (opcoes == nullptr) return;
    for (ZVetorIt it = ZVetor_inicio(opcoes); it != ZVetor_fim(opcoes); ZVetorIt_anda(&it)) {
        Zorba_Opcao *o = static_cast<Zorba_Opcao *>(*it);
        ZliberaMemoria(o->chave);
        ZliberaMemoria(o->texto);
        ZliberaMemoria(o);
    }
    ZliberaObjeto(opcoes);
}

void variavel_destroi(void *eu) {
    Zorba_Variavel *v = static_cast<Zorba_Variavel *>(eu);
    ZliberaMemoria(v->titulo);
    ZliberaMemoria(v->descricao);
    ZliberaMemoria(v->opcaoEscolhida);
    ZliberaObjeto(v->perifericos);
    libera_opcoes(v->opcoes);
    v->titulo = v->descricao = v->opcaoEscolhida = nullptr;
    v->perifericos = nullptr;
    v->opcoes = nullptr;
}

void botao_destroi(void *eu) {
    Zorba_Botao *b = static_cast<Zorba_Botao *>(eu);
    ZliberaMemoria(b->titulo);
    ZliberaMemoria(b->reservado);
    b->titulo = b->reservado = nullptr;
}

// Every container of an operation is made here; a failure of the dictionary throws like any other
// allocation failure.
void operacao_constroi(void *eu) {
    Zorba_Operacao *o = static_cast<Zorba_Operacao *>(eu);
    ZalocaObjeto(&o->variaveis, ZVetorQueDestroi_rtti);
    ZalocaObjeto(&o->botoes, ZVetorQueDestroi_rtti);
    ZalocaObjeto(&o->mensagens, ZMapa_rtti);
    ZalocaObjeto(&o->perifericosHabilitados, ZSet_rtti);
    o->respostasDoPopup = ZDIC_constroi();
    if (o->respostasDoPopup == nullptr) ZSOAP_THROW(ZExc_rtti, "Falha alocando mem\xF3ria.");
}

void operacao_destroi(void *eu) {
    Zorba_Operacao *o = static_cast<Zorba_Operacao *>(eu);
    // The condition exists only if a wait or signal ever happened; it is torn down before the rest
    // of the operation.
    if (o->condicao != nullptr) {
        pthread_cond_destroy(&o->condicao->condicao);
        pthread_mutex_destroy(&o->condicao->mutex);
        ZliberaMemoria(o->condicao);
        o->condicao = nullptr;
    }
    ZliberaMemoria(o->titulo);
    ZliberaObjeto(o->variaveis);
    ZliberaObjeto(o->botoes);
    ZliberaObjeto(o->mensagens);
    ZliberaMemoria(o->area);
    ZliberaObjeto(o->perifericosHabilitados);
    ZDIC_destroi(o->respostasDoPopup);
    o->titulo = nullptr;
    o->variaveis = o->botoes = nullptr;
    o->mensagens = nullptr;
    o->area = nullptr;
    o->perifericosHabilitados = nullptr;
    o->respostasDoPopup = nullptr;
}

void operacao_trata_campos_pura(Zorba_Operacao *) { ZchamouFuncaoVirtualPura(); }

// The operation's wait, made by whichever of the waiter and the signaller comes first.
Zorba_Condicao *condicao(Zorba_Operacao *o) {
    // Made lazily through unico with the operation's own slot, so the waiter and the signaller
    // agree on one mutex and condition variable.
    return unico(&o->condicao, [&](Zorba_Condicao **nova) {
        Zorba_Condicao *c = static_cast<Zorba_Condicao *>(ZalocaMemoria(sizeof(Zorba_Condicao)));
        // Zeroing starts the counters guardados, esperando and geracao at zero.
        std::memset(c, 0, sizeof *c);
        pthread_mutex_init(&c->mutex, nullptr);
        pthread_cond_init(&c->condicao, nullptr);
        *nova = c;
    });
}

// Each variable starts with a copy of the peripherals enabled at the moment it is created; later
// changes to perifericosHabilitados do not reach it.
Zorba_Variavel *nova_variavel(Zorba_Operacao *o, const char *nome, Zorba_Tipo *tipo, unsigned char *endereco,
                              int tamanho) {
    Zorba_Variavel *volatile v = nullptr;
    ZContextoTry t;
    ZTRY(t) {
        ZalocaObjeto((void *)&v, Zorba_Variavel_rtti);
        v->tipo = tipo;
        v->endereco = endereco;
        v->tamanho = tamanho;
        Zorba_Entidade_setNome(&v->entidade, nome);
        Zorba_Variavel_incluiPerifericos(v, o->perifericosHabilitados);
        ZVetor_poe(o->variaveis, v);
    }
    // A failure at any step frees the partly built variable and rethrows.
    ZCATCH(t, ZExc_rtti) {
        ZliberaObjeto(v);
        ZContextoTry_rethrow();
    }
    ZTRY_FIM(t);
    return v;
}

// Text form of the flags written as attributes: zero gives "false" and any other value gives
// "true".
const char *verdade(int v) { return v != 0 ? "true" : "false"; }

}  // namespace

extern "C" {
// Descriptors for the C side. Variable, button and peripheral derive from Zorba_Entidade; the base
// type and the operation carry pure slots that concrete types replace.
const ZDefinicaoRtti Zorba_Entidade_definicaoRtti = {ZOb_rtti, "Zorba_Entidade", sizeof(Zorba_Entidade), nullptr,
                                                    entidade_destroi};
const ZDefinicaoRtti Zorba_Variavel_definicaoRtti = {Zorba_Entidade_rtti, "Zorba_Variavel", sizeof(Zorba_Variavel),
                                                    nullptr, variavel_destroi};
const ZDefinicaoRtti Zorba_Botao_definicaoRtti = {Zorba_Entidade_rtti, "Zorba_Botao", sizeof(Zorba_Botao), nullptr,
                                                 botao_destroi};
const ZDefinicaoRtti Zorba_Periferico_definicaoRtti = {Zorba_Entidade_rtti, "Zorba_Periferico",
                                                      sizeof(Zorba_Periferico), nullptr, nullptr};
const ZDefinicaoRttiTipo Zorba_Tipo_definicaoRtti = {{ZOb_rtti, "Zorba_Tipo", sizeof(Zorba_Tipo), nullptr, nullptr},
                                                    tipo_le_puro, tipo_grava_puro};
const ZDefinicaoRttiOperacao Zorba_Operacao_definicaoRtti = {
    {ZOb_rtti, "Zorba_Operacao", sizeof(Zorba_Operacao), operacao_constroi, operacao_destroi},
    operacao_trata_campos_pura};
}

const ZDefinicaoRtti *Zorba_Entidade_rtti(void) { return &Zorba_Entidade_definicaoRtti; }
const ZDefinicaoRtti *Zorba_Variavel_rtti(void) { return &Zorba_Variavel_definicaoRtti; }
const ZDefinicaoRtti *Zorba_Botao_rtti(void) { return &Zorba_Botao_definicaoRtti; }
const ZDefinicaoRtti *Zorba_Periferico_rtti(void) { return &Zorba_Periferico_definicaoRtti; }
// Extended descriptors expose their RTTI header through the rtti member.
const ZDefinicaoRtti *Zorba_Tipo_rtti(void) { return &Zorba_Tipo_definicaoRtti.rtti; }
const ZDefinicaoRtti *Zorba_Operacao_rtti(void) { return &Zorba_Operacao_definicaoRtti.rtti; }
const ZDefinicaoRtti *Zorba_TipoBIN_rtti(void) { return &kTipoBIN.rtti; }
const ZDefinicaoRtti *Zorba_TipoDATAC_rtti(void) { return &kTipoDATAC.rtti; }
const ZDefinicaoRtti *Zorba_TipoHORAC_rtti(void) { return &kTipoHORAC.rtti; }
const ZDefinicaoRtti *Zorba_TipoQTDE3_rtti(void) { return &kTipoQTDE3.rtti; }
const ZDefinicaoRtti *Zorba_TipoId_rtti(void) { return &kTipoId.rtti; }
const ZDefinicaoRtti *Zorba_TipoSenha_rtti(void) { return &kTipoSenha.rtti; }
const ZDefinicaoRtti *Zorba_TipoAutorizacao_rtti(void) { return &kTipoAutorizacao.rtti; }
const ZDefinicaoRtti *Zorba_TipoEscolhaMultipla_rtti(void) { return &kTipoEscolha.rtti; }

// ---- operation ----

Zorba_Variavel *Zorba_Operacao_criaVariavel(Zorba_Operacao *o, const char *nome, Zorba_Tipo *tipo, void *endereco,
                                            int tamanho) {
    // A name already in use returns the existing variable untouched, and the type, address and
    // size given here are then ignored.
    Zorba_Variavel *existente = Zorba_Operacao_recuperaVariavel(o, nome);
    if (existente != nullptr) return existente;
    // Without an address, storage comes from the operation's area, which is made and zeroed the
    // first time it is needed.
    if (endereco == nullptr) {
        if (o->area == nullptr) {
            o->area = static_cast<unsigned char *>(ZalocaMemoria(ZORBA_AREA));
            std::memset(o->area, 0, ZORBA_AREA);
        }
        // Bump allocation: with areaUsada 10 and tamanho 4, the variable gets area+10 and
        // areaUsada becomes 14. A negative size, or one that would run past ZORBA_AREA, throws.
        if (tamanho < 0 || o->areaUsada + tamanho > ZORBA_AREA)
            ZSOAP_THROW(ZExcSoap_rtti, "Nova vari\xE1vel da opera\xE7\xE3o n\xE3o coube na \xE1rea pr\xE9-alocada.");
        endereco = o->area + o->areaUsada;
        o->areaUsada += tamanho;
    }
    return nova_variavel(o, nome, tipo, static_cast<unsigned char *>(endereco), tamanho);
}

// Linear search in creation order where the first match wins; a null name finds nothing.
Zorba_Variavel *Zorba_Operacao_recuperaVariavel(Zorba_Operacao *o, const char *nome) {
    if (nome == nullptr) return nullptr;
    for (ZVetorIt it = ZVetor_inicio(o->variaveis); it != ZVetor_fim(o->variaveis); ZVetorIt_anda(&it)) {
        Zorba_Variavel *v = static_cast<Zorba_Variavel *>(*it);
        if (v->entidade.nome != nullptr && std::strcmp(v->entidade.nome, nome) == 0) return v;
    }
    return nullptr;
}

// Same lookup, but an unknown name is an error instead of null.
Zorba_Variavel *Zorba_Operacao_getVariavel(Zorba_Operacao *o, const char *nome) {
    Zorba_Variavel *v = Zorba_Operacao_recuperaVariavel(o, nome);
    if (v == nullptr) ZSOAP_THROW(ZExc_rtti, "Vari\xE1vel desconhecida.");
    return v;
}

Zorba_Botao *Zorba_Operacao_criaBotao(Zorba_Operacao *o, const char *nome, const char *titulo) {
    Zorba_Botao *volatile b = nullptr;
    ZContextoTry t;
    ZTRY(t) {
        ZalocaObjeto((void *)&b, Zorba_Botao_rtti);
        Zorba_Entidade_setNome(&b->entidade, nome);
        Zorba_Botao_setTitulo(b, titulo);
        ZVetor_poe(o->botoes, b);
    }
    // On failure the partly built button is freed before rethrowing.
    ZCATCH(t, ZExc_rtti) {
        ZliberaObjeto(b);
        ZContextoTry_rethrow();
    }
    ZTRY_FIM(t);
    return b;
}

const char *Zorba_Operacao_setTitulo(Zorba_Operacao *o, const char *titulo) {
    troca_texto(&o->titulo, titulo);
    return o->titulo;
}
const char *Zorba_Operacao_getTitulo(Zorba_Operacao *o) { return o->titulo; }

Zorba_Variavel *Zorba_Operacao_focaEm(Zorba_Operacao *o, Zorba_Variavel *v) {
    o->foco = v;
    return v;
}

void Zorba_Operacao_guardaMensagem(Zorba_Operacao *o, const char *texto) {
    // Messages are kept as keys with no value; a null text is ignored.
    if (texto != nullptr) ZMapa_guarda(o->mensagens, texto, nullptr);
}

// Answers 1 when the text was stored by guardaMensagem, and 0 otherwise or for null.
int Zorba_Operacao_temMensagem(Zorba_Operacao *o, const char *texto) {
    return texto != nullptr && ZMapa_busca(o->mensagens, texto) != nullptr ? 1 : 0;
}

void Zorba_Operacao_clear(Zorba_Operacao *o) {
    // New empty containers first: a failure to make them leaves the form as it was.
    ZVetor *volatile variaveis = nullptr;
    ZVetor *volatile botoes = nullptr;
    ZMapa *volatile mensagens = nullptr;
    ZContextoTry t;
    ZTRY(t) {
        ZalocaObjeto((void *)&variaveis, ZVetorQueDestroi_rtti);
        ZalocaObjeto((void *)&botoes, ZVetorQueDestroi_rtti);
        ZalocaObjeto((void *)&mensagens, ZMapa_rtti);
    }
    ZCATCH(t, ZExc_rtti) {
        ZliberaObjeto(variaveis);
        ZliberaObjeto(botoes);
        ZliberaObjeto(mensagens);
        ZContextoTry_rethrow();
    }
    ZTRY_FIM(t);
    // The swap happens only after all three allocations succeeded. foco is cleared because it
    // pointed into the old vector. areaUsada restarts, so new variables reuse the area from its
    // start without zeroing it again.
    ZVetor *velhas = o->variaveis;
    ZVetor *velhos = o->botoes;
    ZMapa *velhasMensagens = o->mensagens;
    o->variaveis = variaveis;
    o->botoes = botoes;
    o->mensagens = mensagens;
    o->foco = nullptr;
    o->areaUsada = 0;
    // The old containers are freed only once the operation already points at the new ones. Title,
    // enabled peripherals, area and popup answers stay as they were.
    ZliberaObjeto(velhas);
    ZliberaObjeto(velhos);
    ZliberaObjeto(velhasMensagens);
}

void Zorba_Operacao_habilitaPeriferico(Zorba_Operacao *o, Zorba_Periferico *p) {
    // A null peripheral clears the set of enabled peripherals instead of adding one.
    if (p == nullptr)
        ZSet_clear(o->perifericosHabilitados);
    else
        ZSet_poe(o->perifericosHabilitados, p);
}

void Zorba_Operacao_trataCampos(Zorba_Operacao *o) {
    // Dispatches through the operation's descriptor; an empty slot counts as a pure virtual call.
    void (*slot)(Zorba_Operacao *) = pvsoapsrv::descritor<ZDefinicaoRttiOperacao>(o)->trataCampos;
    if (slot == nullptr) ZchamouFuncaoVirtualPura();
    slot(o);
}

void Zorba_Operacao_carregaDaRequisicao(Zorba_Operacao *o, ZNo *requisicao) {
    // A request without children loads nothing.
    ZVetor *campos = ZNo_getFilhos(requisicao);
    if (campos == nullptr) return;
    for (ZVetorIt it = ZVetor_inicio(campos); it != ZVetor_fim(campos); ZVetorIt_anda(&it)) {
        ZNo *campo = static_cast<ZNo *>(*it);
        // Only children named "campo" are read; other children are skipped.
        if (campo->nome == nullptr || std::strcmp(campo->nome, "campo") != 0) continue;
        const char *nome = ZNo_getAtributo(campo, "nome");
        if (nome == nullptr) ZSOAP_THROW(ZExcSoap_rtti, "Faltou atributo nome na tag campo.");
        Zorba_Variavel *v = Zorba_Operacao_recuperaVariavel(o, nome);
        // An unknown field fails the whole request, but fields read before it keep their new
        // values.
        if (v == nullptr) {
            ZContextoTry_printf("N\xE3o existe o campo \"%s\".", nome);
            ZSOAP_THROW(ZExcSoap_rtti, nullptr);
        }
        Zorba_Variavel_leDeZNo(v, campo);
        // A field just read from the client is marked unused, so it is written back in the answer
        // only if something marks it used again.
        Zorba_Variavel_desmarcaUsada(v);
    }
}

void Zorba_Operacao_descarregaNaResposta(Zorba_Operacao *o, ZNo *resposta) {
    for (ZVetorIt it = ZVetor_inicio(o->variaveis); it != ZVetor_fim(o->variaveis); ZVetorIt_anda(&it)) {
        Zorba_Variavel *v = static_cast<Zorba_Variavel *>(*it);
        // Only variables marked used appear in the answer, in creation order.
        if (v->usada == 0) continue;
        ZNo *campo = ZNo_criaDescendente(resposta, "campo");
        if (v->descricao != nullptr) ZNo_setString(campo, "descricao", v->descricao);
        ZNo_setAtributo(campo, "nome", v->entidade.nome);
        // Every field gets the same style attribute, whatever its type.
        ZNo_setAtributo(campo, "estilo", "CampoSenha");
        Zorba_Variavel_gravaEmZNo(v, campo);
        // The focused variable is named in the answer only if it is also marked used.
        if (v == o->foco) ZNo_setString(resposta, "focado", v->entidade.nome);
    }
    for (ZVetorIt it = ZVetor_inicio(o->botoes); it != ZVetor_fim(o->botoes); ZVetorIt_anda(&it)) {
        Zorba_Botao *b = static_cast<Zorba_Botao *>(*it);
        ZNo *botao = ZNo_criaDescendente(resposta, "botao");
        ZNo_setAtributo(botao, "nomeDaOperacao", b->entidade.nome);
        ZNo_setAtributo(botao, "titulo", b->titulo);
        ZNo_setAtributo(botao, "estilo", "BotaoAbertura");
    }
    ZNo_setString(resposta, "estilo", "DialogoPadrao");
}

void Zorba_Operacao_esperaCondicao(Zorba_Operacao *o) {
    Zorba_Condicao *c = condicao(o);
    pthread_mutex_lock(&c->mutex);
    // A saved signal is consumed without blocking.
    if (c->guardados > 0) {
        --c->guardados;
    } else {
        // The loop waits for the generation to move past the one seen on entry. This ignores
        // spurious wakeups and lets one signal release every current waiter.
        const unsigned int geracao = c->geracao;
        ++c->esperando;
        while (c->geracao == geracao) pthread_cond_wait(&c->condicao, &c->mutex);
        --c->esperando;
    }
    pthread_mutex_unlock(&c->mutex);
}

void Zorba_Operacao_sinalizaCondicao(Zorba_Operacao *o) {
    Zorba_Condicao *c = condicao(o);
    pthread_mutex_lock(&c->mutex);
    // With waiters present, one signal wakes all of them; with none, it is saved for the next
    // wait. For example, two signals with no waiter leave guardados at 2, and the next two waits
    // return at once. One signal with three waiters releases all three and saves nothing.
    if (c->esperando > 0) {
        ++c->geracao;
        pthread_cond_broadcast(&c->condicao);
    } else {
        ++c->guardados;
    }
    pthread_mutex_unlock(&c->mutex);
}

const char *Zorba_Operacao_setRespostaDoPopup(Zorba_Operacao *o, const char *chave, const char *texto) {
    // A null key stores nothing and answers null.
    if (chave == nullptr) return nullptr;
    // A zero result from ZDIC_guarda is treated as an allocation failure only when a text was
    // given.
    if (ZDIC_guarda(o->respostasDoPopup, chave, texto) == 0 && texto != nullptr)
        ZSOAP_THROW(ZExc_rtti, "Falha alocando mem\xF3ria.");
    // Answers with the value read back from the dictionary after storing.
    return ZDIC_recupera(o->respostasDoPopup, chave);
}

const char *Zorba_Operacao_getRespostaDoPopup(Zorba_Operacao *o, const char *chave) {
    return chave != nullptr ? ZDIC_recupera(o->respostasDoPopup, chave) : nullptr;
}

// ---- variable ----

Zorba_Tipo *Zorba_Variavel_setTipo(Zorba_Variavel *v, Zorba_Tipo *t) { return v->tipo = t; }
Zorba_Tipo *Zorba_Variavel_getTipo(Zorba_Variavel *v) { return v->tipo; }
void *Zorba_Variavel_setEndereco(Zorba_Variavel *v, void *endereco) {
    v->endereco = static_cast<unsigned char *>(endereco);
    return endereco;
}
void *Zorba_Variavel_getEndereco(Zorba_Variavel *v) { return v->endereco; }
// Only the field changes; the bytes at endereco are neither resized nor moved.
int Zorba_Variavel_setTamanho(Zorba_Variavel *v, int tamanho) { return v->tamanho = tamanho; }
int Zorba_Variavel_getTamanho(Zorba_Variavel *v) { return v->tamanho; }
int Zorba_Variavel_setSomenteLeitura(Zorba_Variavel *v, int sim) { return v->somenteLeitura = sim; }
int Zorba_Variavel_getSomenteLeitura(Zorba_Variavel *v) { return v->somenteLeitura; }
int Zorba_Variavel_setRequerValidacao(Zorba_Variavel *v, int sim) { return v->requerValidacao = sim; }
int Zorba_Variavel_getRequerValidacao(Zorba_Variavel *v) { return v->requerValidacao; }
const char *Zorba_Variavel_setTitulo(Zorba_Variavel *v, const char *titulo) {
    troca_texto(&v->titulo, titulo);
    return v->titulo;
}
const char *Zorba_Variavel_getTitulo(Zorba_Variavel *v) { return v->titulo; }
const char *Zorba_Variavel_setDescricao(Zorba_Variavel *v, const char *descricao) {
    troca_texto(&v->descricao, descricao);
    return v->descricao;
}
const char *Zorba_Variavel_getDescricao(Zorba_Variavel *v) { return v->descricao; }
Zorba_Periferico *Zorba_Variavel_setPerifericoUtilizado(Zorba_Variavel *v, Zorba_Periferico *p) {
    return v->perifericoUtilizado = p;
}
Zorba_Periferico *Zorba_Variavel_getPerifericoUtilizado(Zorba_Variavel *v) { return v->perifericoUtilizado; }
int Zorba_Variavel_setCaracteresAntesDaVirgula(Zorba_Variavel *v, int n) { return v->caracteresAntesDaVirgula = n; }
int Zorba_Variavel_getCaracteresAntesDaVirgula(Zorba_Variavel *v) { return v->caracteresAntesDaVirgula; }
int Zorba_Variavel_setCaracteresDepoisDaVirgula(Zorba_Variavel *v, int n) { return v->caracteresDepoisDaVirgula = n; }
int Zorba_Variavel_getCaracteresDepoisDaVirgula(Zorba_Variavel *v) { return v->caracteresDepoisDaVirgula; }
const char *Zorba_Variavel_setOpcaoEscolhida(Zorba_Variavel *v, const char *chave) {
    troca_texto(&v->opcaoEscolhida, chave);
    return v->opcaoEscolhida;
}
const char *Zorba_Variavel_getOpcaoEscolhida(Zorba_Variavel *v) { return v->opcaoEscolhida; }
// usada decides whether descarregaNaResposta writes the variable, and carregaDaRequisicao clears
// it for every field it reads.
void Zorba_Variavel_marcaUsada(Zorba_Variavel *v) { v->usada = 1; }
void Zorba_Variavel_desmarcaUsada(Zorba_Variavel *v) { v->usada = 0; }
int Zorba_Variavel_foiUsada(Zorba_Variavel *v) { return v->usada; }

void Zorba_Variavel_incluiPeriferico(Zorba_Variavel *v, Zorba_Periferico *p) {
    // The set is created on first use.
    if (v->perifericos == nullptr) ZalocaObjeto(&v->perifericos, ZSet_rtti);
    ZSet_poe(v->perifericos, p);
}

void Zorba_Variavel_incluiPerifericos(Zorba_Variavel *v, ZSet *perifericos) {
    if (perifericos == nullptr) return;
    // Adds each enabled peripheral one by one; a null set adds nothing.
    for (ZSetIt it = ZSet_inicio(perifericos); it != ZSet_fim(perifericos); ZSetIt_anda(&it))
        Zorba_Variavel_incluiPeriferico(v, reinterpret_cast<Zorba_Periferico *>(*it));
}

void Zorba_Variavel_acrescentaOpcao(Zorba_Variavel *v, const char *chave, const char *texto) {
    // The vector is made when the first option is added.
    if (v->opcoes == nullptr) ZalocaObjeto(&v->opcoes, ZVetor_rtti);
    // Volatile so the catch block sees it. Key and text start null, so the catch frees only what
    // was duplicated before the failure.
    Zorba_Opcao *volatile o = static_cast<Zorba_Opcao *>(ZalocaMemoria(sizeof(Zorba_Opcao)));
    o->chave = o->texto = nullptr;
    ZContextoTry t;
    ZTRY(t) {
        o->chave = ZduplicaString(chave);
        o->texto = ZduplicaString(texto);
        ZVetor_poe(v->opcoes, o);
    }
    ZCATCH(t, ZExc_rtti) {
        ZliberaMemoria(o->chave);
        ZliberaMemoria(o->texto);
        ZliberaMemoria(o);
        ZContextoTry_rethrow();
    }
    ZTRY_FIM(t);
}

void Zorba_Variavel_leDeZNo(Zorba_Variavel *v, ZNo *no) {
    // A missing or unknown peripheral name sets perifericoUtilizado to null.
    v->perifericoUtilizado = Zorba_Periferico_getPeriferico(ZNo_getAtributo(no, "periferico"));
    Zorba_Variavel_setOpcaoEscolhida(v, ZNo_getAtributo(no, "opcao"));
    // The type's reader runs last and may throw; by then the peripheral and the chosen option are
    // already updated.
    Zorba_Tipo_leDeZNo(v->tipo, v, no);
}

void Zorba_Variavel_gravaEmZNo(Zorba_Variavel *v, ZNo *no) {
    // The type writer goes first and sets the value and tipo; the flags and the title follow as
    // attributes.
    Zorba_Tipo_gravaEmZNo(v->tipo, v, no);
    ZNo_setAtributo(no, "somenteLeitura", verdade(v->somenteLeitura));
    ZNo_setAtributo(no, "requerValidacao", verdade(v->requerValidacao));
    if (v->titulo != nullptr) ZNo_setAtributo(no, "titulo", v->titulo);
    // Each peripheral the variable accepts is written by name under "periferico".
    if (v->perifericos != nullptr)
        for (ZSetIt it = ZSet_inicio(v->perifericos); it != ZSet_fim(v->perifericos); ZSetIt_anda(&it))
            ZNo_setString(no, "periferico", reinterpret_cast<Zorba_Periferico *>(*it)->entidade.nome);
    if (v->opcoes != nullptr)
        for (ZVetorIt it = ZVetor_inicio(v->opcoes); it != ZVetor_fim(v->opcoes); ZVetorIt_anda(&it)) {
            const Zorba_Opcao *o = static_cast<const Zorba_Opcao *>(*it);
            // Each option becomes its own "opcao" child holding its key and text.
            ZNo *opcao = ZNo_criaDescendente(no, "opcao");
            ZNo_setString(opcao, "chave", o->chave);
            ZNo_setString(opcao, "texto", o->texto);
        }
}

// ---- entity, button, peripheral, type ----

const char *Zorba_Entidade_setNome(Zorba_Entidade *e, const char *nome) {
    troca_texto(&e->nome, nome);
    return e->nome;
}
const char *Zorba_Entidade_getNome(Zorba_Entidade *e) { return e->nome; }
const char *Zorba_Entidade_setModulo(Zorba_Entidade *e, const char *modulo) {
    troca_texto(&e->modulo, modulo);
    return e->modulo;
}
const char *Zorba_Entidade_getModulo(Zorba_Entidade *e) { return e->modulo; }
int Zorba_Entidade_setNumeroDaLinha(Zorba_Entidade *e, int linha) { return e->numeroDaLinha = linha; }
int Zorba_Entidade_getNumeroDaLinha(Zorba_Entidade *e) { return e->numeroDaLinha; }

const char *Zorba_Botao_setTitulo(Zorba_Botao *b, const char *titulo) {
    troca_texto(&b->titulo, titulo);
    return b->titulo;
}
const char *Zorba_Botao_getTitulo(Zorba_Botao *b) { return b->titulo; }

int Zorba_Periferico_getCodigo(Zorba_Periferico *p) { return p->codigo; }
int Zorba_Periferico_getFinalizadora(Zorba_Periferico *p) { return p->finalizadora; }
int Zorba_Periferico_setFinalizadora(Zorba_Periferico *p, int finalizadora) { return p->finalizadora = finalizadora; }

// Exact, case-sensitive match against the six names of kPerifericos; the peripheral is made on
// first request.
Zorba_Periferico *Zorba_Periferico_getPeriferico(const char *nome) {
    if (nome == nullptr) return nullptr;
    for (int i = 0; i < 6; ++i)
        if (std::strcmp(nome, kPerifericos[i].nome) == 0) return periferico(i);
    return nullptr;
}

// Each getter uses its index in kPerifericos, so repeated calls return the same object.
Zorba_Periferico *Zorba_Periferico_getTECLADO(void) { return periferico(0); }
Zorba_Periferico *Zorba_Periferico_getCMC7(void) { return periferico(1); }
Zorba_Periferico *Zorba_Periferico_getMAGNETICO(void) { return periferico(2); }
Zorba_Periferico *Zorba_Periferico_getOPTICO(void) { return periferico(3); }
Zorba_Periferico *Zorba_Periferico_getPIN(void) { return periferico(4); }
Zorba_Periferico *Zorba_Periferico_getTOUCH(void) { return periferico(5); }

void Zorba_Tipo_leDeZNo(Zorba_Tipo *t, Zorba_Variavel *v, ZNo *no) {
    // A variable without a type counts as a pure virtual call rather than a null dereference.
    if (t == nullptr) ZchamouFuncaoVirtualPura();
    pvsoapsrv::descritor<ZDefinicaoRttiTipo>(t)->leDeZNo(t, v, no);
}

void Zorba_Tipo_gravaEmZNo(Zorba_Tipo *t, Zorba_Variavel *v, ZNo *no) {
    if (t == nullptr) ZchamouFuncaoVirtualPura();
    pvsoapsrv::descritor<ZDefinicaoRttiTipo>(t)->gravaEmZNo(t, v, no);
}

// Indices match the tipos slots, and each call after the first returns the same object.
Zorba_Tipo *Zorba_Tipo_getTipoBIN(void) { return tipo(0, Zorba_TipoBIN_rtti); }
Zorba_Tipo *Zorba_Tipo_getTipoDATAC(void) { return tipo(1, Zorba_TipoDATAC_rtti); }
Zorba_Tipo *Zorba_Tipo_getTipoHORAC(void) { return tipo(2, Zorba_TipoHORAC_rtti); }
Zorba_Tipo *Zorba_Tipo_getTipoQTDE3(void) { return tipo(3, Zorba_TipoQTDE3_rtti); }
Zorba_Tipo *Zorba_Tipo_getTipoId(void) { return tipo(4, Zorba_TipoId_rtti); }
Zorba_Tipo *Zorba_Tipo_getTipoSenha(void) { return tipo(5, Zorba_TipoSenha_rtti); }
Zorba_Tipo *Zorba_Tipo_getTipoAutorizacao(void) { return tipo(6, Zorba_TipoAutorizacao_rtti); }
Zorba_Tipo *Zorba_Tipo_getTipoEscolhaMultipla(void) { return tipo(7, Zorba_TipoEscolhaMultipla_rtti); }
