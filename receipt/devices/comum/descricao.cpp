// The start, options, command intake and model description of the vendor layers (see descricao.h).
#include "descricao.h"

#include <cstdio>

#include "pvktrcb.h"

using dispimp::camada;

extern "C" {

// Any word answers 1, whether it is a known key or not; a null word is ignored.
int DISPIMP_tratou_argumento(const char *opcao) {
  if (opcao != nullptr) dispimp::trata_opcao(camada().opcoes, opcao);
  return 1;
}

// The connection is opened before the core is prepared for commands.
void DISPIMP_inicia(void) {
  camada().abre();
  KTRCB_prepara_comando(1);
}

void DISPIMP_escalador(void) {}

// Commands go to the core unchanged, with a null last argument.
int DISPIMP_processa_comando(int codigo, const char *texto, char *resposta, int *tam_resposta) {
  return KTRCB_processa_comando(codigo, texto, resposta, tam_resposta, nullptr);
}

// modelo_ok may identify the model now while connected, so these queries can reach the device.
// With no model they give the layer's default columns, no resources, no cutter, one line before
// the cut and no reader.
int DISPIMP_colunas(void) { return camada().modelo_ok() ? camada().modelo.colunas : camada().colunas_padrao; }

int DISPIMP_numero_variante(void) { return camada().variante; }

int DISPIMP_recursos(void) { return camada().modelo_ok() ? camada().modelo.recursos : 0; }

int DISPIMP_tem_cheque(void) { return DISPIMP_recursos() & 0x01; }

int DISPIMP_tem_guilhotina(void) { return camada().modelo_ok() ? camada().modelo.guilhotina : 0; }

int DISPIMP_linhas_antes_corte(void) { return camada().modelo_ok() ? camada().modelo.linhas_corte : 1; }

int DISPIMP_tem_cmc7(void) { return camada().modelo_ok() ? camada().modelo.cmc7 : 0; }

// The name is empty without a model; snprintf cuts it to tamanho - 1 characters and terminates it.
void DISPIMP_nome_modelo(char *buffer, int tamanho) {
  if (buffer == nullptr || tamanho <= 0) return;
  std::snprintf(buffer, static_cast<size_t>(tamanho), "%s", camada().modelo_ok() ? camada().modelo.nome : "");
}

// The width is the layer's fixed one, else the model's columns, else 48. The second value is 13
// with a nonzero flag, else 1, and the answer is 0 in every case.
int DISPIMP_prepara_autenticacao(int, int, int, int flag) {
  const int fixa = camada().largura_autenticacao;
  const int colunas = fixa != 0 ? fixa : (camada().modelo_ok() ? camada().modelo.colunas : 48);
  KTRCB_guarda_autenticacao(colunas, flag != 0 ? 13 : 1);
  return 0;
}

}  // extern "C"
