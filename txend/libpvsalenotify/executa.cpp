// The adapter's work: the configured systems, the request's common elements, the seven operations over the
// vendor library, and the answer document.
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "notifica.h"
#include "pvdict.h"
#include "pvsalenotify.h"

namespace notf {
namespace {

// Prefix of every failure text that mensagem builds, so a failing answer reads "ZNOTFTRN_executa()
// [ret=8]".
constexpr const char *kLugar = "ZNOTFTRN_executa()";
// Ceiling on MENSAGEM's length. The vendor part is appended only when the whole text stays within
// 200 characters, and the scratch buffer has 64 bytes over that.
constexpr size_t kMaxMensagem = 200;
// One slot per key, TIPO01 to TIPO03; it also sizes the table's array, so carrega_tabela adds at
// most this many systems.
constexpr int kSistemasMax = 3;
// The only system the adapter knows: the TradeVision library.
constexpr int kTradeVision = 1;

// One configured system: its type, where only kTradeVision is ever stored, and the decimal
// separator the library reported. The separator is '.' until GetDecimals says otherwise, and
// consulta_desconto rewrites the request's amounts with it.
struct Sistema {
    int tipo;
    char separador;
};

// The configured systems; empty while nothing is loaded. Constant-initialised.
struct Tabela {
    Sistema sistemas[kSistemasMax];
    // Count of filled entries. garante_tabela treats zero as "not loaded", so a failed load is
    // tried again at the next request.
    int quantos;
};
// Shared by every export: carrega_tabela empties it first and fills it only after every system
// answered, and ZNOTFTRN_finaliza clears it.
Tabela g_tabela = {};

// True only for a non-empty text of ASCII digits: "000" passes, while "" and "-1" fail, so signs,
// spaces and decimal marks are refused.
bool so_digitos(const char *t) {
    if (*t == '\0') return false;
    for (; *t != '\0'; ++t) {
        if (*t < '0' || *t > '9') return false;
    }
    return true;
}

// TradeVision_GetDllVersion and TradeVision_GetDecimals of one system: 0 or the code of the first failure.
int apresenta(Sistema &s) {
    const char *versao = nullptr;
    int rc = chama(Funcao::GetDllVersion, true, &versao);
    if (rc != 0) return rc;
    // The version is logged only when it is non-empty and shorter than 20 characters; an odd or
    // absent version does not stop the load.
    if (versao != nullptr && std::strlen(versao) < 20 && *versao != '\0') registra("libTradeVisionClient v%s", versao);
    const char *decimais = nullptr;
    rc = chama(Funcao::GetDecimals, true, &decimais);
    if (rc != 0) return rc;
    // Only the first character is kept, so "," makes ',' the separator. A null or empty answer
    // leaves the '.' set in carrega_tabela.
    if (decimais != nullptr && *decimais != '\0') {
        s.separador = decimais[0];
        registra("sinal separador=%c", s.separador);
    }
    return 0;
}

int carrega_tabela() {
    // Emptied first, so every early return below leaves no systems and the next ZNOTFTRN_executa
    // tries the load again.
    g_tabela = {};
    ZDIC *d = ZDIC_constroi();
    if (d == nullptr) return ZNOTFTRN_FALHA_CARGA;
    ZDIC_muda_opcoes(d, 1);
    char arquivo[32];
    // Formatting 0 this way yields "MVTFT000.CFG", opened by its bare name and so from the working
    // directory.
    std::snprintf(arquivo, sizeof arquivo, "MVTFT%03d.CFG", 0);
    Tabela t = {};
    // A missing, unreadable or empty file leaves t empty and ends in ZNOTFTRN_SEM_CONFIGURACAO
    // below.
    if (ZDIC_le_de_arquivo(d, arquivo) > 0) {
        for (int n = 1; n <= kSistemasMax; ++n) {
            char chave[16];
            std::snprintf(chave, sizeof chave, "TIPO%02d", n);
            const char *v = ZDIC_recupera(d, chave);
            // A key counts only when its whole value is digits equal to 1. "1" adds a system with
            // separator '.', while "2" or "1a" are skipped without an error.
            if (v != nullptr && so_digitos(v) && std::atoi(v) == kTradeVision) t.sistemas[t.quantos++] = {kTradeVision, '.'};
        }
    }
    // Destroyed before the library is touched, on every path after a successful construction.
    ZDIC_destroi(d);
    if (t.quantos == 0) return ZNOTFTRN_SEM_CONFIGURACAO;
    // For each system the library is opened and asked for its version and separator, in turn. The
    // first failure returns its code (2 when the library does not load) while g_tabela is still
    // empty.
    for (int i = 0; i < t.quantos; ++i) {
        registra("tipo=%d", t.sistemas[i].tipo);
        if (!abre()) return ZNOTFTRN_FALHA_CARGA;
        const int rc = apresenta(t.sistemas[i]);
        if (rc != 0) return rc;
    }
    // Published only here, after every system answered, so callers never see a half-loaded table.
    g_tabela = t;
    return 0;
}

// What an operation came to: the code, and the vendor function whose return the text quotes (or none).
struct Desfecho {
    // codigo is 0 for success or an adapter code. funcao and retorno are set only by falhou for a
    // vendor return that is not the success one, and mensagem then quotes them. elementos are the
    // answer's extra elements, in order.
    int codigo = 0;
    const char *funcao = nullptr;
    int retorno = 0;
    std::vector<std::pair<std::string, std::string>> elementos;
};

// Example: codigo 8 with funcao "TradeVision_ConsultaCPF()" and retorno 0 gives
// "ZNOTFTRN_executa() [ret=8] - TradeVision_ConsultaCPF() [ret=0]". Without funcao only the first
// part appears, as for a missing function (9) or a mismatched discount item.
std::string mensagem(const Desfecho &d) {
    if (d.codigo == 0) return "Sucesso";
    char texto[kMaxMensagem + 64];
    std::snprintf(texto, sizeof texto, "%s [ret=%d]", kLugar, d.codigo);
    std::string m = texto;
    if (d.funcao != nullptr) {
        std::snprintf(texto, sizeof texto, " - %s [ret=%d]", d.funcao, d.retorno);
        // The vendor part is added whole or not at all, never cut.
        if (m.size() + std::strlen(texto) <= kMaxMensagem) m += texto;
    }
    return m;
}

// A vendor call that failed in itself (its code), or whose return is not the success one (8 quoting it).
bool falhou(Desfecho &d, int rc, int retorno, bool sucesso, const char *funcao) {
    // The wrapper's own code wins over the vendor's return, which was not produced in that case,
    // and funcao stays null. Example codes are 1 for a refused argument, 2 when the library does
    // not load and 9 for a missing function.
    if (rc != 0) {
        d.codigo = rc;
        return true;
    }
    // Each caller passes its own test of success: ret == 1 for ConsultaCPF, ret > 0 for
    // ConsultaProdutos and ret == 0 for the others.
    if (sucesso) return false;
    d.codigo = ZNOTFTRN_FALHA_VENDEDOR;
    d.funcao = funcao;
    d.retorno = retorno;
    return true;
}

// The operation's request elements, read as UTF-8 into buffers of their sizes.
struct Leitura {
    std::vector<ZNOTFTRN_ITEM_LE> itens;
    std::vector<std::vector<char>> buffers;
    // Every buffer is created zero-filled before any item takes its address, and none is resized
    // afterwards, so the pointers in itens stay valid. Each size counts the terminator: by the
    // read-table test, a 4-byte buffer receives "123".
    Leitura(std::initializer_list<std::pair<const char *, int32_t>> campos) {
        for (const auto &c : campos) buffers.emplace_back(static_cast<size_t>(c.second), '\0');
        size_t i = 0;
        for (const auto &c : campos) itens.push_back({1, c.first, buffers[i++].data(), c.second});
    }
    // Returns ZNOTFTRN_le_XML's code, which is 21 when an element is missing. Every item here has
    // tipo 1.
    int le(ZXML *pedido) {
        const ZNOTFTRN_TAB_LE tabela{static_cast<int32_t>(itens.size()), itens.data()};
        return ZNOTFTRN_le_XML(pedido, &tabela);
    }
    // The index follows the order in which the fields were listed to the constructor.
    char *operator[](size_t i) { return buffers[i].data(); }
};

// Every non-digit becomes por, so whatever mark was sent is replaced: with ',' "4.99" becomes
// "4,99" and "1.500" becomes "1,500". Any other non-digit is replaced as well.
void troca_nao_digitos(char *t, char por) {
    for (; *t != '\0'; ++t) {
        if (*t < '0' || *t > '9') *t = por;
    }
}

Desfecho consulta_cliente(ZXML *pedido) {
    Desfecho d;
    registra("oper_consulta_cliente():");
    Leitura l{{"CPF", 20}};
    if ((d.codigo = l.le(pedido)) != 0) return d;
    registra("cpfcnpj:%s", l[0]);
    char entidade[51] = "";
    int ret = 0;
    // The vendor is told 50, one less than the buffer, and the terminator is forced after the call
    // in case it filled all 50.
    const int rc = chama(Funcao::ConsultaCPFEx, true, &ret, static_cast<const char *>(l[0]), entidade, 50);
    // Success here is ret == 1. The test's CPF "00000000000" returns 0 and gives code 8 quoting
    // [ret=0].
    if (falhou(d, rc, ret, ret == 1, "TradeVision_ConsultaCPF()")) return d;
    entidade[50] = '\0';
    registra("entidade:%s", entidade);
    d.elementos.emplace_back("ENTIDADE", entidade);
    return d;
}

Desfecho consulta_produtos() {
    Desfecho d;
    registra("oper_consulta_produtos():");
    // The vendor is told 1400 while calloc reserves one more zeroed byte, which keeps the list
    // terminated.
    constexpr int kTamLista = 1400;
    char *lista = static_cast<char *>(std::calloc(kTamLista + 1, 1));
    if (lista == nullptr) {
        d.codigo = ZNOTFTRN_FALHA_CARGA;
        return d;
    }
    int ret = 0;
    const int rc = chama(Funcao::ConsultaProdutos, true, &ret, lista, kTamLista);
    if (!falhou(d, rc, ret, ret > 0, "TradeVision_ConsultaProdutos()")) {
        registra("lista:%s", lista);
        d.elementos.emplace_back("LISTA_PRODUTOS", lista);
    }
    std::free(lista);
    return d;
}

Desfecho consulta_desconto(ZXML *pedido, char separador) {
    Desfecho d;
    registra("oper_consulta_desconto():");
    // The order of the four fields fixes the indices l[0] to l[3] used below.
    Leitura l{{"NUM_ITEM", 4}, {"COD_PRODUTO", 20}, {"VALOR_UNITARIO", 20}, {"QUANTIDADE", 8}};
    if ((d.codigo = l.le(pedido)) != 0) return d;
    registra("numitem:%s codproduto:%s valunit:%s qtde:%s", l[0], l[1], l[2], l[3]);
    // The amounts go with the separator the library reported.
    troca_nao_digitos(l[2], separador);
    troca_nao_digitos(l[3], separador);
    int ret = 0;
    // Desconto runs first and Retorno then yields the item and both discounts; a failed Desconto
    // skips Retorno.
    int rc = chama(Funcao::Desconto, true, &ret, static_cast<const char *>(l[0]), static_cast<const char *>(l[1]),
                   static_cast<const char *>(l[2]), static_cast<const char *>(l[3]));
    if (falhou(d, rc, ret, ret == 0, "TradeVision_Desconto()")) return d;
    char item[17] = "";
    char unitario[33] = "";
    char total[33] = "";
    rc = chama(Funcao::Retorno, true, &ret, item, unitario, total);
    if (falhou(d, rc, ret, ret == 0, "TradeVision_Retorno()")) return d;
    item[16] = unitario[32] = total[32] = '\0';
    // The outgoing amounts always use '.', whatever separator the library uses: "0,10" becomes
    // "0.10".
    troca_nao_digitos(unitario, '.');
    troca_nao_digitos(total, '.');
    registra("numitem:%s desc.unit:%s desc.total:%s", item, unitario, total);
    // The item the library answered must be the one asked for, compared with NUM_ITEM as read.
    // Otherwise the result is code 8 with no vendor part and no elements, as for item "9" against
    // "2".
    if (std::strcmp(item, l[0]) != 0) {
        d.codigo = ZNOTFTRN_FALHA_VENDEDOR;
        return d;
    }
    d.elementos = {{"NUM_ITEM", item}, {"VALDESC_UNITARIO", unitario}, {"VALDESC_TOTAL", total}};
    return d;
}

Desfecho cancela_item(ZXML *pedido) {
    Desfecho d;
    registra("oper_cancela_item():");
    Leitura l{{"NUM_ITEM", 4}};
    if ((d.codigo = l.le(pedido)) != 0) return d;
    registra("numitem:%s", l[0]);
    int ret = 0;
    const int rc = chama(Funcao::CancelaItem, true, &ret, static_cast<const char *>(l[0]));
    // Its result is not needed, since d already holds the outcome either way and no element
    // follows.
    falhou(d, rc, ret, ret == 0, "TradeVision_CancelaItem()");
    return d;
}

Desfecho abre_cupom(ZXML *pedido) {
    Desfecho d;
    registra("oper_abre_cupom():");
    // A missing element gives 21 before any vendor call. An element that is present but empty,
    // such as <CPF></CPF>, is passed on as "".
    Leitura l{{"CNPJ", 20}, {"NUM_CUPOM", 10}, {"NUM_SERIE", 25}, {"VENDEDOR", 20}, {"CPF", 20}};
    if ((d.codigo = l.le(pedido)) != 0) return d;
    registra("cnpj:%s numcupom:%s numserie:%s vendedor:%s cpf:%s", l[0], l[1], l[2], l[3], l[4]);
    int ret = 0;
    const int rc = chama(Funcao::AbrirCupom, true, &ret, static_cast<const char *>(l[0]),
                         static_cast<const char *>(l[1]), static_cast<const char *>(l[2]),
                         static_cast<const char *>(l[3]), static_cast<const char *>(l[4]));
    falhou(d, rc, ret, ret == 0, "TradeVision_AbrirCupom()");
    return d;
}

Desfecho fecha_cupom() {
    Desfecho d;
    registra("oper_fecha_cupom():");
    char mensagem_final[329] = "";
    int ret = 0;
    // The vendor is told 328 of the 329 bytes, and the terminator is forced afterwards.
    const int rc = chama(Funcao::FecharCupomEx, true, &ret, mensagem_final, 328);
    if (falhou(d, rc, ret, ret == 0, "TradeVision_FecharCupom()")) return d;
    mensagem_final[328] = '\0';
    registra("msgfinal:%s", mensagem_final[0] != '\0' ? mensagem_final : "<null>");
    // MSG_FINAL is added even when empty; only the log shows "<null>" for it.
    d.elementos.emplace_back("MSG_FINAL", mensagem_final);
    return d;
}

Desfecho cancela_cupom(ZXML *pedido) {
    Desfecho d;
    registra("oper_cancela_cupom():");
    Leitura l{{"NUM_CUPOM", 10}};
    if ((d.codigo = l.le(pedido)) != 0) return d;
    registra("numcupom:%s", l[0]);
    int ret = 0;
    const int rc = chama(Funcao::CancelaCupom, true, &ret, static_cast<const char *>(l[0]));
    falhou(d, rc, ret, ret == 0, "TradeVision_CancelaCupom()");
    return d;
}

// Operation 0 (ZNOTFTRN_NENHUMA) and any value without a case yield an empty Desfecho: success,
// with no elements and no vendor call. Only the discount uses the system's separator.
Desfecho opera(int operacao, ZXML *pedido, const Sistema &s) {
    switch (operacao) {
    case ZNOTFTRN_CONSULTA_CLIENTE: return consulta_cliente(pedido);
    case ZNOTFTRN_CONSULTA_PRODUTOS: return consulta_produtos();
    case ZNOTFTRN_CONSULTA_DESCONTO: return consulta_desconto(pedido, s.separador);
    case ZNOTFTRN_CANCELA_ITEM: return cancela_item(pedido);
    case ZNOTFTRN_ABRE_CUPOM: return abre_cupom(pedido);
    case ZNOTFTRN_FECHA_CUPOM: return fecha_cupom();
    case ZNOTFTRN_CANCELA_CUPOM: return cancela_cupom(pedido);
    default: return {};
    }
}

// PDV, LOJA and OPERACAO: 0 with the operation, or the request's failure.
int le_comuns(ZXML *pedido, int *operacao) {
    // Checks run in this order, and the first failure wins: the root, then the presence of PDV,
    // LOJA and OPERACAO in turn, then emptiness and digits for all three, then the range of
    // OPERACAO.
    registra("le_valida_elementos_comuns():");
    char *texto = nullptr;
    // The incoming document is logged only when it can be written out, and the written string is
    // freed only in that case.
    if (ZXML_grava_xml_em_string(pedido, &texto) == 0 && texto != nullptr) {
        registra("XML(in): %s", texto);
        ZXML_libera_string_gravado(pedido);
    }
    if (ZXML_root_igual(pedido, "ENVIO") == 0) return ZNOTFTRN_RAIZ_INVALIDA;
    const char *nomes[] = {"PDV", "LOJA", "OPERACAO"};
    const char *registros[] = {"pdv:%s", "loja:%s", "operacao:%s"};
    char valores[3][20];
    for (int i = 0; i < 3; ++i) {
        // The first missing tag is logged, for instance as "tag:LOJA", and the reading stops with
        // 21.
        if (ZXML_extrai_texto_de_tag(pedido, -1, nomes[i], valores[i], sizeof valores[i], 0) != 0) {
            registra("tag:%s", nomes[i]);
            return ZNOTFTRN_SEM_ELEMENTO;
        }
        registra(registros[i], valores[i]);
    }
    for (const char *v : valores) {
        // Emptiness is tested first, so "" gives 1 rather than the 5 that so_digitos would also
        // give.
        if (*v == '\0') return ZNOTFTRN_ARGUMENTO_NULO;
        if (!so_digitos(v)) return ZNOTFTRN_NAO_NUMERICO;
    }
    // strtoul saturates at ULONG_MAX on overflow, so an oversized run of digits is still above 7
    // and ends in 6, just as "8" does. "000" parses to 0.
    const unsigned long n = std::strtoul(valores[2], nullptr, 10);
    if (n > ZNOTFTRN_CANCELA_CUPOM) return ZNOTFTRN_OPERACAO_INVALIDA;
    *operacao = static_cast<int>(n);
    return 0;
}

int monta_resposta(ZXML *resposta, const Desfecho &d, const std::vector<std::pair<std::string, std::string>> &elementos) {
    const std::string texto = mensagem(d);
    if (d.codigo != 0) registra("msg de resposta: %s", texto.c_str());
    char codigo[16];
    std::snprintf(codigo, sizeof codigo, "%d", d.codigo);
    // CODIGO and MENSAGEM always come first, then the operation's elements. The table only points
    // into codigo, texto and elementos, which must outlive ZNOTFTRN_monta_XML.
    std::vector<ZNOTFTRN_ITEM_MONTA> itens = {{1, "CODIGO", codigo}, {1, "MENSAGEM", texto.c_str()}};
    for (const auto &e : elementos) itens.push_back({1, e.first.c_str(), e.second.c_str()});
    const ZNOTFTRN_TAB_MONTA tabela{static_cast<int32_t>(itens.size()), itens.data()};
    int rc = ZNOTFTRN_inicia_montagem_XML(resposta, "RETORNO");
    const bool fechar = rc == 0;
    // Each step runs only when the previous one returned 0, and the first non-zero code is the
    // result.
    if (rc == 0) rc = ZNOTFTRN_monta_XML(resposta, &tabela);
    if (rc == 0) rc = ZNOTFTRN_fecha_montagem_XML(resposta);
    if (rc != 0) {
        registra("monta_resposta_XML() retorno:%d msg:%s deve_fechar_resposta:%d ret:%d", d.codigo, texto.c_str(),
                 fechar ? 1 : 0, rc);
    }
    return rc;
}

}  // namespace

// Loads the table when it is empty: 0 or the code.
int garante_tabela() { return g_tabela.quantos > 0 ? 0 : carrega_tabela(); }

}  // namespace notf

// Every exception from the load is mapped to ZNOTFTRN_FALHA_CARGA, so none crosses into a C
// caller.
int ZNOTFTRN_inicializa(void) {
    try {
        return notf::carrega_tabela();
    } catch (...) {
        return ZNOTFTRN_FALHA_CARGA;
    }
}

int ZNOTFTRN_carrega(void) { return ZNOTFTRN_inicializa(); }

int ZNOTFTRN_finaliza(void) {
    // The table is loaded again first, so the systems ended are those configured now and the
    // library is open for Finaliza. A failed load leaves the table empty, and then no Finaliza is
    // called.
    try {
        notf::carrega_tabela();
    } catch (...) {
        notf::g_tabela = {};
    }
    // Each system gets Finaliza, and then the library is closed. A failing end is only logged,
    // with rc taking precedence over ret.
    for (int i = 0; i < notf::g_tabela.quantos; ++i) {
        int ret = 0;
        const int rc = notf::chama(notf::Funcao::Finaliza, true, &ret);
        notf::descarrega();
        if (rc != 0 || ret != 0) notf::registra("ZNOTFTRN_finaliza() - TradeVision_Finaliza() [ret=%d]", rc != 0 ? rc : ret);
    }
    // The library is closed here too for the case of no systems, and the table is cleared so the
    // next request loads it anew; the result is always 0.
    notf::descarrega();
    notf::g_tabela = {};
    return 0;
}

int ZNOTFTRN_reinicia(void) {
    // Its result is ignored, since ZNOTFTRN_finaliza always returns 0.
    ZNOTFTRN_finaliza();
    return ZNOTFTRN_carrega();
}

int ZNOTFTRN_executa(ZXML *resposta, ZXML *pedido) {
    if (resposta == nullptr || pedido == nullptr) {
        notf::registra("ZNOTFTRN_executa() ret:%d", ZNOTFTRN_ARGUMENTO_NULO);
        return ZNOTFTRN_ARGUMENTO_NULO;
    }
    try {
        const int rc = notf::garante_tabela();
        // A configuration failure returns its code without writing any answer, so *resposta is
        // left as it was.
        if (rc != 0) {
            notf::registra("ZNOTFTRN_executa() falha leit. configura\xE7\xE3o ret:%d", rc);
            return rc;
        }
        notf::Desfecho d;
        int operacao = 0;
        d.codigo = notf::le_comuns(pedido, &operacao);
        std::vector<std::pair<std::string, std::string>> elementos;
        // Every system runs the operation; the answer repeats the elements of each.
        for (int i = 0; d.codigo == 0 && i < notf::g_tabela.quantos; ++i) {
            // The first system to fail stops the loop, and its outcome replaces d.
            notf::Desfecho um = notf::opera(operacao, pedido, notf::g_tabela.sistemas[i]);
            if (um.codigo != 0) {
                d = um;
                break;
            }
            elementos.insert(elementos.end(), um.elementos.begin(), um.elementos.end());
        }
        // A failing answer carries only CODIGO and MENSAGEM, so the elements gathered from systems
        // that succeeded are dropped.
        if (d.codigo != 0) elementos.clear();
        // From here the result is that of writing the answer, which is 0 even when CODIGO reports
        // a failure.
        return notf::monta_resposta(resposta, d, elementos);
    } catch (...) {
        return ZNOTFTRN_FALHA_CARGA;
    }
}
