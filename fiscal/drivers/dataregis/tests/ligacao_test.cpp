// The Dataregis link against the simulated printer: frames and check bytes, the answers' kinds, the status read
// after an exception, long answers in several frames, the file of the fiscal-memory lines, the failures.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "dataregis_teste.h"
#include "pvserial.h"
#include "receptor.h"

namespace dataregistest {
namespace {

using simecf::TipoFalha;

std::string bytes(std::initializer_list<int> b) {
  std::string s;
  for (int c : b) s += static_cast<char>(c);
  return s;
}

TEST_F(Dataregis, LetraForaDoAlfabetoNaoTocaAPorta) {
  EXPECT_EQ(ECFDREG_exec('1'), 15);
  EXPECT_EQ(ECFDREG_exec(0), 15);
  EXPECT_TRUE(sim().trocas().empty());
}

TEST_F(Dataregis, QuadroComSomaEFeitoSemDados) {
  ASSERT_EQ(ECFDREG_exec_argum('T', "A"), 0);
  EXPECT_EQ(enviado(), bytes({0xFE, 0x00, 0x54, 0x01, 0x41, 0x96}));
  EXPECT_EQ(ECFIF_tam_resposta_ecf, 0);
  EXPECT_EQ(ECFIF_tam_retorno, 0);
  EXPECT_EQ(ECFIF_ultimo_comando, 'T');
  EXPECT_EQ(com_estado([](simecf::Estado &e) { return e.ecf.horario_verao; }), 1);
  EXPECT_EQ(ECFIF_envelope_suportado(), 1);
  EXPECT_EQ(app_->envelopes().size(), 2u);
}

TEST_F(Dataregis, EsperaAntesDoFeitoEIgnorada) {
  falha(TipoFalha::ruido, "T", 0, "\x08\r");
  EXPECT_EQ(ECFDREG_exec_argum('T', "D"), 0);
  EXPECT_EQ(ECFIF_tam_resposta_ecf, 0);
}

// After an exception the driver asks the status ('R') and maps its position 5 (or the earlier positions).
TEST_F(Dataregis, ExcecaoLeOStatusEMapeia) {
  struct Caso {
    char letra;
    int resultado;
    int ultima;
  } casos[] = {{'b', 2, 2}, {'C', 15, 15}, {'K', 0, 0}, {'z', 5, 5}, {'?', 1177, 177}};
  for (const Caso &c : casos) {
    sim().limpa_registros();
    falha(TipoFalha::erro, "G", c.letra);
    EXPECT_EQ(ECFDREG_exec('G'), c.resultado) << c.letra;
    EXPECT_EQ(ECFDREG_ultima_falha, c.ultima) << c.letra;
    // The EOT after the status answer may reach the printer's trace after this call has returned.
    std::string s = enviado();
    s.erase(std::remove(s.begin(), s.end(), '\x04'), s.end());
    EXPECT_EQ(s, bytes({0xFE, 0, 'G', 0, 'G'}) + bytes({0xFE, 0, 'R', 0, 'R'})) << c.letra;
  }
  // Paper out stands at position 1, before the error letter.
  com_estado([](simecf::Estado &e) { return e.ecf.papel = SIMECF_PAPEL_FIM; });
  EXPECT_EQ(ECFDREG_exec('N'), 11);
}

// The status asked after an exception stays asked: a "done" answer to it maps to no row, and a line error while it
// is awaited does not make its data the command's own answer.
TEST_F(Dataregis, StatusPedidoAteSuaResposta) {
  falha(TipoFalha::erro, "G", 'b');
  falha(TipoFalha::ruido, "R", 0, "\x04\r");
  EXPECT_EQ(ECFDREG_exec('G'), 1177);
  EXPECT_EQ(ECFDREG_ultima_falha, 177);
  EXPECT_EQ(ECFIF_tam_resposta_ecf, 0);

  sim().sem_falhas();
  sim().limpa_registros();
  falha(TipoFalha::erro, "G", 'b');
  simecf::Falha tarde;
  tarde.tipo = TipoFalha::atraso;
  tarde.comando = "R";
  tarde.ms = 2000;
  sim().falha(tarde);
  bool injetado = false;
  app_->ao_esperar([this, &injetado] {
    const std::vector<std::string> d = diario();
    if (!injetado && !d.empty() && d.back().compare(0, 2, "R(") == 0) {
      SERIPC_tab_portas[ECFIF_porta_serial].erro = 0x04;  // framing
      injetado = true;
    }
    if (sim_->ocioso(1000)) relogio_->avanca(1);
  });
  EXPECT_EQ(ECFDREG_exec('G'), 2);
  EXPECT_TRUE(injetado);
  EXPECT_EQ(ECFDREG_ultima_falha, 2);
  app_->ao_esperar([this] {
    if (sim_->ocioso(1000)) relogio_->avanca(1);
  });
}

// The answer buffer of each command letter: 7 bytes and the letter's extra, at least 57; it only grows, so the
// letters go from the smallest. An answer of as many data bytes as the buffer less its terminating zero is taken,
// one more is refused.
TEST_F(Dataregis, TamanhoDaRespostaPorLetra) {
  struct Caso {
    char letra;
    const char *argumento;
    int buffer;
  } casos[] = {
      {'R', nullptr, 57}, {'o', nullptr, 60}, {'Q', nullptr, 84}, {'d', nullptr, 87}, {'V', nullptr, 167},
      {'P', "S", 217}, {'g', "SN", 235}, {'l', nullptr, 261}, {'W', nullptr, 307}, {'q', nullptr, 487},
      {'L', nullptr, 587}, {'p', nullptr, 615}, {'X', nullptr, 711}, {'f', nullptr, 967}, {'G', "SN", 1404},
  };
  for (const Caso &c : casos) {
    ASSERT_EQ(ECFDREG_exec_argum(c.letra, c.argumento), 0) << c.letra;
    const int natural = ECFIF_tam_resposta_ecf;
    ASSERT_GT(natural, 0) << c.letra;
    falha(TipoFalha::excesso, std::string(1, c.letra), c.buffer - 1 - natural);
    EXPECT_EQ(ECFDREG_exec_argum(c.letra, c.argumento), 0) << c.letra;
    EXPECT_EQ(ECFIF_tam_resposta_ecf, c.buffer - 1) << c.letra;
    falha(TipoFalha::excesso, std::string(1, c.letra), c.buffer - natural);
    EXPECT_EQ(ECFDREG_exec_argum(c.letra, c.argumento), 46) << c.letra;
  }
}

TEST_F(Dataregis, RespostaEmDoisQuadrosEEot) {
  ASSERT_EQ(ECFDREG_exec('l'), 0);
  EXPECT_EQ(ECFIF_tam_resposta_ecf, 254);
  EXPECT_EQ(ECFIF_tam_retorno, 254);
  EXPECT_EQ(std::string(ECFIF_buffer_protocolo + 38, 5), "02.05");
  EXPECT_EQ(std::string(ECFIF_retornado + 38, 5), "02.05");
  EXPECT_NE(enviado().find('\x04'), std::string::npos);
  EXPECT_EQ(ECFDREG_le_bcd2(38), 0x02);
  EXPECT_EQ(ECFDREG_le_bcd2(41), 0x05);
  // Longer than the copy's limit: the data stay in the protocol buffer only.
  ECFIF_maxtam_resposta = 100;
  ASSERT_EQ(ECFDREG_exec('l'), 0);
  EXPECT_EQ(ECFIF_tam_resposta_ecf, 254);
  EXPECT_EQ(ECFIF_tam_retorno, 0);
  EXPECT_EQ(ECFIF_retornado[0], '\0');
  ECFIF_maxtam_resposta = 300;
}

TEST_F(Dataregis, RespostasEstragadas) {
  struct Caso {
    TipoFalha tipo;
    int codigo;
    int resultado;
  } casos[] = {
      {TipoFalha::verificacao, 0, 36},  // check byte off by one
      {TipoFalha::excesso, 47, 46},     // frames together past the answer buffer
      {TipoFalha::silencio, 0, 37},     // nothing within 15 s
      {TipoFalha::meio_quadro, 0, 37},  // half an answer
  };
  for (const Caso &c : casos) {
    falha(c.tipo, "l", c.codigo);
    EXPECT_EQ(ECFDREG_exec('l'), c.resultado) << static_cast<int>(c.tipo);
    EXPECT_EQ(ECFIF_tam_resposta_ecf, 0);
    EXPECT_EQ(ECFIF_buffer_protocolo[0], '\0');
    EXPECT_EQ(ECFIF_tam_retorno, 0);
  }
  // A done answer whose carriage return went wrong.
  falha(TipoFalha::verificacao, "N");
  EXPECT_EQ(ECFDREG_exec('N'), 41);
  // And the next command goes through (the port set up again).
  EXPECT_EQ(ECFDREG_exec('N'), 0);
}

TEST_F(Dataregis, OcupadoEsperado) {
  // The printer prints for 10 s before answering, DSR low meanwhile: the answer is waited for.
  com_estado([](simecf::Estado &e) { return e.impressao_ms["N"] = 10000; });
  EXPECT_EQ(ECFDREG_exec('N'), 0);
  EXPECT_GE(relogio_->passados(), 10);
  EXPECT_EQ(ECFDREG_exec_argum('T', "A"), 0);
}

TEST_F(Dataregis, QuedaDeEnergiaMantemOEstado) {
  ASSERT_EQ(ECFDREG_exec_argum('T', "A"), 0);
  // Power lost after acting: no answer; back on, the printer's state kept.
  simecf::Falha f;
  f.tipo = TipoFalha::queda_depois;
  f.comando = "T";
  sim().falha(f);
  EXPECT_EQ(ECFDREG_exec_argum('T', "D"), 37);
  sim().religa();
  EXPECT_EQ(com_estado([](simecf::Estado &e) { return e.ecf.horario_verao; }), 0);
  EXPECT_EQ(ECFDREG_exec('N'), 0);
}

TEST_F(Dataregis, ArgumentoLongoDemaisRecusadoSemEnviar) {
  const std::string longo(256, 'x');
  EXPECT_EQ(ECFDREG_exec_argum('U', longo.c_str()), 32);
  EXPECT_TRUE(sim().trocas().empty());
  EXPECT_EQ(ECFDREG_exec_argum('U', longo.substr(1).c_str()), 0);
  EXPECT_THAT(diario().back(), ::testing::StartsWith("U("));
}

TEST_F(Dataregis, RepeteOUltimoQuadro) {
  falha(TipoFalha::silencio, "T");
  EXPECT_EQ(ECFDREG_exec_argum('T', "A"), 37);
  sim().limpa_registros();
  EXPECT_EQ(ECFIF_repete(), 0);
  EXPECT_EQ(enviado(), bytes({0xFE, 0x00, 0x54, 0x01, 0x41, 0x96}));
  ECFIF_libera_memoria();
  EXPECT_EQ(ECFIF_buffer_protocolo, nullptr);
  EXPECT_EQ(ECFIF_repete(), 44);
  EXPECT_EQ(ECFDREG_exec('N'), 0);
}

TEST_F(Dataregis, LinhasDaMemoriaFiscalNoArquivo) {
  simdataregis::define_linhas_mf({"LINHA 1", "LINHA 2", "LINHA 3"});
  std::FILE *f = std::fopen("ARQ_MF.TXT", "w");
  std::fputs("VELHO\n", f);
  std::fclose(f);
  ASSERT_EQ(ECFDREG_exec_argum('i', "S00009999"), 0);
  EXPECT_EQ(arquivo("ARQ_MF.TXT"), "LINHA 1\nLINHA 2\nLINHA 3\n");
  // Silence after the first line: the transfer ends with what arrived.
  falha(TipoFalha::meio_quadro, "i");
  EXPECT_EQ(ECFDREG_exec_argum('i', "S00009999"), 0);
  EXPECT_EQ(arquivo("ARQ_MF.TXT"), "LINHA 1\n");
  // The printed reading ('N') writes no file.
  std::remove("ARQ_MF.TXT");
  EXPECT_EQ(ECFDREG_exec_argum('i', "N00010002"), 0);
  EXPECT_EQ(arquivo("ARQ_MF.TXT"), "");
}

// The receiver alone, on byte sequences the printer would not send.
TEST(ReceptorDataregis, Sequencias) {
  struct Caso {
    std::string bytes;
    dataregis::Receptor::Evento fim;
    int falha;
    std::string dados;
  } casos[] = {
      {"\x01\x02\x04\r", dataregis::Receptor::FEITO, 0, ""},
      {"\x04X", dataregis::Receptor::FALHA, 41, ""},
      {bytes({0xFE, 0, 'R', 2, 'O', 'K', 'R' + 2 + 'O' + 'K', 'X'}), dataregis::Receptor::FALHA, 41, ""},
      {bytes({0xFE, 0, 'R', 2, 'O', 'K', 'R' + 2 + 'O' + 'K', '\r'}), dataregis::Receptor::QUADRO, 0, "OK"},
      {bytes({0xFE, 0, 'R', 40}), dataregis::Receptor::FALHA, 46, ""},
  };
  for (const Caso &c : casos) {
    char buf[32];
    dataregis::Receptor rx(buf, sizeof buf);
    dataregis::Receptor::Evento ev = dataregis::Receptor::CONTINUA;
    for (char b : c.bytes) {
      ev = rx.recebe(static_cast<uint8_t>(b));
      if (ev != dataregis::Receptor::CONTINUA) break;
    }
    EXPECT_EQ(ev, c.fim) << c.bytes;
    EXPECT_EQ(rx.falha(), c.falha) << c.bytes;
    EXPECT_EQ(std::string(buf, static_cast<size_t>(rx.tamanho())), c.dados) << c.bytes;
  }
}

}  // namespace
}  // namespace dataregistest
