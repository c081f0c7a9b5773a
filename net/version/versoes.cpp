// The version registry as JSON: module objects, the version list document, the official list and summaries.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "pvdynstr.h"
#include "pvversion.h"

namespace {

constexpr int kTexto = 256;  // texts read from an official list: up to 255 characters

// This library's own record, registered at its first use (again after the process-wide list was released
// and made anew only by libpvversion0's own record).
void registra_se() {
    // The static flag makes the registration run at most once in the process; later calls return
    // at once.
    static bool registrado = false;
    if (registrado) return;
    registrado = true;
    static const char kNome[] = "libpvversion";
    static const char kVersao[] = "1.1.1";
    const ZVERSMOD_PAR tabela[] = {{ZVERSMOD_NOME, kNome}, {ZVERSMOD_VERSAO, kVersao}};
    // The result is not checked, so a failed registration leaves the list without this record.
    ZVERSGLOB_registrou_versao(tabela, 2);
}

// The member joins the object, or is freed.
bool adiciona(ZJSON *objeto, const char *chave, ZJSON *no) {
    // On success the object owns the node; on failure the node is destroyed here, so callers never
    // free it themselves.
    if (no != nullptr && ZJSON_adiciona_item(objeto, chave, no) == 1) return true;
    ZJSON_destroi(no);
    return false;
}

bool acrescenta_texto(ZJSON *objeto, const char *chave, const char *texto) {
    // An empty text adds no key and counts as success, so a missing field and an empty one both
    // leave the key out.
    return texto[0] == '\0' || adiciona(objeto, chave, ZJSON_cria_String(texto));
}

bool acrescenta_numero(ZJSON *objeto, const char *chave, long valor) {
    // Zero adds no key. The values come from 32-bit fields, so the narrowing keeps them unchanged.
    return valor == 0 || adiciona(objeto, chave, ZJSON_cria_inteiro(static_cast<int32_t>(valor)));
}

struct Montagem {
    ZJSON *array;
    bool falhou;
};

int acrescenta_modulo(ZVERSMOD *m, void *usuario) {
    Montagem *mt = static_cast<Montagem *>(usuario);
    ZJSON *objeto = ZVERS_modulo_gera_json(m);
    // A module whose object cannot be built or added is dropped here, and returning 1 ends the
    // walk.
    if (objeto == nullptr || ZJSON_adiciona_a_array(mt->array, objeto) != 1) {
        ZJSON_destroi(objeto);
        mt->falhou = true;
        return 1;
    }
    return 0;
}

// The module objects of a list as an array; the walk stops at the first that cannot be built.
ZJSON *array_da_lista(ZVERSLIST *l) {
    // The array keeps the objects built before a failure; a list with no records gives an empty
    // array.
    Montagem mt = {ZJSON_cria_um(ZJSON_TIPO_ARRAY), false};
    if (mt.array == nullptr) return nullptr;
    ZVERSLIST_percorre(l, acrescenta_modulo, &mt);
    return mt.array;
}

// Both arguments must be non-null; the file is created or truncated.
bool grava(const char *arquivo, const char *texto) {
    if (arquivo == nullptr || texto == nullptr) return false;
    FILE *f = std::fopen(arquivo, "wb");
    if (f == nullptr) return false;
    const size_t n = std::strlen(texto);
    const bool escreveu = std::fwrite(texto, 1, n, f) == n;
    // Success needs every byte written and a successful close, and the close runs even after a
    // short write.
    return std::fclose(f) == 0 && escreveu;
}

}  // namespace

ZJSON *ZVERS_modulo_gera_json(const ZVERSMOD *m) {
    registra_se();
    if (m == nullptr) return nullptr;
    ZJSON *objeto = ZJSON_cria_um(ZJSON_TIPO_OBJETO);
    if (objeto == nullptr) return nullptr;
    // Keys are added in the order n, v, ofi, descri, inst, flg. The && chain stops at the first
    // failure, and the partial object is then destroyed. "ofi" appears only for a record marked
    // older: caixa 2.1.0 marked with 2.2.0 gives {"n":"caixa","v":"2.1.0","ofi":"2.2.0"}.
    const bool ok = acrescenta_texto(objeto, "n", ZVERSMOD_pega_nome(m)) &&
                    acrescenta_texto(objeto, "v", ZVERSMOD_pega_versao(m)) &&
                    (ZVERSMOD_atualizado(m) != 0 || acrescenta_texto(objeto, "ofi", ZVERSMOD_pega_oficial(m))) &&
                    acrescenta_texto(objeto, "descri", ZVERSMOD_pega_descricao(m)) &&
                    acrescenta_numero(objeto, "inst", ZVERSMOD_pega_longo(m, ZVERSMOD_INSTALACAO)) &&
                    acrescenta_numero(objeto, "flg", ZVERSMOD_pega_longo(m, ZVERSMOD_FLAGS));
    if (ok) return objeto;
    ZJSON_destroi(objeto);
    return nullptr;
}

ZVERSMOD *ZVERS_modulo_extrai_de_json(const ZJSON *objeto) {
    registra_se();
    char texto[kTexto];
    // A record needs the "n" key; without it nothing is allocated.
    if (objeto == nullptr || ZJSON_extraiu_string(objeto, "n", texto, kTexto) == 0) return nullptr;
    ZVERSMOD *m = ZVERSMOD_cria();
    if (m == nullptr) return nullptr;
    // ok stays true only while every store succeeds; once it is false the later keys are not read,
    // and the record is destroyed below.
    bool ok = ZVERSMOD_guarda(m, ZVERSMOD_NOME, texto) == 0;
    using Campo = std::pair<const char *, int>;
    // One buffer is reused for every key, and "ofi" is never read.
    for (const auto &[chave, tipo] : {Campo{"v", ZVERSMOD_VERSAO}, Campo{"descri", ZVERSMOD_DESCRICAO}}) {
        if (ok && ZJSON_extraiu_string(objeto, chave, texto, kTexto) != 0) ok = ZVERSMOD_guarda(m, tipo, texto) == 0;
    }
    for (const auto &[chave, tipo] : {Campo{"inst", ZVERSMOD_INSTALACAO}, Campo{"flg", ZVERSMOD_FLAGS}}) {
        if (ok && ZJSON_extraiu_string(objeto, chave, texto, kTexto) != 0) {
            // Numbers arrive as text, are parsed in base 10 and are cut to 32 bits; a text with no
            // leading digits stores 0.
            const int32_t numero = static_cast<int32_t>(std::strtoll(texto, nullptr, 10));
            ok = ZVERSMOD_guarda(m, tipo, &numero) == 0;
        }
    }
    if (ok) return m;
    ZVERSMOD_destroi(m);
    return nullptr;
}

ZJSON *ZVERS_lista_gera_json(ZVERSLIST *l) {
    registra_se();
    if (l == nullptr) return nullptr;
    ZJSON *array = array_da_lista(l);
    // The array is wrapped as {"versoes":[...]}; when the object cannot be made, the array is
    // destroyed here.
    ZJSON *documento = array != nullptr ? ZJSON_cria_um(ZJSON_TIPO_OBJETO) : nullptr;
    if (documento == nullptr) {
        ZJSON_destroi(array);
        return nullptr;
    }
    // A failed add has already destroyed the array, so only the empty object is left to free.
    if (adiciona(documento, "versoes", array)) return documento;
    ZJSON_destroi(documento);
    return nullptr;
}

char *ZVERS_lista_gera_texto_json(ZVERSLIST *l, int formatado) {
    ZJSON *documento = ZVERS_lista_gera_json(l);
    if (documento == nullptr) return nullptr;
    // The text comes from the JSON library and must be released with ZVERS_libera_texto_json.
    char *texto = ZJSON_print(documento, formatado);
    ZJSON_destroi(documento);
    return texto;
}

int ZVERS_lista_grava_json_em_arquivo(ZVERSLIST *l, const char *arquivo, int formatado) {
    char *texto = ZVERS_lista_gera_texto_json(l, formatado);
    const bool ok = grava(arquivo, texto);
    ZVERS_libera_texto_json(texto);
    return ok ? 1 : 0;
}

ZJSON *ZVERS_gera_json(void) {
    registra_se();
    ZVERSLIST *l = ZVERSGLOB_pega_lista();
    // Returns the bare array of the process-wide list, without the "versoes" wrapper of the
    // document.
    return l != nullptr ? array_da_lista(l) : nullptr;
}

char *ZVERS_gera_texto_json(int formatado) {
    registra_se();
    return ZVERS_lista_gera_texto_json(ZVERSGLOB_pega_lista(), formatado);
}

int ZVERS_grava_json_em_arquivo(const char *arquivo, int formatado) {
    registra_se();
    return ZVERS_lista_grava_json_em_arquivo(ZVERSGLOB_pega_lista(), arquivo, formatado);
}

void ZVERS_libera_texto_json(char *texto) {
    if (texto != nullptr) ZJSON_free(texto);
}

int ZVERS_trata_json_oficial(const ZJSON *lista) {
    registra_se();
    // Anything but an array, such as a single object, gives 0.
    if (ZJSON_tipo(lista) != ZJSON_TIPO_ARRAY) return 0;
    // Any ZVERSGLOB_ call makes the list; the check itself needs it made.
    ZVERSGLOB_pega_lista();
    // The count returned is the number of elements, including those skipped below.
    const int quantos = ZJSON_quantos_filhos(lista);
    for (int i = 0; i < quantos; ++i) {
        // An element without "n" gives no record and is skipped.
        ZVERSMOD *oficial = ZVERS_modulo_extrai_de_json(ZJSON_pega_item_de_array(lista, i));
        if (oficial == nullptr) continue;
        // An empty name is skipped too. Installation numbers play no part in the check, which
        // marks the matching installed record when the official version is newer.
        if (ZVERSMOD_tem_nome(oficial) != 0) ZVERSGLOB_verifica_versao_de_um(oficial, 0);
        ZVERSMOD_destroi(oficial);
    }
    return quantos;
}

int ZVERS_trata_lista_oficial(const char *texto) {
    registra_se();
    if (texto == nullptr) return 0;
    ZJSON *lista = ZJSON_parse_string(texto);
    if (lista == nullptr) return 0;
    const int quantos = ZVERS_trata_json_oficial(lista);
    ZJSON_destroi(lista);
    return quantos;
}

int ZVERS_le_arquivo_com_lista_oficial(const char *arquivo) {
    registra_se();
    FILE *f = arquivo != nullptr ? std::fopen(arquivo, "rb") : nullptr;
    if (f == nullptr) return 0;
    ZJPARSER *p = ZJPARSER_cria();
    bool aceito = p != nullptr;
    // The file goes to the incremental parser one byte at a time, and feeding stops at the first
    // byte it rejects.
    for (int c; aceito && (c = std::fgetc(f)) != EOF;) aceito = ZJPARSER_tratou_caracter(p, c) != 0;
    std::fclose(f);
    ZJSON *lista = nullptr;
    int quantos = 0;
    // The tree is checked only when every byte was accepted and the parser completed a document;
    // an unclosed array gives 0.
    if (aceito && ZJPARSER_terminou(p, &lista) != 0) quantos = ZVERS_trata_json_oficial(lista);
    ZJSON_destroi(lista);
    ZJPARSER_destroi(p);
    return quantos;
}

namespace {

// State shared by one summary walk: the text being built, the receiver with its user pointer, and
// the length that triggers a handover.
struct Resumo {
    STRDINAM *texto;
    ZVERS_recebe_resumo f;
    void *usuario;
    int limite;
};

int resume_modulo(ZVERSMOD *m, void *usuario) {
    Resumo *r = static_cast<Resumo *>(usuario);
    STRDINAM_printf(r->texto, " %s %s", ZVERSMOD_pega_nome(m), ZVERSMOD_pega_versao(m));
    // A record marked older adds its official version in brackets, as in " caixa 2.1.0 [2.10];".
    if (ZVERSMOD_atualizado(m) == 0) STRDINAM_printf(r->texto, " [%s]", ZVERSMOD_pega_oficial(m));
    STRDINAM_puts(r->texto, ";");
    // The text is handed over once it reaches the limit, and only at record boundaries, so a piece
    // can be longer than the limit: with limit 14, " libpvversion 1.1.1;" goes out at 20
    // characters.
    if (STRDINAM_tam(r->texto) >= r->limite) {
        r->f(STRDINAM_str(r->texto), r->usuario);
        STRDINAM_limpa(r->texto);
    }
    return 0;
}

}  // namespace

void ZVERS_varre_resumos(ZVERS_recebe_resumo f, void *usuario, int limite, const char *prefixo, const char *sufixo) {
    registra_se();
    if (f == nullptr) return;
    Resumo r = {nullptr, f, usuario, limite};
    // Without a receiver, or when no dynamic string can be made, nothing is handed over.
    if (STRDINAM_cria(&r.texto) != 0) return;
    // The prefix joins the first piece and counts towards its limit.
    if (prefixo != nullptr) STRDINAM_puts(r.texto, prefixo);
    ZVERSGLOB_percorre(resume_modulo, &r);
    if (sufixo != nullptr) STRDINAM_puts(r.texto, sufixo);
    // The suffix joins whatever is left, and that remainder is handed over only when it is not
    // empty.
    if (STRDINAM_tam(r.texto) > 0) f(STRDINAM_str(r.texto), usuario);
    STRDINAM_destroi(r.texto);
}
