// The Bematech serial driver's fiscal-memory readings (printed, streamed to the application's callbacks or into a
// signed file), the tape memory's export through the maker's programs, and the Ato COTEPE 17/04 records.
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "bematechser_internal.h"

// Handed to posix_spawn so that each started program gets this process's environment.
extern char **environ;

namespace bmtc {

namespace {

// Holds the readings and exports before ECFIF_assina_paf signs them into the caller's destination.
// em_arquivo and mfd_em_arq both use it.
constexpr const char *kArquivoLeitura = "GER_LEIT.TXT";
// LinuxMFD writes this file. exporta_mfd removes it before each run, so a file left by an earlier
// run is never read as this run's answer.
constexpr const char *kRetornoMfd = "LinuxMFD.ret";
constexpr const char *kLinuxMfd = "./LinuxMFD";
// A dump line starting with this byte marks the end of the reading in BMTCLOCAL_exec_funcoes.
constexpr char ETX = 0x03;

// em_disco sets these two callbacks, and BMTCLOCAL_exec_funcoes uses them for each line of the
// dump. g_linhas counts the lines passed so far.
ECFIF_PFUNC_CARACTER g_caracter = nullptr;
ECFIF_PFUNC_PROGRESSO g_progresso = nullptr;
long g_linhas = 0;
// Open only while em_arquivo runs its reading. grava_carac_leitura writes into it.
std::FILE *g_leitura = nullptr;

// The maker's accented letters of the fiscal-memory dump as plain ones.
int mapeia_carac_mf(int c) {
  // Masking makes a sign-extended char and its unsigned byte map alike, so 0xAB and -85 both give
  // 'A'. Other values come back unchanged and unmasked.
  switch (c & 0xFF) {
    case 0xAB: return 'A';
    case 0xB1:
    case 0xB2: return 'O';
    case 0xB5: return 'C';
    default: return c;
  }
}

// Each character to the callback: 0, or 1 when it asked to stop.
int envia_texto(const char *texto) {
  // With no callback, the text counts as sent and the reading goes on.
  if (g_caracter == nullptr) return 0;
  for (; *texto != '\0'; ++texto) {
    if (g_caracter(static_cast<signed char>(*texto)) != 0) return 1;
  }
  return 0;
}

// This is the character callback of the em_arq entries. It returns 1, which stops the reading
// through envia_texto, when no file is open or the write fails.
int grava_carac_leitura(int caracter) {
  if (g_leitura == nullptr) return 1;
  return std::fputc(caracter & 0xFF, g_leitura) == EOF ? 1 : 0;
}

// A reading run with the dump's lines going to the callbacks.
template <typename F>
int em_disco(ECFIF_PFUNC_CARACTER caracter, ECFIF_PFUNC_PROGRESSO progresso, F leitura) {
  // The callbacks and the counter must be in place before the reading starts, because
  // BMTCLOCAL_exec_funcoes reads them for each incoming line. The flag is cleared again whatever
  // the reading returns.
  g_caracter = caracter;
  g_progresso = progresso;
  g_linhas = 0;
  BMTCLOCAL_chamou_em_disco = 1;
  const int r = leitura();
  BMTCLOCAL_chamou_em_disco = 0;
  return r;
}

// Command 8 with the 12-character range and the letter.
int leitura_mf(const std::string &faixa, char letra) { return exec_texto(8, faixa + letra); }

// Widens an 8-character range of reductions to the 12 characters of command 8. For example,
// "00120034" becomes "000012000034". The caller must have checked that there are at least 8
// characters.
std::string faixa_de_reducoes(const char *faixa) {
  return "00" + std::string(faixa, 4) + "00" + std::string(faixa + 4, 4);
}

// With exato the text must be exactly n characters long, otherwise at least n. The
// ECFIF_*_em_disco entries demand the exact length, while the BMTCLOCAL and printing entries use
// only the first n characters.
bool tem_tamanho(const char *texto, size_t n, bool exato) {
  if (texto == nullptr) return false;
  const size_t t = std::strlen(texto);
  return exato ? t == n : t >= n;
}

// A reading into the result file, then signed into the destination.
template <typename F>
int em_arquivo(const char *destino, int *saida, F leitura) {
  // The destination is removed first, so a failed reading leaves no older file behind. A failing
  // fclose turns a success into FALHA_CAPTURA but never replaces an earlier failure. Only a
  // successful reading is signed, while *saida is set to 0 in every case past the file's opening.
  if (destino == nullptr) return FALHA_ARGUMENTO;
  std::remove(destino);
  g_leitura = std::fopen(kArquivoLeitura, "wb");
  if (g_leitura == nullptr) return FALHA_PROGRAMA;
  int r = leitura();
  if (std::fclose(g_leitura) != 0 && r == 0) r = FALHA_CAPTURA;
  g_leitura = nullptr;
  if (r == 0) r = ECFIF_assina_paf(kArquivoLeitura, destino);
  if (saida != nullptr) *saida = 0;
  return r;
}

// Looks at exactly n characters, so the caller must first make sure the text has that many.
bool so_digitos(const char *t, size_t n) {
  for (size_t i = 0; i < n; ++i) {
    if (t[i] < '0' || t[i] > '9') return false;
  }
  return true;
}

// A date DDMMYY that the calendar has.
bool data_valida(const char *t) {
  // For example, "310224" gives dia 31, mes 2 and ano 24, and it passes only if
  // fpcomum::dias_do_mes(2, 24) is 31 or more.
  if (!so_digitos(t, 6)) return false;
  const int dia = (t[0] - '0') * 10 + (t[1] - '0');
  const int mes = (t[2] - '0') * 10 + (t[3] - '0');
  const int ano = (t[4] - '0') * 10 + (t[5] - '0');
  return mes >= 1 && mes <= 12 && dia >= 1 && dia <= fpcomum::dias_do_mes(mes, ano);
}

// A program of the maker started directly, with its arguments: -1 when it could not start, else what it ended with
// (its exit status, or 128 and the signal that ended it), as a shell would answer.
int executa_programa(const std::vector<std::string> &argumentos) {
  // The argv pointers point into the strings of argumentos. posix_spawn takes char *const *, hence
  // the const_cast.
  std::vector<char *> argv;
  for (const std::string &a : argumentos) argv.push_back(const_cast<char *>(a.c_str()));
  argv.push_back(nullptr);
  log(LOG_RESULTADO, "executando %s.", argumentos[0].c_str());
  // A program that is not there, or not executable, did not start (whatever the spawning reports for it).
  if (::access(argv[0], X_OK) != 0) return -1;
  pid_t filho = 0;
  // There are no file actions and no attributes. argv[0] is used as the path, so "./LinuxMFD" is
  // looked up in the current directory.
  if (posix_spawn(&filho, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return -1;
  int status = 0;
  // The wait is retried when a signal interrupts it. Any other error of waitpid gives -1.
  while (waitpid(filho, &status, 0) < 0) {
    if (errno != EINTR) return -1;
  }
  // For example, a program ended by signal 9 gives 137.
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// The number on the first line of the program's exit file (at most 9 characters): 0, 82 no file, 83 not 0.
int le_retorno_mfd() {
  std::FILE *f = std::fopen(kRetornoMfd, "r");
  if (f == nullptr) return FALHA_RETORNO;
  char linha[16] = {};
  // Reads at most 9 characters. strtol must take at least one digit and the value must be zero, so
  // "0" gives 0, while an empty first line, "abc" or "5" give FALHA_PROGRAMA_FALHOU.
  const bool lida = std::fgets(linha, 10, f) != nullptr;
  std::fclose(f);
  if (!lida) return FALHA_PROGRAMA_FALHOU;
  char *fim = nullptr;
  const long n = std::strtol(linha, &fim, 10);
  return fim != linha && n == 0 ? 0 : FALHA_PROGRAMA_FALHOU;
}

// The tape memory through "./LinuxMFD" into its raw file, turned into the result file by the model's program.
int exporta_mfd(const char *resultado, int *saida, int tipo, bool remove, const std::string &inicio, const std::string &fim) {
  // The model code chooses the converting program, and any other code is not supported.
  const char *programa = modelo_em({5, 6, 8, 9, 14}) ? "bemamfd" : modelo_em({7, 10, 11, 12, 13}) ? "bemamfd2" : nullptr;
  if (programa == nullptr) return FALHA_NAO_SUPORTADO;
  char texto[32];
  int r = ECFIF_le_info(texto, 42);
  if (r != 0) return r;
  // This number goes to both programs as their last argument. The number of the second reading
  // becomes the raw file's three-digit extension.
  const int numero = static_cast<int>(numero_de(texto));
  r = ECFIF_le_info(texto, 31);
  if (r != 0) return r;
  const std::string caminho = resultado;
  const size_t barra = caminho.rfind('/');
  char nome[64];
  // For example, inicio "010124" and 5 give "MD010124.005".
  std::snprintf(nome, sizeof nome, "MD%s.%03d", inicio.c_str(), static_cast<int>(numero_de(texto)));
  // The raw file goes into the result's directory, or into the current one when the path has no
  // slash, as with kArquivoLeitura.
  const std::string bruto = (barra == std::string::npos ? std::string() : caminho.substr(0, barra + 1)) + nome;
  // The driver's protocol is ended before the programs are handed the port device.
  ECFIF_fim_protocolo();
  std::remove(kRetornoMfd);
  char porta[24];
  // The driver's port number counts from 1, so port 1 becomes "/dev/ttyS0".
  std::snprintf(porta, sizeof porta, "/dev/ttyS%d", static_cast<int>(ECFIF_porta_serial - 1));
  const std::string t = std::to_string(tipo), n = std::to_string(numero);
  // Only a failure to start counts here. The exit status is ignored, and success is judged by the
  // return file alone.
  if (executa_programa({kLinuxMfd, porta, bruto, t, inicio, fim, n}) < 0) return FALHA_PROGRAMA;
  r = le_retorno_mfd();
  if (r != 0) return r;
  // This program's exit status is not checked either.
  if (executa_programa({std::string("./") + programa, resultado, bruto, t, inicio, fim, n}) < 0) return FALHA_PROGRAMA;
  if (remove) std::remove(bruto.c_str());
  if (saida != nullptr) *saida = 0;
  return 0;
}

int mfd_em_arq(const char *arquivo, int *saida, const char *faixa, int tipo) {
  if (arquivo == nullptr) return FALHA_ARGUMENTO;
  // Removed before the range is checked, so a rejected call also leaves no older file.
  std::remove(arquivo);
  if (!tem_tamanho(faixa, 12, true)) return FALHA_ARGUMENTO;
  // The first 6 characters are the start and the last 6 the end. tipo 2 means counters and tipo 1
  // means dates.
  const std::string inicio(faixa, 6), fim(faixa + 6, 6);
  // Only two counters or two calendar dates go on to the programs' command lines and the raw file's name.
  const bool valida = tipo == 2 ? so_digitos(faixa, 12) : data_valida(faixa) && data_valida(faixa + 6);
  if (!valida) return FALHA_ARGUMENTO;
  // The raw file is deleted for counter ranges, and for date ranges that span more than one day.
  // With "010124010124", MD010124.* stays.
  int r = exporta_mfd(kArquivoLeitura, saida, tipo, tipo == 2 || inicio != fim, inicio, fim);
  if (r == 0) r = ECFIF_assina_paf(kArquivoLeitura, arquivo);
  return r;
}

}  // namespace

}  // namespace bmtc

using namespace bmtc;

extern "C" {

int BMTCLOCAL_exec_funcoes(char *linha) {
  if (linha == nullptr) return 1;
  // Sends the end text at the ETX line. A stop request from the callback is passed back as the
  // result.
  if (linha[0] == ETX) return envia_texto("\nFim da leitura da MF.\n");
  if (g_caracter != nullptr) {
    // The line is changed in place. Converting to unsigned char first lets bytes from 0x80 up
    // match the cases of mapeia_carac_mf.
    for (char *c = linha; *c != '\0'; ++c) *c = static_cast<char>(mapeia_carac_mf(static_cast<unsigned char>(*c)));
    if (envia_texto(linha) != 0) return 1;
  }
  if (g_progresso != nullptr) {
    char texto[32];
    // For example, g_linhas 42 gives "Linhas:       42". The counter grows after the report, so
    // the first line reports 0.
    std::snprintf(texto, sizeof texto, "Linhas:%9ld", g_linhas);
    // A nonzero answer from either callback returns 1, which stops the dump.
    if (g_progresso(texto) != 0) return 1;
  }
  ++g_linhas;
  return 0;
}

int BMTCLOCAL_mf_em_disco_por_data(const char *faixa, int completa) {
  int r = 0;
  if (!tem_tamanho(faixa, 12, false)) {
    r = FALHA_ARGUMENTO;
  } else if (completa != 1) {
    // The simplified reading is sent over the line without the dump's end mark the link waits for.
    r = FALHA_NAO_SUPORTADO;
  } else {
    // Takes only the first 12 characters, so longer text is accepted.
    r = leitura_mf(std::string(faixa, 12), 'R');
  }
  log(LOG_ENTRADA, "mf_em_disco_por_data(%s,%d)=%d.", ou_null(faixa), completa, r);
  return r;
}

int BMTCLOCAL_mf_em_disco_por_reducao(const char *faixa, int completa) {
  int r = 0;
  if (!tem_tamanho(faixa, 8, false)) {
    r = FALHA_ARGUMENTO;
  } else if (completa != 1) {
    r = FALHA_NAO_SUPORTADO;
  } else {
    // The first 8 characters are widened by faixa_de_reducoes.
    r = leitura_mf(faixa_de_reducoes(faixa), 'R');
  }
  log(LOG_ENTRADA, "mf_em_disco_por_reducao(%s,%d)=%d.", ou_null(faixa), completa, r);
  return r;
}

int ECFIF_mf_em_disco(ECFIF_PFUNC_CARACTER caracter, ECFIF_PFUNC_PROGRESSO progresso) {
  int r = FALHA_ARGUMENTO;
  // At least one callback is required here.
  if (caracter != nullptr || progresso != nullptr) {
    // "000000009999" is reductions 0000 to 9999 in the form made by faixa_de_reducoes, that is,
    // the whole memory.
    r = em_disco(caracter, progresso, [] { return leitura_mf("000000009999", 'R'); });
    // The end text goes out only after a successful reading, and its stop result is ignored.
    if (r == 0) envia_texto("\nFim da leitura da Memoria.\n");
  }
  log(LOG_RESULTADO, "mf_em_disco()=%d.", r);
  return r;
}

int ECFIF_mf_em_disco_por_data(ECFIF_PFUNC_CARACTER caracter, ECFIF_PFUNC_PROGRESSO progresso, const char *faixa,
                               int completa) {
  int r = FALHA_ARGUMENTO;
  // Exactly 12 characters are required here, although the inner call accepts more. Both callbacks
  // may be null, and then the lines are only counted.
  if (tem_tamanho(faixa, 12, true)) {
    r = em_disco(caracter, progresso, [&] { return BMTCLOCAL_mf_em_disco_por_data(faixa, completa); });
  }
  log(LOG_RESULTADO, "mf_em_disco_por_data(,,%s,%d)=%d.", ou_null(faixa), completa, r);
  return r;
}

int ECFIF_mf_em_disco_por_reducao(ECFIF_PFUNC_CARACTER caracter, ECFIF_PFUNC_PROGRESSO progresso, const char *faixa,
                                  int completa) {
  int r = FALHA_ARGUMENTO;
  if (tem_tamanho(faixa, 8, true)) {
    r = em_disco(caracter, progresso, [&] { return BMTCLOCAL_mf_em_disco_por_reducao(faixa, completa); });
  }
  log(LOG_RESULTADO, "mf_em_disco_por_reducao(,,%s,%d)=%d.", ou_null(faixa), completa, r);
  return r;
}

int ECFIF_mf_le_por_data(const char *faixa) {
  log(LOG_ENTRADA, "mf_le_por_data(%s)...", ou_null(faixa));
  // The printed readings take no callbacks and do not pass through em_disco.
  const int r = tem_tamanho(faixa, 12, false) ? leitura_mf(std::string(faixa, 12), 'I') : FALHA_ARGUMENTO;
  log(LOG_ENTRADA, "mf_le_por_data(%s)=%d.", ou_null(faixa), r);
  return r;
}

int ECFIF_mf_le_simpl_por_data(const char *faixa) {
  log(LOG_ENTRADA, "mf_le_simpl_por_data(%s)...", ou_null(faixa));
  const int r = tem_tamanho(faixa, 12, false) ? leitura_mf(std::string(faixa, 12), 'i') : FALHA_ARGUMENTO;
  log(LOG_ENTRADA, "mf_le_simpl_por_data(%s)=%d.", ou_null(faixa), r);
  return r;
}

int ECFIF_mf_le_por_reducoes(const char *faixa) {
  const int r = tem_tamanho(faixa, 8, false) ? leitura_mf(faixa_de_reducoes(faixa), 'I') : FALHA_ARGUMENTO;
  log(LOG_ENTRADA, "mf_le_por_reducoes(%s)=%d.", ou_null(faixa), r);
  return r;
}

int ECFIF_mf_le_simpl_por_reducoes(const char *faixa) {
  const int r = tem_tamanho(faixa, 8, false) ? leitura_mf(faixa_de_reducoes(faixa), 'i') : FALHA_ARGUMENTO;
  log(LOG_ENTRADA, "mf_le_simpl_por_reducoes(%s)=%d.", ou_null(faixa), r);
  return r;
}

int ECFIF_mf_em_arq_por_data(const char *arquivo, int *saida, const char *faixa, int completa) {
  // Each character of the dump goes into kArquivoLeitura, with no progress callback.
  const int r = em_arquivo(arquivo, saida, [&] { return ECFIF_mf_em_disco_por_data(&grava_carac_leitura, nullptr, faixa, completa); });
  log(LOG_RESULTADO, "mf_em_arq_por_data(%s,%s,%d)=%d.", ou_null(arquivo), ou_null(faixa), completa, r);
  return r;
}

int ECFIF_mf_em_arq_por_reducao(const char *arquivo, int *saida, const char *faixa, int completa) {
  const int r =
      em_arquivo(arquivo, saida, [&] { return ECFIF_mf_em_disco_por_reducao(&grava_carac_leitura, nullptr, faixa, completa); });
  log(LOG_RESULTADO, "mf_em_arq_por_reducao(%s,%s,%d)=%d.", ou_null(arquivo), ou_null(faixa), completa, r);
  return r;
}

int ECFIF_mfd_em_arq_por_coo(const char *arquivo, int *saida, const char *faixa) {
  // tipo 2 makes mfd_em_arq check the range as two 6-digit counters.
  const int r = mfd_em_arq(arquivo, saida, faixa, 2);
  log(LOG_RESULTADO, "mfd_em_arq_por_coo(%s,%s)=%d.", ou_null(arquivo), ou_null(faixa), r);
  return r;
}

int ECFIF_mfd_em_arq_por_data(const char *arquivo, int *saida, const char *faixa) {
  // tipo 1 makes mfd_em_arq check the range as two DDMMYY dates.
  const int r = mfd_em_arq(arquivo, saida, faixa, 1);
  log(LOG_RESULTADO, "mfd_em_arq_por_data(%s,%s)=%d.", ou_null(arquivo), ou_null(faixa), r);
  return r;
}

int ECFIF_mfd_em_arq_por_coo_com_refer(const char *arquivo, int *saida, const char *faixa, const char *referencia) {
  // referencia is only logged. The export is the plain counter export.
  log(LOG_ENTRADA, "mfd_em_arq_por_coo_com_refer(%s,,%s,%s)...", ou_null(arquivo), ou_null(faixa), ou_null(referencia));
  return ECFIF_mfd_em_arq_por_coo(arquivo, saida, faixa);
}

// Streaming the tape memory to callbacks, by counters or by dates, always returns
// FALHA_NAO_SUPORTADO.
int ECFIF_mfd_em_disco_por_coo(ECFIF_PFUNC_CARACTER, ECFIF_PFUNC_PROGRESSO, const char *) { return FALHA_NAO_SUPORTADO; }
int ECFIF_mfd_em_disco_por_data(ECFIF_PFUNC_CARACTER, ECFIF_PFUNC_PROGRESSO, const char *) { return FALHA_NAO_SUPORTADO; }
int ECFIF_mf_aborta_leitura(void) { return fpcomum::mf_aborta_leitura(driver); }
int ECFIF_mf_estat(void) { return fpcomum::so_registra(driver, "mf_estat()"); }
// em_arquivo and mfd_em_arq call this to sign kArquivoLeitura into their destination.
int ECFIF_assina_paf(const char *origem, const char *destino) { return fpcomum::assina_paf(driver, origem, destino); }

}  // extern "C"
