// The encoding a fetched page is decoded with, end to end through a local server.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "engine/fetch/simple_http.h"
#include "loopback_server.h"
#include "test_files.h"
#include "test_sockets.h"

namespace quorvane {
namespace {

using testing::LoopbackServer;
using testing::read_test_file;

struct ServedCase {
  // Also becomes the gtest case name through the lambda at the end of the suite, so it must be
  // unique and free of spaces and punctuation.
  std::string name;
  std::string body_file;
  std::string content_type;
  std::string expected_file;  // the UTF-8 text get() must return
  std::string expected_encoding;
  CharsetSource expected_source;
};

// Short names in test listings instead of a byte dump.
void PrintTo(const ServedCase& c, std::ostream* os) {
  *os << c.name;
}

class ServedCharset : public ::testing::TestWithParam<ServedCase> {};

// Serves the file's raw bytes under the case's Content-Type, then checks the text together with
// which encoding was used and whether the header or the detector chose it. Checking the source
// matters because a declared and a detected GB18030 give the same text.
TEST_P(ServedCharset, DecodesByTheHeaderOrTheDetector) {
  const ServedCase& c = GetParam();
  // Declared before the server because the handler keeps a reference to it; locals are destroyed
  // in reverse order, so the body outlives the server.
  const std::string body = read_test_file(c.body_file);
  LoopbackServer server;
  server.routes().Get("/page", [&](const httplib::Request&, httplib::Response& res) {
    res.set_content(body, c.content_type.c_str());
  });
  server.start();
  SimpleHttp http;
  const FetchedPage page = http.fetch(server.url("/page"));
  EXPECT_EQ(page.body.text, read_test_file(c.expected_file));
  EXPECT_EQ(page.body.encoding, c.expected_encoding);
  EXPECT_EQ(page.body.source, c.expected_source);
  // The header is reported back unchanged, even when its charset label was not the one used for
  // decoding.
  EXPECT_EQ(page.content_type, c.content_type);
}

// One notice stored in two encodings. Whichever one is served, the expected text is the content of
// the UTF8 file.
constexpr const char* GBK = "fetch/gbk_notice.gbk.html";
constexpr const char* UTF8 = "fetch/gbk_notice.utf8.html";

// GBK and gb2312 labels are both honoured but reported as GB18030. An iso-8859-1 label, in either
// case, and an unknown label are passed over: the source is then the detector, just as with no
// charset at all.
INSTANTIATE_TEST_SUITE_P(
    SimpleHttp, ServedCharset,
    ::testing::Values(
        ServedCase{"GbkDeclared", GBK, "text/html; charset=GBK", UTF8, "GB18030",
                   CharsetSource::declared},
        // Labelled gb2312 but holding GBK-only characters: still the original text.
        ServedCase{"Gb2312LabelOnGbkText", GBK, "text/html; charset=gb2312", UTF8, "GB18030",
                   CharsetSource::declared},
        ServedCase{"GbkUndeclared", GBK, "text/html", UTF8, "GB18030", CharsetSource::detected},
        ServedCase{"Utf8Undeclared", UTF8, "text/html", UTF8, "UTF-8", CharsetSource::detected},
        ServedCase{"Iso88591LowerCase", GBK, "text/html; charset=iso-8859-1", UTF8, "GB18030",
                   CharsetSource::detected},
        ServedCase{"Iso88591Capitals", GBK, "text/html; charset=ISO-8859-1", UTF8, "GB18030",
                   CharsetSource::detected},
        ServedCase{"UnknownLabel", GBK, "text/html; charset=x-unheard-of", UTF8, "GB18030",
                   CharsetSource::detected},
        ServedCase{"NoContentTypeParameterOnOctets", UTF8, "application/octet-stream", UTF8,
                   "UTF-8", CharsetSource::detected}),
    [](const auto& param_info) { return param_info.param.name; });

// Counterpart to the iso-8859-1 cases above: the spelling latin-1 is taken at its word. Byte E9
// becomes C3 A9 and EF becomes C3 AF in UTF-8, and the source is declared rather than detected.
TEST(SimpleHttpDecoding, Latin1UnderAnotherNameIsUsedAsDeclared) {
  const std::string body = "caf\xE9 na\xEFve";
  LoopbackServer server;
  server.routes().Get("/page", [&](const httplib::Request&, httplib::Response& res) {
    res.set_content(body, "text/html; charset=latin-1");
  });
  server.start();
  SimpleHttp http;
  const FetchedPage page = http.fetch(server.url("/page"));
  EXPECT_EQ(page.body.text, "caf\xC3\xA9 na\xC3\xAFve");
  EXPECT_EQ(page.body.source, CharsetSource::declared);
}

// Covers two ways to have no body: a 200 with zero bytes and a declared charset, and a 204 without
// any content. Both must return an empty string rather than throw.
TEST(SimpleHttpDecoding, EmptyBodyIsEmptyText) {
  LoopbackServer server;
  server.routes().Get("/empty", [](const httplib::Request&, httplib::Response& res) {
    res.set_content("", "text/html; charset=gbk");
  });
  server.routes().Get("/nothing",
                      [](const httplib::Request&, httplib::Response& res) { res.status = 204; });
  server.start();
  SimpleHttp http;
  EXPECT_EQ(http.get(server.url("/empty")), "");
  EXPECT_EQ(http.get(server.url("/nothing")), "");
}

TEST(SimpleHttpDecoding, GzipBodyIsDecompressedThenDecoded) {
  // The stored file is already compressed, so the handler sends it as it is and only adds the
  // Content-Encoding header. The result must equal the uncompressed UTF8 file, which shows that
  // decompression comes before decoding.
  const std::string gzipped = read_test_file("fetch/gbk_notice.utf8.html.gz");
  LoopbackServer server;
  server.routes().Get("/page", [&](const httplib::Request&, httplib::Response& res) {
    res.set_header("Content-Encoding", "gzip");
    // A type the server would not compress again on its own.
    res.set_content(gzipped, "application/octet-stream");
  });
  server.start();
  SimpleHttp http;
  EXPECT_EQ(http.get(server.url("/page")), read_test_file(UTF8));
}

TEST(SimpleHttpDecoding, BodyCompressedByTheServerArrivesIntact) {
  // The test server compresses text/html (br or gzip) whenever the client offers it.
  const std::string utf8 = read_test_file("fetch/real_utf8_jwc.hdu.edu.cn.html");
  LoopbackServer server;
  server.routes().Get("/page", [&](const httplib::Request&, httplib::Response& res) {
    res.set_content(utf8, "text/html; charset=utf-8");
  });
  server.start();
  SimpleHttp http;
  EXPECT_EQ(http.get(server.url("/page")), utf8);
  EXPECT_LT(http.stats().body_bytes, 1LL << 20);
  // The count equals the size of the original file although the transfer may be compressed, so
  // body_bytes measures the body after decompression.
  EXPECT_EQ(http.stats().body_bytes, static_cast<long long>(utf8.size()));
}

}  // namespace
}  // namespace quorvane
