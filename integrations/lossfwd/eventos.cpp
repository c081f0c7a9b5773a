// The event mapping: which GateCash call (and Intelbras message) an action becomes, which values it reads, their
// defaults and scaling; the log line of an event, its Intelbras message and the Intelbras link text.
#include <cstdarg>
#include <cstdio>
#include <string>

#include "pvlossfwd.h"
#include "textos.h"

namespace lossfwd {

namespace {

// Which object a reading takes its field from: none, the header (cab) or the argument (arg).
enum class Origem : uint8_t { Nada, Cabecalho, Argumento };

// What a value is made of once read.
enum class Como : uint8_t {
    Texto,        // the text itself
    Valor,        // an amount: the text as a number divided by 100
    ValorNegado,  // the same, negated
    Real,         // the text as a number, not scaled
    Inteiro,      // the text as an integer
    Posicao,      // a 4-byte number (0 when not found) plus 1
    Um,           // the number 1
    Operador      // "%s-%s": the header's operator number and name
};

// One value of a mapped call. Numeric readings also go through texto_de, so tamanho cuts their
// text before it is parsed.
struct Leitura {
    Origem origem;
    const char *campo;
    int tamanho;         // characters of a text reading
    const char *padrao;  // the text of a field that is not found
    Como como;
};

// The empty reading: texto_de gives "", and real_de and inteiro_de give 0.
constexpr Leitura kNada{Origem::Nada, nullptr, 0, "", Como::Texto};
// A reads from the argument object and H from the header; both read as text unless como says
// otherwise.
constexpr Leitura A(const char *campo, int tamanho, const char *padrao, Como como = Como::Texto) {
    return Leitura{Origem::Argumento, campo, tamanho, padrao, como};
}
constexpr Leitura H(const char *campo, int tamanho, const char *padrao, Como como = Como::Texto) {
    return Leitura{Origem::Cabecalho, campo, tamanho, padrao, como};
}
// PosItem is read directly as a 4-byte integer, not through text, so tamanho and padrao are
// unused. A field that is missing or unreadable counts as 0 and therefore becomes position 1.
constexpr Leitura kPosicao{Origem::Argumento, "PosItem", 0, "", Como::Posicao};
// A constant 1 that reads no object, used by Gaveta.
constexpr Leitura kUm{Origem::Nada, nullptr, 0, "", Como::Um};
// campo stays null because texto_de reads Operador and NomeOperador itself. For example, Operador
// 7 with NomeOperador "TURNO" gives "7-TURNO", and a missing number gives "-TURNO".
constexpr Leitura kOperador{Origem::Cabecalho, nullptr, 0, "", Como::Operador};
// The header's operation number, up to 50 characters. It is the number of AbreCupom and
// CancelaCupomEx, while VendeItem reads its own 12-character form as coo.
constexpr Leitura kCoo = H("NumOperacao", 50, "0", Como::Inteiro);

// One action's row. slot indexes the GateCash binding's name list and is -1 where no call is made.
// The six readings fill the ValoresEvento fields of the same names.
struct Mapa {
    unsigned acao;
    Evento evento;
    const char *nome;
    int slot;
    Leitura numero, texto1, texto2, quantidade, valor, coo;
};

// Searched in order, and the first row whose acao matches is used. Each slot is the position of
// the same-named GATECASH_ function in the binding's list. ACAO_DESC_CUPOM and ACAO_TROCO share
// DiferencaCupom and differ only in sign: ValorTotal "1250" gives -12.50 for the discount and
// 12.50 for the change.
constexpr Mapa kMapa[] = {
    {ZPPERDAS_ACAO_ABERT_CAIXA, Evento::AbrePdv, "AbrePdv", 2, kNada, kOperador, kNada, kNada, kNada, kNada},
    {ZPPERDAS_ACAO_FECHA_CAIXA, Evento::FechaPdv, "FechaPdv", 14, kNada, kNada, kNada, kNada, kNada, kNada},
    {ZPPERDAS_ACAO_FUNDO_CAIXA, Evento::Suprimento, "Suprimento", 25, kNada, A("Complemento", 50, ""), kNada,
     kNada, A("ValorTotal", 23, "0", Como::Valor), kNada},
    {ZPPERDAS_ACAO_SANGR_CAIXA, Evento::Sangria, "Sangria", 24, kNada, A("Complemento", 50, ""), kNada, kNada,
     A("ValorTotal", 23, "0", Como::Valor), kNada},
    {ZPPERDAS_ACAO_EVENTO_PDV, Evento::Operacao, "Operacao", 23, kNada, A("Complemento", 4, ""), kNada, kNada,
     A("ValorTotal", 23, "0", Como::Valor), kNada},
    {ZPPERDAS_ACAO_ABERT_CUPOM, Evento::AbreCupom, "AbreCupom", 0, kCoo, kNada, kNada, kNada, kNada, kNada},
    {ZPPERDAS_ACAO_FECHA_CUPOM, Evento::FechaDocumento, "FechaDocumento", 13, kNada, kNada, kNada, kNada, kNada,
     kNada},
    {ZPPERDAS_ACAO_CANC_CUPOM, Evento::CancelaCupom, "CancelaCupom", 3, kNada, kNada, kNada, kNada, kNada, kNada},
    {ZPPERDAS_ACAO_CANC_VENDA, Evento::CancelaCupomEx, "CancelaCupomEx", 4, kCoo, kNada, kNada, kNada, kNada,
     kNada},
    {ZPPERDAS_ACAO_IDENT_CLIENTE, Evento::InformaCliente, "InformaCliente", 18, kNada, A("Codigo", 50, ""), kNada,
     kNada, kNada, kNada},
    {ZPPERDAS_ACAO_DESC_CUPOM, Evento::DiferencaCupom, "DiferencaCupom", 10, kNada, kNada, kNada, kNada,
     A("ValorTotal", 50, "0", Como::ValorNegado), kNada},
    {ZPPERDAS_ACAO_CANC_ITEM, Evento::CancelaItem, "CancelaItem", 5, kPosicao, kNada, kNada, kNada, kNada, kNada},
    {ZPPERDAS_ACAO_INCLUSAO_ITEM, Evento::VendeItem, "VendeItem", 26, kPosicao, A("Codigo", 12, "0"),
     A("Descricao", 99, ""), A("Quantidade", 19, "0", Como::Real), A("ValorUnitario", 23, "0", Como::Valor),
     H("NumOperacao", 12, "0", Como::Inteiro)},
    {ZPPERDAS_ACAO_CONSULTA_ITEM, Evento::ConsultaProduto, "ConsultaProduto", 9, kNada, A("Codigo", 12, "0"),
     A("Descricao", 50, ""), kNada, A("ValorUnitario", 23, "0", Como::Valor), kNada},
    {ZPPERDAS_ACAO_DESC_ITEM, Evento::DiferencaItem, "DiferencaItem", 11, kPosicao, kNada, kNada, kNada,
     A("ValorDesconto", 50, "0", Como::ValorNegado), kNada},
    {ZPPERDAS_ACAO_PAGAMENTO, Evento::FormaPagamento, "FormaPagamento", 16, kNada, A("Descricao", 50, ""), kNada,
     kNada, A("ValorTotal", 23, "0", Como::Valor), kNada},
    {ZPPERDAS_ACAO_TROCO, Evento::DiferencaCupom, "DiferencaCupom", 10, kNada, kNada, kNada, kNada,
     A("ValorTotal", 50, "0", Como::Valor), kNada},
    {ZPPERDAS_ACAO_ABERT_GAVETA, Evento::Gaveta, "Gaveta", 17, kUm, kNada, kNada, kNada, kNada, kNada},
    // Taken without a call.
    {ZPPERDAS_ACAO_TIPO_CAIXA, Evento::Nenhum, "", -1, kNada, kNada, kNada, kNada, kNada, kNada},
    {ZPPERDAS_ACAO_TIPO_OPERACAO, Evento::Nenhum, "", -1, kNada, kNada, kNada, kNada, kNada, kNada},
    {ZPPERDAS_ACAO_IDENT_VENDEDOR, Evento::Nenhum, "", -1, kNada, kNada, kNada, kNada, kNada, kNada},
    {ZPPERDAS_ACAO_LIBERAR_PGTO, Evento::Nenhum, "", -1, kNada, kNada, kNada, kNada, kNada, kNada},
};

// A reading with no origin gives a null object.
const ZJSON *objeto_de(const Leitura &l, const ZJSON *cab, const ZJSON *arg) {
    return l.origem == Origem::Cabecalho ? cab : l.origem == Origem::Argumento ? arg : nullptr;
}

// The operator case is checked before the origin. A missing field, or one whose kind cannot be
// read, gives padrao.
std::string texto_de(const Leitura &l, const ZJSON *cab, const ZJSON *arg) {
    if (l.como == Como::Operador) {
        int64_t operador = 0;
        const std::string numero = le_int64(cab, "Operador", &operador) ? std::to_string(operador) : "";
        return numero + "-" + texto_ou(cab, "NomeOperador", 32, "");
    }
    if (l.origem == Origem::Nada) return "";
    return texto_ou(objeto_de(l, cab, arg), l.campo, l.tamanho, l.padrao);
}

// The text is parsed and then scaled. For example, Valor "1999" gives 19.99, and "12,50" stops at
// the comma, so 12 / 100 gives 0.12.
double real_de(const Leitura &l, const ZJSON *cab, const ZJSON *arg) {
    if (l.origem == Origem::Nada) return 0;
    const double v = real_de_texto(texto_de(l, cab, arg));
    switch (l.como) {
        case Como::Valor: return v / 100;
        case Como::ValorNegado: return -(v / 100);
        default: return v;
    }
}

// Adds in unsigned arithmetic, so a PosItem of INT32_MAX wraps to INT32_MIN without signed
// overflow; a PosItem of 4 gives 5.
int32_t inteiro_de(const Leitura &l, const ZJSON *cab, const ZJSON *arg) {
    switch (l.como) {
        case Como::Um:
            return 1;
        case Como::Posicao: {
            int32_t posicao = 0;
            le_int32(objeto_de(l, cab, arg), l.campo, &posicao);
            return static_cast<int32_t>(static_cast<uint32_t>(posicao) + 1u);
        }
        default:
            return l.origem == Origem::Nada ? 0 : inteiro_de_texto(texto_de(l, cab, arg));
    }
}

std::string formata(const char *formato, ...) __attribute__((format(printf, 1, 2)));
std::string formata(const char *formato, ...) {
    va_list args;
    va_start(args, formato);
    va_list copia;
    va_copy(copia, args);
    // The length is measured on a copy because args is consumed here and is needed again for the
    // real write.
    const int n = std::vsnprintf(nullptr, 0, formato, copia);
    va_end(copia);
    // A negative count (a formatting error) or zero gives the empty string.
    std::string s(n > 0 ? static_cast<size_t>(n) : 0, '\0');
    // The size + 1 lets vsnprintf put its terminating zero into the place std::string keeps after
    // the last character.
    if (n > 0) std::vsnprintf(&s[0], s.size() + 1, formato, args);
    va_end(args);
    return s;
}

}  // namespace

// Returns 9 when either object is null, 6 when no row matches, and 0 when one does, including the
// Evento::Nenhum rows. *v is reset only when a row matches, so no earlier values carry over.
int mapeia_evento(const ZJSON *cab, unsigned acao, const ZJSON *arg, ValoresEvento *v) {
    if (cab == nullptr || arg == nullptr) return 9;
    for (const Mapa &m : kMapa) {
        if (m.acao != acao) continue;
        *v = ValoresEvento{};
        v->evento = m.evento;
        v->nome = m.nome;
        v->slot = m.slot;
        v->numero = inteiro_de(m.numero, cab, arg);
        v->texto1 = texto_de(m.texto1, cab, arg);
        v->texto2 = texto_de(m.texto2, cab, arg);
        v->quantidade = real_de(m.quantidade, cab, arg);
        v->valor = real_de(m.valor, cab, arg);
        v->coo = inteiro_de(m.coo, cab, arg);
        return 0;
    }
    return 6;
}

// Builds "PREFIX_Name(values)=", and the caller appends the result. For example, VendeItem with
// number 3, "789", "ARROZ", quantity 2, value 4.5 and coo 120 gives
// GATECASH_VendeItem(p=3,789,"ARROZ",q=2.000,v=4.50,coo=120)=. Events with no case here get empty
// parentheses.
std::string linha_do_evento(const char *prefixo, const ValoresEvento &v) {
    const char *t1 = v.texto1.c_str();
    const char *t2 = v.texto2.c_str();
    std::string valores;
    switch (v.evento) {
        case Evento::AbrePdv:
        case Evento::InformaCliente: valores = t1; break;
        case Evento::Suprimento:
        case Evento::Operacao:
        case Evento::ConsultaProduto:
        // Suprimento, Operacao and FormaPagamento read no texto2, so their middle field is empty,
        // as in "x,,12.50".
        case Evento::FormaPagamento: valores = formata("%s,%s,%.02f", t1, t2, v.valor); break;
        case Evento::Sangria: valores = formata("%s,%.02f", t1, v.valor); break;
        case Evento::AbreCupom:
        case Evento::CancelaCupomEx:
        case Evento::CancelaItem:
        case Evento::Gaveta: valores = formata("%d", v.numero); break;
        case Evento::DiferencaCupom: valores = formata("%.02f", v.valor); break;
        case Evento::VendeItem:
            valores = formata("p=%d,%s,\"%s\",q=%.3f,v=%.02f,coo=%d", v.numero, t1, t2, v.quantidade, v.valor, v.coo);
            break;
        case Evento::DiferencaItem: valores = formata("%d,%.02f", v.numero, v.valor); break;
        default: break;
    }
    return formata("%s_%s(%s)=", prefixo, v.nome, valores.c_str());
}

// Evento::Nenhum and any unlisted event give the empty text.
std::string mensagem_intelbras(const ValoresEvento &v) {
    const char *t1 = v.texto1.c_str();
    const char *t2 = v.texto2.c_str();
    switch (v.evento) {
        case Evento::AbrePdv: return formata("AbrePdv func:%s ", t1);
        case Evento::FechaPdv: return "FechaPdv";
        case Evento::Suprimento: return formata("Suprimento: %s - %s valor:%0.2f", t1, t2, v.valor);
        case Evento::Sangria: return formata("Sangria: %s valor:%0.2f", t1, v.valor);
        case Evento::Operacao: return formata("Operacao: %s - %s valor:%0.2f", t1, t2, v.valor);
        case Evento::AbreCupom: return formata("AbreCupom: coo:%d", v.numero);
        case Evento::FechaDocumento: return "FechaDocumento";
        case Evento::CancelaCupom: return "CancelaCupom";
        case Evento::CancelaCupomEx: return formata("CancelaCupomEx coo:%d", v.numero);
        case Evento::InformaCliente: return formata("Cliente :%s ", t1);
        case Evento::DiferencaCupom: return formata("DiferencaCupom: %0.2f", v.valor);
        // Pads to five digits, so position 3 is written as "00003".
        case Evento::CancelaItem: return formata("CancelaItem: %05d", v.numero);
        case Evento::VendeItem:
            return formata("Item: %d - %s - %s qtd:%0.3f valor:%0.2f", v.numero, t1, t2, v.quantidade, v.valor);
        case Evento::ConsultaProduto: return formata("ConsultaProduto: %s - %s valor:%0.2f", t1, t2, v.valor);
        case Evento::DiferencaItem: return formata("DiferencaItem: %d diferenca:%0.2f", v.numero, v.valor);
        case Evento::FormaPagamento: return formata("FormaPagamento: %s - %s valor: %0.2f", t1, t2, v.valor);
        case Evento::Gaveta: return formata("Gaveta aberta: %d", v.numero);
        default: return "";
    }
}

// The first character is the separator, followed by remote address, remote port, local address and
// local port. For example, "|rx|9000|pdv|9001" works this way. A null or empty text leaves every
// field at its default, and fields that are missing come out empty or 0.
ConfigIntelbras le_config_intelbras(const char *texto) {
    ConfigIntelbras c;
    if (texto == nullptr || texto[0] == '\0') return c;
    c.separador = texto[0];
    const char *p = texto + 1;
    // Each field up to the separator (consumed) or the end; characters beyond the field's room are skipped.
    auto campo = [&](int maximo) {
        std::string s;
        for (; *p != '\0' && *p != c.separador; ++p)
            if (static_cast<int>(s.size()) < maximo) s += *p;
        // Consuming the separator starts the next field after it. At the end, p stays on the zero,
        // so the remaining fields are empty.
        if (*p == c.separador) ++p;
        return s;
    };
    // Takes the leading digits, and the cast reduces them modulo 65536.
    auto porta = [](const std::string &s) { return static_cast<uint16_t>(digitos_iniciais(s.c_str())); };
    c.remoto = campo(kMaxEnderecoIntelbras);
    c.porta_remota = porta(campo(kMaxPortaIntelbras));
    c.local = campo(kMaxEnderecoIntelbras);
    c.porta_local = porta(campo(kMaxPortaIntelbras));
    return c;
}

}  // namespace lossfwd
