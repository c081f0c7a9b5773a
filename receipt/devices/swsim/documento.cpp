// The document station of the SI-2500: authentication, cheques by the bank's layout and the CMC-7 line, each
// between a wait for the document to be put in and one for it to be taken out. None reports a failure to the
// core: the operator sees it.
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

#include "pvfpbase.h"
#include "pvktrcb.h"
#include "si300.h"

namespace si300 {

namespace {

constexpr const char *kArquivoBancos = "SWENFBCO.TXT";
constexpr int kPausaDocumentoMs = 1000;
constexpr int kPausaFalhaMs = 5000;

void avisa(const char *texto) { ECFIF_avisa_txt_motivo(ECFIF_AVISO_TEXTO, texto); }

// Query 8 until it answers esperado, with the waiting notice; a query that fails ends the wait.
void espera_documento(char esperado, int aviso) {
  for (;;) {
    char c = 0;
    if (!consulta(8, c)) {
      avisa("ImpressoraFalhou");
      KTRCB_espera(kPausaFalhaMs);
      break;
    }
    if (c == esperado) break;
    ECFIF_avisa_txt_motivo(aviso, nullptr);
    KTRCB_espera(kPausaDocumentoMs);
  }
  ECFIF_avisa_txt_motivo(ECFIF_AVISO_LIMPA, nullptr);
}

// The operation between the waits, when the model has the station; its vendor result decides the notice.
template <typename Operacao>
int no_documento(Operacao operacao) {
  espera_documento('0', ECFIF_AVISO_INSIRA_DOC);
  if (abre() == 0 && estado.familia == kFamiliaDocumento) {
    if (operacao() != 1) avisa("ImpressoraFalhou");
    ECFIF_avisa_txt_motivo(ECFIF_AVISO_LIMPA, nullptr);
  }
  espera_documento('1', ECFIF_AVISO_RETIRE_DOC);
  return 0;
}

}  // namespace

}  // namespace si300

extern "C" {

int DISPIMP_imprime_autenticacao(const char *texto) {
  if (texto == nullptr || texto[0] == '\0' || DISPIMP_recursos() == 0) return 0;
  return si300::no_documento([=] {
    si300::avisa("Autenticando doc");
    int r = 0;
    return si300::chama<int(const char *)>(si300::kAutentica, r, texto) == 0 ? r : 0;
  });
}

int DISPIMP_imprime_cheque(const char *banco, const char *valor, const char *data, const char *favorecido,
                           const char *cidade, const char *texto) {
  if (DISPIMP_tem_cheque() == 0) return 0;
  return si300::no_documento([=] {
    std::ifstream f(si300::kArquivoBancos, std::ios::binary);
    const std::string arquivo((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    const std::string layout = si300::layout_cheque(arquivo, banco);
    si300::avisa("ImprimindoCheque");
    using FnCheque = int(const char *, const char *, const char *, const char *, const char *, const char *);
    int r = 0;
    return si300::chama<FnCheque>(si300::kCheque, r, layout.c_str(), valor, favorecido, cidade, data,
                                  texto != nullptr ? texto : "") == 0
               ? r
               : 0;
  });
}

int DISPIMP_le_cmc7(char *buffer) {
  if (buffer == nullptr) return 0;
  buffer[0] = '\0';
  if (DISPIMP_tem_cmc7() == 0) return 0;
  return si300::no_documento([=] {
    si300::avisa("Lendo cod. CMC-7");
    // The reader fills up to 51 bytes and ends a full line with no NUL: one more byte ends it.
    char linha[51 + 1] = {};
    int r = 0;
    if (si300::chama<int(char *)>(si300::kCmc7, r, static_cast<char *>(linha)) != 0) return 0;
    if (r == 1) dispimp::converte_cmc7(linha, buffer, 256, "/Y=WX^", "::<<>>");
    return r;
  });
}

}  // extern "C"
