// The POS application as fiscal-driver tests need it: start-up arguments, the four callbacks of the fiscal
// base with what they received, and the saving and restoring of the driver's persistent block.
#ifndef PVTEST_APLICACAO_H
#define PVTEST_APLICACAO_H

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "pvecfif.h"

namespace pvtest {

struct Aviso {
  int codigo;
  bool com_texto;  // false when the driver passed a null text
  std::string texto;
};

struct Envelope {
  int operacao;
  void *contexto;
};

struct Assinatura {
  std::string origem;
  std::string destino;
};

// One application at a time: its callbacks are plain function pointers of the fiscal base, so the object in
// use is process-wide. Making one removes whatever callbacks were set; destroying it removes its own.
class Aplicacao {
 public:
  Aplicacao();
  ~Aplicacao();
  Aplicacao(const Aplicacao &) = delete;
  Aplicacao &operator=(const Aplicacao &) = delete;

  // Hands each argument to tratou (the loaded driver's ECFIF_tratou_argumento unless told otherwise), as the
  // application does at start-up; returns what each call answered.
  std::vector<int> passa_argumentos(const std::vector<std::string> &argumentos,
                                    int (*tratou)(const char *) = &ECFIF_tratou_argumento);

  // Installs the notice, envelope, signing and waiting callbacks (all four, or one by one).
  void instala_ganchos();
  void instala_aviso();
  void instala_envelope();
  void instala_assinatura();
  void instala_escalador();
  void remove_ganchos();

  // What the callbacks received, oldest first.
  const std::vector<Aviso> &avisos() const { return avisos_; }
  // The notices as "code" or "code:text", in order.
  std::vector<std::string> avisos_em_texto() const {
    std::vector<std::string> v;
    for (const Aviso &a : avisos_) v.push_back(a.com_texto ? std::to_string(a.codigo) + ":" + a.texto : std::to_string(a.codigo));
    return v;
  }
  const std::vector<Envelope> &envelopes() const { return envelopes_; }
  const std::vector<Assinatura> &assinaturas() const { return assinaturas_; }
  int esperas() const { return esperas_; }
  void esquece();

  // What the notice and signing callbacks answer (0 by default).
  void responde_aviso(int resultado) { resposta_aviso_ = resultado; }
  void responde_assinatura(int resultado) { resposta_assinatura_ = resultado; }
  // When set, a successful signing writes the source's bytes followed by this line to the target.
  void assina_acrescentando(const std::string &linha) { linha_assinatura_ = linha; }
  // Runs on every wait, after it is counted (for example to end a wait loop of a test).
  void ao_esperar(std::function<void()> acao) { ao_esperar_ = std::move(acao); }
  // For a case run in a child process (pvtest_filho.h) whose calls must end: the waiting callback installed and,
  // once the driver has waited more than maximo times since the last esquece(), the process ended with a failure,
  // so that a loop that would retry for ever fails the case instead of hanging it.
  void limita_esperas(int maximo) {
    limite_esperas_ = maximo;
    instala_escalador();
  }

  // The loaded driver's persistent-block record (null when no loaded library defines ECFIF_nvmem).
  static ECFIF_NVMEM *nvmem();
  static bool bloco_alterado();
  // What the application does after each call: NVCTRL_salva_se_alterado on the driver's record, which writes
  // the block to "MEM002.NVL" in the working folder when the changed bit is set and clears the bit. Returns
  // true when it wrote the file.
  bool salva_se_alterado();
  // The result of the last save (0, or the NVCTRL_ERRO_* of the non-volatile library).
  int resultado_da_gravacao() const { return resultado_gravacao_; }
  // The bytes of the saved file, header included (empty when there is none).
  static std::vector<uint8_t> arquivo_salvo();
  // A restart: the block is zeroed as at load, then read back with NVCTRL_le before any driver call.
  // Returns NVCTRL_le's result (-1 without a record).
  int reinicia_e_restaura();

 private:
  static int aviso(int codigo, const char *texto);
  static int envelope(int operacao, void *contexto);
  static int assina(const char *origem, const char *destino);
  static int escalador();

  std::vector<Aviso> avisos_;
  std::vector<Envelope> envelopes_;
  std::vector<Assinatura> assinaturas_;
  int esperas_ = 0;
  int limite_esperas_ = -1;
  int resposta_aviso_ = 0;
  int resposta_assinatura_ = 0;
  std::string linha_assinatura_;
  std::function<void()> ao_esperar_;
  int resultado_gravacao_ = 0;
};

}  // namespace pvtest

#endif
