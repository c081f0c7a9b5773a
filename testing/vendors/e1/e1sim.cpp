// The simulated E1 receipt-printer library: a connection that refuses calls while closed, the paper model of
// pvpapel.h behind the text, feed, cut, barcode, QR-code, image and SAT calls, page mode, the paper and drawer
// sensors, results queued per function and the journal of calls.
#include <unistd.h>

#include <deque>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "e1_impressora.h"
#include "e1sim.h"
#include "pvpapel.h"

namespace {

// What ImprimeModoPagina answers outside page mode.
constexpr int kErroModo = -1;

// A result queued by E1SIM_enfileira: valor is what the call answers, and executa says whether the
// call's action runs first, with the action's own answer then discarded.
struct Resultado {
  int valor;
  bool executa;
};

// All simulated state lives in this one instance, which E1SIM_reinicia replaces wholesale.
// sensor_papel indexes a three-entry table in StatusImpressora, so E1SIM_sensor_papel keeps it
// within E1SIM_PAPEL_OK..E1SIM_PAPEL_FIM. A non-zero recusa is what AbreConexaoImpressora answers
// while refusing. filas are keyed by the exact vendor name passed to chamada.
struct Simulador {
  pvpapel::Papel papel;
  bool conectada = false;
  int sensor_papel = E1SIM_PAPEL_OK;
  bool gaveta_aberta = false;
  int recusa = 0;
  std::map<std::string, std::deque<Resultado>> filas;
  std::vector<std::string> diario;
  // The query functions hand out this string's c_str, so each pointer they return lasts only until
  // the next E1SIM_papel, E1SIM_papel_do_corte or E1SIM_diario overwrites it.
  std::string texto;  // what the last text query returned
};

Simulador &sim() {
  static Simulador s;
  return s;
}

// A null text is journaled as (null) without quotes and any other text inside double quotes, so a
// null pointer stays distinguishable from a text in the journal.
std::string aspas(const char *t) { return t == nullptr ? "(null)" : "\"" + std::string(t) + "\""; }

template <typename... Args>
std::string args(Args... a) {
  std::string s;
  // Each argument becomes a std::string and they are joined by commas with none leading:
  // args(n(1), n(0)) gives 1,0.
  for (const std::string &x : {std::string(a)...}) s += (s.empty() ? "" : ",") + x;
  return s;
}

std::string n(int v) { return std::to_string(v); }

// One vendor call: a queued result first; otherwise refused while the connection is closed, else done.
template <typename Acao>
int chamada(const char *nome, const std::string &argumentos, bool precisa_conexao, Acao acao) {
  Simulador &s = sim();
  int r;
  // A queued result wins over the closed-connection refusal, so a result queued with executa runs
  // the action even while closed; a queue already emptied but left in the map is passed over.
  auto fila = s.filas.find(nome);
  if (fila != s.filas.end() && !fila->second.empty()) {
    const Resultado q = fila->second.front();
    fila->second.pop_front();
    if (q.executa) acao();
    r = q.valor;
  } else if (precisa_conexao && !s.conectada) {
    // Only calls that pass precisa_conexao can be refused here; AbreConexaoImpressora passes
    // false.
    r = E1SIM_ERRO_FECHADA;
  } else {
    r = acao();
  }
  // Every call, whether refused, queued or done, is journaled with the value it answers, e.g.
  // Corte(3)=0, or AvancaPapel(2)=-4 while closed.
  s.diario.push_back(std::string(nome) + "(" + argumentos + ")=" + std::to_string(r));
  return r;
}

// The action of EspacamentoEntreLinhas: nothing changes on the paper; the call is journaled and
// refused while closed.
int feito() { return 0; }

}  // namespace

extern "C" {

int AbreConexaoImpressora(int tipo, const char *modelo, const char *conexao, int parametro) {
  // The arguments are only journaled; while recusa is non-zero the connection flag is left as it
  // was and recusa is answered.
  return chamada("AbreConexaoImpressora", args(n(tipo), aspas(modelo), aspas(conexao), n(parametro)), false, [] {
    if (sim().recusa != 0) return sim().recusa;
    sim().conectada = true;
    return 0;
  });
}

int FechaConexaoImpressora(void) {
  // Closing needs an open connection, so a second close in a row answers E1SIM_ERRO_FECHADA.
  return chamada("FechaConexaoImpressora", "", true, [] {
    sim().conectada = false;
    return 0;
  });
}

int AbreGaveta(int pino, int tempo_inicio, int tempo_fim) {
  // Only sets the drawer sensor; pin and times are journaled, and nothing here closes the drawer
  // again, which takes E1SIM_sensor_gaveta or E1SIM_reinicia.
  return chamada("AbreGaveta", args(n(pino), n(tempo_inicio), n(tempo_fim)), true, [] {
    sim().gaveta_aberta = true;
    return 0;
  });
}

int AvancaPapel(int linhas) {
  return chamada("AvancaPapel", n(linhas), true, [=] {
    sim().papel.avanca(linhas);
    return 0;
  });
}

int Corte(int avanco) {
  // The paper is fed before the cut, so the fed lines belong to the piece before the cut.
  return chamada("Corte", n(avanco), true, [=] {
    sim().papel.avanca(avanco);
    sim().papel.corta();
    return 0;
  });
}

int DefineAreaImpressao(int x, int y, int largura, int altura) {
  return chamada("DefineAreaImpressao", args(n(x), n(y), n(largura), n(altura)), true, [=] {
    sim().papel.area(x, y, largura, altura);
    return 0;
  });
}

int DefinePosicao(int posicao) {
  return chamada("DefinePosicao", n(posicao), true, [=] {
    // Only 1 centres; every other value sets left alignment.
    sim().papel.centraliza(posicao == 1);
    return 0;
  });
}

int EspacamentoEntreLinhas(int tamanho) { return chamada("EspacamentoEntreLinhas", n(tamanho), true, feito); }

int ImpressaoCodigoBarras(int tipo, const char *codigo, int altura, int largura, int hri) {
  return chamada("ImpressaoCodigoBarras", args(n(tipo), aspas(codigo), n(altura), n(largura), n(hri)), true, [=] {
    // A null code is drawn as an empty code but journaled as (null).
    sim().papel.grafico("codbar tipo=" + n(tipo) + " altura=" + n(altura) + " largura=" + n(largura) +
                        " hri=" + n(hri), codigo != nullptr ? codigo : "");
    return 0;
  });
}

int ImprimeImagem(const char *arquivo) {
  return chamada("ImprimeImagem", aspas(arquivo), true, [=] {
    // Only readability of the named file is checked; its name, not its contents, goes on the
    // paper.
    if (arquivo == nullptr || access(arquivo, R_OK) != 0) return E1SIM_ERRO_ARQUIVO;
    sim().papel.grafico(std::string("imagem ") + arquivo);
    return 0;
  });
}

int ImprimeModoPagina(void) {
  return chamada("ImprimeModoPagina", "", true, [] {
    // Outside page mode the paper is left untouched and kErroModo is answered.
    if (!sim().papel.em_modo_pagina()) return kErroModo;
    sim().papel.imprime_pagina();
    return 0;
  });
}

#ifndef E1SIM_SEM_XMLSAT
int ImprimeXMLSAT(const char *dados, int parametro) {
  return chamada("ImprimeXMLSAT", args(aspas(dados), n(parametro)), true, [=] {
    const std::string d = dados != nullptr ? dados : "";
    // The text must start with "path=" and the rest must be readable: "path=/tmp/x.xml" checks
    // /tmp/x.xml and puts that path on the paper as the graphic's data. A shorter or differently
    // prefixed text fails the compare.
    if (d.compare(0, 5, "path=") != 0 || access(d.c_str() + 5, R_OK) != 0) return E1SIM_ERRO_ARQUIVO;
    sim().papel.grafico("extrato sat " + n(parametro), d.substr(5));
    return 0;
  });
}
#endif

int ImpressaoQRCode(const char *dados, int tamanho, int nivel) {
  return chamada("ImpressaoQRCode", args(aspas(dados), n(tamanho), n(nivel)), true, [=] {
    sim().papel.grafico("qrcode tamanho=" + n(tamanho) + " nivel=" + n(nivel), dados != nullptr ? dados : "");
    return 0;
  });
}

int ImpressaoTexto(const char *dados, int posicao, int estilo, int tamanho) {
  return chamada("ImpressaoTexto", args(aspas(dados), n(posicao), n(estilo), n(tamanho)), true, [=] {
    sim().papel.texto(dados != nullptr ? dados : "", estilo, posicao);
    return 0;
  });
}

int LimpaBufferModoPagina(void) {
  return chamada("LimpaBufferModoPagina", "", true, [] {
    sim().papel.limpa_pagina();
    return 0;
  });
}

int ModoPagina(void) {
  return chamada("ModoPagina", "", true, [] {
    sim().papel.modo_pagina();
    return 0;
  });
}

int ModoPadrao(void) {
  return chamada("ModoPadrao", "", true, [] {
    sim().papel.modo_padrao();
    return 0;
  });
}

int StatusImpressora(int parametro) {
  return chamada("StatusImpressora", n(parametro), true, [=] {
    // The status is the call's answer itself, so a queued result replaces it and a closed
    // connection answers -4 instead. Parameter 3 maps sensor states 0, 1, 2 to 5, 6, 7, parameter
    // 1 gives the drawer, and any other parameter gives 0.
    if (parametro == 3) {
      static const int kPapel[] = {5, 6, 7};
      // Relies on sensor_papel staying in 0..2, as E1SIM_sensor_papel keeps it.
      return kPapel[sim().sensor_papel];
    }
    if (parametro == 1) return sim().gaveta_aberta ? 1 : 0;
    return 0;
  });
}

// ---- Control -----------------------------------------------------------------------------------------------

void E1SIM_reinicia(void) { sim() = Simulador(); }

const char *E1SIM_papel(void) {
  // Rebuilt from the paper model on each call.
  sim().texto = sim().papel.como_texto();
  return sim().texto.c_str();
}

// One fewer than the pieces: two cuts leave three pieces and answer 2.
int E1SIM_cortes(void) { return static_cast<int>(sim().papel.cortes().size()) - 1; }

const char *E1SIM_papel_do_corte(int i) {
  const std::vector<std::string> pedacos = sim().papel.cortes();
  // Any index outside the pieces, negative ones included, answers an empty text.
  sim().texto = i >= 0 && static_cast<size_t>(i) < pedacos.size() ? pedacos[static_cast<size_t>(i)] : "";
  return sim().texto.c_str();
}

void E1SIM_sensor_papel(int estado) {
  // Any state outside 0..2 falls back to paper present, e.g. 7 becomes E1SIM_PAPEL_OK.
  sim().sensor_papel = estado >= E1SIM_PAPEL_OK && estado <= E1SIM_PAPEL_FIM ? estado : E1SIM_PAPEL_OK;
}

void E1SIM_sensor_gaveta(int aberta) { sim().gaveta_aberta = aberta != 0; }

void E1SIM_enfileira(const char *funcao, int resultado, int executa) {
  // The key must match exactly the name the vendor function gives chamada, so a misspelt name
  // queues a result that no call consumes.
  sim().filas[funcao].push_back({resultado, executa != 0});
}

void E1SIM_recusa_conexao(int resultado) { sim().recusa = resultado; }

int E1SIM_conectada(void) { return sim().conectada ? 1 : 0; }

const char *E1SIM_diario(void) {
  std::string s;
  // Lines are joined by line feeds with none after the last; an empty journal gives an empty text.
  for (const std::string &l : sim().diario) s += (s.empty() ? "" : "\n") + l;
  sim().texto = s;
  return sim().texto.c_str();
}

int E1SIM_chamadas(const char *funcao) {
  // Matching the name plus "(" from the start of each line keeps a short name from counting longer
  // ones: counting "Modo" finds no "ModoPagina(" line.
  const std::string prefixo = std::string(funcao) + "(";
  int c = 0;
  for (const std::string &l : sim().diario) c += l.compare(0, prefixo.size(), prefixo) == 0 ? 1 : 0;
  return c;
}

// Only the journal is emptied; queued results, sensors and the connection stay as they were.
void E1SIM_limpa_diario(void) { sim().diario.clear(); }

}  // extern "C"
