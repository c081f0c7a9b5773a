// The codec "mecaf" of the serial simulator: the Mecaf link as a printer speaks it (quadro_mecaf.h) and its commands
// over the shared state. An answer is '+' (done), 'S' (a status: five hexadecimal pairs) or '-' with the error
// number; while printing, the printer sends status frames with bit 7 of its third byte set and holds CTS off.
#include <sys/ioctl.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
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

std::string digitos(int64_t v, int n) {
  char t[24];
  std::snprintf(t, sizeof t, "%0*lld", n, static_cast<long long>(v));
  return std::string(t).substr(std::strlen(t) - static_cast<size_t>(n));
}

// The parameters that tell the printer's counters: the COO (six digits), the CRZ and the CRO (four).
bool parametro_do_estado(int n, const simecf::Estado &e, std::string *valor) {
  switch (n) {
    case 41: *valor = digitos(e.ecf.coo, 6); return true;
    case 42: *valor = digitos(e.ecf.crz, 4); return true;
    case 43: *valor = digitos(e.ecf.cro, 4); return true;
    default: return false;
  }
}

// The printer's other parameters as switched on.
std::string parametro_padrao(int n) {
  static const char *const kTaxas[] = {"1800", "0700", "1200", "0000", "2500"};
  if (n >= 16 && n < 21) return kTaxas[n - 16];
  if (n >= 21 && n < 32) return "0000";
  if (n >= 50 && n < 65) return n == 50 ? "DINHEIRO        " : "FORMA " + std::to_string(n - 50) + "          ";
  if (n >= 66 && n < 81) return "DOCUMENTO " + std::to_string(n - 66) + "      ";
  switch (n) {
    case 37: return "000000000000777";
    case 40: return "0000000000000000100";
    case 83: return "010203";
    case 46: return "02";
    case 47: return "FCP-500";
    case 48: return "001234";
    case 49: return "0012345678";
    case 84: return "00";
    case 85: return "   MECAF FCP-500";
    case 86: return "000204";
    case 96: return "000000000001000";
    case 97: return "000000000000250";
    default: return "0";
  }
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
    // Byte 1: a document open (bit 0), the day reduced (bit 2), summer time (bit 6); byte 3: paper out (bit 1),
    // the day closed (bit 6), printing (bit 7); byte 5: the document's kind (bit 5 non-fiscal, bit 7 linked or
    // report).
    const int doc = e.ecf.documento;
    const int b1 =
        (doc != SIMECF_DOC_NENHUM ? 0x01 : 0) | (config().reduzido ? 0x04 : 0) | (e.ecf.horario_verao ? 0x40 : 0);
    const int b3 = ocupado | (config().reduzido ? 0x40 : 0) | (e.ecf.papel == SIMECF_PAPEL_FIM ? 0x02 : 0);
    const bool outro = doc == SIMECF_DOC_VINCULADO || doc == SIMECF_DOC_RELATORIO;
    const int b5 = doc == SIMECF_DOC_CNF ? 0x20 : (outro ? 0x80 : 0);
    return hexa(b1) + "00" + hexa(b3) + "00" + hexa(b5);
  }

  void abre(simecf::Estado &e, int documento) {
    e.ecf.documento = documento;
    e.ecf.n_itens = 0;
    e.ecf.n_pagamentos = 0;
    ++e.ecf.coo;
  }

  // The command acted upon: 0, or the printer's error number; the answer in *bytes.
  int age(int comando, const std::string &arg, simecf::Estado &e, std::string *bytes) {
    if (config().lx && comando != 15 && comando != 32) return 48;
    switch (comando) {
      case 15:  // the X reading, a document of its own
        if (arg != "0" && arg != "1") return 3;
        config().lx = false;
        ++e.ecf.coo;
        break;
      case 16:  // the Z reduction, a document of its own
        if (config().reduzido) return 28;
        config().reduzido = true;
        e.ecf.z_feita = 1;
        ++e.ecf.crz;
        ++e.ecf.coo;
        break;
      case 31:
        *bytes = resposta('+', std::string(362, '0'));
        return 0;
      case 32:
        *bytes = resposta('S', status(e, 0));
        return 0;
      case 33: {  // the clock, "dd/mm/yy hh:mm:ss"
        int dia, mes, ano, hora, minuto, segundo;
        simecf::relogio(e, &dia, &mes, &ano, &hora, &minuto, &segundo);
        char t[24];
        std::snprintf(t, sizeof t, "%02d/%02d/%02d %02d:%02d:%02d", dia % 100, mes % 100, ano % 100, hora % 100,
                      minuto % 100, segundo % 100);
        *bytes = resposta('+', t);
        return 0;
      }
      case 34: {
        if (arg.size() != 3 || arg[0] != 'M') return 3;
        const int n = std::atoi(arg.c_str() + 1);
        const auto p = config().parametros.find(n);
        std::string valor;
        if (p != config().parametros.end()) valor = p->second;
        else if (!parametro_do_estado(n, e, &valor)) valor = parametro_padrao(n);
        *bytes = resposta('+', valor);
        return 0;
      }
      case 39:
        *bytes = resposta('+', config().versao);
        return 0;
      case 5:  // the total
        if (e.ecf.documento != SIMECF_DOC_CUPOM) return 22;
        break;
      case 10:
        if (e.ecf.documento != SIMECF_DOC_NENHUM) return 4;
        abre(e, SIMECF_DOC_CUPOM);
        break;
      case 11: case 9: case 6: case 12:
        if (e.ecf.documento != SIMECF_DOC_CUPOM) return 5;
        if (comando == 11) ++e.ecf.n_itens;
        break;
      case 7:
        if (e.ecf.documento != SIMECF_DOC_CUPOM && e.ecf.documento != SIMECF_DOC_CNF) return 5;
        ++e.ecf.n_pagamentos;
        break;
      case 8: {  // the closing: 'S', the count of what follows in three digits, the text
        if (e.ecf.documento == SIMECF_DOC_NENHUM) return 6;
        const int seguem = static_cast<int>(arg.size()) - 4;
        if (arg.size() < 4 || arg[0] != 'S' || std::atoi(arg.substr(1, 3).c_str()) != seguem) return 3;
        e.ecf.documento = SIMECF_DOC_NENHUM;
        break;
      }
      case 14:
        e.ecf.documento = SIMECF_DOC_NENHUM;
        break;
      case 20:
        abre(e, SIMECF_DOC_VINCULADO);
        break;
      case 22:
        if (e.ecf.documento != SIMECF_DOC_NENHUM) return 4;
        abre(e, SIMECF_DOC_CNF);
        break;
      case 23:
        if (e.ecf.documento != SIMECF_DOC_CNF) return 5;
        break;
      case 21:
        if (e.ecf.documento == SIMECF_DOC_NENHUM) return 6;
        e.ecf.documento = SIMECF_DOC_NENHUM;
        break;
      case 26:
        if (arg.empty() || (arg[0] != '0' && arg[0] != '1')) return 3;
        break;
      case 27:
        e.ecf.horario_verao = arg == "+" ? 1 : 0;
        break;
      case 2:  // the cheque: 293 characters
        if (arg.size() != 293) return 3;
        break;
      case 49:  // the currency words
        if (arg.empty() || arg[0] != 'S') return 3;
        break;
      case 1: case 3: case 4: case 17: case 18: case 24:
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
