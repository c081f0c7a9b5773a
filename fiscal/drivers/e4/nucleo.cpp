// The E4 driver's core: its variables and persistent block, the port set-up, the result mapping, the waits, the
// text slots, the COO-of-day file, the start-up options, the replay, the protocol end and the reads every part
// of the driver shares.
#include <strings.h>

#include <cstdlib>
#include <cstring>

#include "e4_internal.h"
#include "fpcomum_exporta.h"
#include "pvfpbase.h"
#if E4_GERACAO == 1
#include "fpminimas.h"
#endif

extern "C" {

// The driver's persistent block, registered through FPCOMUM_DEFINE_BLOCO below.
ITALOCAL_BLOCO ITALOCAL_d;
// Zero until the first ECFITAAUX_configura_porta. After that it is 1, and later calls skip the
// opening and setup.
int32_t ECFITAAUX_porta_configurada = 0;
#if !E4_ANTIGO && E4_GERACAO != 1
int32_t ECFITAAUX_acerta_relogio = 0;
// Set by the DESATIVA_CORTE_AUTOMATICO option. When nonzero, port setup passes 0 to E4CorteImp;
// otherwise it passes 1.
int32_t ECFITAAUX_desativa_corte = 0;
#endif
int32_t ECFITAAUX_logica_gaveta = 0;
// Set by MULTIPLIC=. Values 1 to 3 force modes 0 to 2 in ECFIF_modo_multiplicacao; any other value
// leaves the mode to the default or to the printer.
uint8_t ECFITAAUX_forca_multiplicacao = 0;
#if E4_GERACAO == 1
int32_t ECFITAAUX_cliche = 0;
int32_t ECFITAAUX_mindescr = 0;
int32_t ECFITAAUX_registra = 0;
uint32_t ECFITA_colunas_ecf = 0;
#else
#if E4_GERACAO == 2
// The width differs by generation (an int here, a byte on the third) to match how opcao_de_um_byte
// stores PAPEL=. A nonzero value makes sem_papel also test status position 4.
int32_t ECFITAAUX_modo_papel = 0;
#else
uint8_t ECFITAAUX_modo_papel = 0;
#endif
// Set by REGITEM_1LINHA and sent to E4ImpItem as 1 or 0 when the port is set up.
int32_t ECFITAAUX_regitem_1linha = 0;
int32_t ECFITAAUX_relat_indice_padrao = 0;
int32_t ECFITAAUX_incrementa_crz = 0;
#endif
// The REP_ code that ECFIF_repete replays. The setters below write it, and zera_repeticao resets
// it to REP_NADA.
uint32_t ECFITAAUX_o_que_repetir = 0;
// Reset to 177 on every result mapping, then overwritten with the matched row's code.
int32_t ECFITA_ultima_falha = 0;
uint32_t ECFITA_modelo_ecf = 0;
// Two letters plus the terminator.
char ECFITA_unidade_do_item[3] = "UN";
uint32_t ECFITA_indice_fpag_vinc = 0;

}  // extern "C"

namespace e4 {

namespace {

constexpr int kFalhaDesconhecida = 177;
// Worked example: a nonzero result that matches no row returns 1177, while ECFITA_ultima_falha
// stays 177.
constexpr int kSemLinha = 1000;   // added to the last failure when the result is in no row

// The options kept in one byte (PAPEL= in a whole int on the second generation).
bool opcao_de_um_byte(const char *resto) {
  // sizeof minus 1 leaves out the terminator, so only the prefix is compared, ignoring case.
  // strtol takes the leading decimal digits, giving 0 when there are none.
  static const char kMultiplic[] = "MULTIPLIC=", kPapel[] = "PAPEL=";
  if (strncasecmp(resto, kMultiplic, sizeof kMultiplic - 1) == 0) {
    ECFITAAUX_forca_multiplicacao = static_cast<uint8_t>(std::strtol(resto + sizeof kMultiplic - 1, nullptr, 10));
    return true;
  }
  // On the first generation PAPEL= is not matched here, so the function returns false for it.
  if (E4_GERACAO != 1 && strncasecmp(resto, kPapel, sizeof kPapel - 1) == 0) {
    const long n = std::strtol(resto + sizeof kPapel - 1, nullptr, 10);
#if E4_GERACAO == 2
    ECFITAAUX_modo_papel = static_cast<int32_t>(n);
#elif E4_GERACAO == 3
    ECFITAAUX_modo_papel = static_cast<uint8_t>(n);
#else
    (void)n;
#endif
    return true;
  }
  return false;
}

}  // namespace

// On the first generation the width comes from ECFITA_colunas_ecf, which is 0 until set; the
// others use the fixed kColunas.
int32_t colunas() { return E4_GERACAO == 1 ? static_cast<int32_t>(ECFITA_colunas_ecf) : kColunas; }
void zera_repeticao() { ECFITAAUX_o_que_repetir = REP_NADA; }
void marca_repeticao(int32_t codigo) { ECFITAAUX_o_que_repetir = static_cast<uint32_t>(codigo); }

// Sets the block's changed flag after an in-place edit of the persistent block.
void marca_alterado() { ECFIF_nvmem.flags |= ECFIF_NVMEM_ALTERADO; }

void repeticao(uint32_t codigo) { ECFITAAUX_o_que_repetir = codigo; }

void espera_segundos(int segundos) { ECFITAAUX_retardo(segundos); }

// Both outputs start at 0 and are written whatever the mapped result, so callers must check the
// returned value before trusting them.
int le_estados(uint8_t *documento, uint8_t *reducao) {
  unsigned char d = 0, r = 0;
  const int c = mapeia(E4StaECF(&d, &r), "E4StaECF");
  log(LOG_E4, "E4StaECF(%u,%u)=%d.", d, r, c);
  *documento = d;
  *reducao = r;
  return c;
}

int le_status(char *status) {
  // status must hold at least 32 bytes. It is zeroed first and cut at index 31, so the log and
  // later position reads stay inside it.
  std::memset(status, 0, 32);
  const int c = mapeia(E4Status(status), "E4Status");
  status[31] = '\0';
  log(LOG_E4, "E4Status(%s)=%d.", status, c);
  return c;
}

// Status positions hold '1' when set. The first generation reads position 4; the others read
// position 5, plus position 4 when PAPEL= is nonzero.
bool sem_papel(const char *status) {
#if E4_GERACAO == 1
  return status[4] == '1';
#else
  return status[5] == '1' || (ECFITAAUX_modo_papel != 0 && status[4] == '1');
#endif
}

int le_data(char *data, char *hora, uint8_t *verao, char *data_dia) {
  char d[16] = {}, h[16] = {}, dia[16] = {};
  unsigned char v = 0, outro = 0;
  // The library's last flag (outro) is only logged and is not passed back.
  const int c = mapeia(E4RdData(d, h, &v, dia, &outro), "E4RdData");
  log(LOG_E4, "E4RdData(%s,%s,%u,%s,%u)=%d.", d, h, v, dia, outro, c);
  // At most 8, then 6 or 4, then 8 characters are copied through fpcomum::copia_limitado, so the
  // caller's buffers must fit those lengths.
  fpcomum::copia_limitado(data, d, 8);
  fpcomum::copia_limitado(hora, h, E4_GERACAO == 1 ? 6 : 4);   // the first generation's with its seconds
  fpcomum::copia_limitado(data_dia, dia, 8);
  *verao = v;
  return c;
}

// Reads library field 505. On any nonzero mapped result it returns early, leaving *item untouched.
int le_ultimo_item(int *item) {
  char texto[32] = {};
  const int c = mapeia(E4InfCup(505, texto), "E4InfCup");
  texto[31] = '\0';
  log(LOG_E4, "E4InfCup(%d,%s)=%d.", 505, texto, c);
  if (c != 0) return c;
  char numero[4];
  // Only the first three characters count: "12 …" becomes "12 ", then "12", then 12.
  fpcomum::copia_limitado(numero, texto, 3);
  fpcomum::tira_brancos_finais(numero);
  *item = std::atoi(numero);
  return 0;
}

namespace {

// A text through the character filter (the second generation's backslash as a space), appended to saida (of n
// characters) up to limite characters.
void anexa(char *saida, int *n, const char *texto, int limite) {
  if (texto == nullptr) return;
  for (; *texto != '\0' && *n < limite; ++texto) {
    const char c = static_cast<char>(ECFIF_ajusta_carac(static_cast<unsigned char>(*texto)));
    saida[(*n)++] = E4_GERACAO == 2 && c == '\\' ? ' ' : c;
  }
  saida[*n] = '\0';
}

}  // namespace

// Leading spaces are skipped only in texto. Each descriptive slot whose first byte is nonzero is
// then appended from its second byte, and the result is padded to largura. Example: width 10, "
// CAFE" and empty slots give "CAFE" followed by six spaces.
void descricao_com_linhas(char *saida, const char *texto, int largura) {
  int n = 0;
  saida[0] = '\0';
  if (texto != nullptr) {
    while (*texto == ' ') ++texto;
    anexa(saida, &n, texto, largura);
  }
  for (int i = 0; i < kSlotsDescritivas; ++i) {
    const uint8_t *slot = bloco().descritivas[i];
    if (slot[0] != 0) anexa(saida, &n, reinterpret_cast<const char *>(slot + 1), largura);
  }
  while (n < largura) saida[n++] = ' ';
  saida[n] = '\0';
}

// The state the interface knows for the pair of E4 states; false for a pair it has no row for. Some rows also
// change the day state or the non-fiscal-document flag.
bool estado_da_interface(uint8_t d, uint8_t r, uint8_t *estado) {
  ITALOCAL_BLOCO &b = bloco();
  const bool livre = d == 0 || (d >= 7 && d <= 12);
  if (livre) {
    const bool dia_aberto = b.estado_dia == kDiaAberto;
    if (r == 0) {
      *estado = 1;
    } else if (d == 0 && (r == 1 || r == 3)) {
      *estado = dia_aberto ? 2 : 1;
    } else if (r == 3) {
      *estado = 1;
      if (dia_aberto) {
        *estado = 4;
        b.cnf_aberto = 1;
        marca_alterado();
      }
    } else {
      *estado = 2;
      if (b.cnf_aberto == 1) {
        *estado = 4;
        b.estado_dia = kDiaAberto;
        marca_alterado();
      }
    }
    return true;
  }
  switch (d) {
    case 2: *estado = 3; return true;
    case 3: *estado = 13; return true;
    case 4: case 6: *estado = 9; return true;
    case 5: *estado = 10; return true;
    // *estado is written even when false is returned, so callers must check the return value
    // first.
    case 13: *estado = 5; return E4_GERACAO != 1;   // the first generation has no state for it
    case 17: case 18: *estado = 5; return true;
    case 14: *estado = 7; return true;
    case 16: *estado = 8; return true;
    case 19: case 20: case 21: case 22: case 23: case 25: *estado = 4; return true;
    default: return false;
  }
}

// Leading zeros are stripped before formatting. Those the formatting puts back are stripped after
// it, except one when the generation keeps a zero before the comma. campo holds 40 bytes, and the
// widths passed in this driver are at most 16.
void texto_valor(char *saida, const char *digitos, int largura, int casas) {
  const char *p = digitos != nullptr ? digitos : "";
  while (*p == '0') ++p;
  char campo[40];
  char *cursor = campo;
  fpcomum::formata_valor(&cursor, p, largura, casas + 1);   // the comma counts among the last positions
  int zeros = 0;
  while (campo[zeros] == '0') ++zeros;
  if (zeros > 0 && geracao().zero_antes_da_virgula) --zeros;
  std::strcpy(saida, campo + zeros);
}

void texto_quantia(char *saida, const char *digitos) { texto_valor(saida, digitos, 16, 2); }

void texto_quantidade(char *saida, const char *digitos) { texto_valor(saida, digitos, 9, 3); }

// Also drops the zero that texto_valor may keep before the comma.
void texto_valor_sem_zeros(char *saida, const char *digitos) {
  char campo[40];
  texto_valor(campo, digitos, 16, 2);
  const char *p = campo;
  while (*p == '0') ++p;
  std::strcpy(saida, p);
}

void campo_ajustado(char *saida, const char *texto, int largura, bool sem_brancos_finais) {
  char filtrado[128];
  // The text is adjusted into at most 127 characters before being laid out at full width.
  fpcomum::copia_ajustando(filtrado, texto, static_cast<int>(sizeof filtrado) - 1);
  char *c = saida;
  fpcomum::formata_campo(&c, filtrado, fpcomum::CAMPO_COMPLETO, largura, 0);
  if (sem_brancos_finais) fpcomum::tira_brancos_finais(saida);
}

// A leading '!' spaces the characters out and is not printed. Example: "!AB" at width 5 gives "A
// B" and two more spaces. The result is always padded to largura, so saida needs largura+1 bytes.
int monta_texto(char *saida, const char *texto, int largura) {
  int n = 0;
  const bool espacado = texto != nullptr && texto[0] == '!';
  for (const char *p = espacado ? texto + 1 : texto; p != nullptr && *p != '\0' && n < largura; ++p) {
    saida[n++] = static_cast<char>(ECFIF_ajusta_carac(static_cast<unsigned char>(*p)));
    if (espacado && n < largura) saida[n++] = ' ';
  }
  while (n < largura) saida[n++] = ' ';
  saida[n] = '\0';
  return n;
}

// True for null, empty or all-zero text. Characters other than 1 to 9 are ignored, so "0,00"
// counts as zero.
bool valor_zero(const char *texto) {
  for (const char *p = texto != nullptr ? texto : ""; *p != '\0'; ++p) {
    if (*p >= '1' && *p <= '9') return false;
  }
  return true;
}

}  // namespace e4

using namespace e4;

#if E4_GERACAO == 1
// The first generation's answers are short; its fixed entries are its own.
FPCOMUM_DEFINE_RESPOSTA(513, E4_TEXTO_VERSAO)
FPCOMUM_DEFINE_PROTOCOLO(nullptr, 512)
#else
FPCOMUM_DEFINE_RESPOSTA(4098, E4_TEXTO_VERSAO)
FPCOMUM_DEFINE_PROTOCOLO(nullptr, 4097)
#endif
FPCOMUM_DEFINE_BLOCO(ITALOCAL_d)
#if E4_GERACAO == 1
#elif E4_GERACAO == 2
FPCOMUM_DEFINE_FIXAS_SEM_RZ(e4::driver)
#else
FPCOMUM_DEFINE_FIXAS(e4::driver)
#endif

extern "C" {

// The serial port number's low byte goes to E4Open. On the second and third generations the
// paper-cut and one-line-item settings follow, in that order, all on the first call only.
int32_t *ECFITAAUX_configura_porta(void) {
  if (ECFITAAUX_porta_configurada == 0) {
    // The port opens once per process: a failed opening is not tried again.
#if E4_GERACAO == 1
    // Nor seen: the first call then fails through the mapping.
    E4Open(static_cast<unsigned char>(ECFIF_porta_serial & 0xFF), 1);
#else
    mapeia(E4Open(static_cast<unsigned char>(ECFIF_porta_serial & 0xFF), 1), "E4Open");
#endif
#if E4_GERACAO == 1
#elif !E4_ANTIGO
    mapeia(E4CorteImp(ECFITAAUX_desativa_corte != 0 ? 0 : 1), "E4CorteImp");
    log(LOG_E4, "CorteImp=%d", ECFITAAUX_desativa_corte);
#endif
#if E4_GERACAO != 1
    mapeia(E4ImpItem(ECFITAAUX_regitem_1linha != 0 ? 1 : 0), "E4ImpItem");
    log(LOG_E4, "ImpItem=%d", ECFITAAUX_regitem_1linha);
#endif
  }
  // Set whether or not the steps above succeeded.
  ECFITAAUX_porta_configurada = 1;
  return &ECFITAAUX_porta_configurada;
}

int ECFITAAUX_trata_retorno_aux(int resultado, const char *funcao) {
  // Only the low 16 bits are kept, read as signed: 65535 becomes -1 and is matched against rows
  // whose e4 is -1.
  const int16_t r = static_cast<int16_t>(static_cast<uint16_t>(static_cast<unsigned>(resultado) & 0xFFFFu));
  log(LOG_E4, "%s()=%d.", ou_null(funcao), static_cast<int>(static_cast<uint16_t>(r)));
  ECFITA_ultima_falha = kFalhaDesconhecida;
  if (r == 0) return 0;
  const Geracao &g = geracao();
  const struct {
    const Resultado *linhas;
    int n;
  } tabelas[] = {{g.resultados, g.n_resultados}, {g.proprios, g.n_proprios}};
  int codigo = kFalhaDesconhecida + kSemLinha;
  for (const auto &t : tabelas) {
    // The search stops at the first match across both tables, so a row in resultados wins over one
    // in proprios.
    for (int i = 0; i < t.n && codigo == kFalhaDesconhecida + kSemLinha; ++i) {
      if (t.linhas[i].e4 == r) codigo = ECFITA_ultima_falha = t.linhas[i].codigo;
    }
  }
#if E4_GERACAO == 1
  // The first generation names the failure by the library's 16-bit code, as on the line before.
  log(LOG_E4, "err=%d:%d", static_cast<int>(static_cast<uint16_t>(r)), codigo);
#else
  log(LOG_E4, "err=%d:%d", r, codigo);
#endif
#if E4_GERACAO == 1
  // The first generation's library is reset after every failure.
  E4Reset(2);
#endif
  return codigo;
}

#if E4_GERACAO == 1
void ECFITAAUX_verifica_fila(void) {
  // Busy: asked again at once; stuck: reset after a second. At most 30 passes.
  for (int passo = 0; passo < 30; ++passo) {
    int estado = 0;
    E4Fila(&estado);
    if (estado == 1) continue;
    if (estado != 2) return;
    espera_segundos(1);
    E4Reset(2);
  }
}
#endif

void ECFITAAUX_retardo(int segundos) { ECFITAAUX_ms_retardo(segundos * 1000); }

void ECFITAAUX_ms_retardo(int milissegundos) { fpcomum::retardo(driver, milissegundos); }

int ECFITAAUX_guarda_linha(void *slots, int n, int indice, const char *texto) {
#if E4_GERACAO == 1
  // The printer's columns, nothing before they are known.
  fpminimas::guarda_linha(static_cast<uint8_t *>(slots), n, ITALOCAL_TAM_SLOT,
                          static_cast<int>(ECFITA_colunas_ecf), indice, texto);
  return 0;
#endif
  if (indice < 0) return 0;
  // Past the last slot the second generation answers 0 and the third answers the index itself.
  if (indice >= n) return E4_GERACAO == 2 ? 0 : indice;
  auto *base = static_cast<uint8_t *>(slots);
  // Bytes after the first are cleared, except for slot 0 with empty text, whose content is left to
  // fpcomum::guarda_linha.
  if (indice != 0 || (texto != nullptr && texto[0] != '\0')) {
    std::memset(base + static_cast<size_t>(indice) * ITALOCAL_TAM_SLOT + 1, 0, ITALOCAL_TAM_SLOT - 1);
  }
  fpcomum::guarda_linha(driver, base, n, indice, texto);
  return 0;
}

void ECFITAAUX_limpa_linhas(void *slots, int n) { fpcomum::limpa_linhas(driver, static_cast<uint8_t *>(slots), n); }

#if E4_GERACAO == 3
// Reads the current COO and steps it n times modulo 1,000,000, skipping 0. Example: 999999 with n
// 1 becomes 1. A failed read is returned before anything is written.
int ECFITAAUX_grava_coo_inicial(int n) {
  char coo[8] = {};
  const int r = ECFITA_info_contador_coo(coo);
  if (r != 0) return r;
  uint64_t valor = std::strtoull(coo, nullptr, 10);
  for (int i = 0; i < n; ++i) {
    valor = (valor + 1) % 1000000;
    if (valor == 0) valor = 1;
  }
  return fpcomum::grava_coo_inicial(driver, valor, 0);
}

void ECFITAAUX_garante_coo_inicial(void) { fpcomum::garante_coo_inicial(driver); }

int ECFITAAUX_le_de_arquivo_coo_inicial(char *texto) { return fpcomum::le_coo_inicial(driver, texto); }
#endif

int ECFIF_tratou_argumento(const char *argumento) {
#if E4_GERACAO == 1
  static const fpcomum::Opcao kBandeiras[] = {
      {"CLICHE_COM", &ECFITAAUX_cliche},
      {"GAVETA_FECHADA", &ECFITAAUX_logica_gaveta},
      {"MINDESCR", &ECFITAAUX_mindescr},
      {"REGESPEC_COM", &ECFITAAUX_registra},
  };
  // The first generation has four flags and no numeric options.
  return fpcomum::trata_argumento(argumento, geracao().prefixo, kBandeiras, 4, nullptr, 0, &opcao_de_um_byte);
#else
  static const fpcomum::Opcao kBandeiras[] = {
#if !E4_ANTIGO
      {"ACERTA_RELOGIO", &ECFITAAUX_acerta_relogio},
      {"DESATIVA_CORTE_AUTOMATICO", &ECFITAAUX_desativa_corte},
#endif
      {"GAVETA_FECHADA", &ECFITAAUX_logica_gaveta},
      {"REGITEM_1LINHA", &ECFITAAUX_regitem_1linha},
  };
  static const fpcomum::Opcao kNumeros[] = {{"RELAT_INDICE_PADRAO=", &ECFITAAUX_relat_indice_padrao}};
  return fpcomum::trata_argumento(argumento, geracao().prefixo, kBandeiras,
                                  static_cast<int>(sizeof kBandeiras / sizeof kBandeiras[0]), kNumeros, 1,
                                  &opcao_de_um_byte);
#endif
}

// On the first generation each wait repeats, with no limit, until its status position is no longer
// '1' or a status read fails; that failure is returned.
int ECFIF_repete(void) {
  log(LOG_ENTRADA, "ECFIF_repete()");
#if E4_GERACAO == 1
  // The paper, then the cover, waited for first.
  configura();
  static const struct {
    int posicao;
    const char *aviso;
  } kEsperas[] = {{4, "TROCAR PAPEL"}, {6, "FECHAR TAMPA"}};
  for (const auto &e : kEsperas) {
    for (;;) {
      ECFITAAUX_verifica_fila();
      char status[32];
      const int r = le_status(status);
      if (r != 0) return r;
      if (status[e.posicao] != '1') break;
      ECFIF_avisa_txt_motivo(ECFIF_AVISO_TEXTO, e.aviso);
      espera_segundos(2);
    }
    ECFIF_avisa_txt_motivo(ECFIF_AVISO_LIMPA, nullptr);
  }
  // The first generation has no payment to replay and answers 0 for it.
  if (ECFITAAUX_o_que_repetir == REP_PAGAMENTO) return 0;
#endif
  // Any code with no case, REP_NADA included, answers 0 without sending anything.
  switch (ECFITAAUX_o_que_repetir) {
    case REP_INICIA_CNF: return ECFIF_inicia_cnf(static_cast<unsigned>(bloco().argumento_inicia_cnf));
    case REP_FIM_CNF: return ECFIF_fim_cnf();
    case REP_INICIO_VENDA: return ECFIF_inicio_venda();
    case REP_FIM_VENDA: return ECFIF_fim_venda();
    case REP_FIM_RELAT: return ECFIF_fim_relat();
    case REP_FIM_CNF_VINC: return ECFIF_fim_cnf_vinc();
#if E4_GERACAO != 1
    case REP_PAGAMENTO: return ITALOCAL_exec_pagto();
#endif
    default: return 0;
  }
}

void ECFIF_fim_protocolo(void) {
#if E4_GERACAO != 1   // the first generation's port stays open
  log(LOG_ENTRADA, "ECFIF_fim_protocolo()");
  // The library's own result, not mapped; the port stays marked as set up.
  const int r = E4Close();
  log(LOG_E4, "E4Close()=%d.", r);
#endif
}

int ECFIF_envelope_suportado(void) { return 0; }

// A forced value of 1 to 3 gives 0 to 2. Otherwise the first generation answers 2, and the others
// map the first character of library field 105. -1 means that read failed.
int ECFIF_modo_multiplicacao(void) {
  const int forcado = ECFITAAUX_forca_multiplicacao;
#if E4_GERACAO == 1
  // Rounding unless forced; the line only when the answer changes.
  static int ultimo = -2;
  const int modo = forcado >= 1 && forcado <= 3 ? forcado - 1 : 2;
  if (modo != ultimo) log(LOG_E4, "Multipl=%d(forc=%d)", modo, forcado);
  ultimo = modo;
  return modo;
#endif
  int r = -1;
  if (forcado >= 1 && forcado <= 3) {
    r = forcado - 1;
  } else {
    configura();
    char texto[32] = {};
    const int c = mapeia(E4ValAtu(105, texto), "E4ValAtu");
    texto[31] = '\0';
    log(LOG_E4, "E4ValAtu(%u,%s)=%d.", 105u, texto, c);
    if (c == 0) r = modo_de_multiplicacao(texto[0]);
  }
  log(LOG_E4, "Multipl=%d(forc=%d)", r, forcado);
  return r;
}

int ECFIF_maximo_de_itens(void) {
  E4_LOG_ENTRADA("maximo_de_itens()");
  // The same limit on every generation.
  return 999;
}

// 0 on the first generation; the others ask fpcomum with the driver's constants.
int ECFIF_tem_relger(void) { return E4_GERACAO == 1 ? 0 : fpcomum::tem_relger(driver_das_constantes()); }

}  // extern "C"
