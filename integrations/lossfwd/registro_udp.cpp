// The fixed-width record of 140 characters that the UDP back end sends for an action: its fields and the tables
// of action codes, payment classes and entry modes.
#include <algorithm>
#include <cstring>
#include <string>

#include "pvlossfwd.h"
#include "textos.h"

namespace lossfwd {

namespace {

// A zero-based offset into the record and its width in characters.
struct Campo {
    int inicio;
    int largura;
};

// The fields lie end to end with no gap. Each start is the previous start plus its width: 0, 6,
// 12, 25, 50, 58, 60, 70, 80, 93, 96. The static_assert below checks only that the last field ends
// at 140.
constexpr Campo kCaixa{0, 6};
constexpr Campo kCodigo{6, 6};
constexpr Campo kA{12, 13};
constexpr Campo kB{25, 25};
constexpr Campo kQuantidade{50, 8};
constexpr Campo kUnidade{58, 2};
constexpr Campo kValor1{60, 10};
constexpr Campo kValor2{70, 10};
constexpr Campo kOperacao{80, 13};
constexpr Campo kModo{93, 3};
constexpr Campo kTexto{96, 44};
static_assert(kTexto.inicio + kTexto.largura == kTamRegistroUdp, "the record's fields fill its 140 characters");

// Padded on the left with "0"; a longer text keeps its rightmost characters.
void direita(char *r, Campo c, const std::string &t) {
    const size_t largura = static_cast<size_t>(c.largura);
    char *campo = r + c.inicio;
    // For example, "12" in width 6 becomes "000012", and "12345678" in width 6 becomes "345678".
    if (t.size() >= largura) {
        std::memcpy(campo, t.data() + t.size() - largura, largura);
    } else {
        std::memset(campo, '0', largura - t.size());
        std::memcpy(campo + largura - t.size(), t.data(), t.size());
    }
}

// Padded on the right with blanks; a longer text keeps its first characters.
void esquerda(char *r, Campo c, const std::string &t) {
    const size_t largura = static_cast<size_t>(c.largura);
    // The field is blanked first, so a short text such as "AB" in width 25 is followed by 23
    // blanks.
    std::memset(r + c.inicio, ' ', largura);
    std::memcpy(r + c.inicio, t.data(), std::min(t.size(), largura));
}

// The record's action codes; none for the actions it does not carry.
const char *codigo_da_acao(unsigned acao) {
    // Indexed by action number, with 24 entries covering actions 0 to 23. Actions 0, 15 and 20
    // have no code.
    static const char *const kCodigos[] = {
        nullptr,  "001001", "001002", "001004", "001005", "001006", "001007", "001008",
        "002001", "002002", "002003", "002004", "002005", "002006", "002007", nullptr,
        "003003", "003004", "003005", "003006", nullptr,  "004001", "004002", "005001"};
    return acao < sizeof kCodigos / sizeof kCodigos[0] ? kCodigos[acao] : nullptr;
}

// Payment classes: the code of field A, and whether field B carries the argument's description.
struct Classe {
    const char *codigo;
    bool com_descricao;
};
// Indexed by the argument's ClassePagto, 0 to 13. For example, class 1 gives "1" with field B
// blank, and class 13 gives "099" with the description.
constexpr Classe kClasses[] = {{"99", true}, {"1", false}, {"99", true},  {"99", true}, {"99", true},
                               {"99", true}, {"99", true}, {"99", true},  {"99", true}, {"99", true},
                               {"99", true}, {"6", false}, {"2", false},  {"099", true}};
constexpr int kNumClasses = sizeof kClasses / sizeof kClasses[0];

// How an item's code was entered: the code of the entry-mode field and the description of the text field.
struct Modo {
    const char *codigo;
    const char *descricao;
};
// Indexed by ModoCodigo, 0 to 9. Modes 0 and 1 leave the text field blank.
constexpr Modo kModos[] = {{"1", ""},
                           {"2", ""},
                           {"99", "TECLA DIRETA"},
                           {"99", "SELECAO EM LISTA"},
                           {"99", "PESQUISA EXTERNA"},
                           {"99", "PEDIDO"},
                           {"99", "DECOMPOSICAO"},
                           {"99", "REPETICAO"},
                           {"99", "PBM E E-PHARMA"},
                           {"99", "PBM E E-PHARMA"}};
constexpr int kNumModos = sizeof kModos / sizeof kModos[0];

std::string sem_sinais_iniciais(const std::string &t) {
    // Only leading minus signs are removed: "-10,00" becomes "10,00", and a text made only of
    // minus signs becomes empty.
    const size_t i = t.find_first_not_of('-');
    return i == std::string::npos ? std::string() : t.substr(i);
}

std::string sem_pontos(std::string t) {
    // Every '.' is removed, so "1.500" becomes "1500".
    t.erase(std::remove(t.begin(), t.end(), '.'), t.end());
    return t;
}

}  // namespace

int monta_registro_udp(const ZJSON *cab, unsigned acao, int codigo, const ZJSON *arg,
                       char registro[kTamRegistroUdp]) {
    // Results are 9 for a missing object, 7 for an action or payment class out of range, 6 for an
    // action without a code or a payment without a class, and 0 when the record is complete.
    if (cab == nullptr || arg == nullptr) return 9;
    char *r = registro;
    // The checkout field is written before the action checks, so a record that fails with 6 or 7
    // holds only the checkout and blanks.
    std::memset(r, ' ', kTamRegistroUdp);

    int32_t caixa = 0;
    // For example, NumPDV 12 gives "000012". A missing NumPDV gives "000000".
    direita(r, kCaixa, le_int32(cab, "NumPDV", &caixa) ? std::to_string(caixa) : "0");
    // Actions 24 and above are refused here, before the code table is consulted.
    if (acao >= ZPPERDAS_ACAO_ITEM_NAO_CADAST) return 7;
    const char *codigo_acao = codigo_da_acao(acao);
    // Reached for actions 0, 15 and 20.
    if (codigo_acao == nullptr) return 6;
    direita(r, kCodigo, codigo_acao);

    int32_t classe = 0;
    if (acao == ZPPERDAS_ACAO_PAGAMENTO) {
        // The class is checked before any field is filled, and this check also keeps the kClasses
        // index below in range.
        if (!le_int32(arg, "ClassePagto", &classe)) return 6;
        if (classe < 0 || classe >= kNumClasses) return 7;
    }

    // Fields A to value 2 by action; the defaults are those of a field that is not found.
    std::string a = "0", b, quantidade = "0", unidade, valor1 = "0", valor2 = "0";
    switch (acao) {
        case ZPPERDAS_ACAO_ABERT_CAIXA:
        case ZPPERDAS_ACAO_FECHA_CAIXA:
        case ZPPERDAS_ACAO_FUNDO_CAIXA:
        case ZPPERDAS_ACAO_SANGR_CAIXA: {
            int64_t operador = 0;
            if (le_int64(cab, "Operador", &operador)) a = std::to_string(operador);
            b = texto_ou(cab, "NomeOperador", 25, "");
            valor2 = texto_ou(arg, "ValorTotal", 50, "0");
            break;
        }
        case ZPPERDAS_ACAO_TIPO_CAIXA:
        case ZPPERDAS_ACAO_TIPO_OPERACAO:
        case ZPPERDAS_ACAO_EVENTO_PDV:
        case ZPPERDAS_ACAO_ABERT_GAVETA:
            // codigo is the caller's type code of the action, not a value read from the JSON.
            a = std::to_string(codigo);
            break;
        case ZPPERDAS_ACAO_ABERT_CUPOM:
        case ZPPERDAS_ACAO_FECHA_CUPOM:
        case ZPPERDAS_ACAO_CANC_CUPOM:
        case ZPPERDAS_ACAO_CANC_VENDA:
        case ZPPERDAS_ACAO_DESC_CUPOM: {
            a = texto_ou(cab, "NumOperacao", 13, "0");
            b = texto_ou(cab, "NomeOperador", 25, "");
            std::string total;
            // The sign is dropped, so a negative total such as "-10,00" is written as "10,00".
            valor2 = le_texto(arg, "ValorTotal", 50, &total) ? sem_sinais_iniciais(total) : "0";
            break;
        }
        case ZPPERDAS_ACAO_IDENT_CLIENTE:
        case ZPPERDAS_ACAO_IDENT_VENDEDOR:
        case ZPPERDAS_ACAO_CANC_ITEM:
        case ZPPERDAS_ACAO_INCLUSAO_ITEM:
        case ZPPERDAS_ACAO_CONSULTA_ITEM:
        case ZPPERDAS_ACAO_DESC_ITEM: {
            a = texto_ou(arg, "Codigo", 13, "0");
            b = texto_ou(arg, "Descricao", 25, "");
            unidade = texto_ou(arg, "Unidade", 2, "");
            // Quantity is written only for cancelling and including an item. The other item
            // actions keep "0".
            const bool item = acao == ZPPERDAS_ACAO_CANC_ITEM || acao == ZPPERDAS_ACAO_INCLUSAO_ITEM;
            if (item) {
                std::string q;
                if (le_texto(arg, "Quantidade", 8, &q)) quantidade = sem_pontos(q);
            }
            // Identifying a client or a salesperson leaves both value fields at "0".
            if (item || acao == ZPPERDAS_ACAO_CONSULTA_ITEM) {
                valor1 = texto_ou(arg, "ValorUnitario", 50, "0");
                valor2 = texto_ou(arg, "ValorTotal", 50, "0");
            } else if (acao == ZPPERDAS_ACAO_DESC_ITEM) {
                valor1 = texto_ou(arg, "ValorDesconto", 50, "0");
            }
            break;
        }
        case ZPPERDAS_ACAO_PAGAMENTO:
            a = kClasses[classe].codigo;
            if (kClasses[classe].com_descricao) b = texto_ou(arg, "Descricao", 25, "");
            valor2 = texto_ou(arg, "ValorTotal", 50, "0");
            break;
        case ZPPERDAS_ACAO_TROCO:
            a = "99";
            b = "TROCO TOTAL";
            valor2 = texto_ou(arg, "ValorTotal", 50, "0");
            break;
        default:
            break;
    }
    direita(r, kA, a);
    esquerda(r, kB, b);
    direita(r, kQuantidade, quantidade);
    esquerda(r, kUnidade, unidade);
    direita(r, kValor1, valor1);
    direita(r, kValor2, valor2);
    // The operation number is written for every action, not only the receipt actions.
    direita(r, kOperacao, texto_ou(cab, "NumOperacao", 13, "0"));

    if (acao == ZPPERDAS_ACAO_INCLUSAO_ITEM || acao == ZPPERDAS_ACAO_CONSULTA_ITEM) {
        int32_t modo = -1;
        // A valid mode writes its code, for example mode 2 gives "099" and "TECLA DIRETA". A
        // missing or out-of-range mode gives "003" and leaves the text field blank.
        if (le_int32(arg, "ModoCodigo", &modo) && modo >= 0 && modo < kNumModos) {
            direita(r, kModo, kModos[modo].codigo);
            esquerda(r, kTexto, kModos[modo].descricao);
        } else {
            direita(r, kModo, "003");
        }
    } else if (acao <= ZPPERDAS_ACAO_SANGR_CAIXA || acao == ZPPERDAS_ACAO_EVENTO_PDV ||
               acao == ZPPERDAS_ACAO_ABERT_CUPOM) {
        // This covers actions 1 to 4, the checkout event and the receipt opening. Action 0 never
        // gets this far because it has no code.
        esquerda(r, kTexto, texto_ou(arg, "Complemento", 44, ""));
    }
    return 0;
}

}  // namespace lossfwd
