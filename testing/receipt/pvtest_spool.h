// The spool simulator program as the spool receipt library expects it, in the test's process: it reads the text
// blocks handed over through the flag files and answers them, shows what the library appended to the line spool,
// and plays an operator with the paper, the drawer and the ready flag. It runs a step at a time (atende), for
// example from the application's waiting hook, so that the library's waits see it answer.
#ifndef PVTEST_SPOOL_H
#define PVTEST_SPOOL_H

#include <string>
#include <utility>
#include <vector>

namespace pvtest {

class SimuladorSpool {
 public:
  // How a request is answered: done, failed, or never.
  enum class Modo { kFeito, kFalhou, kMudo };

  explicit SimuladorSpool(std::string diretorio = "") : diretorio_(std::move(diretorio)) {}

  // Waits for a block (creates file 12).
  void aguarda();
  void modo(Modo m) { modo_ = m; }
  // One step: a request found (file 13) is read from file 7 and answered as the mode says (file 14 or 15, then
  // file 12 again; nothing at all when mute). True when a request was there.
  bool atende();
  const std::vector<std::string> &blocos() const { return blocos_; }

  // The line spool (file 1) as it stands, and its lines without their CR LF.
  std::string spool() const;
  std::vector<std::string> linhas() const;

  // The operator.
  void tira_papel();
  void poe_papel();
  void tira_pronto();
  void fecha_gaveta();
  // The disk fills up: the line spool takes no more bytes (file 1 becomes the system's always-full device) until
  // it is freed again, empty.
  void enche_disco();
  void libera_disco();
  bool gaveta_aberta() const { return existe(5); }

  std::string caminho(int numero) const;
  bool existe(int numero) const;

 private:
  void cria(int numero) const;
  void remove(int numero) const;

  std::string diretorio_;
  Modo modo_ = Modo::kFeito;
  std::vector<std::string> blocos_;
};

}  // namespace pvtest

#endif
