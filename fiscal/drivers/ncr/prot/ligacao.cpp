// The protocol library's road: the exported variables and the persistent block, the binding of the library by
// slot, the link opened and synchronised, one command sent and its answer received with its status word mapped,
// the closing, the start-up options and the small exported routines of the command layer.
#include <cstdio>
#include <cstring>

#include "fpcomum_exporta.h"
#include "ncr_comum.h"
#include "pvfpbase.h"
#include "pvfpncrprot.h"
#include "pvfplog.h"

// Binds the vendor protocol library by slot and carries each command over it. On first use, troca
// calls abre_porta, which opens and synchronises the link and keeps the next sequence number.
// troca then sends the current command with that sequence and receives the answer into
// ECFIF_buffer_protocolo. A non-zero status word is mapped to a driver code, and 0x0010 or 0x0011
// closes the link through ECFIF_fim_protocolo so the next exchange reopens it. The exported
// variables, the persistent block NCRLOCAL_d and the start-up options parsed by
// ECFIF_tratou_argumento hold the state the other files reach through driver, perfil and bloco.
FPCOMUM_DEFINE_RESPOSTA(4098, "ECFIF 1.2.2")
FPCOMUM_DEFINE_VARIAVEIS(ECFNCR, 4)

extern "C" {

// While this is null, troca answers kSemMemoria without opening the port.
char *ECFIF_buffer_protocolo = nullptr;
int32_t ECFIF_maxtam_resposta = 4097;
int32_t ECFIF_tam_resposta_ecf = 0;
// These three accessors hand out the addresses of the buffer pointer and of both sizes, so callers
// can set them directly.
char **ECFIF_aponta_buffer_protocolo(void) { return &ECFIF_buffer_protocolo; }
int32_t *ECFIF_aponta_maxtam_resposta(void) { return &ECFIF_maxtam_resposta; }
int32_t *ECFIF_aponta_tam_resposta_ecf(void) { return &ECFIF_tam_resposta_ecf; }

NCRLOCAL_DADOS NCRLOCAL_d;
int32_t ECFNCR_modelo_ecf = 0;
int32_t ECFNCR_indice_fpag_vinc = 1;
int32_t ECFNCRAUX_o_que_repetir = 0;
// Delays in milliseconds: 3000, 3000 and 2000 by default. Each can be replaced by its RETARDO_MS_
// option in kNumeros.
int32_t ECFNCRAUX_retardo_fechacupom = 3000;
int32_t ECFNCRAUX_retardo_fecharelat = 3000;
int32_t ECFNCRAUX_retardo_guilhotina = 2000;
int32_t ECFNCRAUX_logica_gaveta = 0;
int32_t ECFNCRAUX_modo_vb = 0;
int32_t ECFNCRAUX_acerta_relogio = 0;
// Its address goes into g_driver for the shared fpcomum code.
int32_t ECFNCRAUX_incrementa_crz = 0;
char ECFNCRAUX_idaplica[85];

}  // extern "C"

FPCOMUM_DEFINE_BLOCO(NCRLOCAL_d)

namespace ncr {

namespace {

// The library's functions by slot.
enum Slot { S_OPEN, S_CLOSE, S_SYNC, S_SEND, S_RECEIVE, S_PARCIAIS, S_LMF, S_POR_COO, S_POR_DATA, S_STATUS };
constexpr int kSlots = 10;
// Driver code returned when NCREcfSync answers a non-zero status.
constexpr int kSemSincronia = 40;
// Status words after which troca closes the port and returns kLinkCaiu.
constexpr uint16_t kPortaCaiu1 = 0x0010;
constexpr uint16_t kPortaCaiu2 = 0x0011;
// troca forces a terminator at the last byte of ECFIF_buffer_protocolo, taking its size as this
// value.
constexpr int kTamProtocolo = 8192;

using FnOpen = uint16_t (*)(uint8_t, int);
using FnClose = uint16_t (*)();
using FnSync = uint16_t (*)(uint8_t *);
using FnSend = uint16_t (*)(uint8_t, uint8_t, const char *);
using FnReceive = uint16_t (*)(uint8_t *, char *, int);

// 1 from a successful abre_porta until ECFIF_fim_protocolo or a dropped port sets it back to 0.
int32_t g_porta_aberta = 0;
// NCREcfSync writes this value and troca steps it for each send, wrapping 255 back to 0.
uint8_t g_proxima_sequencia = 0;
// These three are filled by the TIPO_CODBAR=, ALTURA_CODBAR= and PROIBE_CODBAR entries of the
// option tables below.
int32_t g_tipo_codbar = 0;
int32_t g_altura_codbar = 0;
int32_t g_proibe_codbar = 0;

int32_t colunas() { return ECFNCR_colunas_ecf; }
void zera() { zera_repeticao(); }
void marca(int32_t codigo) { marca_repeticao(codigo); }
void alterado() { marca_alterado(); }
int32_t relatorio_padrao() { return ECFNCR_tipo_relger; }

void bytes_de_estado(unsigned *documento, unsigned *dia) {
  *documento = NCRLOCAL_d.documento;
  *dia = NCRLOCAL_d.movimento;
}

// Field 1 is the document and 2 the name. Any other number, 0 or negative included, selects the
// address.
char *campo_consumidor(int campo) {
  switch (campo) {
    case 1: return NCRLOCAL_d.comum.consumidor_doc;
    case 2: return NCRLOCAL_d.comum.consumidor_nome;
    default: return NCRLOCAL_d.comum.consumidor_endereco;
  }
}

char *linhas_relatorio() { return NCRLOCAL_d.linhas; }

// Descriptor handed to the fpcomum routines. It is built from the library file name, kSlots, the
// log channels, the callbacks above and the report-lines area.
fpcomum::Driver g_driver = {
    "NCR1", kSlots, "libNCRProt.so", nullptr, nullptr, static_cast<int32_t>(sizeof(NCRLOCAL_LINHA)),
    LOG_FORNECEDOR, LOG_LIGACAO, LOG_LIGACAO, LOG_ESPERA, LOG_RESULTADO, LOG_ENTRADA,
    nullptr,
    &colunas, &zera, &marca, &alterado, &bytes_de_estado,
    &le_estado_uma_vez, nullptr, nullptr, &campo_consumidor, &relatorio_padrao,
    nullptr, nullptr, nullptr, nullptr, &ECFNCRAUX_incrementa_crz,
    3, nullptr,
    &linhas_relatorio, kTamLinhas, kTamAreaLinhas, 0, 0, &imprime_linhas_pendentes, false,
    nullptr, kTamLinhas + 1,
};

const Perfil kPerfil = {
    /*desloc*/ 0, kTamProtocolo, LOG_QUADRO, /*marca_movimento*/ 16, /*x_marca_movimento*/ false,
    /*recuperacao_responde_10*/ true, /*tentativas_rz*/ 3, /*numero_log_rz*/ 417, /*codigos_mil*/ true,
    /*fabricacao_com_crz*/ true, '.', /*cfg_byte5*/ 0, /*espera_estado*/ 5, NCRLOCAL_d.linhas, NCRLOCAL_d.arg_cnf, &NCRLOCAL_d.contador_cnf, &NCRLOCAL_d.movimento,
    &NCRLOCAL_d.documento,
};

// Resolves one library function into funcao by slot and name, returning fpcomum::pega_funcao's
// code. Every call site checks that code before calling through the pointer.
int pega(int slot, const char *nome, void *funcao) { return fpcomum::pega_funcao(g_driver, funcao, slot, nome); }

}  // namespace

const Perfil &perfil() { return kPerfil; }
fpcomum::Driver &driver() { return g_driver; }
NCRLOCAL_COMUM &bloco() { return NCRLOCAL_d.comum; }

int abre_porta() {
  // The port is opened only once: while it is marked open, this returns 0 at once.
  if (g_porta_aberta != 0) return 0;
  FnOpen abre = nullptr;
  int r = pega(S_OPEN, "NCREcfOpen", &abre);
  if (r != 0) {
    log(LOG_FORNECEDOR, "NCREcfOpen()=%d.", r);
    return r;
  }
  // The status word NCREcfOpen returns is not checked. Whether the link is up is decided by
  // NCREcfSync below.
  abre(static_cast<uint8_t>(ECFIF_porta_serial), 2);
  log(LOG_FORNECEDOR, "NCREcfOpen(%d,%d).", static_cast<int>(static_cast<uint8_t>(ECFIF_porta_serial)), 2);
  // Cleared before synchronising, since NCREcfSync writes the sequence into it.
  g_proxima_sequencia = 0;
  FnSync sincroniza = nullptr;
  r = pega(S_SYNC, "NCREcfSync", &sincroniza);
  if (r != 0) {
    log(LOG_FORNECEDOR, "NCREcfOpen()=%d.", r);
  } else {
    const uint16_t s = sincroniza(&g_proxima_sequencia);
    log(LOG_FORNECEDOR, "NCREcfSync(%u)=0x%04X.", static_cast<unsigned>(g_proxima_sequencia), s);
    if (s != 0) r = kSemSincronia;
  }
  // Any failure here, whether resolving NCREcfSync or a non-zero sync status, closes through
  // ECFIF_fim_protocolo so the next call starts over.
  if (r != 0) {
    ECFIF_fim_protocolo();
    g_porta_aberta = 0;
    return r;
  }
  // The first send uses the number after the synchronised one. For example, a sync writing 7 makes
  // the first send use 8.
  ++g_proxima_sequencia;
  g_porta_aberta = 1;
  return 0;
}

// Sends the command the command layer has set up, read from comando_em_curso and
// argumentos_em_curso, so that command must be in place before the call.
int troca() {
  if (ECFIF_buffer_protocolo == nullptr) {
    log(LOG_LIGACAO, "Mem:r=%d.", kSemMemoria);
    return kSemMemoria;
  }
  // Runs before anything can fail, so even a failed exchange marks the block changed.
  marca_alterado();
  int r = abre_porta();
  if (r != 0) return r;
  // The exchange's sequence number, 0 to 254, taken once the link is open: a new opening goes on from the number
  // the synchronisation wrote.
  if (g_proxima_sequencia == 255) g_proxima_sequencia = 0;
  // Example: with 254 stored, this send uses 254 and stores 255, which the next call turns into 0.
  const uint8_t sequencia = g_proxima_sequencia++;
  zera_resposta();
  FnSend envia = nullptr;
  r = pega(S_SEND, "NCREcfSend", &envia);
  if (r != 0) {
    log(LOG_FORNECEDOR, "NCREcfSend()=%d.", r);
    return r;
  }
  const char *argumentos = argumentos_em_curso();
  const int comando = comando_em_curso();
  uint16_t s = envia(sequencia, static_cast<uint8_t>(comando), argumentos);
  log(LOG_FORNECEDOR, "NCREcfSend(%u,%u,%s)=0x%04X.", static_cast<unsigned>(sequencia),
      static_cast<unsigned>(static_cast<uint8_t>(comando)), argumentos, s);
  // The dump logs quadro(), the frame the command layer holds, rather than the argument string.
  fpcomum::dump(LOG_QUADRO, "Tx", quadro(), static_cast<int>(std::strlen(quadro())));
  if (s == 0) {
    FnReceive recebe = nullptr;
    r = pega(S_RECEIVE, "NCREcfReceive", &recebe);
    if (r != 0) {
      log(LOG_FORNECEDOR, "NCREcfReceive()=%d.", r);
      return r;
    }
    uint8_t recebida = 0;
    // Receive runs only after a send status of 0, and writes straight into ECFIF_buffer_protocolo.
    // The sequence in recebida is logged but not compared with the one sent.
    s = recebe(&recebida, ECFIF_buffer_protocolo, 25);
    // Keeps the strnlen and the %s log below inside the 8192-byte buffer, even when the library
    // fills it without a terminator.
    ECFIF_buffer_protocolo[kTamProtocolo - 1] = '\0';
    log(LOG_FORNECEDOR, "NCREcfReceive(%u,%s,%d)=0x%04X.", static_cast<unsigned>(recebida), ECFIF_buffer_protocolo, 25,
        s);
    const int n = static_cast<int>(strnlen(ECFIF_buffer_protocolo, kTamProtocolo - 1));
    if (n > 0) {
      fpcomum::dump(LOG_QUADRO, "Rx", ECFIF_buffer_protocolo, n);
    } else {
      log(LOG_QUADRO, "Rx vazio.");
    }
  }
  // s is 0 only if both the send and the receive succeeded. Only then does copia_resposta take the
  // answer.
  if (s == 0) {
    copia_resposta();
    return 0;
  }
  // A dropped port closes the link and clears the open mark, so the next troca reopens and
  // resynchronises.
  if (s == kPortaCaiu1 || s == kPortaCaiu2) {
    ECFIF_fim_protocolo();
    g_porta_aberta = 0;
    return kLinkCaiu;
  }
  // Any other status word goes through mapeia, and its result is the exchange's result.
  bool achou = false;
  r = mapeia(s, &achou);
  log(LOG_FORNECEDOR, "erro=0x%04X:%d.", s, r);
  return r;
}

int pega_funcao_arquivo(int slot, const char *nome, void *funcao) { return pega(slot, nome, funcao); }

bool proibe_codbar() { return g_proibe_codbar != 0; }
int tipo_codbar() { return g_tipo_codbar; }
int altura_codbar() { return g_altura_codbar; }

}  // namespace ncr

using namespace ncr;

namespace {

// Bare flag names. kNumeros holds names ending in '=' that take a number. Both tables are matched
// by fpcomum::trata_argumento under the ECFNCR_ prefix.
constexpr fpcomum::Opcao kBandeiras[] = {
    {"ACERTA_RELOGIO", &ECFNCRAUX_acerta_relogio},
    {"GAVETA_FECHADA", &ECFNCRAUX_logica_gaveta},
    {"PROIBE_CODBAR", &g_proibe_codbar},
};

constexpr fpcomum::Opcao kNumeros[] = {
    {"MODO_VB=", &ECFNCRAUX_modo_vb},
    {"RETARDO_MS_FECHA_CUPOM=", &ECFNCRAUX_retardo_fechacupom},
    {"RETARDO_MS_FECHA_RELAT=", &ECFNCRAUX_retardo_fecharelat},
    {"RETARDO_MS_GUILHOTINA=", &ECFNCRAUX_retardo_guilhotina},
    {"TIPO_CODBAR=", &g_tipo_codbar},
    {"ALTURA_CODBAR=", &g_altura_codbar},
};

}  // namespace

extern "C" {

NCR_DEFINE_ENVELOPE()

void ECFIF_fim_protocolo(void) {
  log(LOG_ENTRADA, "fim_protocolo()");
  libera_buffers();
  // NCREcfClose is called only if the port was open and the function resolves. The open mark is
  // cleared either way, after libera_buffers.
  if (g_porta_aberta != 0) {
    FnClose fecha = nullptr;
    if (pega(S_CLOSE, "NCREcfClose", &fecha) == 0) fecha();
  }
  g_porta_aberta = 0;
}

int ECFNCRAUX_abre_porta(void) { return abre_porta(); }

int ECFNCRAUX_pega_funcao(int slot, const char *nome, void *funcao) { return pega(slot, nome, funcao); }

void ECFNCRAUX_guarda_linha(char *linhas, int n, int indice, const char *texto) {
  guarda_linha(linhas, n, indice, texto);
}

void ECFNCRAUX_limpa_linhas(char *linhas, int n) { limpa_linhas(linhas, n); }

void ECFNCRAUX_id_aplicacao(const char *texto) { envia_id_aplicacao(texto); }

void ECFNCRAUX_retardo(int segundos) { retardo(segundos); }

void ECFNCRAUX_ms_retardo(long milissegundos) { retardo_ms(milissegundos); }

// Checks one start-up argument against both option tables with the ECFNCR_ prefix and returns
// fpcomum::trata_argumento's answer.
int ECFIF_tratou_argumento(const char *argumento) {
  return fpcomum::trata_argumento(argumento, "ECFNCR_", kBandeiras, sizeof kBandeiras / sizeof kBandeiras[0],
                                  kNumeros, sizeof kNumeros / sizeof kNumeros[0]);
}

}  // extern "C"
