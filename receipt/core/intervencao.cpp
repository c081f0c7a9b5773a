// The commands of technical intervention that write the fiscal memory: initialise it ('D'), fiscalise it
// ('E'), register the establishment ('F') and record an intervention ('L'). They run only while the
// intervention flag file exists.
#include <cctype>
#include <cstring>

#include "dia.h"
#include "documento.h"
#include "memoria_fiscal.h"

namespace ktrcb {

namespace {

// The factory number that 'E' reads from its argument has eight characters.
constexpr int kTamFabricacao = 8;

// The upper-case copy m is tested only for the letters, so 'a' to 'f' pass as well as 'A' to 'F'.
bool digito_ou_hexa(char c) {
  const char m = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return (c >= '0' && c <= '9') || (m >= 'A' && m <= 'F');
}

}  // namespace

// 'D' writes the header template only over an erased memory. A memory that is already initialised
// or fiscalised answers KTRCB_MF_INICIALIZADA and is left as it is.
int cmd_inicializa_mf(Cursor &) {
  if (!em_intervencao()) return KTRCB_ESTADO_INVALIDO;
  if (mf_estado() != mf::kApagada) return KTRCB_MF_INICIALIZADA;
  if (mf_grava(mf::kCabecalho, mf_modelo_cabecalho(), mf::kTamCabecalho) != 0) return KTRCB_MF_FALHA_CABECALHO;
  return KTRCB_OK;
}

int cmd_fiscaliza_mf(Cursor &argumento) {
  if (!em_intervencao()) return KTRCB_ESTADO_INVALIDO;
  const int estado_mf = mf_estado();
  if (estado_mf == mf::kFiscalizada) return KTRCB_MF_FISCALIZADA;
  // 'E' accepts only an initialised memory: a fiscalised one and an erased one each have their own
  // answer.
  if (estado_mf == mf::kApagada) return KTRCB_MF_NAO_INICIALIZADA;
  // The number the operator reads is only checked: the configured one is written.
  const char *numero = argumento.resto();
  // The argument needs at least eight characters, and the first seven must pass so_digitos; the
  // eighth may be a digit or a hex letter. For example, "1234567A" passes, while "123456" fails on
  // its length.
  if (strnlen(numero, kTamFabricacao) < kTamFabricacao || so_digitos(numero, kTamFabricacao - 1) != 0 ||
      !digito_ou_hexa(numero[kTamFabricacao - 1])) {
    return KTRCB_ARGUMENTO_INVALIDO;
  }
  // Writing the configured number over the header's first four bytes is what makes mf_estado
  // report kFiscalizada rather than kInicializada.
  if (mf_grava(mf::kCabecalho, nucleo.instalacao.fabricacao, 4) != 0) return KTRCB_MF_FALHA;
  *im(img::kFlags) &= static_cast<uint8_t>(~0x03);
  // The CRO count and the capacity fields in the image are brought up to date before the operation
  // memory is reset, and the reset gives the command's answer.
  mf_conta_cro();
  mf_capacidade();
  return reinicia_memoria_operacao();
}

// 'L' needs intervention, the rest state and a fiscalised memory, and adds exactly one
// intervention event.
int cmd_intervencao(Cursor &) {
  if (!em_intervencao() || estado() != est::kRepouso) return KTRCB_ESTADO_INVALIDO;
  if (!mf_fiscalizada()) return KTRCB_MF_NAO_FISCALIZADA;
  if (mf_grava_entrada(evento::kIntervencao) != 0) return KTRCB_MF_FALHA;
  return reinicia_memoria_operacao();
}

int cmd_registra_estabelecimento(Cursor &) {
  if (!em_intervencao() || estado() != est::kRepouso) return KTRCB_ESTADO_INVALIDO;
  if (!mf_fiscalizada()) return KTRCB_MF_NAO_FISCALIZADA;
  atualiza_relogio();
  // The record is built as the clock's day, month and year, then two zero bytes, then the
  // establishment lines, then the two BCD bytes of the CRO count.
  uint8_t *registro = im(img::kRegistroEstab);
  const uint8_t *r = im(img::kRelogio);
  registro[0] = r[rel::kDia];
  registro[1] = r[rel::kMes];
  registro[2] = r[rel::kAno];
  registro[3] = 0;
  registro[4] = 0;
  std::memcpy(registro + 5, im(img::kEstabelecimento), img::kLinhasConfig * img::kTamLinhaConfig);
  mf_conta_cro();
  std::memcpy(registro + 5 + img::kLinhasConfig * img::kTamLinhaConfig, im(img::kCroMf), 2);
  int slot = -1;
  // The first slot whose first byte reads free is taken. A failed read ends the command with
  // KTRCB_MF_FALHA.
  for (int i = 0; i < mf::kNumEstabelecimentos && slot < 0; ++i) {
    const int b = mf_le_byte(mf::kEstabelecimentos + static_cast<long>(mf::kTamSlotEstabelecimento) * i);
    if (b < 0) return KTRCB_MF_FALHA;
    if (b == mf::kLivre) slot = i;
  }
  if (slot < 0) return KTRCB_MF_CHEIA;
  // The slot is written before the event, so a failed event write leaves the slot already filled.
  if (mf_grava(mf::kEstabelecimentos + static_cast<long>(mf::kTamSlotEstabelecimento) * slot, registro,
               mf::kTamEstabelecimento) != 0 ||
      mf_grava_entrada(evento::kEstabelecimento) != 0) {
    return KTRCB_MF_FALHA;
  }
  return reinicia_memoria_operacao();
}

}  // namespace ktrcb
