// The front of every NCR command: the argument text checked, adjusted and logged, the three buffers, the operation
// marked for repetition run in the command's place, the driver's exchange, the status table and the recovery of
// the tape memory the printer asks for.
#include <cstdio>
#include <cstring>

#include "fpserial.h"
#include "ncr_comum.h"
#include "pvalloc.h"
#include "pvecfif.h"
#include "pvfplog.h"

namespace ncr {

namespace {

char *g_quadro = nullptr;
char *g_argumento = nullptr;
int g_comando = 0;
bool g_recuperando = false;
uint16_t g_ultimo_status = 0;

bool aloca_buffers() {
  if (ZALLOC_alocou(&g_quadro, kTamQuadro) != 0 && ZALLOC_alocou(&g_argumento, kMaxArgumentos + 1) != 0 &&
      ZALLOC_alocou(&ECFIF_buffer_protocolo, static_cast<size_t>(perfil().tam_protocolo)) != 0) {
    return true;
  }
  libera_buffers();
  return false;
}

// One row of the status table: a range of status words and its interface result.
struct Faixa {
  uint16_t de, ate;
  int resultado;
};

// The printer's status words by result; every word occurs once.
constexpr Faixa kStatus[] = {
    {0x0C04, 0x0C04, 1},  {0x0C07, 0x0C07, 1},  {0x0C09, 0x0C09, 1},  {0x0C0D, 0x0C0F, 1},  {0x0CFC, 0x0D0B, 1},
    {0x0101, 0x0102, 2},  {0x0201, 0x0203, 2},  {0x0301, 0x0302, 2},  {0x0401, 0x0401, 2},  {0x0501, 0x0501, 2},
    {0x0601, 0x0601, 2},  {0x0BEE, 0x0BEE, 2},  {0x0CFB, 0x0CFB, 2},  {0x1201, 0x1201, 2},  {0x0CE4, 0x0CE7, 4},
    {0x0CE9, 0x0CEB, 4},  {0x0CEE, 0x0CF0, 4},  {0x0CF3, 0x0CF3, 4},  {0x0CF5, 0x0CFA, 4},  {0x0902, 0x0903, 5},
    {0x1588, 0x1589, 10}, {0x1540, 0x1540, 11}, {0x1B01, 0x1B01, 12}, {0x1D01, 0x1D05, 12}, {0x0A00, 0x0A00, 15},
    {0x0900, 0x0900, 16}, {0x09FD, 0x09FD, 16}, {0x0901, 0x0901, 18}, {0x09FE, 0x09FF, 18}, {0x1103, 0x1103, 19},
    {0x1106, 0x1106, 19}, {0x110A, 0x110A, 19}, {0x1114, 0x1115, 19}, {0x110D, 0x110D, 20}, {0x1112, 0x1112, 20},
    {0x1F01, 0x1F12, 21}, {0x0A01, 0x0A01, 24}, {0x0A03, 0x0A03, 24}, {0x0CE3, 0x0CE3, 24}, {0x0702, 0x0702, 37},
    {0x0706, 0x0706, 37}, {0x1890, 0x1890, 39}, {0x2001, 0x2001, 40}, {0x1583, 0x1583, 71},
};

// The operation marked for repetition, run in place of a command. The mark is cleared first: the operation's own
// commands (its state read among them) must reach the printer, and a failure marks it again.
int repete_marcada() {
  const int32_t marcada = ECFNCRAUX_o_que_repetir;
  zera_repeticao();
  switch (marcada) {
    case REP_FIM_CNF: return ECFIF_fim_cnf();
    case REP_FIM_CNF_VINC: return ECFIF_fim_cnf_vinc();
    case REP_FIM_RELAT: return ECFIF_fim_relat();
    case REP_FIM_VENDA: return ECFIF_fim_venda();
    case REP_INICIA_CNF: return ECFIF_inicia_cnf(arg_cnf());
    case REP_INICIO_VENDA: return ECFIF_inicio_venda();
    default: return 0;
  }
}

// The tape memory of the last document downloaded, as the printer asks after words 0x1588 and 0x1589. A 10 met by
// the recovery's own commands is that attempt's result: the recovery never nests.
int recupera_mfd() {
  constexpr int kTentativas = 3;
  g_recuperando = true;
  ECFIF_avisa_txt_motivo(ECFIF_AVISO_TEXTO, "Recuperando MFD");
  log(LOG_ENTRADA, "recupera_mfd()...");
  int r = 0;
  for (int tentativa = 1; tentativa <= kTentativas; ++tentativa) {
    r = comando(221, "02\\");
    if (r == 0) {
      const std::string coo = pedaco(dados(), 1, 6);
      const std::string faixa = coo + coo;
      r = ECFIF_mfd_em_arq_por_coo("RECUPMFD.TXT", nullptr, faixa.c_str());
      log(LOG_RESULTADO, "recupera_mfd()=%d.", r);
      if (r == 0) break;
    }
    log(LOG_ENTRADA, "recupera_mfd[%d/%d]=%d.", tentativa, kTentativas, r);
  }
  if (r != 0) {
    ECFIF_avisa_txt_motivo(ECFIF_AVISO_LIMPA, nullptr);
    retardo(1);
    ECFIF_avisa_txt_motivo(ECFIF_AVISO_TEXTO, "Desligar o ECF");
    retardo(300);
    if (perfil().recuperacao_responde_10) r = kRecuperaMfd;
  }
  ECFIF_avisa_txt_motivo(ECFIF_AVISO_LIMPA, nullptr);
  g_recuperando = false;
  return r;
}

// The step of a command and of ECFIF_repete.
int executa() {
  if (ECFNCRAUX_o_que_repetir >= REP_FIM_CNF && ECFNCRAUX_o_que_repetir <= REP_INICIO_VENDA) return repete_marcada();
  if (g_quadro == nullptr || g_argumento == nullptr) return kSemMemoria;
  std::snprintf(g_quadro, kTamQuadro, "%3u%s", static_cast<unsigned>(g_comando), g_argumento);
  const int r = troca();
  if (r != kRecuperaMfd || g_recuperando) return r;
  return recupera_mfd();
}

}  // namespace

int exec_argum(int comando, const char *argumentos) {
  char marca[16];
  std::snprintf(marca, sizeof marca, "%d>", comando);
  if (argumentos != nullptr && std::strlen(argumentos) > static_cast<size_t>(kMaxArgumentos)) {
    log(LOG_FORNECEDOR, "%s:muitos args", marca);
    return kMuitosArgumentos;
  }
  if (!aloca_buffers()) {
    log(LOG_FORNECEDOR, "%s:falha aloc", marca);
    return kSemMemoria;
  }
  ECFIF_ultimo_comando = comando;
  g_comando = comando;
  g_argumento[0] = '\0';
  const bool com_log = (ECFLOG_modo & perfil().bit_argumentos) != 0;
  if (argumentos != nullptr && argumentos[0] != '\0') {
    constexpr int kLimiteLog = 295;
    char texto_log[kLimiteLog + 16];
    fpserial::TextoLog escapado(texto_log, kLimiteLog);
    size_t i = 0;
    for (; argumentos[i] != '\0'; ++i) {
      const char c = static_cast<char>(ECFIF_ajusta_carac(static_cast<unsigned char>(argumentos[i])));
      g_argumento[i] = c;
      if (com_log) escapado.acrescenta(static_cast<uint8_t>(c));
    }
    g_argumento[i] = '\0';
    if (com_log) ECFLOG_print("%s%s", marca, escapado.fecha());
  } else if (com_log) {
    ECFLOG_print("x%s", marca);
  }
  return executa();
}

int repete() { return executa(); }

int comando(int numero, const char *argumentos) { return ECFNCR_exec_argum_(numero, argumentos); }

int comando_tentando(int numero, const char *argumentos, int tentativas) {
  int r = 0;
  for (int i = 0; i < tentativas; ++i) {
    r = comando(numero, argumentos);
    if (r == 0) break;
  }
  return r;
}

void libera_buffers() {
  ZALLOC_libera(&g_quadro);
  ZALLOC_libera(&g_argumento);
  ZALLOC_libera(&ECFIF_buffer_protocolo);
}

const char *quadro() { return g_quadro != nullptr ? g_quadro : ""; }

const char *argumentos_em_curso() { return g_argumento != nullptr ? g_argumento : ""; }

int comando_em_curso() { return g_comando; }

const char *dados() {
  if (ECFIF_buffer_protocolo == nullptr) return "";
  const size_t n = strnlen(ECFIF_buffer_protocolo, static_cast<size_t>(perfil().desloc));
  return ECFIF_buffer_protocolo + n;
}

int tam_dados() { return static_cast<int>(std::strlen(dados())); }

int mapeia(uint16_t palavra, bool *achou) {
  ECFNCR_ultima_falha = kNaoCadastrado;
  for (const Faixa &f : kStatus) {
    if (palavra >= f.de && palavra <= f.ate) {
      g_ultimo_status = palavra;
      ECFNCR_ultima_falha = f.resultado;
      *achou = true;
      return f.resultado;
    }
  }
  *achou = false;
  return ECFNCR_ultima_falha + 1000;
}

uint16_t ultimo_status() { return g_ultimo_status; }

void zera_resposta() {
  ECFIF_tam_retorno = 0;
  ECFIF_tam_resposta_ecf = 0;
  if (ECFIF_buffer_protocolo != nullptr) ECFIF_buffer_protocolo[0] = '\0';
}

void copia_resposta() {
  ECFIF_tam_resposta_ecf = static_cast<int32_t>(std::strlen(ECFIF_buffer_protocolo));
  if (ECFIF_tam_resposta_ecf <= ECFIF_maxtam_resposta) {
    std::memcpy(ECFIF_retornado, ECFIF_buffer_protocolo, static_cast<size_t>(ECFIF_tam_resposta_ecf) + 1);
    ECFIF_tam_retorno = ECFIF_tam_resposta_ecf;
  }
}

}  // namespace ncr
