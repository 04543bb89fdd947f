// A run's clients share the issuer certificates they fetch: two sources crawled at once, on a
// site that sends its certificate without the intermediate, ask the issuer address once.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#if !QUORVANE_OPENSSL_TLS || !defined(CPPHTTPLIB_OPENSSL_SUPPORT)
// Compiled when either OpenSSL switch is off. It is then the only test here, so the run shows a
// skip rather than nothing.
TEST(ChainCompletionCommand, LinuxOnly) {
  GTEST_SKIP() << "Linux only: the test certificates and the HTTPS test server need OpenSSL";
}
#else
#include <algorithm>
#include <fstream>

#include "command_runner.h"
#include "loopback_server.h"
#include "test_certificates.h"
#include "test_files.h"

namespace quorvane::testing {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

void write_file(const std::filesystem::path& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

TEST(ChainCompletionCommand, TheSourcesOfARunAskTheIssuerAddressOnce) {
  // The issuer server starts before the site's certificate is made, because the certificate
  // carries the server's port in its issuer address.
  LoopbackServer issuers;
  const int issuer_port = issuers.start();
  CertificateRequest authority;
  authority.common_name = "测试根证书";
  authority.authority = true;
  const TestCertificate root = TestCertificate::self_signed(authority);
  // The request is reused with authority still true, so the intermediate can itself sign the
  // site's certificate.
  authority.common_name = "测试中间证书";
  const TestCertificate intermediate = root.issue(authority);
  issuers.add("127.0.0.1", "/intermediate.cer",
              FixturePage(200, intermediate.der(), "application/pkix-cert"));
  CertificateRequest own;
  own.common_name = "示范中学";
  own.ip_addresses = {"127.0.0.1"};
  own.ca_issuers = "http://127.0.0.1:" + std::to_string(issuer_port) + "/intermediate.cer";
  const TestCertificate site = intermediate.issue(own);

  ScratchFolder folder;
  // The command is given only the root and the site sends only its own certificate, so the link
  // between them has to come from the issuer address.
  write_file(folder / "root.pem", root.pem());
  write_file(folder / "site.pem", site.pem());  // its own certificate alone
  write_file(folder / "site.key", site.key_pem());
  LoopbackServer secure((folder / "site.pem").string(), (folder / "site.key").string());
  const std::string home = "<html><body><p>欢迎访问示范中学</p></body></html>";
  secure.add("127.0.0.1", "/a/", FixturePage(200, home));
  secure.add("127.0.0.1", "/b/", FixturePage(200, home));
  const std::string base = "https://127.0.0.1:" + std::to_string(secure.start());

  // Two input lines with --parallel 2 put both sources, which share one host and port, in the same
  // run.
  const CommandResult result =
      run_cli({"run", "--no-journal", "--parallel", "2", "--cacert", (folder / "root.pem").string(),
               "--out", (folder / "out").string()},
              "学校A " + base + "/a/\n学校B " + base + "/b/\n");

  ASSERT_EQ(result.exit_code, 0) << result.err;
  EXPECT_THAT(result.err, Not(HasSubstr("页面获取失败"))) << result.err;
  const std::vector<std::string> asked_secure = secure.requests();
  EXPECT_EQ(std::count(asked_secure.begin(), asked_secure.end(), "127.0.0.1/a/"), 1);
  EXPECT_EQ(std::count(asked_secure.begin(), asked_secure.end(), "127.0.0.1/b/"), 1);
  // Compares the whole request list: no fetch, a second fetch or another path would each fail.
  EXPECT_EQ(issuers.requests(), std::vector<std::string>{"127.0.0.1/intermediate.cer"});
}

}  // namespace
}  // namespace quorvane::testing

#endif
