// ZSoapServer, the SOAP 1.1 server on a ZWebServer: port types with their method handlers and WSDL, the
// registry of service instances (ZWebService) with their expiry, and the dispatch of calls.
#include "soapsrv_internal.h"

#include <cstdio>

// Source tag that sob_trava passes to the mutex request together with the caller's line.
#define ZSOAP_FONTE "ZSoapServer"

using pvsoapsrv::kLog;

namespace {

// Port used until ZSoapServer_setPorta changes it; the PORTA macro exists only after that setter
// is called, so a WSDL using it before then fails as an unknown macro.
constexpr int kPortaPadrao = 80;
// A method name taken from SOAPAction is cut at this many characters; the buffer has one more byte
// for the terminator.
constexpr size_t kMaxMetodo = 128;
// Longer macro names are cut to this length before lookup, so a 40-character name is looked up by
// its first 31 characters.
constexpr size_t kMaxMacro = 31;
// The expiry loop looks at the registry once a second, in steps short enough for a quick stop.
constexpr int kPassoExpiracaoMs = 50;
// 20 steps of 50 ms make the one-second visit, and a stop is seen within about 50 ms.
constexpr int kPassosPorVisita = 20;

// Opening of every call's reply, written before dispatch; chamada_soap closes Body and Envelope
// after responde, whether the body holds an answer or a fault. Its declared encoding matches
// kTipoXml.
const char kEnvelope[] =
    "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n"
    "<SOAP-ENV:Envelope SOAP-ENV:encodingStyle=\"http://schemas.xmlsoap.org/soap/encoding/\" "
    "xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/envelope/\" "
    "xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\" "
    "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
    "xmlns:SOAP-ENC=\"http://schemas.xmlsoap.org/soap/encoding/\">"
    "<SOAP-ENV:Body>";
const char kTipoXml[] = "text/xml; charset=ISO-8859-1";

// Runs corpo holding the server's registry mutex, and gives the mutex back on both paths.
template <typename F>
void sob_trava(ZSoapServer *s, F corpo) {
    ZObMutex_requisita0(s->mutex, ZSOAP_FONTE, __LINE__);
    ZContextoTry t;
    ZTRY(t) { corpo(); }
    ZContextoTry_voltaContexto(&t);
    ZObMutex_libera(s->mutex);
    ZContextoTry_finaliza(&t);
}

// A zero result from the dictionary is taken as an allocation failure and raised as ZExc.
void guarda_header(ZMensagemHttp *m, const char *chave, const char *valor) {
    if (ZDIC_guarda(m->header, chave, valor) == 0) ZSOAP_THROW(ZExc_rtti, "Falha alocando mem\xF3ria.");
}

// ---- classes ----

void servico_destroi(void *eu) {
    // The destructor unregisters the instance from the server it names. solta and derruba remove
    // it first, so the removal done here then finds nothing.
    ZWebService *w = static_cast<ZWebService *>(eu);
    if (w->soapServer != nullptr) ZSoapServer_removeServico(w->soapServer, w);
    w->soapServer = nullptr;
}

// The handler map of a port type maps method names to ZTratadorSoap function pointers stored as
// void*.
void porttype_constroi(void *eu) { ZalocaObjeto(&static_cast<ZPortType *>(eu)->tratadores, ZMapa_rtti); }

void porttype_destroi(void *eu) {
    ZPortType *p = static_cast<ZPortType *>(eu);
    ZliberaObjeto(p->tratadores);
    p->tratadores = nullptr;
}

// Builds the port-type map, the service set, the registry mutex and the macro dictionary; a null
// dictionary is raised as an allocation failure.
void servidor_constroi(void *eu) {
    ZSoapServer *s = static_cast<ZSoapServer *>(eu);
    s->porta = kPortaPadrao;
    ZalocaObjeto(&s->portTypes, ZMapaQueDestroi_rtti);
    ZalocaObjeto(&s->servicos, ZSetQueDestroi_rtti);
    ZalocaObjeto(&s->mutex, ZObMutex_rtti);
    s->macros = ZDIC_constroi();
    if (s->macros == nullptr) ZSOAP_THROW(ZExc_rtti, "Falha alocando mem\xF3ria.");
}

void tratador_soap(void *contexto, const char *alvo, ZMensagemHttp *requisicao, ZMensagemHttp *resposta);

void servidor_destroi(void *eu) {
    ZSoapServer *s = static_cast<ZSoapServer *>(eu);
    // The expiry thread stops first and the saved handler goes back on the web server, so no
    // further visit or request reaches this server while it is torn down.
    ZSoapServer_stopImpl(&s->thread);
    if (s->webServer != nullptr) {
        if (s->tratadorSalvo.funcao != nullptr)
            ZWebServer_setTratador(s->webServer, s->tratadorSalvo.contexto, s->tratadorSalvo.funcao);
        ZliberaObjeto(s->webServer);  // waits for the connections still being served
        s->webServer = nullptr;
    }
    // Each instance's own removal finds no registry any more.
    ZSet *servicos = s->servicos;
    s->servicos = nullptr;
    ZliberaObjeto(servicos);
    ZliberaObjeto(s->portTypes);
    // The mutex is freed only after the services: their destructors still lock it through
    // ZSoapServer_removeServico.
    ZliberaObjeto(s->mutex);
    ZDIC_destroi(s->macros);
    ZliberaMemoria(s->diretorioBase);
    s->portTypes = nullptr;
    s->mutex = nullptr;
    s->macros = nullptr;
    s->diretorioBase = nullptr;
}

// ---- calls on instances: every call holds the instance; the last one destroys an instance taken out ----

// The instance named by the parameter node's "eu", held for the call.
ZWebService *adquire(ZSoapServer *s, ZNo *parametros) {
    // Precondition: parametros has an "eu" child with a value, which despacha checks before
    // calling.
    const char *texto = ZNo_getFilho(parametros, "eu", 0)->valor;
    void *p = nullptr;
    // The text is read as three whitespace-separated fields, the third a pointer; if that fails,
    // ZNo_getPtr parses it and raises the error.
    if (std::sscanf(texto, "%*s %*u %p", &p) != 1) p = ZNo_getPtr(parametros, "eu");  // throws what is wrong
    ZWebService *volatile w = nullptr;
    sob_trava(s, [&] {
        // p is only compared with the registry's members and is not dereferenced until it is found
        // there.
        if (s->servicos == nullptr || ZSet_tem(s->servicos, p) == 0)
            ZSOAP_THROW(ZExcSoap_rtti, "Servi\xE7o n\xE3o consta da lista de servi\xE7os ativos.");
        w = static_cast<ZWebService *>(ZNo_getPtr(parametros, "eu"));
        // The call count, raised under the lock, keeps derruba from destroying the instance while
        // this call runs; the deadline is pushed back too.
        ++w->chamadas;
        ZWebService_protelaDerrubada(w);
    });
    return w;
}

void solta(ZSoapServer *s, ZWebService *w) {
    volatile bool destroi = false;
    sob_trava(s, [&] {
        // Example: two calls run on w when "destroi" arrives, so derruba only marks it; the first
        // solta brings chamadas to 1 and returns, and the second brings it to 0, removes and
        // destroys it.
        if (--w->chamadas > 0 || w->destruirAoFim == 0) return;
        // Out of the registry before the lock goes: nobody may find it while it is destroyed.
        if (s->servicos != nullptr) ZSet_remove(s->servicos, w);
        destroi = true;
    });
    // ZliberaObjeto runs outside the lock, because the destructor locks the mutex again through
    // ZSoapServer_removeServico.
    if (destroi) ZliberaObjeto(w);
}

// Takes an instance out of the registry; it is destroyed now, or by the end of the last call on it.
void derruba(ZSoapServer *s, ZWebService *w) {
    volatile bool destroi = false;
    sob_trava(s, [&] {
        if (s->servicos != nullptr) ZSet_remove(s->servicos, w);
        w->destruirAoFim = 1;
        // With no call running, the instance is destroyed at once; otherwise the last solta
        // destroys it.
        destroi = w->chamadas <= 0;
    });
    if (destroi) ZliberaObjeto(w);
}

// ---- dispatch ----

void despacha(ZSoapServer *s, const char *nomePortType, const char *metodo, ZStream *entrada, ZStream *saida,
              ZWebService *instancia, bool prefixo);

// Handles the built-in "invoca": the "metodo" parameter names the inner method, and the optional
// "param" value is wrapped in a param element as the inner call's XML input.
void invoca(ZSoapServer *s, const char *nomePortType, ZNo *parametros, ZNo *resposta, ZWebService *instancia) {
    const char *interno = ZNo_getString(parametros, "metodo");
    ZStream *volatile entrada = nullptr;
    ZStream *volatile saida = nullptr;
    ZContextoTry t;
    ZTRY(t) {
        ZNo *param = ZNo_getFilho(parametros, "param", 0);
        if (param != nullptr) {
            ZalocaObjeto((void *)&entrada, ZStream_rtti);
            ZStream_printf(entrada, "<param>%s</param>", ZNo_getStringVal(param));
        }
        ZalocaObjeto((void *)&saida, ZStream_rtti);
        // The instance is passed on, so the inner dispatch neither acquires it again nor releases
        // it. The inner reply is unprefixed.
        despacha(s, nomePortType, interno, entrada, saida, instancia, false);
        const char *texto = ZStream_str(saida);
        // The inner method's whole response element, as text, becomes the outer reply's "return"
        // string; it is empty if nothing was written.
        ZNo_setString(resposta, "return", texto != nullptr ? texto : "");
    }
    ZContextoTry_voltaContexto(&t);
    ZliberaObjeto(entrada);
    ZliberaObjeto(saida);
    ZContextoTry_finaliza(&t);
}

// Skips an XML declaration so the parser starts at the first element. Only text starting with
// exactly "<?xml " is skipped: leading whitespace leaves the stream as it is.
void pula_prologo(ZStream *entrada) {
    const char *texto = ZStream_str(entrada);
    if (texto == nullptr || std::strncmp(texto, "<?xml ", 6) != 0) return;
    while (ZStream_get(entrada) != '>') {
    }
}

void despacha(ZSoapServer *s, const char *nomePortType, const char *metodo, ZStream *entrada, ZStream *saida,
              ZWebService *instancia, bool prefixo) {
    ZNo *volatile resposta = nullptr;
    ZNo *volatile arvore = nullptr;
    ZSoapParser *volatile leitor = nullptr;
    ZStream *volatile texto = nullptr;
    // servico starts as the caller's instance, and segura marks a hold taken here (by adquire or a
    // temporary instance) that cleanup must release.
    ZWebService *volatile servico = instancia;
    volatile bool segura = false;
    ZContextoTry t;
    ZTRY(t) {
        ZalocaObjeto((void *)&resposta, ZNo_rtti);
        ZNo *parametros = nullptr;
        if (entrada != nullptr) {
            pula_prologo(entrada);
            ZalocaObjeto((void *)&leitor, ZSoapParser_rtti);
            ZNo *lido = nullptr;
            // The parameters are the Body child, or the root if there is none, then the child
            // named after the method if present. For example, Envelope, Body and soma give the
            // soma node.
            ZSoapParser_leNo(leitor, &lido, entrada);
            arvore = lido;
            if (lido != nullptr) {
                ZNo *corpo = ZNo_getFilho(lido, "Body", 0);
                parametros = corpo != nullptr ? corpo : lido;
                ZNo *doMetodo = ZNo_getFilho(parametros, metodo, 0);
                if (doMetodo != nullptr) parametros = doMetodo;
                ZNo_corrigeMaps(parametros);
            }
        }
        // An instance comes from "eu" only when the caller gave none; a missing or valueless "eu"
        // makes a call without an instance.
        if (servico == nullptr && parametros != nullptr) {
            ZNo *eu = ZNo_getFilho(parametros, "eu", 0);
            if (eu != nullptr && eu->valor != nullptr) {
                servico = adquire(s, parametros);
                segura = true;
            }
        }
        ZPortType *pt = nullptr;
        // The instance's own runtime type name picks the port type first, so its handlers win over
        // the port type named by the URL; the URL name is the fallback.
        if (servico != nullptr) pt = ZSoapServer_recuperaPortType(s, servico->ob.rtti->nome);
        if (pt == nullptr) pt = ZSoapServer_recuperaPortType(s, nomePortType);
        if (pt == nullptr) {
            ZContextoTry_printf("nome: %s. ", nomePortType);
            ZSOAP_THROW(ZExcSoap_rtti, "PortType desconhecido.");
        }
        // A registered handler takes precedence, even over one named constroi, destroi or invoca.
        ZTratadorSoap tratador = ZPortType_obtemTratador(pt, metodo);
        if (tratador != nullptr) {
            if (servico != nullptr) {
                ZWebService_protelaDerrubada(servico);
            } else {
                // A call without an instance runs on one made for it and destroyed after it.
                ZWebService *temporario = nullptr;
                // The temporary instance is registered through ZWebService_setSoapServer, counted
                // as one call and marked for destruction, so the solta in cleanup destroys it.
                ZPortType_constroiObjeto(pt, &temporario);
                servico = temporario;
                ZWebService_setSoapServer(temporario, s);
                sob_trava(s, [&] {
                    ++temporario->chamadas;
                    temporario->destruirAoFim = 1;
                });
                segura = true;
            }
            tratador(servico, parametros, resposta);
        } else if (std::strcmp(metodo, "constroi") == 0) {
            ZWebService *novo = nullptr;
            ZPortType_constroiObjeto(pt, &novo);
            ZWebService_setSoapServer(novo, s);
            ZNo_setPtr(resposta, "return", novo);
        } else if (std::strcmp(metodo, "destroi") == 0) {
            // An acquired instance has chamadas of at least 1 here, so derruba only marks it and
            // the solta in cleanup destroys it. Without "eu", nothing happens.
            if (servico != nullptr) derruba(s, servico);
        } else if (std::strcmp(metodo, "invoca") == 0) {
            invoca(s, nomePortType, parametros, resposta, servico);
        } else {
            ZContextoTry_printf("nome: %s. ", metodo);
            ZSOAP_THROW(ZExcSoap_rtti, "M\xE9todo desconhecido.");
        }
        // The reply is built in its own stream and appended only after everything succeeded, so a
        // raised exception leaves no partial answer in saida before the fault.
        ZalocaObjeto((void *)&texto, ZStream_rtti);
        // A top-level call wraps the response in an ns1-prefixed element whose urn namespace is
        // the port type's name; an inner invoca call uses a plain element.
        if (prefixo) {
            ZStream_printf(texto, "<ns1:%sResponse xmlns:ns1=\"urn:%s\">", metodo, nomePortType);
            ZNo_setPrefixo(resposta, "ns1");
            ZNo_gravaEm(resposta, texto);
            ZStream_printf(texto, "</ns1:%sResponse>", metodo);
        } else {
            ZStream_printf(texto, "<%sResponse>", metodo);
            ZNo_gravaEm(resposta, texto);
            ZStream_printf(texto, "</%sResponse>", metodo);
        }
        ZStream_append(saida, texto);
    }
    ZContextoTry_voltaContexto(&t);
    // The hold is released on both paths, before the parse tree, the response node and the streams
    // are freed.
    if (segura) pvsoapsrv::limpa_guardando_excecao([&] { solta(s, servico); });
    ZliberaObjeto(arvore);
    ZliberaObjeto(resposta);
    ZliberaObjeto(leitor);
    ZliberaObjeto(texto);
    ZContextoTry_finaliza(&t);
}

// The fault of a call: the exception's description, accents removed, as XML text. Its call-stack lines (the
// libraries' paths and addresses) go to the log only, never to the caller.
void escreve_falha(ZStream *corpo) {
    ZStream *volatile descricao = nullptr;
    ZStream *volatile plano = nullptr;
    ZContextoTry t;
    ZTRY(t) {
        ZalocaObjeto((void *)&descricao, ZStream_rtti);
        ZalocaObjeto((void *)&plano, ZStream_rtti);
        ZExc_descreve_no_log();
        ZExc_descreveEmStream(descricao);
        char *texto = ZStream_str(descricao);
        // Everything after the first newline is dropped, and the newline itself is kept, so
        // "msg\nstack" becomes "msg\n".
        if (char *fim = std::strchr(texto, '\n')) fim[1] = '\0';
        ZStream_putTirandoAcentos(plano, texto);
        // Every fault is sent with faultcode Client, whatever raised it.
        ZStream_puts(corpo, "<SOAP-ENV:Fault><faultcode>SOAP-ENV:Client</faultcode><faultstring>");
        pvsoapsrv::escreve_escapado(corpo, ZStream_str(plano));
        ZStream_puts(corpo, "</faultstring><faultactor/></SOAP-ENV:Fault>");
    }
    ZContextoTry_voltaContexto(&t);
    ZliberaObjeto(descricao);
    ZliberaObjeto(plano);
    ZContextoTry_finaliza(&t);
}

// The body of a call's envelope: the answer, or the fault of whatever the dispatch raised.
void responde(ZSoapServer *s, const char *nomePortType, const char *metodo, ZStream *entrada, ZMensagemHttp *resposta) {
    ZContextoTry t;
    ZTRY(t) {
        // The status line is written before dispatch, so a fault also goes out with 200 OK.
        ZStream_puts(resposta->primeiraLinha, "200 OK");
        despacha(s, nomePortType, metodo, entrada, resposta->body, nullptr, true);
    }
    ZCATCH(t, ZExc_rtti) { escreve_falha(resposta->body); }
    ZTRY_FIM(t);
}

void chamada_soap(ZSoapServer *s, const char *alvo, const char *acao, ZMensagemHttp *requisicao,
                  ZMensagemHttp *resposta) {
    guarda_header(resposta, "Content-Type", kTipoXml);
    // The port type is the last path segment of the target, so "/soap/Calc" gives "Calc".
    const char *barra = std::strrchr(alvo, '/');
    const char *nomePortType = barra != nullptr ? barra + 1 : alvo;
    // A SOAPAction without '#' raises here, before responde, so it leaves tratador_soap instead of
    // becoming a SOAP fault.
    const char *cerquilha = std::strchr(acao, '#');
    if (cerquilha == nullptr)
        ZSOAP_THROW(ZExcSoap_rtti, "Entrada do Header de requisi\xE7\xE3o SOAPAction mal formada.");
    char metodo[kMaxMetodo + 1];
    size_t n = 0;
    // The method runs from after '#' to a quote or the end, so the quoted action "urn:Calc#soma"
    // gives "soma".
    for (const char *p = cerquilha + 1; *p != '\0' && *p != '"' && n < kMaxMetodo; ++p) metodo[n++] = *p;
    metodo[n] = '\0';
    ZStream_puts(resposta->body, kEnvelope);
    // An empty request body makes entrada null, and dispatch then runs without parameters.
    ZStream *entrada = ZStream_str(requisicao->body) != nullptr ? requisicao->body : nullptr;
    responde(s, nomePortType, metodo, entrada, resposta);
    ZStream_puts(resposta->body, "</SOAP-ENV:Body></SOAP-ENV:Envelope>");
}

// Writes the port type's WSDL, first through ZStream_putExpandindo, then with every $(name)
// replaced. A name starting with '*' reads that request header; other names read the server's
// macros.
void escreve_wsdl(ZSoapServer *s, ZPortType *pt, ZMensagemHttp *requisicao, ZStream *saida) {
    ZStream *volatile expandido = nullptr;
    ZContextoTry t;
    ZTRY(t) {
        ZalocaObjeto((void *)&expandido, ZStream_rtti);
        if (pt->wsdl != nullptr) ZStream_putExpandindo(expandido, pt->wsdl);
        const char *p = ZStream_str(expandido);
        if (p == nullptr) p = "";
        // Example: "port $(PORTA)" writes "port " then the PORTA macro's text; "$(*Host)" writes
        // the Host header escaped. A missing ')' or an unknown name raises.
        for (;;) {
            const char *macro = std::strstr(p, "$(");
            if (macro == nullptr) {
                ZStream_puts(saida, p);
                break;
            }
            ZStream_putBloco(saida, p, static_cast<unsigned int>(macro - p));
            const char *fim = std::strchr(macro + 2, ')');
            if (fim == nullptr) ZSOAP_THROW(ZExcSoap_rtti, "Faltou fechar a macro em WSDL.");
            char nome[kMaxMacro + 1];
            size_t n = static_cast<size_t>(fim - (macro + 2));
            if (n > kMaxMacro) n = kMaxMacro;
            std::memcpy(nome, macro + 2, n);
            nome[n] = '\0';
            const bool do_cliente = nome[0] == '*';
            const char *valor = do_cliente ? ZDIC_recupera(requisicao->header, nome + 1)
                                           : ZDIC_recupera(s->macros, nome);
            if (valor == nullptr) {
                ZContextoTry_printf("nome: %s. ", nome);
                ZSOAP_THROW(ZExcSoap_rtti, "Macro desconhecida em WSDL.");
            }
            // A header field is the client's text, written as text (in an attribute of either quoting, too); the
            // server's own macros go in as they were registered.
            if (do_cliente)
                pvsoapsrv::escreve_escapado(saida, valor, true);
            else
                ZStream_puts(saida, valor);
            p = fim + 1;
        }
    }
    ZContextoTry_voltaContexto(&t);
    ZliberaObjeto(expandido);
    ZContextoTry_finaliza(&t);
}

// Requests are routed in order: a SOAPAction header makes a call, a registered "/wsdl/<name>"
// target gets the WSDL, then the previously installed handler runs, and otherwise the reply is
// 404.
void tratador_soap(void *contexto, const char *alvo, ZMensagemHttp *requisicao, ZMensagemHttp *resposta) {
    ZSoapServer *s = static_cast<ZSoapServer *>(contexto);
    const char *acao = ZDIC_recupera(requisicao->header, "SOAPAction");
    if (acao != nullptr) {
        chamada_soap(s, alvo, acao, requisicao, resposta);
        return;
    }
    // "/wsdl/" may appear anywhere in the target, and everything after it is the name, so
    // "/x/wsdl/Calc?v" looks up "Calc?v".
    const char *wsdl = std::strstr(alvo, "/wsdl/");
    ZPortType *pt = wsdl != nullptr ? ZSoapServer_recuperaPortType(s, wsdl + 6) : nullptr;
    if (pt != nullptr) {
        escreve_wsdl(s, pt, requisicao, resposta->body);
        ZStream_puts(resposta->primeiraLinha, "200 OK");
        guarda_header(resposta, "Content-Type", kTipoXml);
        return;
    }
    // A WSDL target whose port type is not registered also falls through to here.
    if (s->tratadorSalvo.funcao != nullptr) {
        s->tratadorSalvo.funcao(s->tratadorSalvo.contexto, alvo, requisicao, resposta);
        return;
    }
    pvsoapsrv::responde_erro(resposta, 404, "Inexistente", alvo, "404 File not found.");
}

// Visits the registry once: instances past their deadline go.
void expira(ZSoapServer *s) {
    ZVetor *volatile vencidos = nullptr;
    sob_trava(s, [&] {
        // An empty registry returns without allocating the vector.
        if (s->servicos == nullptr || ZSet_tam(s->servicos) == 0) return;
        const long agora = pvsoapsrv::agora();
        ZalocaObjeto((void *)&vencidos, ZVetor_rtti);
        // Expired instances are collected first and removed after the walk, since derruba removes
        // from the set being walked.
        for (ZSetIt it = ZSet_inicio(s->servicos); it != ZSet_fim(s->servicos); ZSetIt_anda(&it)) {
            ZWebService *w = reinterpret_cast<ZWebService *>(*it);
            // A deadline of zero means the instance never expires.
            if (w->momentoLimite != 0 && w->momentoLimite < agora) ZVetor_poe(vencidos, w);
        }
        for (ZVetorIt it = ZVetor_inicio(vencidos); it != ZVetor_fim(vencidos); ZVetorIt_anda(&it)) {
            ZWebService *w = static_cast<ZWebService *>(*it);
            ZObLOG_masc_print(kLog, "ZSoapServer(eu=%p):servico %p expirou.", static_cast<void *>(s),
                              static_cast<void *>(w));
            derruba(s, w);
        }
    });
    ZliberaObjeto(vencidos);
}

}  // namespace

extern "C" {
// ZSoapServer is a thread type whose run, start and stop are the functions below; ZWebService has
// a destructor only.
const ZDefinicaoRttiThread ZSoapServer_definicaoRtti = {
    {ZObThread_rtti, "ZSoapServer", sizeof(ZSoapServer), servidor_constroi, servidor_destroi}, ZSoapServer_run,
    ZSoapServer_startImpl, ZSoapServer_stopImpl};
const ZDefinicaoRtti ZWebService_definicaoRtti = {ZOb_rtti, "ZWebService", sizeof(ZWebService), nullptr,
                                                 servico_destroi};
const ZDefinicaoRtti ZPortType_definicaoRtti = {ZOb_rtti, "ZPortType", sizeof(ZPortType), porttype_constroi,
                                               porttype_destroi};
}

const ZDefinicaoRtti *ZSoapServer_rtti(void) { return &ZSoapServer_definicaoRtti.rtti; }
const ZDefinicaoRtti *ZWebService_rtti(void) { return &ZWebService_definicaoRtti; }
const ZDefinicaoRtti *ZPortType_rtti(void) { return &ZPortType_definicaoRtti; }

// ---- ZSoapServer ----

ZPortType *ZSoapServer_registraPortType(ZSoapServer *s, const ZRegistroPortType *registro) {
    ZPortType *volatile pt = nullptr;
    ZContextoTry t;
    ZTRY(t) {
        ZalocaObjeto((void *)&pt, ZPortType_rtti);
        ZPortType_setWsdl(pt, registro->wsdl);
        ZPortType_setRttiDoServico(pt, registro->rttiDoServico);
        ZPortType_setGrupoDeRecursos(pt, registro->grupo);
        // The handler array ends at an entry with a null name; a null array registers no handlers.
        for (const ZTratadorDeMetodo *m = registro->tratadores; m != nullptr && m->nome != nullptr; ++m)
            ZPortType_registraTratador(pt, m->nome, m->tratador);
        // An existing port type of the same name is replaced: the new one is stored before the old
        // one is freed. On failure the new one is freed and the exception rethrown.
        ZPortType *velho = ZSoapServer_recuperaPortType(s, registro->nome);
        ZMapa_guarda(s->portTypes, registro->nome, pt);
        ZliberaObjeto(velho);
    }
    ZCATCH(t, ZExc_rtti) {
        ZliberaObjeto(pt);
        ZContextoTry_rethrow();
    }
    ZTRY_FIM(t);
    return pt;
}

ZPortType *ZSoapServer_recuperaPortType(ZSoapServer *s, const char *nome) {
    if (nome == nullptr) return nullptr;
    return static_cast<ZPortType *>(ZMapa_recupera(s->portTypes, nome));
}

void ZSoapServer_registraMacro(ZSoapServer *s, const char *nome, const char *valor) {
    // Storing a null value may return zero without being a failure.
    if (ZDIC_guarda(s->macros, nome, valor) == 0 && valor != nullptr)
        ZSOAP_THROW(ZExc_rtti, "Falha alocando mem\xF3ria.");
}

// Only the stored port changes; the web server receives it at the next start.
void ZSoapServer_setPorta(ZSoapServer *s, int porta) {
    s->porta = porta;
    char texto[16];
    std::snprintf(texto, sizeof texto, "%d", porta);
    // The decimal text, such as "8080" for 8080, becomes the PORTA macro; sixteen bytes hold any
    // int.
    ZSoapServer_registraMacro(s, "PORTA", texto);
}

void ZSoapServer_setDiretorioBase(ZSoapServer *s, const char *diretorio) {
    // A running web server gets the new directory now; ZSoapServer_startImpl applies it again at
    // each start.
    pvsoapsrv::troca_texto(&s->diretorioBase, diretorio);
    if (s->webServer != nullptr) ZWebServer_setDiretorioBase(s->webServer, s->diretorioBase);
}

ZGrupoDeRecursos *ZSoapServer_setGrupoDeRecursos(ZSoapServer *s, ZGrupoDeRecursos *g) {
    s->grupo = g;
    return g;
}

ZGrupoDeRecursos *ZSoapServer_getGrupoDeRecursos(ZSoapServer *s) { return s->grupo; }

void *ZSoapServer_setContexto(ZSoapServer *s, void *contexto) {
    s->contexto = contexto;
    return contexto;
}

void *ZSoapServer_getContexto(ZSoapServer *s) { return s->contexto; }

void ZSoapServer_registraServico(ZSoapServer *s, ZWebService *servico) {
    // The instance's destructor takes it out of the registry of the server it names.
    if (servico->soapServer != nullptr && servico->soapServer != s)
        ZSoapServer_removeServico(servico->soapServer, servico);
    servico->soapServer = s;
    // The deadline is reset under the lock, so an expiry visit never sees the instance registered
    // with an old deadline.
    sob_trava(s, [&] {
        if (s->servicos != nullptr) ZSet_poe(s->servicos, servico);
        ZWebService_protelaDerrubada(servico);
    });
}

// Returns ZSet_remove's result, or 0 once the registry is gone during destruction.
int ZSoapServer_removeServico(ZSoapServer *s, ZWebService *servico) {
    volatile int r = 0;
    sob_trava(s, [&] {
        if (s->servicos != nullptr) r = ZSet_remove(s->servicos, servico);
    });
    return r;
}

// Between visits the thread sleeps in short steps and checks after each one whether it should
// stop.
void ZSoapServer_run(ZObThread *t) {
    ZSoapServer *s = reinterpret_cast<ZSoapServer *>(t);
    while (ZObThread_isAlive(t)) {
        for (int i = 0; i < kPassosPorVisita && ZObThread_isAlive(t); ++i) pvsoapsrv::dorme_ms(kPassoExpiracaoMs);
        if (!ZObThread_isAlive(t)) break;
        // A failure of one visit (a service's destructor, say) is logged; the next visit comes all the same.
        ZContextoTry c;
        ZTRY(c) { expira(s); }
        ZCATCH(c, ZExc_rtti) { ZExc_descreve_no_log(); }
        ZTRY_FIM(c);
    }
}

void ZSoapServer_startImpl(ZObThread *t) {
    ZSoapServer *s = reinterpret_cast<ZSoapServer *>(t);
    // Starting a running server does nothing.
    if (ZObThread_isAlive(t)) return;
    // The web server is created once and kept across stops and starts; port and base directory are
    // applied again each time.
    if (s->webServer == nullptr) ZalocaObjeto(&s->webServer, ZWebServer_rtti);
    ZWebServer_setPorta(s->webServer, s->porta);
    ZWebServer_setDiretorioBase(s->webServer, s->diretorioBase);
    // Installed once: our own handler must never become the one we fall back to.
    if (s->webServer->tratador != tratador_soap)
        s->tratadorSalvo = ZWebServer_setTratador(s->webServer, s, tratador_soap);
    // The web server's thread starts before this server's expiry thread.
    ZObThread_start(&s->webServer->thread);
    ZObThread_startImpl(t);
}

void ZSoapServer_stopImpl(ZObThread *t) {
    ZSoapServer *s = reinterpret_cast<ZSoapServer *>(t);
    if (!ZObThread_isAlive(t)) return;
    if (s->webServer != nullptr) {
        // The previous handler goes back before the web thread stops. tratadorSalvo is kept, so
        // the next start installs tratador_soap again over that same handler.
        if (s->tratadorSalvo.funcao != nullptr)
            ZWebServer_setTratador(s->webServer, s->tratadorSalvo.contexto, s->tratadorSalvo.funcao);
        ZObThread_stop(&s->webServer->thread);
    }
    ZObThread_stopImpl(t);
}

// ---- ZWebService ----

void ZWebService_setSoapServer(ZWebService *w, ZSoapServer *s) {
    if (w->soapServer != nullptr && w->soapServer != s) ZSoapServer_removeServico(w->soapServer, w);
    w->soapServer = s;
    if (s != nullptr) ZSoapServer_registraServico(s, w);
}

ZSoapServer *ZWebService_getSoapServer(ZWebService *w) { return w->soapServer; }

// The deadline becomes now plus ZWEBSERVICE_VIDA, stored as an int.
void ZWebService_protelaDerrubada(ZWebService *w) {
    w->momentoLimite = static_cast<int>(pvsoapsrv::agora() + ZWEBSERVICE_VIDA);
}

// Zero exempts the instance from expiry.
int ZWebService_setMomentoLimite(ZWebService *w, int momento) {
    w->momentoLimite = momento;
    return momento;
}

int ZWebService_getMomentoLimite(ZWebService *w) { return w->momentoLimite; }

ZGrupoDeRecursos *ZWebService_setGrupoDeRecursos(ZWebService *w, ZGrupoDeRecursos *g) {
    w->grupo = g;
    return g;
}

// The instance's own group wins; otherwise the group is its server's, or null without a server.
ZGrupoDeRecursos *ZWebService_getGrupoDeRecursos(ZWebService *w) {
    if (w->grupo != nullptr) return w->grupo;
    return w->soapServer != nullptr ? w->soapServer->grupo : nullptr;
}

void ZWebService_retemRecurso(ZWebService *w, int recurso, ZRetentor *retentor, const char *arquivo, int linha) {
    ZRetentor_requisita0(retentor, ZWebService_getGrupoDeRecursos(w), recurso, arquivo, linha);
}

// ---- ZPortType ----

const void *ZPortType_setWsdl(ZPortType *p, const void *wsdl) {
    p->wsdl = wsdl;
    return wsdl;
}

const void *ZPortType_getWsdl(ZPortType *p) { return p->wsdl; }

void ZPortType_registraTratador(ZPortType *p, const char *metodo, ZTratadorSoap tratador) {
    ZMapa_guarda(p->tratadores, metodo, reinterpret_cast<void *>(tratador));
}

// A null method name finds no handler.
ZTratadorSoap ZPortType_obtemTratador(ZPortType *p, const char *metodo) {
    if (metodo == nullptr) return nullptr;
    return reinterpret_cast<ZTratadorSoap>(ZMapa_recupera(p->tratadores, metodo));
}

ZRtti ZPortType_setRttiDoServico(ZPortType *p, ZRtti rtti) {
    p->rttiDoServico = rtti;
    return rtti;
}

ZGrupoDeRecursos *ZPortType_setGrupoDeRecursos(ZPortType *p, ZGrupoDeRecursos *g) {
    p->grupo = g;
    return g;
}

// A new object of the port type's service type, or a plain ZWebService, is allocated only when
// *servico is null. The group is always set from the port type, even if that group is null.
void ZPortType_constroiObjeto(ZPortType *p, ZWebService **servico) {
    if (*servico == nullptr) ZalocaObjeto(servico, p->rttiDoServico != nullptr ? p->rttiDoServico : ZWebService_rtti);
    (*servico)->grupo = p->grupo;
}
