/*
 * Feeds the decoder raw terminal bytes and compares the keys that come out. Tables of inputs go
 * through decodeAll(), which reads first as if more bytes might follow and then as if none came;
 * the last test keeps one decoder over several feeds, to check what it holds between them.
 * Swallowed input is checked by what follows it: the next key must arrive intact.
 */
#include "common/terminal/key_decoder.h"

#include <gtest/gtest.h>

#include <vector>

namespace korv {
namespace {

// Decodes a whole input as it would arrive, then once more after the escape delay.
std::vector<KeyCode> decodeAll(std::string_view bytes) {
  // A new decoder each time, so a pending Ctrl+F or leftover bytes cannot reach the next case.
  KeyDecoder decoder;
  decoder.feed(bytes);
  std::vector<KeyCode> keys;
  while (auto k = decoder.next(false)) keys.push_back(*k);
  while (auto k = decoder.next(true)) keys.push_back(*k);
  return keys;
}

struct Case {
  const char* bytes;
  KeyCode key;
};

void expectEach(const std::vector<Case>& cases) {
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(std::string(c.bytes)));
    // The whole list is compared, so a sequence that also leaks a stray key fails.
    EXPECT_EQ(decodeAll(c.bytes), std::vector<KeyCode>{c.key}) << key::name(c.key);
  }
}

TEST(KeyDecoder, PlainXtermSequences) {
  // A literal is split where a hex digit follows an escape: "\x1bD" would be read as one long
  // escape, not ESC and D.
  expectEach({
      {"\x1bOP", key::F(1)},
      {"\x1bOQ", key::F(2)},
      {"\x1bOR", key::F(3)},
      {"\x1bOS", key::F(4)},
      {"\x1b[15~", key::F(5)},
      {"\x1b[17~", key::F(6)},
      {"\x1b[18~", key::F(7)},
      {"\x1b[19~", key::F(8)},
      {"\x1b[20~", key::F(9)},
      {"\x1b[21~", key::F10},
      {"\x1b[2~", key::Ins},
      {"\x1b[3~", key::Del},
      {"\x1bOH", key::Home},
      {"\x1bOF", key::End},
      {"\x1b[1~", key::Home},
      {"\x1b[4~", key::End},
      {"\x1b[H", key::Home},
      {"\x1b[F", key::End},
      {"\x1b[5~", key::PgUp},
      {"\x1b[6~", key::PgDn},
      {"\x1b[A", key::Up},
      {"\x1b[B", key::Down},
      {"\x1b[C", key::Right},
      {"\x1b[D", key::Left},
      {"\x1bOA", key::Up},
      {"\x1b[5;5~", key::CtrlPgUp},
      {"\x1b[6;5~", key::CtrlPgDn},
      {"\x1b[1;5D", key::CtrlLeft},
      {"\x1b[1;5C", key::CtrlRight},
      {"\x1b[Z", key::ShiftTab},
      {"\t", key::Tab},
      {"\r", key::Enter},
      {"\x7f", key::Backspace},
      {"\x08", key::Backspace},
      {"\x1b", key::Esc},
      {"\x1bp", key::alt('P')},
      {"\x1b"
       "D",
       key::alt('D')},
      {"\x04", key::ctrl('D')},
      {"\x13", key::ctrl('S')},
      {"\n", key::ctrl('J')},
      {"a", 'a'},
      {"~", '~'},
      {"\xc3\xa9", 0xE9},  // é typed is its code point
  });
}

TEST(KeyDecoder, ModifyOtherKeysMode2) {
  // The form is 27;modifier;code, with the modifier bits plus 1: 27;5;100 is Ctrl (5 - 1 = 4) with
  // 'd', hence Ctrl+D.
  expectEach({
      {"\x1b[27;5;13~", key::CtrlEnter},
      {"\x1b[27;5;27~", key::CtrlEsc},
      {"\x1b[27;5;100~", key::ctrl('D')},
      {"\x1b[27;5;106~", key::ctrl('J')},
      {"\x1b[27;3;112~", key::alt('P')},
      {"\x1b[27;2;9~", key::ShiftTab},
      {"\x1b[27;2;65~", 'A'},
      {"\x1b[13;5u", key::CtrlEnter},  // what tmux passes on for Ctrl+Enter
      {"\x1b[27;5u", key::CtrlEsc},
  });
}

TEST(KeyDecoder, KittyKeyboardProtocol) {
  // The final character decides what a number means: 13 before 'u' is the code of Enter, but
  // before '~' it is the number of F3.
  expectEach({
      {"\x1b[27u", key::Esc},
      {"\x1b[13;5u", key::CtrlEnter},
      {"\x1b[27;5u", key::CtrlEsc},
      {"\x1b[112;3u", key::alt('P')},
      {"\x1b[100;5u", key::ctrl('D')},
      {"\x1b[97;2u", 'A'},
      {"\x1b[9;2u", key::ShiftTab},
      {"\x1b[P", key::F(1)},
      {"\x1b[13~", key::F(3)},
      {"\x1b[127u", key::Backspace},
  });
}

TEST(KeyDecoder, FallbacksForKeysSomeTerminalsCannotSend) {
  // 0x06 is the byte of Ctrl+F. Its second key may be a whole sequence, such as ESC [ 5 ~ for
  // PgUp.
  expectEach({
      {"\x06"
       "1",
       key::F(1)},
      {"\x06"
       "0",
       key::F10},
      {"\x06"
       "p",
       key::alt('P')},
      {"\x06\r", key::CtrlEnter},
      {"\x06\x1b", key::CtrlEsc},
      {"\x06\x1b[5~", key::CtrlPgUp},
      {"\x06\x1b[6~", key::CtrlPgDn},
      {"\x06\x1b[D", key::CtrlLeft},
      {"\x06\x1b[C", key::CtrlRight},
      {"\x06+", key::Ins},
      {"\x06-", key::Del},
  });
  EXPECT_EQ(decodeAll("\x06"
                      "?x"),
            std::vector<KeyCode>{'x'});  // an unknown fallback is dropped
}

TEST(KeyDecoder, UnknownSequencesAndRepliesAreSwallowedWhole) {
  // The letter after each unknown sequence or reply must come out alone; another key would be a
  // part of the sequence typed by mistake.
  EXPECT_EQ(decodeAll("\x1b[99~a"), std::vector<KeyCode>{'a'});
  EXPECT_EQ(decodeAll("\x1b[1;2;3;4Xb"), std::vector<KeyCode>{'b'});
  EXPECT_EQ(decodeAll("\x1b[>0;1;2cc"), std::vector<KeyCode>{'c'});
  EXPECT_EQ(decodeAll("\x1b[24;80Rd"), std::vector<KeyCode>{'d'});
  EXPECT_EQ(decodeAll("\xe2\x9c\x93"
                      "e\xe4\xb8\xad\xc5\x82"),
            (std::vector<KeyCode>{0x2713, 'e', key::unkeepable(U'中'), 0x142}));  // ✓ and ł fill a cell, 中 two
  EXPECT_EQ(decodeAll("\x1b[200~"), std::vector<KeyCode>{});

  KeyDecoder decoder;
  decoder.feed("\x1b[?1u\x1b[?62;22c");
  // Replies give no key, so next() runs through both in one call; the flags are their only trace.
  EXPECT_EQ(decoder.next(false), std::nullopt);
  EXPECT_TRUE(decoder.sawKittyReply());
  EXPECT_TRUE(decoder.sawDeviceAttributes());
}

// A UTF-8 sequence broken off by a byte that cannot continue it is dropped alone; the keys
// after it arrive whole.
TEST(KeyDecoder, ABrokenCharacterTakesNoKeyAfterIt) {
  struct BrokenCase {
    const char* bytes;
    std::vector<KeyCode> keys;
  };
  // In the last case 0xCB asks for one more byte, the second 0xCB cannot be it and only the first
  // is dropped; then CB A9 gives 0x2C0 + 0x29 = 0x2E9.
  const BrokenCase cases[] = {
      {"Ab\xcb\x1b[DZ", {'A', 'b', key::Left, 'Z'}},
      {"\xe2\x82Z", {'Z'}},
      {"\xe2"
       "a\xc3\xa9",
       {'a', 0xE9}},
      {"\xf0\x9f\x1b", {key::Esc}},
      {"\xcb\xcb\xa9", {0x2E9}},  // the second lead begins a character of its own
  };
  for (const BrokenCase& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(std::string(c.bytes)));
    EXPECT_EQ(decodeAll(c.bytes), c.keys);
  }
}

TEST(KeyDecoder, SequencesSplitAcrossReadsWaitForTheirRest) {
  KeyDecoder decoder;
  // ESC [ 2 could still become Ins; with the rest it is ESC [ 21 ~, so the first part must be kept
  // between feeds.
  decoder.feed("\x1b[2");
  EXPECT_EQ(decoder.next(false), std::nullopt);
  decoder.feed("1~\x1b");
  EXPECT_EQ(decoder.next(false), key::F10);
  EXPECT_EQ(decoder.next(false), std::nullopt);  // a lone Esc waits for the delay...
  EXPECT_EQ(decoder.next(true), key::Esc);       // ...then is the Esc key
  decoder.feed("\x1b\x1b[A");
  EXPECT_EQ(decoder.next(false), key::Esc);
  EXPECT_EQ(decoder.next(false), key::Up);
  decoder.feed("\xc3");
  EXPECT_EQ(decoder.next(false), std::nullopt);
  decoder.feed("\xbc");
  EXPECT_EQ(decoder.next(false), 0xFC);  // ü
  decoder.feed("\xc3");
  EXPECT_EQ(decoder.next(true), std::nullopt);  // a broken character is dropped after the delay
  EXPECT_FALSE(decoder.holdsBytes());
}

}  // namespace
}  // namespace korv
