// Barcodes and QR codes on the SureMark printers, and the document station of the model with one (cheques,
// authentication, CMC-7), which works only while "checkLayouts.xml" exists. The station never reports a
// failure to the core: the operator sees it.
#include <cstdlib>
#include <cstring>
#include <string>

#include "pvfpbase.h"
#include "pvktrcb.h"
#include "tgcs.h"

namespace tgcs {

namespace {

constexpr const char *kLayouts = "checkLayouts.xml";
constexpr int kFamiliaDocumento = 2;
constexpr int kPausaDocumentoMs = 1000;
constexpr int kPausaFalhaMs = 5000;

// Type, shortest and longest code, digits only, the vendor's type code.
constexpr dispimp::TipoCodbar kTiposCodbar[] = {
    {1, 1, 8, true, 3},   {2, 1, 13, true, 2},  {3, 1, 15, false, 4},
    {4, 1, 42, false, 9}, {5, 1, 20, false, 6}, {6, 1, 30, true, 5},
};

bool com_graficos() { return estado.familia == 1 || estado.familia == 2; }

int colunas() { return estado.identificado ? estado.modelo.colunas : 56; }

void mostra(const char *texto, int ms) {
  ECFIF_avisa_txt_motivo(ECFIF_AVISO_TEXTO, texto);
  KTRCB_espera(ms);
}

void limpa() { ECFIF_avisa_txt_motivo(ECFIF_AVISO_LIMPA, nullptr); }

// Polls the document sensor until a document is in (or out); a failed call ends the wait after the notice.
// Taking it out ejects it first, at every poll.
void espera_documento(bool inserir) {
  for (;;) {
    if (!inserir) {
      Codigo r = 0;
      chama<Codigo()>(kEjeta, r);
    }
    int presente = 0;
    if (!feito<Codigo(int *)>(kDocumento, &presente)) {
      mostra("ImpressoraFalhou", kPausaFalhaMs);
      break;
    }
    if ((presente != 0) == inserir) break;
    ECFIF_avisa_txt_motivo(inserir ? ECFIF_AVISO_INSIRA_DOC : ECFIF_AVISO_RETIRE_DOC, nullptr);
    KTRCB_espera(kPausaDocumentoMs);
  }
  limpa();
}

// The operation between the waits, on the model with the station and with the cheque layouts.
template <typename Operacao>
int no_documento(Operacao operacao) {
  espera_documento(true);
  if (abre() == 0 && estado.familia == kFamiliaDocumento) {
    if (dispimp::arquivo_existe(kLayouts)) {
      operacao();
    } else {
      mostra("ArquivoNaoExiste", kPausaFalhaMs);
      limpa();
    }
  }
  espera_documento(false);
  return 0;
}

using FnCheque = Codigo(int, int, const char *, unsigned char, const char *, unsigned char, const char *,
                        unsigned char, const char *, const char *, unsigned char, const char *, unsigned char,
                        const char *, unsigned char, const char *, unsigned char, const char *, unsigned char,
                        const char *, unsigned char);

bool cheque(int banco, const char *valor, const char *favorecido, const char *cidade, const char *data8,
            const char *extra) {
  const auto n = [](const char *t) { return static_cast<unsigned char>(std::strlen(t)); };
  return feito<FnCheque>(kCheque, banco, 0, valor, n(valor), favorecido, n(favorecido), cidade, n(cidade), data8,
                         extra, n(extra), "", static_cast<unsigned char>(0), "", static_cast<unsigned char>(0), "",
                         static_cast<unsigned char>(0), "", static_cast<unsigned char>(0), "",
                         static_cast<unsigned char>(0));
}

}  // namespace

}  // namespace tgcs

using tgcs::estado;

extern "C" {

int DISPIMP_imprime_codbar(int tipo, const char *codigo) {
  if (codigo == nullptr || codigo[0] == '\0') return 1;
  if (tgcs::abre() != 0) return 0;
  if (tgcs::descarrega() != 0) estado.buffer.esvazia();
  if (!tgcs::com_graficos()) {
    dispimp::imprime_codbar_como_texto(tipo, codigo, tgcs::colunas());
    return 1;
  }
  std::string c = codigo;
  const int recusa = dispimp::prepara_codbar(tgcs::kTiposCodbar, 6, estado.opcoes.tipo_codbar, false, tipo, c);
  if (recusa >= 0) return recusa;
  const int vendedor = dispimp::acha_codbar(tgcs::kTiposCodbar, 6, tipo)->codigo_fornecedor;
  const std::string dobrado = dispimp::corta_linha(c.c_str(), tgcs::colunas(), true);
  const size_t n = dobrado.size();
  const int altura = dispimp::na_faixa(estado.opcoes.altura_codbar, 1, 255, 64);
  int largura = dispimp::na_faixa(estado.opcoes.largura_codbar, 0, 2, 2);
  if ((tipo == 3 && n >= 10) || (tipo == 4 && n >= 29) || (tipo == 5 && n >= 13) || (tipo == 6 && n > 20)) {
    largura = 2;
  }
  using tgcs::Codigo;
  // A height or width the printer refuses leaves the one it had: the code is printed all the same.
  Codigo r = 0;
  tgcs::chama<Codigo(int)>(tgcs::kAltura, r, altura);
  tgcs::chama<Codigo(int)>(tgcs::kLargura, r, largura);
  const bool ok = tgcs::feito<Codigo(int, const char *, unsigned char)>(tgcs::kCodbar, vendedor, dobrado.c_str(),
                                                                        static_cast<unsigned char>(n));
  return ok ? 1 : 0;
}

int DISPIMP_imprime_qrcode(const char *texto) {
  if (texto == nullptr || texto[0] == '\0') return 1;
  if (tgcs::abre() != 0) return 0;
  if (tgcs::descarrega() != 0) estado.buffer.esvazia();
  if (!tgcs::com_graficos()) {
    dispimp::imprime_qrcode_como_texto(texto, tgcs::colunas());
    return 1;
  }
  const size_t n = std::strlen(texto);
  tgcs::direto("\x1B\x61\x01", 3);
  const bool ok = tgcs::feito<tgcs::Codigo(int, int, int, const char *, uint16_t)>(
      tgcs::kQrCode, 5, n < 64 ? 2 : (n < 192 ? 1 : 0), 3, texto, static_cast<uint16_t>(n));
  tgcs::direto("\x1B\x61\x00", 3);
  return ok ? 1 : 0;
}

int DISPIMP_imprime_qrcode_texto(const char *qrcode, const char *) {
  if (qrcode == nullptr || qrcode[0] == '\0') return KTRCB_NAO_SUPORTADO;
  return DISPIMP_imprime_qrcode(qrcode);
}

int DISPIMP_imprime_autenticacao(const char *texto) {
  if (texto == nullptr || DISPIMP_recursos() == 0) return 0;
  return tgcs::no_documento([=] {
    using tgcs::Codigo;
    const int n = static_cast<int>(std::strlen(texto));
    if (estado.opcoes.verso_cheque) {
      using FnVerso = Codigo(int, const char *, int, const char *, int, const char *, int);
      const bool ok = tgcs::feito<FnVerso>(tgcs::kVerso, 1, texto, n, "", 0, "", 0);
      tgcs::mostra(ok ? "Autenticando doc" : "ImpressoraFalhou", 5000);
    } else {
      Codigo r = 0;
      tgcs::chama<Codigo()>(tgcs::kPosiciona, r);
      tgcs::mostra("Autenticando doc", 1000);
      if (!tgcs::feito<Codigo(const char *, int, const char *, int)>(tgcs::kAutentica, texto, n, " ", 1)) {
        ECFIF_avisa_txt_motivo(ECFIF_AVISO_TEXTO, "ImpressoraFalhou");
      }
      KTRCB_espera(5000);
    }
    tgcs::limpa();
  });
}

int DISPIMP_imprime_cheque(const char *banco, const char *valor, const char *data, const char *favorecido,
                           const char *cidade, const char *texto) {
  if (DISPIMP_tem_cheque() == 0) return 0;
  return tgcs::no_documento([=] {
    // DD/MM/YYYY as DDMMYYYY.
    char data8[9] = {};
    const std::string d = data != nullptr ? data : "";
    if (d.size() >= 10) (d.substr(0, 2) + d.substr(3, 2) + d.substr(6, 4)).copy(data8, 8);
    const char *extra = texto != nullptr ? texto : "";
    const int numero = banco != nullptr ? std::atoi(banco) : 0;
    // A bank whose layout the library refuses is printed with bank 1's.
    if (tgcs::cheque(numero, valor, favorecido, cidade, data8, extra) ||
        tgcs::cheque(1, valor, favorecido, cidade, data8, extra)) {
      tgcs::mostra("ImprimindoCheque", 16000);
      tgcs::limpa();
    }
  });
}

int DISPIMP_le_cmc7(char *buffer) {
  if (buffer == nullptr) return 0;
  buffer[0] = '\0';
  if (DISPIMP_tem_cmc7() == 0) return 0;
  return tgcs::no_documento([=] {
    tgcs::Codigo r = 0;
    tgcs::chama<tgcs::Codigo()>(tgcs::kPosiciona, r);
    char linha[256] = {};
    if (!tgcs::feito<tgcs::Codigo(char *)>(tgcs::kCmc7, static_cast<char *>(linha))) {
      tgcs::mostra("ImpressoraFalhou", 5000);
      return;
    }
    // The first character is the reader's, not the cheque's.
    if (linha[0] != '\0') dispimp::converte_cmc7(linha + 1, buffer, 256, "cae", "<:>");
    tgcs::mostra("Lendo cod. CMC-7", 3000);
  });
}

}  // extern "C"
