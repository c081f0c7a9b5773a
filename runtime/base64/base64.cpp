// The one-call Base64 operations: a whole buffer coded or a whole text decoded into a caller's buffer.
#include "pvbase64.h"

#include "base64_internal.h"

namespace {

// Stores a byte unless the offset is at or beyond a positive size (then cheia is the code returned).
template <int cheia>
int grava_limitada(int deslocamento, int valor, void *destino, int tamanho) {
    // A size of 0 or below turns the bound off. Offsets at or past a positive size return the
    // template's code without writing.
    if (tamanho > 0 && deslocamento >= tamanho) return cheia;
    // A null destination takes the byte without storing it, so the pass still runs to its end.
    if (destino != nullptr) static_cast<char *>(destino)[deslocamento] = static_cast<char>(valor);
    return 0;
}

}  // namespace

// Saves each ready group while bytes are fed. It then feeds -1 until no block is reported, because
// after the end the coder keeps reporting one until the padded group and the terminator have both
// been saved.
int ZBASE64_codifica(char *saida, int tamanho, const void *dados, int n, int largura_linha) {
    ZB64CODIF c;
    pvbase64::inicia_codificador(&c, largura_linha);
    const ZBASE64_GRAVA grava = grava_limitada<ZBASE64_SAIDA_CHEIA_COD>;
    const auto *bytes = static_cast<const unsigned char *>(dados);
    // Null data counts as empty, so only the terminator (and no line feed) is written.
    if (bytes == nullptr) n = 0;
    for (int i = 0; i < n; ++i) {
        if (ZB64CODIF_trata_um_byte(&c, bytes[i]) != ZBASE64_BLOCO_CODIFICADO) continue;
        const int rc = ZB64CODIF_salva_bloco(&c, grava, saida, tamanho);
        if (rc != 0) return rc;
    }
    while (ZB64CODIF_trata_um_byte(&c, -1) == ZBASE64_BLOCO_CODIFICADO) {
        const int rc = ZB64CODIF_salva_bloco(&c, grava, saida, tamanho);
        if (rc != 0) return rc;
    }
    return 0;
}

int ZBASE64_decodifica(void *saida, int tamanho, int *decodificados, const char *texto) {
    ZB64DECOD d;
    pvbase64::inicia_decodificador(&d);
    const ZBASE64_GRAVA grava = grava_limitada<ZBASE64_SAIDA_CHEIA_DECOD>;
    // A null text decodes as empty.
    for (const char *p = texto != nullptr ? texto : ""; *p != '\0'; ++p) {
        const int rc = ZB64DECOD_trata_um_caracter(&d, *p);
        if (rc == ZBASE64_BLOCO_DECODIFICADO) {
            const int salvo = ZB64DECOD_salva_bloco(&d, grava, saida, tamanho);
            if (salvo != 0) return salvo;
        } else if (rc != ZBASE64_MAIS_CARACTERES) {
            return rc;
        }
    }
    // Feeding 0 checks that the text ended on a block boundary; otherwise ZBASE64_FIM_NO_MEIO is
    // returned and no count is stored.
    const int rc = ZB64DECOD_trata_um_caracter(&d, 0);
    if (rc != 0) return rc;
    // The count is stored only on success.
    if (decodificados != nullptr) *decodificados = d.decodificados;
    return 0;
}
