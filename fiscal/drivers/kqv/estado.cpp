// The KQV driver's state between calls: the persistent block behind ECFIF_nvmem, the exported variables, the
// start-up options, the shared module's record of this driver, and the entries that open and check the printer.
#include <strings.h>

#include <cstdio>
#include <cstring>

#include "kqv_internal.h"

namespace kqv {

namespace {

// The block that ECFIF_nvmem points at. The setters below change it and raise the altered flag;
// ECFIF_abre writes documento directly and relies on the muda_dia call right after it to raise the
// flag.
Bloco g_bloco;

// Reads the exported column count on each call, so a value written through
// ECFKQV_aponta_colunas_ecf is seen at once.
int32_t colunas() { return ECFKQV_colunas_ecf; }

void bytes_de_estado(unsigned *documento, unsigned *dia) {
  *documento = g_bloco.documento;
  *dia = g_bloco.dia;
}

int le_estado_uma_vez(uint8_t *estado) { return ECFKQV_le_estado(estado); }
int ajusta_verao(int entra) { return ECFKQV_acerta_verao(entra); }

// "PARIDADE_" and a word: SEM, PAR or IMPAR set the parity; any other word is taken and changes nothing.
bool paridade(const char *resto) {
  // The match ignores case, so "paridade_impar" selects odd parity. Returning false leaves an
  // argument without this prefix unhandled here.
  if (strncasecmp(resto, "PARIDADE_", 9) != 0) return false;
  const char *palavra = resto + 9;
  if (strcasecmp(palavra, "SEM") == 0) ECFIF_paridade = ECFIF_PARIDADE_NENHUMA;
  else if (strcasecmp(palavra, "PAR") == 0) ECFIF_paridade = ECFIF_PARIDADE_PAR;
  else if (strcasecmp(palavra, "IMPAR") == 0) ECFIF_paridade = ECFIF_PARIDADE_IMPAR;
  return true;
}

}  // namespace

// Positional initializer: each value lands in the member at the same place in fpcomum::Driver's
// declaration, so a reordering there shifts every value after it.
fpcomum::Driver driver = {
    "", 0, "", "", nullptr, static_cast<int32_t>(sizeof(Linha)),
    LOG_FALHA, LOG_FALHA, LOG_ENTRADA, LOG_DETALHE, LOG_RESULTADO, LOG_ENTRADA,
    nullptr,
    &colunas, &zera_repeticao, &marca_repeticao, &marca_alterado, &bytes_de_estado,
    &le_estado_uma_vez, nullptr, nullptr, nullptr, nullptr,
    nullptr, nullptr, nullptr, &pode_reduzir, nullptr,
    3, nullptr,
    nullptr, 0, 0, 0, 0, nullptr, false,
    &ajusta_verao,
};

Bloco &bloco() { return g_bloco; }
// Every setter below calls this, so each change made to g_bloco through them raises the flag.
void marca_alterado() { ECFIF_nvmem.flags |= ECFIF_NVMEM_ALTERADO; }

void muda_documento(uint8_t documento) {
  g_bloco.documento = documento;
  marca_alterado();
}

void muda_dia(uint8_t dia) {
  g_bloco.dia = dia;
  marca_alterado();
}

void limpa_consumidor() {
  // Only the first byte of each field is cleared; the old text stays in the block but reads as
  // empty.
  g_bloco.cons_identificacao[0] = g_bloco.cons_nome[0] = g_bloco.cons_endereco[0] = '\0';
  marca_alterado();
}

void limpa_vinculaveis() {
  g_bloco.qtd_vinculaveis = 0;
  // The count and the whole array are both zeroed, so no stale entries remain behind a count of
  // zero.
  std::memset(g_bloco.vinculaveis, 0, sizeof g_bloco.vinculaveis);
  marca_alterado();
}

void limpa_valor() {
  g_bloco.valor[0] = '\0';
  marca_alterado();
}

Opcoes &opcoes() {
  // Built on the first call and shared by every later one, so options set by
  // ECFIF_tratou_argumento are seen by multiplic and le_sensor_papel.
  static Opcoes o;
  return o;
}

// Only the low byte is kept: a MULTIPLIC= value of 300 gives 44.
uint8_t multiplic() { return static_cast<uint8_t>(opcoes().multiplic & 0xFF); }

// Polls until the authentication sensor read fails, which shows a printer-failure text for five
// seconds, or until the indicator flag is no longer '1'. While it is '1', a remove-document
// warning shows and the loop waits a second. The command is then sent once more and its result
// returned.
int espera_papel_e_repete(const char *comando, const char *argumentos) {
  for (;;) {
    if (le_sensor_autenticacao() != 0) {
      ECFIF_avisa_txt_motivo(ECFIF_AVISO_TEXTO, "ImpressoraFalhou");
      espera_segundos(5);
      ECFIF_avisa_txt_motivo(ECFIF_AVISO_LIMPA, nullptr);
      break;
    }
    // flag_do_indicador reads the answer of the le_sensor_autenticacao call above, so these two
    // calls must stay in this order.
    if (flag_do_indicador() != '1') break;
    ECFIF_avisa_txt_motivo(ECFIF_AVISO_RETIRE_DOC, nullptr);
    espera_segundos(1);
  }
  ECFIF_avisa_txt_motivo(ECFIF_AVISO_LIMPA, nullptr);
  return executa(comando, argumentos);
}

int avanca_papel(int avanco) {
  // 24 bytes hold "Avanco=" followed by any int, the longest of which is 11 characters.
  char argumentos[24];
  std::snprintf(argumentos, sizeof argumentos, "Avanco=%d", avanco);
  int r = executa("AvancaPapel", argumentos);
  // Only a paper-out failure waits and retries; any other result is returned as it is.
  if (r == FALHA_SEM_PAPEL) r = espera_papel_e_repete("AvancaPapel", argumentos);
  return r;
}

}  // namespace kqv

using namespace kqv;

extern "C" {

// The pointer and size tell the shared code which bytes form the persistent state. flags starts at
// zero and is raised by marca_alterado.
ECFIF_NVMEM ECFIF_nvmem = {&kqv::g_bloco, static_cast<uint16_t>(ECFKQV_TAM_BLOCO), ECFIF_NVMEM_ARQUIVO, 0};
char ECFIF_texto_id_versao[] = "ECFIF 1.10.24";

int32_t ECFKQV_modelo_ecf = 0;
int32_t ECFKQV_colunas_ecf = 0;
char ECFKQV_unidade_do_item[3] = "UN";
int32_t ECFKQV_tipo_relger = 1;

ECFIF_NVMEM *ECFIF_aponta_nvmem(void) { return &ECFIF_nvmem; }
int32_t *ECFKQV_aponta_modelo_ecf(void) { return &ECFKQV_modelo_ecf; }
int32_t *ECFKQV_aponta_colunas_ecf(void) { return &ECFKQV_colunas_ecf; }
char *ECFKQV_aponta_unidade_do_item(void) { return ECFKQV_unidade_do_item; }
int32_t *ECFKQV_aponta_tipo_relger(void) { return &ECFKQV_tipo_relger; }

const char *ECFIF_versao_da_biblioteca(void) { return ECFIF_texto_id_versao; }

int ECFIF_tratou_argumento(const char *argumento) {
  Opcoes &o = opcoes();
  const fpcomum::Opcao bandeiras[] = {
      {"ACERTA_RELOGIO", &o.acerta_relogio}, {"GAVETA_ABERTA", &o.gaveta_aberta},
      {"INDICE_ZERO", &o.indice_zero},       {"REGITEM_1LINHA", &o.regitem_1linha},
      {"SEM_AVANCAR_FORCADO", &o.sem_avancar_forcado},
  };
  const fpcomum::Opcao numeros[] = {{"MULTIPLIC=", &o.multiplic}, {"PAPEL=", &o.sensor_papel}};
  // The counts 5 and 2 must match the arrays above. Arguments are read under the "ECFKQV_" prefix,
  // and paridade handles the PARIDADE_ words.
  return fpcomum::trata_argumento(argumento, "ECFKQV_", bandeiras, 5, numeros, 2, &paridade);
}

int ECFIF_abre(void) {
  log(LOG_ENTRADA, "abre()...");
  // Clears any pending replay first, so commands sent from here go to the printer instead of
  // re-running an entry recorded by an earlier failure.
  zera_repeticao();
  int r = 0;
  // With ECFIF_inicio_dia_com_lx set, ECFIF_leitura_x runs first, and its failure skips the state
  // reset below.
  if (ECFIF_inicio_dia_com_lx != 0) r = ECFIF_leitura_x();
  if (r == 0) {
    g_bloco.documento = DOC_NENHUM;
    muda_dia(DIA_VISTO_ABERTO);
  }
  return termina("abre", r, REP_ABRE);
}

int ECFIF_abre_com_relat(void) {
  log(LOG_ENTRADA, "abre_com_relat()...");
  zera_repeticao();
  const int r = ECFIF_abre();
  if (r == 0) {
    // The paper advance and the report opening run only after a successful open. A failed report
    // opening is logged, but the result stays that of ECFIF_abre.
    avanca_papel(200);
    const int rr = ECFIF_abre_relatorio();
    if (rr != 0) log(LOG_RESULTADO, "abre_com_relat()=%d, tratado como OK.", rr);
  }
  // On failure ECFIF_abre has already recorded REP_ABRE; this overwrites it with
  // REP_ABRE_COM_RELAT, so the replay repeats this whole entry.
  return termina("abre_com_relat", r, REP_ABRE_COM_RELAT);
}

int ECFIF_verifica(void) {
  log(LOG_ENTRADA, "verifica()...");
  int r = le_sensor_papel();
  // An indicator flag of '1' after the paper read becomes FALHA_PAPEL.
  if (r == 0 && flag_do_indicador() == '1') r = FALHA_PAPEL;
  char hoje[9] = {}, abertura[9] = {};
  if (r == 0) r = le_data_hora("LeData", "NomeData=", "Data");
  if (r == 0) {
    digitos_de_data_hora(hoje, 8);
    r = le_data_hora("LeData", "NomeData=", "DataAbertura");
  }
  if (r == 0) {
    digitos_de_data_hora(abertura, 8);
    // DiaAberto is read only when the current date and the opening date differ, and a flag of '1'
    // then gives FALHA_DIA.
    if (std::strcmp(hoje, abertura) != 0) {
      r = le_dia_aberto();
      if (r == 0 && flag_do_indicador() == '1') r = FALHA_DIA;
    }
  }
  log(LOG_RESULTADO, "verifica()=%d.", r);
  return r;
}

int ECFIF_maximo_de_itens(void) {
  log(LOG_RESULTADO, "maximo_de_itens()=%d.", 999);
  return 999;
}

int ECFIF_id_aplicacao(const char *texto) {
  log(LOG_ENTRADA, "id_aplicacao(%s)", ou_null(texto));
  return ECFIF_NAO_SUPORTADO;
}

}  // extern "C"
