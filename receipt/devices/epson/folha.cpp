// The slip station of the TM-H6000IV: authentication, cheques and the CMC-7 line, each between a wait for the
// document to be put in and a wait for it to be taken out. None reports a failure to the core: the operator
// sees it.
#include <cstring>

#include "epson.h"
#include "pvfpbase.h"
#include "pvktrcb.h"

namespace epson {

namespace {

constexpr const char *kXml = "InterfaceEpsonNF.xml";
constexpr int kPausaDocumentoMs = 1000;
constexpr int kPausaFalhaMs = 5000;
constexpr int kTipoSlip = 1;

void mostra(const char *texto, int ms) {
  ECFIF_avisa_txt_motivo(ECFIF_AVISO_TEXTO, texto);
  KTRCB_espera(ms);
}

// Polls the slip sensor until the document is in (first '0', third '1') or out (all '0'); a failed query ends
// the wait after the failure notice.
void espera_documento(bool inserir) {
  for (;;) {
    char s[4] = {};
    int r = 0;
    if (chama<int(char *)>(kLeStatusSlip, r, static_cast<char *>(s)) != 0 || r != 1) {
      mostra("ImpressoraFalhou", kPausaFalhaMs);
      break;
    }
    if (inserir ? (s[0] == '0' && s[2] == '1') : std::strncmp(s, "000", 3) == 0) break;
    ECFIF_avisa_txt_motivo(inserir ? ECFIF_AVISO_INSIRA_DOC : ECFIF_AVISO_RETIRE_DOC, nullptr);
    KTRCB_espera(kPausaDocumentoMs);
  }
  ECFIF_avisa_txt_motivo(ECFIF_AVISO_LIMPA, nullptr);
}

// After the document is in: the connection, the slip model and the library's settings file; false when the
// operation stops there.
bool pronto() {
  if (abre() != 0 || estado.tipo != kTipoSlip) return false;
  if (!dispimp::arquivo_existe(kXml)) {
    mostra("ArquivoNaoExiste", kPausaFalhaMs);
    ECFIF_avisa_txt_motivo(ECFIF_AVISO_LIMPA, nullptr);
    return false;
  }
  return true;
}

}  // namespace

}  // namespace epson

using epson::estado;

extern "C" {

int DISPIMP_imprime_autenticacao(const char *texto) {
  if (texto == nullptr || texto[0] == '\0' || DISPIMP_recursos() == 0) return 0;
  epson::espera_documento(true);
  if (epson::pronto()) {
    int r = 0;
    using FnAutentica = int(const char *, const char *, const char *);
    const int c = epson::chama<FnAutentica>(epson::kAutenticacao, r, "128", "12", texto);
    if (c == 0 && r == 1) {
      epson::mostra("Autenticando doc", 5000);
    } else if (c != 0 || r != -1) {
      epson::mostra("ImpressoraFalhou", 5);
    }
    ECFIF_avisa_txt_motivo(ECFIF_AVISO_LIMPA, nullptr);
  }
  epson::espera_documento(false);
  return 0;
}

int DISPIMP_imprime_cheque(const char *banco, const char *valor, const char *data, const char *favorecido,
                           const char *cidade, const char *texto) {
  if ((DISPIMP_recursos() & 0x01) == 0) return 0;
  epson::espera_documento(true);
  if (epson::pronto()) {
    using FnCheque = int(const char *, const char *, const char *, const char *, const char *, const char *);
    const char *extra = texto != nullptr ? texto : "";
    int r = 0;
    const int c = epson::chama<FnCheque>(epson::kCheque, r, banco, valor, data, favorecido, cidade, extra);
    if (c == 0 && r == 1) {
      epson::mostra("ImprimindoCheque", 10000);
      ECFIF_avisa_txt_motivo(ECFIF_AVISO_LIMPA, nullptr);
    } else {
      // Some banks' layouts are missing from the library's settings: bank 1's is tried once.
      epson::chama<FnCheque>(epson::kCheque, r, "1", valor, data, favorecido, cidade, extra);
    }
  }
  epson::espera_documento(false);
  return 0;
}

int DISPIMP_le_cmc7(char *buffer) {
  if (buffer == nullptr) return 0;
  buffer[0] = '\0';
  if (DISPIMP_tem_cmc7() == 0) return 0;
  epson::espera_documento(true);
  if (epson::pronto()) {
    char linha[256] = {};
    int r = 0;
    const int c = epson::chama<int(char *)>(epson::kLeMicr, r, static_cast<char *>(linha));
    if (c == 0 && r == 1 && linha[0] != '\0') {
      dispimp::converte_cmc7(linha, buffer, 256, "/=^", ":<>");
      epson::mostra("Lendo cod. CMC-7", 3000);
    } else if (c != 0 || r != -1) {
      epson::mostra("ImpressoraFalhou", 5);
    }
    ECFIF_avisa_txt_motivo(ECFIF_AVISO_LIMPA, nullptr);
  }
  epson::espera_documento(false);
  return 0;
}

}  // extern "C"
