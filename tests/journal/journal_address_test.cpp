// Which --journal texts name a server and which a file, and that no password is ever taken from
// the text or shown again.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "journal/journal_address.h"
#include "journal/journal_database.h"

namespace quorvane::testing {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

// Tables of typed texts are run through JournalAddress::from_text and mask_password. The first
// must tell a server from a file and keep the text as typed, and must throw a JournalError when
// the text carries a password; the second replaces just the password's value. This struct pairs a
// text with whether it names a server.
struct TypedJournal {
  const char* text;
  bool server;
};

TEST(JournalAddress, ConnectionStringsNameTheServerAndAnythingElseAFile) {
  for (const TypedJournal& c : {
           TypedJournal{"postgresql://monitor@db.example.edu.cn:5433/quorvane", true},
           TypedJournal{"postgres://monitor@db/quorvane", true},
           TypedJournal{"  postgresql:///quorvane", true},
           TypedJournal{"host=db.example.edu.cn port=5432 dbname=quorvane", true},
           TypedJournal{"dbname = quorvane", true},
           TypedJournal{"service=office", true},
           TypedJournal{"/home/a/journal.sqlite3", false},
           TypedJournal{"journal.sqlite3", false},
           TypedJournal{"runs=2024.sqlite3", false},  // '=' but no keyword libpq knows
           TypedJournal{"C:\\Users\\a\\postgresql.sqlite3", false},
       }) {
    const JournalAddress address = JournalAddress::from_text(c.text);
    EXPECT_EQ(address.is_server(), c.server) << c.text;
    // The text comes back unchanged, even the leading blanks of the third case, which do not stop
    // it from being recognised as a server.
    EXPECT_EQ(address.text(), c.text);
  }
}

TEST(JournalAddress, APasswordIsMaskedWhereverItStands) {
  struct Masked {
    const char* text;
    const char* shown;
  };
  // In the quoted case the escaped quote does not end the value, so all of 'a b\' c' becomes ***,
  // quotes included, while the blanks around the equals sign stay. A text without a password comes
  // back as it was.
  for (const Masked& c : {
           Masked{"postgresql://monitor:s3cret@db:5432/q", "postgresql://monitor:***@db:5432/q"},
           Masked{"postgres://db/q?user=m&password=s3cret&sslmode=require",
                  "postgres://db/q?user=m&password=***&sslmode=require"},
           Masked{"host=db password=s3cret dbname=q", "host=db password=*** dbname=q"},
           Masked{"host=db password = 'a b\\' c' dbname=q", "host=db password = *** dbname=q"},
           Masked{"host=db dbname=q", "host=db dbname=q"},
       }) {
    EXPECT_EQ(mask_password(c.text), c.shown) << c.text;
  }
}

TEST(JournalAddress, AConnectionStringWithAPasswordIsRefusedWithoutShowingIt) {
  for (const char* text : {"postgresql://monitor:s3cret@db/q", "host=db password=s3cret"}) {
    try {
      (void)JournalAddress::from_text(text);
      // Reached only when from_text accepts the text.
      ADD_FAILURE() << "taken: " << text;
    } catch (const JournalError& error) {
      EXPECT_THAT(error.what(), Not(HasSubstr("s3cret")));
      // The refusal must point to PGPASSWORD, the environment variable from which libpq reads a
      // password.
      EXPECT_THAT(error.what(), HasSubstr("PGPASSWORD"));
    }
  }
}

}  // namespace
}  // namespace quorvane::testing
