// The promotion context and what tells the three builds apart: libpvpromo (no definition), libpvpromo1
// (PVPROMO_ANTIGO: the older rule and texts, one item list, no QR outputs) and libpvpromopin (PVPROMO_SO_PIN:
// pin-code campaigns only, a smaller text buffer, a second exclusion list).
#ifndef PV_PROMO_CONTEXTO_H
#define PV_PROMO_CONTEXTO_H

#include <cstddef>
#include <cstdint>

#include "pvpromo.h"

namespace pvpromo {

#if defined(PVPROMO_ANTIGO)
constexpr bool kAntigo = true;
#else
constexpr bool kAntigo = false;
#endif

#if defined(PVPROMO_SO_PIN)
constexpr size_t kTamTexto = PROMOPUB_TAM_TEXTO_PIN;
#else
constexpr size_t kTamTexto = PROMOPUB_TAM_TEXTO;
#endif

constexpr size_t kTamCliente = 30;
constexpr int32_t kCapacidadeReceita = 500;
constexpr int kParametrosQr = 9;

// The item lists of a sale, by slot; the pin-code build has a second exclusion list, looked at first.
enum Lista { participacao, exclusao, especial, exclusao_n, kListas };

struct ListaAberta {
    int32_t fd;         // -1 when absent
    int64_t registros;
};

// One sale's state, zero-filled at every start of a sale (the field order is the published one).
struct Contexto {
    int32_t tipo;
    char cliente[kTamCliente];
    int32_t tipo_venda;
    int32_t linhas;
    char texto[kTamTexto];
    int32_t linha_log;                 // the text buffer holds a line for the application's log
    int32_t resultado;
    char especifico[PROMOPUB_TAM_ESPECIFICO];
    char regmov[PROMOPUB_TAM_REGMOV];
    ListaAberta listas[kListas];
    uint64_t marcador;
    int32_t especiais;
    uint64_t *receita;                 // type 3: the distinct item codes entered, in order
    int32_t receita_qtde;
    int32_t receita_capacidade;
    char qrcode[PROMOPUB_TAM_QRCODE];
    char qr_antes[PROMOPUB_TAM_QR_TEXTO];
    char qr_depois[PROMOPUB_TAM_QR_TEXTO];
    char qr_confirmacao[PROMOPUB_TAM_QR_CONFIRMACAO];
    int32_t qr_parametros[kParametrosQr]; // PROMOPUB_pega_parametro 3..11
};

inline bool eh_pincode(int32_t tipo) { return tipo >= PROMOPUB_PINCODE && tipo <= PROMOPUB_PINCODE + 9; }

// The usual string-to-long conversion (NULL: 0), kept in 32 bits on every target.
int32_t inteiro(const char *texto);

// The signed unit count of a VALOR.
int64_t unidades(const uint8_t valor[6]);

// Copies at most n - 1 characters of texto (NULL: none) and a NUL into destino.
void copia_cortando(char *destino, size_t n, const char *texto);

// The outcomes of the end of a sale: the promotion applies (1), or it does not, with a line for the log in the
// text buffer or with an empty text (0).
int com_linha_de_log(Contexto &c, int32_t resultado, const char *formato, int32_t numero);
int sem_linha_de_log(Contexto &c, int32_t resultado);

// Pin-code campaign c (0..9) at the end of the sale, and the purchase suggestion of the sale's campaign.
int aplica_pincode(Contexto &ctx, int campanha, int primeiro, int segundo, int terceiro, const char *quantidade,
                   const uint8_t valor[6]);
int sugere(Contexto &ctx, int largura, const char *quantidade, const uint8_t valor[6]);

// The prescription check at the end of the sale (not in the pin-code build).
int aplica_receita(Contexto &ctx, const char *quantidade, const uint8_t valor[6]);

}  // namespace pvpromo

#endif  // PV_PROMO_CONTEXTO_H
