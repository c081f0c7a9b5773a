// Exceptions by non-local jump: the per-thread record, try blocks, throws and the descriptions of the last
// exception. Nothing here may hold a C++ object with a destructor across a jump.
#include "obj_internal.h"

#include <execinfo.h>
#include <netdb.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "pvlog.h"

#define ZOB_FONTE "ZExc"

// Per-thread state: the chain of open try blocks starting at atual, and the class, place, message,
// errno values, code and stack frames of the last exception. pendente tells whether that exception
// still awaits a catch.
__thread ZControleGeral controleGeral;

namespace {

constexpr size_t kMaxMensagem = ZCONTROLE_TAM_MENSAGEM - 2;  // 2,046 characters

const ZDefinicaoRtti kZExc = {ZOb_rtti, "ZExc", 0, nullptr, nullptr};
const ZDefinicaoRtti kVirtualPura = {ZExc_rtti, "ZExcChamouVirtualPura", 0, nullptr, nullptr};
const ZDefinicaoRtti kCodigo = {ZExc_rtti, "ZExcCodigo", 0, nullptr, nullptr};
const ZDefinicaoRtti kRede = {ZExc_rtti, "ZExcRede", 0, nullptr, nullptr};
const ZDefinicaoRtti kNaoImplementado = {ZExc_rtti, "ZExcNaoImplementado", 0, nullptr, nullptr};
const ZDefinicaoRtti kIOError = {ZExc_rtti, "ZExcIOError", 0, nullptr, nullptr};

// The first backtrace loads the unwinder (and allocates); a throw must find it loaded already.
bool aquece_backtrace() {
    void *quadro[2];
    backtrace(quadro, 2);
    return true;
}

// An unlinked block points at itself, so desvincula can be called again and again from
// voltaContexto, catch and finaliza.
bool desvinculado(const ZContextoTry *ctx) { return ctx->anterior == ctx; }

void desvincula(ZContextoTry *ctx) {
    if (desvinculado(ctx)) return;
    // Restores the enclosing block as the innermost one and releases the objects allocated for
    // this block. The vector is detached first, so the block no longer refers to it during the
    // release.
    controleGeral.atual = ctx->anterior;
    ctx->anterior = ctx;  // the mark of an unlinked block, also when the enclosing one was null
    ZVetor *automaticos = ctx->automaticos;
    ctx->automaticos = nullptr;
    ZliberaObjeto(automaticos);
}

// Appends to the message but never lets it pass kMaxMensagem characters: with 2,040 already
// stored, a 10-character text adds only 6. Texts from successive throws accumulate until
// ZContextoTry_finaliza clears the message.
void acrescenta(const char *texto) {
    char *m = controleGeral.mensagem;
    const size_t n = std::strlen(m);
    if (n >= kMaxMensagem) return;
    size_t k = std::strlen(texto);
    if (k > kMaxMensagem - n) k = kMaxMensagem - n;
    std::memcpy(m + n, texto, k);
    m[n + k] = '\0';
}

const char *nome_da_classe() {
    return controleGeral.classe != nullptr ? pvobj::txt(controleGeral.classe->nome) : "(null)";
}

// An exception with no block to go to ends the process, after saying what it was.
[[noreturn]] void sem_destino() {
    const ZControleGeral &c = controleGeral;
    ZObLOG_print("Excecao %s em %s(%d):%s (errno=%d,erroRede=%d).", nome_da_classe(), pvobj::txt(c.arquivo), c.linha,
                 c.mensagem, c.erro, c.erroRede);
    std::fprintf(stderr, "Excecao %s em %s(%d):%s (errno=%d,erroRede=%d): nenhum bloco try aberto.\n",
                 nome_da_classe(), pvobj::txt(c.arquivo), c.linha, c.mensagem, c.erro, c.erroRede);
    backtrace_symbols_fd(c.frames, c.nFrames, 2);
    std::abort();
}

[[noreturn]] void salta() {
    // Jumps to the saved point of the innermost open block with value 1; when no block is open,
    // the process ends.
    ZContextoTry *alvo = controleGeral.atual;
    if (alvo == nullptr) sem_destino();
    longjmp(alvo->salto, 1);
}

}  // namespace

const ZDefinicaoRtti *ZExc_rtti(void) { return &kZExc; }
const ZDefinicaoRtti *ZExcChamouVirtualPura_rtti(void) { return &kVirtualPura; }
const ZDefinicaoRtti *ZExcCodigo_rtti(void) { return &kCodigo; }
const ZDefinicaoRtti *ZExcRede_rtti(void) { return &kRede; }
const ZDefinicaoRtti *ZExcNaoImplementado_rtti(void) { return &kNaoImplementado; }
const ZDefinicaoRtti *ZExcIOError_rtti(void) { return &kIOError; }

void ZContextoTry_inicia(ZContextoTry *ctx) {
    static const bool aquecido = aquece_backtrace();
    (void)aquecido;
    // Links the block as the innermost one. Blocks must be unlinked in the reverse order of
    // opening, because unlinking restores whatever block was current when this one began.
    ctx->anterior = controleGeral.atual;
    ctx->automaticos = nullptr;
    controleGeral.atual = ctx;
}

void ZContextoTry_voltaContexto(ZContextoTry *ctx) { desvincula(ctx); }

int ZContextoTry_catch(ZContextoTry *ctx, ZRtti rtti) {
    desvincula(ctx);
    // A block with nothing pending, or one asked for no class, catches nothing.
    if (controleGeral.pendente == 0 || rtti == nullptr) return 0;
    const ZDefinicaoRtti *procurado = rtti();
    // Walks the thrown class and then its bases, so a thrown ZExcCodigo matches a catch of
    // ZExcCodigo or of ZExc. A match clears pendente, so finaliza stops propagating.
    for (const ZDefinicaoRtti *d = controleGeral.classe; d != nullptr; d = d->base != nullptr ? d->base() : nullptr) {
        if (d == procurado) {
            controleGeral.pendente = 0;
            return 1;
        }
    }
    return 0;
}

void ZContextoTry_finaliza(ZContextoTry *ctx) {
    desvincula(ctx);
    // An exception still pending after the block is unlinked jumps on to the enclosing block. The
    // message is cleared only when there is no exception left pending.
    if (controleGeral.pendente != 0) salta();
    controleGeral.mensagem[0] = '\0';
}

// Only marks the exception as pending again; the jump itself happens in the block's
// ZContextoTry_finaliza.
void ZContextoTry_rethrow(void) { controleGeral.pendente = 1; }

void ZContextoTry_throw(ZRtti rtti, const char *texto, const char *arquivo, int linha) {
    // errno is read first, before any later call here can change it.
    const int erro = errno;
    ZControleGeral &c = controleGeral;
    // A null class throws a plain ZExc.
    c.classe = rtti != nullptr ? rtti() : ZExc_rtti();
    c.arquivo = arquivo;
    c.linha = linha;
    c.pendente = 1;
    c.erro = erro;
    if (texto != nullptr) acrescenta(texto);
    c.erroRede = h_errno;
    c.nFrames = backtrace(c.frames, ZCONTROLE_MAX_FRAMES);
    salta();
}

void ZContextoTry_throwCodigo(int codigo, const char *texto, const char *arquivo, int linha) {
    controleGeral.codigo = codigo;
    ZContextoTry_throw(ZExcCodigo_rtti, texto, arquivo, linha);
}

void ZContextoTry_setCodigo(int codigo) { controleGeral.codigo = codigo; }

int ZContextoTry_getCodigo(void) { return controleGeral.codigo; }

int ZContextoTry_printf(const char *formato, ...) {
    char *m = controleGeral.mensagem;
    const size_t n = std::strlen(m);
    // The room counts the terminator, so the value returned is the number of characters actually
    // added. With 2,040 stored, espaco is 7, and a 20-character expansion adds 6 and returns 6.
    const size_t espaco = kMaxMensagem + 1 - n;  // 2,047 minus the current length
    va_list args;
    va_start(args, formato);
    const int r = std::vsnprintf(m + n, espaco, formato, args);
    va_end(args);
    if (r < 0) {
        // On a format error, any partial output is cut off.
        m[n] = '\0';
        return 0;
    }
    return static_cast<size_t>(r) < espaco ? r : static_cast<int>(espaco - 1);
}

void *ZContextoTry_alocaObjetoAutomatico(ZContextoTry *ctx, ZRtti rtti) {
    // The object is owned by ctx's vector and is released when that block is unlinked. If the
    // object cannot be stored, it is released here and the exception goes on through finaliza.
    if (ctx->automaticos == nullptr) ZalocaObjeto(&ctx->automaticos, ZVetorQueDestroi_rtti);
    void *volatile obj = nullptr;
    volatile int guardado = 0;
    ZContextoTry t;
    ZTRY(t) {
        ZalocaObjeto((void *)&obj, rtti);
        ZVetor_poe(ctx->automaticos, obj);
        guardado = 1;
    }
    ZContextoTry_voltaContexto(&t);
    if (guardado == 0) ZliberaObjeto(obj);
    ZContextoTry_finaliza(&t);
    return obj;
}

void ZExc_descreve_no_log(void) {
    const ZControleGeral &c = controleGeral;
    ZObLOG_masc_print(ZOBLOG_EXCECAO, "Excecao %s em %s(%d):%s (errno=%d,erroRede=%d).", nome_da_classe(),
                      pvobj::txt(c.arquivo), c.linha, c.mensagem, c.erro, c.erroRede);
    // The stack lines are written only when the ZOBLOG_PILHA bit is set as well.
    if (!pvobj::log_ativo(ZOBLOG_PILHA) || c.nFrames <= 0) return;
    char **simbolos = backtrace_symbols(c.frames, c.nFrames);
    if (simbolos == nullptr) return;
    for (int i = 0; i < c.nFrames; ++i) ZObLOG_masc_print(ZOBLOG_PILHA, "\t%s", pvobj::txt(simbolos[i]));
    std::free(simbolos);
}

void ZExc_descreveEmStream(ZStream *s) {
    const ZControleGeral &c = controleGeral;
    ZStream_printf(s, "Exce\xE7\xE3o %s em %s:%d (errno = %d):%s\n", nome_da_classe(), pvobj::txt(c.arquivo), c.linha,
                   c.erro, c.mensagem);
    if (c.nFrames <= 0) return;
    char **simbolos = backtrace_symbols(c.frames, c.nFrames);
    if (simbolos == nullptr) return;
    // The lines go in through a block of our own, so that a failing stream cannot lose the symbols' block.
    ZContextoTry t;
    ZTRY(t) {
        for (int i = 0; i < c.nFrames; ++i) ZStream_printf(s, "%s\n", pvobj::txt(simbolos[i]));
    }
    ZContextoTry_voltaContexto(&t);
    std::free(simbolos);
    ZContextoTry_finaliza(&t);
}

void ZExc_descreveEmLogGen(struct LOGGEN_DEF *log) {
    // Builds the whole description in a temporary stream and writes it with a single LOGGEN_puts;
    // the stream is released whether or not that call throws.
    ZStream *volatile s = nullptr;
    ZContextoTry t;
    ZTRY(t) {
        ZalocaObjeto((void *)&s, ZStream_rtti);
        ZExc_descreveEmStream(s);
        LOGGEN_puts(log, pvobj::txt(ZStream_str(s)));
    }
    ZContextoTry_voltaContexto(&t);
    ZliberaObjeto(s);
    s = nullptr;
    ZContextoTry_finaliza(&t);
}
