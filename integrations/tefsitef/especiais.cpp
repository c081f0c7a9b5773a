// The special functions: self-service start, banking agent, pharmacy benefits, Vidalink, supporter discounts,
// the direct exchange with the payment server and the version query.
#include <cstdio>
#include <cstring>

#include "clisitef.h"
#include "tefsitef_internal.h"

namespace {

using tefsitef::ativo;
using tefsitef::Documento;
using tefsitef::documento_de;
using tefsitef::log_com_buffer;
using tefsitef::log_ligado;
using tefsitef::ou_nulo;

// Narrows to the 16 bits the library takes. A value outside that range does not survive: 40000,
// for example, arrives as -25536 on two's-complement targets.
int16_t n16(int n) { return static_cast<int16_t>(n); }

// The final result, logged a second time under the operation's log name.
int com_resultado_final(const char *nome, int r) {
    // The result passes through unchanged; only the log gains a line under the short name.
    tefsitef::log_resultado(nome, r);
    return r;
}

// Trailing blanks off.
void apara(char *t) {
    // Needs a NUL-terminated text. Only spaces are cut, not tabs, and a text of nothing but spaces
    // ends up empty: "1.0  " becomes "1.0".
    size_t n = std::strlen(t);
    while (n > 0 && t[n - 1] == ' ') t[--n] = '\0';
}

}  // namespace

extern "C" {

// Unlike ZCLISTF_corresp_bancario, the extra text goes to the library just as the application gave
// it, with no adicionais_para step, and n is passed without narrowing.
int ZCLISTF_inicia_auto_atend(ZCLISTF_info *info, int codigo, const char *valor, const ZCLISTF_informacoes *doc,
                              const char *operador, int n, const char *adicionais) {
    const Documento d = documento_de(doc);
    // Written before the active check, so even a call that ends in ZCLISTF_INATIVO leaves a line
    // in the log.
    if (log_ligado())
        ZCLISTF_log_print("%s(%d,\"%s\",\"%s\",\"%s\",\"%s\",\"%s\",\"%s\")...", "inicia_aa", codigo, ou_nulo(valor),
                          d.documento, d.data, d.hora, ou_nulo(operador), ou_nulo(adicionais));
    if (!ativo()) return ZCLISTF_INATIVO;
    // Reached only when active, so the library's own name shows in the log only for calls that
    // really go to it.
    if (log_ligado())
        ZCLISTF_log_print("%s(%d,\"%s\",\"%s\",\"%s\",\"%s\",\"%s\",\"%s\")...", "IniciaFuncaoAASiTefInterativo",
                          codigo, ou_nulo(valor), d.documento, d.data, d.hora, ou_nulo(operador), ou_nulo(adicionais));
    // The call is wrapped in a lambda so that tefsitef::inicia decides when it runs; it captures d
    // and the arguments by reference, and these stay valid only while this function is running.
    return tefsitef::inicia(info, "IniciaFuncaoAASiTefInterativo", [&] {
        return IniciaFuncaoAASiTefInterativo(codigo, valor, d.documento, d.data, d.hora, operador, n, adicionais);
    });
}

// This function has no early return for an inactive library: tefsitef::inicia is called either
// way, and its result is returned as it comes.
int ZCLISTF_corresp_bancario(ZCLISTF_info *info, const ZCLISTF_informacoes *doc, const char *operador,
                             const char *adicionais) {
    const Documento d = documento_de(doc);
    bool novo = false;
    // Only when active can adicionais_para hand back a new text; novo then tells that it must be
    // released once the library call is done.
    const char *texto =
        ativo() ? tefsitef::adicionais_para(tefsitef::kCodigoCorrespondente, adicionais, &novo) : adicionais;
    // The only entry this code gets is the PIN-pad port: the text passed may be shown.
    if (log_ligado())
        log_com_buffer(info, "cb(\"%s\",\"%s\",\"%s\",\"%s\",\"%s\")...", d.documento, d.data, d.hora,
                       ou_nulo(operador), ou_nulo(texto));
    // The lambda reads texto, which may be the text made above, so that text has to live until
    // this call returns.
    const int r = tefsitef::inicia(info, "CorrespondenteBancarioSiTefInterativo", [&] {
        return CorrespondenteBancarioSiTefInterativo(d.documento, d.data, d.hora, operador, texto);
    });
    // The release comes only after the library call, because the call still reads texto. It
    // happens only when novo is set, so the application's own text is never released here.
    if (novo) tefsitef::descarta_adicionais(texto);
    // The second log line under "cb" is written only when the library is active.
    return ativo() ? com_resultado_final("cb", r) : r;
}

// t3 goes last, after the operator, while t1 and t2 come before the document, which follows the
// library's argument order.
int ZCLISTF_consulta_produto_farmpopular(ZCLISTF_info *info, const ZCLISTF_informacoes *doc, const char *operador,
                                         const char *t1, const char *t2, const char *t3) {
    const Documento d = documento_de(doc);
    if (log_ligado())
        log_com_buffer(info, "fpop(\"%s\",\"%s\",\"%s\",\"%s\",\"%s\",\"%s\",\"%s\")...", d.documento, d.data, d.hora,
                       ou_nulo(operador), ou_nulo(t1), ou_nulo(t2), ou_nulo(t3));
    if (!ativo()) return ZCLISTF_INATIVO;
    return com_resultado_final("fpop", tefsitef::inicia(info, "IniciaFuncaoSiTefInterativoConsultaPBM", [&] {
                                   return IniciaFuncaoSiTefInterativoConsultaPBM(t1, t2, d.documento, d.data, d.hora,
                                                                                 operador, t3);
                               }));
}

// Same pattern as the pharmacy query: log the call, stop when inactive, then start through
// tefsitef::inicia and log the final result under "vlnk".
int ZCLISTF_vidalink_consulta_produto(ZCLISTF_info *info, const ZCLISTF_informacoes *doc, const char *operador,
                                      const char *t1, const char *t2) {
    const Documento d = documento_de(doc);
    if (log_ligado())
        log_com_buffer(info, "vlnk(\"%s\",\"%s\",\"%s\",\"%s\",\"%s\",\"%s\")...", d.documento, d.data, d.hora,
                       ou_nulo(operador), ou_nulo(t1), ou_nulo(t2));
    if (!ativo()) return ZCLISTF_INATIVO;
    return com_resultado_final("vlnk", tefsitef::inicia(info, "IniciaFuncaoSiTefInterativoConsultaVidalink", [&] {
                                   return IniciaFuncaoSiTefInterativoConsultaVidalink(t1, t2, d.documento, d.data,
                                                                                      d.hora, operador);
                               }));
}

// Both numeric codes are cut to 16 bits by n16 before they reach the library.
int ZCLISTF_vidalink_guarda_para_vender_produto(ZCLISTF_info *info, int k1, const char *t1, int k2,
                                                const char *t2) {
    if (log_ligado()) log_com_buffer(info, "vlnk(%d,\"%s\",%d,\"%s\")...", k1, ou_nulo(t1), k2, ou_nulo(t2));
    if (!ativo()) return ZCLISTF_INATIVO;
    return com_resultado_final("vlnk", tefsitef::inicia(info, "InformaProdutoVendaVidalink", [&] {
                                   return InformaProdutoVendaVidalink(n16(k1), t1, n16(k2), t2);
                               }));
}

// n is narrowed to 16 bits, so a count above 32767 wraps around.
int ZCLISTF_vidalink_vende_produto(ZCLISTF_info *info, const ZCLISTF_informacoes *doc, const char *operador,
                                   const char *t1, int n) {
    const Documento d = documento_de(doc);
    if (log_ligado())
        log_com_buffer(info, "vlnk(\"%s\",\"%s\",\"%s\",\"%s\",\"%s\",%d)...", d.documento, d.data, d.hora,
                       ou_nulo(operador), ou_nulo(t1), n);
    if (!ativo()) return ZCLISTF_INATIVO;
    return com_resultado_final("vlnk", tefsitef::inicia(info, "IniciaFuncaoSiTefInterativoVendaVidalink", [&] {
                                   return IniciaFuncaoSiTefInterativoVendaVidalink(t1, n16(n), d.documento, d.data,
                                                                                   d.hora, operador);
                               }));
}

// The cancel counterpart of the sale record: the two codes are narrowed, and only one text goes
// along.
int ZCLISTF_vidalink_guarda_para_cancelar_produto(ZCLISTF_info *info, int k1, const char *t1, int k2) {
    if (log_ligado()) log_com_buffer(info, "vlnk(%d,\"%s\",%d)...", k1, ou_nulo(t1), k2);
    if (!ativo()) return ZCLISTF_INATIVO;
    return com_resultado_final("vlnk", tefsitef::inicia(info, "InformaProdutoCancelamentoVidalink", [&] {
                                   return InformaProdutoCancelamentoVidalink(n16(k1), t1, n16(k2));
                               }));
}

// The sale document gives only its number and date, while its time is not passed; the current
// document gives all three fields.
int ZCLISTF_vidalink_cancela_venda(ZCLISTF_info *info, int k1, int k2, const ZCLISTF_informacoes *venda,
                                   const char *t1, const char *t2, const ZCLISTF_informacoes *doc,
                                   const char *t3) {
    const Documento v = documento_de(venda);
    const Documento d = documento_de(doc);
    if (log_ligado())
        log_com_buffer(info, "vlnk(%d,%d,\"%s\",\"%s\",\"%s\",\"%s\",\"%s\",\"%s\",\"%s\",\"%s\")...", k1, k2,
                       v.documento, v.data, ou_nulo(t1), ou_nulo(t2), d.documento, d.data, d.hora, ou_nulo(t3));
    if (!ativo()) return ZCLISTF_INATIVO;
    return com_resultado_final("vlnk", tefsitef::inicia(info, "IniciaFuncaoSiTefInterativoCancelamentoVidalink", [&] {
                                   return IniciaFuncaoSiTefInterativoCancelamentoVidalink(
                                       n16(k1), n16(k2), v.documento, v.data, t1, t2, d.documento, d.data, d.hora, t3);
                               }));
}

// The log line uses the exported name, but the final result is logged under kNome, the library
// name. n is passed on as a full int.
int ZCLISTF_ConsultaQtdeDescontoSocioTorcedor(ZCLISTF_info *info, const char *t1, int n, const char *t2,
                                              const char *t3) {
    static const char kNome[] = "ConsultaQtdeDescontoSocioTorcedor";
    if (log_ligado())
        log_com_buffer(info, "%s(\"%s\",%d,\"%s\",\"%s\")...", "ZCLISTF_ConsultaQtdeDescontoSocioTorcedor", ou_nulo(t1),
                       n, ou_nulo(t2), ou_nulo(t3));
    if (!ativo()) return ZCLISTF_INATIVO;
    return com_resultado_final(kNome, tefsitef::inicia(info, kNome, [&] {
                                   return ConsultaQtdeDescontoSocioTorcedor(t1, n, t2, t3);
                               }));
}

// Same pattern as the discount query, with one text and a count.
int ZCLISTF_RemoveDescontoSocioTorcedor(ZCLISTF_info *info, const char *t1, int n) {
    static const char kNome[] = "RemoveDescontoSocioTorcedor";
    if (log_ligado())
        log_com_buffer(info, "%s(\"%s\",%d)...", "ZCLISTF_RemoveDescontoSocioTorcedor", ou_nulo(t1), n);
    if (!ativo()) return ZCLISTF_INATIVO;
    return com_resultado_final(kNome,
                               tefsitef::inicia(info, kNome, [&] { return RemoveDescontoSocioTorcedor(t1, n); }));
}

// Here the entry line is logged under kNome, not under the exported name.
int ZCLISTF_RegistraDescontoSocioTorcedorSequencial(ZCLISTF_info *info, const char *t1, const char *t2,
                                                    const char *t3, const char *t4, const char *t5,
                                                    const char *t6, int n) {
    static const char kNome[] = "RegistraDescontoSocioTorcedorSequencial";
    if (log_ligado())
        log_com_buffer(info, "%s(\"%s\",\"%s\",\"%s\",\"%s\",\"%s\",\"%s\",%d)...", kNome, ou_nulo(t1), ou_nulo(t2),
                       ou_nulo(t3), ou_nulo(t4), ou_nulo(t5), ou_nulo(t6), n);
    if (!ativo()) return ZCLISTF_INATIVO;
    return com_resultado_final(kNome, tefsitef::inicia(info, kNome, [&] {
                                   return RegistraDescontoSocioTorcedorSequencial(t1, t2, t3, t4, t5, t6, n);
                               }));
}

// Unlike the interactive starts, this exchange takes no ZCLISTF_info and returns the library's
// count directly, after clamping it to the receive capacity.
int ZCLISTF_envia_recebe_sitef_direto(int w1, int w2, int w3, const char *dados_tx, int tam_tx, char *dados_rx,
                                      int capacidade_rx, int *saida, int w4, const ZCLISTF_informacoes *doc,
                                      const char *texto, int w5) {
    static const char kNome[] = "EnviaRecebeSiTefDireto";
    if (!ativo()) return ZCLISTF_INATIVO;
    // A negative capacity counts as zero, so the memset below and the clamp after the call never
    // use a negative size.
    const int capacidade = capacidade_rx > 0 ? capacidade_rx : 0;
    // The whole receive area is zeroed before the call, so bytes past the answer read as zero.
    if (dados_rx != nullptr) std::memset(dados_rx, 0, static_cast<size_t>(capacidade));
    if (log_ligado()) {
        ZCLISTF_log_print("%s()...", kNome);
        // The outgoing data is dumped only when there is some, and before the call, so the log
        // shows it even if the library never returns.
        if (tam_tx > 0 && dados_tx != nullptr) ZCLISTF_log_dump(kNome, "DadosTx", dados_tx, tam_tx);
    }
    const Documento d = documento_de(doc);
    int16_t saida16 = 0;
    int r;
    {
        tefsitef::Rastro rastro(kNome);
        // Without data the library gets "" and a count of zero or less, never a null pointer.
        // capacidade_rx is narrowed to 16 bits here.
        r = EnviaRecebeSiTefDireto(n16(w1), n16(w2), n16(w3), tam_tx > 0 && dados_tx != nullptr ? dados_tx : "",
                                   n16(tam_tx), dados_rx, n16(capacidade_rx), &saida16, n16(w4), d.documento, d.data,
                                   d.hora, texto, n16(w5));
    }
    // A count above the capacity (the library's fault) is taken as the capacity: the area holds no more.
    if (r > capacidade) r = capacidade;
    // A negative result, which is returned as is, leaves the receive area as an empty text.
    if (dados_rx != nullptr) dados_rx[r > 0 ? r : 0] = '\0';
    if (log_ligado()) {
        if (r > 0 && dados_rx != nullptr) ZCLISTF_log_dump(kNome, "DadosRx", dados_rx, r);
        // The data areas show as "" in this line because their contents were dumped separately
        // above. w2 is shown in hex.
        ZCLISTF_log_print("%s(%d,0x%02X,%d,%s,%d,%s,%d,%d,%d,%s,%s,%s,%s,%d)=%ld.", kNome, w1,
                          static_cast<unsigned>(w2), w3, "", tam_tx, "", capacidade_rx, saida16, w4, d.documento,
                          d.data, d.hora, ou_nulo(texto), w5, static_cast<long>(r));
    }
    // saida may be null. It gets the library's 16-bit value only after the log line is written.
    if (saida != nullptr) *saida = saida16;
    return r;
}

// Returns 0 whenever the library was reached, even when it failed. The caller tells failure by the
// empty text.
int ZCLISTF_obtem_versao(char *saida, int tamanho) {
    if (!ativo()) return ZCLISTF_INATIVO;
    if (saida == nullptr || tamanho <= 0) return ZCLISTF_SEM_SAIDA;
    std::memset(saida, 0, static_cast<size_t>(tamanho));
    if (log_ligado()) ZCLISTF_log_print("ObtemVersao()...");
    // Both areas start zeroed, so each stays terminated even when the library writes less than the
    // full area.
    char v1[81] = {};
    char v2[81] = {};
    int r;
    {
        tefsitef::Rastro rastro("ObtemVersao");
        r = ObtemVersao(v1, v2);
    }
    // On failure the output stays empty, and only the log keeps the library's code.
    if (r != 0) {
        saida[0] = '\0';
        if (log_ligado()) ZCLISTF_log_print("ObtemVersao()=%d.", r);
        return 0;
    }
    // Trailing spaces are cut before the join, so "1.0  " and "2  " give "1.0/2".
    apara(v1);
    apara(v2);
    std::snprintf(saida, static_cast<size_t>(tamanho) + 1, "%s/%s", v1, v2);
    if (log_ligado()) ZCLISTF_log_print("ObtemVersao(%s,%s)=%d.", v1, v2, r);
    return 0;
}

}  // extern "C"
