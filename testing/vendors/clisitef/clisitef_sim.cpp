// The simulated CliSiTef library: configuration state, scripted dialogues, PIN-pad and direct-exchange answers,
// and the call journal.
#include "clisitef_sim.h"

#include <cstdio>
#include <cstring>
#include <deque>
#include <map>
#include <string>
#include <vector>

namespace {

// A script step kept by value: the texts are copied into the strings and the raw pointers in p are
// cleared, while tem_texto and tem_resposta keep a NULL apart from an empty text.
struct Passo {
  CLISIM_PASSO p;
  bool tem_texto;
  std::string texto;
  bool tem_resposta;
  std::string resposta;
};

// resultado is what the start call answers; only when it equals CLISITEF_CONTINUA are passos
// played, one per ContinuaFuncaoSiTefInterativo, and resultado_final answered by the call after
// the last step.
struct Roteiro {
  int resultado = 0;
  std::vector<Passo> passos;
  int resultado_final = 0;
};

struct Estado {
  bool configurada = false;
  std::string parametros;
  // One FIFO queue of scripts per function name; each call that looks for a script takes the front
  // one, so a script serves exactly one call.
  std::map<std::string, std::deque<Roteiro>> roteiros;
  // The dialogue in progress.
  bool em_dialogo = false;
  // A moved-out copy of the dialogue's script; proximo is the index of the step the next dialogue
  // call hands out.
  Roteiro dialogo;
  size_t proximo = 0;
  int tipo_codbarra = 0;
  // One-shot: set by CLISIM_direto, cleared by the next EnviaRecebeSiTefDireto that uses the
  // answer.
  bool tem_direto = false;
  int direto_resultado = 0;
  std::string direto_dados;
  int direto_codigo = 0;
  std::string versao1 = "CLISIM 1.0";
  std::string versao2 = "SITEF 1.0";
  int versao_resultado = 0;
  // Both forms are kept: the pairs let CLISIM_chamadas and CLISIM_chamada filter by function, the
  // joined text is what CLISIM_diario returns.
  std::vector<std::pair<std::string, std::string>> diario;  // function, line
  std::string texto_diario;
};

Estado &estado() {
  static Estado e;
  return e;
}

// One journal line, built argument by argument.
class Chamada {
 public:
  // Each line starts as the name and an open parenthesis, e.g. LeSimNaoPinPad(; arguments are
  // appended by the builders below.
  explicit Chamada(const char *funcao) : funcao_(funcao), linha_(std::string(funcao) + "(") {}
  Chamada &texto(const char *t) {
    separa();
    // A null text is written as bare NULL, an empty one as "", so a test can tell them apart.
    if (t == nullptr) {
      linha_ += "NULL";
    } else {
      linha_ += '"';
      linha_ += t;
      linha_ += '"';
    }
    return *this;
  }
  Chamada &texto(const char *t, size_t n) {
    separa();
    if (t == nullptr) {
      linha_ += "NULL";
    } else {
      linha_ += '"';
      linha_.append(t, n);
      linha_ += '"';
    }
    return *this;
  }
  Chamada &numero(long n) {
    separa();
    linha_ += std::to_string(n);
    return *this;
  }
  // Closes the line as ")=result", stores it in both journal forms and hands back resultado, so
  // callers can return c.fim(...) directly; e.g. LeSimNaoPinPad("Sim?")=0.
  int fim(int resultado) {
    linha_ += ")=" + std::to_string(resultado);
    Estado &e = estado();
    e.diario.emplace_back(funcao_, linha_);
    if (!e.texto_diario.empty()) e.texto_diario += '\n';
    e.texto_diario += linha_;
    return resultado;
  }

 private:
  void separa() {
    if (linha_.back() != '(') linha_ += ',';
  }
  std::string funcao_;
  std::string linha_;
};

// The next script of funcao, when one is queued.
bool tira_roteiro(const char *funcao, Roteiro *r) {
  auto &mapa = estado().roteiros;
  auto it = mapa.find(funcao);
  // A function never scripted and one whose queue ran dry both give false, leaving *r untouched.
  if (it == mapa.end() || it->second.empty()) return false;
  *r = std::move(it->second.front());
  it->second.pop_front();
  return true;
}

// The result of a plain call: its script's, else the default.
int resultado_de(const char *funcao, int padrao) {
  Roteiro r;
  // Steps and resultado_final of the taken script are dropped; only its resultado matters for a
  // plain call.
  return tira_roteiro(funcao, &r) ? r.resultado : padrao;
}

// A call that may open a dialogue.
int inicia(const char *funcao, bool configuracao) {
  Estado &e = estado();
  // Before any configuration a start call answers CLISIM_NAO_CONFIGURADA without taking its
  // script, which stays queued for a later call.
  if (!configuracao && !e.configurada) return CLISIM_NAO_CONFIGURADA;
  Roteiro r;
  // With no script queued the call answers 0, which is also why configuration succeeds by default.
  if (!tira_roteiro(funcao, &r)) return 0;
  if (r.resultado == CLISITEF_CONTINUA) {
    // A new dialogue replaces any dialogue still in progress and starts from its first step.
    e.em_dialogo = true;
    e.dialogo = std::move(r);
    e.proximo = 0;
    return CLISITEF_CONTINUA;
  }
  return r.resultado;
}

void poe_texto(char *buffer, int32_t capacidade, const Passo &passo) {
  if (!passo.tem_texto || buffer == nullptr || capacidade <= 0) return;
  const std::string &t = passo.texto;
  const size_t cap = static_cast<size_t>(capacidade);
  // Three modes: CLISIM_TEXTO copies at most cap-1 bytes and a NUL, so "ABCDE" in 4 bytes gives
  // "ABC"; the empty text takes this path too, which keeps the modulo below from dividing by zero.
  if (passo.p.modo == CLISIM_TEXTO || t.empty()) {
    const size_t n = t.size() < cap - 1 ? t.size() : cap - 1;
    std::memcpy(buffer, t.data(), n);
    buffer[n] = '\0';
    return;
  }
  // The other modes repeat the text: CLISIM_ENCHE fills cap-1 bytes and ends with a NUL, so "AB"
  // in 5 bytes gives "ABAB"; any other mode fills all cap bytes with no NUL, giving "ABABA".
  const size_t cheios = passo.p.modo == CLISIM_ENCHE ? cap - 1 : cap;
  for (size_t i = 0; i < cheios; ++i) buffer[i] = t[i % t.size()];
  if (passo.p.modo == CLISIM_ENCHE) buffer[cap - 1] = '\0';
}

}  // namespace

extern "C" {

// ---- Control ------------------------------------------------------------------------------------------------

void CLISIM_reinicia(void) { estado() = Estado(); }

void CLISIM_roteiro(const char *funcao, int resultado, const CLISIM_PASSO *passos, int n_passos,
                    int resultado_final) {
  Roteiro r;
  r.resultado = resultado;
  r.resultado_final = resultado_final;
  for (int i = 0; i < n_passos; ++i) {
    // The strings copy the caller's texts now, so the step array and its texts need not outlive
    // this call; a null passos is only read when n_passos is above 0.
    Passo p{passos[i], passos[i].texto != nullptr, passos[i].texto != nullptr ? passos[i].texto : "",
            passos[i].resposta != nullptr, passos[i].resposta != nullptr ? passos[i].resposta : ""};
    p.p.texto = nullptr;
    p.p.resposta = nullptr;
    r.passos.push_back(std::move(p));
  }
  // Appended at the back, so scripts for one function are consumed in the order they were given.
  estado().roteiros[funcao].push_back(std::move(r));
}

// A script with no steps, so only its result is used; CLISITEF_CONTINUA here would open a dialogue
// that ends at once with 0.
void CLISIM_resultado(const char *funcao, int resultado) { CLISIM_roteiro(funcao, resultado, nullptr, 0, 0); }

void CLISIM_tipo_codbarra(int tipo) { estado().tipo_codbarra = tipo; }

void CLISIM_direto(int resultado, const void *dados, int n, int codigo) {
  Estado &e = estado();
  e.tem_direto = true;
  e.direto_resultado = resultado;
  // The bytes are copied with their length, so embedded NULs survive; n of 0 or less stores an
  // empty answer.
  e.direto_dados.assign(static_cast<const char *>(dados), n > 0 ? static_cast<size_t>(n) : 0);
  e.direto_codigo = codigo;
}

void CLISIM_versao(const char *v1, const char *v2, int resultado) {
  Estado &e = estado();
  // Cut to 79 characters so each text and its NUL fit the 80 bytes ObtemVersao writes.
  e.versao1 = std::string(v1).substr(0, 79);
  e.versao2 = std::string(v2).substr(0, 79);
  e.versao_resultado = resultado;
}

int CLISIM_configurada(void) { return estado().configurada ? 1 : 0; }
const char *CLISIM_parametros_configuracao(void) { return estado().parametros.c_str(); }

const char *CLISIM_diario(void) { return estado().texto_diario.c_str(); }

int CLISIM_chamadas(const char *funcao) {
  int n = 0;
  for (const auto &l : estado().diario)
    if (l.first == funcao) ++n;
  return n;
}

const char *CLISIM_chamada(const char *funcao, int n) {
  for (const auto &l : estado().diario)
    if (l.first == funcao && --n == 0) return l.second.c_str();
  return "";
}

void CLISIM_limpa_diario(void) {
  // Clears only the journal; scripts, configuration and any dialogue in progress stay.
  estado().diario.clear();
  estado().texto_diario.clear();
}

// ---- Configuration --------------------------------------------------------------------------------------------

int ConfiguraIntSiTefInterativo(const char *endereco, const char *loja, const char *terminal, int16_t reservado) {
  Chamada c("ConfiguraIntSiTefInterativo");
  c.texto(endereco).texto(loja).texto(terminal).numero(reservado);
  const int r = inicia("ConfiguraIntSiTefInterativo", true);
  // Both 0 and CLISITEF_CONTINUA count as configured; the plain form also clears parametros left
  // by an earlier Ex call.
  if (r == 0 || r == CLISITEF_CONTINUA) {
    estado().configurada = true;
    estado().parametros.clear();
  }
  return c.fim(r);
}

int ConfiguraIntSiTefInterativoEx(const char *endereco, const char *loja, const char *terminal, int16_t reservado,
                                  const char *parametros) {
  Chamada c("ConfiguraIntSiTefInterativoEx");
  c.texto(endereco).texto(loja).texto(terminal).numero(reservado).texto(parametros);
  const int r = inicia("ConfiguraIntSiTefInterativoEx", true);
  if (r == 0 || r == CLISITEF_CONTINUA) {
    estado().configurada = true;
    estado().parametros = parametros != nullptr ? parametros : "";
  }
  return c.fim(r);
}

// ---- Start calls ----------------------------------------------------------------------------------------------

int IniciaFuncaoSiTefInterativo(int funcao, const char *valor, const char *cupom, const char *data,
                                const char *hora, const char *operador, const char *parametros) {
  Chamada c("IniciaFuncaoSiTefInterativo");
  c.numero(funcao).texto(valor).texto(cupom).texto(data).texto(hora).texto(operador).texto(parametros);
  // Like every start call: CLISIM_NAO_CONFIGURADA before configuration, else the front script's
  // result or 0, with CLISITEF_CONTINUA opening its dialogue.
  return c.fim(inicia("IniciaFuncaoSiTefInterativo", false));
}

int IniciaFuncaoAASiTefInterativo(int funcao, const char *valor, const char *cupom, const char *data,
                                  const char *hora, const char *operador, int n, const char *parametros) {
  Chamada c("IniciaFuncaoAASiTefInterativo");
  c.numero(funcao).texto(valor).texto(cupom).texto(data).texto(hora).texto(operador).numero(n).texto(parametros);
  return c.fim(inicia("IniciaFuncaoAASiTefInterativo", false));
}

int CorrespondenteBancarioSiTefInterativo(const char *cupom, const char *data, const char *hora,
                                          const char *operador, const char *parametros) {
  Chamada c("CorrespondenteBancarioSiTefInterativo");
  c.texto(cupom).texto(data).texto(hora).texto(operador).texto(parametros);
  return c.fim(inicia("CorrespondenteBancarioSiTefInterativo", false));
}

int IniciaFuncaoSiTefInterativoConsultaPBM(const char *t1, const char *t2, const char *cupom, const char *data,
                                           const char *hora, const char *operador, const char *t3) {
  Chamada c("IniciaFuncaoSiTefInterativoConsultaPBM");
  c.texto(t1).texto(t2).texto(cupom).texto(data).texto(hora).texto(operador).texto(t3);
  return c.fim(inicia("IniciaFuncaoSiTefInterativoConsultaPBM", false));
}

int IniciaFuncaoSiTefInterativoConsultaVidalink(const char *t1, const char *t2, const char *cupom,
                                                const char *data, const char *hora, const char *operador) {
  Chamada c("IniciaFuncaoSiTefInterativoConsultaVidalink");
  c.texto(t1).texto(t2).texto(cupom).texto(data).texto(hora).texto(operador);
  return c.fim(inicia("IniciaFuncaoSiTefInterativoConsultaVidalink", false));
}

int IniciaFuncaoSiTefInterativoVendaVidalink(const char *t1, int16_t n, const char *cupom, const char *data,
                                             const char *hora, const char *operador) {
  Chamada c("IniciaFuncaoSiTefInterativoVendaVidalink");
  c.texto(t1).numero(n).texto(cupom).texto(data).texto(hora).texto(operador);
  return c.fim(inicia("IniciaFuncaoSiTefInterativoVendaVidalink", false));
}

int IniciaFuncaoSiTefInterativoCancelamentoVidalink(int16_t k1, int16_t k2, const char *cupom_venda,
                                                    const char *data_venda, const char *t1, const char *t2,
                                                    const char *cupom, const char *data, const char *hora,
                                                    const char *t3) {
  Chamada c("IniciaFuncaoSiTefInterativoCancelamentoVidalink");
  c.numero(k1).numero(k2).texto(cupom_venda).texto(data_venda).texto(t1).texto(t2).texto(cupom).texto(data);
  c.texto(hora).texto(t3);
  return c.fim(inicia("IniciaFuncaoSiTefInterativoCancelamentoVidalink", false));
}

int InformaProdutoVendaVidalink(int16_t k1, const char *t1, int16_t k2, const char *t2) {
  Chamada c("InformaProdutoVendaVidalink");
  c.numero(k1).texto(t1).numero(k2).texto(t2);
  return c.fim(inicia("InformaProdutoVendaVidalink", false));
}

int InformaProdutoCancelamentoVidalink(int16_t k1, const char *t1, int16_t k2) {
  Chamada c("InformaProdutoCancelamentoVidalink");
  c.numero(k1).texto(t1).numero(k2);
  return c.fim(inicia("InformaProdutoCancelamentoVidalink", false));
}

int ConsultaQtdeDescontoSocioTorcedor(const char *t1, int32_t n, const char *t2, const char *t3) {
  Chamada c("ConsultaQtdeDescontoSocioTorcedor");
  c.texto(t1).numero(n).texto(t2).texto(t3);
  return c.fim(inicia("ConsultaQtdeDescontoSocioTorcedor", false));
}

int RemoveDescontoSocioTorcedor(const char *t1, int32_t n) {
  Chamada c("RemoveDescontoSocioTorcedor");
  c.texto(t1).numero(n);
  return c.fim(inicia("RemoveDescontoSocioTorcedor", false));
}

int RegistraDescontoSocioTorcedorSequencial(const char *t1, const char *t2, const char *t3, const char *t4,
                                            const char *t5, const char *t6, int32_t n) {
  Chamada c("RegistraDescontoSocioTorcedorSequencial");
  c.texto(t1).texto(t2).texto(t3).texto(t4).texto(t5).texto(t6).numero(n);
  return c.fim(inicia("RegistraDescontoSocioTorcedorSequencial", false));
}

int LeCartaoInterativo(const char *mensagem) {
  Chamada c("LeCartaoInterativo");
  c.texto(mensagem);
  return c.fim(inicia("LeCartaoInterativo", false));
}

int LeSenhaInterativo(const char *seguranca) {
  Chamada c("LeSenhaInterativo");
  c.texto(seguranca);
  return c.fim(inicia("LeSenhaInterativo", false));
}

int ObtemDadoPinPadEx(const char *chave_acesso, const char *chave, const char *entrada) {
  Chamada c("ObtemDadoPinPadEx");
  c.texto(chave_acesso).texto(chave).texto(entrada);
  return c.fim(inicia("ObtemDadoPinPadEx", false));
}

int EscreveMensagemPermanentePinPad(const char *mensagem) {
  Chamada c("EscreveMensagemPermanentePinPad");
  c.texto(mensagem);
  return c.fim(inicia("EscreveMensagemPermanentePinPad", false));
}

int ValidaCampoCodigoEmBarras(const char *codigo, int16_t *tipo) {
  Chamada c("ValidaCampoCodigoEmBarras");
  c.texto(codigo);
  const int r = inicia("ValidaCampoCodigoEmBarras", false);
  // The scripted type is written whatever r is, even when the call answers CLISIM_NAO_CONFIGURADA.
  if (tipo != nullptr) *tipo = static_cast<int16_t>(estado().tipo_codbarra);
  return c.fim(r);
}

// ---- The dialogue step ----------------------------------------------------------------------------------------

int ContinuaFuncaoSiTefInterativo(int32_t *comando, int32_t *tipo_campo, int16_t *tam_minimo,
                                  int16_t *tam_maximo, char *buffer, int32_t capacidade, int32_t continua) {
  Chamada c("ContinuaFuncaoSiTefInterativo");
  // The four pointers are read before anything else, so they must point at valid values even on a
  // call that fails.
  c.numero(*comando).numero(*tipo_campo).numero(*tam_minimo).numero(*tam_maximo);
  if (buffer == nullptr || capacidade <= 0) {
    c.texto(nullptr);
  } else {
    // Only the text the caller left, up to its NUL or capacidade bytes, is journaled.
    c.texto(buffer, strnlen(buffer, static_cast<size_t>(capacidade)));
  }
  c.numero(capacidade).numero(continua);
  Estado &e = estado();
  // Without a dialogue in progress, from a start call that answered CLISITEF_CONTINUA, the step
  // answers CLISIM_SEM_FUNCAO.
  if (!e.em_dialogo) return c.fim(CLISIM_SEM_FUNCAO);
  // A negative continua aborts the dialogue; the remaining steps are discarded.
  if (continua < 0) {
    e.em_dialogo = false;
    return c.fim(CLISIM_INTERROMPIDA);
  }
  // The caller's reply to the previous step is checked first: if that step scripted a resposta,
  // the buffer must hold exactly it, else the dialogue ends with CLISIM_RESPOSTA_ERRADA; steps
  // without one accept any reply.
  if (e.proximo > 0) {
    const Passo &anterior = e.dialogo.passos[e.proximo - 1];
    if (anterior.tem_resposta &&
        (buffer == nullptr || capacidade <= 0 ||
         std::string(buffer, strnlen(buffer, static_cast<size_t>(capacidade))) != anterior.resposta)) {
      e.em_dialogo = false;
      return c.fim(CLISIM_RESPOSTA_ERRADA);
    }
  }
  // With two steps the first call hands out step 0, the second checks its reply and hands out step
  // 1, and the third checks that reply and answers resultado_final, ending the dialogue.
  if (e.proximo >= e.dialogo.passos.size()) {
    e.em_dialogo = false;
    return c.fim(e.dialogo.resultado_final);
  }
  const Passo &passo = e.dialogo.passos[e.proximo++];
  *comando = passo.p.comando;
  *tipo_campo = passo.p.tipo_campo;
  *tam_minimo = static_cast<int16_t>(passo.p.tam_minimo);
  *tam_maximo = static_cast<int16_t>(passo.p.tam_maximo);
  poe_texto(buffer, capacidade, passo);
  return c.fim(CLISITEF_CONTINUA);
}

int FinalizaTransacaoSiTefInterativo(int16_t confirma, const char *cupom, const char *data, const char *hora) {
  Chamada c("FinalizaTransacaoSiTefInterativo");
  c.numero(confirma).texto(cupom).texto(data).texto(hora);
  // Closes any dialogue regardless of confirma; the answer comes from a queued script, 0 without
  // one.
  estado().em_dialogo = false;
  return c.fim(resultado_de("FinalizaTransacaoSiTefInterativo", 0));
}

int FinalizaFuncaoSiTefInterativo(int16_t confirma, const char *cupom, const char *data, const char *hora,
                                  const char *parametros) {
  Chamada c("FinalizaFuncaoSiTefInterativo");
  c.numero(confirma).texto(cupom).texto(data).texto(hora).texto(parametros);
  estado().em_dialogo = false;
  return c.fim(resultado_de("FinalizaFuncaoSiTefInterativo", 0));
}

// ---- PIN pad, direct exchange, version -------------------------------------------------------------------

int LeSimNaoPinPad(const char *mensagem) {
  Chamada c("LeSimNaoPinPad");
  c.texto(mensagem);
  return c.fim(resultado_de("LeSimNaoPinPad", 0));
}

int VerificaPresencaPinPad(void) {
  Chamada c("VerificaPresencaPinPad");
  return c.fim(resultado_de("VerificaPresencaPinPad", 1));
}

int EnviaRecebeSiTefDireto(int16_t rede, int16_t funcao, int16_t deslocamento, const char *dados_tx,
                           int16_t tam_tx, char *dados_rx, int16_t tam_max_rx, int16_t *codigo_resposta,
                           int16_t tempo_espera, const char *cupom, const char *data, const char *hora,
                           const char *operador, int16_t tipo_transacao) {
  Chamada c("EnviaRecebeSiTefDireto");
  c.numero(rede).numero(funcao).numero(deslocamento);
  if (dados_tx == nullptr) {
    c.texto(nullptr);
  } else {
    // A positive tam_tx bounds the journaled bytes; otherwise the data are read up to their NUL.
    c.texto(dados_tx, tam_tx > 0 ? static_cast<size_t>(tam_tx) : std::strlen(dados_tx));
  }
  c.numero(tam_tx).numero(tam_max_rx).numero(tempo_espera).texto(cupom).texto(data).texto(hora).texto(operador);
  c.numero(tipo_transacao);
  Estado &e = estado();
  // With no scripted answer the call answers 0 and leaves dados_rx and codigo_resposta untouched.
  if (!e.tem_direto) return c.fim(0);
  e.tem_direto = false;
  if (dados_rx != nullptr && tam_max_rx > 0) {
    size_t n = e.direto_dados.size();
    // The copy is cut at tam_max_rx and no NUL is added; the call answers the scripted result
    // whatever was copied.
    if (n > static_cast<size_t>(tam_max_rx)) n = static_cast<size_t>(tam_max_rx);
    std::memcpy(dados_rx, e.direto_dados.data(), n);
  }
  if (codigo_resposta != nullptr) *codigo_resposta = static_cast<int16_t>(e.direto_codigo);
  return c.fim(e.direto_resultado);
}

int ObtemVersao(char *versao1, char *versao2) {
  Chamada c("ObtemVersao");
  Estado &e = estado();
  // A non-zero scripted result leaves both buffers untouched; snprintf bounds each write to 80
  // bytes with its NUL.
  if (e.versao_resultado == 0) {
    std::snprintf(versao1, 80, "%s", e.versao1.c_str());
    std::snprintf(versao2, 80, "%s", e.versao2.c_str());
  }
  return c.fim(e.versao_resultado);
}

}  // extern "C"
