// The registered-tag file: its records, the reuse of freed ones, and the purge of old registrations, 21 a use,
// asked for by the poll after the removal age.
#include <algorithm>

#include "pvtest_log.h"
#include "rfid_teste.h"

namespace {

using rfid_teste::grava_arquivo;
using rfid_teste::kEpcA;
using rfid_teste::kEpcB;
using rfid_teste::registro_bytes;
using rfid_teste::registros;

std::string epc_de(int i) {
    char t[25];
    std::snprintf(t, sizeof t, "3035E1A488377540%08X", i);
    return t;
}

class Registros : public ::testing::Test {
  protected:
    pvtest::RelogioFixo relogio_{2026, 3, 2, 10, 0, 0};
    uint32_t agora() const { return static_cast<uint32_t>(std::time(nullptr)); }
};

TEST_F(Registros, ARegistrationTakesItsOwnRecordOrTheFirstFreeOne) {
    EXPECT_EQ(MRVRFID_tag_foi_registrado(kEpcA), 1) << "also for a tag that is not listed";
    EXPECT_EQ(MRVRFID_tag_foi_registrado(kEpcB), 1);
    relogio_.avanca(5);
    EXPECT_EQ(MRVRFID_tag_foi_registrado(kEpcA), 1);
    auto r = registros();
    ASSERT_EQ(r.size(), 2u);
    EXPECT_EQ(r[0].epc, kEpcA);
    EXPECT_EQ(r[0].instante, agora()) << "its own record, with the new time";
    EXPECT_EQ(r[1].epc, kEpcB);

    EXPECT_EQ(MRVRFID_remove_tag(kEpcA), 1);
    EXPECT_EQ(MRVRFID_remove_tag(kEpcA), 0);
    EXPECT_EQ(MRVRFID_tag_foi_registrado("3035E1A48837754000000001"), 1);
    r = registros();
    ASSERT_EQ(r.size(), 2u);
    EXPECT_EQ(r[0].epc, "3035E1A48837754000000001");
    EXPECT_EQ(r[0].estado, 'O');
}

TEST_F(Registros, TheFileIsTable1WithTheRecordSizeInItsName) {
    MRVRFID_tag_foi_registrado(kEpcA);
    const std::string bytes = pvtest::conteudo(rfid_teste::kArquivo);
    EXPECT_EQ(bytes, registro_bytes(kEpcA, 'O', agora()));
}

// Old registrations: the first use of the file after the start frees 21, the next use the rest; recent ones stay.
TEST_F(Registros, APurgeFrees21OldRecordsAUse) {
    const uint32_t velho = agora() - 3600;
    std::string arquivo;
    for (int i = 0; i < 30; ++i) arquivo += registro_bytes(epc_de(i), 'O', velho);
    arquivo += registro_bytes(kEpcA, 'O', velho + 1);
    grava_arquivo(arquivo);

    EXPECT_EQ(MRVRFID_remove_tag(kEpcB), 0);
    auto r = registros();
    ASSERT_EQ(r.size(), 31u);
    EXPECT_EQ(std::count_if(r.begin(), r.end(), [](const auto &x) { return x.estado == 'L'; }), 21);
    for (int i = 0; i < 21; ++i) EXPECT_EQ(r[static_cast<size_t>(i)].epc, "") << i;
    EXPECT_EQ(r[21].epc, epc_de(21));

    EXPECT_EQ(MRVRFID_remove_tag(kEpcB), 0);
    r = registros();
    EXPECT_EQ(std::count_if(r.begin(), r.end(), [](const auto &x) { return x.estado == 'L'; }), 30);
    EXPECT_EQ(r[30].estado, 'O') << "registered less than the removal age ago";
    const auto linhas = pvtest::linhas_do_log("LGRFID");
    EXPECT_EQ(std::count(linhas.begin(), linhas.end(), "Registro Removido(Livre)"), 30);

    // The purge is done: nothing more is freed until the poll asks again.
    relogio_.avanca(10);
    EXPECT_EQ(MRVRFID_remove_tag(kEpcB), 0);
    EXPECT_EQ(registros()[30].estado, 'O');
}

class Expurgo : public rfid_teste::Leitor {};

// After the removal age the poll asks for a purge: a tag sold then is offered again.
TEST_F(Expurgo, ThePollAsksForAPurgeAfterTheRemovalAge) {
    ASSERT_EQ(configura("tempo_remover_tag=2\ntempo_sem_ler=1000\nnivel_log=65\n"), 1);
    MRVRFID_habilita_evento(1);
    ASSERT_EQ(le(kEpcA), 1);
    MRVRFID_TAG tag{};
    ASSERT_EQ(MRVRFID_transfere(&tag, nullptr), 1);
    MRVRFID_tag_foi_registrado(kEpcA);
    MRVRFID_descarta();

    relogio_->avanca(2 * 3600);
    EXPECT_EQ(le(kEpcA), 0) << "not yet";
    relogio_->avanca(1);
    EXPECT_EQ(MRVRFID_escalador(1), 0);
    EXPECT_EQ(le(kEpcA), 1) << "freed by the purge";
    EXPECT_EQ(registros()[0].estado, 'L');
    const auto linhas = pvtest::linhas_do_log("LGRFID");
    EXPECT_EQ(std::count(linhas.begin(), linhas.end(), "EstourouTempoRemoverReg"), 1);
    EXPECT_EQ(std::count(linhas.begin(), linhas.end(), "Registro Removido(Livre)"), 1);
}

}  // namespace
