// Start-up options, the version entries, the day check, the summer-time switches and the application
// identification.
#include <strings.h>

#include <cstdlib>
#include <cstring>

#include "bematech_internal.h"
#include "pvfpbase.h"

namespace bema {

namespace {

// Every option starts at 0 except the last field, which starts at 1.
Opcoes g_opcoes = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1};

// Passed to fpcomum::trata_argumento together with both tables below.
constexpr const char kPrefixo[] = "ECFBEMATECH_";

// Each entry points into g_opcoes, so an argument handled here changes what opcoes() returns. The
// numeric names end in "=" and take a value; these take none.
constexpr fpcomum::Opcao kBandeiras[] = {
    {"ACERTA_RELOGIO", &g_opcoes.acerta_relogio},
    {"ATIVA_TRANSMISSAO_SEFAZ", &g_opcoes.ativa_transmissao_sefaz},
    {"DESATIVA_CORTE_EM_DOCUMENTO", &g_opcoes.desativa_corte},
    {"EMITE_RELAT_TIPO_60_MESTRE", &g_opcoes.relat_tipo_60_mestre},
    {"GAVETA_FECHADA", &g_opcoes.gaveta_fechada},
};

constexpr fpcomum::Opcao kNumeros[] = {
    {"MAXIMO_DE_ITENS=", &g_opcoes.maximo_de_itens}, {"MULTIPLIC=", &g_opcoes.multiplic},
    {"PAPEL=", &g_opcoes.papel},                     {"TIPO_CODBAR=", &g_opcoes.tipo_codbar},
    {"ALTURA_CODBAR=", &g_opcoes.altura_codbar},     {"LARGURA_CODBAR=", &g_opcoes.largura_codbar},
};

// The five model values and the firmware version read at the printer, for the 24-byte answer.
int le_versao(uint8_t *configuracao) {
  int r = abre_porta();
  if (r != 0) return r;
  r = detecta_modelo(configuracao, true);
  if (r != 0) return r;
  const Funcao f = por_grupo({S_VERSAO_FIRMWARE, "Bematech_FI_VersaoFirmware"},
                               {S_VERSAO_FIRMWARE_CV0909, "Bematech_FI_VersaoFirmwareCV0909"},
                               {S_VERSAO_FIRMWARE_MFD, "Bematech_FI_VersaoFirmwareMFD"});
  FnTexto versao;
  r = pega_funcao(&versao, f.slot, f.nome);
  if (r != 0) return r;
  char texto[32];
  std::memset(texto, 0, sizeof texto);
  r = mapeia_resultado(versao(texto), f.nome);
  if (r != 0) return r;
  const int baixo = primeira_geracao() ? 2 : 4;
  auto digito = [&](int i) { return static_cast<unsigned>(texto[i] & 0x0F); };
  // The low nibble of four characters makes four hex digits: characters 0, 1, then 2 and 3 on
  // first-generation models, or 4 and 5 on the others. For example, "123456" gives 0x1256, or
  // 0x1234 on a first-generation model.
  const unsigned valor = (digito(0) << 12) | (digito(1) << 8) | (digito(baixo) << 4) | digito(baixo + 1);
  ECFIF_versao_firmware = static_cast<int32_t>(valor);
  texto[primeira_geracao() ? 4 : 6] = '\0';
  log(LOG_STATUS, "vfw=%x[%s].", valor, texto);
  return 0;
}

// Returns 18 when fiscal flag 0x08 is set, and 0 when the movement date is "000000" or equals the
// printer's date. Otherwise first-generation models return 16, and the others return 16 only when
// a Z is pending. ECFIF_verifica stops retrying on 16 and 18.
int verificacao_do_dia() {
  int r = verifica_sensor_papel(g_opcoes.papel);
  if (r != 0) return r;
  r = abre_porta();
  if (r != 0) return r;
  int16_t flags = 0;
  r = le_flags_fiscais(&flags);
  if (r != 0) return r;
  if ((flags & 0x08) != 0) return 18;

  char movimento[32];
  r = le_data_movimento(movimento);
  if (r != 0) return r;
  if (std::strcmp(movimento, "000000") == 0) return 0;

  FnTexto2 data_hora;
  r = pega_funcao(&data_hora, S_DATA_HORA_IMPRESSORA, "Bematech_FI_DataHoraImpressora");
  if (r != 0) return r;
  char data[32], hora[32];
  std::memset(data, 0, sizeof data);
  std::memset(hora, 0, sizeof hora);
  r = mapeia_resultado(data_hora(data, hora), "Bematech_FI_DataHoraImpressora");
  // Only the first six characters of date and time are compared and logged. Both buffers were
  // zeroed, so the cut is always terminated.
  data[6] = '\0';
  hora[6] = '\0';
  log(LOG_STATUS, "Bematech_FI_DataHoraImpressora(%s,%s)=%d.", data, hora, r);
  if (r != 0) return r;
  if (std::strcmp(movimento, data) == 0) return 0;
  if (primeira_geracao()) return 16;

  FnPalavra z_pendente;
  r = pega_funcao(&z_pendente, S_VERIFICA_Z_PENDENTE, "Bematech_FI_VerificaZPendente");
  if (r != 0) return r;
  int16_t pendente = 0;
  r = mapeia_resultado(z_pendente(&pendente), "Bematech_FI_VerificaZPendente");
  log(LOG_STATUS, "Bematech_FI_VerificaZPendente(%d)=%d.", pendente, r);
  if (r != 0) return r;
  return pendente == 1 ? 16 : 0;
}

int troca_verao(bool entra) {
  int r = abre_porta();
  if (r != 0) return r;
  int16_t flags = 0;
  r = le_flags_fiscais(&flags);
  if (r != 0) return r;
  // Fiscal flag 0x04 gives the current state. No vendor call is made when it already matches the
  // wanted one.
  const bool ligado = (flags & 0x04) != 0;
  if (entra == ligado) return 0;
  if (mp4200()) {
    FnInteiro programa;
    r = pega_funcao(&programa, S_PROGRAMA_HORARIO_VERAO_CV0909, "Bematech_FI_ProgramaHorarioVeraoCV0909");
    if (r != 0) return r;
    return mapeia_resultado(programa(entra ? 1 : 0), "Bematech_FI_ProgramaHorarioVeraoCV0909");
  }
  // The argument-less function is reached only when the flag differs from the wanted state.
  FnVazia programa;
  r = pega_funcao(&programa, S_PROGRAMA_HORARIO_VERAO, "Bematech_FI_ProgramaHorarioVerao");
  if (r != 0) return r;
  return mapeia_resultado(programa(), "Bematech_FI_ProgramaHorarioVerao");
}

int verao(bool entra) {
  const char *nome = entra ? "entra_verao" : "sai_verao";
  log(LOG_ENTRADA, "%s()...", nome);
  // executa_retentando repeats the switch, flag read included, on failure.
  const int r = executa_retentando([entra] { return troca_verao(entra); });
  log(LOG_RESULTADO, "%s()=%d.", nome, r);
  return r;
}

}  // namespace

Opcoes &opcoes() { return g_opcoes; }

int programa_id_aplicativo(const char *texto) {
  if (texto == nullptr) return FALHA_ARGUMENTO;
  // An empty text is sent as one blank.
  if (texto[0] == '\0') texto = " ";
  int r = abre_porta();
  if (r != 0) return r;
  const int f = familia();
  const char *nome;
  int slot;
  // The family test comes first, so these four families use the MFD call even if mp4200() is also
  // true.
  if (f == 7 || f == 9 || f == 13 || f == 15) {
    nome = "Bematech_FI_ProgramaIdAplicativoMFD";
    slot = S_PROGRAMA_ID_APLICATIVO_MFD;
  } else if (mp4200()) {
    nome = "Bematech_FI_ProgramaIdAplicativoCV0909";
    slot = S_PROGRAMA_ID_APLICATIVO_CV0909;
  } else {
    return ECFIF_NAO_SUPORTADO;
  }
  FnConstTexto programa;
  r = pega_funcao(&programa, slot, nome);
  if (r != 0) return r;
  char id[85];
  // At most 84 characters are copied, and the terminator is set by hand because strncpy does not
  // add one when the text is longer.
  std::strncpy(id, texto, 84);
  id[84] = '\0';
  return mapeia_resultado(programa(id), nome);
}

}  // namespace bema

using namespace bema;

extern "C" {

int ECFIF_tratou_argumento(const char *argumento) {
  return fpcomum::trata_argumento(argumento, kPrefixo, kBandeiras, sizeof kBandeiras / sizeof kBandeiras[0], kNumeros,
                                  sizeof kNumeros / sizeof kNumeros[0], &trata_opcao_chave);
}

int ECFIF_versao(void) {
  // A nonzero firmware version means an earlier call succeeded, so nothing is read again. A
  // failure resets it to 0 so the next call reads again.
  if (ECFIF_versao_firmware != 0) return 0;
  log(LOG_ENTRADA, "versao()...");
  zera_repeticao();
  uint8_t configuracao[5] = {0, 0, 0, 0, 0};
  const int r = le_versao(configuracao);
  log(LOG_RESULTADO, "versao()=%d.", r);
  if (r != 0) {
    ECFIF_versao_firmware = 0;
    marca_repeticao(REP_VERSAO);
    return r;
  }
  const uint8_t colunas = configuracao[0], b1 = configuracao[1], b2 = configuracao[2], b3 = configuracao[3],
                b4 = configuracao[4];
  const bool primeira = primeira_geracao();
  // Bytes 0 and 1 are the firmware version, high then low. Bytes 18 and 19 depend on bit 0x02 of
  // b4: when it is set they are 1 and colunas - 1, otherwise both 0.
  const uint8_t resposta[24] = {
      static_cast<uint8_t>(ECFIF_versao_firmware >> 8), static_cast<uint8_t>(ECFIF_versao_firmware & 0xFF),
      0x51, colunas, b2, 1, 45, b1, b4, 0, 1, 0, 0, 4, 1,
      static_cast<uint8_t>(primeira ? 50 : 30), static_cast<uint8_t>(primeira ? 50 : 20), 1,
      static_cast<uint8_t>((b4 & 0x02) != 0 ? 1 : 0), static_cast<uint8_t>((b4 & 0x02) != 0 ? colunas - 1 : 0),
      12, 4, b3, 0};
  std::memcpy(ECFIF_retornado, resposta, sizeof resposta);
  ECFIF_tam_retorno = static_cast<int32_t>(sizeof resposta);
  return 0;
}

int ECFIF_verifica(void) {
  int r = 0;
  // Up to three rounds. Results 0, 16 and 18 end the loop at once, and any other result is
  // retried.
  for (int i = 1; i <= 3; ++i) {
    log(LOG_ENTRADA, "verifica()...");
    r = verificacao_do_dia();
    log(LOG_RESULTADO, "verifica()=%d.", r);
    if (r == 0 || r == 16 || r == 18 || i == 3) break;
    log(LOG_ENTRADA, "executa_retentando[%d/%d]=%d.", i, 3, r);
  }
  return r;
}

int ECFIF_entra_verao(void) { return verao(true); }

int ECFIF_sai_verao(void) { return verao(false); }

}  // extern "C"
