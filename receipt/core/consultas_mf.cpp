// Commands that read the fiscal memory: an establishment record ('X'), an event record with its Z record
// ('Y'), a short record ('p') and the counters block ('Q').
#include <cstring>

#include "memoria_fiscal.h"

namespace ktrcb {

namespace {

// Bit 0 of the flags byte: a command before this one found the fiscal memory not fiscalised.
bool nao_fiscalizada() { return (*im(img::kFlags) & 0x01) != 0; }

// The parts of a Z record that 'Y' answers, by its second field.
struct Secao {
  int codigo;
  int inicio;
  int tamanho;
};
constexpr Secao kSecoes[] = {
    {1, z::kAliquotas, 20},                     // ICMS rate slots 0-9
    {2, z::kAliquotas + 20, 4},                 // ISS rate slots 10-11
    {5, z::kTotalizadores + 12 * kTamValor, 72},  // totalizers 12-20
    {10, z::kTotalizadores, 40},                // totalizers 0-4
    {11, z::kTotalizadores + 5 * kTamValor, 40},  // totalizers 5-9
    {20, z::kTotalizadores + 10 * kTamValor, 16},  // totalizers 10-11
};

constexpr int kTamCabecalhoEvento = 18;

}  // namespace

int cmd_le_estabelecimento(Cursor &argumento) {
  if (nao_fiscalizada()) return KTRCB_MF_NAO_FISCALIZADA;
  int n = 0;
  int k = 0;
  if (!argumento.dois_digitos(n) || !argumento.dois_digitos(k)) return KTRCB_ARGUMENTO_INVALIDO;
  if (n >= mf::kNumEstabelecimentos) return KTRCB_NUMERO_INVALIDO;
  uint8_t registro[mf::kTamEstabelecimento];
  if (mf_le(mf::kEstabelecimentos + static_cast<long>(mf::kTamSlotEstabelecimento) * n, registro, sizeof registro) != 0) {
    return KTRCB_MF_FALHA;
  }
  if (registro[0] == mf::kLivre) return KTRCB_NUMERO_INVALIDO;
  switch (k) {
    case 99:
      define_resposta(registro, 5);
      break;
    case 98:
      define_resposta(registro + 5 + img::kLinhasConfig * img::kTamLinhaConfig, 2);
      break;
    case 97:
      mf_recalcula_gt();
      define_resposta(mf_total_estabelecimento(n), kTamValor);
      break;
    default:
      if (k >= img::kLinhasConfig) return KTRCB_ARGUMENTO_INVALIDO;
      define_resposta(registro + 5 + k * img::kTamLinhaConfig, img::kTamLinhaConfig);
      break;
  }
  return KTRCB_OK;
}

int cmd_le_registro_curto(Cursor &argumento) {
  if (nao_fiscalizada()) return KTRCB_MF_NAO_FISCALIZADA;
  int n = 0;
  if (!argumento.dois_digitos(n)) return KTRCB_ARGUMENTO_INVALIDO;
  if (n >= 10) return KTRCB_NUMERO_INVALIDO;
  uint8_t registro[mf::kTamRegistroCurto];
  if (mf_le(mf::kRegistrosCurtos + static_cast<long>(mf::kTamRegistroCurto) * n, registro, sizeof registro) != 0) {
    return KTRCB_MF_FALHA;
  }
  if (registro[0] == mf::kLivre) return KTRCB_NUMERO_INVALIDO;
  define_resposta(registro, 5);
  return KTRCB_OK;
}

int cmd_le_evento(Cursor &argumento) {
  if (nao_fiscalizada()) return KTRCB_MF_NAO_FISCALIZADA;
  int k = 0;
  if (!argumento.quatro_digitos(k)) return KTRCB_ARGUMENTO_INVALIDO;
  // A second field that is not two digits asks for the heading.
  int secao = 0;
  if (!argumento.dois_digitos(secao)) secao = 0;
  if (k >= mf::kNumEventos) return KTRCB_NUMERO_INVALIDO;
  if (mf_le_evento(k) != 0) return KTRCB_MF_FALHA;
  const uint8_t *e = im(img::kEvento);
  if (e[0] == mf::kLivre) return KTRCB_NUMERO_INVALIDO;
  uint8_t *area = im(img::kAreaZ);
  std::memset(area, 0, mf::kTamZ);
  int tipo = e[evento::kTipo];
  if (tem_registro_z(tipo)) {
    if (mf_le_z_do_evento() != 0) return KTRCB_MF_FALHA;
    tipo = evento::kReducaoClara + (tipo & 7);
  } else if (tipo == evento::kComValor) {
    area[0] = e[evento::kValor];
    area[1] = e[evento::kValor + 1];
  }
  if (secao == 0) {
    uint8_t cabecalho[kTamCabecalhoEvento];
    std::memcpy(cabecalho, e, 9);
    std::memcpy(cabecalho + 9, area + z::kVendaBruta, kTamValor);
    cabecalho[17] = static_cast<uint8_t>(tipo);
    define_resposta(cabecalho, sizeof cabecalho);
    return KTRCB_OK;
  }
  for (const Secao &s : kSecoes) {
    if (s.codigo == secao) {
      define_resposta(area + s.inicio, s.tamanho);
      return KTRCB_OK;
    }
  }
  return KTRCB_ARGUMENTO_INVALIDO;
}

int cmd_contadores_mf(Cursor &) {
  mf_estado();
  mf_conta_cro();
  mf_conta_crz();
  mf_estabelecimentos_livres();
  mf_capacidade();
  define_resposta(im(img::kFabricacaoMf), 18);
  return KTRCB_OK;
}

}  // namespace ktrcb
