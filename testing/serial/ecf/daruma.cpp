// The Daruma codec of the serial simulator: the frames of daruma_quadro.h over the shared state, the numbered
// informations, the printer's error and warning numbers, report lines after an answer, block transfers of the
// tape memory, DSR as the busy line.
//
// Answers (positions from the ':'). 'C' and 'F': the command type at 1 and '0' at 2 (inferred: the drivers read
// neither), the error number at 3-5, the warning at 6-7, then data. 'R' 200: 'R' at 1, the information code echoed
// at 2-4, its record from 5. 'R' 201: the same with the three first digits of the argument echoed; a fiscal-memory
// block "001XXXX" echoes the block number too, its bytes from 9. ESC commands answer ':' and a carriage return,
// without check byte; a refused ESC command carries the error at 3-5 all the same.
//
// Status request (type 6): ':' and nine hexadecimal digits, each a set of bits (inferred from the tests the drivers
// make on them): 1 bits 3-2 the cover open; 3 the document: '0' none, '1' a sale receipt, '3' another document,
// '2' the day reduced; 4 bit 0 paper out, bit 1 paper low, bit 2 the fiscal day open, bit 3 a reduction due; 5
// bit 3 the drawer open; 8 bit 0 a cheque in the station or a CMC-7 line being read, bit 2 no document in the
// authentication slot; 9 bit 0 technical intervention; 2, 6 and 7 '0'.
#include <sys/ioctl.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <algorithm>
#include <vector>

#include "daruma_quadro.h"
#include "simecf_codec.h"

namespace simecf {

namespace {

using daruma::Comando;

enum Erro : int {
  OK = 0,
  ERRO_ESTADO = 17,            // not allowed in the present state (mapped to 1)
  ERRO_ARGUMENTO = 21,         // a bad value (2)
  ERRO_SEM_PAPEL = 4,          // (5)
  ERRO_DIA_ENCERRADO = 89,     // the day's reduction is done (18)
  ERRO_REDUCAO_PENDENTE = 60,  // the day opened on an earlier date (16)
  ERRO_SEM_DOCUMENTO = 80,     // (1)
  ERRO_COMANDO = 14,           // an unknown command (15)
  ERRO_TAMPA = 70,             // (5)
  ERRO_OCUPADO = 140,          // busy: the drivers retry after reading the present time
};

int erro_de(simnucleo::Recusa r) {
  using simnucleo::Recusa;
  switch (r) {
    case Recusa::nenhuma: return OK;
    case Recusa::argumento: return ERRO_ARGUMENTO;
    case Recusa::dia_encerrado:
    case Recusa::reducao_feita: return ERRO_DIA_ENCERRADO;
    case Recusa::sem_documento: return ERRO_SEM_DOCUMENTO;
    default: return ERRO_ESTADO;
  }
}

std::string num(long long v, int largura) {
  char t[40];
  std::snprintf(t, sizeof t, "%0*lld", largura, v < 0 ? 0LL : v);
  std::string s = t;
  return s.size() > static_cast<size_t>(largura) ? s.substr(s.size() - largura) : s;
}

std::string campo(const std::string &t, size_t largura) {
  std::string s = t.substr(0, largura);
  s.resize(largura, ' ');
  return s;
}

char hex(int v) { return "0123456789ABCDEF"[v & 15]; }

// The printer's clock as DDMMYYYY and hhmmss.
void agora(const Estado &e, std::string *data, std::string *hora) {
  int d, m, a, h, mi, s;
  relogio(e, &d, &m, &a, &h, &mi, &s);
  *data = num(d, 2) + num(m, 2) + num(a, 4);
  *hora = num(h, 2) + num(mi, 2) + num(s, 2);
}

// "ddmmyy" as DDMMYYYY; "01012000" for none.
std::string data_longa(const char *ddmmyy) {
  if (std::strlen(ddmmyy) < 6 || std::strcmp(ddmmyy, "000000") == 0) return "01012000";
  return std::string(ddmmyy, 4) + "20" + std::string(ddmmyy + 4, 2);
}

class Daruma : public Codec {
 public:
  const char *nome() const override { return "daruma"; }
  int linha_ocupado() const override { return TIOCM_DSR; }

  void padrao(Estado &e) override {
    SIMECF_ESTADO &m = e.ecf;
    std::snprintf(m.modelo, sizeof m.modelo, "%s", "FS700 H");
    std::strcpy(m.firmware, "010500");
    std::strcpy(m.documentos.marca, "DARUMA");
    std::strcpy(m.numero_serie, "DR0206BR000000012345");
    std::strcpy(m.documentos.serie_mfd, "DR0206BR000000012345");
    std::strcpy(m.formas[2].nome, "Cheque");
    std::strcpy(m.formas[3].nome, "Cartao Debito");
    m.formas[3].vincula = 1;
    m.n_formas = 4;
    static const char *const kNaoFiscais[] = {"Recebimento 3", "Recebimento 4", "Recebimento 5", "Recebimento 6"};
    for (int i = 2; i < 6; ++i) std::strcpy(m.nao_fiscais[i].nome, kNaoFiscais[i - 2]);
    m.n_nao_fiscais = 6;
    e.registros["fiscalizacao"] = "100";
    e.registros["vinculo"] = "01";
    e.registros["guilhotina"] = "1";
    cmc7_ = 0;
  }

  daruma::Leitura decodifica(uint8_t byte, Comando *c) { return dec_.recebe(byte, c); }

  Decodificado recebe(uint8_t byte, Quadro *q) override {
    Comando c;
    switch (dec_.recebe(byte, &c)) {
      case daruma::Leitura::nada: return Decodificado::nada;
      case daruma::Leitura::invalido: return Decodificado::invalido;
      case daruma::Leitura::quadro: break;
    }
    q->bruto = c.bruto;
    q->comando = nome_de(c.tipo, c.numero);
    q->argumentos = c.argumentos;
    return Decodificado::quadro;
  }

  void descarta() override { dec_.descarta(); }

  // The journal's name of a command: "R200", "F235", "6", "b", "0/24".
  static std::string nome_de(int tipo, int numero) {
    std::string n;
    if (tipo >= 'A' && tipo <= 'z') {
      n.push_back(static_cast<char>(tipo));
    } else {
      n = std::to_string(tipo);
      if (numero != 0) n += "/";
    }
    if (numero != 0) n += std::to_string(numero);
    return n;
  }

  Resposta executa(const Quadro &q, Estado &e) override {
    const uint8_t inicio = static_cast<uint8_t>(q.bruto[0]);
    const int tipo = tipo_de(q);
    const int numero = numero_de(q);
    Resposta r;
    std::string dados;
    int codigo = OK;
    if (tipo == 6 || tipo == 5) {
      r.bytes = daruma::resposta(inicio, status(e));
      r.resultado = "0";
      return r;
    }
    if (tipo == 'R') return le(q, e, inicio, numero);
    const Trata *t = trata(tipo, numero);
    if (t == nullptr) {
      codigo = ERRO_COMANDO;
    } else if (t->imprime && e.ecf.papel == SIMECF_PAPEL_FIM) {
      codigo = ERRO_SEM_PAPEL;
    } else if (t->imprime && e.ecf.tampa_aberta != 0) {
      codigo = ERRO_TAMPA;
    } else {
      codigo = (this->*(t->f))(q.argumentos, e, &dados, &r);
    }
    if (codigo != OK) dados.clear();
    // 'N' answers carry their text alone (the drivers read no error there); the others the error header first.
    r.bytes = daruma::resposta(inicio, tipo == 'N' && codigo == OK ? dados : cabeca(tipo, codigo, aviso(e)) + dados);
    if (codigo == OK && com_linhas_) {
      for (const std::string &l : linhas_) r.bytes += l + "\n";
      r.bytes.push_back(static_cast<char>(0xFF));
    }
    linhas_.clear();
    com_linhas_ = false;
    r.resultado = std::to_string(codigo);
    if (codigo == OK && t != nullptr && t->imprime) r.ocupado_depois_ms = tempo_de_impressao(e, q.comando);
    return r;
  }

  Resposta recusa(const Quadro &q, int codigo) override {
    Resposta r;
    r.bytes = daruma::resposta(static_cast<uint8_t>(q.bruto[0]), cabeca(tipo_de(q), codigo, 0));
    r.resultado = std::to_string(codigo);
    return r;
  }

  // A frame with a bad check is met with silence.
  std::string nak() override { return ""; }

  void estraga(Resposta &r) override {
    if (r.bytes.size() < 3) return;
    const size_t cr = r.bytes.find('\r');
    if (cr == std::string::npos) return;
    if (cr + 1 < r.bytes.size()) {
      r.bytes[cr + 1] = static_cast<char>(r.bytes[cr + 1] ^ 0x5A);
    } else {
      r.bytes[cr - 1] = static_cast<char>(r.bytes[cr - 1] ^ 0x01);  // no check byte: the body altered
    }
  }

  void incha(Resposta &r, int n) override {
    const size_t cr = r.bytes.find('\r');
    if (cr == std::string::npos || n <= 0) return;
    const bool com_bcc = cr + 1 < r.bytes.size();
    std::string corpo = r.bytes.substr(1, cr - 1) + std::string(static_cast<size_t>(n), 'X');
    const std::string resto = r.bytes.substr(cr + (com_bcc ? 2 : 1));
    r.bytes = daruma::resposta(com_bcc ? 0x1C : 0x1B, corpo) + resto;
  }

  std::string confere(const Quadro &) override { return ""; }

  // The next block of a tape-memory transfer.
  Resposta continua(Estado &) override {
    Resposta r;
    r.pausa_ms = 20 + static_cast<int64_t>(blocos_ % 4) * 10;
    proximo_bloco(&r);
    return r;
  }

  std::string controle(const std::string &linha, Estado &e) override {
    // "daruma cmc7 n": the CMC-7 line stays n status requests in reading.
    if (linha.compare(0, 12, "daruma cmc7 ") == 0) {
      cmc7_ = std::atoi(linha.c_str() + 12);
      return "ok";
    }
    if (linha == "daruma cheque") {
      e.registros["cheque"] = "2";
      return "ok";
    }
    return "";
  }

 private:
  using Funcao = int (Daruma::*)(const std::string &, Estado &, std::string *, Resposta *);
  struct Trata {
    int tipo, numero;
    Funcao f;
    bool imprime;
  };

  static int tipo_de(const Quadro &q) {
    const uint8_t inicio = static_cast<uint8_t>(q.bruto[0]);
    const int b1 = static_cast<uint8_t>(q.bruto[1]);
    if (inicio == 0x1B && std::strchr("bcdfprtVY", b1) == nullptr) return 0;
    return b1;
  }
  static int numero_de(const Quadro &q) {
    const uint8_t inicio = static_cast<uint8_t>(q.bruto[0]);
    if (inicio == 0x1C) return static_cast<uint8_t>(q.bruto[2]);
    if (inicio == 0x1B && tipo_de(q) == 0) return static_cast<uint8_t>(q.bruto[1]);
    return 0;
  }

  static std::string cabeca(int tipo, int codigo, int aviso_) {
    std::string c;
    c.push_back(tipo >= 32 && tipo < 127 ? static_cast<char>(tipo) : '0');
    c += "0" + num(codigo, 3) + num(aviso_, 2);
    return c;
  }
  // Warning 05: paper low.
  static int aviso(const Estado &e) { return e.ecf.papel == SIMECF_PAPEL_POUCO ? 5 : 0; }

  std::string status(Estado &e) {
    int c[10] = {};
    if (e.ecf.tampa_aberta != 0) c[1] = 0xC;
    switch (e.ecf.documento) {
      case SIMECF_DOC_NENHUM: c[3] = e.ecf.z_feita != 0 ? 2 : 0; break;
      case SIMECF_DOC_CUPOM: c[3] = 1; break;
      default: c[3] = 3; break;
    }
    if (e.ecf.papel == SIMECF_PAPEL_FIM) c[4] |= 1;
    if (e.ecf.papel == SIMECF_PAPEL_POUCO) c[4] |= 2;
    if (dia_aberto(e)) c[4] |= 4;
    if (reducao_pendente(e)) c[4] |= 8;
    if (e.ecf.gaveta != 0) c[5] = 8;
    // A printed cheque leaves the station after two status requests; a CMC-7 line is read over cmc7_ of them.
    auto cheque = e.registros.find("cheque");
    const int no_cheque = cheque != e.registros.end() ? std::atoi(cheque->second.c_str()) : 0;
    if (no_cheque > 0 || cmc7_ > 0) c[8] |= 1;
    if (no_cheque > 0) cheque->second = std::to_string(no_cheque - 1);
    if (cmc7_ > 0) --cmc7_;
    if (e.sensores.documento_inserido == 0) c[8] |= 4;
    if (e.sensores.intervencao != 0) c[9] = 1;
    std::string s;
    for (int i = 1; i <= 9; ++i) s.push_back(hex(c[i]));
    return s;
  }

  // The last reduction (information "140"), positions from the answer's ':': 5 its date DDMMYYYY, 13 the grand
  // total, 31 the grand total at the day's start, 49 + 14i thirty-four totals (i 0 to 5 cancellations, discounts
  // and surcharges by tax, ICMS first; 6 to 21 the rate slots' totals; 22 to 33 the fixed totals F, I, N, FS, IS,
  // NS, two each); 525 to 846 reserved; 847 + 5s the sixteen rate slots (type '1' ICMS or '2' ISS, four digits);
  // 927 CRO, 931 CRZ, 935 reserved, 939 the COO, 945 to 988 reserved, 989 the reductions left.
  static std::string reducao(const Estado &e) {
    const SIMECF_REDUCAO &z = e.ecf.leituras.ultima;
    std::string s = data_longa(z.data);
    s += num(z.grande_total, 18) + num(z.grande_total - z.venda_bruta, 18);
    const int64_t geral[6] = {z.cancelamentos[0], z.cancelamentos[1], z.descontos[0], z.descontos[1],
                              z.acrescimos[0], z.acrescimos[1]};
    for (int64_t v : geral) s += num(v, 14);
    for (int i = 0; i < 16; ++i) s += num(i < z.n_aliquotas ? z.aliquotas[i].total : 0, 14);
    for (int i = 0; i < SIMECF_FIXOS; ++i) s += num(z.fixos[i], 14) + num(0, 14);
    s.resize(847 - 5, '0');
    for (int i = 0; i < 16; ++i) {
      if (i < z.n_aliquotas) {
        s += (z.aliquotas[i].issqn != 0 ? '2' : '1') + num(z.aliquotas[i].percentual, 4);
      } else {
        s += "00000";
      }
    }
    s += num(z.cro, 4) + num(z.crz, 4) + "0000" + num(z.coo, 6);
    s.resize(989 - 5, '0');
    s += num(9999 - z.crz, 4);
    return s;
  }

  // ---- Informations ('R' 200) and tables ('R' 201).
  std::string informacao(const std::string &codigo, const Estado &e, bool *achou) {
    const SIMECF_ESTADO &m = e.ecf;
    std::string data, hora;
    agora(e, &data, &hora);
    *achou = true;
    const int n = std::atoi(codigo.c_str());
    switch (n) {
      case 1: return num(m.grande_total, 18);
      case 2: return num(m.grande_total - m.venda_bruta, 18);
      case 3: {
        std::string s;
        for (int i = 0; i < 28; ++i) s += num(i < m.n_aliquotas ? m.aliquotas[i].total : 0, 13);
        return s;
      }
      case 4:
      case 5: {
        const bool iss = n == 5;
        int64_t canc = iss ? m.leituras.cancelamentos_iss : m.cancelamentos;
        int64_t desc = iss ? m.leituras.descontos_iss : m.descontos;
        int64_t acr = iss ? m.leituras.acrescimos_iss : m.acrescimos;
        return num(canc, 13) + num(desc, 13) + num(acr, 13);
      }
      case 6: {
        // The day's total by payment form, twenty of them.
        std::string s;
        for (int i = 0; i < 20; ++i) s += num(i < m.n_formas ? m.formas[i].total : 0, 13);
        return s;
      }
      case 7: return num(m.documentos.troco, 13);  // change given in the day
      case 8: return num(m.nao_fiscais[0].total, 13);  // withdrawals: the first non-fiscal totalizer
      case 9: {
        // The non-fiscal totalizers 1 to 19.
        std::string s;
        for (int i = 1; i < 20; ++i) s += num(i < m.n_nao_fiscais ? m.nao_fiscais[i].total : 0, 13);
        return s;
      }
      case 20: return num(m.cro, 3) + num(m.crz, 4) + num(9999 - m.crz, 4);
      case 21:
        return num(m.coo, 6) + num(m.gnf, 6) + num(m.grg, 6) + num(m.cdc, 6) + num(m.ccf, 6) + num(0, 6) +
               num(m.cfd, 6) + num(m.cdc, 6) + num(0, 6) + num(m.crz, 6) + num(m.coo, 6);
      case 22: return num(0, 4) + num(0, 4) + num(m.crz, 4) + num(0, 12);
      case 25: {
        // The fiscal memory full: its reductions reached the capacity (a setting, 1830 by default).
        const auto cap = e.registros.find("mf_capacidade");
        const size_t capacidade = cap != e.registros.end() ? std::strtoul(cap->second.c_str(), nullptr, 10) : 1830;
        return std::string(1, static_cast<char>(e.memoria_fiscal.size() >= capacidade ? 0x80 : '0'));
      }
      case 26: return num(m.coo, 6);
      case 45: return num(m.cdc, 4);
      // The open receipt's subtotal, what was paid of it and what is left to pay.
      case 47: return num(m.documento == SIMECF_DOC_CUPOM ? m.subtotal - m.desconto_subtotal + m.acrescimo_subtotal : 0, 12);
      case 48: return num(m.documento == SIMECF_DOC_CUPOM ? m.pago : 0, 12);
      case 49: {
        const int64_t falta = m.subtotal - m.desconto_subtotal + m.acrescimo_subtotal - m.pago;
        return num(m.documento == SIMECF_DOC_CUPOM && falta > 0 ? falta : 0, 12);
      }
      case 56: {
        static const char kDocumentos[] = {'0', '1', '2', '3', '4'};
        return std::string(1, kDocumentos[m.documento >= 0 && m.documento <= 4 ? m.documento : 0]);
      }
      case 57: {
        // The phase of the open receipt: '1' items, '2' totalled, '3' paying, '4' paid; '5' a non-fiscal receipt.
        if (m.documento == SIMECF_DOC_CNF) return "5";
        if (m.documento != SIMECF_DOC_CUPOM) return "0";
        return std::string(1, static_cast<char>('1' + (m.fase < 0 ? 0 : m.fase > 3 ? 3 : m.fase)));
      }
      case 58: return num(m.n_itens, 3);
      case 66: return data + hora;
      case 70: return data_longa(m.data_movimento);
      case 78: return campo(m.numero_serie, 20);
      case 80: return campo("DARUMA", 20);
      case 81: return campo(m.modelo, 20);
      case 83: return campo(m.firmware, 6);
      case 85:
      case 93: return data + hora + campo("", 4) + "001";
      case 87: return campo(m.leituras.cnpj, 40);
      case 89: return campo(m.leituras.cliche, 69);
      case 90:
      case 91:
      case 92: return campo(n == 90 ? m.leituras.cnpj : n == 91 ? m.leituras.ie : "", 20);
      case 94: return num(m.leituras.substituicoes, 2);  // the user number
      case 103: return num(9999 - m.crz, 5);
      case 107: return campo(e.registros.at("fiscalizacao"), 3);
      case 108: return m.horario_verao != 0 ? "1" : "0";
      case 109: return "0";
      case 113: return e.registros.at("guilhotina");
      case 125: {
        std::string s;
        for (int i = 0; i < 16; ++i) {
          if (i < m.n_aliquotas) {
            s += (m.aliquotas[i].issqn != 0 ? '1' : '0') + num(m.aliquotas[i].percentual, 4);
          } else {
            s += std::string(5, static_cast<char>(0xFF));
          }
        }
        return s;
      }
      case 126: {
        std::string s;
        for (int i = 0; i < 20; ++i) s += i < m.n_formas ? campo(m.formas[i].nome, 15) : std::string(15, '\xFF');
        return s;
      }
      case 127: {
        std::string s;
        for (int i = 0; i < 20; ++i) {
          s += i < m.n_nao_fiscais ? campo(m.nao_fiscais[i].nome, 15) : std::string(15, '\xFF');
        }
        return s;
      }
      case 132: return campo(m.leituras.cliche, 219);
      case 133: return e.registros.at("vinculo");
      case 140: return reducao(e);
      default: break;
    }
    *achou = false;
    return "";
  }

  Resposta le(const Quadro &q, Estado &e, uint8_t inicio, int numero) {
    Resposta r;
    const std::string &a = q.argumentos;
    if (numero == 200) {
      bool achou = false;
      const std::string d = informacao(a, e, &achou);
      if (!achou) return refusal(inicio, ERRO_COMANDO);
      // A test's setting: the next n reads echo another code.
      std::string eco = a;
      auto errado = e.registros.find("eco_errado");
      if (errado != e.registros.end() && std::atoi(errado->second.c_str()) > 0) {
        errado->second = std::to_string(std::atoi(errado->second.c_str()) - 1);
        eco = a == "999" ? "998" : "999";
      }
      r.bytes = daruma::resposta(inicio, "R" + eco + d);
      r.resultado = "0";
      return r;
    }
    if (numero != 201) return refusal(inicio, ERRO_COMANDO);
    const std::string codigo = a.substr(0, 3);
    if (codigo == "001") {
      // A block of 1,024 bytes of the fiscal memory, from its reductions.
      const long bloco = std::strtol(a.substr(3).c_str(), nullptr, 16);
      std::string d;
      const std::string mf = memoria_fiscal(e);
      for (size_t i = 0; i < 1024; ++i) {
        const size_t k = static_cast<size_t>(bloco) * 1024 + i;
        d.push_back(k < mf.size() ? mf[k] : static_cast<char>(0xFF));
      }
      r.bytes = daruma::resposta(inicio, "R" + a + d);
      r.resultado = "0";
      return r;
    }
    if (codigo == "007") return transferencia(a, e, inicio);
    if (codigo == "023" || codigo == "024") {
      r.bytes = daruma::resposta(inicio, "R" + codigo);
      for (const std::string &l : fita_em_linhas(e, a)) r.bytes += l + "\n";
      r.bytes.push_back(static_cast<char>(0xFF));
      r.resultado = "0";
      return r;
    }
    const int tabela = std::atoi(codigo.c_str());
    const int linha = std::atoi(a.substr(3, 2).c_str());
    if (tabela >= 17 && tabela <= 20) {
      r.bytes = daruma::resposta(inicio, "R" + codigo + linha_de_tabela(e, tabela, linha));
      r.resultado = "0";
      return r;
    }
    return refusal(inicio, ERRO_COMANDO);
  }

  Resposta refusal(uint8_t inicio, int codigo) {
    Resposta r;
    r.bytes = daruma::resposta(inicio, cabeca('R', codigo, 0));
    r.resultado = std::to_string(codigo);
    return r;
  }

  // Table rows from position 5 (17 firmware versions: the version in 6 digits and its date DDMMYY; 18 users:
  // number in 6 and date and time; 19 software houses: 10 characters, date and time; 20 the owner's CNPJ in 20); a
  // row beyond the one kept is blank.
  static std::string linha_de_tabela(const Estado &e, int tabela, int linha) {
    const std::string data = "011226", hora = "093000";
    if (linha != 1) return std::string(30, ' ');
    switch (tabela) {
      case 17: return "010203" + data + std::string(10, ' ');
      case 18: return campo("    12", 6) + data + hora + std::string(6, ' ');
      case 19: return campo("SOFTHOUSE", 10) + data + hora + std::string(4, ' ');
      default: return campo(e.ecf.leituras.cnpj, 20) + std::string(10, ' ');
    }
  }

  // The fiscal memory as bytes: one 32-byte record per reduction.
  static std::string memoria_fiscal(const Estado &e) {
    std::string s;
    for (const SIMECF_REDUCAO &z : e.memoria_fiscal) {
      std::string reg = campo(z.data, 6) + num(z.crz, 4) + num(z.cro, 4) + num(z.coo, 6) +
                        num(z.grande_total % 1000000000000LL, 12);
      s += reg;
    }
    return s;
  }

  // The tape memory as text lines, within a COO range ("023" + 6 + 6) or a date range ("024" + 6 + 6 + flags).
  static std::vector<std::string> fita_em_linhas(const Estado &e, const std::string &a) {
    std::vector<std::string> v;
    const bool por_coo = a.compare(0, 3, "023") == 0;
    const std::string de = a.substr(3, 6), ate = a.substr(9, 6);
    for (const Documento &d : e.fita) {
      bool dentro;
      if (por_coo) {
        dentro = d.coo >= std::atoi(de.c_str()) && d.coo <= std::atoi(ate.c_str());
      } else {
        auto chave = [](const std::string &ddmmyy) {
          return ddmmyy.substr(4, 2) + ddmmyy.substr(2, 2) + ddmmyy.substr(0, 2);
        };
        dentro = chave(d.data) >= chave(de) && chave(d.data) <= chave(ate);
      }
      if (!dentro) continue;
      v.push_back("COO:" + num(d.coo, 6) + " " + d.data + " " + d.hora);
      size_t i = 0;
      while (i < d.texto.size()) {
        const size_t f = d.texto.find('\n', i);
        v.push_back(d.texto.substr(i, f == std::string::npos ? std::string::npos : f - i));
        if (f == std::string::npos) break;
        i = f + 1;
      }
    }
    return v;
  }

  // ---- Block transfers ("0071" dates, "0072" COOs): the header, then blocks of varying sizes, each ended by a
  // carriage return and its check, each after the host's acknowledgement of the one before; the last one under 7
  // bytes. One block holds, inside its data, a carriage return followed by a byte equal to its running check.
  Resposta transferencia(const std::string &a, Estado &e, uint8_t inicio) {
    if (a.size() != 16 || (a[3] != '1' && a[3] != '2')) return refusal(inicio, ERRO_ARGUMENTO);
    std::string faixa;
    if (a[3] == '2') {
      faixa = "023" + a.substr(4, 12);
    } else {
      // DDMMYY twice.
      faixa = "024" + a.substr(4, 6) + a.substr(10, 6);
    }
    std::string texto;
    for (const std::string &l : fita_em_linhas(e, faixa)) texto += l + "\r\n";
    texto += "\x1A";
    dump_ = texto;
    pos_ = 0;
    blocos_ = 0;
    Resposta r;
    const std::string cab = std::string(":\xC9", 2) + "007\r\xC9";
    primeiro_ = cab;
    proximo_bloco(&r);
    r.resultado = "0";
    return r;
  }

  void proximo_bloco(Resposta *r) {
    static const size_t kTamanhos[] = {97, 200, 64, 150, 31};
    std::string bloco = primeiro_;
    primeiro_.clear();
    // The last block keeps 1 to 4 bytes of data, so that it stays under 7; the others at least 5 (with the
    // header, the first one any).
    const size_t ultimo = std::min(dump_.size(), 1 + dump_.size() % 4);
    const size_t corpo = dump_.size() - ultimo;
    size_t n;
    bool fim = false;
    if (pos_ >= corpo && bloco.empty()) {
      n = dump_.size() - pos_;
      fim = true;
    } else {
      const size_t resta = corpo - pos_;
      n = std::min(kTamanhos[blocos_ % 5], resta);
      if (resta - n < 5) n = resta;
    }
    std::string dados = dump_.substr(pos_, n);
    pos_ += n;
    // The coincidence: in the second block, a carriage return followed by the running check, as data.
    if (blocos_ == 1 && dados.size() > 8) {
      const std::string antes = dados.substr(0, 4) + "\r";
      dados.insert(4, antes.substr(4) + static_cast<char>(daruma::xor_de(antes)));
    }
    bloco += dados;
    bloco.push_back('\r');
    bloco.push_back(static_cast<char>(daruma::xor_de(bloco)));
    ++blocos_;
    r->bytes = bloco;
    if (!fim) {
      r->espera_host = "\x06";
      // The host's ACK is always expected here: a bound that only a hung host reaches (it runs on the real
      // clock, which a loaded machine stretches).
      r->prazo_host_ms = 60000;
      r->continua = true;
    }
  }

  // ---- 'C', 'F', 'N' and ESC commands.
  static const Trata *trata(int tipo, int numero) {
    static const Trata tabela[] = {
        {'C', 200, &Daruma::verao, false},
        {'C', 214, &Daruma::id_aplicacao, false},
        {'F', 235, &Daruma::leitura_x, true},
        {'F', 234, &Daruma::reducao_z, true},
        {'F', 233, &Daruma::memoria_fiscal_impressa, true},
        {'N', 200, &Daruma::le_cmc7, false},
        {0, 24, &Daruma::cancela_cheque, false},
        {'b', 0, &Daruma::cheque_campo, false},
        {'c', 0, &Daruma::cheque_campo, false},
        {'d', 0, &Daruma::cheque_campo, false},
        {'f', 0, &Daruma::cheque_campo, false},
        {'V', 0, &Daruma::cheque_valor, true},
        {'t', 0, &Daruma::cheque_texto, true},
        {'r', 0, &Daruma::inicia_cmc7, false},
        {'p', 0, &Daruma::abre_gaveta, false},
        {'Y', 0, &Daruma::autentica, true},
        {'N', 202, &Daruma::corta, true},
        {'F', 200, &Daruma::abre_cupom, true},
        {'F', 201, &Daruma::vende, true},
        {'F', 207, &Daruma::vende, true},
        {'F', 202, &Daruma::ajusta_item, true},
        {'F', 203, &Daruma::cancela_item, true},
        {'F', 206, &Daruma::ajusta_subtotal, true},
        {'F', 223, &Daruma::ajusta_subtotal, true},
        {'F', 209, &Daruma::paga, true},
        {'F', 225, &Daruma::paga, true},
        {'F', 210, &Daruma::fecha, true},
        {'F', 226, &Daruma::fecha, true},
        {'F', 229, &Daruma::fecha, true},
        {'F', 211, &Daruma::cancela, true},
        {'F', 212, &Daruma::abre_vinculado, true},
        {'F', 213, &Daruma::linhas_em_documento, true},
        {'F', 231, &Daruma::linhas_em_documento, true},
        {'F', 214, &Daruma::fecha, true},
        {'F', 232, &Daruma::fecha, true},
        {'F', 216, &Daruma::segunda_via, true},
        {'F', 217, &Daruma::reimpressao, true},
        {'F', 219, &Daruma::abre_nao_fiscal, true},
        {'F', 220, &Daruma::item_nao_fiscal, true},
        {'F', 227, &Daruma::sangria, true},
        {'F', 236, &Daruma::suprimento, true},
        {'F', 221, &Daruma::cancela_item_nao_fiscal, true},
        {'F', 230, &Daruma::abre_relatorio, true},
    };
    for (const Trata &t : tabela) {
      if (t.tipo == tipo && t.numero == numero) return &t;
    }
    return nullptr;
  }

  // ---- The sale receipt and the other documents. The numbers in the handlers' arguments are the command's.
  static std::vector<std::string> campos_ff(const std::string &a) {
    std::vector<std::string> v;
    size_t i = 0;
    for (;;) {
      const size_t f = a.find('\xFF', i);
      if (f == std::string::npos) break;
      std::string c = a.substr(i, f - i);
      while (!c.empty() && c.back() == ' ') c.pop_back();
      v.push_back(c);
      i = f + 1;
    }
    return v;
  }
  static bool digitos(const std::string &t) {
    for (char c : t) {
      if (c < '0' || c > '9') return false;
    }
    return !t.empty();
  }
  static int64_t n64(const std::string &t) { return std::atoll(t.c_str()); }
  static int numero_do(const std::string &q) { return std::atoi(q.c_str()); }

  int abre_cupom(const std::string &a, Estado &e, std::string *, Resposta *) {
    if (e.ecf.z_pendente != 0) return ERRO_REDUCAO_PENDENTE;
    const std::vector<std::string> c = campos_ff(a);
    if (c.size() != 3) return ERRO_ARGUMENTO;
    return erro_de(simnucleo::abre_cupom(c[0].c_str(), c[1].c_str(), c[2].c_str()));
  }
  int vende(const std::string &a, Estado &e, std::string *, Resposta *) {
    if (a.size() < 49) return ERRO_ARGUMENTO;
    const std::string tributo = a.substr(0, 2), quantidade = a.substr(2, 7), preco = a.substr(9, 8);
    const std::string desconto = a.substr(18, 11), codigo = a.substr(31, 14);
    std::string unidade = a.substr(45, 3);
    size_t k = 48;
    if (a[k] == 'T' || a[k] == 'A') {
      e.registros["arredondamento"] = std::string(1, a[k]);
      ++k;
    }
    std::string descricao = a.substr(k, a.size() - k - 1);
    if (!digitos(tributo) || !digitos(quantidade) || !digitos(preco) || !digitos(desconto)) return ERRO_ARGUMENTO;
    const int t = numero_do(tributo);
    if (t < 1 || t > e.ecf.n_aliquotas) return ERRO_ARGUMENTO;
    e.registros["ultimo_item"] = a;
    while (!descricao.empty() && descricao.back() == ' ') descricao.pop_back();
    while (!unidade.empty() && unidade.back() == ' ') unidade.pop_back();
    int r = erro_de(simnucleo::vende(codigo.c_str(), descricao.c_str(), tributo.c_str(), n64(quantidade),
                                     n64(preco) * 10, unidade.c_str()));
    if (r == OK && n64(desconto) > 0) r = erro_de(simnucleo::ajusta_item(e.ecf.n_itens, true, n64(desconto), true));
    return r;
  }
  int ajusta_item(const std::string &a, Estado &, std::string *, Resposta *) {
    if (!digitos(a.substr(0, 3)) || (a[3] != '1' && a[3] != '3') || !digitos(a.substr(4))) return ERRO_ARGUMENTO;
    return erro_de(simnucleo::ajusta_item(numero_do(a.substr(0, 3)), a[3] == '1', n64(a.substr(4)), true));
  }
  int cancela_item(const std::string &a, Estado &, std::string *, Resposta *) {
    if (!digitos(a)) return ERRO_ARGUMENTO;
    return erro_de(simnucleo::cancela_item(numero_do(a)));
  }
  int cancela_item_nao_fiscal(const std::string &a, Estado &e, std::string *, Resposta *) {
    if (!digitos(a)) return ERRO_ARGUMENTO;
    return e.ecf.documento == SIMECF_DOC_CNF ? OK : ERRO_ESTADO;
  }
  int ajusta_subtotal(const std::string &a, Estado &e, std::string *, Resposta *) {
    if (a[0] < '0' || a[0] > '3' || !digitos(a.substr(1))) return ERRO_ARGUMENTO;
    const int documento = e.ecf.documento == SIMECF_DOC_CNF ? SIMECF_DOC_CNF : SIMECF_DOC_CUPOM;
    int64_t v = n64(a.substr(1));
    // A value discount of zero totals the receipt.
    if (v == 0) return erro_de(simnucleo::totaliza(documento, true));
    if (a[0] == '0' || a[0] == '2') v = simnucleo::devido() * v / 10000;
    return erro_de(simnucleo::ajusta_subtotal(a[0] <= '1' ? 'D' : 'A', v, true, SIMECF_FASE_TOTALIZADO));
  }
  int paga(const std::string &a, Estado &e, std::string *, Resposta *) {
    if (a.size() < 15 || !digitos(a.substr(0, 2)) || !digitos(a.substr(2, 12))) return ERRO_ARGUMENTO;
    const int forma = numero_do(a.substr(0, 2));
    if (forma < 1 || forma > e.ecf.n_formas) return ERRO_ARGUMENTO;
    const int documento = e.ecf.documento == SIMECF_DOC_CNF ? SIMECF_DOC_CNF : SIMECF_DOC_CUPOM;
    int r = erro_de(simnucleo::totaliza(documento, true));
    if (r != OK) return r;
    const std::string texto = a.substr(14, a.size() - 15);
    return erro_de(simnucleo::paga(forma, n64(a.substr(2, 12)), true, texto.c_str()));
  }
  int fecha(const std::string &a, Estado &e, std::string *, Resposta *) {
    std::string m = a;
    if (!m.empty() && m.back() == '\xFF') m.pop_back();
    if (!m.empty() && m[0] == '0' && e.ecf.documento == SIMECF_DOC_CUPOM) m.erase(0, 1);
    switch (e.ecf.documento) {
      case SIMECF_DOC_CUPOM: {
        const int r = erro_de(simnucleo::fecha_cupom(m.c_str()));
        if (r == OK) apura_cupom(e);
        return r;
      }
      case SIMECF_DOC_CNF: return erro_de(simnucleo::fecha_recebimento(m.c_str()));
      case SIMECF_DOC_VINCULADO: return erro_de(simnucleo::fecha_vinculado());
      case SIMECF_DOC_RELATORIO: return erro_de(simnucleo::fecha_relatorio());
      default: return ERRO_SEM_DOCUMENTO;
    }
  }
  int cancela(const std::string &, Estado &e, std::string *, Resposta *) {
    if (e.ecf.documento == SIMECF_DOC_CNF) return erro_de(simnucleo::cancela_recebimento());
    return erro_de(simnucleo::cancela_cupom(true, true, -1));
  }
  int abre_vinculado(const std::string &a, Estado &e, std::string *, Resposta *) {
    if (a.size() < 22 || !digitos(a.substr(0, 4)) || !digitos(a.substr(4, 6)) || !digitos(a.substr(10, 12))) {
      return ERRO_ARGUMENTO;
    }
    const std::vector<std::string> c = campos_ff(a.substr(22));
    if (c.size() != 3) return ERRO_ARGUMENTO;
    const int forma = numero_do(a.substr(0, 2)) - 1;
    const int coo = numero_do(a.substr(4, 6));
    if (forma < 0 || forma >= e.ecf.n_formas || e.ecf.formas[forma].vincula == 0) return ERRO_ARGUMENTO;
    if (coo < 1 || coo > e.ecf.coo) return ERRO_ARGUMENTO;
    return erro_de(simnucleo::abre_vinculado(forma, c[0].c_str(), c[1].c_str(), c[2].c_str()));
  }
  int linhas_em_documento(const std::string &a, Estado &e, std::string *, Resposta *) {
    std::string t;
    for (char c : a) {
      if (c == '\xFF') break;
      if (c != 20 && c != 14) t += c;
    }
    size_t i = 0;
    while (i < t.size()) {
      const size_t f = t.find('\n', i);
      const std::string l = t.substr(i, (f == std::string::npos ? t.size() : f + 1) - i);
      simnucleo::Recusa r = simnucleo::Recusa::estado;
      if (e.ecf.documento == SIMECF_DOC_VINCULADO) r = simnucleo::linha_de_vinculado(l.c_str());
      if (e.ecf.documento == SIMECF_DOC_RELATORIO) r = simnucleo::linha_de_relatorio(l.c_str(), false);
      if (r != simnucleo::Recusa::nenhuma) return erro_de(r);
      if (f == std::string::npos) break;
      i = f + 1;
    }
    return OK;
  }
  int segunda_via(const std::string &, Estado &, std::string *, Resposta *) {
    return erro_de(simnucleo::copia_vinculado(true));
  }
  int reimpressao(const std::string &, Estado &, std::string *, Resposta *) {
    return erro_de(simnucleo::copia_vinculado(false));
  }
  int abre_nao_fiscal(const std::string &a, Estado &e, std::string *, Resposta *) {
    if (e.ecf.z_pendente != 0) return ERRO_REDUCAO_PENDENTE;
    if (e.ecf.z_feita != 0) return ERRO_DIA_ENCERRADO;
    const std::vector<std::string> c = campos_ff(a);
    if (c.size() != 3) return ERRO_ARGUMENTO;
    return erro_de(simnucleo::abre_recebimento(c[0].c_str(), c[1].c_str(), c[2].c_str()));
  }
  // 'F' 220: totalizer (two digits), value (11), '1' and eleven zeros.
  int item_nao_fiscal(const std::string &a, Estado &, std::string *, Resposta *) {
    if (a.size() != 25 || !digitos(a.substr(0, 13))) return ERRO_ARGUMENTO;
    return erro_de(simnucleo::recebe_nao_fiscal(numero_do(a.substr(0, 2)), n64(a.substr(2, 11)), true));
  }
  // The withdrawal (totalizer 1) and the supply (2): the value (11) and 0xFF.
  int retirada(const std::string &a, int totalizador) {
    if (a.size() != 12 || !digitos(a.substr(0, 11))) return ERRO_ARGUMENTO;
    return erro_de(simnucleo::recebe_nao_fiscal(totalizador, n64(a.substr(0, 11)), true));
  }
  int sangria(const std::string &a, Estado &, std::string *, Resposta *) { return retirada(a, 1); }
  int suprimento(const std::string &a, Estado &, std::string *, Resposta *) { return retirada(a, 2); }
  int abre_relatorio(const std::string &a, Estado &e, std::string *, Resposta *) {
    if (!digitos(a)) return ERRO_ARGUMENTO;
    const int n = numero_do(a);
    if (n < 1 || n > e.ecf.comprovantes.tipos_relatorio) return ERRO_ARGUMENTO;
    if (e.ecf.z_pendente != 0) return ERRO_REDUCAO_PENDENTE;
    return erro_de(simnucleo::abre_relatorio(n));
  }
  int abre_gaveta(const std::string &, Estado &e, std::string *, Resposta *) {
    e.ecf.gaveta = 1;
    return OK;
  }
  int autentica(const std::string &a, Estado &, std::string *, Resposta *) {
    simnucleo::imprime((a.substr(0, a.size() - 1) + "\n").c_str());
    return OK;
  }
  int corta(const std::string &, Estado &, std::string *, Resposta *) {
    simnucleo::corta_papel();
    return OK;
  }

  int verao(const std::string &a, Estado &e, std::string *, Resposta *) {
    const int entra = a[0] == '1' ? 1 : a[0] == '0' ? 0 : -1;
    if (entra < 0) return ERRO_ARGUMENTO;
    if (entra == 1 && e.ecf.horario_verao == 0) e.deslocamento += 3600;
    if (entra == 0 && e.ecf.horario_verao != 0) e.deslocamento -= 3600;
    e.ecf.horario_verao = entra;
    return OK;
  }
  int id_aplicacao(const std::string &a, Estado &e, std::string *, Resposta *) {
    std::snprintf(e.ecf.id_aplicativo, sizeof e.ecf.id_aplicativo, "%s", a.c_str());
    return OK;
  }
  int leitura_x(const std::string &a, Estado &, std::string *, Resposta *) {
    if (a[0] != '0' && a[0] != '1') return ERRO_ARGUMENTO;
    const int r = erro_de(simnucleo::leitura_x());
    if (r == OK && a[0] == '1') linhas_de(simnucleo::texto_leitura_x());
    return r;
  }
  int reducao_z(const std::string &a, Estado &e, std::string *, Resposta *) {
    int d, m, an, h, mi, s;
    if (std::sscanf(a.c_str(), "%2d%2d%2d%2d%2d%2d", &d, &m, &an, &h, &mi, &s) != 6 || h > 23 || mi > 59 || s > 59) {
      return ERRO_ARGUMENTO;
    }
    if (e.ecf.z_feita != 0) return ERRO_DIA_ENCERRADO;
    if (e.ecf.documento != SIMECF_DOC_NENHUM && e.ecf.documento != SIMECF_DOC_CUPOM) return ERRO_ESTADO;
    acerta_relogio(e, d, m, 2000 + an, h, mi, s);
    antes_do_comando(e);
    return erro_de(simnucleo::reducao("", ""));
  }
  int memoria_fiscal_impressa(const std::string &a, Estado &e, std::string *, Resposta *) {
    if (a[0] < '0' || a[0] > '3') return ERRO_ARGUMENTO;
    std::string texto = "LEITURA DA MEMORIA FISCAL\n";
    for (const SIMECF_REDUCAO &z : e.memoria_fiscal) {
      texto += "CRZ " + num(z.crz, 4) + " " + z.data + " GT " + num(z.grande_total, 14) + "\n";
    }
    if (a[0] == '0' || a[0] == '1') {
      // To the port: the lines, then one holding a zero byte, the reading's end.
      linhas_de(texto);
      linhas_.push_back(std::string(1, '\0'));
    } else {
      simnucleo::imprime(texto.c_str());
    }
    return OK;
  }
  int cancela_cheque(const std::string &, Estado &e, std::string *, Resposta *) {
    e.registros["cheque"] = "0";
    cmc7_ = 0;
    return OK;
  }
  int cheque_campo(const std::string &a, Estado &e, std::string *, Resposta *) {
    e.registros["cheque_campos"] += a;
    return OK;
  }
  int cheque_valor(const std::string &a, Estado &e, std::string *, Resposta *) {
    for (char c : a) {
      if (c < '0' || c > '9') return ERRO_ARGUMENTO;
    }
    simnucleo::imprime(("CHEQUE " + a + "\n").c_str());
    e.registros["cheque"] = "2";
    return OK;
  }
  int cheque_texto(const std::string &a, Estado &, std::string *, Resposta *) {
    simnucleo::imprime((a.substr(0, a.size() - 1) + "\n").c_str());
    return OK;
  }
  int inicia_cmc7(const std::string &, Estado &, std::string *, Resposta *) {
    if (cmc7_ == 0) cmc7_ = 2;
    return OK;
  }
  int le_cmc7(const std::string &, Estado &, std::string *d, Resposta *) {
    *d = "<00100017<0000000012>000000000011:";
    return OK;
  }

  void linhas_de(const std::string &texto) {
    com_linhas_ = true;
    size_t i = 0;
    while (i < texto.size()) {
      const size_t f = texto.find('\n', i);
      linhas_.push_back(texto.substr(i, f == std::string::npos ? std::string::npos : f - i));
      if (f == std::string::npos) break;
      i = f + 1;
    }
  }

  daruma::Decodificador dec_;
  std::vector<std::string> linhas_;  // report lines that follow the answer
  bool com_linhas_ = false;
  std::string dump_, primeiro_;
  size_t pos_ = 0;
  int blocos_ = 0;
  int cmc7_ = 0;
};

}  // namespace

std::unique_ptr<Codec> cria_daruma() { return std::unique_ptr<Codec>(new Daruma()); }

}  // namespace simecf
