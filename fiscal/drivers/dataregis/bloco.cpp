// The Dataregis driver's persistent block, its options and the printer's identity the other sources read.
#include <strings.h>

#include <cstddef>
#include <cstdlib>
#include <cstring>

#include "dataregis_internal.h"
#include "pvfpbase.h"

// The asserts pin the block's layout byte by byte, because the stored image is read back at these
// offsets. Any change to a field's size or order fails to compile instead of silently shifting the
// stored data.
static_assert(sizeof(DREG_PAGAMENTO) == 17, "payment record");
static_assert(offsetof(DREG_BLOCO, mensagens) == 252, "block");
static_assert(offsetof(DREG_BLOCO, descritivas) == 504, "block");
static_assert(offsetof(DREG_BLOCO, proximo_pagamento) == 588, "block");
static_assert(offsetof(DREG_BLOCO, numero_vinculado) == 589, "block");
static_assert(offsetof(DREG_BLOCO, desconto) == 593, "block");
static_assert(offsetof(DREG_BLOCO, enviados) == 608, "block");
static_assert(offsetof(DREG_BLOCO, registrados) == 609, "block");
static_assert(offsetof(DREG_BLOCO, pagamentos) == 610, "block");
static_assert(offsetof(DREG_BLOCO, total) == 950, "block");
static_assert(offsetof(DREG_BLOCO, estado) == 965, "block");
static_assert(sizeof(DREG_BLOCO) == ECFDREG_TAM_BLOCO, "block size");

extern "C" {
DREG_BLOCO DREGLOCAL_d;
// The descriptor carries the block's address and its size in bytes. marca_alterado sets the
// ALTERADO bit in its flags after each change other sources make to the block.
ECFIF_NVMEM ECFIF_nvmem = {&DREGLOCAL_d, static_cast<uint16_t>(sizeof DREGLOCAL_d), ECFIF_NVMEM_ARQUIVO, 0};
ECFIF_NVMEM *ECFIF_aponta_nvmem(void) { return &ECFIF_nvmem; }

int32_t ECFDREG_tipo_relger = 0;
// These are defaults that ECFDREG_ arguments can override in ECFIF_tratou_argumento. If CHQLINHA
// leaves the back-of-cheque line at 0, the cheque back restores 20.
int32_t ECFDREG_tipo_unidade = 126;
int32_t ECFDREG_poslinha_adicional = 20;
int32_t ECFDREG_flags_numeracao = 0;
int32_t ECFDREGAUX_versaofw = 0;
int32_t ECFDREG_modelo_ecf = 0;
int32_t ECFDREG_colunas_ecf = 0;
}

namespace dataregis {

void marca_alterado() { ECFIF_nvmem.flags |= ECFIF_NVMEM_ALTERADO; }

// Any nonzero firmware value selects the older command set. Only the VERSAOFW_03 argument sets it,
// to 1.
bool modo_v03() { return ECFDREGAUX_versaofw != 0; }

}  // namespace dataregis

extern "C" {

// A null argument, or one not starting with ECFDREG_ (case ignored), goes to the common handler.
// Every ECFDREG_ argument is reported handled (1), even an unknown key. For example,
// "ecfdreg_unidade=5" sets ECFDREG_tipo_unidade to 5.
int ECFIF_tratou_argumento(const char *argumento) {
  static const char kPrefixo[] = "ECFDREG_";
  constexpr size_t kTamPrefixo = sizeof kPrefixo - 1;
  if (argumento == nullptr || strncasecmp(argumento, kPrefixo, kTamPrefixo) != 0) {
    return ECFCOMUM_tratou_argumento(argumento);
  }
  const char *chave = argumento + kTamPrefixo;
  struct Numero {
    const char *nome;
    int32_t *valor;
  };
  const Numero numeros[] = {{"INDICEREL=", &ECFDREG_tipo_relger},
                            {"UNIDADE=", &ECFDREG_tipo_unidade},
                            {"CHQLINHA=", &ECFDREG_poslinha_adicional},
                            {"NUMERA=", &ECFDREG_flags_numeracao}};
  for (const Numero &n : numeros) {
    const size_t t = std::strlen(n.nome);
    if (strncasecmp(chave, n.nome, t) == 0) {
      *n.valor = static_cast<int32_t>(std::strtol(chave + t, nullptr, 10));
      return 1;
    }
  }
  // The key must match exactly, ignoring case. Nothing in this code sets the flag back to 0.
  if (strcasecmp(chave, "VERSAOFW_03") == 0) ECFDREGAUX_versaofw = 1;
  return 1;
}


}  // extern "C"
