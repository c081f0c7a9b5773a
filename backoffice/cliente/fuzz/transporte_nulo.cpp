// A transport that carries nothing, for the programs that only read replies (fuzz targets, benchmarks): a call
// fails as a connection that cannot be made, and exception lines go nowhere.
#include <cstdlib>

#include "excecao.h"
#include "porta.h"
#include "servidor.h"

namespace soap::transporte {

int configura(CServidorSoap &) { return 0; }
const char *endereco(CServidorSoap &) { return ""; }
const char *caminho(CServidorSoap &) { return ""; }
void libera(CServidorSoap &) {}
char *envia(CServidorSoap &, const char *, const CPortType &, const char *) {
    throw SOAP_EXCECAO(43, "sem transporte");
}
void libera_resposta(char *texto) { std::free(texto); }
void concluiu(CServidorSoap &) {}
void registra_excecao(const char *, int, int32_t, const char *) {}

}  // namespace soap::transporte
