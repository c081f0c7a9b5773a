// The head of the persistent block (line slots, remembered payments, consumer), the fields of the block's tail
// each driver places, the argument fields, the waits and the state read in its loop.
#include <cstdio>
#include <cstring>

#include "ncr_comum.h"
#include "pvecfif.h"

namespace ncr {

// ---- Persistent block ---------------------------------------------------------------------------------------

void marca_alterado() { ECFIF_nvmem.flags |= ECFIF_NVMEM_ALTERADO; }

// The slot size is sizeof(NCRLOCAL_LINHA), so linhas must point at an array of n such slots, not
// at plain text.
void guarda_linha(char *linhas, int n, int indice, const char *texto) {
  fpcomum::guarda_linha(driver(), reinterpret_cast<uint8_t *>(linhas), n, indice, texto, sizeof(NCRLOCAL_LINHA));
}

void limpa_linhas(char *linhas, int n) {
  fpcomum::limpa_linhas(driver(), reinterpret_cast<uint8_t *>(linhas), n, sizeof(NCRLOCAL_LINHA));
}

// Does nothing when the profile has no document field. Otherwise the document code is written and
// the persistent block is marked as changed.
void muda_documento(uint8_t documento) {
  if (perfil().documento == nullptr) return;
  *perfil().documento = documento;
  marca_alterado();
}

// Writes the profile's marker value into its movement field.
void marca_movimento() {
  *perfil().movimento = perfil().marca_movimento;
  marca_alterado();
}

// Four bytes, least significant first. Bytes 01 02 00 00 give 0x0201 = 513. guarda_arg_cnf stores
// the same layout.
uint32_t arg_cnf() {
  uint32_t v = 0;
  const uint8_t *b = perfil().arg_cnf;
  for (int i = 3; i >= 0; --i) v = v << 8 | b[i];
  return v;
}

void guarda_arg_cnf(uint32_t valor) {
  uint8_t *b = perfil().arg_cnf;
  for (int i = 0; i < 4; ++i) b[i] = static_cast<uint8_t>(valor >> (8 * i));
  marca_alterado();
}

void zera_pagamentos() {
  NCRLOCAL_COMUM &b = bloco();
  std::memset(b.pagamentos, 0, sizeof b.pagamentos);
  b.qtd_pagamentos = 0;
  marca_alterado();
}

void descarta_ultimo_pagamento() {
  NCRLOCAL_COMUM &b = bloco();
  // The count never goes below zero, but the block is marked changed even when it was already
  // zero.
  if (b.qtd_pagamentos > 0) --b.qtd_pagamentos;
  marca_alterado();
}

int lembra_pagamento(uint32_t forma, const char *valor) {
  // Counter 02 is read first, and the first six characters of its answer become the remembered
  // coo. If the read fails, nothing is remembered.
  const int r = comando(220, "02\\");
  if (r != 0) return r;
  NCRLOCAL_COMUM &b = bloco();
  // When the list is full, the oldest entry is shifted out, so the list always holds the latest
  // NCRLOCAL_MAX_PAGAMENTOS entries.
  if (b.qtd_pagamentos >= NCRLOCAL_MAX_PAGAMENTOS) {
    std::memmove(&b.pagamentos[0], &b.pagamentos[1], sizeof(NCRLOCAL_PAGAMENTO) * (NCRLOCAL_MAX_PAGAMENTOS - 1));
    b.qtd_pagamentos = NCRLOCAL_MAX_PAGAMENTOS - 1;
  }
  NCRLOCAL_PAGAMENTO &p = b.pagamentos[b.qtd_pagamentos];
  // The slot is zeroed so that coo (6) and valor (11), copied with a limit, are left
  // NUL-terminated.
  std::memset(&p, 0, sizeof p);
  p.forma = forma;
  fpcomum::copia_limitado(p.coo, pedaco(dados(), 1, 6).c_str(), 6);
  fpcomum::copia_limitado(p.valor, valor, 11);
  ++b.qtd_pagamentos;
  marca_alterado();
  return 0;
}

void esvazia_linhas() {
  // Empties the pending report text by clearing its first character only.
  perfil().linhas[0] = '\0';
  marca_alterado();
}

// Clears the operation marked for repetition; marca_repeticao sets it to a REP_ code.
void zera_repeticao() { ECFNCRAUX_o_que_repetir = 0; }

void marca_repeticao(int32_t codigo) { ECFNCRAUX_o_que_repetir = codigo; }

// ---- Argument fields ------------------------------------------------------------------------------------------

Argumento &Argumento::acrescenta(const char *t) {
  // Characters past sizeof texto_ - 2 are dropped without notice. texto_ is terminated after every
  // call, and a null t appends nothing.
  for (; t != nullptr && *t != '\0' && n_ < static_cast<int>(sizeof texto_) - 2; ++t) texto_[n_++] = *t;
  texto_[n_] = '\0';
  return *this;
}

// The backslash closes a field. livre and the width-formatting methods all end their field this
// way.
Argumento &Argumento::fim() { return acrescenta("\\"); }

Argumento &Argumento::livre(const char *t) { return acrescenta(t).fim(); }

Argumento &Argumento::texto(const char *t, int largura) {
  char campo[512];
  char *cursor = campo;
  // Left-aligned. direita adds CAMPO_DIREITA, and codigo adds CAMPO_ZEROS as well.
  fpcomum::formata_campo(&cursor, t != nullptr ? t : "", fpcomum::CAMPO_COMPLETO, largura, 0);
  return livre(campo);
}

Argumento &Argumento::direita(const char *t, int largura) {
  char campo[512];
  char *cursor = campo;
  fpcomum::formata_campo(&cursor, t != nullptr ? t : "", fpcomum::CAMPO_COMPLETO | fpcomum::CAMPO_DIREITA, largura,
                         0);
  return livre(campo);
}

Argumento &Argumento::codigo(const char *t, int largura) {
  char campo[512];
  char *cursor = campo;
  fpcomum::formata_campo(&cursor, t != nullptr ? t : "",
                         fpcomum::CAMPO_COMPLETO | fpcomum::CAMPO_DIREITA | fpcomum::CAMPO_ZEROS, largura, 0);
  return livre(campo);
}

Argumento &Argumento::valor(const char *digitos, int largura, int decimais) {
  while (digitos != nullptr && *digitos == '0') ++digitos;
  char campo[64];
  char *cursor = campo;
  // The comma stands decimais places from the end, so decimais + 1 positions from the field's end.
  fpcomum::formata_valor(&cursor, digitos != nullptr ? digitos : "", largura, decimais + 1);
  return livre(campo);
}

Argumento &Argumento::numero(long n, int digitos) {
  long modulo = 1;
  for (int i = 0; i < digitos; ++i) modulo *= 10;
  char campo[32];
  // Sign dropped and only the last `digitos` digits kept, zero-padded. numero(12345, 4) gives
  // "2345", and numero(-7, 2) gives "07".
  std::snprintf(campo, sizeof campo, "%0*ld", digitos, (n < 0 ? -n : n) % modulo);
  return livre(campo);
}

// ---- Waits and notices -------------------------------------------------------------------------------------------

void retardo_ms(long milissegundos) { fpcomum::retardo(driver(), milissegundos); }

// Converts seconds to milliseconds for retardo_ms.
void retardo(int segundos) { retardo_ms(static_cast<long>(segundos) * 1000); }

// The notice stays on screen for the whole wait, then is cleared.
void aviso_por(const char *texto, int segundos) {
  ECFIF_avisa_txt_motivo(ECFIF_AVISO_TEXTO, texto);
  retardo(segundos);
  ECFIF_avisa_txt_motivo(ECFIF_AVISO_LIMPA, nullptr);
}

// Shows the failure notice, sends command 20 and waits 20 seconds before clearing the notice. The
// command's result is ignored.
void cancela_apos_falha() {
  ECFIF_avisa_txt_motivo(ECFIF_AVISO_TEXTO, "ImpressoraFalhou");
  comando(20);
  retardo(20);
  ECFIF_avisa_txt_motivo(ECFIF_AVISO_LIMPA, nullptr);
}

// ---- State ---------------------------------------------------------------------------------------------------------

namespace {

// A failure that no wait mends: the vendor library or one of its functions missing, or no memory for the buffers.
bool irremediavel(int r) {
  // Only these failures end estado_em_laco; every other one is retried.
  return r == kSemMemoria || fpcomum::falha_de_ligacao(r);
}

}  // namespace

int estado_em_laco(int (*uma_vez)(uint8_t *estado), uint8_t *estado, int espera) {
  int r;
  // Retries with no limit while failures are recoverable, showing a notice and waiting `espera`
  // seconds between tries. The notice is cleared even when the first try succeeds.
  while ((r = uma_vez(estado)) != 0 && !irremediavel(r)) {
    ECFIF_avisa_txt_motivo(ECFIF_AVISO_TEXTO, "Lendo estado ECF");
    retardo(espera);
  }
  ECFIF_avisa_txt_motivo(ECFIF_AVISO_LIMPA, nullptr);
  return r;
}

int le_estado(uint8_t *estado) {
  // estado may be null. When not null, it receives e, which starts at 0 and is written even if the
  // read fails.
  uint8_t e = 0;
  const int r = ECFIF_le_estado_do_ecf(&e);
  if (estado != nullptr) *estado = e;
  return r;
}

}  // namespace ncr
