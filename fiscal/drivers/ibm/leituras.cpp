// Readings, reduction, clock, configuration and printer state: the day's opening, the X and Z readings (the Z
// with the clock brought towards the terminal's), the fiscal-memory readings, the clock and summer time, the
// version that tells the model, the manufacture and configuration records, tax rates, payment methods and
// non-fiscal entries, the state and sensors, paper, drawer and application identification, and this printer's
// fixed answers.
#include <cstdio>
#include <cstring>

#include "fpcomum_exporta.h"
#include "ibm_interno.h"
#include "pvfpbase.h"

namespace ibm {

namespace {

// Implements the printer's reading, reduction, clock, configuration and sensor entry points on top
// of the single exchange in the link file. Each one sends through ECFIBM2_exec_argum_ or the
// retrying le, takes fields out of the answer by fixed offsets, and packs them into the record the
// caller expects in ECFIF_retornado. The state kept across calls is IBMLOCAL_d.dia: ECFIF_abre
// sets it to 2 and a successful ECFIF_reducao_z sets it to 0, and estado_uma_vez and pode_reduzir
// consult it. Several readings depend on order, because each read replaces the answer buffer, so
// fields must be taken before the next read.
constexpr int kTamIdentidade = 195;
constexpr int kTamStatus = 77;
constexpr int kTamContadores = 57;
constexpr int kTamAliquota = 30;
constexpr int kTamCnf = 63;
constexpr int kTamForma = 46;
constexpr int kSemVersao = 39;
// Returned by le, le_nome and the tax-rate read when an otherwise successful answer is shorter
// than the record needs; ECFIF_versao passes it through unchanged.
constexpr int kCurta = 30;
constexpr int kForaDaTabela = 19;
constexpr int kSemCheque = 61;
constexpr int kSemCmc7 = 69;
// These two bound the clock difference from fpcomum::diferenca_do_relogio: within ±60 the
// reduction runs plainly, and beyond ±300 the larger warning and the larger argument are used.
constexpr int kTolerancia = 60;
constexpr int kAjusteMaior = 300;

// One read with retries: 0, its failure, or 30 when shorter than minimo.
int le(int comando, int modificador, int minimo, const char *argumentos = nullptr, int tamanho = 0) {
  // The length check runs only after a success, so a failing code from the retries is returned as
  // it is rather than 30.
  const int r = ECFIBMAUX_executa_retentando_argum_(comando, modificador, argumentos, tamanho);
  if (r != 0) return r;
  return ECFIF_tam_resposta_ecf < minimo ? kCurta : 0;
}

// Byte i of the last answer; 0 beyond it.
uint8_t byte_em(int i) { return i < ECFIF_tam_resposta_ecf ? resposta()[i] : 0; }

// Two ASCII digits (their low four bits) as one BCD byte.
uint8_t bcd_de_digitos(const uint8_t *d) { return static_cast<uint8_t>((d[0] & 0x0F) << 4 | (d[1] & 0x0F)); }

// n (0..99999999) as digitos / 2 BCD bytes, most significant first.
void bcd(uint8_t *saida, uint64_t n, int bytes) {
  // Fills from the last byte backwards, two decimal digits at a time: n=1234 with bytes=2 gives
  // {0x12,0x34}. Higher digits are dropped, so 12345 in two bytes becomes {0x23,0x45}.
  for (int i = bytes - 1; i >= 0; --i) {
    saida[i] = static_cast<uint8_t>((n % 10) | (n / 10 % 10) << 4);
    n /= 100;
  }
}

// Writes exactly two characters with no terminator and keeps only the last two digits: 7 gives
// "07" and 123 gives "23".
void dois_digitos(char *saida, int n) {
  saida[0] = static_cast<char>('0' + n / 10 % 10);
  saida[1] = static_cast<char>('0' + n % 10);
}

// Follows ECFIBM2_modelo_ecf, which ECFIF_versao sets. Until that succeeds the value is 0 and the
// default text is returned.
const char *nome_do_modelo() {
  switch (ECFIBM2_modelo_ecf) {
    case 1: return "4610-KJ4";
    case 2: return "4610-SJ6";
    default: return "Modelo desconhecido";
  }
}

// Maps the transaction byte of the status to a state code, for example 16 to 3, 17 to 6 and 32 to
// 4, with unknown values giving 2. Transaction 0 gives 1 only when the sale byte is 0 and
// ECFIF_abre has not marked the day (dia != 2).
int estado_uma_vez(uint8_t *estado) {
  uint8_t venda = 0, transacao = 0;
  const int r = le_status(false, &venda, &transacao);
  if (r != 0) return r;
  uint8_t e = 2;
  switch (transacao) {
    case 0: e = venda == 0 && IBMLOCAL_d.dia != 2 ? 1 : 2; break;
    case 16: e = 3; break;
    case 17: case 18: case 33: case 34: case 52: e = 6; break;
    case 19: case 35: e = 7; break;
    case 32: e = 4; break;
    case 48: case 50: case 51: e = 5; break;
    default: e = 2; break;
  }
  log(LOG_ENTRADA, "Estad=%u(EstadVenda=0x%02X,EstadTrans=0x%02X).", e, venda, transacao);
  *estado = e;
  return 0;
}

// The clock-adjusting reduction: the printer's clock brought towards the terminal's by the reduction itself.
int reduz_ajustando_relogio() {
  uint8_t ecf[6];
  long diferenca = 0;
  // The sign and size of diferenca pick command 19's modifier. At -400 the warning and argument
  // are the larger ones with modifier 2, and at -100 they are the smaller ones. At +100 it is
  // modifier 1 with the smaller argument, and within ±60 it is modifier 0 with no argument.
  const int r = fpcomum::diferenca_do_relogio(LOG_TROCA, ecf, &diferenca);
  if (r != 0) return r;
  if (diferenca < -kTolerancia) {
    // The printer is ahead: its clock cannot go back past what it printed, so the reduction waits first.
    const bool maior = diferenca < -kAjusteMaior;
    fpcomum::aviso_por(driver, ECFIF_AVISO_TEXTO, "AjustandoRelogio", maior ? kAjusteMaior : kTolerancia);
    return ECFIBM2_exec_argum_(19, 2, maior ? "000500" : "000100", 6);
  }
  if (diferenca > kTolerancia) return ECFIBM2_exec_argum_(19, 1, diferenca > kAjusteMaior ? "000500" : "000100", 6);
  return ECFIBM2_exec_(19, 0);
}

// A fiscal-memory reading: the printer prints it while the driver waits.
int leitura_mf(int modificador, const char *nome, const char *faixa, const char *argumento, int tamanho) {
  // Result 37, which mapeia makes of the library's 16, counts as success. Both it and 0 are
  // followed by a 5-second wait while the printer prints.
  const int r = ECFIBM2_exec_argum_(21, modificador, argumento, tamanho);
  log(LOG_ENTRADA, "%s(%s)=%d.", nome, faixa, r);
  if (r != 0 && r != 37) return r;
  ECFIBMAUX_retardo(5);
  if (r == 37) log(LOG_ENTRADA, "%s()=%d, tratado como OK.", nome, r);
  return 0;
}

// periodo needs at least 12 characters. The 16-character argument puts "20" before the
// two-character group after each four-character one, so "010124311224" becomes "0101202431122024".
int mf_por_data(int modificador, const char *nome, const char *periodo) {
  if (periodo == nullptr || std::strlen(periodo) < 12) return ECFIF_ERRO_ARGUMENTO;
  char argumento[17];
  std::snprintf(argumento, sizeof argumento, "%.4s20%.2s%.4s20%.2s", periodo, periodo + 4, periodo + 6, periodo + 10);
  return leitura_mf(modificador, nome, periodo, argumento, 16);
}

// Only the first 8 characters of faixa are sent, unchanged, although the whole string is logged.
int mf_por_reducoes(int modificador, const char *nome, const char *faixa) {
  if (faixa == nullptr || std::strlen(faixa) < 8) return ECFIF_ERRO_ARGUMENTO;
  return leitura_mf(modificador, nome, faixa, faixa, 8);
}

int le_manufatura(uint8_t *registro) {
  // The counter fields are taken before the identity read below, because that read replaces the
  // answer buffer.
  int r = le(219, 1, kTamContadores);
  if (r != 0) return r;
  const int cro = byte_em(22);
  // CRZ is the 2-byte big-endian field at 23, read through numero.
  const uint64_t crz = numero(23, 2);
  r = le(219, 10, kTamIdentidade);
  if (r != 0) return r;
  uint8_t serie[8];
  // The 8 ASCII serial digits at 74 become 4 BCD bytes using only their low four bits: "12345678"
  // gives 0x12 0x34 0x56 0x78.
  std::memcpy(serie, resposta() + 74, 8);
  for (int i = 0; i < 4; ++i) registro[i] = bcd_de_digitos(serie + 2 * i);
  // CRO and CRZ are stored as four-digit BCD, so a CRZ of 12345 is stored as 0x23 0x45.
  bcd(registro + 4, static_cast<uint64_t>(cro), 2);
  bcd(registro + 6, crz, 2);
  // Bytes 8 to 11, 16 and 17 are fixed for this printer. Bytes 12 to 15 are not written here but
  // are still logged.
  registro[8] = 0x00;
  registro[9] = 0x09;
  registro[10] = 0x00;
  registro[11] = 0x10;
  registro[16] = '%';
  registro[17] = 'U';
  log(LOG_ENTRADA,
      "le_fabricacao():CGC=v%02x%02x,t%02x%02x CRZ_t=%02x%02x CRO=%02x%02x CRZ=%02x%02x FAB=%02x%02x%02x%02x.",
      registro[8], registro[9], registro[10], registro[11], registro[12], registro[13], registro[4], registro[5],
      registro[6], registro[7], registro[0], registro[1], registro[2], registro[3]);
  return 0;
}

// A named entry (payment method or non-fiscal entry) by its index from 0.
int le_nome(int modificador, int minimo, int definido, int inicio_nome, const char *prefixo, int indice, char *saida) {
  // prefixo must hold one %d for the index. The printer counts from 1, so indice 0 is sent as
  // "01".
  char rotulo[24];
  std::snprintf(rotulo, sizeof rotulo, prefixo, indice);
  char argumento[2];
  dois_digitos(argumento, indice + 1);
  // This is a single exchange without the retry wrapper, and a short successful answer becomes 30.
  int r = ECFIBM2_exec_argum_(219, modificador, argumento, 2);
  if (r == 0 && ECFIF_tam_resposta_ecf < minimo) r = kCurta;
  if (r != 0) {
    log(LOG_ENTRADA, "%s r=%d.", rotulo, r);
    return r;
  }
  char nome[16] = {};
  // The entry exists only when the byte at definido is 1. Its 15-byte name at inicio_nome then
  // passes through fpcomum::copia_ajustando, with nome's 16th byte left 0 as a terminator;
  // otherwise saida becomes empty.
  if (resposta()[definido] == 1) {
    std::memcpy(nome, resposta() + inicio_nome, 15);
    fpcomum::copia_ajustando(saida, nome, 15);
  } else {
    saida[0] = '\0';
  }
  log(LOG_ENTRADA, "%s [%s]", rotulo, saida[0] != '\0' ? saida : "(null)");
  return 0;
}

// Each bit of selecao picks one record field, and only the commands those fields need are sent.
// Bit 1 uses command 249 for field 3, and bits 2 to 16 share a single command 205 reading.
// Unselected fields stay 0, and a failing command returns before ECFIF_retornado is touched.
int sensores(int selecao) {
  uint8_t registro[ECFIF_TAM_SENSORES] = {};
  if ((selecao & 1) != 0) {
    const int r = ECFIBM2_exec_(249, 1);
    if (r != 0) return r;
    registro[3] = byte_em(15) & 1;
  }
  if ((selecao & (2 | 4 | 8 | 16)) != 0) {
    const int r = ECFIBM2_exec_(205, 1);
    if (r != 0) return r;
    const uint8_t b0 = byte_em(0), b1 = byte_em(1), b4 = byte_em(4);
    // The drawer bit is byte 15, inverted when ECFIBMAUX_logica_gaveta is set by GAVETA_FECHADA:
    // byte 15 = 1 with the option on reads as 0.
    const bool gaveta = (byte_em(15) != 0) != (ECFIBMAUX_logica_gaveta != 0);
    if ((selecao & 2) != 0) registro[0] = gaveta ? 1 : 0;
    if ((selecao & 4) != 0) registro[1] = (b0 & 0x40) != 0 || (b4 & 0x80) != 0 ? 1 : 0;
    if ((selecao & 8) != 0) registro[4] = (b0 & 0x60) != 0 || (b4 & 0x40) != 0 ? 1 : 0;
    if ((selecao & 16) != 0) registro[2] = (b1 & 0x06) != 0 ? 1 : 0;
  }
  std::memcpy(ECFIF_retornado, registro, sizeof registro);
  ECFIF_tam_retorno = ECFIF_TAM_SENSORES;
  return 0;
}

int le_sensores_registrando(const char *nome, int selecao) {
  const int r = sensores(selecao);
  if (r != 0) {
    log(LOG_ENTRADA, "%s()=%d.", nome, r);
  } else {
    char rotulo[32];
    std::snprintf(rotulo, sizeof rotulo, "%s()", nome);
    fpcomum::dump(LOG_ENTRADA, rotulo, ECFIF_retornado, ECFIF_tam_retorno);
  }
  return r;
}

}  // namespace

// Needs the 195-byte identity answer; ECFIF_versao reads the firmware at 173 and the model at 35
// from it.
int le_identidade() { return le(219, 10, kTamIdentidade); }

int le_estado_uma_vez(uint8_t *estado) { return estado_uma_vez(estado); }

// Returns 1 when the status cannot be read, when the sale byte is nonzero or when the day is
// marked open (dia == 2), and 0 otherwise.
int pode_reduzir() {
  uint8_t venda = 0;
  if (le_status(true, &venda, nullptr) != 0) return 1;
  return venda != 0 || IBMLOCAL_d.dia == 2 ? 1 : 0;
}

}  // namespace ibm

using namespace ibm;

FPCOMUM_DEFINE_SO_REGISTRAM(ibm::driver)

extern "C" {

int ECFIF_ajusta_carac(int caracter) { return Z8859_filtra_carac(caracter); }

int ECFIF_leitura_x(void) {
  log(LOG_ENTRADA, "leitura_x()");
  return ECFIBM2_exec_(20, 0);
}

int ECFIF_leit_x_troca1(void) { return fpcomum::leit_x_troca(driver, 1); }
int ECFIF_leit_x_troca2(void) { return fpcomum::leit_x_troca(driver, 2); }
int ECFIF_leitura_x_com_relat(void) { return fpcomum::leitura_x_com_relat(driver); }
int ECFIF_reducao_z_com_relat(void) { return fpcomum::reducao_z_com_relat(driver); }
int ECFIF_abre_com_relat(void) { return fpcomum::abre_com_relat(driver); }
int ECFIF_rz_sem_esperar(void) { return fpcomum::rz_sem_esperar(driver); }
int ECFIF_espera_terminar_reducao(void) { return fpcomum::espera_terminar_reducao(driver); }
int ECFIF_pode_reduzir(void) { return fpcomum::pode_reduzir(driver); }
int ECFIF_le_datalida(uint8_t *data) { return fpcomum::le_datalida(driver, data); }
int ECFIF_pega_configuracao(void) { return fpcomum::pega_configuracao(driver); }
int ECFIF_apenas_versao(void) { return fpcomum::apenas_versao(driver); }
int ECFIF_le_estado_do_ecf(uint8_t *estado) { return fpcomum::le_estado_do_ecf(driver, estado); }
int ECFIF_mf_aborta_leitura(void) { return fpcomum::mf_aborta_leitura(driver); }
int ECFIF_inicio_nao_icms(void) { return fpcomum::inicio_nao_icms(driver); }
int ECFIF_final_nao_icms(void) { return fpcomum::final_nao_icms(driver); }
int ECFCHQ_usa_verso_cheque(const char *t1, const char *t2) { return fpcomum::usa_verso_cheque(driver, t1, t2); }
int ECFCHQ_imprime_verso_cheque(const char *t1, const char *t2, const char *t3) {
  return fpcomum::imprime_verso_cheque(driver, t1, t2, t3);
}

int ECFIF_abre(void) {
  log(LOG_ENTRADA, "abre()");
  // A failing X reading returns before dia is set, so the day is not marked open. dia = 2 is what
  // estado_uma_vez and pode_reduzir look for.
  if (ECFIF_inicio_dia_com_lx != 0) {
    const int r = ECFIF_leitura_x();
    if (r != 0) return r;
  }
  IBMLOCAL_d.dia = 2;
  marca_alterado();
  return 0;
}

int ECFIBM2_leitura_x_pela_serial(void) {
  log(LOG_ENTRADA, "leitura_x_pela_serial()");
  return ECFIF_NAO_SUPORTADO;
}

int ECFIF_reducao_z(void) {
  // The repeat step is cleared first and set to 7 only on failure, so ECFIF_repete reruns this
  // whole function, clock adjustment included when ECFIBMAUX_acerta_relogio is on.
  ECFIBMAUX_o_que_repetir = 0;
  int r = 0;
  if (ECFIBMAUX_acerta_relogio != 0) {
    r = reduz_ajustando_relogio();
    log(LOG_ENTRADA, "reduz_ajustando_relogio()=%d.", r);
  } else {
    r = ECFIBM2_exec_(19, 0);
    log(LOG_ENTRADA, "reducao_z()=%d.", r);
  }
  // 18, which mapeia gives for the library's 53 or 116, is taken as success. A success zeroes the
  // payment counters and dia and flags the persistent block as changed.
  if (r != 0 && r != 18) {
    ECFIBMAUX_o_que_repetir = 7;
    return r;
  }
  log(LOG_ENTRADA, "reducao_z()=%d, tratado como OK.", r);
  IBMLOCAL_d.qtd_pagamentos = 0;
  IBMLOCAL_d.contador_pagamentos = 0;
  IBMLOCAL_d.dia = 0;
  marca_alterado();
  return 0;
}

int ECFIF_pode_ler_rz(void) { return fpcomum::so_registra(driver, "pode_ler_rz()"); }

int ECFIF_le_rz(BIN8 *, int) { return fpcomum::so_registra(driver, "le_rz()") + ECFIF_NAO_SUPORTADO; }

int ECFIF_mf_le_por_data(const char *faixa) { return mf_por_data(2, "mf_le_por_data", faixa); }
int ECFIF_mf_le_simpl_por_data(const char *faixa) { return mf_por_data(66, "mf_le_simpl_por_data", faixa); }
int ECFIF_mf_le_por_reducoes(const char *faixa) { return mf_por_reducoes(4, "mf_le_por_reducoes", faixa); }
int ECFIF_mf_le_simpl_por_reducoes(const char *faixa) {
  return mf_por_reducoes(68, "mf_le_simpl_por_reducoes", faixa);
}

int ECFIF_mf_dia_livre(void) {
  log(LOG_ENTRADA, "mf_dia_livre()");
  const int r = le(219, 1, kTamContadores);
  if (r != 0) return r;
  // The 2-byte counter field at 41 being 0 gives 5; any other value gives 0.
  return numero(41, 2) == 0 ? 5 : 0;
}

int ECFIF_mf_estat(void) { return fpcomum::so_registra(driver, "mf_estat()"); }

int IBMLOCAL_mf_em_disco_por_data(ECFIF_PFUNC_CARACTER, ECFIF_PFUNC_PROGRESSO, const char *, int) {
  return fpcomum::so_registra(driver, "mf_em_disco_por_data()") + ECFIF_NAO_SUPORTADO;
}

int IBMLOCAL_mf_em_disco_por_reducao(ECFIF_PFUNC_CARACTER, ECFIF_PFUNC_PROGRESSO, const char *, int) {
  return fpcomum::so_registra(driver, "mf_em_disco_por_reducao()") + ECFIF_NAO_SUPORTADO;
}

int ECFIF_le_relogio(void) {
  log(LOG_ENTRADA, "le_relogio()...");
  const int r = le(219, 0, kTamStatus);
  if (r != 0) return r;
  const uint8_t *s = resposta();
  // Seven pairs of ASCII digits from status offset 15 are packed into BCD, and the log prints
  // digits "01022024102030" as 01/02/2024 10:20:30. Byte 7 is 1 only when character 29 is 'V'.
  const uint8_t registro[8] = {bcd_de_digitos(s + 15), bcd_de_digitos(s + 17), bcd_de_digitos(s + 19),
                               bcd_de_digitos(s + 21), bcd_de_digitos(s + 23), bcd_de_digitos(s + 25),
                               bcd_de_digitos(s + 27), static_cast<uint8_t>(s[29] == 'V' ? 1 : 0)};
  std::memcpy(ECFIF_retornado, registro, sizeof registro);
  ECFIF_tam_retorno = static_cast<int32_t>(sizeof registro);
  log(LOG_ENTRADA, "le_relogio():%02x/%02x/%02x%02x %02x:%02x:%02x v=%u.", registro[0], registro[1], registro[2],
      registro[3], registro[4], registro[5], registro[6], registro[7]);
  return 0;
}

int ECFIF_entra_verao(void) {
  log(LOG_ENTRADA, "entra_verao()");
  return ECFIBM2_exec_(22, 1);
}

int ECFIF_sai_verao(void) {
  log(LOG_ENTRADA, "sai_verao()");
  return ECFIBM2_exec_(22, 2);
}

int ECFIF_verifica(void) {
  log(LOG_ENTRADA, "verifica()");
  uint8_t venda = 0;
  const int r = le_status(true, &venda, nullptr);
  if (r != 0) return r;
  const uint8_t b0 = resposta()[0], b4 = resposta()[4];
  // The checks run in this order: byte 0 bit 0x40 or byte 4 bit 0x80 give 11, then byte 0 bit 0x20
  // or byte 4 bit 0x40 give 71, and only then a sale byte of 2 gives 16.
  if ((b0 & 0x40) != 0 || (b4 & 0x80) != 0) return 11;
  if ((b0 & 0x20) != 0 || (b4 & 0x40) != 0) return 71;
  return venda == 2 ? 16 : 0;
}

int ECFIF_versao(void) {
  log(LOG_ENTRADA, "versao()");
  // A nonzero cached version returns at once without reading and leaves ECFIF_retornado as it was,
  // which is why ECFIF_le_configuracao clears the cache first.
  if (ECFIF_versao_firmware != 0) return 0;
  const int r = le_identidade();
  // A short answer keeps 30, while any other failure becomes 39.
  if (r != 0) return r == kCurta ? kCurta : kSemVersao;
  const uint8_t *id = resposta();
  char fw[7];
  // The 3 firmware bytes become six hex characters, and characters 0, 1, 4 and 5 form the
  // version's nibbles: bytes 0x01 0x23 0x45 give "012345" and version 0x0145.
  hexa(fw, id + 173, 3);
  const auto digito = [&](int i) { return (fw[i] - 48) & 0x0F; };
  ECFIF_versao_firmware = digito(0) << 12 | digito(1) << 8 | digito(4) << 4 | digito(5);
  log(LOG_ENTRADA, "vfw=%x[%s].", static_cast<unsigned>(ECFIF_versao_firmware), fw);
  char modelo[21];
  // The comparison is exact, so the 20 model bytes must hold the name followed by a NUL. Any other
  // content returns 39 and leaves ECFIBM2_modelo_ecf as it was.
  std::memcpy(modelo, id + 35, 20);
  modelo[20] = '\0';
  log(LOG_ENTRADA, "modelo=[%s].", modelo);
  if (std::strcmp(modelo, "4610-KJ4") == 0) {
    ECFIBM2_modelo_ecf = 1;
  } else if (std::strcmp(modelo, "4610-SJ6") == 0) {
    ECFIBM2_modelo_ecf = 2;
  } else {
    return kSemVersao;
  }
  ECFIBM2_colunas_ecf = 48;
  const bool kj4 = ECFIBM2_modelo_ecf == 1;
  // The first two bytes carry the version, high byte first, and ECFIF_le_configuracao copies this
  // record to cfg+2. Only bytes 8 and 22 depend on the model.
  const uint8_t registro[24] = {static_cast<uint8_t>(ECFIF_versao_firmware >> 8),
                                static_cast<uint8_t>(ECFIF_versao_firmware & 0xFF), 141, 48, 1, 1, '-', 1,
                                static_cast<uint8_t>(kj4 ? 11 : 0), 0, 1, 0, 0, 4, 2, 30, 30, 1, 0, 0, 12, 4,
                                static_cast<uint8_t>(kj4 ? 1 : 0), 0};
  std::memcpy(ECFIF_retornado, registro, sizeof registro);
  ECFIF_tam_retorno = static_cast<int32_t>(sizeof registro);
  return 0;
}

int ECFIF_le_fabricacao(void) { return fpcomum::le_fabricacao(driver, &le_manufatura); }

// Builds the record step by step, and each failure returns with only the part built so far. The
// layout is: the version in the host's byte order at 0 and 1, the version record at 2 to 25, the
// manufacture record at 26 to 43, then identity, status, state and counter fields at 44 to 52, and
// two texts at 53 and 74.
int ECFIF_le_configuracao(uint8_t *cfg) {
  log(LOG_ENTRADA, "le_configuracao()...");
  if (cfg == nullptr) return ECFIF_ERRO_ARGUMENTO;
  std::memset(cfg, 0, ECFIF_TAM_CFG);
  // Clearing the cache makes ECFIF_versao really read and rebuild its record in ECFIF_retornado,
  // which the next copy takes.
  ECFIF_versao_firmware = 0;
  int r = ECFIF_versao();
  if (r != 0) return r;
  std::memcpy(cfg + 2, ECFIF_retornado, static_cast<size_t>(ECFIF_tam_retorno < 24 ? ECFIF_tam_retorno : 24));
  const uint16_t versao = static_cast<uint16_t>(cfg[2] << 8 | cfg[3]);
  std::memcpy(cfg, &versao, 2);
  r = ECFIF_le_fabricacao();
  if (r != 0) return r;
  std::memcpy(cfg + 26, ECFIF_retornado, static_cast<size_t>(ECFIF_tam_retorno < 18 ? ECFIF_tam_retorno : 18));
  r = le(219, 10, kTamIdentidade);
  if (r != 0) return r;
  cfg[44] = resposta()[83] & 0x0F;
  cfg[45] = bcd_de_digitos(resposta() + 84);
  r = le(219, 0, kTamStatus);
  if (r != 0) return r;
  cfg[47] = bcd_de_digitos(resposta() + 30);
  cfg[48] = bcd_de_digitos(resposta() + 32);
  cfg[49] = bcd_de_digitos(resposta() + 36);
  r = le(219, 1, kTamContadores);
  if (r != 0) return r;
  // The 4-byte counter keeps its last six digits as three BCD bytes: 1234567 becomes 0x23 0x45
  // 0x67.
  bcd(cfg + 50, numero(15, 4) % 1000000, 3);
  // The state read's result is not checked.
  ECFIF_le_estado_do_ecf(cfg + 46);
  // Each text is padded with spaces to 20 characters and followed by snprintf's NUL, filling bytes
  // 53 to 73 and 74 to 94.
  std::snprintf(reinterpret_cast<char *>(cfg + 53), 21, "%-20s", "IBM");
  std::snprintf(reinterpret_cast<char *>(cfg + 74), 21, "%-20s", nome_do_modelo());
  log(LOG_ENTRADA, "le_configuracao():v%02x %s %s %02x%02x %02x%02x%02x COO=%02x%02x%02x e%u.", cfg[2], "IBM",
      nome_do_modelo(), cfg[44], cfg[45], cfg[47], cfg[48], cfg[49], cfg[50], cfg[51], cfg[52], cfg[46]);
  return 0;
}

// Indices 16 to 21 return fixed entries without a read, 0 to 15 read the printer's slot index+1,
// and anything else gives 19. The record holds the type at 0, two letters at 1, two digits at 3
// and the rate text at 6. Bytes 5 and 11 stay 0 so the log can print the fields as strings.
int ECFIF_le_tributacao(int indice, void *entrada) {
  char prefixo[24];
  std::snprintf(prefixo, sizeof prefixo, "le_trib(%d):", indice);
  uint8_t registro[12] = {};
  static const struct {
    uint8_t tipo;
    char letras[3];
  } kFixas[6] = {{4, "FT"}, {5, "IT"}, {6, "NT"}, {24, "FS"}, {25, "IS"}, {26, "NS"}};
  if (indice >= 16 && indice <= 21) {
    registro[0] = kFixas[indice - 16].tipo;
    std::memcpy(registro + 1, kFixas[indice - 16].letras, 2);
    std::memcpy(registro + 3, "01", 2);
    std::memcpy(registro + 6, "00.00", 5);
  } else if (indice >= 0 && indice <= 15) {
    char argumento[2];
    dois_digitos(argumento, indice + 1);
    int r = ECFIBM2_exec_argum_(219, 6, argumento, 2);
    if (r == 0 && ECFIF_tam_resposta_ecf < kTamAliquota) r = kCurta;
    if (r != 0) {
      log(LOG_ENTRADA, "%s r=%d.", prefixo, r);
      return r;
    }
    const uint8_t tipo = resposta()[15];
    // A type byte of 0 marks an unused slot: the type becomes 99 and the rest of the record stays
    // zero.
    if (tipo == 0) {
      registro[0] = 99;
    } else {
      registro[0] = tipo == 'S' ? 20 : 0;
      std::memcpy(registro + 1, "VC", 2);
      std::memcpy(registro + 3, argumento, 2);
      char taxa[8];
      // The rate's 2-byte field at 16 keeps four digits, so 1800 gives "1800" and then the text
      // "18.00".
      std::snprintf(taxa, sizeof taxa, "%04u", static_cast<unsigned>(numero(16, 2) % 10000));
      std::memcpy(registro + 6, taxa, 2);
      registro[8] = '.';
      std::memcpy(registro + 9, taxa + 2, 2);
    }
  } else {
    return kForaDaTabela;
  }
  std::memcpy(ECFIF_retornado, registro, sizeof registro);
  ECFIF_tam_retorno = static_cast<int32_t>(sizeof registro);
  // The same record goes to ECFIF_retornado and, when entrada is given, to entrada as well.
  if (entrada != nullptr) std::memcpy(entrada, registro, sizeof registro);
  log(LOG_ENTRADA, "%s%d %.4s %s%%.", prefixo, registro[0], reinterpret_cast<const char *>(registro + 1),
      reinterpret_cast<const char *>(registro + 6));
  return 0;
}

int ECFIF_le_forma_de_pagamento(int indice, char *nome) {
  if (nome == nullptr) return ECFIF_ERRO_ARGUMENTO;
  // Indices 0 to 29 only. The name sits at 21 and counts only when byte 37 of the answer is 1.
  if (indice < 0 || indice > 29) return kForaDaTabela;
  return le_nome(8, kTamForma, 37, 21, "le_fpg(%d):", indice, nome);
}

int ECFIF_le_cnf(int indice, void *registro) {
  if (registro == nullptr) return ECFIF_ERRO_ARGUMENTO;
  if (indice < 0 || indice > 29) return kForaDaTabela;
  auto *saida = static_cast<char *>(registro);
  // The first byte is set to 2 before the read, whatever its outcome, and the name follows from
  // byte 1.
  saida[0] = 2;
  return le_nome(3, kTamCnf, 38, 23, "le_cnf(%d):", indice, saida + 1);
}

int ECFIF_le_sensores(void) {
  log(LOG_ENTRADA, "le_sensores()...");
  return le_sensores_registrando("le_sensores", ECFIF_SENSORES_TODOS);
}

int ECFIF_le_selec_sensores(int selecao) {
  log(LOG_ENTRADA, "le_selec_sensores(%d)...", selecao);
  return le_sensores_registrando("le_selec_sensores", selecao);
}

int ECFIF_espaceja(int linhas) {
  log(LOG_ENTRADA, "espaceja(%d)", linhas);
  uint8_t estado = 0;
  ECFIF_le_estado_do_ecf(&estado);
  // Nothing is spaced in states 3, 4, 6, 7 and 8, and the call returns 0.
  if (estado == 3 || estado == 4 || estado == 6 || estado == 7 || estado == 8) return 0;
  // Up to 15 lines are spaced, so asking for 20 spaces 15. With 0 or fewer lines, one line is
  // spaced with its failure only logged, and command 238 gives the result.
  if (linhas >= 1) return ECFIBM2_exec_(236, linhas > 15 ? 15 : linhas);
  const int r = ECFIBM2_exec_(236, 1);
  if (r != 0) log(LOG_ENTRADA, "espaceja()=%d, tratado como OK.", r);
  return ECFIBM2_exec_(238, 0);
}

int ECFIF_abre_gaveta(void) {
  log(LOG_ENTRADA, "abre_gaveta()");
  const char zero = 0;
  return ECFIBM2_exec_argum_(205, 0, &zero, 1);
}

int ECFIF_id_aplicacao(const char *texto) {
  log(LOG_ENTRADA, "id_aplicacao(%s). ", fpcomum::ou_null(texto));
  if (texto == nullptr) return ECFIF_ERRO_ARGUMENTO;
  char argumento[86];
  char *cursor = argumento;
  // The text is laid out by fpcomum::formata_campo as an 84-character field, exactly 84 bytes are
  // sent, and the buffer keeps two spare bytes.
  fpcomum::formata_campo(&cursor, texto, fpcomum::CAMPO_COMPLETO, 84, 0);
  return ECFIBM2_exec_argum_(23, 0, argumento, 84);
}

int ECFIF_le_cmc7(char *, int) { return fpcomum::so_registra(driver, "le_cmc7()") + kSemCmc7; }

int ECFCHQ_imprime_cheque(const char *favorecido, const char *cidade, const char *data, const char *banco,
                          const char *valor, const char *mensagem1, const char *mensagem2, const char *mensagem3) {
  using fpcomum::ou_null;
  log(LOG_ENTRADA, "imprime_cheque(%s,%s,%s,%s,%s,%s,%s,%s)", ou_null(favorecido), ou_null(cidade), ou_null(data),
      ou_null(banco), ou_null(valor), ou_null(mensagem1), ou_null(mensagem2), ou_null(mensagem3));
  // The arguments are only logged; nothing is sent to the printer and 61 is returned.
  return kSemCheque;
}

int ECFCHQ_cancela_cheque(void) { return fpcomum::so_registra(driver, "cancela_cheque()") + kSemCheque; }

}  // extern "C"
