// A throwaway PostgreSQL cluster for the benchmarks that use a server journal
// (scripts/test-postgres): started on first use, removed when the program ends. Its connection
// string is empty when the server programs are missing.
#pragma once

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace quorvane::bench {

class BenchCluster {
 public:
  BenchCluster()
      : state_(std::filesystem::temp_directory_path() /
               ("quorvane-bench-pg-" + std::to_string(getpid()))) {
    if (std::system(("'" + script() + "' start '" + state_.string() + "'").c_str()) != 0) return;
    std::ifstream in(state_);
    std::getline(in, connection_);
  }
  ~BenchCluster() {
    if (std::system(("'" + script() + "' stop '" + state_.string() + "'").c_str()) != 0) {
      std::fprintf(stderr, "the benchmark's PostgreSQL cluster did not stop: see %s\n",
                   state_.string().c_str());
    }
  }
  BenchCluster(const BenchCluster&) = delete;
  BenchCluster& operator=(const BenchCluster&) = delete;

  const std::string& connection() const { return connection_; }

 private:
  static std::string script() { return QUORVANE_TEST_DATA "/../../scripts/test-postgres"; }
  std::filesystem::path state_;
  std::string connection_;
};

}  // namespace quorvane::bench
