/*
 * Checks ReadLinks on Links.ini. A UTF-8 file with a byte-order mark, a comment, a blank line, an
 * unknown key, spaces around '=' and mixed line ends must still yield the two addresses. A missing
 * file, a key without '=' or an empty value leaves the addresses empty.
 */
#include "engine/settings/links_file.h"

#include <gtest/gtest.h>

#include "support/test_support.h"

namespace obramka {
namespace {

using testing::TempDir;
using testing::WriteFileBytes;

TEST(LinksFileTest, ReadsTheTwoAddressesFromUtf8Lines) {
  TempDir dir;
  // CRLF and LF line ends are mixed. The spaces around '=' on the support_mail line must not reach
  // the result, as the expectation below shows.
  WriteFileBytes(dir / "Links.ini",
                 "\xEF\xBB\xBF# адреса\r\n"
                 "support_mail = help@obramka.example\r\n"
                 "\r\n"
                 "unknown=1\n"
                 "site_url=https://obramka.example/ru/?a=b\n");
  Links links = ReadLinks(dir / "Links.ini");
  EXPECT_EQ(links.support_mail, "help@obramka.example");
  EXPECT_EQ(links.site_url, "https://obramka.example/ru/?a=b");  // '=' inside the value
}

TEST(LinksFileTest, AMissingFileOrKeyGivesEmptyAddresses) {
  TempDir dir;
  Links none = ReadLinks(dir / "Links.ini");
  EXPECT_TRUE(none.support_mail.empty());
  EXPECT_TRUE(none.site_url.empty());
  // 'site_url' has no '=' at all and support_mail has an empty value; neither fills its field.
  WriteFileBytes(dir / "Links.ini", "site_url\nsupport_mail=\n");
  Links partial = ReadLinks(dir / "Links.ini");
  EXPECT_TRUE(partial.support_mail.empty());
  EXPECT_TRUE(partial.site_url.empty());
}

}  // namespace
}  // namespace obramka
