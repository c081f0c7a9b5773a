// A private, freshly loaded copy of a built deliverable, for tests of process-wide state (first calls, slot
// tables) and of what a library does when it is unloaded.
#ifndef PVTEST_BIBLIOTECA_NOVA_H
#define PVTEST_BIBLIOTECA_NOVA_H

#include <dlfcn.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

// A copy defines the same exported variables as the library the program links, which AddressSanitizer would
// take for a violation of the one-definition rule; only copies of different sizes are reported then. A test
// program that needs further options defines PVTEST_OPCOES_ASAN with these and its own before the include.
#ifndef PVTEST_OPCOES_ASAN
#define PVTEST_OPCOES_ASAN "detect_odr_violation=1"
#endif
extern "C" inline __attribute__((used)) const char* __asan_default_options() {
  return PVTEST_OPCOES_ASAN;
}

namespace pvtest {

// Copies $PV_LIB_DIR/<nome>.so.rh9 into the test's working folder under a name of its own and loads it: the
// loader takes a copy at another path as another library, so its static state starts afresh. Symbols that the
// copy's own code reaches through the dynamic linker (exported functions and variables) still resolve to the
// library the test program links, as they would for any library loaded later.
class BibliotecaNova {
 public:
  explicit BibliotecaNova(const std::string& nome) {
    static int contador = 0;
    const char* dir = std::getenv("PV_LIB_DIR");
    const std::string origem = std::string(dir != nullptr ? dir : ".") + "/" + nome + ".so.rh9";
    caminho_ = "./" + nome + "_copia" + std::to_string(++contador) + ".so";
    {
      std::ifstream in(origem, std::ios::binary);
      std::ofstream out(caminho_, std::ios::binary);
      out << in.rdbuf();
      if (!in || !out) {
        ADD_FAILURE() << "cannot copy " << origem << " to " << caminho_;
        return;
      }
    }
    handle_ = dlopen(caminho_.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle_ == nullptr) {
      ADD_FAILURE() << "dlopen " << caminho_ << ": " << dlerror();
    }
  }
  BibliotecaNova(const BibliotecaNova&) = delete;
  BibliotecaNova& operator=(const BibliotecaNova&) = delete;
  ~BibliotecaNova() { descarrega(); }

  // The copy's own definition of an exported name (null, with a test failure, when it has none).
  template <typename T>
  T simbolo(const char* nome) {
    void* s = handle_ != nullptr ? dlsym(handle_, nome) : nullptr;
    if (s == nullptr) {
      ADD_FAILURE() << "no symbol " << nome << " in " << caminho_;
    }
    return reinterpret_cast<T>(s);
  }

  // Unloads the copy, running its destructors.
  void descarrega() {
    if (handle_ != nullptr) {
      EXPECT_EQ(dlclose(handle_), 0) << dlerror();
      handle_ = nullptr;
    }
  }

  bool carregada() const { return handle_ != nullptr; }

 private:
  std::string caminho_;
  void* handle_ = nullptr;
};

}  // namespace pvtest

#endif
