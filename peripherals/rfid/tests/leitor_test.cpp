// The reader on the serial bench: the start handshake, collection, the tags offered, handed over, registered and
// removed, the silent reader, lines split or broken, and what other reader types do.
#include <atomic>

#include "pvtest_log.h"
#include "rfid_teste.h"

namespace {

using rfid_teste::kEpcA;
using rfid_teste::kEpcB;
using rfid_teste::registros;

// Gives the TEST_F cases below the rfid_teste fixture under a local name.
class Leitor : public rfid_teste::Leitor {};

TEST_F(Leitor, ConfigureStartsTheReaderWithCollectionOff) {
    ASSERT_EQ(configura(), 1);
    // The bench records each command the reader received; configuring must have left "01" within
    // the safety time.
    EXPECT_TRUE(leitor_->espera_comandos("01", pvbancada::kSeguranca_ms)) << leitor_->comandos();
    EXPECT_TRUE(leitor_->lendo());
    EXPECT_EQ(MRVRFID_reporta_erro, 0);
    // configura leaves tag collection off, so a tag line the reader sends is not listed and
    // nothing waits for transfere.
    EXPECT_EQ(le(kEpcA), 0) << "collection is off";
    MRVRFID_TAG t{};
    EXPECT_EQ(MRVRFID_transfere(&t, &t), 0);
}

TEST_F(Leitor, ATagIsOfferedOnceHandedOverRegisteredAndRemoved) {
    ASSERT_EQ(configura(), 1);
    EXPECT_EQ(MRVRFID_habilita_evento(1), 1);
    ASSERT_EQ(le(kEpcA), 1);

    MRVRFID_TAG tag{}, ultimo{};
    ASSERT_EQ(MRVRFID_transfere(&tag, &ultimo), 1);
    EXPECT_STREQ(tag.epc, kEpcA);
    EXPECT_STREQ(tag.gtin, "7891234567895");
    EXPECT_STREQ(tag.serie, "12345");
    EXPECT_STREQ(ultimo.epc, kEpcA);
    EXPECT_STREQ(ultimo.gtin, "7891234567895");
    // Handing a tag over takes it out of the waiting set, yet it stays in the list.
    EXPECT_EQ(MRVRFID_escalador(1), 0) << "handed over, no longer waiting";
    // A listed tag is not offered twice, even before it is registered.
    EXPECT_EQ(le(kEpcA), 0) << "read again while listed";

    // Serials are five little-endian bytes: 0x39, 0x30 is 0x3039 = 12345, the decoded serial, and
    // 0x3A, 0x30 is 12346.
    const uint8_t serie[5] = {0x39, 0x30, 0, 0, 0};
    const uint8_t outra[5] = {0x3A, 0x30, 0, 0, 0};
    EXPECT_EQ(MRVRFID_merc_ja_registrado(1, "7891234567895", serie), 1);
    EXPECT_EQ(MRVRFID_merc_ja_registrado(1, "7891234567895", outra), 0);
    EXPECT_EQ(MRVRFID_merc_ja_registrado(1, "7891234512345", serie), 0);
    // Type 2 answers 0 even for the matching GTIN and serial.
    EXPECT_EQ(MRVRFID_merc_ja_registrado(2, "7891234567895", serie), 0);

    ASSERT_EQ(MRVRFID_tag_foi_registrado(kEpcA), 1);
    const auto r = registros();
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0].epc, kEpcA);
    EXPECT_EQ(r[0].estado, 'O');
    // The record's time is the bench clock's current value.
    EXPECT_EQ(r[0].instante, agora());

    // A new sale: the sold tag is not offered again, until the item is cancelled.
    EXPECT_EQ(MRVRFID_descarta(), 0);
    // descarta empties the list, but the 'O' record in the file still keeps the tag from being
    // offered.
    EXPECT_EQ(le(kEpcA), 0) << "registered";
    EXPECT_EQ(MRVRFID_remove_tag(kEpcA), 1);
    EXPECT_EQ(registros()[0].estado, 'L');
    // Freeing zeroes the record before setting 'L', so the EPC text is gone too.
    EXPECT_EQ(registros()[0].epc, "");
    EXPECT_EQ(le(kEpcA), 1) << "offered again";
}

TEST_F(Leitor, ATagNotRegisteredLeavesTheListAndIsOfferedAgain) {
    ASSERT_EQ(configura(), 1);
    MRVRFID_habilita_evento(1);
    ASSERT_EQ(le(kEpcB), 1);
    MRVRFID_TAG tag{};
    ASSERT_EQ(MRVRFID_transfere(&tag, nullptr), 1);
    EXPECT_STREQ(tag.serie, "987654321");
    EXPECT_EQ(MRVRFID_tag_nao_foi_registrado(kEpcB), 1);
    // The first call took the tag out of the list, so the second finds nothing.
    EXPECT_EQ(MRVRFID_tag_nao_foi_registrado(kEpcB), 0);
    // Not registering writes nothing to the file, which is why the tag can be offered again at
    // once.
    EXPECT_TRUE(registros().empty());
    EXPECT_EQ(le(kEpcB), 1);
}

TEST_F(Leitor, TheNewestWaitingTagIsHandedOverFirst) {
    ASSERT_EQ(configura(), 1);
    MRVRFID_habilita_evento(1);
    // Both lines arrive in one poll; transfere hands over the one read last, and the other still
    // waits.
    ASSERT_EQ(envia(std::string(kEpcA) + "\r" + kEpcB + "\r"), 1);
    MRVRFID_TAG tag{};
    ASSERT_EQ(MRVRFID_transfere(&tag, nullptr), 1);
    EXPECT_STREQ(tag.epc, kEpcB);
    EXPECT_EQ(MRVRFID_escalador(1), 1);
    ASSERT_EQ(MRVRFID_transfere(&tag, nullptr), 1);
    EXPECT_STREQ(tag.epc, kEpcA);
    EXPECT_EQ(MRVRFID_escalador(1), 0);
}

TEST_F(Leitor, LinesSplitBrokenOrLongAndLinesOfNoTag) {
    ASSERT_EQ(configura(), 1);
    MRVRFID_habilita_evento(1);
    EXPECT_EQ(envia("3035E1A488"), 0);
    ASSERT_EQ(envia("37754000003039\r"), 1) << "a line split between two polls is taken whole";
    MRVRFID_TAG tag{};
    ASSERT_EQ(MRVRFID_transfere(&tag, nullptr), 1);
    EXPECT_STREQ(tag.epc, kEpcA);

    // The LF discards the begun "3032", and the four F's past the 24th character are dropped,
    // leaving the 24 characters that match kEpcB.
    ASSERT_EQ(envia("3032\n30325A0DAC8134803ADE68B1FFFF\r"), 1)
        << "LF threw the beginning away, characters past the 24th are dropped";
    ASSERT_EQ(MRVRFID_transfere(&tag, nullptr), 1);
    EXPECT_STREQ(tag.epc, kEpcB);

    // Neither line begins with "303", so neither is listed nor replaces the last tag line.
    EXPECT_EQ(le("30264BF15AC9C30000000007"), 0) << "partition 1";
    EXPECT_EQ(le("3505E1A48837754000003039"), 0) << "another header";
    MRVRFID_TAG ultimo{};
    EXPECT_EQ(MRVRFID_transfere(nullptr, &ultimo), 1) << "the last tag line is still the last 303 line";
    EXPECT_STREQ(ultimo.epc, kEpcB);
    // The last tag line is given to ultimo only once; asking again returns 0.
    EXPECT_EQ(MRVRFID_transfere(nullptr, &ultimo), 0) << "and it was taken";
}

TEST_F(Leitor, AReadTakesTheLastTagLineAndEmptiesTheList) {
    ASSERT_EQ(configura(), 1);
    char gtin[14] = "x", serie[6] = "y";
    // Even with nothing to read, both outputs are cleared first, so "x" and "y" become empty.
    EXPECT_EQ(MRVRFID_le(1, gtin, sizeof gtin, serie, sizeof serie), 0) << "nothing read yet";
    EXPECT_STREQ(gtin, "");
    EXPECT_STREQ(serie, "");
    ASSERT_EQ(le(kEpcB), 1) << "the read turned collection on";
    ASSERT_EQ(MRVRFID_le(1, gtin, sizeof gtin, serie, sizeof serie), 1);
    EXPECT_STREQ(gtin, "7891234512345");
    // serie is 6 bytes, so "987654321" is cut to 5 characters and NUL.
    EXPECT_STREQ(serie, "98765") << "cut to its size";
    EXPECT_EQ(MRVRFID_escalador(1), 0) << "the list was emptied";
    EXPECT_EQ(MRVRFID_le(1, gtin, sizeof gtin, serie, sizeof serie), 0);
}

TEST_F(Leitor, ASilentReaderLeavesTheMarkEachTimeAndIsRestarted) {
    // With tempo_sem_ler=1 the bench clock must advance 61 without a line before the mark appears;
    // 60 is not yet enough, as the steps below show.
    ASSERT_EQ(configura("tempo_sem_ler=1\n"), 1);
    MRVRFID_habilita_evento(1);
    ASSERT_TRUE(leitor_->espera_comandos("01", pvbancada::kSeguranca_ms));
    leitor_->mudo(true);
    EXPECT_EQ(MRVRFID_escalador(1), 0);
    relogio_->avanca(60);
    EXPECT_EQ(MRVRFID_escalador(1), 0);
    relogio_->avanca(1);
    ASSERT_EQ(MRVRFID_escalador(1), 1);
    // The silence also stopped the reader and raised the error flag.
    EXPECT_EQ(MRVRFID_reporta_erro, 1);
    EXPECT_TRUE(leitor_->espera_comandos("010", pvbancada::kSeguranca_ms)) << "the reader was stopped";

    MRVRFID_TAG tag{};
    ASSERT_EQ(MRVRFID_transfere(&tag, nullptr), 1);
    EXPECT_STREQ(tag.epc, "RFID_fora");
    EXPECT_STREQ(tag.epc, MRVRFID_SemConexaoComRFID());
    // The mark was handed over, so nothing waits until another 61 of silence passes.
    EXPECT_EQ(MRVRFID_escalador(1), 0);
    relogio_->avanca(61);
    EXPECT_EQ(MRVRFID_escalador(1), 1) << "a mark again";

    leitor_->mudo(false);
    EXPECT_EQ(MRVRFID_iniciou_leitura(1), 1);
    EXPECT_EQ(MRVRFID_reporta_erro, 0);
    EXPECT_TRUE(leitor_->espera_comandos("010001", pvbancada::kSeguranca_ms)) << leitor_->comandos();
}

TEST_F(Leitor, LinesOfNoTagStillShowTheReaderIsAlive) {
    ASSERT_EQ(configura("tempo_sem_ler=1\n"), 1);
    MRVRFID_habilita_evento(1);
    EXPECT_EQ(MRVRFID_escalador(1), 0);
    relogio_->avanca(50);
    // Any line, even one naming no tag, restarts the silence count: 50, a line, then 50 more is
    // only 50 of silence, and 11 more makes 61, which leaves the mark.
    EXPECT_EQ(le("3505E1A48837754000003039"), 0);
    relogio_->avanca(50);
    EXPECT_EQ(MRVRFID_escalador(1), 0);
    relogio_->avanca(11);
    EXPECT_EQ(MRVRFID_escalador(1), 1);
}

TEST_F(Leitor, AReaderThatNeverAnswersFailsToStart) {
    leitor_->mudo(true);
    // The clock moves on while the library waits for the answer.
    std::atomic<bool> fim{false};
    // The library's wait for the answer is measured on the bench clock, so this thread advances it
    // by 1 every 5 ms until the calls below return.
    std::thread relogio([&] {
        while (!fim) {
            relogio_->avanca(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    });
    const unsigned ajustes = leitor_->dispositivo().ajustes_feitos();
    // configura still returns 1 with a mute reader; only reporta_erro shows that the start failed.
    EXPECT_EQ(configura(), 1);
    EXPECT_EQ(MRVRFID_reporta_erro, 1);
    EXPECT_EQ(MRVRFID_iniciou_leitura(1), 0);
    EXPECT_EQ(MRVRFID_reporta_erro, 1);
    // More than one extra setup: the failed start set the port up again.
    EXPECT_GT(leitor_->dispositivo().ajustes_feitos(), ajustes + 1) << "the port was set up again";
    fim = true;
    relogio.join();

    // Collection was turned on: once the reader answers, its tags are listed.
    leitor_->mudo(false);
    ASSERT_EQ(MRVRFID_iniciou_leitura(1), 1);
    EXPECT_EQ(MRVRFID_reporta_erro, 0);
    // The failed start still turned collection on, so the tag is listed without habilita_evento.
    EXPECT_EQ(le(kEpcA), 1);
}

TEST_F(Leitor, OnlyType1Acts) {
    // Level 64 holds the trace bit 0x40, which lets the "Tipo Invalido" lines through.
    rfid_teste::grava_cfg("nivel_log=64\n");
    const MRVRFID_SERIAL serial = {7, 1, 0, 8, {0, 0, 0}};
    EXPECT_EQ(MRVRFID_configura(2, &serial), 0);
    // For other types configura returns before opening the port.
    EXPECT_EQ(leitor_->dispositivo().aberturas(), 0u) << "the port was not touched";
    EXPECT_EQ(MRVRFID_escalador(2), 0);
    // Stopping and turning collection on or off return the type given, here 2, 3 and 0.
    EXPECT_EQ(MRVRFID_parou_leitura(2), 2);
    EXPECT_EQ(MRVRFID_habilita_evento(3), 3);
    EXPECT_EQ(MRVRFID_desabilita_evento(0), 0);
    EXPECT_EQ(MRVRFID_iniciou_leitura(2), 0);
    EXPECT_EQ(MRVRFID_copia_carga_para_leitor(2), 0);
    char gtin[14] = "x";
    // A null serial buffer of size 0 is accepted; the GTIN output is still cleared.
    EXPECT_EQ(MRVRFID_le(2, gtin, sizeof gtin, nullptr, 0), 0);
    EXPECT_STREQ(gtin, "");
    EXPECT_EQ(leitor_->dispositivo().aberturas(), 0u);
    const auto linhas = pvtest::linhas_do_log("LGRFID");
    EXPECT_NE(std::find(linhas.begin(), linhas.end(), "MRVRFID_iniciou_leitura Tipo Invalido"), linhas.end());
    EXPECT_NE(std::find(linhas.begin(), linhas.end(), "MRVRFID_copia_carga_para_leitor Tipo Invalido"),
              linhas.end());
}

TEST_F(Leitor, StopSendsTheStopCommand) {
    ASSERT_EQ(configura(), 1);
    EXPECT_NE(MRVRFID_parou_leitura(1), 0);
    EXPECT_EQ(MRVRFID_reporta_erro, 1);
    EXPECT_TRUE(leitor_->espera_comandos("010", pvbancada::kSeguranca_ms));
    EXPECT_FALSE(leitor_->lendo());
}

TEST(Configuracao, KeysAndTheirLimits) {
    // Keys are accepted in any letter case, as SERV_IP, serv_porta and ID_LOJA show.
    rfid_teste::grava_cfg(
        "SERV_IP=192.168.100.200.300.400.500.600\nserv_porta=4321\nid_eas=1234567890\nID_LOJA=L42\nflag=7\n"
        "nivel_log=0\n");
    // Type 0 still reads the configuration file, so the getters reflect it, but the call returns
    // 0.
    EXPECT_EQ(MRVRFID_configura(0, nullptr), 0);
    char ip[64];
    // The address keeps 30 characters even with a 64-byte buffer; with 8 bytes it is cut to 7 and
    // NUL.
    EXPECT_STREQ(MRVRFID_pega_ip_serv_segura(ip, sizeof ip), "192.168.100.200.300.400.500.60") << "30 characters";
    EXPECT_STREQ(MRVRFID_pega_ip_serv_segura(ip, 8), "192.168");
    EXPECT_EQ(MRVRFID_pega_porta_serv_segura(), 4321);
    MRVRFID_CONFIG c;
    // Filling with 0x55 first shows that the call writes each string's NUL itself.
    std::memset(&c, 0x55, sizeof c);
    EXPECT_EQ(MRVRFID_pega_config(&c), 7);
    // id_eas keeps 9 of the 10 characters given, leaving room for the NUL in its 10 bytes.
    EXPECT_STREQ(c.id_eas, "123456789");
    EXPECT_STREQ(c.id_loja, "L42");
    EXPECT_EQ(c.flag, 7);
    EXPECT_EQ(MRVRFID_copia_carga_para_leitor(1), 0);
    // Level 0 has none of the bits of any message, so the log stays empty.
    EXPECT_TRUE(pvtest::linhas_do_log("LGRFID").empty()) << "level 0 writes nothing";

    rfid_teste::grava_cfg("");
    EXPECT_EQ(MRVRFID_configura(0, nullptr), 0);
    EXPECT_STREQ(MRVRFID_pega_ip_serv_segura(ip, sizeof ip), "");
    EXPECT_EQ(MRVRFID_pega_config(&c), 0);
    const auto linhas = pvtest::linhas_do_log("LGRFID");
    const std::vector<std::string> esperadas = {"t_sem_ler:5; t_remover_tag:1; nivel_log:1.",
                                                "serv_ip: serv_porta:0 carga:", "id_eas: id_loja:", "flag:0"};
    ASSERT_GE(linhas.size(), esperadas.size());
    // An empty file gives the defaults, and the configuration summary is the last four log lines.
    EXPECT_EQ(std::vector<std::string>(linhas.end() - 4, linhas.end()), esperadas);
}

TEST_F(Leitor, TheTraceNamesTheCallsAndTheDecodedTags) {
    // Level 65 is 0x41: it shares bits with kLogConfig 0x43 and holds the trace bit 0x40, so both
    // kinds of line are written.
    ASSERT_EQ(configura("nivel_log=65\n"), 1);
    MRVRFID_habilita_evento(1);
    ASSERT_EQ(le(kEpcA), 1);
    MRVRFID_TAG tag{};
    MRVRFID_transfere(&tag, nullptr);
    MRVRFID_remove_tag(kEpcA);
    const auto linhas = pvtest::linhas_do_log("LGRFID");
    for (const char *l : {"t_sem_ler:5; t_remover_tag:1; nivel_log:65.", "MRVRFID_habilita_evento",
                          "MRVRFID_escalador", "MRVRFID_transfere",
                          "extraiu_tag EPC:3035E1A48837754000003039 MERC:7891234567895 NS:12345",
                          "MRVRFID_remove_tag[3035E1A48837754000003039]"}) {
        EXPECT_NE(std::find(linhas.begin(), linhas.end(), l), linhas.end()) << l;
    }
}

}  // namespace
