// The day's entries of the queue's frame: the status word and the COO reads, the opening check and the opening
// of the day, the printer conditions, the firmware version and the version answer, and the small builders.
#include <cstdio>
#include <cstring>

#include "pvecfif.h"
#include "recortes.h"
#include "sweda_internal.h"

using namespace sweda;

namespace {

// Reads the status word, the COO and the item count, checks whether the day may be opened and
// opens it, with or without a management report, and maps status bits to condition codes.
// ECFIF_apenas_versao reads the firmware once, then caches a fixed version in
// ECFIF_versao_firmware and the real one in ECFSW_versao_real. SWDCONLOCAL_eh_versao and
// ECFIF_versao both rely on that cache.
constexpr int kVersaoFixa = 0x115;   // what the application is told whatever the printer's firmware
constexpr int kVersaoNova = 261;     // from this firmware on the answer's bytes 4 and 7 change

// One rule of the printer conditions: the digit of the status word, its bit and the driver result.
struct Condicao {
  int digito;
  int mascara;
  int resultado;
};
constexpr Condicao kCondicoes[] = {{0, 0x1, 11}, {4, 0x4, 12}, {0, 0x4, 12}, {1, 0x2, 16}};

// Before the opening it sets up the initial COO, checks that the day may open and loads the
// payment forms of the configuration file, whose result is ignored. With a report, the day opening
// is passed executa 0 and only the report command (report 1) is passed 1. A refusal from
// ECFSWAUX_pode_abrir returns without the result log.
int abertura(const char *nome, bool com_relatorio) {
  log(LOG_ENTRADA, "%s()...", nome);
  int r = SWDCONLOCAL_configura_porta();
  if (r == 0) {
    ECFSWAUX_garante_coo_inicial();
    r = ECFSWAUX_pode_abrir();
    if (r != 0) return r;
    ECFSW_le_arquivo_CFG(nullptr);
    SWDCONLOCAL_inicia_passo();
    r = SWDCONLOCAL_formata_aberturadia(com_relatorio ? 0 : 1);
    if (com_relatorio && r == 0) r = SWDCONLOCAL_formata_cmdrelatorio(1, 1);
  }
  log(LOG_RESULTADO, "%s()=%d.", nome, r);
  return r;
}

}  // namespace

extern "C" {

int SWDCONLOCAL_le_status(char *palavra) {
  if (palavra == nullptr) return FALHA_ARGUMENTO;
  // The word is emptied first, so a failure leaves an empty string.
  palavra[0] = '\0';
  int r = SWDCONLOCAL_configura_porta();
  if (r != 0) return r;
  char lida[32] = "";
  r = mapeia(ECF_PalavraStatus(lida));
  if (r == 0) trecho(palavra, lida, 0, 12);
  return r;
}

int SWDCONLOCAL_le_COO(char *inicial, char *atual) {
  char local[16] = "";
  // A null atual reads into a local that is then dropped. A null inicial uses the call that
  // returns only the current COO. Each value is cut to 6 characters.
  if (atual == nullptr) atual = local;
  int r = SWDCONLOCAL_configura_porta();
  if (r != 0) return r;
  char a[16] = "", b[16] = "";
  r = mapeia(inicial != nullptr ? ECF_COO(a, b) : ECF_RetornaCOO(b));
  if (r != 0) return r;
  if (inicial != nullptr) trecho(inicial, a, 0, 6);
  trecho(atual, b, 0, 6);
  return 0;
}

int ECFSWAUX_le_numero_de_itens(int *numero) {
  int r = SWDCONLOCAL_configura_porta();
  if (r != 0) return r;
  char texto[16] = "";
  r = mapeia(ECF_UltimoItemVendido(texto));
  if (r == 0 && numero != nullptr) *numero = static_cast<int>(sweda::numero(texto));
  return r;
}

int SWDCONLOCAL_formata_aberturadia(int executa) { return comando(CMD_ABERTURA_DIA, {"0", ""}, executa != 0); }

int SWDCONLOCAL_formata_cmdrelatorio(int relatorio, int executa) {
  // The number must be 1 to 29 and is sent as two digits, so 7 goes out as "07".
  if (relatorio < 1 || relatorio > 29) return FALHA_ARGUMENTO;
  char numero[4];
  std::snprintf(numero, sizeof numero, "%02d", relatorio);
  return comando(CMD_ABRE_RELATORIO, {numero}, executa != 0);
}

int SWDCONLOCAL_eh_versao(int versao) { return ECFIF_apenas_versao() == 0 && ECFSW_versao_real == versao ? 1 : 0; }

// Any library answer other than 1 gives FALHA_SEM_RESPOSTA. If the first answer starts with '0'
// and the pending-reduction answer does not, it returns 0 without reading the flags. Otherwise
// flag bit 0x08 gives FALHA_REDUCAO_FEITA.
int ECFSWAUX_pode_abrir(void) {
  char texto[20] = "";
  int r = ECF_VerificaDiaAberto(texto);
  log(LOG_RESULTADO, "ECF_VerificaDiaAberto:[%s]", texto);
  if (r != 1) return FALHA_SEM_RESPOSTA;
  if (texto[0] == '0') {
    char pendente[20] = "";
    r = ECF_VerificaZPendente(pendente);
    log(LOG_RESULTADO, "ECF_VerificaZPendente:[%s]", pendente);
    if (r != 1) return FALHA_SEM_RESPOSTA;
    if (pendente[0] != '0') return 0;
  }
  int flags = 0;
  r = ECF_FlagsFiscais(&flags);
  log(LOG_RESULTADO, "ECF_FlagsFiscais=%d", flags);
  if (r != 1) return FALHA_SEM_RESPOSTA;
  return (flags & 0x08) != 0 ? FALHA_REDUCAO_FEITA : 0;
}

int ECFIF_abre(void) { return abertura("abre", false); }

int ECFIF_abre_com_relat(void) { return abertura("abre_com_relat", true); }

int ECFIF_verifica(void) {
  log(LOG_ENTRADA, "verifica()...");
  char palavra[16];
  int r = SWDCONLOCAL_le_status(palavra);
  if (r == 0) {
    for (const Condicao &c : kCondicoes) {
      if ((digito_status(palavra, c.digito) & c.mascara) != 0) {
        r = c.resultado;
        break;
      }
    }
  }
  log(LOG_RESULTADO, "verifica()=%d.", r);
  return r;
}

int ECFIF_apenas_versao(void) {
  // Once a version is cached, the printer is not asked again.
  if (ECFIF_versao_firmware != 0) return 0;
  int r = SWDCONLOCAL_configura_porta();
  if (r != 0) return r;
  const int operador = ECF_ProgramaOperador("");
  log(LOG_RESULTADO, "ECF_ProgramaOperador()=%d(*).", operador);
  char digitos[16] = "";
  const int lido = ECF_VersaoFirmwareMFD(digitos);
  r = mapeia(lido);
  log(LOG_RESULTADO, "ECF_VersaoFirmwareMFD(%s)=%d[retZ=%d].", digitos, lido, r);
  if (r != 0) return r;
  ECFSW_versao_real = versao_do_firmware(digitos);
  // The high byte is the accepted range: real 0x115 gives 1 and passes, while 0x300 gives 3 and
  // ends the protocol with FALHA_PORTA.
  const int aa = ECFSW_versao_real >> 8;
  if (aa < 1 || aa >= 3) {
    ECFIF_fim_protocolo();
    return FALHA_PORTA;
  }
  ECFIF_versao_firmware = kVersaoFixa;
  log(LOG_RESULTADO, "vfw=%x[%x].", static_cast<unsigned>(ECFIF_versao_firmware),
      static_cast<unsigned>(ECFSW_versao_real));
  return 0;
}

// Byte 0 and byte 1 hold the fixed version (0x01, 0x15). Below real version 261, bytes 4 and 7 are
// 10 and 2, and from 261 on they are 0 and 3. Bytes 8 and 22 are 3 and 1 for models 2, 5 and 6,
// and 0 otherwise. A model of 0 yields the failure code of mapeia(0).
int ECFIF_versao(void) {
  log(LOG_ENTRADA, "versao()...");
  int r = ECFIF_apenas_versao();
  int modelo = 0;
  if (r == 0) {
    modelo = ECF_VerificaModeloEcf();
    if (modelo == 0) r = mapeia(0);
  }
  if (r == 0) {
    const bool estacao = modelo == 2 || modelo == 5 || modelo == 6;
    const bool antiga = ECFSW_versao_real < kVersaoNova;
    const uint16_t v = static_cast<uint16_t>(ECFIF_versao_firmware);
    const uint8_t resposta[24] = {static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v & 0xFF), 'G', '0',
                                  static_cast<uint8_t>(antiga ? 10 : 0), 1, '-', static_cast<uint8_t>(antiga ? 2 : 3),
                                  static_cast<uint8_t>(estacao ? 3 : 0), 0, 1, 0, 0, 3, 2, 30, 20, 3, 1, 'P', 15, 15,
                                  static_cast<uint8_t>(estacao ? 1 : 0), 0};
    std::memcpy(ECFIF_retornado, resposta, sizeof resposta);
    ECFIF_tam_retorno = static_cast<int32_t>(sizeof resposta);
  }
  log(LOG_RESULTADO, "versao()=%d.", r);
  return r;
}

}  // extern "C"
