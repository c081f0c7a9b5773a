// The application's hooks as the drivers reach them: notices, the envelope of printer exchanges, waiting and
// the signing of regulatory files.
#include <cstdio>

#include "pvecfif.h"

namespace {

// Handed to the envelope hook on every call, for the application's own use.
void *contexto_envelope = nullptr;

void envelope(int operacao) {
  if (ECFIF_pfunc_envelope != nullptr) {
    ECFIF_pfunc_envelope(operacao, &contexto_envelope);
  }
}

}  // namespace

int ECFIF_avisa_txt_motivo(int codigo, const char *texto) {
  return ECFIF_pfunc_aviso != nullptr ? ECFIF_pfunc_aviso(codigo, texto) : 0;
}

int ECFIF_avisa_motivo(int codigo) {
  return ECFIF_avisa_txt_motivo(codigo, nullptr);
}

void ECFIF_envelope_inicia(void) {
  envelope(ECFIF_ENVELOPE_INICIA);
}

void ECFIF_envelope_termina(void) {
  envelope(ECFIF_ENVELOPE_TERMINA);
}

void ECFIF_envelope_libera_e_retoma(void) {
  envelope(ECFIF_ENVELOPE_LIBERA_E_RETOMA);
}

void ECFCOMUM_escalador(void) {
  if (ECFCOMUM_pfunc_escalador != nullptr) {
    ECFCOMUM_pfunc_escalador();
    return;
  }
  // Bound through the dynamic linker: a driver loaded ahead of this library runs its own.
  ECFIF_escalador();
}

int ECFCOMUM_assina_paf(const char *origem, const char *destino, ECFCOMUM_PFUNC_LOG log) {
  if (origem == nullptr || destino == nullptr) {
    return ECFIF_ERRO_ARGUMENTO;
  }
  if (ECFIF_pfunc_assina_paf != nullptr) {
    const int resultado = ECFIF_pfunc_assina_paf(origem, destino);
    if (log != nullptr) {
      log("gera_assinatura(%s)=%d.", destino, resultado);
    }
    return resultado != 0 ? ECFIF_ERRO_ASSINATURA : ECFIF_OK;
  }
  if (std::rename(origem, destino) != 0) {
    if (log != nullptr) {
      log("assina_paf(): falhou ao renomear arquivo.");
    }
    // The target was not produced: the caller must not take it as signed.
    return ECFIF_ERRO_GRAVA_ARQUIVO;
  }
  return ECFIF_OK;
}
