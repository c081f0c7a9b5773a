// The streaming Base64 coder: bytes in, blocks of four characters out through a callback.
#include "pvbase64.h"

#include "base64_internal.h"

#include <cstdlib>
#include <new>

namespace {

// The standard Base64 alphabet, indexed by 6-bit values.
constexpr char kAlfabeto[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Hands out the characters in order; stops at the first code the callback returns.
int grava_todos(const char *saida, int n, int deslocamento, ZBASE64_GRAVA grava, void *destino, int tamanho) {
    for (int i = 0; i < n; ++i) {
        const int rc = grava(deslocamento + i, static_cast<unsigned char>(saida[i]), destino, tamanho);
        if (rc != 0) return rc;
    }
    return 0;
}

// Builds up to five characters: a leading line feed when the line already holds grupos_por_linha
// groups, then four characters from the three pending bytes, with '=' for each missing byte. The
// state changes only after the callback accepts every character, so a refused group can be saved
// again at the same offset.
int salva_grupo(ZB64CODIF *c, ZBASE64_GRAVA grava, void *destino, int tamanho) {
    char saida[5];
    int n = 0;
    const bool quebra = c->grupos_por_linha > 0 && c->grupos_na_linha >= c->grupos_por_linha;
    if (quebra) saida[n++] = '\n';
    const uint8_t *p = c->pendentes;
    // Slots past n_pendentes were zeroed at the end of input, so padding takes zero bits. For "a",
    // 0x61 gives bits 0x610000, and the four characters are "YQ==".
    const unsigned bits = (unsigned{p[0]} << 16) | (unsigned{p[1]} << 8) | p[2];
    saida[n++] = kAlfabeto[(bits >> 18) & 63];
    saida[n++] = kAlfabeto[(bits >> 12) & 63];
    saida[n++] = c->n_pendentes >= 2 ? kAlfabeto[(bits >> 6) & 63] : '=';
    saida[n++] = c->n_pendentes >= 3 ? kAlfabeto[bits & 63] : '=';
    const int rc = grava_todos(saida, n, c->caracteres, grava, destino, tamanho);
    if (rc != 0) return rc;
    c->caracteres += n;
    // The group that follows a line feed opens the new line, so the count restarts at 1.
    c->grupos_na_linha = quebra ? 1 : c->grupos_na_linha + 1;
    c->n_pendentes = 0;
    c->bloco_pronto = false;
    return 0;
}

int salva_terminador(ZB64CODIF *c, ZBASE64_GRAVA grava, void *destino, int tamanho) {
    char saida[2];
    int n = 0;
    // No line feed is written when the last line is empty, for example for empty input, which
    // therefore codes to "".
    if (c->grupos_por_linha > 0 && c->grupos_na_linha > 0) saida[n++] = '\n';
    saida[n++] = '\0';
    const int rc = grava_todos(saida, n, c->caracteres, grava, destino, tamanho);
    if (rc != 0) return rc;
    // The zero is written but not counted, so caracteres stays equal to the text length.
    c->caracteres += n - 1;
    c->grupos_na_linha = 0;
    c->terminador_escrito = true;
    return 0;
}

}  // namespace

void pvbase64::inicia_codificador(ZB64CODIF *c, int largura_linha) {
    *c = ZB64CODIF{};
    // The width is rounded up to whole groups: 76 gives 19 groups (76 characters) and 10 gives 3
    // groups (12 characters).
    c->grupos_por_linha = largura_linha > 0 ? (largura_linha + 3) / 4 : 0;
}

int ZB64CODIF_cria(ZB64CODIF **out, int largura_linha) {
    if (out == nullptr) return ZBASE64_SEM_MEMORIA_COD;
    *out = static_cast<ZB64CODIF *>(std::malloc(sizeof(ZB64CODIF)));
    if (*out == nullptr) return ZBASE64_SEM_MEMORIA_COD;
    pvbase64::inicia_codificador(*out, largura_linha);
    return 0;
}

void ZB64CODIF_destroi(ZB64CODIF *coder) { std::free(coder); }

int ZB64CODIF_trata_um_byte(ZB64CODIF *c, int byte) {
    if (c == nullptr) return ZBASE64_SEM_MEMORIA_COD;
    // A ready block must be saved first. The byte is refused and has to be fed again afterwards.
    if (c->bloco_pronto) return ZBASE64_BLOCO_PENDENTE_COD;
    // -1 ends the input. Pending bytes are zero-padded into a last group; otherwise a block keeps
    // being reported until salva_bloco writes the terminator, and only then is 0 returned.
    if (byte == -1) {
        c->terminou = true;
        if (c->n_pendentes > 0) {
            for (int i = c->n_pendentes; i < 3; ++i) c->pendentes[i] = 0;
            c->bloco_pronto = true;
            return ZBASE64_BLOCO_CODIFICADO;
        }
        return c->terminador_escrito ? 0 : ZBASE64_BLOCO_CODIFICADO;
    }
    // Bytes fed after the end are dropped and 0 is returned.
    if (c->terminou) return 0;
    c->pendentes[c->n_pendentes++] = static_cast<uint8_t>(byte);
    if (c->n_pendentes < 3) return ZBASE64_MAIS_BYTES;
    c->bloco_pronto = true;
    return ZBASE64_BLOCO_CODIFICADO;
}

int ZB64CODIF_salva_bloco(ZB64CODIF *c, ZBASE64_GRAVA grava, void *destino, int tamanho) {
    if (c == nullptr || grava == nullptr) return ZBASE64_SEM_MEMORIA_COD;
    // A ready group goes before the terminator, so after -1 with pending bytes two saves are
    // needed.
    if (c->bloco_pronto) return salva_grupo(c, grava, destino, tamanho);
    if (c->terminou && !c->terminador_escrito) return salva_terminador(c, grava, destino, tamanho);
    return 0;
}
