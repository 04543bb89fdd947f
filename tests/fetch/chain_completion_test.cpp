// Certificate chains completed from the issuer address a certificate names, against HTTPS
// servers on 127.0.0.1 with certificates made here (root → intermediate → site certificate), the
// issuer addresses served by a plain HTTP server.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "engine/fetch/simple_http.h"
#include "loopback_server.h"
#include "test_files.h"

#if !QUORVANE_OPENSSL_TLS || !defined(CPPHTTPLIB_OPENSSL_SUPPORT)
// Fetches pages with SimpleHttp from local HTTPS servers that send full or partial certificate
// chains, and checks that either the page or the right FetchError comes back. pki() builds the
// authorities and the issuer server on first use and is shared; each test signs a site certificate
// and hands it to a SecureSite. The client's CA file holds only the test root, so a gap in the
// chain must be filled from issuer addresses. The request log is shared too, so tests that count
// requests use paths of their own. Without OpenSSL only this skipped test is built, which keeps
// the reason visible.
TEST(ChainCompletion, LinuxOnly) {
  GTEST_SKIP() << "Linux only: the test certificates and the HTTPS test server need OpenSSL; "
                  "Windows' TLS (Schannel) completes chains itself";
}
#else
#include "test_certificates.h"

namespace quorvane {
namespace {

using testing::CertificateRequest;
using testing::FixturePage;
using testing::LoopbackServer;
using testing::ScratchFolder;
using testing::TestCertificate;

const std::vector<std::string> LOOPBACK_IP{"127.0.0.1"};

CertificateRequest authority(const std::string& name, const std::string& ca_issuers = "") {
  CertificateRequest request;
  request.common_name = name;
  request.authority = true;
  request.ca_issuers = ca_issuers;
  return request;
}

CertificateRequest site(const std::string& ca_issuers, std::vector<std::string> ips = LOOPBACK_IP,
                        std::vector<std::string> names = {}) {
  CertificateRequest request;
  request.common_name = "示范中学";
  request.ip_addresses = std::move(ips);
  request.dns_names = std::move(names);
  request.ca_issuers = ca_issuers;
  return request;
}

// Binary mode keeps the bytes unchanged, and the temporary stream closes at the end of the
// statement, so the file is complete before a server or client reads it.
void write_file(const std::filesystem::path& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

// The certificates and the issuer server, made once for the test program: the issuer
// addresses written into the certificates name the server's port.
struct Pki {
  // The server must start first, because address() puts its port into the certificates issued
  // below.
  Pki() {
    issuers.start();
    root.emplace(TestCertificate::self_signed(authority("测试根证书")));
    intermediate.emplace(root->issue(authority("测试中间证书", "")));
    // root → level 1 → … → level 5, each naming where its issuer is served.
    ladder.push_back(root->issue(authority("第1级中间证书")));
    // Each step serves the level above and writes that address into the new certificate: level 3
    // names /level2.cer, level 2 names /level1.cer. Level 1 names none, since the client already
    // has its issuer, the root.
    for (int level = 2; level <= 5; ++level) {
      const std::string above = "/level" + std::to_string(level - 1) + ".cer";
      serve(above, ladder.back().der());
      ladder.push_back(ladder.back().issue(
          authority("第" + std::to_string(level) + "级中间证书", address(above))));
    }
    serve("/level5.cer", ladder.back().der());
    stranger_root.emplace(TestCertificate::self_signed(authority("不受信任的根证书")));
    stranger.emplace(
        stranger_root->issue(authority("不受信任的中间证书", address("/stranger-root.cer"))));
    serve("/intermediate.cer", intermediate->der());
    serve("/intermediate.pem", intermediate->pem());
    serve("/intermediate.p7c", intermediate->p7c());
    // A well-formed authority certificate, but not the issuer of the site certificate that names
    // this address.
    serve("/other.cer", ladder.front().der());
    serve("/stranger-root.cer", stranger_root->der());
    write_file(folder / "root.pem", root->pem());
  }

  std::string address(const std::string& path) const { return issuers.url(path); }
  void serve(const std::string& path, const std::string& bytes) {
    issuers.add("127.0.0.1", path, FixturePage(200, bytes, "application/pkix-cert"));
  }
  // How often the issuer server was asked for `path`.
  long asked(const std::string& path) {
    long count = 0;
    // The log holds the host and path joined, and each comparison adds 0 or 1.
    for (const std::string& request : issuers.requests()) count += request == "127.0.0.1" + path;
    return count;
  }

  // Files for an HTTPS server that sends `chain` (its own certificate first).
  std::pair<std::string, std::string> server_files(
      const std::string& name, const std::vector<const TestCertificate*>& chain) {
    // TLS servers expect their own certificate first in the file, followed by its issuers. The key
    // comes from the front of the chain, so the chain must not be empty.
    std::string pem;
    for (const TestCertificate* cert : chain) pem += cert->pem();
    write_file(folder / (name + ".pem"), pem);
    write_file(folder / (name + ".key"), chain.front()->key_pem());
    return {(folder / (name + ".pem")).string(), (folder / (name + ".key")).string()};
  }

  std::string root_file() const { return (folder / "root.pem").string(); }

  LoopbackServer issuers;
  ScratchFolder folder;
  std::optional<TestCertificate> root, intermediate, stranger_root, stranger;
  std::vector<TestCertificate> ladder;
};

Pki& pki() {
  // Built on the first call, not at program start, so no server is started before a test needs
  // one.
  static Pki made;
  return made;
}

// An HTTPS server on 127.0.0.1 whose page closes its connection, so that every page is a new
// handshake.
class SecureSite {
 public:
  SecureSite(const std::string& name, const std::vector<const TestCertificate*>& chain)
      : files_(pki().server_files(name, chain)), server_(files_.first, files_.second) {
    server_.routes().Get("/page", [](const httplib::Request&, httplib::Response& response) {
      response.set_header("Connection", "close");
      response.set_content("安全页面", "text/html; charset=utf-8");
    });
    server_.start();
  }
  std::string url() const { return server_.url("/page"); }

 private:
  // Must stay declared before server_: members are initialized in the order of declaration, and
  // server_ is built from these paths.
  std::pair<std::string, std::string> files_;
  LoopbackServer server_;
};

// Clients given the same cache share its fetched issuers; the default leaves the choice to
// SimpleHttp.
HttpOptions trusting_root(std::shared_ptr<IssuerCache> issuers = nullptr) {
  HttpOptions options;
  options.ca_file = pki().root_file();
  options.timeout_seconds = 5;
  options.issuers = std::move(issuers);
  return options;
}

// Holds functions rather than certificates, because the table is set up at program start while
// certificates need the port of the issuer server. They run inside the test, once pki() exists.
struct ChainCase {
  const char* name;
  // The server's certificate, made from the shared authorities.
  TestCertificate (*certificate)(Pki&);
  // What the server sends after its own certificate.
  std::vector<const TestCertificate*> (*sent_with)(Pki&);
  const char* failure;  // the text's start; "" when the page is fetched
  const char* detail;   // a part of the text; "" for any
};

void PrintTo(const ChainCase& c, std::ostream* out) {
  *out << c.name;
}

std::vector<const TestCertificate*> nothing(Pki&) {
  return {};
}
std::vector<const TestCertificate*> the_intermediate(Pki& p) {
  return {&*p.intermediate};
}
std::vector<const TestCertificate*> the_stranger(Pki& p) {
  return {&*p.stranger};
}

// ladder[n] is level n + 1. A site signed by ladder[3] lacks levels 4, 3, 2 and 1, four fetches,
// which is still allowed; one signed by ladder[4] lacks five and fails. In the stranger's case the
// chain can be completed up to its root, but that root is not in the client's CA file, so finding
// every issuer does not make a chain trusted.
const ChainCase CASES[] = {
    {"IssuerServedAsDer",
     [](Pki& p) { return p.intermediate->issue(site(p.address("/intermediate.cer"))); }, nothing,
     "", ""},
    {"IssuerServedAsPem",
     [](Pki& p) { return p.intermediate->issue(site(p.address("/intermediate.pem"))); }, nothing,
     "", ""},
    {"IssuerServedAsPkcs7",
     [](Pki& p) { return p.intermediate->issue(site(p.address("/intermediate.p7c"))); }, nothing,
     "", ""},
    {"TwoIssuersMissing", [](Pki& p) { return p.ladder[1].issue(site(p.address("/level2.cer"))); },
     nothing, "", ""},
    {"FourIssuersMissing", [](Pki& p) { return p.ladder[3].issue(site(p.address("/level4.cer"))); },
     nothing, "", ""},
    {"FiveIssuersMissingIsTooMany",
     [](Pki& p) { return p.ladder[4].issue(site(p.address("/level5.cer"))); }, nothing,
     "无法验证证书链：", "超过 4 级"},
    {"CompleteChainSent", [](Pki& p) { return p.intermediate->issue(site("")); }, the_intermediate,
     "", ""},
    {"NoIssuerAddress", [](Pki& p) { return p.intermediate->issue(site("")); }, nothing,
     "无法验证证书链：", "没有颁发者证书的地址"},
    {"IssuerAddressServesAnotherCertificate",
     [](Pki& p) { return p.intermediate->issue(site(p.address("/other.cer"))); }, nothing,
     "无法验证证书链：", "/other.cer 提供的不是颁发者证书"},
    {"IssuerAddressMissing",
     [](Pki& p) { return p.intermediate->issue(site(p.address("/missing.cer"))); }, nothing,
     "无法验证证书链：", "HTTP 状态码 404"},
    {"UntrustedRootAtTheIssuerAddress", [](Pki& p) { return p.stranger->issue(site("")); },
     the_stranger, "无法验证证书链：", "不受信任的根证书"},
    {"Expired",
     [](Pki& p) {
       CertificateRequest request = site("");
       request.valid_from_days = -30;
       request.valid_until_days = -1;
       return p.intermediate->issue(request);
     },
     the_intermediate, "证书已过期：", ""},
    {"ExpiredBehindAMissingIssuer",
     [](Pki& p) {
       // The server leaves out the intermediate, yet the message must name the expiry: completing
       // the chain has to bring out the real problem instead of stopping at the missing issuer.
       // The validity ended a day ago.
       CertificateRequest request = site(p.address("/intermediate.cer"));
       request.valid_from_days = -30;
       request.valid_until_days = -1;
       return p.intermediate->issue(request);
     },
     nothing, "证书已过期：", ""},
    {"SelfSigned", [](Pki&) { return TestCertificate::self_signed(site("")); }, nothing,
     "自签名证书：", ""},
    {"WrongHostBehindAMissingIssuer",
     [](Pki& p) {
       return p.intermediate->issue(site(p.address("/intermediate.cer"), {}, {"www.other.test"}));
     },
     nothing, "证书与网址不符：", ""},
};

class ChainCompletionCase : public ::testing::TestWithParam<ChainCase> {};

TEST_P(ChainCompletionCase, FetchesOrFailsWithItsOwnMessage) {
  const ChainCase& c = GetParam();
  Pki& p = pki();
  // The chain holds pointers, so this certificate must live until SecureSite has written its
  // files. It goes first because its key is the one the server uses.
  const TestCertificate own = c.certificate(p);
  std::vector<const TestCertificate*> chain{&own};
  for (const TestCertificate* sent : c.sent_with(p)) chain.push_back(sent);
  SecureSite server(c.name, chain);
  SimpleHttp http(trusting_root());
  if (std::string(c.failure).empty()) {
    EXPECT_EQ(http.get(server.url()), "安全页面");
    return;
  }
  try {
    http.get(server.url());
    ADD_FAILURE() << "the page was fetched";
  } catch (const FetchError& error) {
    const std::string text = error.what();
    EXPECT_TRUE(text.starts_with(c.failure)) << text;
    // An empty detail is found at position 0, so cases without one pass here.
    EXPECT_NE(text.find(c.detail), std::string::npos) << text;
    // An answer about the certificate: never a reason to try plain HTTP.
    EXPECT_EQ(error.kind(), FetchFailure::certificate) << text;
  }
}

INSTANTIATE_TEST_SUITE_P(Chains, ChainCompletionCase, ::testing::ValuesIn(CASES),
                         [](const auto& param) { return std::string(param.param.name); });

TEST(ChainCompletion, ACompleteChainAsksNoIssuerAddress) {
  Pki& p = pki();
  // The address works and serves the right issuer, so a needless request would succeed unnoticed
  // by the fetch; only the count of requests shows it.
  p.serve("/unneeded.cer", p.intermediate->der());
  const TestCertificate own = p.intermediate->issue(site(p.address("/unneeded.cer")));
  SecureSite server("complete", {&own, &*p.intermediate});
  SimpleHttp http(trusting_root());
  EXPECT_EQ(http.get(server.url()), "安全页面");
  EXPECT_EQ(p.asked("/unneeded.cer"), 0);
}

TEST(ChainCompletion, EachIssuerAddressIsAskedOnceForTheWholeRun) {
  Pki& p = pki();
  p.serve("/once.cer", p.intermediate->der());
  const TestCertificate fetched = p.intermediate->issue(site(p.address("/once.cer")));
  // Nothing is served at /gone.cer, so looking up this issuer fails each time it is tried.
  const TestCertificate failing = p.intermediate->issue(site(p.address("/gone.cer")));
  SecureSite good("once", {&fetched});
  SecureSite bad("gone", {&failing});
  // The clients of one run share the cache; each page is a new connection.
  const auto issuers = std::make_shared<IssuerCache>();
  // Three clients with three pages each make nine handshakes per site, but one request per issuer
  // address. The failed lookup must be remembered like the successful one, or /gone.cer would be
  // asked again and again.
  for (int client = 0; client < 3; ++client) {
    SimpleHttp http(trusting_root(issuers));
    for (int page = 0; page < 3; ++page) {
      EXPECT_EQ(http.get(good.url()), "安全页面");
      EXPECT_THROW(http.get(bad.url()), FetchError);
    }
  }
  EXPECT_EQ(p.asked("/once.cer"), 1);
  EXPECT_EQ(p.asked("/gone.cer"), 1);

  // A new run asks again.
  issuers->clear();
  SimpleHttp next_run(trusting_root(issuers));
  EXPECT_EQ(next_run.get(good.url()), "安全页面");
  // One request from before clear() and one after it.
  EXPECT_EQ(p.asked("/once.cer"), 2);
}

}  // namespace
}  // namespace quorvane

#endif
