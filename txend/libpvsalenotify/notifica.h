// Inside the sale-notification adapter: its log channel and the vendor library's functions.
#ifndef NOTF_NOTIFICA_H
#define NOTF_NOTIFICA_H

#include <cstddef>

namespace notf {

// One line of the adapter's log (installed at the first line, uninstalled when the process ends).
void registra(const char *formato, ...) __attribute__((format(printf, 1, 2)));

// The vendor functions, each looked up by name at its first use.
enum class Funcao : size_t {
    GetDllVersion,
    GetDecimals,
    ConsultaCPFEx,
    ConsultaProdutos,
    AbrirCupom,
    FecharCupomEx,
    Desconto,
    Retorno,
    CancelaItem,
    CancelaCupom,
    Finaliza,
};
constexpr size_t kFuncoes = 11;
const char *nome(Funcao f);

// Opens the library when it is not open: false when it does not load.
bool abre();
// The address of the function, loading the library first: 0; 2 when the library does not load; 3 when the
// function is missing (the library is then closed).
int pega(Funcao f, void **endereco);
// Closes the library; the functions looked up are forgotten.
void descarrega();

// The outcome of a vendor call: the adapter's code (0, 1, 2, 9, or 8 for anything else) from the wrapper's
// result, and the failure logged as "TRADEVISIONL_<function>() ret=%d [%d]".
int mapeia(Funcao f, int resultado);

// A vendor call through the wrapper: 1 when an argument was refused, else the lookup's code; the vendor's own
// return in *retorno when called.
template <class R, class... A>
int chama(Funcao f, bool argumentos_ok, R *retorno, A... argumentos) {
    if (!argumentos_ok) return mapeia(f, 1);
    void *endereco = nullptr;
    const int rc = pega(f, &endereco);
    if (rc == 0) *retorno = reinterpret_cast<R (*)(A...)>(endereco)(argumentos...);
    return mapeia(f, rc);
}

}  // namespace notf

#endif  // NOTF_NOTIFICA_H
