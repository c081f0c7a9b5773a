// The codec "mecaf" of the serial simulator: the Mecaf link as a printer speaks it (quadro_mecaf.h) and its commands
// over the shared state. An answer is '+' (done), 'S' (a status: five hexadecimal pairs) or '-' with the error
// number; while printing, the printer sends status frames with bit 7 of its third byte set and holds CTS off.
#include <sys/ioctl.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>

#include "pvsimmecaf.h"
#include "quadro_mecaf.h"
#include "simecf_codec.h"

namespace simmecaf {

namespace {

struct Config {
  bool lx = false;
  bool reduzido = false;  // the day's Z reduction is done (status byte 3, bit 6)
  std::string versao = "100M";
  std::map<int, std::string> parametros;
};
Config &config() {
  static Config c;
  return c;
}

std::string hexa(int v) {
  char t[3];
  std::snprintf(t, sizeof t, "%02X", v & 0xFF);
  return t;
}

std::string erro(int numero) {
  const int n = ((numero % 100) + 100) % 100;
  return resposta('-', std::string{static_cast<char>('0' + n / 10), static_cast<char>('0' + n % 10)});
}

class CodecMecaf : public simecf::Codec {
 public:
  const char *nome() const override { return "mecaf"; }
  int linha_ocupado() const override { return TIOCM_CTS; }
  void padrao(simecf::Estado &e) override { e.ecf.documento = SIMECF_DOC_NENHUM; }

  simecf::Decodificado recebe(uint8_t b, simecf::Quadro *q) override {
    const Decodificador::Resultado r = dec_.recebe(b);
    if (r == Decodificador::NADA) return simecf::Decodificado::nada;
    if (r == Decodificador::INVALIDO) return simecf::Decodificado::invalido;
    const int c = dec_.comando();
    const char nome[3] = {static_cast<char>('0' + c / 10), static_cast<char>('0' + c % 10), '\0'};
    q->bruto = dec_.bruto();
    q->comando = nome;
    q->argumentos = simecf::legivel(dec_.argumento());
    return simecf::Decodificado::quadro;
  }

  void descarta() override { dec_.descarta(); }

  simecf::Resposta executa(const simecf::Quadro &q, simecf::Estado &e) override {
    simecf::antes_do_comando(e);
    const int comando = (q.bruto[3] - '0') * 10 + (q.bruto[4] - '0');
    const std::string arg = q.bruto.substr(5, q.bruto.size() - 6);
    simecf::Resposta r;
    r.ocupado_antes_ms = simecf::tempo_de_impressao(e, q.comando);
    if (r.ocupado_antes_ms > 0) {
      r.mantem = resposta('S', status(e, 0x80));
      r.intervalo_ms = 1000;
    }
    const int numero = age(comando, arg, e, &r.bytes);
    if (numero != 0) {
      r.bytes = erro(numero);
      r.resultado = "-" + std::to_string(numero);
      return r;
    }
    r.resultado = "+";
    simecf::depois_do_comando(e);
    return r;
  }

  simecf::Resposta recusa(const simecf::Quadro &, int codigo) override {
    simecf::Resposta r;
    r.bytes = erro(codigo);
    r.resultado = "-" + std::to_string(codigo);
    return r;
  }

  std::string nak() override { return ""; }
  // Without a check byte, a damaged answer has its first header character changed.
  void estraga(simecf::Resposta &r) override {
    if (r.bytes.size() > 1) r.bytes[1] = '?';
  }
  void incha(simecf::Resposta &r, int n) override {
    if (r.bytes.size() < 2) return;
    r.bytes.insert(r.bytes.size() - 1, std::string(static_cast<size_t>(n), 'Z'));
  }
  std::string confere(const simecf::Quadro &) override { return ""; }

 private:
  std::string status(const simecf::Estado &e, int ocupado) const {
    int b1 = 0;
    if (e.ecf.documento == SIMECF_DOC_CUPOM) b1 |= 0x01;
    else if (e.ecf.documento != SIMECF_DOC_NENHUM) b1 |= 0x02;
    int b3 = ocupado | (config().reduzido ? 0x40 : 0);
    return hexa(b1) + hexa(e.ecf.papel == SIMECF_PAPEL_FIM ? 0x01 : 0) + hexa(b3) + "0000";
  }

  // The command acted upon: 0, or the printer's error number; the answer in *bytes.
  int age(int comando, const std::string &arg, simecf::Estado &e, std::string *bytes) {
    if (config().lx && comando != 15 && comando != 32) return 48;
    switch (comando) {
      case 15:
        if (arg != "0" && arg != "1") return 3;
        config().lx = false;
        break;
      case 16:
        if (config().reduzido) return 28;
        config().reduzido = true;
        e.ecf.z_feita = 1;
        ++e.ecf.crz;
        break;
      case 31:
        *bytes = resposta('+', std::string(362, '0'));
        return 0;
      case 32:
        *bytes = resposta('S', status(e, 0));
        return 0;
      case 33: {
        int dia, mes, ano, hora, minuto, segundo;
        simecf::relogio(e, &dia, &mes, &ano, &hora, &minuto, &segundo);
        char t[16];
        std::snprintf(t, sizeof t, "%02d%02d%02d%02d%02d%02d", dia, mes, ano % 100, hora, minuto, segundo);
        *bytes = resposta('+', t);
        return 0;
      }
      case 34: {
        if (arg.size() != 3 || arg[0] != 'M') return 3;
        const auto p = config().parametros.find(std::atoi(arg.c_str() + 1));
        *bytes = resposta('+', p != config().parametros.end() ? p->second : "0");
        return 0;
      }
      case 39:
        *bytes = resposta('+', config().versao);
        return 0;
      case 5:
        break;
      default:
        return 2;
    }
    *bytes = resposta('+', "");
    return 0;
  }

  Decodificador dec_;
};

std::unique_ptr<simecf::Codec> cria() { return std::unique_ptr<simecf::Codec>(new CodecMecaf()); }

}  // namespace

void registra_codec() { simecf::registra_codec("mecaf", &cria); }
void exige_leitura_x(bool sim) { config().lx = sim; }
void dia_reduzido(bool sim) { config().reduzido = sim; }
void define_versao(const std::string &versao) { config().versao = versao; }
void define_parametro(int numero, const std::string &valor) { config().parametros[numero] = valor; }

}  // namespace simmecaf
