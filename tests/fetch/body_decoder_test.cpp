// Decoding rules for response bodies, without any HTTP.
#include "engine/fetch/body_decoder.h"

#include <gtest/gtest.h>

#include <ostream>
#include <random>
#include <string>

#include "engine/core/unicode_text.h"
#include "loopback_server.h"
#include "test_files.h"
#include "test_sockets.h"

namespace quorvane {
namespace {

using testing::read_test_file;

// The UTF-8 text a Latin-1 decoder must give: every byte is the code point of the same value.
std::string latin1_to_utf8(std::string_view bytes) {
  std::string out;
  for (char c : bytes) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x80) {
      out += c;
    } else {
      out += static_cast<char>(0xC0 | (byte >> 6));
      out += static_cast<char>(0x80 | (byte & 0x3F));
    }
  }
  return out;
}

constexpr std::string_view REPLACEMENT = "\xEF\xBF\xBD";

struct LabelCase {
  std::string declared;
  std::string expected_encoding;
  CharsetSource expected_source;
};

// Short names in test listings instead of a byte dump.
void PrintTo(const LabelCase& c, std::ostream* os) {
  *os << c.declared.empty() ? "(none)" : c.declared;
}

class GbkBodyLabels : public ::testing::TestWithParam<LabelCase> {};

// The sample holds characters outside GB2312 (镕, 喆, 堃), so only a GBK-capable decoder gets
// it right, whatever the label says.
TEST_P(GbkBodyLabels, DecodesGbkBytesToTheOriginalText) {
  const std::string gbk = read_test_file("fetch/gbk_notice.gbk.html");
  const std::string utf8 = read_test_file("fetch/gbk_notice.utf8.html");
  const DecodedBody decoded = decode_body(gbk, GetParam().declared);
  EXPECT_EQ(decoded.text, utf8);
  EXPECT_EQ(decoded.encoding, GetParam().expected_encoding);
  EXPECT_EQ(decoded.source, GetParam().expected_source);
  EXPECT_EQ(decoded.text.find(REPLACEMENT), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(
    DeclaredOrDetected, GbkBodyLabels,
    ::testing::Values(LabelCase{"gbk", "GB18030", CharsetSource::declared},
                      LabelCase{"GBK", "GB18030", CharsetSource::declared},
                      LabelCase{"gb2312", "GB18030", CharsetSource::declared},
                      LabelCase{"\"GB2312\"", "GB18030", CharsetSource::declared},
                      LabelCase{"x-gbk", "GB18030", CharsetSource::declared},
                      LabelCase{"cp936", "GB18030", CharsetSource::declared},
                      LabelCase{"gb18030", "GB18030", CharsetSource::declared},
                      // No label, or "iso-8859-1" in any case, or an unknown one: the detector.
                      LabelCase{"", "GB18030", CharsetSource::detected},
                      LabelCase{"iso-8859-1", "GB18030", CharsetSource::detected},
                      LabelCase{"ISO-8859-1", "GB18030", CharsetSource::detected},
                      LabelCase{" Iso-8859-1 ", "GB18030", CharsetSource::detected},
                      LabelCase{"x-no-such-charset", "GB18030", CharsetSource::detected}));

TEST(DecodeBody, OtherNameOfLatin1IsUsedAsDeclared) {
  const std::string gbk = read_test_file("fetch/gbk_notice.gbk.html");
  for (const char* label : {"latin-1", "latin1", "ISO_8859-1"}) {
    const DecodedBody decoded = decode_body(gbk, label);
    EXPECT_EQ(decoded.text, latin1_to_utf8(gbk)) << label;
    EXPECT_EQ(decoded.source, CharsetSource::declared) << label;
  }
}

TEST(DecodeBody, Utf8WithoutLabelIsDetected) {
  const std::string utf8 = read_test_file("fetch/gbk_notice.utf8.html");
  const DecodedBody decoded = decode_body(utf8, "");
  EXPECT_EQ(decoded.text, utf8);
  EXPECT_EQ(decoded.encoding, "UTF-8");
  EXPECT_EQ(decoded.source, CharsetSource::detected);
}

TEST(DecodeBody, EmptyBodyIsEmptyText) {
  const DecodedBody undeclared = decode_body("", "");
  EXPECT_EQ(undeclared.text, "");
  EXPECT_EQ(undeclared.encoding, "UTF-8");
  EXPECT_EQ(undeclared.source, CharsetSource::fallback);
  EXPECT_EQ(decode_body("", "gbk").text, "");
}

struct InvalidCase {
  std::string name;
  std::string bytes;
  std::string declared;
  std::string expected;
};

// Short names in test listings instead of a byte dump.
void PrintTo(const InvalidCase& c, std::ostream* os) {
  *os << c.name;
}

class InvalidBytes : public ::testing::TestWithParam<InvalidCase> {};

TEST_P(InvalidBytes, BecomeReplacementCharacters) {
  EXPECT_EQ(decode_body(GetParam().bytes, GetParam().declared).text, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    DecodeBody, InvalidBytes,
    ::testing::Values(
        // One U+FFFD per maximal ill-formed subpart: a lone FF, then a cut-off 3-byte sequence.
        InvalidCase{"Utf8",
                    "a\xFF"
                    "b\xE4\xB8",
                    "utf-8",
                    "a\xEF\xBF\xBD"
                    "b\xEF\xBF\xBD"},
        // GBK's own table turns FF into a private-use character; the superset gives U+FFFD.
        InvalidCase{"GbkFF", "x\xFF", "gbk", "x\xEF\xBF\xBD"},
        InvalidCase{"GbkCutLeadByte", "\xD6\xD0\xB9", "gb2312", "\xE4\xB8\xAD\xEF\xBF\xBD"},
        // A byte with no character in a single-byte code page: U+FFFD, not the SUB control.
        InvalidCase{"SingleByteUnassigned", "a\xA1z", "iso-8859-8", "a\xEF\xBF\xBDz"}),
    [](const auto& param_info) { return param_info.param.name; });

// Whatever the bytes and the label, the result is well-formed UTF-8 text.
TEST(DecodeBody, ArbitraryBytesGiveWellFormedText) {
  std::mt19937 random(20240305);
  std::uniform_int_distribution<int> byte(0, 255);
  for (const char* label : {"", "utf-8", "gbk", "big5", "shift_jis", "utf-16le", "utf-32",
                            "iso-2022-jp", "hz-gb-2312", "windows-1252", "koi8-r"}) {
    for (int round = 0; round < 20; ++round) {
      std::string bytes(static_cast<size_t>(round * 37), '\0');
      for (char& c : bytes) c = static_cast<char>(byte(random));
      const std::string text = decode_body(bytes, label).text;
      // Reading as code points and writing back is the identity only for well-formed UTF-8.
      ASSERT_EQ(to_utf8(to_u32(text)), text) << label << " round " << round;
    }
  }
}

TEST(DecodeBody, ByteOrderMarkIsDropped) {
  EXPECT_EQ(decode_body("\xEF\xBB\xBFhello", "utf-8").text, "hello");
  const std::string utf8 = read_test_file("fetch/gbk_notice.utf8.html");
  EXPECT_EQ(decode_body("\xEF\xBB\xBF" + utf8, "").text, utf8);
}

// Only the leading signature goes, as in a browser; a second U+FEFF is a character of the page.
TEST(DecodeBody, OnlyTheFirstByteOrderMarkIsDropped) {
  EXPECT_EQ(decode_body("\xEF\xBB\xBF\xEF\xBB\xBFhi", "utf-8").text, "\xEF\xBB\xBFhi");
  EXPECT_EQ(decode_body("a\xEF\xBB\xBF", "utf-8").text, "a\xEF\xBB\xBF");
}

struct RealPage {
  std::string file;
  std::string declared;
  std::string expected_encoding;
  std::string title;  // as recorded with the page
};

// Short names in test listings instead of a byte dump.
void PrintTo(const RealPage& c, std::ostream* os) {
  *os << c.file;
}

class RealPages : public ::testing::TestWithParam<RealPage> {};

TEST_P(RealPages, DecodeWithoutReplacementAndKeepTheTitle) {
  const DecodedBody decoded =
      decode_body(read_test_file("fetch/" + GetParam().file), GetParam().declared);
  EXPECT_EQ(decoded.encoding, GetParam().expected_encoding);
  EXPECT_EQ(decoded.text.find(REPLACEMENT), std::string::npos);
  EXPECT_NE(decoded.text.find(GetParam().title), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(
    DecodeBody, RealPages,
    ::testing::Values(RealPage{"real_gbk_bbs.sachina.pku.edu.cn.html", "", "GB18030",
                               "社会资本、人力资本与下岗职工的再就业"},
                      RealPage{"real_gb2312_bynews.bjmu.edu.cn.html", "gb2312", "GB18030",
                               "李简——新外科运动向我们走来"},
                      RealPage{"real_gb2312_bynews.bjmu.edu.cn.html", "", "GB18030",
                               "李简——新外科运动向我们走来"},
                      RealPage{
                          "real_utf8_jwc.hdu.edu.cn.html", "", "UTF-8",
                          "关于举办第十二届全国大学生能源经济学术创意大赛校选拔赛决赛的通知"}));

struct ContentTypeCase {
  std::string content_type;
  std::string charset;
};

// Short names in test listings instead of a byte dump.
void PrintTo(const ContentTypeCase& c, std::ostream* os) {
  *os << c.content_type;
}

class ContentTypes : public ::testing::TestWithParam<ContentTypeCase> {};

TEST_P(ContentTypes, GiveTheCharsetParameter) {
  EXPECT_EQ(charset_from_content_type(GetParam().content_type), GetParam().charset);
}

INSTANTIATE_TEST_SUITE_P(
    CharsetFromContentType, ContentTypes,
    ::testing::Values(ContentTypeCase{"text/html; charset=gbk", "gbk"},
                      ContentTypeCase{"text/html;Charset=\"GBK\"", "GBK"},
                      ContentTypeCase{"text/html; CHARSET = utf-8 ", "utf-8"},
                      ContentTypeCase{"text/html; boundary=x; charset='big5'", "big5"},
                      ContentTypeCase{"text/html; charset=", ""},
                      ContentTypeCase{"text/html; xcharset=gbk", ""},
                      ContentTypeCase{"text/html", ""}, ContentTypeCase{"", ""}));

TEST(CharsetSourceName, NamesEachSource) {
  EXPECT_EQ(charset_source_name(CharsetSource::declared), "declared");
  EXPECT_EQ(charset_source_name(CharsetSource::detected), "detected");
  EXPECT_EQ(charset_source_name(CharsetSource::fallback), "default");
}

}  // namespace
}  // namespace quorvane
