// The vendor library and the log of the adapter, for the fuzz target: the functions answer at once in this
// process and nothing is written.
#include <cstring>

#include "notifica.h"
#include "pvsalenotify.h"

namespace {

const char *versao() { return "1.0"; }
// The comma becomes the separator, so discount requests reach Desconto with their amounts
// rewritten with commas.
const char *decimais() { return ","; }
// 1 is ConsultaCPF's success value, just as the 1 from produtos satisfies ret > 0.
int cliente(const char *, char *texto, int) {
    std::strcpy(texto, "CLIENTE");
    return 1;
}
int produtos(char *lista, int) {
    std::strcpy(lista, "1;A;1,00");
    return 1;
}
int abre_cupom(const char *, const char *, const char *, const char *, const char *) { return 0; }
int fecha_cupom(char *mensagem, int) {
    std::strcpy(mensagem, "FIM");
    return 0;
}
int desconto(const char *, const char *, const char *, const char *) { return 0; }
// Always item "1", so a discount for any other NUM_ITEM ends in code 8.
int retorno(char *item, char *unitario, char *total) {
    std::strcpy(item, "1");
    std::strcpy(unitario, "0,10");
    std::strcpy(total, "0,20");
    return 0;
}
// Serves both CancelaItem and CancelaCupom.
int um_texto(const char *) { return 0; }
int nada() { return 0; }

}  // namespace

namespace notf {

void registra(const char *, ...) {}
const char *nome(Funcao) { return "funcao"; }
bool abre() { return true; }
void descarrega() {}
// The lookup code passes unchanged, and pega here always gives 0.
int mapeia(Funcao, int resultado) { return resultado; }

int pega(Funcao f, void **endereco) {
    // Indexed by the enumerator's value, so the entries must follow the order of Funcao.
    void *const funcoes[kFuncoes] = {
        reinterpret_cast<void *>(versao),      reinterpret_cast<void *>(decimais),
        reinterpret_cast<void *>(cliente),     reinterpret_cast<void *>(produtos),
        reinterpret_cast<void *>(abre_cupom),  reinterpret_cast<void *>(fecha_cupom),
        reinterpret_cast<void *>(desconto),    reinterpret_cast<void *>(retorno),
        reinterpret_cast<void *>(um_texto),    reinterpret_cast<void *>(um_texto),
        reinterpret_cast<void *>(nada),
    };
    *endereco = funcoes[static_cast<size_t>(f)];
    return 0;
}

}  // namespace notf

int ZNOTFTRN_log_zipa(struct ZZIP_SESSAO **) { return 0; }
