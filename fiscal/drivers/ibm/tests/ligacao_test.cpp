// The printer link: the exported objects, the port opened by the first exchange, the frame and its lengths, the
// mapping of the library's results, answers holding NUL bytes, the retries, the repeat of the last command, the
// options and the small routines.
#include "ibm_teste.h"

namespace ibmtest {
namespace {

TEST_F(Ibm, ObjetosDaInterface) {
  EXPECT_STREQ(ECFIF_versao_da_biblioteca(), "ECFIF 1.0.10");
  EXPECT_EQ(ECFIF_maxtam_resposta, 512);
  EXPECT_EQ(ECFIF_buffer_protocolo, ECFIBM2_retornado);
  EXPECT_EQ(ECFIF_nvmem.bloco, static_cast<void *>(&IBMLOCAL_d));
  EXPECT_EQ(ECFIF_nvmem.tamanho, 1284);
  EXPECT_EQ(ECFIF_nvmem.arquivo, 2);
  EXPECT_EQ(ECFIF_ultimo_comando, 0);
  EXPECT_EQ(ECFIBM2_tipo_relger, 1);
  EXPECT_STREQ(ECFIBM2_unidade_do_item, "UN");
  EXPECT_EQ(IBMLOCAL_indice_fpag_vinc, 2);
  EXPECT_EQ(ECFIBM2_colunas_ecf, 0);
  EXPECT_EQ(ECFIF_envelope_suportado(), 1);
  EXPECT_EQ(ECFIF_maximo_de_itens(), 999);
  EXPECT_EQ(trocas(), 0);
}

// The first exchange sets the speed, then opens port 3, then polls iReadStatus until it stops
// returning 6. The second exchange reuses the open port with no further open or status read.
// ECFIF_fim_protocolo closes the port, so the exchange after it opens the port again.
TEST_F(Ibm, APrimeiraTrocaAbreAPortaEDepoisDoFimAbreDeNovo) {
  ECFIF_porta_serial = 3;
  // With ocupado at 2, the status read returns 6 twice and then 0, as the expected trace shows.
  impressora().ocupado = 2;
  ASSERT_EQ(ECFIBM2_exec_(219, 0), 0);
  ASSERT_EQ(ECFIBM2_exec_(219, 0), 0);
  confere({"iSetFiscalPrinterComPortBaudRate(115200)=0", "iOpenFiscalPrinterComPort(3)=0", "iReadStatus(&,&)=6",
           "iReadStatus(&,&)=6", "iReadStatus(&,&)=0", troca(219, 0, "", 4), troca(219, 0, "", 4)});
  // No speed option was given, so the forced speed is 115200 and that is what
  // iSetFiscalPrinterComPortBaudRate received.
  EXPECT_EQ(ECFIBMAUX_veloc_forcada, 115200);
  EXPECT_EQ(ECFIF_tam_resposta_ecf, 80);
  ECFIF_fim_protocolo();
  EXPECT_EQ(ECFIBM2_exec_(219, 0), 0);
  confere({"iCloseFiscalPrinterComPort()=0", "iSetFiscalPrinterComPortBaudRate(115200)=0",
           "iOpenFiscalPrinterComPort(3)=0", "iReadStatus(&,&)=0", troca(219, 0, "", 4)});
}

// The USB option is matched in lower case. With it there is no speed call, and the port opened is
// 0 even though ECFIF_porta_serial is 3.
TEST_F(Ibm, PelaUsbNaoHaVelocidadeEAPortaEZero) {
  ECFIF_porta_serial = 3;
  EXPECT_EQ(ECFIF_tratou_argumento("ecfibm2_porta_usb"), 1);
  ASSERT_EQ(ECFIBM2_exec_(219, 0), 0);
  EXPECT_EQ(chamadas("iSetFiscalPrinterComPortBaudRate"), 0);
  confere({"iOpenFiscalPrinterComPort(0)=0"});
}

// funcao names the library call made to fail once with resultado; a null funcao injects nothing
// and leaves only the busy count.
struct FalhaDeAbertura {
  const char *funcao;
  int resultado;
  int ocupado;
};

// Each opening failure returns 40 with no exchange sent and the port left closed, and the
// following call tries to open the port again.
TEST_F(Ibm, AberturaQueFalhaDaQuarentaSemEnviar) {
  const FalhaDeAbertura casos[] = {
      {"iOpenFiscalPrinterComPort", 1, 0},
      {"iReadStatus", 3, 0},
      // Busy for a minute counts as absent.
      {nullptr, 0, 1000},
  };
  for (const FalhaDeAbertura &c : casos) {
    // The simulator, the trace and the driver's port state are all reset, so every case starts
    // with a first exchange.
    IBMSIM_reinicia();
    limpa();
    ECFIF_fim_protocolo();
    if (c.funcao != nullptr) IBMSIM_falha(c.funcao, 1, c.resultado);
    impressora().ocupado = c.ocupado;
    EXPECT_EQ(ECFIBM2_exec_(219, 0), 40) << (c.funcao ? c.funcao : "ocupado");
    EXPECT_EQ(trocas(), 0);
    EXPECT_EQ(impressora().porta_aberta, 0);
    // A thousand busy status reads make the driver wait between 60 and 62 seconds before giving
    // up.
    if (c.ocupado > 0) {
      EXPECT_GE(segundos_esperados(), 60);
      EXPECT_LE(segundos_esperados(), 62);
    }
    // The next exchange opens the port again.
    impressora().ocupado = 0;
    EXPECT_EQ(ECFIBM2_exec_(219, 0), 0);
  }
}

struct Comprimento {
  int tamanho;
  bool nulo;
  int resultado;
  int quadro;   // 0: nothing sent
};

// A frame is the arguments plus 4 bytes: 0 gives 4, 1 gives 5 and 133 gives 137. A length of 134
// or -1 returns 32 and sends nothing. A null pointer with length 20 is sent as a bare 4-byte
// frame.
TEST_F(Ibm, ComprimentosDoQuadro) {
  const std::string args(140, 'A');
  const Comprimento casos[] = {
      {0, false, 0, 4}, {1, false, 0, 5}, {133, false, 0, 137}, {134, false, 32, 0}, {-1, false, 32, 0},
      {20, true, 0, 4},
  };
  for (const Comprimento &c : casos) {
    limpa();
    EXPECT_EQ(ECFIBM2_exec_argum_(3, 1, c.nulo ? nullptr : args.data(), c.tamanho), c.resultado) << c.tamanho;
    if (c.quadro == 0) {
      EXPECT_EQ(trocas(), 0) << c.tamanho;
      // Right after a rejected length, ECFIF_repete is also expected to return 32.
      EXPECT_EQ(ECFIF_repete(), 32);
    } else {
      // The payload is the first quadro-4 bytes of args in hexadecimal; for 133 that is 133 'A'
      // characters.
      confere({troca(3, 1, hexa(args.substr(0, static_cast<size_t>(c.quadro - 4))), c.quadro)});
    }
  }
}

// NUL bytes do not end the arguments: the four bytes 31 00 32 00 all travel, giving an 8-byte
// frame.
TEST_F(Ibm, ArgumentosComZerosPassamInteiros) {
  const char args[] = {'1', 0, '2', 0};
  ASSERT_EQ(ECFIBM2_exec_argum_(23, 0, args, 4), 0);
  confere({troca(23, 0, "31003200", 8)});
}

struct Mapeamento {
  int biblioteca;
  int codigo;
  int ultima_falha;
};

// Each nonzero library result is injected once for command 219/0. Many results fold into 1, 2, 12
// or 18. Results not in the table, such as 300, 1 and 287, give 1177 and leave 177 in
// ECFIBM2_ultima_falha, and so does success. 287 is not reduced to 31's code. On any failure both
// response lengths are zeroed.
TEST_F(Ibm, MapeiaOsResultadosDaBiblioteca) {
  const Mapeamento casos[] = {
      {0, 0, 177},     {4, 39, 39},     {16, 37, 37},    {89, 5, 5},      {62, 16, 16},    {69, 24, 24},
      {31, 1, 1},      {108, 1, 1},     {125, 1, 1},     {126, 1, 1},     {140, 1, 1},     {172, 1, 1},
      {184, 1, 1},     {187, 1, 1},     {189, 1, 1},     {30, 2, 2},      {44, 2, 2},      {55, 2, 2},
      {96, 2, 2},      {103, 2, 2},     {119, 2, 2},     {35, 12, 12},    {63, 12, 12},    {68, 12, 12},
      {70, 12, 12},    {73, 12, 12},    {74, 12, 12},    {98, 12, 12},    {109, 12, 12},   {128, 12, 12},
      {129, 12, 12},   {134, 12, 12},   {158, 12, 12},   {53, 18, 18},    {116, 18, 18},   {300, 1177, 177},
      {1, 1177, 177},  {256 + 31, 1177, 177},
  };
  for (const Mapeamento &c : casos) {
    if (c.biblioteca != 0) IBMSIM_falha_comando(219, 0, 1, c.biblioteca);
    EXPECT_EQ(ECFIBM2_exec_(219, 0), c.codigo) << c.biblioteca;
    EXPECT_EQ(ECFIBM2_ultima_falha, c.ultima_falha) << c.biblioteca;
    if (c.codigo != 0) {
      EXPECT_EQ(ECFIF_tam_retorno, 0);
      EXPECT_EQ(ECFIF_tam_resposta_ecf, 0);
    }
  }
}

// Results 5, 6, 24 and 25 mean a lost link. The port is closed, the driver waits 5 to 6 seconds
// and returns 40, and the next exchange opens the port exactly once.
TEST_F(Ibm, LigacaoPerdidaFechaAPortaEEsperaCincoSegundos) {
  for (int perdida : {5, 6, 24, 25}) {
    ASSERT_EQ(ECFIBM2_exec_(219, 0), 0);
    limpa();
    IBMSIM_falha_comando(219, 0, 1, perdida);
    EXPECT_EQ(ECFIBM2_exec_(219, 0), 40) << perdida;
    EXPECT_EQ(chamadas("iCloseFiscalPrinterComPort"), 1) << perdida;
    EXPECT_GE(segundos_esperados(), 5);
    EXPECT_LE(segundos_esperados(), 6);
    // The next exchange opens the port again.
    ASSERT_EQ(ECFIBM2_exec_(219, 0), 0);
    EXPECT_EQ(chamadas("iOpenFiscalPrinterComPort"), 1);
  }
}

// The protocol buffer keeps all five bytes and both lengths are 5. The text copy stops at the NUL:
// the 'x' fill shows bytes 2 to 5 overwritten with zeros.
TEST_F(Ibm, UmaRespostaComZeroFicaInteiraNoProtocoloECortadaNoTexto) {
  const char resposta[] = {'A', 'B', 0, 'C', 'D'};
  IBMSIM_resposta(219, 9, resposta, 5);
  std::memset(ECFIF_retornado, 'x', 16);
  ASSERT_EQ(ECFIBM2_exec_(219, 9), 0);
  EXPECT_EQ(ECFIF_tam_resposta_ecf, 5);
  EXPECT_EQ(ECFIF_tam_retorno, 5);
  EXPECT_EQ(std::memcmp(ECFIF_buffer_protocolo, resposta, 5), 0);
  const char texto[] = {'A', 'B', 0, 0, 0, 0};
  EXPECT_EQ(std::memcmp(ECFIF_retornado, texto, 6), 0);
}

// Two failures with 31 then a success take 3 exchanges and return 0. Five failures with 30 stop at
// the third try and return 30's code, 2, for 6 exchanges in all. Retries never wait, and each try
// is logged as [n/3]=code.
TEST_F(Ibm, TentativasSemEsperaAteATerceira) {
  ECFLOG_modo = 0xFF;
  IBMSIM_falha_comando(219, 1, 2, 31);
  EXPECT_EQ(ECFIBMAUX_executa_retentando_(219, 1), 0);
  EXPECT_EQ(trocas(), 3);
  IBMSIM_falha_comando(219, 1, 5, 30);
  EXPECT_EQ(ECFIBMAUX_executa_retentando_argum_(219, 1, "01", 2), 2);
  EXPECT_EQ(trocas(), 6);
  EXPECT_EQ(segundos_esperados(), 0);
  const std::string log = texto_do_log();
  std::string falta;
  EXPECT_TRUE(em_ordem(log, {"executa_retentando[1/3]=1.", "executa_retentando[2/3]=1.",
                             "executa_retentando[1/3]=2.", "executa_retentando[3/3]=2."}, &falta))
      << falta << "\n" << log;
}

// Before any command, repete returns 32 and sends nothing. After that it resends the last command
// with its arguments. At the end, the repeat that fails with 53 returns 18 and stays the last
// command, so the next repete resends "07" again.
TEST_F(Ibm, RepeteOUltimoComandoComSeusArgumentos) {
  EXPECT_EQ(ECFIF_repete(), 32);
  EXPECT_EQ(trocas(), 0);
  ASSERT_EQ(ECFIBM2_exec_argum_(23, 0, "07", 2), 0);
  ASSERT_EQ(ECFIBM2_exec_(219, 0), 0);
  limpa();
  // The status read between steps is the last command.
  EXPECT_EQ(ECFIF_repete(), 0);
  confere({troca(219, 0, "", 4)});
  ASSERT_EQ(ECFIBM2_exec_argum_(23, 0, "07", 2), 0);
  IBMSIM_falha_comando(23, 0, 1, 53);
  EXPECT_EQ(ECFIF_repete(), 18);
  EXPECT_EQ(ECFIF_repete(), 0);
  confere({troca(23, 0, "3037", 6), troca(23, 0, "3037", 6, 53), troca(23, 0, "3037", 6)});
}

// One exec and one repete produce four envelope entries.
TEST_F(Ibm, CadaTrocaPassaPeloEnvelope) {
  app_->instala_envelope();
  ASSERT_EQ(ECFIBM2_exec_(219, 0), 0);
  ASSERT_EQ(ECFIF_repete(), 0);
  EXPECT_EQ(app_->envelopes().size(), 4u);
}

struct Opcao {
  const char *argumento;
  int tomado;
};

// ECFIBM2_ options are taken in any letter case, even unknown ones, as are ECF_ options; anything
// else returns 0. ECF_VELOC=19200 sets ECFIF_veloc_serial to 8 and leaves the ECFIBM2 speed at
// 9600.
TEST_F(Ibm, OpcoesComOPrefixoSaoTomadas) {
  const Opcao casos[] = {
      {"ECFIBM2_ACERTA_RELOGIO", 1}, {"ecfibm2_gaveta_fechada", 1}, {"Ecfibm2_Multiplic=3", 1},
      {"ECFIBM2_VELOC=9600", 1},     {"ECFIBM2_PORTA_USB", 1},      {"ECFIBM2_DESCONHECIDA", 1},
      {"ECF_VELOC=19200", 1},        {"ECF_INICIO_DIA_COM_LX", 1},  {"OUTRA_COISA", 0},
  };
  for (const Opcao &c : casos) EXPECT_EQ(ECFIF_tratou_argumento(c.argumento), c.tomado) << c.argumento;
  EXPECT_EQ(ECFIBMAUX_acerta_relogio, 1);
  EXPECT_EQ(ECFIBMAUX_logica_gaveta, 1);
  EXPECT_EQ(ECFIBMAUX_forca_multiplicacao, 3);
  EXPECT_EQ(ECFIBMAUX_veloc_forcada, 9600);
  EXPECT_EQ(ECFIBMAUX_eh_conexao_usb, 1);
  EXPECT_EQ(ECFIF_veloc_serial, 8);
  EXPECT_EQ(ECFIF_inicio_dia_com_lx, 1);
}

TEST_F(Ibm, AVelocidadeDadaEUsadaNaAbertura) {
  ASSERT_EQ(ECFIF_tratou_argumento("ECFIBM2_VELOC=38400"), 1);
  ASSERT_EQ(ECFIBM2_exec_(219, 0), 0);
  confere({"iSetFiscalPrinterComPortBaudRate(38400)=0"});
}

// Only forced values 2 and 3 select modes 1 and 2; every other value gives 0.
TEST_F(Ibm, ModoDeMultiplicacao) {
  const struct {
    int forcado;
    int modo;
  } casos[] = {{0, 0}, {1, 0}, {2, 1}, {3, 2}, {4, 0}, {255, 0}};
  for (const auto &c : casos) {
    ECFIBMAUX_forca_multiplicacao = static_cast<uint8_t>(c.forcado);
    EXPECT_EQ(ECFIF_modo_multiplicacao(), c.modo) << c.forcado;
  }
  // Kept in one byte.
  ASSERT_EQ(ECFIF_tratou_argumento("ECFIBM2_MULTIPLIC=258"), 1);
  EXPECT_EQ(ECFIBMAUX_forca_multiplicacao, 2);
}

// Values 0 to 15 become uppercase hexadecimal digits and anything else becomes 0. The buffer form
// writes two characters per byte plus a terminator and returns 6 for 3 bytes. inverte_bytes
// reverses the bytes in place.
TEST_F(Ibm, RotinasDeBytesEHexadecimal) {
  const struct {
    int valor;
    char caracter;
  } casos[] = {{0, '0'}, {9, '9'}, {10, 'A'}, {15, 'F'}, {16, 0}, {-1, 0}};
  for (const auto &c : casos) EXPECT_EQ(ECFIBMAUX_converte_hexa_ascii(c.valor), c.caracter) << c.valor;
  const uint8_t origem[] = {0x01, 0x02, 0xAF};
  char texto[8];
  EXPECT_EQ(ECFIBMAUX_converte_buf_hexa_ascii(texto, origem, 3), 6);
  EXPECT_STREQ(texto, "0102AF");
  uint8_t campo[] = {1, 2, 3, 4, 5, 6};
  ECFIBMAUX_inverte_bytes(campo, 6);
  const uint8_t invertido[] = {6, 5, 4, 3, 2, 1};
  EXPECT_EQ(std::memcmp(campo, invertido, 6), 0);
}

}  // namespace
}  // namespace ibmtest
