// The raw command entries of the native command layer: the envelope, the argument preparation, the answer kept
// whole, the repetition of the last command, and the data every driver of the layer exports alike.
#include <cstring>

#include "fpnativa.h"
#include "pvecfif.h"
#include "pvfpbase.h"
#include "pvfplog.h"

extern "C" {
char ECFIF_retornado[nativa::kMaxRetornado + 1];
int32_t ECFIF_tam_retorno = 0;
int32_t ECFIF_ultimo_comando = 0;
char ECFIF_argum_x30 = 0;
// Neither driver of the native command set keeps a persistent block.
ECFIF_NVMEM ECFIF_nvmem = {nullptr, 0, ECFIF_NVMEM_ARQUIVO, 0};
}

namespace nativa {

namespace {

uint8_t g_quadro[kTamQuadro + 1];
int g_tam_argumento = 0;
bool g_preparado = false;
char g_argumento[kMaxArgumento8Bits + 1];

uint8_t g_resposta[kTamResposta];
int g_tam_resposta = 0;

constexpr int kRepeticoesExecutando = 10;  // ECFIF_exec_arg_rep's calls while the printer is still running
constexpr int kExecutando = 43;
constexpr int kLongo = 32;

// Prepares the argument into a frame of its own, which becomes the kept command only when it fits.
int prepara(int comando, const char *texto) {
  const int limite = (ECFIF_usando_8_bits & 1) != 0 ? kMaxArgumento8Bits : kMaxArgumento;
  uint8_t novo[kTamQuadro + 1] = {};
  int n = 0;
  for (const char *p = texto; p != nullptr && *p != '\0'; ++p) {
    if (n == limite) {
      log(LOG_RESULTADO, "prep=%d", kLongo);
      return kLongo;
    }
    novo[kPosArgumento + n++] = static_cast<uint8_t>(ECFIF_ajusta_carac(static_cast<unsigned char>(*p)));
  }
  novo[kPosComando] = static_cast<uint8_t>(comando);
  novo[kPosTamanho] = static_cast<uint8_t>('0' + n);
  std::memcpy(g_quadro, novo, sizeof g_quadro);
  g_tam_argumento = n;
  std::memcpy(g_argumento, novo + kPosArgumento, static_cast<size_t>(n));
  g_argumento[n] = '\0';
  g_preparado = true;
  return 0;
}

int executa_comando(int comando, const char *texto) {
  int resultado = 0;
  if (transporte_antes(comando, texto, &resultado)) return resultado;
  char texto_comando[300];
  texto_do_comando(texto_comando, sizeof texto_comando, comando, texto);
  if ((ECFLOG_modo & (LOG_RESULTADO | LOG_COMANDO)) == (LOG_RESULTADO | LOG_COMANDO)) {
    ECFLOG_print("%s>", texto_comando);
  }
  ECFIF_ultimo_comando = comando;
  resultado = prepara(comando, texto);
  if (resultado != 0) return resultado;
  resultado = transporte_troca();
  linha_de_resultado(texto_comando, comando, resultado);
  return resultado;
}

}  // namespace

uint8_t *quadro() { return g_quadro; }
int tamanho_argumento() { return g_tam_argumento; }
bool ha_comando_preparado() { return g_preparado; }
const char *argumento_preparado() { return g_argumento; }

void guarda_resposta(const uint8_t *dados, int tamanho) {
  if (tamanho < 0) tamanho = 0;
  if (tamanho > kTamResposta) tamanho = kTamResposta;
  if (tamanho > 0) std::memmove(g_resposta, dados, static_cast<size_t>(tamanho));
  g_tam_resposta = tamanho;
  const int copia = tamanho < kMaxRetornado ? tamanho : kMaxRetornado;
  std::memcpy(ECFIF_retornado, g_resposta, static_cast<size_t>(copia));
  ECFIF_retornado[copia] = '\0';
  ECFIF_tam_retorno = copia;
}

void limpa_resposta() {
  g_tam_resposta = 0;
  ECFIF_tam_retorno = 0;
}

const uint8_t *resposta() { return g_resposta; }
int tamanho_resposta() { return g_tam_resposta; }

}  // namespace nativa

extern "C" {

int ECFIF_exec(int comando) { return ECFIF_exec_argum(comando, nullptr); }

int ECFIF_exec_argum(int comando, const char *texto) { return ECFIF_exec_argum_(comando, texto); }

int ECFIF_exec_argum_(int comando, const char *texto) {
  ECFIF_envelope_inicia();
  const int r = nativa::executa_comando(comando, texto);
  ECFIF_envelope_termina();
  return r;
}

int ECFIF_exec_arg_rep(int comando, const char *texto) {
  int r = 0;
  for (int i = 0; i < nativa::kRepeticoesExecutando; ++i) {
    r = ECFIF_exec_argum(comando, texto);
    if (r != nativa::kExecutando) break;
  }
  return r;
}

// Nothing prepared since loading: nothing to send again.
int ECFIF_repete(void) {
  if (!nativa::ha_comando_preparado()) return ECFIF_NAO_SUPORTADO;
  ECFIF_envelope_inicia();
  const int r = nativa::transporte_repete();
  ECFIF_envelope_termina();
  return r;
}

int ECFIF_envelope_suportado(void) { return 1; }

void ECFIF_escalador(void) {}

ECFIF_NVMEM *ECFIF_aponta_nvmem(void) { return &ECFIF_nvmem; }

const char *ECFIF_versao_da_biblioteca(void) { return ECFIF_texto_id_versao; }

}  // extern "C"
