// Loading page fixtures for the page tests.
#pragma once

#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>

namespace quorvane::testing_support {

// A file under tests/data/page/, read as bytes.
inline std::string read_page_fixture(const std::string& name) {
  const std::string path = std::string(QUORVANE_TEST_DATA) + "/page/" + name;
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot open test fixture " + path);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

}  // namespace quorvane::testing_support
