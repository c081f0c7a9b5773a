// The serial simulator's engine: the bench's pseudo-terminal read on a thread of its own, frames handed to the
// codec, faults, the answer's bytes scheduled on the two clocks, the busy line, power, trace and journal.
#include <sys/ioctl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <deque>
#include <stdexcept>

#include "pvbancada.h"
#include "simecf_codec.h"

namespace simecf {

Estado &estado_global();
bool grava_estado(const Estado &e, const std::string &arquivo);
bool le_estado(Estado &e, const std::string &arquivo);
std::string controle_geral(Simulador &s, const std::string &linha);

namespace {

// Under libfaketime the engine's thread reads no clock through the C library: that library's reading of its time
// file is not safe against two threads at once, and the test's thread (the driver's) reads the clock all the
// time. The thread that asks whether the printer is idle reads the wall clock for it, and the engine keeps that
// moment; its own pauses run on the monotonic clock read by system call.
bool relogio_controlado() {
  static const bool sim = [] {
    const char *p = std::getenv("LD_PRELOAD");
    return p != nullptr && std::strstr(p, "faketime") != nullptr;
  }();
  return sim;
}

std::atomic<int64_t> g_fiscal_ms{0};

int64_t le_relogio_de_parede() {
  timespec t{};
  clock_gettime(CLOCK_REALTIME, &t);
  return static_cast<int64_t>(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
}

void marca_relogio() { g_fiscal_ms = le_relogio_de_parede(); }

}  // namespace

int64_t agora_fiscal_ms() { return relogio_controlado() ? g_fiscal_ms.load() : le_relogio_de_parede(); }

int64_t agora_real_ms() {
  timespec t{};
  syscall(SYS_clock_gettime, CLOCK_MONOTONIC, &t);
  return static_cast<int64_t>(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
}

std::string legivel(const std::string &bytes) {
  std::string t;
  char um[6];
  for (unsigned char b : bytes) {
    if (b >= 32 && b < 127 && b != '<') {
      t += static_cast<char>(b);
    } else {
      std::snprintf(um, sizeof um, "<%02X>", b);
      t += um;
    }
  }
  return t;
}

namespace {

constexpr int kLinhasLigado = TIOCM_CTS | TIOCM_DSR | TIOCM_CD;
constexpr size_t kPedaco = 512;      // bytes written at a time
constexpr size_t kNaoLidos = 1024;   // no more while the host has this many unread

// One step of an answer being played. A step waits espera_ms on its clock from the moment it reaches the head of
// the queue, then acts.
struct Passo {
  enum Tipo { envia, ocupado, espera_host, religa, continua } tipo = envia;
  bool fiscal = true;          // waits on the wall clock (faked in tests), else on the real clock
  int64_t espera_ms = 0;
  std::string bytes;           // envia: the bytes; ocupado: the keep-alive; espera_host: what is expected
  int64_t intervalo_ms = 0;    // ocupado: keep-alive period
  // Set once the step is at the head.
  bool armado = false;
  int64_t limite = 0;
  int64_t proximo_mantem = 0;
};

struct FalhaPendente {
  Falha f;
  int vistos = 0;      // frames of its command seen since it was set
  int atingidos = 0;   // frames it has hit
};

}  // namespace

class Motor {
 public:
  Motor(const std::string &protocolo, const std::string &caminho) : codec_(cria_codec(protocolo)) {
    if (!codec_) throw std::runtime_error("simecf: unknown protocol '" + protocolo + "'");
    static std::atomic<bool> existe{false};
    if (existe.exchange(true)) throw std::runtime_error("simecf: one simulator per process");
    protocolo_ = protocolo;
    marca_relogio();
    disp_.reset(new pvbancada::Dispositivo(caminho));
    reinicia();
    disp_->linhas(kLinhasLigado);
    disp_->executa([this](pvbancada::Dispositivo &d) { corpo(d); });
  }

  ~Motor() {
    disp_->termina();
    {
      std::lock_guard<std::mutex> l(mo_);
      rodando_ = false;
    }
    cv_.notify_all();
    disp_.reset();
  }

  const std::string &protocolo() const { return protocolo_; }
  pvbancada::Dispositivo &dispositivo() { return *disp_; }
  std::recursive_mutex &trava() { return trava_; }
  Codec &codec() { return *codec_; }

  void reinicia() {
    std::lock_guard<std::recursive_mutex> l(trava_);
    Estado &e = estado_global();
    std::memset(&e.ecf, 0, sizeof e.ecf);
    e.memoria_fiscal.clear();
    e.fita.clear();
    e.deslocamento = 0;
    e.sensores = Sensores();
    e.impressao_ms.clear();
    e.impressao_padrao_ms = 0;
    e.registros.clear();
    simnucleo::reinicia();
    codec_->padrao(e);
    codec_->descarta();
    falhas_.clear();
    trocas_.clear();
    diario_.clear();
    erros_.clear();
    agenda_.clear();
    pendentes_.clear();
    saida_.clear();
    quadros_ = 0;
    ocupado_ate_ = 0;
    em_ocupado_ = false;
    ligado_ = true;
  }

  void falha(const Falha &f) {
    std::lock_guard<std::recursive_mutex> l(trava_);
    falhas_.push_back(FalhaPendente{f, 0, 0});
  }
  void sem_falhas() {
    std::lock_guard<std::recursive_mutex> l(trava_);
    falhas_.clear();
  }
  // The lines change at once, before the host sends anything more.
  void ocupa(int64_t ms) {
    std::lock_guard<std::recursive_mutex> l(trava_);
    ocupado_ate_ = le_relogio_de_parede() + ms;
    atualiza_linhas(*disp_);
  }
  void desliga() {
    std::lock_guard<std::recursive_mutex> l(trava_);
    ligado_ = false;
    agenda_.clear();
    pendentes_.clear();
    saida_.clear();
    codec_->descarta();
    atualiza_linhas(*disp_);
  }
  void religa() {
    std::lock_guard<std::recursive_mutex> l(trava_);
    ligado_ = true;
    atualiza_linhas(*disp_);
  }
  bool ligado() const { return ligado_; }
  void estrito(bool sim) { estrito_ = sim; }
  std::vector<std::string> erros() {
    std::lock_guard<std::recursive_mutex> l(trava_);
    std::vector<std::string> v = erros_;
    for (const std::string &e : disp_->erros()) v.push_back(e);
    return v;
  }
  std::vector<Troca> trocas() {
    std::lock_guard<std::recursive_mutex> l(trava_);
    return trocas_;
  }
  std::vector<std::string> diario() {
    std::lock_guard<std::recursive_mutex> l(trava_);
    return diario_;
  }
  void limpa_registros() {
    std::lock_guard<std::recursive_mutex> l(trava_);
    trocas_.clear();
    diario_.clear();
  }
  int quadros() {
    std::lock_guard<std::recursive_mutex> l(trava_);
    return quadros_;
  }

  bool ocioso(int prazo_ms) {
    marca_relogio();
    std::unique_lock<std::mutex> l(mo_);
    const uint64_t n = ++pedidos_;
    cv_.wait_for(l, std::chrono::milliseconds(prazo_ms), [&] { return atendidos_ >= n || !rodando_; });
    return atendidos_ >= n;
  }

 private:
  void registra(char sentido, const std::string &bytes) {
    if (bytes.empty()) return;
    if (!trocas_.empty() && trocas_.back().sentido == sentido) {
      trocas_.back().bytes += bytes;
    } else {
      trocas_.push_back(Troca{sentido, bytes});
    }
  }

  // Bytes for the host go out through a queue, a piece at a time while the host keeps up, so that the
  // pseudo-terminal never holds more than a serial port's worth of unread bytes.
  void envia(pvbancada::Dispositivo &, const std::string &bytes) {
    if (bytes.empty() || !ligado_) return;
    registra('<', bytes);
    saida_ += bytes;
  }

  void escoa(pvbancada::Dispositivo &d) {
    while (!saida_.empty() && ligado_ && d.a_ler() < kNaoLidos) {
      const size_t n = d.escreve_agora(std::string_view(saida_).substr(0, std::min(saida_.size(), kPedaco)));
      if (n == 0) break;
      saida_.erase(0, n);
    }
  }

  void atualiza_linhas(pvbancada::Dispositivo &d) {
    int linhas = 0;
    if (ligado_) {
      linhas = kLinhasLigado;
      if (em_ocupado_ || agora_fiscal_ms() < ocupado_ate_) linhas &= ~codec_->linha_ocupado();
    }
    if (linhas != linhas_) {
      d.linhas(linhas);
      linhas_ = linhas;
    }
  }

  // Every fault counts the frames of its command; the first one due hits this frame.
  FalhaPendente *falha_do_quadro(const Quadro &q) {
    FalhaPendente *escolhida = nullptr;
    for (FalhaPendente &p : falhas_) {
      if (!p.f.comando.empty() && p.f.comando != q.comando) continue;
      ++p.vistos;
      if (escolhida == nullptr && p.vistos >= std::max(1, p.f.quadro)) {
        ++p.atingidos;
        escolhida = &p;
      }
    }
    return escolhida;
  }

  void retira_esgotadas() {
    falhas_.erase(std::remove_if(falhas_.begin(), falhas_.end(),
                                 [](const FalhaPendente &p) { return p.atingidos >= std::max(1, p.f.vezes); }),
                  falhas_.end());
  }

  void anota(const Quadro &q, const std::string &resultado) {
    diario_.push_back(q.comando + "(" + q.argumentos + ")=" + resultado);
  }

  void queda(int64_t ms) {
    ligado_ = false;
    saida_.clear();
    agenda_.clear();
    pendentes_.clear();
    codec_->descarta();
    if (ms > 0) {
      Passo p;
      p.tipo = Passo::religa;
      p.espera_ms = ms;
      agenda_.push_back(p);
    }
  }

  // Turns the codec's answer and the frame's fault into the steps of the queue.
  void planeja(Resposta r, const Falha *f) {
    if (f != nullptr) {
      switch (f->tipo) {
        case TipoFalha::verificacao: codec_->estraga(r); break;
        case TipoFalha::excesso: codec_->incha(r, f->codigo); break;
        case TipoFalha::meio_quadro: r.bytes.resize(r.bytes.size() / 2); r.continua = false; break;
        case TipoFalha::ruido: r.bytes = (f->bytes.empty() ? std::string("\x11\xFEZ", 3) : f->bytes) + r.bytes; break;
        case TipoFalha::ocupado: r.ocupado_depois_ms += f->ms; break;
        default: break;
      }
    }
    if (!r.imediata.empty()) {
      Passo p;
      p.bytes = r.imediata;
      agenda_.push_back(p);
    }
    if (f != nullptr && f->tipo == TipoFalha::atraso) {
      // A late answer: a pause with nothing to send, the lines as they were.
      Passo p;
      p.espera_ms = f->ms;
      agenda_.push_back(p);
    }
    if (r.ocupado_antes_ms > 0) {
      Passo p;
      p.tipo = Passo::ocupado;
      p.espera_ms = r.ocupado_antes_ms;
      p.bytes = r.mantem;
      p.intervalo_ms = r.intervalo_ms;
      agenda_.push_back(p);
    }
    if (r.pausa_ms > 0) {
      Passo p;
      p.fiscal = false;
      p.espera_ms = r.pausa_ms;
      agenda_.push_back(p);
    }
    if (f != nullptr && f->tipo == TipoFalha::partido && f->partes > 1 && r.bytes.size() > 1) {
      const size_t partes = std::min<size_t>(static_cast<size_t>(f->partes), r.bytes.size());
      const size_t passo = (r.bytes.size() + partes - 1) / partes;
      for (size_t i = 0; i < r.bytes.size(); i += passo) {
        Passo p;
        p.fiscal = false;
        p.espera_ms = i == 0 ? 0 : f->ms;
        p.bytes = r.bytes.substr(i, passo);
        agenda_.push_back(p);
      }
    } else if (!r.bytes.empty()) {
      Passo p;
      p.bytes = r.bytes;
      agenda_.push_back(p);
    }
    if (r.ocupado_depois_ms > 0) {
      Passo p;
      p.tipo = Passo::ocupado;
      p.espera_ms = r.ocupado_depois_ms;
      agenda_.push_back(p);
    }
    if (!r.espera_host.empty()) {
      Passo p;
      p.tipo = Passo::espera_host;
      p.fiscal = false;
      p.espera_ms = r.prazo_host_ms;
      p.bytes = r.espera_host;
      agenda_.push_back(p);
    }
    if (r.continua) {
      Passo p;
      p.tipo = Passo::continua;
      agenda_.push_back(p);
    }
  }

  void trata_quadro(const Quadro &q) {
    Estado &e = estado_global();
    ++quadros_;
    if (estrito_) {
      const std::string achado = codec_->confere(q);
      if (!achado.empty()) erros_.push_back("quadro " + std::to_string(quadros_) + ": " + achado);
    }
    FalhaPendente *p = falha_do_quadro(q);
    const Falha *f = p != nullptr ? &p->f : nullptr;
    const Falha copia = f != nullptr ? *f : Falha();
    if (f != nullptr) {
      f = &copia;
      retira_esgotadas();
    }
    if (f != nullptr) {
      switch (f->tipo) {
        case TipoFalha::silencio: anota(q, "silencio"); return;
        case TipoFalha::queda_antes: anota(q, "queda"); queda(f->ms); return;
        case TipoFalha::nak: {
          anota(q, "nak");
          Resposta r;
          r.bytes = codec_->nak();
          planeja(r, nullptr);
          return;
        }
        case TipoFalha::erro: {
          Resposta r = codec_->recusa(q, f->codigo);
          anota(q, r.resultado);
          planeja(r, nullptr);
          return;
        }
        default: break;
      }
    }
    if (f != nullptr && f->tipo == TipoFalha::papel) e.ecf.papel = SIMECF_PAPEL_FIM;
    if (f != nullptr && f->tipo == TipoFalha::tampa) e.ecf.tampa_aberta = 1;
    antes_do_comando(e);
    Resposta r = codec_->executa(q, e);
    depois_do_comando(e);
    if (f != nullptr && f->tipo == TipoFalha::sem_resposta) {
      anota(q, r.resultado + ",perdida");
      return;
    }
    if (f != nullptr && f->tipo == TipoFalha::queda_depois) {
      anota(q, r.resultado + ",queda");
      queda(f->ms);
      return;
    }
    anota(q, r.resultado);
    planeja(r, f);
  }

  // Plays the queue from its head as far as the clocks allow.
  void avanca(pvbancada::Dispositivo &d) {
    // A step after bytes still queued waits for them to leave (a busy time starts once the answer is out).
    while (!agenda_.empty() && saida_.empty()) {
      Passo &p = agenda_.front();
      const int64_t agora = p.fiscal ? agora_fiscal_ms() : agora_real_ms();
      if (!p.armado) {
        p.armado = true;
        p.limite = agora + p.espera_ms;
        p.proximo_mantem = agora;
        if (p.tipo == Passo::ocupado) em_ocupado_ = true;
      }
      if (p.tipo == Passo::ocupado) {
        if (!p.bytes.empty() && p.intervalo_ms > 0 && agora >= p.proximo_mantem && agora < p.limite) {
          envia(d, p.bytes);
          p.proximo_mantem = agora + p.intervalo_ms;
        }
        if (agora < p.limite) return;
        em_ocupado_ = false;
        agenda_.pop_front();
        continue;
      }
      if (p.tipo == Passo::espera_host) {
        if (agora < p.limite) return;
        diario_.push_back("sem " + legivel(p.bytes));
        agenda_.pop_front();
        continue;
      }
      if (agora < p.limite) return;
      if (p.tipo == Passo::envia) {
        const std::string bytes = p.bytes;
        agenda_.pop_front();
        envia(d, bytes);
      } else if (p.tipo == Passo::religa) {
        agenda_.pop_front();
        ligado_ = true;
      } else {
        agenda_.pop_front();
        Resposta r = codec_->continua(estado_global());
        planeja(r, nullptr);
      }
    }
  }

  void recebe_bytes(const std::string &chegou) {
    registra('>', chegou);
    if (!ligado_) return;
    for (unsigned char b : chegou) {
      if (!agenda_.empty() && agenda_.front().tipo == Passo::espera_host && agenda_.front().armado) {
        Passo &p = agenda_.front();
        // What the host owes is taken; anything else meanwhile (an EOT, a second ACK) changes nothing.
        if (p.bytes.find(static_cast<char>(b)) != std::string::npos) agenda_.pop_front();
        continue;
      }
      Quadro q;
      const Decodificado r = codec_->recebe(b, &q);
      if (r == Decodificado::quadro) {
        registrado_.push_back(q);
      } else if (r == Decodificado::invalido) {
        diario_.push_back("invalido");
        const std::string nak = codec_->nak();
        if (!nak.empty()) {
          Passo p;
          p.bytes = nak;
          agenda_.push_back(p);
        }
      }
    }
    for (Quadro &q : registrado_) pendentes_.push_back(std::move(q));
    registrado_.clear();
  }

  void corpo(pvbancada::Dispositivo &d) {
    while (!d.parando()) {
      // A request for idleness is answered by an iteration that began after it: one that has seen the clocks
      // and the host's bytes as they are now.
      uint64_t pedidos = 0;
      {
        std::lock_guard<std::mutex> l(mo_);
        pedidos = pedidos_;
      }
      {
        std::lock_guard<std::recursive_mutex> l(trava_);
        avanca(d);
        while (agenda_.empty() && !pendentes_.empty()) {
          const Quadro q = pendentes_.front();
          pendentes_.pop_front();
          trata_quadro(q);
          avanca(d);
        }
        escoa(d);
        atualiza_linhas(d);
      }
      d.aguarda_entrada(1);
      const std::string chegou = d.le_agora(4096);
      {
        std::lock_guard<std::recursive_mutex> l(trava_);
        if (!chegou.empty()) recebe_bytes(chegou);
        if (!chegou.empty() || !pendentes_.empty() || !saida_.empty()) continue;
        // Nothing of the host's unread (the read just came back empty) and nothing to do on the real clock. A step
        // not armed yet waited only for the bytes before it to leave: it may be due now (a busy time after the answer).
        if (!agenda_.empty() && !agenda_.front().armado) continue;
        if (!agenda_.empty() && !agenda_.front().fiscal && agenda_.front().tipo != Passo::espera_host) continue;
      }
      {
        std::lock_guard<std::mutex> l(mo_);
        if (pedidos > atendidos_) {
          atendidos_ = pedidos;
          cv_.notify_all();
        }
      }
    }
  }

  std::unique_ptr<Codec> codec_;
  std::unique_ptr<pvbancada::Dispositivo> disp_;
  std::string protocolo_;
  std::recursive_mutex trava_;
  std::vector<FalhaPendente> falhas_;
  std::vector<Troca> trocas_;
  std::vector<std::string> diario_;
  std::vector<std::string> erros_;
  std::deque<Passo> agenda_;
  std::deque<Quadro> pendentes_;
  std::string saida_;
  std::vector<Quadro> registrado_;
  int quadros_ = 0;
  int64_t ocupado_ate_ = 0;
  bool em_ocupado_ = false;
  int linhas_ = -1;
  std::atomic<bool> ligado_{true};
  std::atomic<bool> estrito_{false};

  std::mutex mo_;
  std::condition_variable cv_;
  uint64_t pedidos_ = 0;
  uint64_t atendidos_ = 0;
  bool rodando_ = true;
};

// ---- Simulador ----------------------------------------------------------------------------------------------

Simulador::Simulador(const std::string &protocolo, const std::string &caminho)
    : motor_(new Motor(protocolo, caminho)) {}
Simulador::~Simulador() = default;

const std::string &Simulador::protocolo() const { return motor_->protocolo(); }
pvbancada::Dispositivo &Simulador::dispositivo() { return motor_->dispositivo(); }
const std::string &Simulador::escravo() const { return motor_->dispositivo().escravo(); }
std::unique_lock<std::recursive_mutex> Simulador::trava() { return std::unique_lock<std::recursive_mutex>(motor_->trava()); }
Estado &Simulador::estado() { return estado_global(); }
void Simulador::reinicia() { motor_->reinicia(); }

bool Simulador::salva(const std::string &arquivo) {
  auto l = trava();
  return grava_estado(estado_global(), arquivo);
}

bool Simulador::carrega(const std::string &arquivo) {
  auto l = trava();
  return le_estado(estado_global(), arquivo);
}

void Simulador::falha(const Falha &f) { motor_->falha(f); }
void Simulador::sem_falhas() { motor_->sem_falhas(); }
void Simulador::ocupa(int64_t ms) { motor_->ocupa(ms); }
void Simulador::desliga() { motor_->desliga(); }
void Simulador::religa() { motor_->religa(); }
bool Simulador::ligado() const { return motor_->ligado(); }
void Simulador::estrito(bool sim) { motor_->estrito(sim); }
std::vector<std::string> Simulador::erros() const { return motor_->erros(); }
std::vector<Troca> Simulador::trocas() const { return motor_->trocas(); }

std::string Simulador::traco() const {
  std::string t;
  for (const Troca &x : motor_->trocas()) {
    t += x.sentido;
    t += ' ';
    t += legivel(x.bytes);
    t += '\n';
  }
  return t;
}

std::vector<std::string> Simulador::diario() const { return motor_->diario(); }
void Simulador::limpa_registros() { motor_->limpa_registros(); }
int Simulador::quadros() const { return motor_->quadros(); }
bool Simulador::ocioso(int prazo_ms) { return motor_->ocioso(prazo_ms); }

std::string Simulador::controle(const std::string &linha) {
  {
    auto l = trava();
    const std::string proprio = motor_->codec().controle(linha, estado_global());
    if (!proprio.empty()) return proprio;
  }
  return controle_geral(*this, linha);
}

}  // namespace simecf
