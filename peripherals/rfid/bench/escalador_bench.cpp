// Time of one poll of the RFID reader with ten tags waiting and 5,000 registrations in the registered-tag file: the
// poll looks the first waiting tag up by reading the file from its start. The serial port is scripted here: these
// definitions of the serial layer's calls take the place of libpvserial's, so no device is opened. Files go to a
// fresh folder under TMPDIR (or /tmp).
#include <ftw.h>
#include <unistd.h>

#include <cstdlib>
#include <deque>
#include <string>

#include <benchmark/benchmark.h>

#include "cenario.h"
#include "pvrfid.h"

namespace {

std::deque<int> g_bytes;

}  // namespace

extern "C" {
// The keyboard entry that the library's links bring in wants the peripheral layer's keyboard; no entry runs here.
int letec(unsigned char *) { return 0; }
int bip(void) { return 0; }

void nSERIALconf(int, int, int, int, int, int) {}
void nSERIALreset(int) {}
void nSERIALativaDTR(int) {}
int nSERIALerro(int, int) { return 0; }
int nSERIALtransm(int, int byte) {
    if (byte == '0') g_bytes.push_back('\r');  // the reader's answer to its stop command
    return 0;
}
int nSERIALstatusTX(int) { return 0; }
int nSERIALleRX(int) {
    if (g_bytes.empty()) return -1;
    const int b = g_bytes.front();
    g_bytes.pop_front();
    return b;
}
}

namespace {

int remove_um(const char *caminho, const struct stat *, int, struct FTW *) { return std::remove(caminho); }

struct Cenario {
    std::string pasta;
    Cenario() {
        const char *tmp = std::getenv("TMPDIR");
        pasta = std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/pvrfidbench.XXXXXX";
        if (mkdtemp(&pasta[0]) == nullptr || chdir(pasta.c_str()) != 0) std::abort();
        if (!rfid_cenario::grava_registros()) std::abort();
        MRVRFID_canal = 1;
        const MRVRFID_SERIAL serial = {7, 1, 0, 8, {0, 0, 0}};
        if (MRVRFID_configura(1, &serial) != 1 || MRVRFID_reporta_erro != 0) std::abort();
        MRVRFID_habilita_evento(1);
        for (const std::string &linha : rfid_cenario::linhas_das_tags()) {
            for (char c : linha) g_bytes.push_back(static_cast<unsigned char>(c));
        }
        if (MRVRFID_escalador(1) != 1) std::abort();
    }
    ~Cenario() {
        if (chdir("/") != 0) std::abort();
        nftw(pasta.c_str(), remove_um, 8, FTW_DEPTH | FTW_PHYS);
    }
};

void BM_EscaladorCom10TagsE5000Registros(benchmark::State &state) {
    static Cenario cenario;
    for (auto _ : state) {
        if (MRVRFID_escalador(1) != 1) std::abort();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_EscaladorCom10TagsE5000Registros)->Unit(benchmark::kMicrosecond);

}  // namespace
