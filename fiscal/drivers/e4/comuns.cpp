// What every generation of the E4 driver does alike: the sale and the non-fiscal document opened, the
// non-fiscal document closed, the cancellations, the printer state and the check, the clock and summer time,
// the register names and the drawer.
#include <cstdio>
#include <cstring>

#include "e4_internal.h"

namespace e4 {

namespace {

// Register names: 16 characters on the first generation, 18 on the others.
constexpr int kMaiorNome = E4_GERACAO == 1 ? 16 : 18;
// At most this many bytes of the version answer go into the configuration record from byte 2, so
// the fabrication answer copied to byte 26 is never overwritten.
constexpr int kTamVersao = 24;

// Cancels through E4CanCup with its result mapped; ECFIF_fim_cnf calls it only after clearing its
// own record of the non-fiscal document.
int cancela() { return mapeia(E4CanCup(), "E4CanCup"); }

// Summer time switched on (1) or off (0) when the printer's differs.
int ajusta_verao(int entra) {
  // The first generation reads the clock before it drains the queue.
  ECFITAAUX_configura_porta();
  if (E4_GERACAO != 1) configura();
  char data[9], hora[7], dia[9];
  uint8_t verao = 0;
  const int r = le_data(data, hora, &verao, dia);
  if (r != 0) return r;
  if (E4_GERACAO == 1) configura();
  // Only a flag opposite to the request goes on: entering (1) with the flag at 0, or leaving (0)
  // with it at 1. Any other flag, 2 included, returns 0 without calling E4Verao.
  if (verao != (entra != 0 ? 0 : 1)) return 0;
  log(LOG_E4, "E4Verao(%d)...", entra);
  return mapeia(E4Verao(entra), "E4Verao");
}

// A name of the E4VerRP register into at most kMaiorNome characters from its first non-space one.
int le_nome(int registro, char *nome, char *tipo, const char *prefixo) {
  configura();
  char texto[128] = {}, caracter[8] = {};
  const int r = mapeia(E4VerRP(registro, texto, caracter), "E4VerRP");
  // The last byte is forced to 0 so the log and the space skip stop inside the buffer whatever the
  // library wrote.
  texto[sizeof texto - 1] = '\0';
  log(LOG_E4, "E4VerRP(%d;%s;%s)=%d.", registro, texto, caracter, r);
  // On failure the mapped result is returned as it is and the caller's name is left untouched.
  if (r != 0) {
    log(LOG_E4, "%s r=%d.", prefixo, r);
    return r;
  }
  const char *p = texto;
  while (*p == ' ') ++p;
  fpcomum::copia_limitado(nome, p, kMaiorNome);
  // The register's type character is optional; every caller here passes nullptr.
  if (tipo != nullptr) *tipo = caracter[0];
  log(LOG_E4, "%s [%s]", prefixo, nome);
  return 0;
}

}  // namespace

// The last digitos characters of texto, left-padded with '0', packed two per byte. For example,
// "1234" with 6 digits gives "001234", which becomes the three bytes 00 12 34. At most 24 digits
// fit the work buffer.
void em_bcd(uint8_t *saida, const char *texto, int digitos) {
  char d[24];
  const int n = static_cast<int>(std::strlen(texto));
  for (int i = 0; i < digitos; ++i) {
    const int j = n - digitos + i;
    d[i] = j >= 0 ? texto[j] : '0';
  }
  for (int i = 0; i < digitos / 2; ++i) saida[i] = bcd(d[2 * i], d[2 * i + 1]);
}

// Empties the payment list in the shared block and marks the block changed; the sale and the
// non-fiscal document call it once their opening succeeds.
void limpa_pagamentos() {
  ITALOCAL_BLOCO &b = bloco();
  b.qtd_pagamentos = 0;
  std::memset(b.pagamentos, 0, sizeof b.pagamentos);
  marca_alterado();
}

void limpa_publicidade() { ECFITAAUX_limpa_linhas(bloco().publicidade, kSlotsPublicidade); }

// Clears the advertising lines and the open-document flag, both kept in the shared block.
void fecha_nao_fiscal() {
  limpa_publicidade();
  bloco().cnf_aberto = 0;
  marca_alterado();
}

int fecha_com_publicidade(Fechamento fecha) {
  const char *linhas[kSlotsPublicidade];
  for (int i = 0; i < kSlotsPublicidade; ++i) {
    const uint8_t *slot = bloco().publicidade[i];
    // A slot whose first byte is 0 is empty and passed as nullptr; otherwise its text starts at
    // byte 1.
    linhas[i] = slot[0] != 0 ? reinterpret_cast<const char *>(slot + 1) : nullptr;
  }
  return fecha(linhas[0], linhas[1], linhas[2], linhas[3], linhas[4], linhas[5], linhas[6], linhas[7]);
}

int le_estado_do_ecf(uint8_t *estado) {
  configura();
  uint8_t documento = 0, reducao = 0;
  const int r = le_estados(&documento, &reducao);
  if (r != 0) return r;
  uint8_t s = 0;
  // Returns 1 when the document and reduction states have no interface state; the caller's byte
  // may be null, and then the state is only logged.
  if (!estado_da_interface(documento, reducao, &s)) return 1;
  log(E4_GERACAO == 1 ? LOG_ENTRADA : LOG_E4, "Estad=%u(EstadCup=%u:EstadRed=%u).", s, documento, reducao);
  if (estado != nullptr) *estado = s;
  return 0;
}

// The configuration record: the version and fabrication answers, the fiscalization counter, the state, the date
// of the fiscal day, the COO and the names.
int configuracao_do_ecf(uint8_t *cfg) {
  int r = ECFIF_versao();
  if (r != 0) return r;
  std::memcpy(cfg + 2, ECFIF_retornado, static_cast<size_t>(ECFIF_tam_retorno < kTamVersao ? ECFIF_tam_retorno : kTamVersao));
  // The answer's first two bytes are read big-endian and stored in host order at bytes 0 and 1:
  // 0x01, 0x02 becomes 0x0102.
  const uint16_t versao = static_cast<uint16_t>((cfg[2] << 8) | cfg[3]);
  std::memcpy(cfg, &versao, 2);
  r = ECFIF_le_fabricacao();
  if (r != 0) return r;
  std::memcpy(cfg + 26, ECFIF_retornado,
              static_cast<size_t>(ECFIF_tam_retorno < ECFIF_TAM_FABRICACAO ? ECFIF_tam_retorno : ECFIF_TAM_FABRICACAO));
  char texto[24] = {};
  r = ECFITA_info_fiscalizacao(texto);
  if (r != 0) return r;
  // Bytes 44 and 45: the fiscalization counter as four BCD digits. Byte 46 gets the state further
  // on.
  em_bcd(cfg + 44, texto, 4);
  char data[9], hora[7], dia[9];
  uint8_t verao = 0;
  r = le_data(data, hora, &verao, dia);
  if (r != 0) return r;
  // Bytes 47 to 49 pack characters 0-1, 2-3 and 6-7 of the fiscal-day text.
  cfg[47] = bcd(dia[0], dia[1]);
  cfg[48] = bcd(dia[2], dia[3]);
  cfg[49] = bcd(dia[6], dia[7]);
  r = ECFITA_info_contador_coo(texto);
  if (r != 0) return r;
  // Bytes 50 to 52: the COO as six BCD digits.
  em_bcd(cfg + 50, texto, 6);
  r = le_estado_do_ecf(cfg + 46);
  if (r != 0) return r;
  const Modelo *m = modelo_atual();
#if E4_GERACAO == 2
  const char *fabricante = m != nullptr ? m->fabricante : "ITAUTEC";
  const char *nome = m != nullptr ? m->nome_relatado : "Modelo desconhecido";
#else
  const char *fabricante = "ITAUTEC";
  const char *nome = m != nullptr ? m->nome : "Modelo desconhecido";
#endif
  // Each name takes 21 bytes: 20 space-padded characters and the terminator, at 53 and at 74.
  std::snprintf(reinterpret_cast<char *>(cfg + 53), 21, "%-20s", fabricante);
  std::snprintf(reinterpret_cast<char *>(cfg + 74), 21, "%-20s", nome);
  return 0;
}

}  // namespace e4

using namespace e4;

extern "C" {

int ECFIF_inicio_venda(void) {
  log(LOG_ENTRADA, "ECFIF_inicio_venda()");
  configura();
  // A pending repetition is cleared before the attempt. Results 1 and 18 both become 1 and record
  // none; any other failure is returned and marks the sale opening for repetition.
  repeticao(REP_NADA);
#if E4_GERACAO != 1
  identifica_consumidor_no_ecf();
#endif
  log(LOG_E4, "E4IniCup(2)...");
  const int r = mapeia(E4IniCup(2), "E4IniCup");
  if (r == 0) {
    limpa_pagamentos();
    bloco().estado_dia = kDiaAberto;
    marca_alterado();
    return 0;
  }
  if (r == 1 || r == 18) return 1;
  repeticao(REP_INICIO_VENDA);
  return r;
}

int ECFIF_canc_cupom(void) {
  configura();
  log(LOG_ENTRADA, "ECFIF_canc_cupom()");
  return mapeia(E4CanCup(), "E4CanCup");
}

// The same call as ECFIF_canc_cupom.
int ECFIF_canc_anterior(void) {
  configura();
  log(LOG_ENTRADA, "ECFIF_canc_anterior()");
  return mapeia(E4CanCup(), "E4CanCup");
}

int ECFIF_inicia_cnf(unsigned int argumento) {
  log(LOG_ENTRADA, "ECFIF_inicia_cnf()");
  configura();
  repeticao(REP_NADA);
  // The argument is kept in the block before the opening, so it stays there even when the opening
  // fails.
  bloco().argumento_inicia_cnf = static_cast<int32_t>(argumento);
  marca_alterado();
#if E4_GERACAO != 1
  identifica_consumidor_no_ecf();
#endif
  log(LOG_E4, "E4IniCup(19)...");
  const int r = mapeia(E4IniCup(19), "E4IniCup");
  if (r == 0) {
    limpa_pagamentos();
    bloco().cnf_aberto = 1;
    bloco().estado_dia = kDiaAberto;
    marca_alterado();
    return 0;
  }
  if (r == 1 || r == 18) return 1;
  repeticao(REP_INICIA_CNF);
  return r;
}

int ECFIF_fim_cnf(void) {
  log(LOG_ENTRADA, "ECFIF_fim_cnf()");
  configura();
  repeticao(REP_NADA);
  // The stored advertising lines go to the printer with the close.
  const int r = fecha_com_publicidade(&ECFITA_fecha_cupom);
  if (r == 0) {
    fecha_nao_fiscal();
    return 0;
  }
  if (r == 1) {
    uint8_t documento = 0, reducao = 0;
    // If the states cannot be read or the document state differs, the close is marked for
    // repetition and 1 is returned.
    if (le_estados(&documento, &reducao) == 0 && documento == 23) {
      // An empty document: cancelled, which leaves nothing the application believes recorded.
      fecha_nao_fiscal();
      const int c = cancela();
      log(LOG_E4, "ECFIF_fim_cnf()=%d, tratado como OK", c);
      return c;
    }
    repeticao(REP_FIM_CNF);
    return 1;
  }
  if (r == 2) {
    // The document is cancelled with its entries: the caller must learn they are gone.
    fecha_nao_fiscal();
    const int c = cancela();
    // A failed cancellation returns its own code; otherwise 2 is returned.
    return c != 0 ? c : r;
  }
  repeticao(REP_FIM_CNF);
  return r;
}

int ECFIF_verifica(void) {
  log(LOG_ENTRADA, "ECFIF_verifica()...");
  configura();
  char status[32];
  // A status that cannot be read does not stop the check; it goes on to the states.
  if (le_status(status) == 0 && status[5] == '1') return R_PAPEL;
  uint8_t documento = 0, reducao = 0;
  const int r = le_estados(&documento, &reducao);
  if (r != 0) return r;
  // Any state pair not accepted below reports R_DIA.
  int v = R_DIA;
#if E4_GERACAO != 3
  // No date comparison on the older generations.
  if (documento == 0 && (reducao == 0 || reducao == 1 || reducao == 3)) v = 0;
#else
  if (documento == 0 || documento == 2) {
    if (reducao == 0 || reducao == 1) {
      v = 0;
    } else if (reducao == 2 || reducao == 3) {
      char data[9], hora[5], dia[9];
      uint8_t verao = 0;
      // With reduction state 2 or 3 the day is accepted only when the clock's date equals the
      // fiscal day's text, for example both "01022024".
      if (le_data(data, hora, &verao, dia) == 0 && std::strcmp(data, dia) == 0) v = 0;
    }
  }
#endif
  log(LOG_ENTRADA, "ECFIF_verifica()=%d(Cup=%u:Red=%u).", v, documento, reducao);
  return v;
}

int ECFIF_le_relogio(void) {
  configura();
  // The four date bytes pack character pairs 0-1, 2-3, 4-5 and 6-7; byte 7 is 1 only for a summer
  // flag of exactly 1.
  char data[9], hora[7] = {}, dia[9];
  uint8_t verao = 0;
  const int r = le_data(data, hora, &verao, dia);
  if (r != 0) return r;
  auto *s = reinterpret_cast<uint8_t *>(ECFIF_retornado);
  s[0] = bcd(data[0], data[1]);
  s[1] = bcd(data[2], data[3]);
  s[2] = bcd(data[4], data[5]);
  s[3] = bcd(data[6], data[7]);
  s[4] = bcd(hora[0], hora[1]);
  s[5] = bcd(hora[2], hora[3]);
  s[6] = E4_GERACAO == 1 ? bcd(hora[4], hora[5]) : 0;   // only the first generation tells the seconds
  s[7] = verao == 1 ? 1 : 0;
  ECFIF_tam_retorno = 8;
  if (!E4_ANTIGO) {
    log(LOG_E4, "le_relogio():%02x/%02x/%02x%02x %02x:%02x:%02x v=%u.", s[0], s[1], s[2], s[3], s[4], s[5], s[6],
        s[7]);
  }
  return 0;
}

int ECFIF_entra_verao(void) {
  log(LOG_ENTRADA, "ECFIF_entra_verao()");
  return ajusta_verao(1);
}

int ECFIF_sai_verao(void) {
  log(LOG_ENTRADA, "ECFIF_sai_verao()");
  return ajusta_verao(0);
}

int ECFIF_le_forma_de_pagamento(int indice, char *nome) {
  char prefixo[24];
  std::snprintf(prefixo, sizeof prefixo, "le_fpag(%d):", indice);
  if (nome == nullptr) return R_ARGUMENTO;
  // Indexes 0 to 15 on the second generation and 0 to 18 otherwise map to registers 60 onward, the
  // same count the Ato COTEPE E18 record walks.
  if (indice < 0 || indice > (E4_GERACAO == 2 ? 15 : 18)) return R_INDICE;
  return le_nome(indice + 60, nome, nullptr, prefixo);
}

int ECFIF_le_cnf(int indice, void *registro) {
  char prefixo[24];
  std::snprintf(prefixo, sizeof prefixo, "le_cnf(%d):", indice);
  auto *r = static_cast<char *>(registro);
  if (r == nullptr) return R_ARGUMENTO;
  // Indexes 0 to 19 on the first generation and 0 to 14 otherwise map to registers 40 onward.
  if (indice < 0 || indice > (E4_GERACAO == 1 ? 19 : 14)) return R_INDICE;
  char nome[kMaiorNome + 1];
  const int c = le_nome(indice + 40, nome, nullptr, prefixo);
  if (c != 0) return c;
  // The record takes kMaiorNome+2 bytes: byte 0 set to 2, the name from byte 1 and zero fill,
  // which is why the Ato COTEPE generator reads the name one byte in.
  std::memset(r, 0, kMaiorNome + 2);
  r[0] = 2;
  std::memcpy(r + 1, nome, std::strlen(nome));
  return 0;
}

int ECFIF_abre_gaveta(void) {
  configura();
  log(LOG_ENTRADA, "ECFIF_abre_gaveta()");
  return mapeia(E4OpenGv(), "E4OpenGv");
}

void ITALOCAL_armazena_fpagto_valor(int indice, const char *valor) {
  // An absent or empty amount stores nothing, and so does a COO that cannot be read.
  if (valor == nullptr || valor[0] == '\0') return;
  // The receipt's COO: the first generation's as the library gives it.
  char coo[128] = {};
#if E4_GERACAO == 1
  ECFITAAUX_verifica_fila();
  if (mapeia(E4ValAtu(3, coo), "E4ValAtu") != 0) return;
#else
  if (ECFITA_info_contador_coo(coo) != 0) return;
#endif
  ITALOCAL_BLOCO &b = bloco();
  // A full list drops its oldest entry by shifting the rest down and clearing the last slot, so it
  // keeps the newest ITALOCAL_MAX_PAGAMENTOS payments in order of arrival.
  while (b.qtd_pagamentos >= ITALOCAL_MAX_PAGAMENTOS) {
    std::memmove(&b.pagamentos[0], &b.pagamentos[1], sizeof b.pagamentos[0] * (ITALOCAL_MAX_PAGAMENTOS - 1));
    std::memset(&b.pagamentos[ITALOCAL_MAX_PAGAMENTOS - 1], 0, sizeof b.pagamentos[0]);
    --b.qtd_pagamentos;
  }
  ITALOCAL_PAGAMENTO &p = b.pagamentos[b.qtd_pagamentos];
  std::memset(&p, 0, sizeof p);
  p.indice = static_cast<uint32_t>(indice);
#if E4_GERACAO == 1
  // Six characters and their 0; the amount as the application gave it, cut at 12.
  fpcomum::copia_limitado(p.coo, coo, 6);
  fpcomum::copia_limitado(p.valor, valor, 12);
#else
  std::memcpy(p.coo, coo, sizeof p.coo);
  std::strncpy(p.valor, valor, sizeof p.valor);
#endif
  ++b.qtd_pagamentos;
  marca_alterado();
}

int ECFIF_le_sensores(void) {
  log(LOG_ENTRADA, "ECFIF_le_sensores()");
  configura();
  unsigned char gaveta = 0;
  int r = mapeia(E4StatGv(&gaveta), "E4StatGv");
  log(LOG_E4, "E4StatGv(%u)=%d.", gaveta, r);
  if (r != 0) return r;
  char status[32];
  r = le_status(status);
  if (r != 0) return r;
  // A nonzero ECFITAAUX_logica_gaveta inverts the drawer reading before sensor 0 is set.
  const int logica = ECFITAAUX_logica_gaveta != 0 ? 1 : 0;
#if E4_GERACAO == 3
  if (logica != 0) gaveta = gaveta != 0 ? 0 : 1;
#elif E4_GERACAO == 2
  // Bit 0 of the drawer byte alone.
  gaveta = static_cast<unsigned char>((gaveta & 1) ^ logica);
#else
  gaveta = static_cast<unsigned char>(gaveta ^ logica);
#endif
  // The first generation shows the document station at position 2 and the cover at 6.
  constexpr int kEstacao = E4_GERACAO == 1 ? 2 : 3;
  // Sensors in order: drawer, no paper, document station, status position 10 at '0', and the
  // cover, which only the first generation reports.
  const uint8_t sensores[ECFIF_TAM_SENSORES] = {
      static_cast<uint8_t>(gaveta == 1 ? 1 : 0), static_cast<uint8_t>(sem_papel(status) ? 1 : 0),
      static_cast<uint8_t>(status[kEstacao] != '1' ? 1 : 0), static_cast<uint8_t>(status[10] == '0' ? 1 : 0),
      static_cast<uint8_t>(E4_GERACAO == 1 && status[6] == '1' ? 1 : 0)};
  std::memcpy(ECFIF_retornado, sensores, sizeof sensores);
  ECFIF_tam_retorno = ECFIF_TAM_SENSORES;
  return 0;
}

// The printer state under the interface's name; the first generation's driver names it its own.
#if E4_GERACAO == 1
int ECFITA_le_estado_do_ecf(uint8_t *estado) { return le_estado_do_ecf(estado); }
#else
int ECFIF_le_estado_do_ecf(uint8_t *estado) { return le_estado_do_ecf(estado); }
#endif

}  // extern "C"
