// The exported entry points: configuration and device opening at first use, the mode codes, the special
// sub-commands, and the path of every ordinary command through the journal feed to the write-back. The core
// calls its own entry only by its internal name, so that two receipt libraries in one process stay apart.
#include <cctype>
#include <cstdio>
#include <cstring>

#include "construcao.h"
#include "dispimp.h"
#include "nucleo.h"

namespace ktrcb {

namespace {

void abre_dispositivo() {
  if (nucleo.dispositivo_aberto) return;
  nucleo.dispositivo_aberto = true;
  DISPIMP_inicia();
}

bool carregado_aqui() {
  return nucleo.estado_carregado && std::strcmp(nucleo.diretorio, nucleo.diretorio_carregado) == 0;
}

// Special sub-command: two digits, then its argument. Always 0, with answer length 0.
int subcomando(const char *texto, int *tam_resposta) {
  if (texto == nullptr) texto = "";
  if (!std::isdigit(static_cast<unsigned char>(texto[0])) || !std::isdigit(static_cast<unsigned char>(texto[1]))) {
    return KTRCB_OK;
  }
  le_configuracao();
  const int numero = (texto[0] - '0') * 10 + (texto[1] - '0');
  const char *arg = texto + 2;
  const size_t tam = std::strlen(arg);
  switch (numero) {
    case 1:
      if (tam >= 4 && so_digitos(arg, 4) == 0) {
        texto_para_bcd(nucleo.ecf_substituto, arg, 2);
        nucleo.tem_ecf_substituto = true;
      }
      break;
    case 2:
      if (tam > 0) {
        std::snprintf(nucleo.texto_id, sizeof nucleo.texto_id, "%.*s", kTamTextoId, arg);
        nucleo.tem_texto_id = true;
      }
      break;
    case 21:
      cria_sinalizador(arq::kIntervencao);
      break;
    case 22:
      remove_estado(arq::kIntervencao);
      break;
    case 23:
      if (tam >= 6 && so_digitos(arg, 6) == 0) {
        // The new COO goes into the loaded state, with its sum, so that the next loading cannot undo it.
        if (!carregado_aqui()) carga_estado();
        texto_para_bcd(im(img::kCoo), arg, 3);
        grava_soma();
        nucleo.estado_alterado = !grava_imagem();
      }
      break;
    default:
      break;
  }
  if (tam_resposta != nullptr) *tam_resposta = 0;
  return KTRCB_OK;
}

bool modo_selecionado(int codigo) {
  // The 1.1.10 build passes 0x7FF5 on like any other code.
  return codigo == KTRCB_MODO_1 || codigo == KTRCB_MODO_2 || (codigo == KTRCB_MODO_1B && !ate(Construcao::k1_1_10));
}

}  // namespace

int executa_comando(int codigo, const char *texto, char *resposta, int *tam_resposta) {
  if (codigo == KTRCB_SUBCOMANDO) return subcomando(texto, tam_resposta);
  le_configuracao();
  abre_dispositivo();
  if (modo_selecionado(codigo)) {
    nucleo.modo = codigo == KTRCB_MODO_2 ? 2 : 1;
    return descreve(nullptr, 1);
  }
  if (nucleo.modo != 1 && nucleo.modo != 2) return KTRCB_SEM_MODO;
  if (!carregado_aqui()) carga_estado();
  // The spool simulator's printer answers only while its ready flag is there.
  if (construcao.simulador && !existe_estado(arq::kPronto)) {
    if (tam_resposta != nullptr) *tam_resposta = 0;
    return KTRCB_SEM_MODO;
  }
  // A state that could not be written back is written before anything else changes it.
  if (nucleo.estado_alterado) {
    if (!grava_imagem()) return KTRCB_MF_FALHA;
    nucleo.estado_alterado = false;
  }
  char resposta_privada[KTRCB_TAM_RESPOSTA];
  int tam_privado = 0;
  const int r = jornal::executa(codigo, texto, resposta != nullptr ? resposta : resposta_privada,
                                tam_resposta != nullptr ? tam_resposta : &tam_privado);
  if (nucleo.estado_alterado && grava_imagem()) nucleo.estado_alterado = false;
  return r;
}

}  // namespace ktrcb

using namespace ktrcb;

int KTRCB_acerta_porta_serial(int porta) {
  if (porta != nucleo.porta_serial) nucleo.porta_serial = porta;
  return porta;
}

int KTRCB_pega_base_especial(void) { return KTRCB_BASE_ESPECIAL; }

const char *KTRCB_versao_interna(void) { return construcao.versao_interna; }

const char *KTRCB_versao_da_biblioteca(void) { return ktrcb_texto_id_versao; }

int KTRCB_descreve(const char *caminho, int completo) {
  le_configuracao();
  abre_dispositivo();
  return descreve(caminho, completo);
}

int KTRCB_executa_comando(int codigo, const char *texto, char *resposta, int *tam_resposta) {
  return executa_comando(codigo, texto, resposta, tam_resposta);
}
