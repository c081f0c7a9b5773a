// The native fiscal printer of the tests: the receipt-printer emulation (libpvrcpt_e1 on the simulated E1 printer)
// is its fiscal core, and this model adds what a native printer has besides (the firmware generations 0x0120 to
// 0x0410 and the memory addresses each reads at, the loose-sheet station and its cheques, the CMC-7 reader, a clock
// of its own, the commands the emulation leaves out). It is reached two ways:
//   - over the serial bench, as the codec "nativo" of the serial simulator (testing/serial/ecf): the frames of the
//     native link with the sequence echoed, the status query '$' on the last command, the simulator's faults and
//     journal; the emulation then runs in a child process of the test (its clock is the faked one, which a second
//     thread of the test's process must not read);
//   - as message files of a redirector (redirecionador.cpp, the program pvredirecionador), in that process itself.
#ifndef PVSIMNATIVA_H
#define PVSIMNATIVA_H

#include <sys/types.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace simnativa {

// Where the emulation keeps its state files, below the working folder.
constexpr const char *kPastaEstado = "nativa";

// What stands behind the model: the emulation's command entry and its simulated E1 printer.
class Emulacao {
 public:
  virtual ~Emulacao() = default;
  // KTRCB_executa_comando: the answer code, the answer bytes in *resposta.
  virtual int executa(int codigo, const std::string &texto, std::string *resposta) = 0;
  // Everything the E1 printer printed since the device was made.
  virtual std::string papel() = 0;
  // The E1 printer's paper sensor (1: paper out).
  virtual void sem_papel(bool sim) = 0;
  // A fresh fiscalised device in kPastaEstado: tax rates 18%, 12% (ICMS) and 5% (ISS), payment forms DINHEIRO and
  // CARTAO, vouchers SUPRIMENTO and SANGRIA, the day not opened. 0 or the first failing answer.
  virtual int novo() = 0;
};
// The emulation linked into this process (the redirector's), or in a child process of it (the codec's).
std::unique_ptr<Emulacao> emulacao_direta();
std::unique_ptr<Emulacao> emulacao_em_processo_filho();

struct Configuracao {
  int firmware = 0x0400;
  bool folha_solta = false;     // loose-sheet station (cheques by layouts or placed texts)
  bool cheque_por_lista = false;  // the printer fills the cheque from a field list
  bool ajustes_folha = false;   // answers the loose sheet's settings (firmware below 0x0200 reads them)
  bool cmc7 = false;            // CMC-7 reader
  bool sem_converter = false;   // takes accented characters
  int colunas_folha = 80;       // the loose sheet's columns
  int linhas_folha = 30;
  std::string cmc7_lido = "<00100202<0090000005>200000000012:";
  bool documento_inserido = false;  // a document stands in the authentication slot
  int recusa_valor_cheque = 0;      // the next n amounts of a stored-layout cheque are refused with 2
};

// The printer model. Its state may be read and changed by a test under the simulator's lock.
class Impressora {
 public:
  explicit Impressora(std::unique_ptr<Emulacao> emulacao) : emulacao_(std::move(emulacao)) {}

  // One native command: its answer code, the answer bytes in *resposta.
  int executa(int comando, const std::string &argumento, std::string *resposta);
  // A fresh device, the settings as made, the loose sheet empty.
  int reinicia();

  Configuracao config;
  // The clock's distance from the host's, in seconds (the emulation keeps the host's).
  long deslocamento = 0;
  bool sem_papel = false;

  Emulacao &emulacao() { return *emulacao_; }
  std::string papel() { return emulacao_->papel(); }
  // Each cheque printed: the field list "b=...;v=...;d=...;f=...;c=...;t=...", the stored-layout generation's
  // parts ("k=...|M=...|N=...|3=...|0=..."), or the loose sheet's lines as printed.
  std::vector<std::string> cheques;
  // The commands the emulation has no handler for, as the model took them ("I", "M:texto", "=:texto").
  std::vector<std::string> extras;
  // Texts placed on the loose sheet and not printed yet (position, text).
  std::vector<std::pair<int, std::string>> folha;

 private:
  int versao(std::string *resposta);
  int memoria(const std::string &argumento, std::string *resposta);
  int relogio(std::string *resposta);
  int acerta_relogio(const std::string &argumento, std::string *resposta);
  int cheque_k(const std::string &argumento, std::string *resposta);
  int imprime_folha();

  std::unique_ptr<Emulacao> emulacao_;
  std::string campos_cheque_;               // the field-list generation's buffer
  std::vector<std::string> partes_cheque_;  // the stored-layout generation's parts
};

// ---- The codec on the serial bench ---------------------------------------------------------------------------

// Makes "nativo" known to the serial simulator; call before making it.
void registra_codec();
// The printer of the simulator made in this process (while it lives).
Impressora &impressora();
// The next n status queries answer that the command is still running.
void executando(int vezes);
// The next n status queries answer the last command's sequence bytes followed by these bytes (in place of its
// status and '0').
void consulta_responde(const std::string &depois_da_sequencia, int vezes = 1);
// The next command's answer carries this status character (the command runs as usual).
void proximo_status(uint8_t status);

// ---- The redirector ----------------------------------------------------------------------------------------------

// What the redirector does wrong with the request of that order (1 the first).
struct FalhaRedirecionador {
  enum Tipo {
    nenhuma,
    nao_retira,        // leaves the request where it is
    sem_resposta,      // takes it, acts, answers nothing
    outro_numero,      // answers with the message number minus one
    cabecalho_errado,  // the header's check byte wrong
    resposta_longa,    // 200 bytes of data
    sem_fim,           // no end byte
    some,              // removes its presence file before answering
  } tipo = nenhuma;
  int pedido = 0;
};

// Serves the directory: the presence file, then each request on the printer until the file "fim" appears there.
// Returns the number of requests served.
int redirecionador(const std::string &diretorio, Impressora &impressora,
                   const std::vector<FalhaRedirecionador> &falhas = {});
// The redirector in a child process of the test, with the emulation linked in; returns its process id.
pid_t inicia_redirecionador(const std::string &diretorio, const Configuracao &config = Configuracao(),
                            const std::vector<FalhaRedirecionador> &falhas = {});
// Asks it to end and waits; its exit status (the requests served).
int termina_redirecionador(const std::string &diretorio, pid_t pid);

}  // namespace simnativa

#endif
