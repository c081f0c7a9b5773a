// The SAT-CF-e functions of the simulated device: activation code, block, signature association, sales and
// their cancellation, session replay, status and the MFE additions.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "satcfe.h"
#include "sim_interno.h"

namespace {

using satsim::Chamada;
using satsim::estado;
using satsim::resposta;

// Null text pointers read as empty, so a null activation code compares like "" and a null data
// text is stored as "".
const char *texto(const char *t) { return t != nullptr ? t : ""; }

// The literals are split after hex escapes so that the next letter is not read as one more hex
// digit of the escape.
constexpr const char *kCodigoInvalido = "C\xf3" "digo de ativa\xe7\xe3o inv\xe1lido";
constexpr const char *kConteudoInvalido = "Erro de valida\xe7\xe3o do conte\xfa" "do";

// Compares against the code in the state, which SATSIM_reinicia sets to SATSIM_CODIGO_PADRAO and
// which AtivarSAT or TrocarCodigoDeAtivacao replace.
bool codigo_confere(const char *codigo) { return estado().codigo == texto(codigo); }

// The content of the first element <nome> of an XML text ("" when there is none).
std::string elemento(const std::string &xml, const std::string &nome) {
  // Only an opening tag with nothing between the name and '>' matches, so "<signAC>" is found but
  // a tag carrying attributes is not, and the result is then "".
  const std::string abre = "<" + nome + ">";
  const size_t i = xml.find(abre);
  if (i == std::string::npos) return "";
  // The closing tag is searched from the opening one on; for "<vCFe>10.00</vCFe>" the content runs
  // from just after "<vCFe>" to "</vCFe>", giving "10.00".
  const size_t f = xml.find("</" + nome + ">", i);
  return f == std::string::npos ? "" : xml.substr(i + abre.size(), f - i - abre.size());
}

// Any "<CFe" prefix passes, so a cancellation text starting "<CFeCanc" also counts as a CF-e.
bool parece_cfe(const std::string &xml) { return xml.find("<CFe") != std::string::npos; }

// The common answer of functions that only check the activation code: base + 0 on success, base + 1 for a
// wrong code.
char *simples(const char *funcao, int sessao, const char *codigo, int base, const char *mensagem) {
  return Chamada(funcao, sessao).responde([&] {
    // A wrong code answers base plus one with the fixed message, e.g. base 12000 gives
    // "session|12001|...".
    if (!codigo_confere(codigo)) return resposta(sessao, base + 1, {kCodigoInvalido, "", ""});
    return resposta(sessao, base, {mensagem, "", ""});
  });
}

std::string nova_chave(int numero) {
  // 64 bytes hold the 47 characters the format gives while numero stays below 1000000.
  char chave[64];
  const std::string hoje = satsim::agora();
  // The key is built from "CFe35", then positions 2 to 5 of agora() (the year's last two digits
  // and the month), a fixed 14-digit text and "59900004019". After these come the number in six
  // digits, (numero*7919) mod 1000000 in six digits, and the number's last digit. For numero 1 the
  // tail is "000001", "007919", "1".
  std::snprintf(chave, sizeof chave, "CFe35%s%s59900004019%06d%06d%d", hoje.substr(2, 4).c_str(), "11111111000191",
                numero, (numero * 7919) % 1000000, numero % 10);
  return chave;
}

std::string status(int sessao) {
  satsim::Estado &e = estado();
  // The 26 defaults fill answer fields 2 to 27: the last CF-e's key goes in field 20 (empty when
  // there is none), and fields 17, 23 and 24 take the clock.
  std::vector<std::string> campos = {"Resposta com Sucesso.", "", "",
                                     "900004019", "DHCP", "192.168.0.10", "00:11:22:33:44:55", "255.255.255.0",
                                     "192.168.0.1", "8.8.8.8", "8.8.4.4", "CONECTADO", "ALTO", "4 GB", "1 MB",
                                     satsim::agora(), "01.00.00", "00.07",
                                     e.cfes.empty() ? std::string() : e.cfes.back().chave, "000000", "000000",
                                     satsim::agora(), satsim::agora(), "20250101", "20300101", "0"};
  // Fields counted from 0 as in the answer: the session and EEEEE come first.
  for (const auto &[indice, valor] : e.campos_status) {
    // Fields 0 and 1 are written by resposta itself, so a test override there is ignored.
    if (indice < 2) continue;
    const size_t i = static_cast<size_t>(indice - 2);
    // An index past the defaults grows the list with empty fields: index 30 gives i 28, so campos
    // has 29 entries and the answer 31 fields.
    if (i >= campos.size()) campos.resize(i + 1);
    campos[i] = valor;
  }
  return resposta(sessao, 10000, campos);
}

char *consulta_status(const char *funcao, int sessao, const char *codigo) {
  return Chamada(funcao, sessao).responde([&] {
    // A wrong code answers 10001 and never reaches the status fields.
    if (!codigo_confere(codigo)) return resposta(sessao, 10001, {kCodigoInvalido, "", ""});
    return status(sessao);
  });
}

char *versao(const char *funcao) {
  // The answer is not kept for a session. The null version is applied only after the call, so the
  // call is still journaled and counted, and the buffer holds the empty version text.
  char *r = Chamada(funcao, 0).responde([] { return estado().versao; }, false);
  return estado().versao_nula ? nullptr : r;
}

}  // namespace

extern "C" {

// No current code is checked: any text, "" from a null pointer included, becomes the activation
// code; subComando and cUF only reach the journal line.
char *AtivarSAT(int numeroSessao, int subComando, const char *codigoDeAtivacao, const char *CNPJ, int cUF) {
  (void)CNPJ;
  return Chamada("AtivarSAT", numeroSessao).numero(subComando).numero(cUF).responde([&] {
    estado().codigo = texto(codigoDeAtivacao);
    return resposta(numeroSessao, 4000, {"Ativado corretamente", "", "", ""});
  });
}

char *ComunicarCertificadoICPBRASIL(int numeroSessao, const char *codigoDeAtivacao, const char *certificado) {
  (void)certificado;
  // The certificate is ignored; only the activation code decides between 5000 and 5001.
  return simples("ComunicarCertificadoICPBRASIL", numeroSessao, codigoDeAtivacao, 5000,
                 "Certificado transmitido com sucesso");
}

char *EnviarDadosVenda(int numeroSessao, const char *codigoDeAtivacao, const char *dadosVenda) {
  // Stored before the call frame, so the text is kept even when a fault skips the work or the sale
  // is refused.
  estado().ultimos_dados = texto(dadosVenda);
  return Chamada("EnviarDadosVenda", numeroSessao).responde([&] {
    satsim::Estado &e = estado();
    const std::string xml = texto(dadosVenda);
    auto recusa = [&](int codigo, const char *mensagem) {
      return resposta(numeroSessao, codigo, {"1999", mensagem, "", ""});
    };
    // Checks run in this order, so a wrong code answers 6001 even on a blocked device or with a
    // text that is not a CF-e.
    if (!codigo_confere(codigoDeAtivacao)) return recusa(6001, kCodigoInvalido);
    if (e.bloqueado) return recusa(6006, "SAT bloqueado pelo contribuinte");
    if (!parece_cfe(xml)) return recusa(6010, kConteudoInvalido);
    // The signature must equal the associated one exactly; a missing <signAC> reads as "" and is
    // refused unless the association is also empty.
    if (elemento(xml, "signAC") != e.assinatura) return recusa(6004, "Vincula\xe7\xe3o do AC n\xe3o confere");
    satsim::Cfe cfe;
    cfe.xml = xml;
    // Numbers start at 1 and follow the list's size, cancelled CF-e included, so the third sale
    // gets number 3.
    cfe.numero = static_cast<int>(e.cfes.size()) + 1;
    cfe.chave = nova_chave(cfe.numero);
    cfe.valor = elemento(xml, "vCFe");
    if (cfe.valor.empty()) cfe.valor = "0.00";
    e.cfes.push_back(cfe);
    // Only a successful sale moves this. The frame then keeps this answer under the same session,
    // which ConsultarUltimaSessaoFiscal returns; a session 0 answer is not kept.
    e.ultima_sessao_fiscal = numeroSessao;
    return resposta(numeroSessao, 6000,
                    {"0000", "Emitido com sucesso + conte\xfa" "do notas.", "", "", satsim::base64(xml),
                     satsim::agora(), cfe.chave, cfe.valor, "", "QRCODE"});
  });
}

char *CancelarUltimaVenda(int numeroSessao, const char *codigoDeAtivacao, const char *chave,
                          const char *dadosCancelamento) {
  estado().ultimos_dados = texto(dadosCancelamento);
  return Chamada("CancelarUltimaVenda", numeroSessao).responde([&] {
    satsim::Estado &e = estado();
    const std::string xml = texto(dadosCancelamento);
    auto recusa = [&](int codigo, const char *mensagem) {
      return resposta(numeroSessao, codigo, {"1999", mensagem, "", ""});
    };
    if (!codigo_confere(codigoDeAtivacao)) return recusa(7001, kCodigoInvalido);
    if (e.bloqueado) return recusa(7006, "SAT bloqueado pelo contribuinte");
    // Only the last CF-e can be cancelled, only once, and only with its exact key; a device with
    // no CF-e also answers 7007.
    if (e.cfes.empty() || e.cfes.back().cancelado || e.cfes.back().chave != texto(chave))
      return recusa(7007, "Chave de acesso do CF-e a ser cancelado inv\xe1lida");
    // The content and signature checks run on the cancellation text, after the key check.
    if (!parece_cfe(xml)) return recusa(7010, kConteudoInvalido);
    if (elemento(xml, "signAC") != e.assinatura) return recusa(7004, "Vincula\xe7\xe3o do AC n\xe3o confere");
    e.cfes.back().cancelado = true;
    e.ultima_sessao_fiscal = numeroSessao;
    return resposta(numeroSessao, 7000,
                    {"0000", "Cupom cancelado com sucesso + conte\xfa" "do CF-e-SAT cancelado.", "", "",
                     satsim::base64(xml), satsim::agora(), e.cfes.back().chave, e.cfes.back().valor, "", "QRCODE"});
  });
}

char *ConsultarSAT(int numeroSessao) {
  // No activation code is checked: unless a fault is queued, it always answers 8000.
  return Chamada("ConsultarSAT", numeroSessao).responde([&] {
    return resposta(numeroSessao, 8000, {"SAT em opera\xe7\xe3o", "", ""});
  });
}

char *TesteFimAFim(int numeroSessao, const char *codigoDeAtivacao, const char *dadosVenda) {
  estado().ultimos_dados = texto(dadosVenda);
  // Nothing is emitted: no CF-e is added and the last fiscal session stays, though the answer is
  // still kept under its session.
  return Chamada("TesteFimAFim", numeroSessao).responde([&] {
    const std::string xml = texto(dadosVenda);
    if (!codigo_confere(codigoDeAtivacao)) return resposta(numeroSessao, 9001, {kCodigoInvalido, "", ""});
    if (!parece_cfe(xml)) return resposta(numeroSessao, 9004, {kConteudoInvalido, "", ""});
    return resposta(numeroSessao, 9000,
                    {"Emitido com sucesso", "", "", satsim::base64(xml), satsim::agora(), "", ""});
  });
}

char *ConsultarStatusOperacional(int numeroSessao, const char *codigoDeAtivacao) {
  return consulta_status("ConsultarStatusOperacional", numeroSessao, codigoDeAtivacao);
}

char *ConsultarStatusOperacionalMFE(int numeroSessao, const char *codigoDeAtivacao) {
  return consulta_status("ConsultarStatusOperacionalMFE", numeroSessao, codigoDeAtivacao);
}

char *ConsultarNumeroSessao(int numeroSessao, const char *codigoDeAtivacao, int cNumeroDeSessao) {
  // The answer is not kept (false below), so querying one's own session number cannot overwrite
  // the stored answer; the stored text comes back as given, carrying its original session number.
  return Chamada("ConsultarNumeroSessao", numeroSessao)
      .numero(cNumeroDeSessao)
      .responde(
          [&] {
            if (!codigo_confere(codigoDeAtivacao))
              return resposta(numeroSessao, 11001, {kCodigoInvalido, "", ""});
            const auto it = estado().sessoes.find(cNumeroDeSessao);
            if (it == estado().sessoes.end()) return resposta(numeroSessao, 11003, {"Sess\xe3o n\xe3o existe", "", ""});
            return it->second;
          },
          false);
}

char *ConfigurarInterfaceDeRede(int numeroSessao, const char *codigoDeAtivacao, const char *dadosConfiguracao) {
  (void)dadosConfiguracao;
  // The configuration text is ignored; the MFE variant answers with the same 12000 family.
  return simples("ConfigurarInterfaceDeRede", numeroSessao, codigoDeAtivacao, 12000, "Rede Configurada com Sucesso");
}

char *ConfigurarInterfaceDeRedeMFE(int numeroSessao, const char *codigoDeAtivacao, const char *dadosConfiguracao) {
  (void)dadosConfiguracao;
  return simples("ConfigurarInterfaceDeRedeMFE", numeroSessao, codigoDeAtivacao, 12000,
                 "Rede Configurada com Sucesso");
}

char *AssociarAssinatura(int numeroSessao, const char *codigoDeAtivacao, const char *CNPJvalue,
                         const char *assinaturaCNPJs) {
  (void)CNPJvalue;
  return Chamada("AssociarAssinatura", numeroSessao).responde([&] {
    if (!codigo_confere(codigoDeAtivacao)) return resposta(numeroSessao, 13001, {kCodigoInvalido, "", ""});
    // Any text, "" included, becomes the signature that EnviarDadosVenda and CancelarUltimaVenda
    // compare with <signAC>.
    estado().assinatura = texto(assinaturaCNPJs);
    return resposta(numeroSessao, 13000, {"Assinatura do AC Registrada", "", ""});
  });
}

char *AtualizarSoftwareSAT(int numeroSessao, const char *codigoDeAtivacao) {
  return simples("AtualizarSoftwareSAT", numeroSessao, codigoDeAtivacao, 14000, "Software Atualizado com Sucesso");
}

// The copy of the library that lacks a function goes without this one.
#ifndef SATSIM_SEM_EXTRAIR_LOGS
char *ExtrairLogs(int numeroSessao, const char *codigoDeAtivacao) {
  return Chamada("ExtrairLogs", numeroSessao).responde([&] {
    if (!codigo_confere(codigoDeAtivacao)) return resposta(numeroSessao, 15001, {kCodigoInvalido, "", ""});
    return resposta(numeroSessao, 15000, {"Transfer\xea" "ncia completa", "", "", satsim::base64("log do SAT\n")});
  });
}
#endif

char *BloquearSAT(int numeroSessao, const char *codigoDeAtivacao) {
  return Chamada("BloquearSAT", numeroSessao).responde([&] {
    if (!codigo_confere(codigoDeAtivacao)) return resposta(numeroSessao, 16001, {kCodigoInvalido, "", ""});
    // The block is checked only by sales and cancellations; the other functions keep answering.
    estado().bloqueado = true;
    return resposta(numeroSessao, 16000, {"Equipamento SAT bloqueado com sucesso.", "", ""});
  });
}

char *DesbloquearSAT(int numeroSessao, const char *codigoDeAtivacao) {
  return Chamada("DesbloquearSAT", numeroSessao).responde([&] {
    if (!codigo_confere(codigoDeAtivacao)) return resposta(numeroSessao, 17001, {kCodigoInvalido, "", ""});
    estado().bloqueado = false;
    return resposta(numeroSessao, 17000, {"Equipamento SAT desbloqueado com sucesso.", "", ""});
  });
}

char *TrocarCodigoDeAtivacao(int numeroSessao, const char *codigoDeAtivacao, int opcao, const char *novoCodigo,
                             const char *confNovoCodigo) {
  return Chamada("TrocarCodigoDeAtivacao", numeroSessao).numero(opcao).responde([&] {
    // Only option 1 checks the current code; any other option goes straight to the new code.
    if (opcao == 1 && !codigo_confere(codigoDeAtivacao))
      return resposta(numeroSessao, 18001, {kCodigoInvalido, "", ""});
    // The null checks come first so the std::string is never built from null; a mismatch or an
    // empty new code answers 18002 and keeps the old code.
    if (novoCodigo == nullptr || confNovoCodigo == nullptr || std::string(novoCodigo) != confNovoCodigo ||
        novoCodigo[0] == '\0')
      return resposta(numeroSessao, 18002, {"C\xf3" "digo de ativa\xe7\xe3o novo n\xe3o confere", "", ""});
    estado().codigo = novoCodigo;
    return resposta(numeroSessao, 18000, {"C\xf3" "digo de ativa\xe7\xe3o alterado com sucesso.", "", ""});
  });
}

char *ConsultarUltimaSessaoFiscal(int numeroSessao, const char *codigoDeAtivacao) {
  return Chamada("ConsultarUltimaSessaoFiscal", numeroSessao)
      .responde(
          [&] {
            if (!codigo_confere(codigoDeAtivacao))
              return resposta(numeroSessao, 19001, {kCodigoInvalido, "", ""});
            // With no sale yet this looks up session 0, which is never stored, so the answer is
            // 19003.
            const auto it = estado().sessoes.find(estado().ultima_sessao_fiscal);
            if (it == estado().sessoes.end())
              return resposta(numeroSessao, 19003, {"Nenhuma sess\xe3o fiscal", "", ""});
            return it->second;
          },
          false);
}

char *VersaoLib(void) { return versao("VersaoLib"); }

char *VersaoDLL(void) { return versao("VersaoDLL"); }

char *CodigoErro(int codigo) {
  // The answer is only "Erro " and the number, with no session or EEEEE fields.
  return Chamada("CodigoErro", 0).numero(codigo).responde(
      [&] { return "Erro " + std::to_string(codigo); }, false);
}

}  // extern "C"
