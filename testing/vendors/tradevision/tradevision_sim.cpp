// The simulated sale-tracking library: a receipt and its items, scripted texts and results, and a journal.
#include "tradevision_sim.h"

#include <cstdio>
#include <cstring>
#include <map>
#include <string>

namespace {

// Defaults for a fresh library. TVSIM_reinicia restores all of them.
struct Estado {
    std::string versao = "3.2.1";
    // When set, GetDllVersion returns null instead of versao. sem_decimais does the same for
    // GetDecimals.
    bool sem_versao = false;
    std::string decimais = ",";
    bool sem_decimais = false;
    std::string cliente = "JOS\xC9 DA SILVA";
    // The string is split after \xDA because a hex escape takes every hex digit that follows, and
    // "CAR" starts with one. Entries are separated by '|', each "code;description;price".
    std::string produtos = "7891000100103;P\xC3O DE A\xC7\xDA" "CAR;4,99|7891000200200;CAF\xC9;12,50";
    std::string mensagem_final = "Obrigado, volte sempre!";
    // When item_fixo is set, Retorno reports item. Otherwise it reports the item of the last
    // Desconto.
    bool item_fixo = false;
    std::string item;
    std::string unitario = "1,50";
    std::string total = "3,00";
    // One scripted result per function. A second TVSIM_retorno for the same name replaces the
    // first rather than queueing.
    std::map<std::string, int> retornos;
    bool aberto = false;
    std::string cupom;
    std::string ultimo_item;
    std::string diario;
};

Estado &estado() {
    static Estado e;
    return e;
}

// Null prints as NULL without quotes, so the journal tells a null argument apart from "".
std::string texto(const char *t) { return t == nullptr ? "NULL" : "\"" + std::string(t) + "\""; }

void anota(const std::string &linha) {
    Estado &e = estado();
    if (!e.diario.empty()) e.diario += '\n';
    e.diario += linha;
}

// The scripted result of this call, or the function's own.
int resultado(const char *funcao, int proprio) {
    Estado &e = estado();
    const auto it = e.retornos.find(funcao);
    if (it == e.retornos.end()) return proprio;
    const int r = it->second;
    e.retornos.erase(it);
    return r;
}

// snprintf writes at most tamanho-1 characters plus a terminator. A null destination or a size of
// 0 or less writes nothing.
void copia(char *destino, int tamanho, const std::string &t) {
    if (destino == nullptr || tamanho <= 0) return;
    std::snprintf(destino, static_cast<size_t>(tamanho), "%s", t.c_str());
}

}  // namespace

extern "C" {

void TVSIM_reinicia(void) { estado() = Estado(); }
void TVSIM_retorno(const char *funcao, int ret) { estado().retornos[funcao] = ret; }
void TVSIM_versao(const char *t) {
    estado().sem_versao = t == nullptr;
    estado().versao = t != nullptr ? t : "";
}
void TVSIM_decimais(const char *t) {
    estado().sem_decimais = t == nullptr;
    estado().decimais = t != nullptr ? t : "";
}
void TVSIM_cliente(const char *t) { estado().cliente = t; }
void TVSIM_produtos(const char *t) { estado().produtos = t; }
void TVSIM_mensagem_final(const char *t) { estado().mensagem_final = t; }
// A null item clears item_fixo, so Retorno falls back to the last discounted item.
void TVSIM_descontos(const char *item, const char *unitario, const char *total) {
    Estado &e = estado();
    e.item_fixo = item != nullptr;
    e.item = item != nullptr ? item : "";
    e.unitario = unitario;
    e.total = total;
}
const char *TVSIM_diario(void) { return estado().diario.c_str(); }

const char *TradeVision_GetDllVersion(void) {
    anota("GetDllVersion()");
    // The pointer is into the state. It stays valid until the version is set again or the state is
    // reset.
    return estado().sem_versao ? nullptr : estado().versao.c_str();
}

const char *TradeVision_GetDecimals(void) {
    anota("GetDecimals()");
    return estado().sem_decimais ? nullptr : estado().decimais.c_str();
}

int TradeVision_ConsultaCPFEx(const char *cpf, char *cliente, int tamanho) {
    anota("ConsultaCPFEx(" + texto(cpf) + "," + std::to_string(tamanho) + ")");
    const bool achou = cpf != nullptr && std::strcmp(cpf, "00000000000") != 0;
    if (achou) copia(cliente, tamanho, estado().cliente);
    // A scripted result changes only the return value. Whether the customer text was written has
    // already been decided by then.
    return resultado("ConsultaCPFEx", achou ? 1 : 0);
}

int TradeVision_ConsultaProdutos(char *lista, int tamanho) {
    anota("ConsultaProdutos(" + std::to_string(tamanho) + ")");
    copia(lista, tamanho, estado().produtos);
    // The product list is always copied. The result is 2 unless one is scripted.
    return resultado("ConsultaProdutos", 2);
}

int TradeVision_AbrirCupom(const char *cnpj, const char *cupom, const char *serie, const char *vendedor,
                           const char *cpf) {
    anota("AbrirCupom(" + texto(cnpj) + "," + texto(cupom) + "," + texto(serie) + "," + texto(vendedor) + "," +
          texto(cpf) + ")");
    Estado &e = estado();
    // With a receipt already open the answer is 3, and the first receipt's number is kept. A null
    // number is stored as "".
    int r = 3;
    if (!e.aberto) {
        e.aberto = true;
        e.cupom = cupom != nullptr ? cupom : "";
        r = 0;
    }
    return resultado("AbrirCupom", r);
}

int TradeVision_FecharCupomEx(char *mensagem, int tamanho) {
    anota("FecharCupomEx(" + std::to_string(tamanho) + ")");
    Estado &e = estado();
    // With no receipt open the answer is 4 and the message is not written.
    int r = 4;
    if (e.aberto) {
        copia(mensagem, tamanho, e.mensagem_final);
        e.aberto = false;
        r = 0;
    }
    return resultado("FecharCupomEx", r);
}

int TradeVision_Desconto(const char *item, const char *codigo, const char *preco, const char *quantidade) {
    anota("Desconto(" + texto(item) + "," + texto(codigo) + "," + texto(preco) + "," + texto(quantidade) + ")");
    Estado &e = estado();
    // The item is recorded even with no receipt open, so Retorno still echoes it.
    e.ultimo_item = item != nullptr ? item : "";
    return resultado("Desconto", e.aberto ? 0 : 4);
}

int TradeVision_Retorno(char *item, char *unitario, char *total) {
    anota("Retorno()");
    Estado &e = estado();
    // Fixed room of 16, 32 and 32 bytes. Longer texts are truncated, so an item of 20 characters
    // keeps 15.
    copia(item, 16, e.item_fixo ? e.item : e.ultimo_item);
    copia(unitario, 32, e.unitario);
    copia(total, 32, e.total);
    return resultado("Retorno", 0);
}

#ifndef TVSIM_SEM_CANCELA_ITEM
int TradeVision_CancelaItem(const char *item) {
    anota("CancelaItem(" + texto(item) + ")");
    // Cancelling an item changes no state. Only the answer tells whether a receipt is open.
    return resultado("CancelaItem", estado().aberto ? 0 : 4);
}
#endif

int TradeVision_CancelaCupom(const char *cupom) {
    anota("CancelaCupom(" + texto(cupom) + ")");
    Estado &e = estado();
    // Only the stored receipt number matches. cupom stays stored after closing, so the same number
    // still matches later. Any other number answers 5 and leaves the receipt as it was.
    const bool dele = cupom != nullptr && e.cupom == cupom;
    if (dele) e.aberto = false;
    return resultado("CancelaCupom", dele ? 0 : 5);
}

int TradeVision_Finaliza(void) {
    anota("Finaliza()");
    // Closes any open receipt without checking, and answers 0 unless a result is scripted.
    estado().aberto = false;
    return resultado("Finaliza", 0);
}

}  // extern "C"
