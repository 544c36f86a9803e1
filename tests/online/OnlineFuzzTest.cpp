// The readers of catalogue.csv and online.ini over damaged and random files: they never crash,
// never hang, and what they read writes back to the same thing.
#include <gtest/gtest.h>

#include "online/OnlineSettings.h"
#include "online/catalogue/CatalogueSong.h"
#include "support/FuzzInputs.h"

namespace {

// Writes the nine fields in the order ParseCatalogue reads them. Nothing is escaped, so a field
// holding a bar or a line break would not read back as itself.
std::string Serialised(const CatalogueRows& rows) {
  std::string text;
  for (const CatalogueSong& r : rows)
    text += std::to_string(r.idArtist) + "|" + r.nameArtist + "|" + std::to_string(r.rankArtist) + "|" + r.urlArtist +
            "|" + std::to_string(r.idSong) + "|" + r.titleSong + "|" + std::to_string(r.rankSong) + "|" + r.urlSong +
            "|" + r.FORMAT + "\r\n";
  return text;
}

TEST(CatalogueFileFuzz, DamagedAndRandomFiles) {
  FuzzCorpus corpus;
  // The second seed holds both limits of a 32-bit int and a row of eight fields, one short of a
  // whole row.
  corpus.seeds = {
      "12|Ann|1|https://a.test/1|40|Caf\xC3\xA9|2|https://s.test/40|X1,MP3,KAR;X2,AVI,KAR\r\n"
      "13|Bob|2|https://a.test/2|41|Song|3|https://s.test/41|X3,MP3,INS\r\n",
      "-2147483648|min|2147483647|u|0|t|-1|u|f\r\n7|eight|1|a|9|t|1|u\r\n",
  };
  corpus.lengthFields = [](const std::string& text) { return FuzzLineNumbers(text); };
  // 2147483648 is one more than a 32-bit int can hold.
  corpus.tokens = {"|", "\r\n", "\n", "\r", "2147483648", "-", "\xC3", "\xFF"};
  int rows = 0;
  ForEachFuzzInput(20261219, FuzzInputCount(2000), corpus, [&](const std::string& bytes) {
    const CatalogueRows read = ParseCatalogue(Utf8ToText(bytes));
    rows += int(read.size());
    for (const CatalogueSong& r : read)
      for (const std::string* text : {&r.nameArtist, &r.urlArtist, &r.titleSong, &r.urlSong, &r.FORMAT})
        ASSERT_EQ(text->find_first_of("|\r\n"), std::string::npos);
    // Relies on the separator check above: with no bar or line break in any text, the rows can be
    // written unescaped and must read back equal.
    ASSERT_EQ(ParseCatalogue(Serialised(read)), read) << "what was read writes back the same";
  });
  // Keeps the test from passing on input so damaged that hardly a row was ever compared.
  EXPECT_GT(rows, 500) << "enough lines stay readable";
}

TEST(OnlineIniFuzz, DamagedAndRandomFiles) {
  OnlineSettings full;
  full.services = "https://svc.test";
  full.preview = "https://pre.test";
  full.shopAddresses[7] = "https://shop8.test";
  full.SN = "ABCDEFGH12345678";
  FuzzCorpus corpus;
  corpus.seeds = {full.Format(), "services=https://x.test\r\nSN = 1 \r\n# note\r\n"};
  corpus.tokens = {"=", "\n", "\r\n", "#", ";", "services", "shop1.caption", "SN", "\xC3", "\xFF"};
  ForEachFuzzInput(20261220, FuzzInputCount(2000), corpus, [&](const std::string& bytes) {
    const OnlineSettings read = OnlineSettings::Parse(bytes);
    const std::string written = read.Format();
    // The second reading is compared with the first one's output, not with the input, since notes
    // and spacing such as "SN = 1 " need not survive.
    ASSERT_EQ(OnlineSettings::Parse(written).Format(), written) << "what was read writes back the same";
  });
}

}  // namespace
