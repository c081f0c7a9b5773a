// The engine's exports: the handle, the start of a sale with its item lists, item entry, the end of a sale by
// promotion type, and the readers of the context.
#include "pvpromo.h"

#include "comum.h"
#include "contexto.h"
#include "pvvalue.h"

#if !defined(PVPROMO_SO_PIN)
#include "codigo_sms.h"
#include "pvpromosms.h"
#endif

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

namespace pvpromo {

// Parses leading decimal digits with strtoll and clamps to the int32_t range, so "99999999999"
// gives INT32_MAX, "12abc" gives 12, and NULL or non-numeric text gives 0.
int32_t inteiro(const char *texto) {
    if (texto == nullptr) return 0;
    const long long v = std::strtoll(texto, nullptr, 10);
    return static_cast<int32_t>(v < INT32_MIN ? INT32_MIN : v > INT32_MAX ? INT32_MAX : v);
}

int64_t unidades(const uint8_t valor[6]) {
    uint8_t operando[8];
    VALORMi_conv_para_operando(operando, valor);
    uint64_t u = 0;
    // Reads the 8-byte operand as little-endian, with operando[0] as the low byte: {0x10, 0x27, 0,
    // 0, 0, 0, 0, 0} gives 10000.
    for (int i = 7; i >= 0; --i) u = u << 8 | operando[i];
    return static_cast<int64_t>(u);
}

// Copies at most n - 1 characters and always terminates when n > 0, so with n = 30 a longer text
// keeps its first 29 characters; NULL text leaves an empty string.
void copia_cortando(char *destino, size_t n, const char *texto) {
    if (n == 0) return;
    size_t i = 0;
    if (texto != nullptr)
        for (; i + 1 < n && texto[i] != '\0'; ++i) destino[i] = texto[i];
    destino[i] = '\0';
}

// The format consumes numero first, so "RECEIT0=%d." with numero 30 gives "RECEIT0=30." and
// ignores resultado. Setting linha_log is what lets PROMOPUB_pega_linha_a_logar hand the text out.
// The 0 returned lets callers return it directly as "not applied".
int com_linha_de_log(Contexto &c, int32_t resultado, const char *formato, int32_t numero) {
    c.resultado = resultado;
    std::snprintf(c.texto, sizeof c.texto, formato, numero, resultado);
    c.linha_log = 1;
    return 0;
}

// Returns 0 as the not-applied answer, recording only the result code.
int sem_linha_de_log(Contexto &c, int32_t resultado) {
    c.resultado = resultado;
    c.texto[0] = '\0';
    return 0;
}

namespace {

// A null handle, or one never started, yields no context, and every reader falls back on that.
Contexto *contexto(PROMOPUB *h) { return h != nullptr ? static_cast<Contexto *>(h->contexto) : nullptr; }

// A read-only empty text for the readers called without a context.
char *vazio() {
    static const char nada[1] = "";
    // The cast only serves the char * signature of the readers; callers must not write through it.
    return const_cast<char *>(nada);
}

// A text of the context, or the empty text without one.
template <size_t N>
char *aponta(PROMOPUB *h, char (Contexto::*campo)[N]) {
    Contexto *c = contexto(h);
    // The member array decays to a pointer to its first character inside the context.
    return c != nullptr ? c->*campo : vazio();
}

// h must be non-null; both callers check it. Lists with fd -1 were never opened and are skipped.
// free ignores a null receita.
void libera(PROMOPUB *h) {
    Contexto *c = contexto(h);
    if (c != nullptr) {
        for (ListaAberta &l : c->listas)
            if (l.fd >= 0) close(l.fd);
        std::free(c->receita);
        std::free(c);
    }
    h->contexto = nullptr;
    h->tamanho = 0;
}

// A list with at least one whole record, or absent.
ListaAberta abre_lista(const char *nome) {
    // fd -1 marks the list as absent for every later test.
    ListaAberta l{-1, 0};
    const int fd = open(nome, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return l;
    struct stat st;
    // A file under 8 bytes holds no whole record and counts as absent; its descriptor is closed at
    // once.
    if (fstat(fd, &st) != 0 || st.st_size < 8) {
        close(fd);
        return l;
    }
    l.fd = fd;
    // A trailing partial record is dropped: a 20-byte file gives 2 records.
    l.registros = static_cast<int64_t>(st.st_size / 8);
    return l;
}

// The lists of the type; false when its participation list is absent.
bool abre_listas(Contexto &c) {
    switch (c.tipo) {
#if !defined(PVPROMO_SO_PIN)
    case PROMOPUB_NESTLE:
        c.listas[participacao] = abre_lista("NESTLEPR.CFG");
        break;
    case PROMOPUB_DANONE:
        c.listas[participacao] = abre_lista("DANONEPR.CFG");
        break;
    case PROMOPUB_RECEITA:
        c.listas[participacao] = abre_lista("RECEIT0P.CFG");
        break;
#endif
    default: {
        char nome[32];
        // Campaign n is type 10 + n, so type 13 opens "PINCZ03P.CFG", then "PINCZ03E.CFG" and
        // "PINCZ03M.CFG".
        const int campanha = c.tipo - PROMOPUB_PINCODE;
        std::snprintf(nome, sizeof nome, "PINCZ%02d%s%s", campanha, "P", ".CFG");
        c.listas[participacao] = abre_lista(nome);
        // The older build stops after the participation list, leaving the other lists at fd -1.
        if (kAntigo) break;
        std::snprintf(nome, sizeof nome, "PINCZ%02d%s%s", campanha, "E", ".CFG");
        c.listas[exclusao] = abre_lista(nome);
        std::snprintf(nome, sizeof nome, "PINCZ%02d%s%s", campanha, "M", ".CFG");
        c.listas[especial] = abre_lista(nome);
#if defined(PVPROMO_SO_PIN)
        std::snprintf(nome, sizeof nome, "PINCZ%02d%s%s", campanha, "N", ".CFG");
        c.listas[exclusao_n] = abre_lista(nome);
#endif
    }
    }
    // Only the participation list decides; the other lists may be absent.
    return c.listas[participacao].fd >= 0;
}

bool contem(const Contexto &c, Lista l, uint64_t codigo) {
    // The lookup receives the list's descriptor and record count, plus the build flag.
    return lista_contem(c.listas[l].fd, c.listas[l].registros, codigo, !kAntigo);
}

// Type 3 sends every distinct item of the sale, taking part or not.
void guarda_na_receita(Contexto &c, uint64_t codigo) {
    // Only the prescription type has a buffer. Once it is full, later codes are dropped. The
    // duplicate test is a linear scan.
    if (c.receita == nullptr || c.receita_qtde >= c.receita_capacidade) return;
    for (int32_t i = 0; i < c.receita_qtde; ++i)
        if (c.receita[i] == codigo) return;
    c.receita[c.receita_qtde++] = codigo;
}

}  // namespace
}  // namespace pvpromo

using namespace pvpromo;

extern "C" {

// Only clears the fields and frees nothing; PROMOPUB_destroi is the call that releases a context.
PROMOPUB *PROMOPUB_cria(PROMOPUB *h) {
    if (h != nullptr) {
        h->contexto = nullptr;
        h->tamanho = 0;
    }
    return h;
}

void PROMOPUB_destroi(PROMOPUB *h) {
    if (h != nullptr) libera(h);
}

int PROMOPUB_tipo_suportado(int tipo) {
#if !defined(PVPROMO_SO_PIN)
    if (tipo == PROMOPUB_NESTLE || tipo == PROMOPUB_DANONE || tipo == PROMOPUB_RECEITA) return 1;
#endif
    return eh_pincode(tipo) ? 1 : 0;
}

// Any failure leaves the handle without a context, so that a sale without its lists makes no promotion.
int PROMOPUB_inicializou(PROMOPUB *h, int tipo) {
    if (h == nullptr) return 0;
    // Dropping any earlier context first lets one handle serve sale after sale.
    libera(h);
    if (!PROMOPUB_tipo_suportado(tipo)) return 0;
    // calloc zeroes the counts, texts and linha_log. The descriptors are set to -1 because 0 is a
    // valid descriptor that libera would otherwise close.
    Contexto *c = static_cast<Contexto *>(std::calloc(1, sizeof(Contexto)));
    if (c == nullptr) return 0;
    for (ListaAberta &l : c->listas) l.fd = -1;
    // The context is attached before the later steps, so libera can undo a partial setup.
    h->contexto = c;
    h->tamanho = sizeof(Contexto);
    c->tipo = tipo;
    c->marcador = kTodosOsItens;
    if (tipo == PROMOPUB_RECEITA) {
        c->receita = static_cast<uint64_t *>(std::calloc(kCapacidadeReceita, sizeof(uint64_t)));
        if (c->receita == nullptr) {
            libera(h);
            return 0;
        }
        c->receita_capacidade = kCapacidadeReceita;
    }
    if (!abre_listas(*c)) {
        libera(h);
        return 0;
    }
    return 1;
}

void PROMOPUB_guarda_cliente(PROMOPUB *h, const char *cliente) {
    if (Contexto *c = contexto(h)) copia_cortando(c->cliente, sizeof c->cliente, cliente);
}

void PROMOPUB_tipo_venda(PROMOPUB *h, int tipo_venda) {
    if (Contexto *c = contexto(h)) c->tipo_venda = tipo_venda < 0 ? 0 : tipo_venda;
}

int PROMOPUB_item_entra(PROMOPUB *h, int ignorado1, int ignorado2, const char *codigo) {
    (void)ignorado1;
    (void)ignorado2;
    Contexto *c = contexto(h);
    if (c == nullptr) return 0;
    uint8_t b[8] = {};
    // A NULL code leaves the bytes at zero, giving item 0; the bytes are packed little-endian as
    // in unidades.
    if (codigo != nullptr) _ato8(b, codigo);
    uint64_t item = 0;
    for (int i = 7; i >= 0; --i) item = item << 8 | b[i];
    if (c->tipo == PROMOPUB_RECEITA) guarda_na_receita(*c, item);
    // The order is participation, then exclusions, then the special count, so an excluded item is
    // never counted as special.
    if (!contem(*c, participacao, item)) return 0;
    if (!kAntigo) {
#if defined(PVPROMO_SO_PIN)
        if (contem(*c, exclusao_n, item)) return 0;
#endif
        if (contem(*c, exclusao, item)) return 0;
        if (contem(*c, especial, item)) ++c->especiais;
    }
    return 1;
}

int PROMOPUB_tem_sugestao(PROMOPUB *h, const char *quantidade, PROMO_VALOR valor) {
    return PROMOPUB_col_tem_sugestao(h, 40, quantidade, valor);
}

int PROMOPUB_col_tem_sugestao(PROMOPUB *h, int largura, const char *quantidade, PROMO_VALOR valor) {
    Contexto *c = contexto(h);
    // Only pin-code types give suggestions; every other type answers 0 here.
    if (c == nullptr || !eh_pincode(c->tipo)) return 0;
    return sugere(*c, largura, quantidade, valor.valor);
}

int PROMOPUB_aplicou(PROMOPUB *h, int primeiro, int segundo, int terceiro, const char *quantidade,
                     PROMO_VALOR valor) {
    Contexto *c = contexto(h);
    if (c == nullptr) return 0;
    switch (c->tipo) {
#if !defined(PVPROMO_SO_PIN)
    case PROMOPUB_NESTLE:
        // The SMS types write no movement record, so PROMOPUB_aponta_regmov gives "".
        c->regmov[0] = '\0';
        return pvpromosms::aplica(pvpromosms::kNestle, &c->resultado, c->texto, static_cast<uint32_t>(primeiro),
                                  static_cast<uint32_t>(segundo), static_cast<uint32_t>(terceiro), valor.valor,
                                  c->cliente);
    case PROMOPUB_DANONE:
        c->regmov[0] = '\0';
        return PROMODANONE_aplicou(&c->resultado, c->texto, static_cast<uint32_t>(primeiro),
                                   static_cast<uint32_t>(segundo), static_cast<uint32_t>(terceiro), valor,
                                   c->cliente);
    case PROMOPUB_RECEITA:
        return aplica_receita(*c, quantidade, valor.valor);
#endif
    default:
        // The campaign number is the type less 10, as in abre_listas.
        return aplica_pincode(*c, c->tipo - PROMOPUB_PINCODE, primeiro, segundo, terceiro, quantidade, valor.valor);
    }
}

int PROMOPUB_pega_resultado(PROMOPUB *h) {
    const Contexto *c = contexto(h);
    return c != nullptr ? c->resultado : 0;
}

void PROMOPUB_pega_linha_a_logar(PROMOPUB *h, char *buffer, int tamanho) {
    if (buffer == nullptr) return;
    const Contexto *c = contexto(h);
    if (c == nullptr || !c->linha_log || tamanho <= 0) {
        buffer[0] = '\0';
        return;
    }
    const size_t n = static_cast<size_t>(tamanho);
    // Copies up to tamanho characters, then zero-fills through buffer[tamanho]. With tamanho 10
    // and text "abc", bytes 3..10 (8 bytes) become 0. With "RECEIT0=30.", 10 characters are copied
    // and buffer[10] is 0.
    const size_t copiados = strnlen(c->texto, n);
    std::memcpy(buffer, c->texto, copiados);
    std::memset(buffer + copiados, 0, n + 1 - copiados);
}

char *PROMOPUB_aponta_texto(PROMOPUB *h) { return aponta(h, &Contexto::texto); }

int PROMOPUB_ajusta_texto(PROMOPUB *h, int largura) {
    Contexto *c = contexto(h);
    if (c == nullptr) return 0;
    // The count is also kept in the context.
    c->linhas = quebra_linhas(c->texto, largura);
    return c->linhas;
}

char *PROMOPUB_aponta_regmov(PROMOPUB *h) { return aponta(h, &Contexto::regmov); }

#if !defined(PVPROMO_ANTIGO)
char *PROMOPUB_aponta_especifico(PROMOPUB *h) { return aponta(h, &Contexto::especifico); }
char *PROMOPUB_qr_aponta_qrcode(PROMOPUB *h) { return aponta(h, &Contexto::qrcode); }
char *PROMOPUB_qr_aponta_texto_antes(PROMOPUB *h) { return aponta(h, &Contexto::qr_antes); }
char *PROMOPUB_qr_aponta_texto_depois(PROMOPUB *h) { return aponta(h, &Contexto::qr_depois); }
char *PROMOPUB_qr_aponta_texto_confirmacao(PROMOPUB *h) { return aponta(h, &Contexto::qr_confirmacao); }
#endif

int PROMOPUB_pega_parametro(PROMOPUB *h, int numero) {
    // Parameter 1 is answered even without a context.
    if (numero == 1) return 1;
    const Contexto *c = contexto(h);
    if (c == nullptr) return 0;
    if (numero == 2) return eh_pincode(c->tipo) ? 1 : 0;
    // numero 3 reads qr_parametros[0], and the last valid number is 2 + kParametrosQr; the older
    // build always answers 0.
    if (!kAntigo && numero >= 3 && numero < 3 + kParametrosQr) return c->qr_parametros[numero - 3];
    return 0;
}

}  // extern "C"
