// The descriptor's own part: copies of the configuration names and the session; the rest is the transport's.
#include "servidor.h"

#include <cstdlib>
#include <cstring>

#include "transporte.h"

namespace {

// Frees the earlier copy before taking the new one, so a repeated configura does not keep the old
// text; a null text, or a strdup that fails, leaves the field null.
void copia(char **campo, const char *texto) {
    std::free(*campo);
    *campo = texto != nullptr ? strdup(texto) : nullptr;
}

}  // namespace

CServidorSoap::CServidorSoap(const char *nome, int32_t tempoLimite, int32_t opcoesLog)
    : nome(nome), tempoLimite(tempoLimite), opcoesLog(static_cast<uint32_t>(opcoesLog)) {}

// The copies made by configura are freed here; what the transport keeps for this server is handed
// back to it first.
CServidorSoap::~CServidorSoap() {
    soap::transporte::libera(*this);
    std::free(prefixoCfg);
    std::free(sufixoCfg);
    std::free(nomeExtra);
}

int CServidorSoap::configura(const char *prefixo, const char *sufixo, int32_t numero1, int32_t numero2,
                             int32_t numero3, const char *extra, uint32_t opcoes) {
    copia(&prefixoCfg, prefixo);
    copia(&sufixoCfg, sufixo);
    copia(&nomeExtra, extra);
    numeroCfg1 = numero1;
    numeroCfg2 = numero2;
    numeroCfg3 = numero3;
    opcoesCfg = opcoes;
    // The fields are all set before the transport is asked, since it reads the configuration from
    // them.
    return soap::transporte::configura(*this);
}

// Only the pointer is kept, so the caller's text must live for the call; an empty text counts as
// no session.
void CServidorSoap::mudaSessao(const char *texto) { sessao = texto != nullptr && *texto != '\0' ? texto : nullptr; }

const char *CServidorSoap::endereco() { return soap::transporte::endereco(*this); }

const char *CServidorSoap::caminho() { return soap::transporte::caminho(*this); }
