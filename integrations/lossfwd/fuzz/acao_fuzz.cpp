// Fuzz target: an action as it comes from the application, with no network. The first byte is the action code,
// the next four the type code; the rest holds the header's and the argument's JSON texts, split at the first
// zero byte. Both objects go through the UDP record and the event mapping with its Intelbras message and log
// line; the argument text is also read as an Intelbras link text.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "pvjson.h"
#include "textos.h"

namespace {

void confere(bool condicao) {
    if (!condicao) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *dados, size_t tamanho) {
    if (tamanho < 5) return 0;
    const unsigned acao = dados[0];
    int32_t codigo;
    std::memcpy(&codigo, dados + 1, sizeof codigo);
    const std::string resto(reinterpret_cast<const char *>(dados + 5), tamanho - 5);
    const size_t zero = resto.find('\0');
    const std::string texto_cab = resto.substr(0, zero);
    const std::string texto_arg = zero == std::string::npos ? std::string() : resto.substr(zero + 1);
    ZJSON *cab = ZJSON_parse_string(texto_cab.c_str());
    ZJSON *arg = ZJSON_parse_string(texto_arg.c_str());

    char registro[lossfwd::kTamRegistroUdp];
    const int r = lossfwd::monta_registro_udp(cab, acao, codigo, arg, registro);
    confere(r == 0 || r == 6 || r == 7 || r == 9);
    confere((r == 9) == (cab == nullptr || arg == nullptr));
    if (r == 0) confere(acao >= 1 && acao <= 23 && registro[6] == '0' && registro[7] == '0');

    lossfwd::ValoresEvento v;
    const int m = lossfwd::mapeia_evento(cab, acao, arg, &v);
    confere(m == 0 || m == 6 || m == 9);
    if (m == 0) {
        const std::string mensagem = lossfwd::mensagem_intelbras(v);
        const std::string linha = lossfwd::linha_do_evento("GATECASH", v);
        confere(v.evento == lossfwd::Evento::Nenhum ? mensagem.empty() : !mensagem.empty());
        confere(linha.compare(0, 9, "GATECASH_") == 0 && linha.back() == '=');
    }

    const lossfwd::ConfigIntelbras c = lossfwd::le_config_intelbras(texto_arg.c_str());
    confere(c.remoto.size() <= lossfwd::kMaxEnderecoIntelbras && c.local.size() <= lossfwd::kMaxEnderecoIntelbras);

    ZJSON_destroi(cab);
    ZJSON_destroi(arg);
    return 0;
}
