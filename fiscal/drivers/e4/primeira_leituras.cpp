// The first generation's day, readings and reports, free lines, sensors, cheque and authentication on the document
// station, and its version, fabrication and configuration records and tax records.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "e4_internal.h"
#include "textos.h"

namespace e4 {

namespace {

// This is the length of the version record copied to ECFIF_retornado; the initializer in
// ECFIF_versao must hold exactly this many bytes.
constexpr int kTamVersao = 24;
// This is the length of the fabrication record built in ECFIF_le_fabricacao.
constexpr int kTamFabricacao = 18;
constexpr uint32_t kModeloTipo3 = 2;   // the driver always takes the type 3 printer
// This control byte goes ahead of a line to print it expanded, and it takes one place in the
// line's width.
constexpr char kExpandido = 5;

// A closing of a reading or report: 11 is done, on any try; the results listed ask for more tries.
int fecha_leitura(bool tambem_37) {
  // The closing is a lambda so that tenta_fechar_de_novo can repeat the very same call.
  auto fecha = [] { return mapeia(E4FimCup(), "E4FimCup"); };
  const int r = fecha();
  // A result of 39 always asks for more tries, and 37 does only when tambem_37 is set, as in
  // ECFIF_fim_relat but not in the X reading.
  if (r == 39 || (tambem_37 && r == 37)) return tenta_fechar_de_novo(fecha, true);
  // When fechou accepts the result, the answer is 0; otherwise the mapped result goes back
  // unchanged.
  return fechou(r, true) ? 0 : r;
}

// A free line of the printer's columns (through the character filter, spaces after), the expanded-print code
// before it when asked, in half the columns.
int imprime(const char *nome, const char *texto, bool expandido) {
  log(LOG_E4, "%s(%s)", nome, ou_null(texto));
  const int colunas_ecf = static_cast<int>(ECFITA_colunas_ecf);
  // Without a text or a column count, nothing can be laid out, so the call is refused before
  // configura or any printer call.
  if (texto == nullptr || colunas_ecf == 0) return R_ARGUMENTO;
  configura();
  char linha[2 * 64];
  int n = 0;
  // The width counts the code byte. For example, 48 columns give 48 plain characters, or 25
  // expanded bytes: the code plus 24 characters.
  const int largura = expandido ? colunas_ecf / 2 + 1 : colunas_ecf;
  if (expandido) linha[n++] = kExpandido;
  for (const char *p = texto; *p != '\0' && n < largura; ++p) {
    linha[n++] = static_cast<char>(ECFIF_ajusta_carac(static_cast<unsigned char>(*p)));
  }
  while (n < largura) linha[n++] = ' ';
  linha[n] = '\0';
  return mapeia(E4Print(linha), "E4Print");
}

// Waits until a document is in the station (notice 2 every 2 seconds), then 5 seconds for it to settle.
void espera_documento_inserido() {
  // Each turn drains the queue and checks status position 2 for '1'; the loop has no time limit.
  for (;;) {
    ECFITAAUX_verifica_fila();
    char status[32];
    le_status(status);
    if (status[2] == '1') break;
    ECFIF_avisa_txt_motivo(ECFIF_AVISO_INSIRA_DOC, nullptr);
    espera_segundos(2);
  }
  // The notice is cleared once, after the document is in, and then a fixed 5-second pause follows.
  ECFIF_avisa_txt_motivo(ECFIF_AVISO_LIMPA, nullptr);
  espera_segundos(5);
}

// The document's end on the printer once the station is free: E4FimDoc, its failure the answer.
int fim_do_documento() {
  // The station is awaited both before E4FimDoc and after it, so a success returns only with the
  // station free again.
  espera_estacao_livre();
  espera_segundos(1);
  const int r = mapeia(E4FimDoc(), "E4FimDoc");
  if (r != 0) return r;
  espera_estacao_livre();
  return 0;
}

}  // namespace

}  // namespace e4

using namespace e4;

extern "C" {

// ---- The day, readings and reports ----------------------------------------------------------------------

int ECFIF_abre(void) {
  log(LOG_ENTRADA, "ECFIF_abre()");
  configura();
  // A receipt of kind 0 is opened and closed at once. The day is marked open whatever E4FimCup
  // answers, and that answer is what returns.
  int r = mapeia(E4IniCup(0), "E4IniCup");
  if (r != 0) return r;
  r = mapeia(E4FimCup(), "E4FimCup");
  bloco().estado_dia = kDiaAberto;
  marca_alterado();
  return r;
}

// Unlike ECFIF_abre, no E4FimCup follows the opening.
int ECFIF_abre_com_relat(void) {
  log(LOG_ENTRADA, "ECFIF_abre_com_relat()");
  configura();
  const int r = mapeia(E4IniCup(0), "E4IniCup");
  if (r != 0) return r;
  // The document stays open for the report's lines.
  bloco().estado_dia = kDiaAberto;
  marca_alterado();
  return 0;
}

int ECFIF_leitura_x(void) {
  log(LOG_ENTRADA, "ECFIF_leitura_x()");
  configura();
  // A reading of kind 4 is opened and closed at once; on its closing, 37 is not retried.
  const int r = mapeia(E4IniCup(4), "E4IniCup");
  return r != 0 ? r : fecha_leitura(false);
}

int ECFIF_abre_relatorio(void) {
  log(LOG_ENTRADA, "ECFIF_abre_relatorio()");
  configura();
  char status[32];
  // A '1' at status position 5 refuses with R_PAPEL; if the status cannot be read, the reading
  // opens anyway.
  if (le_status(status) == 0 && status[5] == '1') return R_PAPEL;
  // The reading stays open for the report's lines.
  return mapeia(E4IniCup(4), "E4IniCup");
}

int ECFIF_leitura_x_com_relat(void) { return ECFIF_abre_relatorio(); }

int ECFIF_fim_relat(void) {
  log(LOG_ENTRADA, "ECFIF_fim_relat()");
  configura();
  // The repetition mark is cleared first and set to REP_FIM_RELAT only when the closing fails.
  repeticao(REP_NADA);
  const int r = fecha_leitura(true);
  if (r != 0) repeticao(REP_FIM_RELAT);
  return r;
}

int ECFIF_reducao_z(void) {
  log(LOG_ENTRADA, "ECFIF_reducao_z()");
  configura();
  // A reduction of kind 5 is opened and closed; the payment count and the day state are reset only
  // if both calls succeed.
  int r = mapeia(E4IniCup(5), "E4IniCup");
  if (r == 0) r = mapeia(E4FimCup(), "E4FimCup");
  if (r != 0) return r;
  bloco().qtd_pagamentos = 0;
  bloco().estado_dia = 0;
  marca_alterado();
  return 0;
}

// This simply calls ECFIF_reducao_z, which itself has no separate wait.
int ECFIF_rz_sem_esperar(void) {
  log(LOG_ENTRADA, "ECFIF_rz_sem_esperar()");
  return ECFIF_reducao_z();
}

// The reduction is left open for the report's lines, and its counters are reset as soon as it
// opens.
int ECFIF_reducao_z_com_relat(void) {
  log(LOG_ENTRADA, "ECFIF_reducao_z_com_relat()");
  configura();
  const int r = mapeia(E4IniCup(5), "E4IniCup");
  if (r != 0) return r;
  bloco().qtd_pagamentos = 0;
  bloco().estado_dia = 0;
  marca_alterado();
  return 0;
}

// There is nothing to wait for here, so this always returns 0.
int ECFIF_espera_terminar_reducao(void) {
  log(LOG_ENTRADA, "ECFIF_espera_terminar_reducao()");
  return 0;
}

int ECFIF_pode_reduzir(void) {
  log(LOG_ENTRADA, "ECFIF_pode_reduzir()");
  configura();
  unsigned char documento = 0, reducao = 0;
  // This returns 0 only when the status read succeeds, the reduction flag is 0 or 3, and the day
  // is not open; every other case, a failed read included, returns 1.
  if (mapeia(E4StaECF(&documento, &reducao), "E4StaECF") == 0 && (reducao == 0 || reducao == 3) &&
      bloco().estado_dia != kDiaAberto) {
    return 0;
  }
  return 1;
}

// ---- Lines and sensors ---------------------------------------------------------------------------------

int ECFIF_imprime_linha(const char *texto) { return imprime("ECFIF_imprime_linha", texto, false); }

// The expanded line uses half the columns plus the code byte.
int ECFIF_imprime_expandido(const char *texto) { return imprime("ECFIF_imprime_expandido", texto, true); }

int ECFIF_espaceja(int linhas) {
  log(LOG_ENTRADA, "ECFIF_espaceja()");
  // The loop stops at the first failed line, yet the answer is always 0; a count of zero or less
  // prints nothing.
  for (int i = 0; i < linhas; ++i) {
    if (ECFIF_imprime_linha(" ") != 0) break;
  }
  return 0;
}

// ---- Cheque and authentication ------------------------------------------------------------------------

int ITALOCAL_imprime_cheque(const char *favorecido, const char *cidade, const char *data, const char *banco,
                            const char *valor, const char *texto1, const char *texto2, const char *) {
  auto campo = [](char *saida, const char *texto, int largura) { campo_ajustado(saida, texto, largura, false); };
  char fav[31], cid[21], ban[4], d8[9], quantia[24], t1[64], t2[64];
  campo(fav, favorecido, 30);
  campo(cid, cidade, 20);
  campo(ban, banco, 3);
  // The date's digits overwrite "000000", so a short or null date is padded with zeros. For
  // example, "150324" becomes "15032024": the first four characters, then "20", then the last two.
  char d[7] = "000000";
  for (int i = 0; data != nullptr && i < 6 && data[i] != '\0'; ++i) d[i] = data[i];
  std::snprintf(d8, sizeof d8, "%.4s20%.2s", d, d + 4);
  texto_valor(quantia, valor, 12, 2);
  // The text lines are 9 columns narrower than the printer, with a width below zero clamped to 0.
  const int largura = static_cast<int>(ECFITA_colunas_ecf) - 9;
  campo(t1, texto1, largura > 0 ? largura : 0);
  campo(t2, texto2, largura > 0 ? largura : 0);
  // The bank number is taken with atoi from the 3-character field already fitted.
  const auto numero = static_cast<short>(std::atoi(ban));
  log(LOG_E4, "E4ImpChq(%d;%s;%s;%s;%s;%s;%s)...", numero, fav, cid, d8, quantia, t1, t2);
  return mapeia(E4ImpChq(numero, fav, cid, d8, quantia, t1, t2), "E4ImpChq");
}

int ECFCHQ_imprime_cheque(const char *favorecido, const char *cidade, const char *data, const char *banco,
                          const char *valor, const char *texto1, const char *texto2, const char *) {
  // The cheque is refused before any logging unless the day is open.
  if (bloco().estado_dia != kDiaAberto) return R_BLOQUEADO;
  log(LOG_ENTRADA, "ECFCHQ_imprime_cheque(%s,%s,%s,%s,%s,%s,%s,%s)", ou_null(favorecido), ou_null(cidade),
      ou_null(data), ou_null(banco), ou_null(valor), ou_null(texto1), ou_null(texto2), ou_null(texto2));
  int r = ECFIF_pega_configuracao();
  if (r != 0) return r;
  // Cheque printing needs the MODELO_CHEQUE bit in configuration byte 10.
  if ((ECFIF_cfg[10] & MODELO_CHEQUE) == 0) return R_SEM_CHEQUE;
  configura();
  espera_documento_inserido();
  r = mapeia(E4IniDoc(), "E4IniDoc");
  if (r != 0) return r;
  // A failed print still ends the document on the printer.
  ITALOCAL_imprime_cheque(favorecido, cidade, data, banco, valor, texto1, texto2, nullptr);
  espera_segundos(5);
  r = fim_do_documento();
  if (r != 0) return r;
  // A success leaves three zero bytes as the returned data.
  std::memset(ECFIF_retornado, 0, 3);
  ECFIF_tam_retorno = 3;
  return 0;
}

int ECFIF_autenticacao(const char *texto) {
  log(LOG_ENTRADA, "ECFIF_autenticacao(%s)", ou_null(texto));
  configura();
  espera_documento_inserido();
  char linha[49];
  // The text is fitted to 48 characters before the document opens.
  fpcomum::copia_ajustando(linha, texto, 48);
  const int r = mapeia(E4IniDoc(), "E4IniDoc");
  if (r != 0) return r;
  log(LOG_E4, "E4Aut(%s)...", linha);
  // E4Aut's result is not checked; the document is ended anyway, and fim_do_documento's answer is
  // what returns.
  mapeia(E4Aut(linha), "E4Aut");
  espera_segundos(2);
  return fim_do_documento();
}

// ---- Version, fabrication, configuration, tax records --------------------------------------------------

int ECFIF_apenas_versao(void) {
  log(LOG_ENTRADA, "ECFIF_apenas_versao()");
  // A nonzero firmware version already held skips the printer call.
  if (ECFIF_versao_firmware != 0) return 0;
  configura();
  char texto[128] = {};
  const int r = mapeia(E4InfEspECF(1, texto), "E4InfEspECF");
  if (r != 0) {
    ECFIF_versao_firmware = 0;
    return R_SEM_VERSAO;
  }
  // "01.23": its characters 0, 1, 3 and 4.
  ECFIF_versao_firmware = versao_de_firmware(texto, 0, 3);
  return 0;
}

int ECFIF_versao(void) {
  log(LOG_ENTRADA, "ECFIF_versao()");
  // The returned data is cleared first, so a failure leaves it empty.
  ECFIF_tam_retorno = 0;
  ECFIF_retornado[0] = 0;
  const int r = ECFIF_apenas_versao();
  if (r != 0) return r;
  log(LOG_E4, "%d.", 3);
  // The model is always set to type 3, and the column count comes from that model's table.
  ECFITA_modelo_ecf = kModeloTipo3;
  const Modelo *m = modelo_atual();
  ECFITA_colunas_ecf = m->colunas;
  const bool byte18 = (m->flags & MODELO_BYTE18) != 0;
  // Bytes 0 and 1 carry the firmware version, high then low, byte 3 the columns, byte 8 the model
  // flags, and bytes 18 and 19 depend on MODELO_BYTE18.
  const uint8_t resposta[kTamVersao] = {
      static_cast<uint8_t>(ECFIF_versao_firmware >> 8), static_cast<uint8_t>(ECFIF_versao_firmware & 0xFF), 0x83,
      static_cast<uint8_t>(ECFITA_colunas_ecf), 0, 1, 0x2D, 0, m->flags, 0, 1, 0, 0, 2, 2, 20, 19, 1,
      static_cast<uint8_t>(byte18 ? 1 : 0), static_cast<uint8_t>(byte18 ? 0x30 : 0), 16, 4, 0, 0};
  std::memcpy(ECFIF_retornado, resposta, sizeof resposta);
  ECFIF_tam_retorno = kTamVersao;
  // E4Reset(1) runs only after the record is copied out.
  E4Reset(1);
  return 0;
}

int ECFIF_le_fabricacao(void) {
  log(LOG_ENTRADA, "ECFIF_le_fabricacao()");
  configura();
  char cro[128] = {}, crz[128] = {}, serie[128] = {};
  // The three reads go in order, and the first failure stops the rest and is returned.
  int r = mapeia(E4ValAtu(0, cro), "E4ValAtu");
  if (r == 0) r = mapeia(E4ValAtu(4, crz), "E4ValAtu");
  if (r == 0) r = mapeia(E4InfEspECF(3, serie), "E4InfEspECF");
  if (r != 0) return r;
  uint8_t f[kTamFabricacao] = {};
  // The serial number's characters 12 to 19 (its last eight).
  const char *digitos = std::strlen(serie) >= 20 ? serie + 12 : "00000000";
  // Four pairs of digits go through bcd into f[0] to f[3].
  for (int i = 0; i < 4; ++i) f[i] = bcd(digitos[2 * i], digitos[2 * i + 1]);
  // The low nibble of cro's first character fills f[4], its next two characters f[5], and crz's
  // four characters f[6] and f[7].
  f[4] = static_cast<uint8_t>(cro[0] & 0x0F);
  f[5] = bcd(cro[1], cro[2]);
  f[6] = bcd(crz[0], crz[1]);
  f[7] = bcd(crz[2], crz[3]);
  f[9] = 0x14;
  f[11] = 0x15;
  f[16] = ' ';
  f[17] = '%';
  std::memcpy(ECFIF_retornado, f, sizeof f);
  ECFIF_tam_retorno = kTamFabricacao;
  return 0;
}

int ECFIF_le_configuracao(uint8_t *cfg) {
  log(LOG_ENTRADA, "ECFIF_le_configuracao()");
  // The payment index is reset even when the argument is null.
  ECFITA_indice_fpag_vinc = 0;
  if (cfg == nullptr) return R_ARGUMENTO;
  // All ECFIF_TAM_CFG bytes are zeroed before configuracao_do_ecf fills them.
  std::memset(cfg, 0, ECFIF_TAM_CFG);
  return configuracao_do_ecf(cfg);
}

int ECFIF_pega_configuracao(void) { return fpcomum::pega_configuracao(driver); }

int ECFIF_le_tributacao(int indice, void *entrada) {
  static const char *const kFixos[] = {"11", "12", "13"};
  char prefixo[24];
  std::snprintf(prefixo, sizeof prefixo, "le_trib(%d):", indice);
  auto *registro = static_cast<uint8_t *>(entrada);
  if (registro == nullptr) return R_ARGUMENTO;
  std::memset(registro, 0, 10);
  // Indices 20 to 22 are fixed records with no printer call. For example, index 21 gives type 5,
  // code "12" and rate "00.00".
  if (indice >= 20 && indice <= 22) {
    registro[0] = static_cast<uint8_t>(4 + indice - 20);
    std::memcpy(registro + 1, kFixos[indice - 20], 2);
    std::memcpy(registro + 4, "00.00", 5);
    return 0;
  }
  // Every other index outside 0 to 19 is refused; the 10-byte record is already zeroed.
  if (indice < 0 || indice > 19) return R_INDICE;
  configura();
  // The printer's register number is the index plus 20, so index 3 reads register 23.
  const int numero = 20 + indice;
  char texto[128] = {}, caracter[8] = {};
  const int r = mapeia(E4VerRP(numero, texto, caracter), "E4VerRP");
  // Any failure, and a rate the printer has not programmed, reads as not available.
  char taxa[6];
  if (r != 0 || static_cast<uint8_t>(texto[0]) == 0xFF || !taxa_de_registro(taxa, texto)) {
    registro[0] = 99;
    if (r == 0) log(LOG_E4, "%s nao programado.", prefixo);
    return 0;
  }
  // Indices 16 to 19 get type 20, and the lower ones type 0.
  registro[0] = static_cast<uint8_t>(indice < 16 ? 0 : 20);
  // The two digits plus their terminator fill bytes 1 to 3, and the rate then fills bytes 4 to 8.
  // For example, index 5 writes "25".
  std::snprintf(reinterpret_cast<char *>(registro + 1), 3, "%02d", numero);
  std::memcpy(registro + 4, taxa, 5);
  log(LOG_E4, "%s%d %s %s%%.", prefixo, registro[0], reinterpret_cast<const char *>(registro + 1), taxa);
  return 0;
}

}  // extern "C"
