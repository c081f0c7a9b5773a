// A device layer that prints nothing and answers every operation with success, for the fuzz targets that link
// the core.
#include <cstdio>

#include "dispimp.h"

extern "C" {

// Starting only refreshes the core's device texts; no device is opened.
void DISPIMP_inicia(void) { KTRCB_atualiza_textos_dispositivo(); }
int DISPIMP_tratou_argumento(const char *) { return 1; }
void DISPIMP_escalador(void) {}
// Commands go straight to the core, with null as its last argument.
int DISPIMP_processa_comando(int codigo, const char *texto, char *resposta, int *tam_resposta) {
  return KTRCB_processa_comando(codigo, texto, resposta, tam_resposta, nullptr);
}
int DISPIMP_imprime_linha(const char *, int) { return 0; }
void DISPIMP_corta(int16_t) {}
void DISPIMP_abre_gaveta(void) {}
int DISPIMP_imprime_logotipo(void) { return 1; }
int DISPIMP_imprime_codbar(int, const char *) { return 1; }
int DISPIMP_imprime_qrcode(const char *) { return 1; }
int DISPIMP_imprime_qrcode_texto(const char *, const char *) { return 0; }
int DISPIMP_imprime_extrato_sat(int, const char *) { return 0; }
int DISPIMP_imprime_autenticacao(const char *) { return 0; }
// Whatever the arguments, the fixed pair 48, 1 is handed to the core before answering 0.
int DISPIMP_prepara_autenticacao(int, int, int, int) {
  KTRCB_guarda_autenticacao(48, 1);
  return 0;
}
int DISPIMP_imprime_cheque(const char *, const char *, const char *, const char *, const char *, const char *) {
  return 0;
}
// The caller's buffer must hold at least one byte; it is left as an empty string.
int DISPIMP_le_cmc7(char *buffer) {
  buffer[0] = '\0';
  return 0;
}
int DISPIMP_estado_papel(void) { return 0; }
int DISPIMP_byte_estado(void) { return 124; }
int DISPIMP_colunas(void) { return 48; }
int DISPIMP_numero_variante(void) { return 0; }
// 3 sets bits 0x01 and 0x02; the information command tests bit 0x02 before asking for the
// authentication size.
int DISPIMP_recursos(void) { return 3; }
int DISPIMP_tem_cheque(void) { return 1; }
int DISPIMP_tem_guilhotina(void) { return 1; }
int DISPIMP_linhas_antes_corte(void) { return 1; }
int DISPIMP_tem_cmc7(void) { return 1; }
// snprintf cuts the name to tamanho-1 characters and ends it with NUL, so a size of 3 gives "NU";
// a size of zero or less leaves the buffer untouched.
void DISPIMP_nome_modelo(char *buffer, int tamanho) {
  if (tamanho > 0) std::snprintf(buffer, static_cast<size_t>(tamanho), "%s", "NULO");
}
int DISPIMP_suporta_codbar(int) { return 0; }
void DISPIMP_texto_recursos(char *buffer, int tamanho) {
  if (tamanho > 0) buffer[0] = '\0';
}

}  // extern "C"
