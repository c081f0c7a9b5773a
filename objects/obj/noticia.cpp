// ZNoticia, the news record, and its text form "quando=..;onde=..;canal=..;cientes=a,b,;;text\n\r\n".
#include "obj_internal.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#define ZOB_FONTE "ZNoticia"

namespace {

// Longest "name=value" field; the buffer has one more byte for the terminator.
constexpr size_t kMaxCampo = 1023;
constexpr unsigned int kFinal = 3;  // "\n\r\n"

// The copy is made before the old text is freed, so passing the field's own current value works. A
// null text leaves the field null.
void troca(char **campo, const char *texto) {
    char *copia = ZduplicaString(texto);
    ZliberaMemoria(*campo);
    *campo = copia;
}

// The cientes map is made with the record; its keys are the names the record was passed to.
void noticia_constroi(void *eu) { ZalocaObjeto(&static_cast<ZNoticia *>(eu)->cientes, ZMapa_rtti); }

void noticia_destroi(void *eu) {
    ZNoticia *n = static_cast<ZNoticia *>(eu);
    pvobj::objeto_libera_ptr(reinterpret_cast<void **>(&n->cientes));
    ZliberaMemoria(n->onde);
    ZliberaMemoria(n->canal);
    ZliberaMemoria(n->texto);
    n->onde = n->canal = n->texto = nullptr;
}

[[noreturn]] void mal_formada() { ZOB_THROW(ZExc_rtti, "Noticia mal formada."); }

// Splits at the first '=', so "onde=a=b" stores "a=b". quando goes through atoi, so text that is
// not a number gives 0. Unknown names are ignored.
void guarda_campo(ZNoticia *n, char *campo) {
    char *igual = std::strchr(campo, '=');
    if (igual == nullptr) mal_formada();
    *igual = '\0';
    const char *valor = igual + 1;
    if (std::strcmp(campo, "quando") == 0) {
        n->quando = std::atoi(valor);
    } else if (std::strcmp(campo, "onde") == 0) {
        troca(&n->onde, valor);
    } else if (std::strcmp(campo, "canal") == 0) {
        troca(&n->canal, valor);
    } else if (std::strcmp(campo, "cientes") == 0) {
        // Every name followed by ","; a rest after the last "," is ignored.
        char *nome = const_cast<char *>(valor);
        for (char *virgula = std::strchr(nome, ','); virgula != nullptr; virgula = std::strchr(nome, ',')) {
            *virgula = '\0';
            ZNoticia_marcaComoDivulgada(n, nome);
            nome = virgula + 1;
        }
    }
}

}  // namespace

extern "C" const ZDefinicaoRtti ZNoticia_definicaoRtti = {ZOb_rtti, "ZNoticia", sizeof(ZNoticia), noticia_constroi,
                                                          noticia_destroi};

const ZDefinicaoRtti *ZNoticia_rtti(void) { return &ZNoticia_definicaoRtti; }

void ZNoticia_setTexto(ZNoticia *n, const char *texto) { troca(&n->texto, texto); }
const char *ZNoticia_getTexto(ZNoticia *n) { return n->texto; }
void ZNoticia_setCanal(ZNoticia *n, const char *canal) { troca(&n->canal, canal); }
const char *ZNoticia_getCanal(ZNoticia *n) { return n->canal; }
void ZNoticia_setOnde(ZNoticia *n, const char *onde) { troca(&n->onde, onde); }
const char *ZNoticia_getOnde(ZNoticia *n) { return n->onde; }
void ZNoticia_setQuando(ZNoticia *n, int quando) { n->quando = quando; }
int ZNoticia_getQuando(ZNoticia *n) { return n->quando; }

// Formats into a temporary stream, which is freed whether or not formatting throws.
void ZNoticia_vprintf(ZNoticia *n, const char *formato, va_list args) {
    ZStream *volatile s = nullptr;
    ZContextoTry t;
    ZTRY(t) {
        ZalocaObjeto((void *)&s, ZStream_rtti);
        ZStream_vprintf(s, formato, args);
        ZNoticia_setTexto(n, ZStream_str(s));
    }
    ZContextoTry_voltaContexto(&t);
    ZliberaObjeto(s);
    s = nullptr;
    ZContextoTry_finaliza(&t);
}

void ZNoticia_printf(ZNoticia *n, const char *formato, ...) {
    va_list args;
    va_start(args, formato);
    ZNoticia_vprintf(n, formato, args);
    va_end(args);
}

// Besides the names in cientes, the exact onde text counts. Once gravaEmStream has appended
// ":tid", a name without that suffix no longer matches onde.
int ZNoticia_foiDivulgadaPara(ZNoticia *n, const char *nome) {
    if (nome != nullptr && n->onde != nullptr && std::strcmp(nome, n->onde) == 0) return 1;
    return ZMapa_busca(n->cientes, nome) != nullptr ? 1 : 0;
}

void ZNoticia_marcaComoDivulgada(ZNoticia *n, const char *nome) { ZMapa_guarda(n->cientes, nome, nullptr); }

// An onde without ':' is rewritten once as "onde:tid". The extra 16 bytes cover ':', an int of up
// to 11 characters and the terminator. Null fields are written as "(null)", which reads back as
// that text. Example output: "quando=5;onde=a:12;canal=(null);cientes=x,;;hi\n\r\n".
void ZNoticia_gravaEmStream(ZNoticia *n, ZStream *s) {
    if (n->onde != nullptr && std::strchr(n->onde, ':') == nullptr) {
        char *onde = static_cast<char *>(ZalocaMemoria(std::strlen(n->onde) + 16));
        std::sprintf(onde, "%s:%d", n->onde, static_cast<int>(pvobj::tid()));
        ZliberaMemoria(n->onde);
        n->onde = onde;
    }
    ZStream_printf(s, "quando=%d;onde=%s;canal=%s;cientes=", n->quando, pvobj::txt(n->onde), pvobj::txt(n->canal));
    for (ZMapaIt it = ZMapa_inicio(n->cientes); it != ZMapa_fim(n->cientes); ZMapaIt_anda(&it))
        ZStream_printf(s, "%s,", pvobj::txt(ZMapaIt_getChave(it)));
    ZStream_printf(s, ";;%s\n\r\n", pvobj::txt(n->texto));
}

void ZNoticia_leDeStream(ZNoticia *n, ZStream *s) {
    char campo[kMaxCampo + 1];
    for (;;) {
        // A field that starts with ';' is empty; it ends the header, so ";;" separates the fields
        // from the text.
        char c = ZStream_get(s);
        if (c == ';') break;
        size_t k = 0;
        campo[k++] = c;
        for (c = ZStream_get(s); c != ';'; c = ZStream_get(s)) {
            // The first byte is stored before this loop, and the test comes before each store. At
            // most 1023 bytes fit, leaving room for the terminator.
            if (k >= kMaxCampo) mal_formada();
            campo[k++] = c;
        }
        campo[k] = '\0';
        guarda_campo(n, campo);
    }
    // Everything left except its last three bytes becomes the text ("hi\n\r\n" gives "hi"). Those
    // three bytes are not checked, and the whole rest is consumed.
    const unsigned int resto = ZStream_disponiveis(s);
    if (resto < kFinal) mal_formada();
    char *texto = ZduplicaStringTam(ZStream_str(s), resto - kFinal);
    ZliberaMemoria(n->texto);
    n->texto = texto;
    s->posLeitura = s->tamanho;
}
