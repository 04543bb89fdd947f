// Certificate checks against a local HTTPS server with a self-signed certificate
// (tests/data/fetch/tls, made for localhost and 127.0.0.1, valid ten years).
#include <gtest/gtest.h>

#include <string>

#include "engine/fetch/simple_http.h"
#include "loopback_server.h"
#include "test_files.h"
#include "test_sockets.h"

#ifndef CPPHTTPLIB_OPENSSL_SUPPORT
// Where httplib has OpenSSL, a fixture serves one page over HTTPS and the tests fetch it with
// different trust and name settings: certificate unknown, certificate given as the CA file, and
// host name covered or not covered. Elsewhere this skipped test takes their place, so the listing
// still shows why nothing was checked.
TEST(SimpleHttpTls, LinuxOnly) {
  GTEST_SKIP() << "Linux only: the HTTPS test server needs cpp-httplib with OpenSSL; and under "
                  "Wine, Windows TLS (Schannel) accepts a self-signed certificate with no CA "
                  "file given, so certificate refusals would prove nothing there";
}
#else
namespace quorvane {
namespace {

using testing::LoopbackServer;

const std::string TLS_DIR = std::string(QUORVANE_TEST_DATA) + "/fetch/tls/";

class SimpleHttpTls : public ::testing::Test {
 protected:
  void SetUp() override {
    server_.routes().Get("/page", [](const httplib::Request&, httplib::Response& res) {
      res.set_content("安全页面", "text/html; charset=utf-8");
    });
    server_.start();
  }

  std::string localhost_url() const {
    return "https://localhost:" + std::to_string(server_.port()) + "/page";
  }

  LoopbackServer server_{TLS_DIR + "cert.pem", TLS_DIR + "key.pem"};
};

std::string fetch_error_text(SimpleHttp& http, const std::string& url) {
  try {
    http.get(url);
  } catch (const FetchError& error) {
    return error.what();
  }
  ADD_FAILURE() << "expected a FetchError for " << url;
  return {};
}

TEST_F(SimpleHttpTls, SelfSignedCertificateFailsVerification) {
  SimpleHttp http;
  const std::string text = fetch_error_text(http, server_.url("/page"));
  EXPECT_TRUE(text.starts_with("自签名证书：")) << text;
}

TEST_F(SimpleHttpTls, SucceedsWhenTheCertificateIsTrusted) {
  HttpOptions options;
  // A self-signed certificate is its own issuer, so the server's certificate doubles as the CA
  // file.
  options.ca_file = TLS_DIR + "cert.pem";
  SimpleHttp http(options);
  EXPECT_EQ(http.get(server_.url("/page")), "安全页面");
}

TEST_F(SimpleHttpTls, ResolvedHostNameIsVerifiedAgainstTheCertificate) {
  const std::string port = std::to_string(server_.port());
  HttpOptions named;
  named.ca_file = TLS_DIR + "cert.pem";
  named.resolve = {"localhost:" + port + ":127.0.0.1"};
  SimpleHttp http(named);
  EXPECT_EQ(http.get(localhost_url()), "安全页面");

  // A name the certificate does not cover fails even with the certificate trusted.
  HttpOptions other_name = named;
  // Everything but the name stays as in the passing case, so only the comparison of names can
  // fail.
  other_name.resolve = {"www.school.test:" + port + ":127.0.0.1"};
  SimpleHttp mismatched(other_name);
  const std::string text =
      fetch_error_text(mismatched, "https://www.school.test:" + port + "/page");
  EXPECT_TRUE(text.starts_with("证书与网址不符：")) << text;
}

}  // namespace
}  // namespace quorvane

#endif  // CPPHTTPLIB_OPENSSL_SUPPORT
