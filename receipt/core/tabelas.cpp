// Commands that set the emulated printer's tables and options: establishment lines reloaded ('V'), a header
// line ('r'), voucher and payment names ('W'), tax rates ('Z'), one byte of the image ('_') and daylight-saving
// time ('\\').
#include <cstring>

#include "construcao.h"
#include "documento.h"
#include "informacao.h"

namespace ktrcb {

namespace {

// Names are 16 bytes; voucher types carry a flag byte before the name, making 17-byte records.
constexpr int kTamNome = 16;
constexpr int kTiposCnf = 20;
constexpr int kTamTipoCnf = 17;
// Slots 0-9 hold ICMS rates and 10-13 ISS rates, two BCD bytes each.
constexpr int kAliquotasIcms = 10;
constexpr int kAliquotas = 14;
// The highest image address that '_' writes.
constexpr int kUltimoByteGravavel = 1174;

// Intervention mode with the day not started.
bool em_manutencao() { return em_intervencao() && estado() == est::kRepouso; }

bool fim_de_argumento(char c) { return c == '\0' || c == '\n' || c == '\r'; }

// Only uppercase letters count, so "1f" is refused.
int hexa(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

// The digit is only checked: the whole establishment block kept in nucleo.instalacao is copied
// back into the image whichever line it names.
int cmd_recarrega_estabelecimento(Cursor &argumento) {
  if (!em_manutencao()) return KTRCB_ESTADO_INVALIDO;
  const char c = argumento.atual();
  if (c < '0' || c >= '0' + img::kLinhasConfig) return KTRCB_ARGUMENTO_INVALIDO;
  std::memcpy(im(img::kEstabelecimento), nucleo.instalacao.estabelecimento, sizeof nucleo.instalacao.estabelecimento);
  return KTRCB_OK;
}

int cmd_linha_cabecalho(Cursor &argumento) {
  if (!em_manutencao()) return KTRCB_ESTADO_INVALIDO;
  const char c = argumento.atual();
  if (c < '0' || c >= '0' + img::kLinhasConfig) return KTRCB_ARGUMENTO_INVALIDO;
  argumento.avanca();
  uint8_t *linha = im(img::kCabecalho + (c - '0') * img::kTamLinhaConfig);
  const char *texto = argumento.resto();
  if (texto[0] == '#' && fim_de_argumento(texto[1])) {
    std::memset(linha, 0, img::kTamLinhaConfig);
    return KTRCB_OK;
  }
  const size_t tam = strnlen(texto, img::kTamLinhaConfig);
  for (size_t i = 0; i < static_cast<size_t>(img::kTamLinhaConfig); ++i) {
    const auto b = static_cast<uint8_t>(i < tam ? texto[i] : ' ');
    linha[i] = b < 32 ? ' ' : b;
  }
  return KTRCB_OK;
}

// "+nn" or "-nn" names voucher type nn, '-' setting flag bit 0x01; "Pnn" names payment nn. nn runs
// 01-20, text past 16 bytes is dropped and a shorter one is blank-padded; no state is checked.
int cmd_nomeia(Cursor &argumento) {
  const char tipo = argumento.atual();
  if (tipo != '+' && tipo != '-' && tipo != 'P') return KTRCB_ARGUMENTO_INVALIDO;
  argumento.avanca();
  int n = 0;
  if (!argumento.dois_digitos(n) || n < 1 || n > kTiposCnf) return KTRCB_ARGUMENTO_INVALIDO;
  uint8_t *nome;
  if (tipo == 'P') {
    nome = im(img::kFormasPagamento + kTamNome * (n - 1));
  } else {
    uint8_t *registro = im(img::kTiposCnf + kTamTipoCnf * (n - 1));
    registro[0] = tipo == '-' ? 0x01 : 0x00;
    nome = registro + 1;
  }
  const char *texto = argumento.resto();
  const size_t tam = strnlen(texto, kTamNome);
  std::memset(nome, ' ', kTamNome);
  std::memcpy(nome, texto, tam);
  return KTRCB_OK;
}

// Six digits: a slot and a four-digit rate, "021800" setting slot 2 to 18.00. A non-zero rate
// already in another slot of its group is refused, a zero rate skips that check, and a slot
// already holding a rate is changed only in maintenance.
int cmd_aliquota(Cursor &argumento) {
  const char *t = argumento.resto();
  if (so_digitos(t, 6) != 0) return KTRCB_ARGUMENTO_INVALIDO;
  int k = 0;
  argumento.dois_digitos(k);
  if (k >= kAliquotas) return KTRCB_ARGUMENTO_INVALIDO;
  uint8_t taxa[2];
  texto_para_bcd(taxa, t + 2, 2);
  uint8_t *aliquotas = im(img::kAliquotas);
  if (bcd_nao_zero(taxa, 2) != 0) {
    // A rate appears once in its group: ICMS slots 0-9, ISS slots 10-13.
    const int inicio = k < kAliquotasIcms ? 0 : kAliquotasIcms;
    const int fim = k < kAliquotasIcms ? kAliquotasIcms : kAliquotas;
    for (int j = inicio; j < fim; ++j) {
      if (j != k && std::memcmp(aliquotas + 2 * j, taxa, 2) == 0) return KTRCB_ESTADO_INVALIDO;
    }
  }
  if (bcd_nao_zero(aliquotas + 2 * k, 2) != 0 && !em_manutencao()) return KTRCB_ESTADO_INVALIDO;
  std::memcpy(aliquotas + 2 * k, taxa, 2);
  return KTRCB_OK;
}

// Four digits give the address, 0001-1174, and two uppercase hexadecimal digits the byte: "0100"
// then "1F" stores 0x1F at 100. The second digit is read only when the first is valid.
int cmd_grava_byte(Cursor &argumento) {
  // The builds up to 2.0.20 write only in intervention mode with the day closed.
  if (ate(Construcao::k2_0_20) && (!existe_estado(arq::kIntervencao) || estado() != est::kRepouso)) {
    return KTRCB_ESTADO_INVALIDO;
  }
  int i = 0;
  if (!argumento.quatro_digitos(i) || i < 1 || i > kUltimoByteGravavel) return KTRCB_ARGUMENTO_INVALIDO;
  const char *t = argumento.resto();
  const int alto = hexa(t[0]);
  const int baixo = alto < 0 ? -1 : hexa(t[1]);
  if (baixo < 0) return KTRCB_ARGUMENTO_INVALIDO;
  *im(i) = static_cast<uint8_t>(alto << 4 | baixo);
  return KTRCB_OK;
}

// The flag created by '1' makes atualiza_relogio set the clock one hour ahead.
int cmd_horario_verao(Cursor &argumento) {
  switch (argumento.atual()) {
    case '0':
      remove_estado(arq::kHorarioVerao);
      return KTRCB_OK;
    case '1':
      cria_sinalizador(arq::kHorarioVerao);
      return KTRCB_OK;
    default:
      return KTRCB_ARGUMENTO_INVALIDO;
  }
}

}  // namespace ktrcb
