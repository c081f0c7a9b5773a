// The IBM serial library over the simulator core: the port functions, the busy polls and the exchange of
// ESC 'f' frames, with the faults and answers each test sets per command, all calls journalled.
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "ibmsim.h"

namespace {

IBMSIM_ESTADO g_estado;

struct Falha {
  int vezes;
  int resultado;
};

std::map<int, Falha> &falhas() {
  static std::map<int, Falha> mapa;
  return mapa;
}
std::map<int, std::vector<uint8_t>> &respostas() {
  static std::map<int, std::vector<uint8_t>> mapa;
  return mapa;
}
std::map<int, int> &cortes() {
  static std::map<int, int> mapa;
  return mapa;
}

int chave(int comando, int modificador) { return (comando & 0xFF) << 8 | (modificador & 0xFF); }

void nada() {}
void nada_com_status(const unsigned char *) {}
bool nenhuma_consulta(const char *) { return false; }

void texto(uint8_t *r, int offset, const char *t, int n) {
  const size_t k = std::strlen(t);
  std::memcpy(r + offset, t, k < static_cast<size_t>(n) ? k : static_cast<size_t>(n));
}

int estado_da_transacao() {
  if (g_estado.estado_transacao >= 0) return g_estado.estado_transacao;
  switch (g_estado.documento) {
    case SIMECF_DOC_CUPOM: return g_estado.fase == SIMECF_FASE_ITENS ? 16 : 17;
    case SIMECF_DOC_CNF: return 32;
    case SIMECF_DOC_VINCULADO: return 50;
    case SIMECF_DOC_RELATORIO: return 51;
    default: return 0;
  }
}

// Status, 219 / 0: faults, date DDMMCCYY, time, summer time, the day's date, sale and transaction states.
std::vector<uint8_t> status() {
  std::vector<uint8_t> r(80, 0);
  r[0] = g_estado.falhas_status[0];
  r[4] = g_estado.falhas_status[1];
  const char *d = g_estado.data;
  char data[9];
  std::snprintf(data, sizeof data, "%.4s20%.2s", d, d + 4);
  texto(r.data(), 15, data, 8);
  texto(r.data(), 23, g_estado.hora, 6);
  r[29] = g_estado.horario_verao != 0 ? 'V' : ' ';
  texto(r.data(), 30, data, 8);
  r[38] = static_cast<uint8_t>(g_estado.estado_venda);
  r[51] = static_cast<uint8_t>(estado_da_transacao());
  return r;
}

// Identity, 219 / 10.
std::vector<uint8_t> identidade() {
  std::vector<uint8_t> r(195, 0);
  texto(r.data(), 15, "IBM", 20);
  texto(r.data(), 35, g_estado.modelo, 20);
  texto(r.data(), 62, g_estado.numero_serie, 20);
  texto(r.data(), 83, "001", 3);
  r[106] = 1;
  texto(r.data(), 107, " 12.345.678/0001-95", 20);
  texto(r.data(), 127, "111222333444", 20);
  texto(r.data(), 147, "998877", 20);
  std::memcpy(r.data() + 173, g_estado.firmware_bcd, 3);
  return r;
}

std::vector<uint8_t> responde(int comando, int modificador) {
  if (comando == 219 && modificador == 0) return status();
  if (comando == 219 && modificador == 10) return identidade();
  return {};
}

std::string hexa(const uint8_t *b, int n) {
  static const char kDigitos[] = "0123456789ABCDEF";
  std::string s;
  for (int i = 0; i < n; ++i) {
    s += kDigitos[b[i] >> 4];
    s += kDigitos[b[i] & 0x0F];
  }
  return s;
}

}  // namespace

namespace simnucleo {

SIMECF_ESTADO &estado() { return g_estado; }

const Camada &camada() {
  static const Camada c = {&IBMSIM_reinicia, &nada, &nada_com_status, &nenhuma_consulta};
  return c;
}

}  // namespace simnucleo

extern "C" {

int iSetFiscalPrinterComPortBaudRate(long velocidade) {
  simnucleo::Chamada c("iSetFiscalPrinterComPortBaudRate");
  c.numero(velocidade);
  int r = 0;
  if (!c.bloqueada(&r)) g_estado.velocidade = velocidade;
  return c.fim(r);
}

int iOpenFiscalPrinterComPort(int porta) {
  simnucleo::Chamada c("iOpenFiscalPrinterComPort");
  c.numero(porta);
  int r = 0;
  if (!c.bloqueada(&r)) {
    g_estado.porta = porta;
    g_estado.porta_aberta = 1;
  }
  return c.fim(r);
}

int iReadStatus(int *status1, int *status2) {
  simnucleo::Chamada c("iReadStatus");
  c.saida_marcada().saida_marcada();
  int r = 0;
  if (!c.bloqueada(&r)) {
    if (g_estado.ocupado > 0) {
      --g_estado.ocupado;
      r = 6;
    }
    if (status1 != nullptr) *status1 = 0;
    if (status2 != nullptr) *status2 = 0;
  }
  return c.fim(r);
}

int iCloseFiscalPrinterComPort(void) {
  simnucleo::Chamada c("iCloseFiscalPrinterComPort");
  int r = 0;
  if (!c.bloqueada(&r)) g_estado.porta_aberta = 0;
  return c.fim(r);
}

int iWriteReadFiscalPrinter(const unsigned char *quadro, int tamanho,
                                                                   unsigned char *resposta, int *tamanho_resposta) {
  simnucleo::Chamada c("iWriteReadFiscalPrinter");
  const bool valido = quadro != nullptr && tamanho >= 4 && quadro[0] == 27 && quadro[1] == 'f';
  const int comando = valido ? quadro[2] : -1;
  const int modificador = valido ? quadro[3] : -1;
  c.numero(comando).numero(modificador);
  c.texto(valido ? hexa(quadro + 4, tamanho - 4).c_str() : "").numero(tamanho);
  int r = 0;
  if (c.bloqueada(&r)) return c.fim(r);
  if (!valido || tamanho > 4 + 133 || resposta == nullptr || tamanho_resposta == nullptr) return c.fim(30);
  const int k = chave(comando, modificador);
  auto f = falhas().find(k);
  if (f != falhas().end()) {
    r = f->second.resultado;
    if (--f->second.vezes <= 0) falhas().erase(f);
    return c.fim(r);
  }
  std::vector<uint8_t> a;
  auto dada = respostas().find(k);
  if (dada != respostas().end()) {
    a = dada->second;
    respostas().erase(dada);
  } else {
    a = responde(comando, modificador);
  }
  auto corte = cortes().find(k);
  if (corte != cortes().end()) {
    if (static_cast<int>(a.size()) > corte->second) a.resize(static_cast<size_t>(corte->second));
    cortes().erase(corte);
  }
  const int n = static_cast<int>(a.size()) < *tamanho_resposta ? static_cast<int>(a.size()) : *tamanho_resposta;
  if (n > 0) std::memcpy(resposta, a.data(), static_cast<size_t>(n));
  *tamanho_resposta = n;
  return c.fim(0);
}

void IBMSIM_reinicia(void) {
  std::memset(static_cast<void *>(&g_estado), 0, sizeof g_estado);
  IBMSIM_modelo("4610-KJ4");
  simnucleo::reinicia();
  simnucleo::limpa_diario();
  falhas().clear();
  respostas().clear();
  cortes().clear();
  std::strcpy(g_estado.numero_serie, "IB000000000012345678");
  const uint8_t firmware[3] = {0x01, 0x00, 0x02};
  std::memcpy(g_estado.firmware_bcd, firmware, 3);
  g_estado.estado_transacao = -1;
}

void IBMSIM_modelo(const char *modelo) {
  std::snprintf(g_estado.modelo, sizeof g_estado.modelo, "%s", modelo != nullptr ? modelo : "");
}

IBMSIM_ESTADO *IBMSIM_estado(void) { return &g_estado; }

void IBMSIM_falha(const char *funcao, int vezes, int resultado) {
  SIMECF_FALHA f{};
  f.resultado = resultado;
  simnucleo::falha(funcao, vezes, f);
}

void IBMSIM_falha_comando(int comando, int modificador, int vezes,
                                                                int resultado) {
  if (vezes <= 0) {
    falhas().erase(chave(comando, modificador));
    return;
  }
  falhas()[chave(comando, modificador)] = Falha{vezes, resultado};
}

void IBMSIM_resposta(int comando, int modificador, const void *bytes, int n) {
  const auto *b = static_cast<const uint8_t *>(bytes);
  respostas()[chave(comando, modificador)] = std::vector<uint8_t>(b, b + (n > 0 ? n : 0));
}

void IBMSIM_corta(int comando, int modificador, int n) {
  cortes()[chave(comando, modificador)] = n;
}

void IBMSIM_sem_falhas(void) {
  simnucleo::sem_falhas();
  falhas().clear();
  respostas().clear();
  cortes().clear();
}

const char *IBMSIM_diario(void) { return simnucleo::diario(); }

int IBMSIM_chamadas(const char *funcao) {
  return simnucleo::chamadas(funcao);
}

void IBMSIM_limpa_diario(void) { simnucleo::limpa_diario(); }

}  // extern "C"
