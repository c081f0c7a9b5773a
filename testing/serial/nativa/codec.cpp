// The codec "nativo" of the serial simulator: the native link as a printer speaks it. A command frame is ESC, the
// protocol id, the sequence character, 0x00, the command, '0' + N, N argument bytes and the XOR of the bytes from
// the sequence on; the answer is ESC, the status ('0' + code), the two sequence bytes, '0' + M, M data bytes and
// the XOR of the bytes from the status on. Bytes before an ESC are ignored, any sequence is taken, a frame sent
// again with its sequence gets its answer again without being run twice, and '$' answers how the last command
// went. DSR is the busy line.
#include <sys/ioctl.h>

#include <cstdio>
#include <memory>
#include <string>

#include "pvsimnativa.h"
#include "simecf_codec.h"

namespace simnativa {

namespace {

constexpr uint8_t kEsc = 0x1B;
constexpr int kMaxArgumento = 75;
constexpr int kMaxArgumento8Bits = 203;
constexpr int kConsulta = '$';

class CodecNativo;
CodecNativo *g_codec = nullptr;

std::string quadro_de_resposta(uint8_t status, const std::string &sequencia, const std::string &dados) {
  std::string q;
  q += static_cast<char>(kEsc);
  q += static_cast<char>(status);
  q += sequencia;
  q += static_cast<char>('0' + dados.size());
  q += dados;
  uint8_t x = 0;
  for (size_t i = 1; i < q.size(); ++i) x = static_cast<uint8_t>(x ^ static_cast<uint8_t>(q[i]));
  q += static_cast<char>(x);
  return q;
}

std::string nome_do_comando(uint8_t c) {
  if (c > 32 && c < 127) return std::string(1, static_cast<char>(c));
  char t[8];
  std::snprintf(t, sizeof t, "x%02X", c);
  return t;
}

class CodecNativo : public simecf::Codec {
 public:
  CodecNativo() : impressora_(emulacao_em_processo_filho()) { g_codec = this; }
  ~CodecNativo() override {
    if (g_codec == this) g_codec = nullptr;
  }

  const char *nome() const override { return "nativo"; }
  int linha_ocupado() const override { return TIOCM_DSR; }

  void padrao(simecf::Estado &) override {
    impressora_.reinicia();
    ultimo_.clear();
    sequencia_ultima_.clear();
    status_ultimo_ = '0';
    consultas_ = 0;
    proximo_status_ = 0;
    anterior_ = -1;
  }

  simecf::Decodificado recebe(uint8_t b, simecf::Quadro *q) override {
    if (buf_.empty() && b != kEsc) return simecf::Decodificado::nada;
    buf_ += static_cast<char>(b);
    if (buf_.size() < 6) return simecf::Decodificado::nada;
    const int n = static_cast<uint8_t>(buf_[5]) - '0';
    if (n < 0 || n > kMaxArgumento8Bits) {
      buf_.clear();
      return simecf::Decodificado::invalido;
    }
    if (buf_.size() < static_cast<size_t>(7 + n)) return simecf::Decodificado::nada;
    uint8_t x = 0;
    for (size_t i = 2; i < buf_.size() - 1; ++i) x = static_cast<uint8_t>(x ^ static_cast<uint8_t>(buf_[i]));
    const std::string quadro = buf_;
    buf_.clear();
    if (static_cast<uint8_t>(quadro.back()) != x) return simecf::Decodificado::invalido;
    q->bruto = quadro;
    q->comando = nome_do_comando(static_cast<uint8_t>(quadro[4]));
    q->argumentos = simecf::legivel(quadro.substr(6, static_cast<size_t>(n)));
    q->sequencia = static_cast<uint8_t>(quadro[2]);
    return simecf::Decodificado::quadro;
  }

  void descarta() override { buf_.clear(); }

  simecf::Resposta executa(const simecf::Quadro &q, simecf::Estado &e) override {
    simecf::Resposta r;
    const std::string sequencia = q.bruto.substr(2, 2);
    const uint8_t comando = static_cast<uint8_t>(q.bruto[4]);
    const std::string argumento = q.bruto.substr(6, q.bruto.size() - 7);
    if (comando == kConsulta) {
      std::string d = sequencia_ultima_;
      if (consultas_ > 0) {
        --consultas_;
        d += sufixo_consulta_;
      } else {
        d += static_cast<char>(status_ultimo_);
        d += '0';
      }
      r.bytes = quadro_de_resposta('0', sequencia, d);
      r.resultado = "0:" + simecf::legivel(d);
      return r;
    }
    if (q.bruto == ultimo_) {
      r.bytes = resposta_ultima_;
      r.resultado = "repetido";
      return r;
    }
    const int limite = impressora_.config.firmware >= 0x0350 ? kMaxArgumento8Bits : kMaxArgumento;
    if (static_cast<int>(argumento.size()) > limite) {
      r.bytes = std::string{static_cast<char>(kEsc), '&'};
      r.resultado = "longo";
      return r;
    }
    impressora_.sem_papel = e.ecf.papel == SIMECF_PAPEL_FIM;
    std::string dados;
    const int codigo = impressora_.executa(comando, argumento, &dados);
    if (dados.size() > static_cast<size_t>(kMaxArgumento8Bits)) dados.resize(kMaxArgumento8Bits);
    lembra(q, codigo);
    uint8_t status = static_cast<uint8_t>('0' + codigo);
    if (proximo_status_ != 0) {
      status = proximo_status_;
      proximo_status_ = 0;
    }
    r.bytes = quadro_de_resposta(status, sequencia, dados);
    resposta_ultima_ = r.bytes;
    r.ocupado_antes_ms = simecf::tempo_de_impressao(e, q.comando);
    r.resultado = std::to_string(codigo);
    return r;
  }

  // The printer's status character codigo (a negative one: ESC and the character -codigo, as '#', '%' and '&').
  simecf::Resposta recusa(const simecf::Quadro &q, int codigo) override {
    simecf::Resposta r;
    if (codigo < 0) {
      r.bytes = std::string{static_cast<char>(kEsc), static_cast<char>(-codigo)};
      r.resultado = "ESC " + std::string(1, static_cast<char>(-codigo));
      return r;
    }
    lembra(q, codigo);
    r.bytes = quadro_de_resposta(static_cast<uint8_t>('0' + codigo), q.bruto.substr(2, 2), "");
    resposta_ultima_ = r.bytes;
    r.resultado = std::string(1, static_cast<char>('0' + codigo));
    return r;
  }

  std::string nak() override { return std::string{static_cast<char>(kEsc), '#'}; }

  void estraga(simecf::Resposta &r) override {
    if (r.bytes.size() > 2) r.bytes.back() = static_cast<char>(r.bytes.back() ^ 0x5A);
  }

  void incha(simecf::Resposta &r, int n) override {
    if (r.bytes.size() < 6) return;
    const std::string dados = r.bytes.substr(5, r.bytes.size() - 6) + std::string(static_cast<size_t>(n), 'Z');
    r.bytes = quadro_de_resposta(static_cast<uint8_t>(r.bytes[1]), r.bytes.substr(2, 2), dados);
  }

  // Our drivers send 0x00 after the sequence and move the sequence on by one for every frame.
  std::string confere(const simecf::Quadro &q) override {
    std::string achado;
    if (q.bruto[3] != 0) achado = "byte 3 is not 0x00";
    const int s = static_cast<uint8_t>(q.bruto[2]);
    if (anterior_ >= 0) {
      const int esperado = anterior_ + 1 >= 0x80 ? '0' : anterior_ + 1;
      if (s != esperado && q.bruto != ultimo_) achado += (achado.empty() ? "" : "; ") + std::string("sequence out of order");
    }
    anterior_ = s;
    return achado;
  }

  Impressora &impressora() { return impressora_; }
  void consulta_responde(const std::string &sufixo, int vezes) {
    sufixo_consulta_ = sufixo;
    consultas_ = vezes;
  }
  void proximo_status(uint8_t s) { proximo_status_ = s; }

 private:
  void lembra(const simecf::Quadro &q, int codigo) {
    ultimo_ = q.bruto;
    sequencia_ultima_ = q.bruto.substr(2, 2);
    status_ultimo_ = static_cast<uint8_t>('0' + codigo);
  }

  Impressora impressora_;
  std::string buf_;
  std::string ultimo_;           // the last command frame run
  std::string resposta_ultima_;  // and its answer
  std::string sequencia_ultima_;
  uint8_t status_ultimo_ = '0';
  std::string sufixo_consulta_;
  int consultas_ = 0;
  uint8_t proximo_status_ = 0;
  int anterior_ = -1;
};

std::unique_ptr<simecf::Codec> cria() { return std::unique_ptr<simecf::Codec>(new CodecNativo()); }

}  // namespace

void registra_codec() { simecf::registra_codec("nativo", &cria); }

Impressora &impressora() { return g_codec->impressora(); }

void executando(int vezes) { g_codec->consulta_responde("01", vezes); }
void consulta_responde(const std::string &sufixo, int vezes) { g_codec->consulta_responde(sufixo, vezes); }
void proximo_status(uint8_t status) { g_codec->proximo_status(status); }

}  // namespace simnativa
