// Fuzz target: arbitrary text parsed as an ISO 8583 message; what parses is written and parsed again alike.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "protegido.h"
#include "pvsoapsrv.h"

// Parses the input as an ISO 8583 message and checks that the parse stops inside the text. It then
// checks that whatever parsed can be dumped, emitted and parsed again without throwing.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size > 16384) return 0;
    const std::string texto(reinterpret_cast<const char *>(data), size);
    ZMensagemIso *volatile m = nullptr;
    ZMensagemIso *volatile outra = nullptr;
    ZStream *volatile s = nullptr;
    // These are volatile because they are written inside protegido and read after it.
    volatile bool leu = false;
    const char *volatile fim = nullptr;
    protegido([&] {
        ZalocaObjeto((void *)&m, ZMensagemIso_rtti);
        ZalocaObjeto((void *)&outra, ZMensagemIso_rtti);
        ZalocaObjeto((void *)&s, ZStream_rtti);
        const char *pos = texto.c_str();
        ZMensagemIso_carrega(m, &pos);
        fim = pos;
        leu = true;
    });
    if (leu) {
        // The end position may move only as far as the first NUL, since parsing works on a C
        // string.
        if (fim < texto.c_str() || fim > texto.c_str() + std::strlen(texto.c_str())) std::abort();
        volatile bool releu = false;
        protegido([&] {
            ZMensagemIso_dumpEmStream(m, s);
            // The dump output is cleared so that only the emitted form is parsed again.
            ZStream_clear(s);
            ZMensagemIso_emiteEmStream(m, s);
            const char *pos = ZStream_str(s);
            ZMensagemIso_carrega(outra, &pos);
            releu = true;
        });
        // A message that parsed once but cannot be emitted and reparsed aborts, so the fuzzer
        // reports it.
        if (!releu) std::abort();
    }
    ZliberaObjeto(m);
    ZliberaObjeto(outra);
    ZliberaObjeto(s);
    return 0;
}
