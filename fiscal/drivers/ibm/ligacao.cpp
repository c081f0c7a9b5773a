// The printer link: the exported buffers and variables, the persistent block, the port opened at the first
// exchange, the command frame and its single exchange, the mapping of the library's results, the repeat record,
// the retries, the waits and the start-up options.
#include <cstdio>
#include <cstring>

#include "fpcomum_exporta.h"
#include "ibm_interno.h"
#include "pvfpbase.h"
#include "pvargs.h"
#include "pvclock.h"
#include "pvfplog.h"

extern "C" {

// Carries each driver command to the printer and back. ECFIBM2_exec_argum_ keeps a copy for
// replay, com_envelope brackets the exchange, and troca opens the port on first use, frames the
// command and receives the answer into ECFIBM2_retornado. mapeia then turns the library's result
// into a driver code and copies the answer as text into ECFIF_retornado. The port flag, the replay
// record and the frame buffer are shared by these steps, and link failures clear the flag so the
// next exchange reopens the port. ECFIF_repete reruns either the step in ECFIBMAUX_o_que_repetir
// or the last raw command.
char ECFIBM2_retornado[304];
// The persistent block registered by FPCOMUM_DEFINE_BLOCO; each change to it is followed by
// marca_alterado.
IBMLOCAL_BLOCO IBMLOCAL_d;
int32_t ECFIBM2_modelo_ecf = 0;
int32_t IBMLOCAL_indice_fpag_vinc = 2;
// 0 means nothing to replay, and 1 to 7 name the step ECFIF_repete reruns. It is set by marca and
// by a failing ECFIF_reducao_z.
int32_t ECFIBMAUX_o_que_repetir = 0;
int32_t ECFIBMAUX_acerta_relogio = 0;
int32_t ECFIBMAUX_logica_gaveta = 0;
uint8_t ECFIBMAUX_forca_multiplicacao = 0;
int32_t ECFIBMAUX_eh_conexao_usb = 0;
// Stays 0 until abre_porta's first serial opening, which stores 115200 in it.
int32_t ECFIBMAUX_veloc_forcada = 0;
int32_t ECFIBMAUX_incrementa_crz = 0;

}  // extern "C"

FPCOMUM_DEFINE_RESPOSTAS("ECFIF 1.0.10", ECFIBM2_retornado)
FPCOMUM_DEFINE_VARIAVEIS(ECFIBM2, 4)
FPCOMUM_DEFINE_BLOCO(IBMLOCAL_d)

namespace ibm {

namespace {

// The largest answer length accepted, one under the 304-byte ECFIBM2_retornado; troca clamps the
// reported length to it.
constexpr int kCapacidade = 303;
// An unmapped result returns 177 + 1000 = 1177, while ECFIBM2_ultima_falha gets 177.
constexpr int kNaoCadastrado = 177;
constexpr int kSemLinha = 1000;
constexpr int kNadaARepetir = 65535;
// Returned for an argument length outside 0..kMaxArgumentos and by ECFIF_repete when nothing is
// recorded.
constexpr int kMuitosArgumentos = 32;

// The library's results that the table maps (each library code once).
struct Linha {
  // Each row gives one driver code for up to 12 library codes, of which only the first n are
  // compared.
  int codigo;
  uint8_t biblioteca[12];
  int n;
};

// Used for results not handled directly in mapeia: the library's 116 becomes 18 and 35 becomes 12.
constexpr Linha kTabela[] = {
    {1, {31, 108, 125, 126, 140, 172, 184, 187, 189}, 9},
    {2, {30, 44, 55, 96, 103, 119}, 6},
    {5, {89}, 1},
    {12, {35, 63, 68, 70, 73, 74, 98, 109, 128, 129, 134, 158}, 12},
    {16, {62}, 1},
    {18, {53, 116}, 2},
    {24, {69}, 1},
};

// A copy of the last command sent through ECFIBM2_exec_argum_. It holds its own argument bytes, so
// the caller's buffer need not outlive the call.
struct Repeticao {
  int comando = kNadaARepetir;
  int modificador = 0;
  int tamanho = 0;
  uint8_t argumentos[kMaxArgumentos] = {};
};

Repeticao g_repeticao;
// 1 while the port is open. It is cleared by ECFIF_fim_protocolo and by the link failures in
// mapeia and abre_porta.
uint8_t g_porta_aberta = 0;
uint8_t g_quadro[4 + kMaxArgumentos];

int32_t colunas() { return ECFIBM2_colunas_ecf; }
int32_t relatorio_padrao() { return ECFIBM2_tipo_relger; }
void zera() { ECFIBMAUX_o_que_repetir = 0; }
// The shared module's replay codes as this driver's steps; it has no step for the others.
void marca(int32_t codigo) {
  using namespace fpcomum::repeticao;
  // For example, REP_REDUCAO_Z sets 7, which makes ECFIF_repete call ECFIF_reducao_z. A code with
  // no row leaves the current step unchanged.
  static const int32_t kPassos[][2] = {{REP_FIM_CNF, 1},   {REP_FIM_CNF_VINC, 2}, {REP_FIM_RELAT, 3},
                                       {REP_FIM_VENDA, 4}, {REP_INICIA_CNF, 5},   {REP_INICIO_VENDA, 6},
                                       {REP_REDUCAO_Z, 7}};
  for (const auto &p : kPassos) {
    if (p[0] == codigo) ECFIBMAUX_o_que_repetir = p[1];
  }
}

int mapeia(int resultado) {
  ECFIBM2_ultima_falha = kNaoCadastrado;
  if (resultado == 0) {
    // An answer longer than ECFIF_maxtam_resposta is not copied. The call still returns 0, with
    // ECFIF_tam_retorno left at troca's 0.
    if (ECFIF_tam_resposta_ecf <= ECFIF_maxtam_resposta) {
      // As text: the copy ends at the answer's first NUL, the rest of its length is zero.
      const int n = ECFIF_tam_resposta_ecf;
      const int texto = static_cast<int>(strnlen(ECFIBM2_retornado, static_cast<size_t>(n)));
      std::memcpy(ECFIF_retornado, ECFIBM2_retornado, static_cast<size_t>(texto));
      // Zeroes from the first NUL through index n. With answer "AB\0CD" and n = 5, "AB" is copied,
      // indices 2 to 5 are zeroed, and ECFIF_tam_retorno is still 5.
      std::memset(ECFIF_retornado + texto, 0, static_cast<size_t>(n - texto + 1));
      ECFIF_tam_retorno = n;
    }
    return 0;
  }
  int codigo = 0;
  if (resultado == 4) {
    codigo = 39;
  } else if (resultado == 5 || resultado == 6 || resultado == 24 || resultado == 25) {
    // These results close an open port and wait 5 seconds, so the next exchange reopens it through
    // abre_porta.
    if (g_porta_aberta != 0) {
      ECFIF_fim_protocolo();
      ECFIBMAUX_retardo(5);
    }
    g_porta_aberta = 0;
    codigo = kSemPorta;
  } else if (resultado == 16) {
    codigo = 37;
  } else {
    for (const Linha &l : kTabela) {
      for (int i = 0; i < l.n; ++i) {
        // Results outside 0..255 match no row and fall through to 1177.
        if (resultado >= 0 && resultado <= 255 && l.biblioteca[i] == resultado) codigo = l.codigo;
      }
    }
  }
  const int r = codigo != 0 ? codigo : kNaoCadastrado + kSemLinha;
  ECFIBM2_ultima_falha = codigo != 0 ? codigo : kNaoCadastrado;
  log(LOG_TROCA, "err=%d:%d", resultado, r);
  return r;
}

// The port opened, its speed set (not over USB) and the status polled while the printer is busy. The poll is
// bounded: a printer busy for a minute counts as absent.
int abre_porta() {
  // Once open, the port is reused without polling the status again.
  if (g_porta_aberta != 0) return 0;
  int porta = 0;
  if (ECFIBMAUX_eh_conexao_usb == 0) {
    // The default speed is written back into the option, so later openings use it too.
    if (ECFIBMAUX_veloc_forcada == 0) ECFIBMAUX_veloc_forcada = 115200;
    const int v = iSetFiscalPrinterComPortBaudRate(ECFIBMAUX_veloc_forcada);
    log(LOG_TROCA, "SetFiscalPrinterComPortBaudRate(%ld)=0x%02X.", static_cast<long>(ECFIBMAUX_veloc_forcada), v);
    // Over USB no speed is set and port 0 is opened.
    porta = ECFIF_porta_serial;
  }
  const int a = iOpenFiscalPrinterComPort(porta);
  log(LOG_TROCA, "OpenFiscalPrinterComPort(%d)=0x%02X.", porta, a);
  if (a != 0) {
    ECFIF_fim_protocolo();
    g_porta_aberta = 0;
    return kSemPorta;
  }
  g_porta_aberta = 1;
  constexpr long kLimiteOcupadoMs = 60000;
  BIOSRTC_FTIME inicio{};
  BIOSRTC_ftime(&inicio);
  for (;;) {
    int s1 = 0, s2 = 0;
    const int s = iReadStatus(&s1, &s2);
    log(LOG_TROCA, "ReadStatus()=0x%02X.", s);
    if (s == 0) return 0;
    BIOSRTC_FTIME agora{};
    BIOSRTC_ftime(&agora);
    const long long passados = (static_cast<long long>(agora.segundos) - inicio.segundos) * 1000 +
                               (agora.milisegundos - inicio.milisegundos);
    // Only status 6 keeps the poll going, with ECFCOMUM_escalador called between reads. Any other
    // nonzero status, 60000 ms elapsed or a clock that went back ends it with the port closed.
    if (s != 6 || passados >= kLimiteOcupadoMs || passados < 0) break;
    ECFCOMUM_escalador();
  }
  ECFIF_fim_protocolo();
  g_porta_aberta = 0;
  return kSemPorta;
}

int troca(int comando, int modificador, const uint8_t *argumentos, int tamanho) {
  // Both lengths are cleared first, so a failure leaves no earlier answer counted.
  ECFIF_tam_retorno = 0;
  ECFIF_tam_resposta_ecf = 0;
  // capacidade goes in as the buffer room and comes back as the answer length, which is clamped to
  // 0..303 below.
  int capacidade = kCapacidade;
  const int aberta = abre_porta();
  if (aberta != 0) return aberta;
  char prefixo[32];
  std::snprintf(prefixo, sizeof prefixo, "0x%02X|0x%02X>", comando & 0xFF, modificador & 0xFF);
  if (argumentos == nullptr) tamanho = 0;
  // A bad length returns 32 before the frame is built, though the port has already been opened.
  if (tamanho < 0 || tamanho > kMaxArgumentos) {
    log(LOG_TROCA, "%s:muitos args", prefixo);
    return kMuitosArgumentos;
  }
  if (tamanho == 0) log(LOG_TROCA, "%s", prefixo);
  // The frame is ESC, 'f', command, modifier, then the argument bytes, so tamanho 2 sends 6 bytes.
  g_quadro[0] = 27;
  g_quadro[1] = 'f';
  g_quadro[2] = static_cast<uint8_t>(comando);
  g_quadro[3] = static_cast<uint8_t>(modificador);
  if (tamanho > 0) std::memcpy(g_quadro + 4, argumentos, static_cast<size_t>(tamanho));
  const int r = iWriteReadFiscalPrinter(g_quadro, tamanho + 4, reinterpret_cast<unsigned char *>(ECFIBM2_retornado),
                                        &capacidade);
  // One byte larger than the largest argument and zero-filled, so the logged copy always ends in
  // NUL.
  char texto[kMaxArgumentos + 1] = {};
  if (tamanho > 0) std::memcpy(texto, argumentos, static_cast<size_t>(tamanho));
  log(LOG_TROCA, "envia_comando(0x%02X|0x%02X|0x%02X|0x%02X|[%s],%d)=0x%02X.", 27, 102, comando & 0xFF,
      modificador & 0xFF, tamanho > 0 ? texto : "(null)", tamanho + 4, r);
  if (r == 0) {
    if (capacidade < 0) capacidade = 0;
    if (capacidade > kCapacidade) capacidade = kCapacidade;
    ECFIF_tam_resposta_ecf = capacidade;
    if (capacidade > 0) {
      fpcomum::dump(LOG_INFO, "Rx", ECFIBM2_retornado, capacidade);
    } else {
      log(LOG_INFO, "Rx vazio.");
    }
  }
  return mapeia(r);
}

int com_envelope(int comando, int modificador, const uint8_t *argumentos, int tamanho) {
  // Every exchange sits between the envelope's start and end, even when troca fails.
  ECFIF_envelope_inicia();
  const int r = troca(comando, modificador, argumentos, tamanho);
  ECFIF_envelope_termina();
  return r;
}

// The one option kept in a byte.
bool multiplicacao(const char *resto) {
  int valor = 0;
  // Returns false when TRATARG_pegou_int does not take the argument as MULTIPLIC=. The value is
  // cut to a byte, so 257 stores 1.
  if (TRATARG_pegou_int(&valor, resto, "MULTIPLIC=", 1) == 0) return false;
  ECFIBMAUX_forca_multiplicacao = static_cast<uint8_t>(valor);
  return true;
}

}  // namespace

// The shared fpcomum routines receive this table and call back into the driver through it, for
// example le_estado_uma_vez, pode_reduzir, marca and zera. Its fields follow fpcomum::Driver's
// order.
fpcomum::Driver driver = {
    nullptr, 0, nullptr, nullptr, nullptr, static_cast<int32_t>(sizeof(IBMLOCAL_LINHA)),
    LOG_TROCA, LOG_TROCA, LOG_ENTRADA, LOG_ESPERA, LOG_RESULTADO, LOG_ENTRADA,
    nullptr,
    &colunas, &zera, &marca, &marca_alterado, nullptr,
    &le_estado_uma_vez, nullptr, nullptr, &campo_consumidor, &relatorio_padrao,
    &le_numero_de_itens, nullptr, nullptr, &pode_reduzir, &ECFIBMAUX_incrementa_crz,
    3, nullptr,
    nullptr, 0, 0, 0, 0, nullptr, false,
    nullptr,
};

// Flags the non-volatile memory as changed; it is called after each change to IBMLOCAL_d.
void marca_alterado() { ECFIF_nvmem.flags |= ECFIF_NVMEM_ALTERADO; }

// Reads largura bytes at offset of the last answer as a big-endian number: bytes 0x01 0x02 give
// 258.
uint64_t numero(int offset, int largura) {
  uint64_t n = 0;
  campo_be(resposta(), ECFIF_tam_resposta_ecf, offset, largura, &n);
  return n;
}

}  // namespace ibm

using namespace ibm;

extern "C" {

int ECFIBM2_exec_argum_(int comando, int modificador, const void *argumentos, int tamanho) {
  const auto *bytes = static_cast<const uint8_t *>(argumentos);
  // Null arguments count as none, whatever tamanho says.
  const int n = bytes == nullptr ? 0 : tamanho;
  if (n >= 0 && n <= kMaxArgumentos) {
    g_repeticao.comando = comando;
    g_repeticao.modificador = modificador;
    g_repeticao.tamanho = n;
    if (n > 0) std::memcpy(g_repeticao.argumentos, bytes, static_cast<size_t>(n));
  } else {
    g_repeticao.comando = kNadaARepetir;
  }
  return com_envelope(comando, modificador, bytes, n);
}

int ECFIBM2_exec_(int comando, int modificador) { return ECFIBM2_exec_argum_(comando, modificador, nullptr, 0); }

int ECFIBMAUX_executa_retentando_argum_(int comando, int modificador, const void *argumentos, int tamanho) {
  // Retries go through fpcomum::executa_retentando with the count 3. Each attempt is a full
  // exchange that also refreshes the replay record.
  return fpcomum::executa_retentando(driver, 3, [&] {
    return ECFIBM2_exec_argum_(comando, modificador, argumentos, tamanho);
  });
}

int ECFIBMAUX_executa_retentando_(int comando, int modificador) {
  return ECFIBMAUX_executa_retentando_argum_(comando, modificador, nullptr, 0);
}

int ECFIF_repete(void) {
  // A sale or entry cancelled after its closing was refused cannot be closed again: the refusal stands.
  if (const int cancelado = falha_do_fechamento_cancelado()) return cancelado;
  // A recorded step reruns the whole driver function, which records its own commands again.
  switch (ECFIBMAUX_o_que_repetir) {
    case 1: return ECFIF_fim_cnf();
    case 2: return ECFIF_fim_cnf_vinc();
    case 3: return ECFIF_fim_relat();
    case 4: return ECFIF_fim_venda();
    case 5: return ECFIF_inicia_cnf(static_cast<unsigned>(numero_le(IBMLOCAL_d.arg_cnf, 4)));
    case 6: return ECFIF_inicio_venda();
    case 7: return ECFIF_reducao_z();
    default: break;
  }
  if (g_repeticao.comando == kNadaARepetir) return kMuitosArgumentos;
  // Without a step, the last raw command is resent through com_envelope directly, so the record
  // stays as it is for a further repeat.
  return com_envelope(g_repeticao.comando, g_repeticao.modificador, g_repeticao.argumentos, g_repeticao.tamanho);
}

int ECFIF_envelope_suportado(void) { return 1; }

void ECFIF_libera_memoria(void) {}

void ECFIF_fim_protocolo(void) {
  log(LOG_ENTRADA, "fim_protocolo()");
  const int r = iCloseFiscalPrinterComPort();
  log(LOG_TROCA, "CloseFiscalPrinterComPort()=%d.", r);
  // Clearing the flag makes the next exchange reopen the port.
  g_porta_aberta = 0;
  ECFIF_libera_memoria();
}

void ECFIBMAUX_retardo(int segundos) { ECFIBMAUX_ms_retardo(static_cast<long>(segundos) * 1000); }

void ECFIBMAUX_ms_retardo(long milissegundos) { fpcomum::retardo(driver, milissegundos); }

void ECFIBMAUX_inverte_bytes(void *buffer, int n) {
  if (buffer != nullptr) inverte(static_cast<uint8_t *>(buffer), n);
}

char ECFIBMAUX_converte_hexa_ascii(int valor) { return digito_hexa(valor); }

int ECFIBMAUX_converte_buf_hexa_ascii(char *destino, const void *origem, int n) {
  return hexa(destino, static_cast<const uint8_t *>(origem), n);
}

int ECFIF_tratou_argumento(const char *argumento) {
  static const fpcomum::Opcao kBandeiras[] = {
      {"ACERTA_RELOGIO", &ECFIBMAUX_acerta_relogio},
      {"GAVETA_FECHADA", &ECFIBMAUX_logica_gaveta},
      {"PORTA_USB", &ECFIBMAUX_eh_conexao_usb},
  };
  static const fpcomum::Opcao kNumeros[] = {{"VELOC=", &ECFIBMAUX_veloc_forcada}};
  // Options are matched under the prefix "ECFIBM2_": the three flags, the VELOC= number and,
  // through multiplicacao, MULTIPLIC=.
  return fpcomum::trata_argumento(argumento, "ECFIBM2_", kBandeiras, 3, kNumeros, 1, &multiplicacao);
}

int ECFIF_modo_multiplicacao(void) {
  const int forcado = ECFIBMAUX_forca_multiplicacao;
  // A forced 1 to 3 gives 0 to 2, so 3 gives 2; 0 or any other value gives 0.
  const int r = forcado >= 1 && forcado <= 3 ? forcado - 1 : 0;
  log(LOG_ENTRADA, "Multipl=%d(forc=%d)", r, forcado);
  return r;
}

int ECFIF_maximo_de_itens(void) {
  log(LOG_ENTRADA, "maximo_de_itens()");
  return 999;
}

}  // extern "C"
