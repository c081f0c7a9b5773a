// The linked library's road: the exported variables and the persistent block, the port opened by its text, one
// call that sends the request and brings the answer back in the same buffer with the status at its head, the
// closing, the start-up options and the small exported routines of the command layer.
#include <cstdio>
#include <cstring>

#include "fpcomum_exporta.h"
#include "ncr_comum.h"
#include "pvfpbase.h"
#include "pvfplog.h"
#include "pvfpncr.h"

FPCOMUM_DEFINE_RESPOSTA(4098, "ECFIF 1.8.0")

extern "C" {

// The NCR library, linked at load time.
int NCREcfOpen(const char *porta);
// troca calls this with the request already in ECFIF_buffer_protocolo and reads the answer from
// that same buffer. It treats a return of 10 or 11 as a lost link.
int NCREcfSendRecv(char *buffer);
int NCREcfClose(int modo);

// Stays null until a caller sets it through ECFIF_aponta_buffer_protocolo. troca refuses to send
// while it is null.
char *ECFIF_buffer_protocolo = nullptr;
int32_t ECFIF_maxtam_resposta = 4097;
// Set by troca to the answer's length in characters, except when the link was lost.
int32_t ECFIF_tam_resposta_ecf = 0;
char **ECFIF_aponta_buffer_protocolo(void) { return &ECFIF_buffer_protocolo; }
int32_t *ECFIF_aponta_maxtam_resposta(void) { return &ECFIF_maxtam_resposta; }
int32_t *ECFIF_aponta_tam_resposta_ecf(void) { return &ECFIF_tam_resposta_ecf; }

NCRLOCAL_BLOCO NCRLOCAL_d;
int32_t ECFNCR_ultima_falha = 0;
int32_t ECFNCR_modelo_ecf = 0;
int32_t ECFNCR_colunas_ecf = 0;
int32_t ECFNCR_tipo_relger = 1;
char ECFNCR_unidade_do_item[4] = "UN ";
int32_t ECFNCR_indice_fpag_vinc = 1;
int32_t ECFNCRAUX_o_que_repetir = 0;
int32_t ECFNCRAUX_retardo_fechacupom = 3000;
int32_t ECFNCRAUX_retardo_fecharelat = 3000;
int32_t ECFNCRAUX_retardo_guilhotina = 2000;
int32_t ECFNCRAUX_logica_gaveta = 0;
int32_t ECFNCRAUX_modo_vb = 0;
int32_t ECFNCRAUX_acerta_relogio = 0;
int32_t ECFNCRAUX_incrementa_crz = 0;
// ECFIF_id_aplicacao keeps at most 84 characters here, so the last byte is left for the
// terminator.
char ECFNCRAUX_idaplica[85];

int32_t *ECFNCR_aponta_ultima_falha(void) { return &ECFNCR_ultima_falha; }
int32_t *ECFNCR_aponta_colunas_ecf(void) { return &ECFNCR_colunas_ecf; }
int32_t *ECFNCR_aponta_tipo_relger(void) { return &ECFNCR_tipo_relger; }
char *ECFNCR_aponta_unidade_do_item(void) { return ECFNCR_unidade_do_item; }

}  // extern "C"

FPCOMUM_DEFINE_BLOCO(NCRLOCAL_d)

namespace ncr {

namespace {

constexpr int kTamProtocolo = 4200;
constexpr int kSemPorta = 40;
constexpr int kDesloc = 5;

int32_t g_porta_aberta = 0;

int32_t colunas() { return ECFNCR_colunas_ecf; }
void zera() { zera_repeticao(); }
void marca(int32_t codigo) { marca_repeticao(codigo); }
void alterado() { marca_alterado(); }
int32_t relatorio_padrao() { return ECFNCR_tipo_relger; }

// Field 1 selects the document and 2 the name. Any other value, including 0 or a negative one,
// selects the address.
char *campo_consumidor(int campo) {
  switch (campo) {
    case 1: return NCRLOCAL_d.comum.consumidor_doc;
    case 2: return NCRLOCAL_d.comum.consumidor_nome;
    default: return NCRLOCAL_d.comum.consumidor_endereco;
  }
}

char *linhas_relatorio() { return NCRLOCAL_d.linhas; }

// The table is filled by position, so each entry must stay in the place of the Driver member it
// sets. The callbacks above reach the exported globals and NCRLOCAL_d through it.
fpcomum::Driver g_driver = {
    nullptr, 0, nullptr, nullptr, nullptr, static_cast<int32_t>(sizeof(NCRLOCAL_LINHA)),
    LOG_FORNECEDOR, LOG_LIGACAO, LOG_LIGACAO, LOG_ESPERA, LOG_RESULTADO, LOG_ENTRADA,
    nullptr,
    &colunas, &zera, &marca, &alterado, nullptr,
    &le_estado_uma_vez, nullptr, nullptr, &campo_consumidor, &relatorio_padrao,
    nullptr, nullptr, nullptr, nullptr, &ECFNCRAUX_incrementa_crz,
    3, nullptr,
    &linhas_relatorio, kTamLinhasTexto, kTamLinhasTexto, 0, 0, nullptr, false,
    nullptr, kTamLinhasTexto + 1,
};

// Filled by position like g_driver. Its last pointers bind the shared command code to the report
// lines, configuration arguments, item count and movimento mark inside NCRLOCAL_d.
const Perfil kPerfil = {
    kDesloc, kTamProtocolo, LOG_FORNECEDOR, /*marca_movimento*/ 2, /*x_marca_movimento*/ true,
    /*recuperacao_responde_10*/ false, /*tentativas_rz*/ 5, /*numero_log_rz*/ 273, /*codigos_mil*/ false,
    /*fabricacao_com_crz*/ false, ',', /*cfg_byte5*/ '8', /*espera_estado*/ 20,
    NCRLOCAL_d.linhas, NCRLOCAL_d.arg_cnf, &NCRLOCAL_d.itens_cnf, &NCRLOCAL_d.movimento, nullptr,
};

// The port text of ECFIF_porta_serial: 2 to 6 name /dev/ttyS1 to /dev/ttyS5, anything else /dev/ttyS0.
void texto_da_porta(char *texto, size_t n) {
  // For example, 3 gives ttyS2, while 1 or 7 give ttyS0. The longest text, for ttyS5, needs 24
  // bytes with its terminator, which fits the 40-byte buffer in abre_porta.
  const int p = ECFIF_porta_serial >= 2 && ECFIF_porta_serial <= 6 ? ECFIF_porta_serial - 1 : 0;
  std::snprintf(texto, n, "/dev/ttyS%d,115200,8,N,1", p);
}

}  // namespace

const Perfil &perfil() { return kPerfil; }
fpcomum::Driver &driver() { return g_driver; }
NCRLOCAL_COMUM &bloco() { return NCRLOCAL_d.comum; }

// Opens the port only once. Later calls return 0 until ECFIF_fim_protocolo clears the flag. After
// a failed open the flag stays 0, so the next call tries again, and kSemPorta is returned.
int abre_porta() {
  if (g_porta_aberta != 0) return 0;
  char porta[40];
  texto_da_porta(porta, sizeof porta);
  if (NCREcfOpen(porta) != 0) {
    g_porta_aberta = 0;
    return kSemPorta;
  }
  g_porta_aberta = 1;
  return 0;
}

// Fixed answers for this driver: no file function, and bar codes are forbidden, with zero type and
// height.
int pega_funcao_arquivo(int, const char *, void *) { return ECFIF_NAO_SUPORTADO; }
bool proibe_codbar() { return true; }
int tipo_codbar() { return 0; }
int altura_codbar() { return 0; }

// The steps run in order: check the buffer, open the port, clear the previous answer, copy the
// frame into the buffer, then send. The copy is capped at kTamProtocolo bytes.
int troca() {
  if (ECFIF_buffer_protocolo == nullptr) {
    log(LOG_ENTRADA, "Mem:r=%d.", kSemMemoria);
    return kSemMemoria;
  }
  int r = abre_porta();
  if (r == 0) {
    zera_resposta();
    std::snprintf(ECFIF_buffer_protocolo, kTamProtocolo, "%s", quadro());
    fpcomum::dump(LOG_INFO, "Tx", quadro(), static_cast<int>(std::strlen(quadro())));
    const int l = NCREcfSendRecv(ECFIF_buffer_protocolo);
    // The last byte is forced to zero so the strlen and strncmp below stop within kTamProtocolo
    // bytes.
    ECFIF_buffer_protocolo[kTamProtocolo - 1] = '\0';
    log(LOG_LIGACAO, "SendRecv=%d.", l);
    const int n = static_cast<int>(std::strlen(ECFIF_buffer_protocolo));
    if (n > 0) {
      fpcomum::dump(LOG_INFO, "Rx", ECFIF_buffer_protocolo, n);
    } else {
      log(LOG_INFO, "Rx vazio.");
    }
    // A lost link skips the status check and leaves ECFIF_tam_resposta_ecf and ECFNCR_ultima_falha
    // as they were.
    if (l == 10 || l == 11) {
      r = kLinkCaiu;
    } else {
      ECFIF_tam_resposta_ecf = n;
      ECFNCR_ultima_falha = kNaoCadastrado;
      // Status "0000" is success: the answer is copied out and r stays 0.
      if (std::strncmp(ECFIF_buffer_protocolo, "0000", 4) == 0) {
        copia_resposta();
      } else {
        char status[5] = {};
        // Takes up to the first four characters; a shorter answer gives a shorter status text.
        std::memcpy(status, ECFIF_buffer_protocolo, strnlen(ECFIF_buffer_protocolo, 4));
        uint16_t palavra = 0;
        bool achou = false;
        // If palavra_de_status rejects the text, achou stays false. The else branch then gives
        // kNaoCadastrado + 1000, and the same happens when mapeia does not find the word.
        r = palavra_de_status(status, &palavra) ? mapeia(palavra, &achou) : kNaoCadastrado + 1000;
        if (achou) {
          log(LOG_FORNECEDOR, "err=%s:%d.", status, r);
        } else {
          ECFNCR_ultima_falha = kNaoCadastrado;
          r = kNaoCadastrado + 1000;
          log(LOG_FORNECEDOR, "err=%s:%d", status, r);
        }
      }
    }
  }
  log(r != 0 ? LOG_FORNECEDOR : LOG_LIGACAO, "r%d", r);
  return r;
}

}  // namespace ncr

using namespace ncr;

namespace {

// Names in kBandeiras carry no '=', while those in kNumeros end in '='. fpcomum::trata_argumento
// matches both under the "ECFNCR_" prefix.
constexpr fpcomum::Opcao kBandeiras[] = {
    {"GAVETA_FECHADA", &ECFNCRAUX_logica_gaveta},
    {"ACERTA_RELOGIO", &ECFNCRAUX_acerta_relogio},
};

constexpr fpcomum::Opcao kNumeros[] = {
    {"RETARDO_MS_FECHA_CUPOM=", &ECFNCRAUX_retardo_fechacupom},
    {"RETARDO_MS_FECHA_RELAT=", &ECFNCRAUX_retardo_fecharelat},
    {"RETARDO_MS_GUILHOTINA=", &ECFNCRAUX_retardo_guilhotina},
    {"MODO_VB=", &ECFNCRAUX_modo_vb},
};

}  // namespace

extern "C" {

NCR_DEFINE_ENVELOPE()

void ECFIF_fim_protocolo(void) {
  // Clearing g_porta_aberta makes the next troca reopen the port through abre_porta.
  NCREcfClose(0);
  log(LOG_ENTRADA, "fim_protocolo()");
  g_porta_aberta = 0;
  libera_buffers();
}

void ECFNCRAUX_guarda_linha(char *linhas, int n, int indice, const char *texto) {
  guarda_linha(linhas, n, indice, texto);
}

void ECFNCRAUX_limpa_linhas(char *linhas, int n) { limpa_linhas(linhas, n); }

void ECFNCRAUX_id_aplicacao(const char *texto) { envia_id_aplicacao(texto); }

void ECFNCRAUX_retardo(int segundos) { retardo(segundos); }

void ECFNCRAUX_ms_retardo(long milissegundos) { retardo_ms(milissegundos); }

int ECFIF_tratou_argumento(const char *argumento) {
  return fpcomum::trata_argumento(argumento, "ECFNCR_", kBandeiras, sizeof kBandeiras / sizeof kBandeiras[0],
                                  kNumeros, sizeof kNumeros / sizeof kNumeros[0]);
}

int ECFIF_id_aplicacao(const char *texto) {
  log(LOG_ENTRADA, "id_aplicacao(%s). ", ou_null(texto));
  // The old id is cleared before the null check, so a null text leaves it empty and returns
  // ECFIF_ERRO_ARGUMENTO.
  ECFNCRAUX_idaplica[0] = '\0';
  if (texto == nullptr) return ECFIF_ERRO_ARGUMENTO;
  fpcomum::copia_limitado(ECFNCRAUX_idaplica, texto, sizeof ECFNCRAUX_idaplica - 1);
  return 0;
}

}  // extern "C"
