// The seam between the SOAP framework and the transport that a library links with it: the framework writes
// requests and reads replies, the transport carries them to the server a descriptor names and writes the
// framework's log lines. Each library links exactly one transport module.
#ifndef PVSOAP_TRANSPORTE_H
#define PVSOAP_TRANSPORTE_H

#include <cstdint>

class CServidorSoap;
class CPortType;

namespace soap::transporte {

// After the descriptor recorded its names: 0, or the transport's code when it cannot serve them.
int configura(CServidorSoap &servidor);
// The server's address and service path as configured ("" when none); valid while the descriptor lives.
const char *endereco(CServidorSoap &servidor);
const char *caminho(CServidorSoap &servidor);
// Frees what the transport keeps in the descriptor.
void libera(CServidorSoap &servidor);

// Posts the request body of the port's operation (action "#op") and returns the reply text, to be freed with
// libera_resposta; replaces the descriptor's log options with those its configuration ended with. Every
// failure throws CZExcecao with the transport's code and text.
char *envia(CServidorSoap &servidor, const char *acao, const CPortType &porta, const char *corpo);
void libera_resposta(char *texto);
// After the reply opened without a Fault: what the transport notes of a call that went through.
void concluiu(CServidorSoap &servidor);

// The log line of a CZExcecao.
void registra_excecao(const char *arquivo, int linha, int32_t codigo, const char *texto);

}  // namespace soap::transporte

#endif  // PVSOAP_TRANSPORTE_H
