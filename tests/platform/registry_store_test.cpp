/*
 * Exercises a registry kept in an INI file, using files in scratch folders. The tests write keys
 * and values through one RegistryStore and read them back, and where the file itself has to carry
 * the data a second store is opened on the same path. A lookup answers with an optional that is
 * empty for a missing key or value, so a result is used after a has_value() check or after a write
 * known to have succeeded. Refused writes and deletes return false.
 */
#include "platform/registry_store.h"

#include "file_test_support.h"
#include "platform/folders.h"
#include "platform/ini_file.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using platform::RegistryStore;
using platform::RegType;
using platform::RegValue;
using test_support::ScratchFolder;

using Names = std::vector<std::wstring>;

TEST(RegistryStore, TypedValuesRoundTripAndNamesIgnoreCase) {
  ScratchFolder folder;
  RegistryStore store(folder.file("registry.ini"));
  EXPECT_FALSE(store.key_exists(L"Software\\Quenta"));
  EXPECT_FALSE(store.get(L"Software\\Quenta", L"x").has_value());

  ASSERT_TRUE(store.set(L"Software\\Quenta", L"Text", RegValue::string(L"図面")));
  // 4294967295 is 2^32 - 1 and the number on the next line is 2^64 - 1, the largest each type
  // holds, so a signed or narrower conversion on the way would change them.
  ASSERT_TRUE(store.set(L"Software\\Quenta", L"Small", RegValue::dword(4294967295u)));
  ASSERT_TRUE(store.set(L"Software\\Quenta", L"Big", RegValue::qword(18446744073709551615ull)));
  ASSERT_TRUE(store.set(L"Software\\Quenta", L"", RegValue::string(L"default value")));

  RegistryStore again(folder.file("registry.ini"));
  const auto text = again.get(L"SOFTWARE\\quenta", L"TEXT");
  ASSERT_TRUE(text.has_value());
  EXPECT_EQ(text->type, RegType::string);
  EXPECT_EQ(text->text, L"図面");
  const auto small = again.get(L"Software\\Quenta", L"small");
  ASSERT_TRUE(small.has_value());
  EXPECT_EQ(small->type, RegType::dword);
  EXPECT_EQ(small->number, 4294967295u);
  const auto big = again.get(L"Software\\Quenta", L"big");
  ASSERT_TRUE(big.has_value());
  EXPECT_EQ(big->type, RegType::qword);
  EXPECT_EQ(big->number, 18446744073709551615ull);
  EXPECT_EQ(again.get(L"Software\\Quenta", L"")->text, L"default value");

  // Rewriting under another spelling keeps one value, now of the new type.
  ASSERT_TRUE(store.set(L"software\\QUENTA", L"text", RegValue::dword(7)));
  EXPECT_EQ(store.get(L"Software\\Quenta", L"Text")->type, RegType::dword);
  // Writing text over Text keeps the old spelling and the old first place in the list; the unnamed
  // value is listed under its empty name.
  EXPECT_EQ(*store.value_names(L"Software\\Quenta"), (Names{L"Text", L"Small", L"Big", L""}));
  EXPECT_FALSE(store.set(L"Software\\Quenta", L"bad", RegValue{}));
}

TEST(RegistryStore, AnyCharacterSurvivesInNamesAndStrings) {
  ScratchFolder folder;
  const auto file = folder.file("registry.ini");
  RegistryStore store(file);
  // Split at the backslashes this gives four key names, the third ending in a space and the fourth
  // beginning with one and ending in an ideographic space; trimming would alter both.
  const std::wstring key = L"Software\\Quenta\\a/b [c]=d;e%f \\ lead\u3000";
  // These contain characters that an INI line gives a meaning to. %41 would come back as A if a
  // literal percent sign were written without being escaped itself.
  const Names value_names = {
      L"",    L"@",        L"@x",  L" lead",          L"trail ", L"C:\\x\\y.ini",
      L"x=y", L";comment", L"[h]", L"RegKey_Base は", L"%41"};
  // The string with a NUL is built with its length, 3 + 1 + 6 = 10, because construction from the
  // bare literal would end at the NUL.
  const std::wstring strings[] = {L"",
                                  L"  spaced  ",
                                  L"\"quoted\"",
                                  L"'single'",
                                  L"a\r\nb",
                                  L"%41",
                                  L"日本語\u3000",
                                  L"tab\t",
                                  std::wstring(L"nul\0inside", 10),
                                  L"\U0001F600"};
  for (std::size_t i = 0; i < value_names.size(); ++i) {
    // Eleven names share ten strings: the index wraps, so the last name, i = 10, gets strings[0],
    // the empty one.
    ASSERT_TRUE(store.set(key, value_names[i], RegValue::string(strings[i % std::size(strings)])));
  }
  RegistryStore again(file);
  EXPECT_EQ(*again.value_names(key), value_names);
  for (std::size_t i = 0; i < value_names.size(); ++i) {
    const auto value = again.get(key, value_names[i]);
    ASSERT_TRUE(value.has_value()) << i;
    EXPECT_EQ(value->text, strings[i % std::size(strings)]) << i;
  }
  // The "/" and "[c]" belong to one key name; "\" still separates keys.
  EXPECT_EQ(*again.subkey_names(L"Software\\Quenta"), (Names{L"a/b [c]=d;e%f "}));
  EXPECT_EQ(*again.subkey_names(L"Software\\Quenta\\a/b [c]=d;e%f "), (Names{L" lead\u3000"}));
  // The file stays plain INI: one section per key.
  EXPECT_EQ(platform::ini_section_names(file).size(), 4u);
}

TEST(RegistryStore, KeysAreCreatedListedAndDeletedAsInTheRegistry) {
  ScratchFolder folder;
  RegistryStore store(folder.file("registry.ini"));
  EXPECT_TRUE(store.key_exists(L""));
  // A missing key gives an empty optional, unlike an existing key without entries, which gives an
  // empty list as checked further down.
  EXPECT_FALSE(store.subkey_names(L"Software").has_value());
  EXPECT_FALSE(store.value_names(L"Software").has_value());

  ASSERT_TRUE(store.create_key(L"Software\\Quenta\\Position\\MainFrame"));
  ASSERT_TRUE(store.create_key(L"\\Software\\\\quenta\\bar\\"));  // empty names left out
  ASSERT_TRUE(store.create_key(L"Software\\Quenta\\WindowLayout"));
  ASSERT_TRUE(store.create_key(L"Software\\Quenta\\position"));  // exists already
  // Creation order was Position, bar, WindowLayout; the expected order is alphabetical without
  // regard to case, as plain code order would put bar after the capitals. The second spelling,
  // position, adds no entry.
  EXPECT_EQ(*store.subkey_names(L"Software\\Quenta"),
            (Names{L"bar", L"Position", L"WindowLayout"}));
  EXPECT_EQ(*store.subkey_names(L""), (Names{L"Software"}));
  EXPECT_TRUE(store.subkey_names(L"Software\\Quenta\\Position\\MainFrame")->empty());
  EXPECT_TRUE(store.value_names(L"Software\\Quenta\\Position")->empty());

  EXPECT_FALSE(store.delete_value(L"Software\\Quenta", L"missing"));
  EXPECT_FALSE(store.delete_value(L"Software\\None", L"missing"));
  ASSERT_TRUE(store.set(L"Software\\Quenta", L"v", RegValue::dword(1)));
  EXPECT_TRUE(store.delete_value(L"software\\quenta", L"V"));
  EXPECT_FALSE(store.get(L"Software\\Quenta", L"v").has_value());

  EXPECT_FALSE(store.delete_key(L"Software\\Quenta\\Position"));  // has a sub-key
  EXPECT_FALSE(store.delete_key(L"Software\\Quenta\\Nothing"));
  EXPECT_FALSE(store.delete_key(L""));
  EXPECT_TRUE(store.delete_key(L"Software\\Quenta\\Position\\MAINFRAME"));
  EXPECT_TRUE(store.key_exists(L"Software\\Quenta\\Position"));  // the parent stays
  EXPECT_TRUE(store.delete_key(L"Software\\Quenta\\Position"));
  EXPECT_FALSE(store.key_exists(L"Software\\Quenta\\Position"));
  EXPECT_EQ(*store.subkey_names(L"Software\\Quenta"), (Names{L"bar", L"WindowLayout"}));
}

// A first start notes values in keys that do not exist yet: all of them go
// in one rewrite, the file the same as that of the writes one by one, and a
// refused entry leaves every value out.
TEST(RegistryStore, SeveralValuesAreWrittenAtOnceOrNotAtAll) {
  ScratchFolder folder;
  RegistryStore together(folder.file("together.ini"));
  RegistryStore apart(folder.file("apart.ini"));
  const std::vector<platform::RegEntry> entries = {
      {L"Software\\Quenta", L"RegKey_Base", RegValue::string(L"Quenta")},
      {L"Software\\Quenta\\Quenta", L"IniFullBase", RegValue::string(L"/home/u/.config")},
      {L"Software\\quenta", L"regkey_base", RegValue::dword(3)},  // the same value again
  };
  ASSERT_TRUE(together.set_all(entries));
  for (const auto& entry : entries) ASSERT_TRUE(apart.set(entry.key, entry.name, entry.value));
  EXPECT_EQ(test_support::read_bytes(together.file()), test_support::read_bytes(apart.file()));
  // The third entry names the first value in another spelling, so it overwrites the string Quenta
  // with the number 3.
  EXPECT_EQ(together.get(L"Software\\Quenta", L"RegKey_Base")->number, 3u);

  const std::vector<platform::RegEntry> refused = {
      {L"Software\\Other", L"fine", RegValue::dword(1)},
      {L"Software\\Other", L"bad", RegValue{}},
  };
  // The first entry is valid by itself, yet its key must not appear either, so one bad entry has
  // to hold back the good ones before it.
  EXPECT_FALSE(together.set_all(refused));
  EXPECT_FALSE(together.key_exists(L"Software\\Other"));
}

TEST(RegistryStore, ValuesOfUnknownTypeAreKeptAndReportedAsOther) {
  ScratchFolder folder;
  const auto file = folder.file("registry.ini");
  // %5C stands for a backslash inside a key name, so the second section is a sub-key of Software
  // called Hand\Made, not a path of three keys.
  test_support::write_bytes(file,
                            "[Software]\r\nraw=hex:00,ff\r\nnumber=dword:99999999999\r\n"
                            "[Software\\Hand%5CMade]\r\nx=sz:y\r\n");
  RegistryStore store(file);
  EXPECT_EQ(store.get(L"Software", L"raw")->type, RegType::other);
  EXPECT_EQ(store.get(L"Software", L"number")->type, RegType::other);  // does not fit 32 bits
  EXPECT_EQ(store.get(L"Software\\Hand\\Made", L"x").has_value(), false);
  EXPECT_EQ(*store.subkey_names(L"Software"), (Names{L"Hand\\Made"}));
  ASSERT_TRUE(store.set(L"Software", L"new", RegValue::string(L"n")));
  // The value of unknown type keeps its raw text through the set above.
  EXPECT_EQ(store.get(L"Software", L"raw")->text, L"hex:00,ff");
  EXPECT_EQ(store.get(L"Software", L"new")->text, L"n");
}

TEST(RegistryStore, TheUsersStoreLivesInTheSettingsFolder) {
  // Compares the path alone; the test reads and writes no value in the user's own store.
  EXPECT_EQ(RegistryStore::current_user().file(), platform::settings_folder() + L"/registry.ini");
}

}  // namespace
