// The checkout devices of the serial bench.
#include "pvbancada_checkout.h"

#include <chrono>

namespace pvbancada {

namespace {

// Waits on mudou under trava until condicao holds; returns its value at the end, so false means
// the deadline passed first. Changes made by the test's own calls do not notify; they are seen
// when the body's next round notifies.
template <typename F>
bool aguarda_ate(std::mutex &trava, std::condition_variable &mudou, int prazo_ms, F condicao) {
    std::unique_lock<std::mutex> t(trava);
    return mudou.wait_for(t, std::chrono::milliseconds(prazo_ms), condicao);
}

}  // namespace

// ---- The RFID reader

LeitorRfid::LeitorRfid(const std::string &caminho) : d_(caminho) {
    // The body starts in the constructor body, after every member exists.
    d_.executa([this](Dispositivo &d) { corpo(d); });
}

// Stops the body before the members it uses are destroyed.
LeitorRfid::~LeitorRfid() { d_.termina(); }

void LeitorRfid::corpo(Dispositivo &d) {
    while (!d.parando()) {
        std::string envio;
        {
            std::lock_guard<std::mutex> t(trava_);
            // Queued answers (the CR for '0') go before read lines, and lines go only while
            // reading and not silent.
            if (!respostas_.empty()) {
                envio = respostas_.front();
                respostas_.pop_front();
            } else if (lendo_ && !mudo_ && !linhas_.empty()) {
                envio = linhas_.front();
                linhas_.pop_front();
            }
            // Set under the lock with the choice, so espera_envio cannot report done while this
            // send is still in progress.
            enviando_ = !envio.empty();
        }
        if (!envio.empty()) d.envia(envio);
        // Waits 3 ms for commands only when nothing was sent this round.
        const std::string r = d.recebe(16, envio.empty() ? 3 : 0);
        std::lock_guard<std::mutex> t(trava_);
        enviando_ = false;
        for (char c : r) {
            comandos_ += c;
            // "10" received leaves the reader stopped with one CR queued; bytes other than '0' and
            // '1' are only recorded.
            if (c == '0') {
                lendo_ = false;
                if (!mudo_) respostas_.push_back("\r");
            } else if (c == '1') {
                lendo_ = true;
            }
        }
        // Notifies once per round, which also wakes waiters for changes made by envia or mudo.
        mudou_.notify_all();
    }
}

void LeitorRfid::le(const std::string &epc) { envia(epc + "\r"); }

void LeitorRfid::envia(const std::string &bytes) {
    std::lock_guard<std::mutex> t(trava_);
    linhas_.push_back(bytes);
}

void LeitorRfid::mudo(bool sim) {
    std::lock_guard<std::mutex> t(trava_);
    mudo_ = sim;
}

bool LeitorRfid::lendo() const {
    std::lock_guard<std::mutex> t(trava_);
    return lendo_;
}

std::string LeitorRfid::comandos() const {
    std::lock_guard<std::mutex> t(trava_);
    return comandos_;
}

bool LeitorRfid::espera_comandos(const std::string &esperados, int prazo_ms) {
    return aguarda_ate(trava_, mudou_, prazo_ms, [&] { return comandos_ == esperados; });
}

bool LeitorRfid::espera_envio(int prazo_ms) {
    return aguarda_ate(trava_, mudou_, prazo_ms, [&] {
        // Done when no answer is queued, no line can go now (none left, not reading, or silent)
        // and no send is in progress.
        return respostas_.empty() && (linhas_.empty() || !lendo_ || mudo_) && !enviando_;
    });
}

// ---- The conveyor belt's controller

Esteira::Esteira(const std::string &caminho) : d_(caminho) {
    d_.executa([this](Dispositivo &d) { corpo(d); });
}

Esteira::~Esteira() { d_.termina(); }

void Esteira::corpo(Dispositivo &d) {
    while (!d.parando()) {
        // One command byte at a time, with a 3 ms wait; a silent controller still records the byte
        // but answers nothing.
        for (char c : d.recebe(1, 3)) {
            std::string resposta;
            {
                std::lock_guard<std::mutex> t(trava_);
                comandos_ += c;
                if (mudo_) continue;
                const auto it = respostas_.find(c);
                // A command with no answer set gets a single 0x00; one set to empty gets nothing,
                // as the check below skips it.
                resposta = it != respostas_.end() ? it->second : std::string(1, '\0');
            }
            // Sent outside the lock, so responde and comandos are not held up while the bytes go
            // out.
            if (!resposta.empty()) d.envia(resposta);
        }
    }
}

void Esteira::responde(char comando, const std::string &resposta) {
    std::lock_guard<std::mutex> t(trava_);
    respostas_[comando] = resposta;
}

void Esteira::mudo(bool sim) {
    std::lock_guard<std::mutex> t(trava_);
    mudo_ = sim;
}

std::string Esteira::comandos() const {
    std::lock_guard<std::mutex> t(trava_);
    return comandos_;
}

// ---- The cheque printer

ImpressoraCheque::ImpressoraCheque(const std::string &caminho) : d_(caminho) {
    d_.executa([this](Dispositivo &d) {
        while (!d.parando()) {
            // Keeps whatever up to 256 bytes arrived, waking espera_bytes whenever there is
            // anything new.
            const std::string r = d.recebe(256, 3);
            if (r.empty()) continue;
            std::lock_guard<std::mutex> t(trava_);
            bytes_ += r;
            mudou_.notify_all();
        }
    });
}

ImpressoraCheque::~ImpressoraCheque() { d_.termina(); }

// Output stays suspended for the rest of this printer's life; nothing here resumes it.
void ImpressoraCheque::recusa() { d_.retem(true); }

std::string ImpressoraCheque::bytes() const {
    std::lock_guard<std::mutex> t(trava_);
    return bytes_;
}

bool ImpressoraCheque::espera_bytes(size_t n, int prazo_ms) {
    return aguarda_ate(trava_, mudou_, prazo_ms, [&] { return bytes_.size() >= n; });
}

}  // namespace pvbancada
