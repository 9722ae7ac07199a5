/*
 * Feeds the 68-frame decoder and the text decoder the same byte stream split in many ways, and
 * requires the same frames, sentences and log every time. Stream68 and StreamText build seeded
 * pseudo-random streams that mix good readings with spoilt checksums, other addresses, replies,
 * abandoned or cut-off frames, and noise lines. Chunkings lists the splits. Feed pushes one stream
 * through a fresh ProtocolHarness chunk by chunk and gathers everything into a Result, and each
 * split's Result is compared with the one from a single whole chunk.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "core/protocol/Frame68.h"
#include "core/protocol/ProtocolHarness.h"

namespace orvane {
namespace {

using test::ProtocolHarness;

// Everything the decoders give for a stream, compared whole.
struct Result {
  // The defaulted == compares every decoded item in order, plus the whole log text.
  std::vector<Decoded68> frames;
  std::vector<DecodedText> sentences;
  std::string log;
  bool operator==(const Result&) const = default;
};

long Count(const Result& r, Decoded68::Kind kind) {
  return std::count_if(r.frames.begin(), r.frames.end(), [&](const Decoded68& d) { return d.kind == kind; });
}

long Count(const Result& r, DecodedText::Kind kind) {
  return std::count_if(r.sentences.begin(), r.sentences.end(),
                       [&](const DecodedText& d) { return d.kind == kind; });
}

// Built with the codec's BuildFrame68. With goodSum false, one is added to the last byte, the
// checksum, so the frame must decode as BadSum.
std::string Frame(std::uint8_t address, std::uint8_t command, std::vector<std::uint8_t> data,
                  bool goodSum = true) {
  TxBuffer b;
  BuildFrame68(b, address, command, data);
  if (!goodSum) ++b.bytes[b.length - 1];
  return std::string(reinterpret_cast<const char*>(b.bytes.data()), b.length);
}

// Packs two decimal digits into one byte: 47 gives 0x47. Valid only for 0 to 99.
std::uint8_t Bcd(int v) { return static_cast<std::uint8_t>((v / 10) << 4 | (v % 10)); }

std::vector<std::uint8_t> RandomAngles(std::mt19937& r, bool withStatus) {
  std::vector<std::uint8_t> data;
  for (int i = 0; i < 3; ++i) {
    // The first byte of each group has 0 or 0x10 in its high nibble and 0 to 3 in its low one. The
    // next two bytes are BCD 00 to 99.
    data.push_back(static_cast<std::uint8_t>((r() % 2) << 4 | (r() % 4)));
    data.push_back(Bcd(static_cast<int>(r() % 100)));
    data.push_back(Bcd(static_cast<int>(r() % 100)));
  }
  if (withStatus) data.push_back(static_cast<std::uint8_t>(r()));
  return data;
}

std::string Stream68(DeviceModel model, std::uint8_t address, unsigned seed) {
  std::mt19937 r(seed);
  // For models 5, 6 and 13 a reading carries one extra trailing byte.
  const bool status = model == 5 || model == 6 || model == 13;
  std::string s;
  for (int i = 0; i < 200; ++i) {
    // Over 200 draws, case 9 adds two good readings a tenth of the time, about 40 readings in all.
    // Cases 2 to 6 give about 100 replies, and cases 0, 1 and 7 give about 20 each, well clear of
    // the counts asserted below.
    switch (r() % 10) {
      case 0: s += Frame(address, 0x84, RandomAngles(r, status), false); break;
      case 1: s += Frame(static_cast<std::uint8_t>(address + 1), 0x84, RandomAngles(r, status)); break;
      case 2: s += Frame(address, 0x0A, {}); break;
      case 3: s += Frame(address, 0x89, {0, 1, 2, 3}); break;
      case 4: s += Frame(address, 0x8C, {static_cast<std::uint8_t>(r() % 2 ? 0 : 3)}); break;
      case 5: s += Frame(address, 0x88, {static_cast<std::uint8_t>(r() % 9 + 1)}); break;
      case 6: s += Frame(address, 0x87, {Bcd(static_cast<int>(r() % 20)), Bcd(static_cast<int>(r() % 100))}); break;
      // Uses the opposite of the model's status choice, so the data has the length of the other
      // group of models.
      case 7: s += Frame(address, 0x84, RandomAngles(r, !status)); break;  // other group: abandoned
      // A frame start announcing length 7, followed by the address and only one random byte before
      // the next frame begins.
      case 8: s += std::string{'\x68', '\x07', '\x01'}; s.push_back(static_cast<char>(r())); break;
      default: s += Frame(address, 0x84, RandomAngles(r, status)); s += Frame(address, 0x84, RandomAngles(r, status)); break;
    }
  }
  return s;
}

std::string StreamText(unsigned seed) {
  std::mt19937 r(seed);
  auto sentence = [](char start, const std::string& body, bool goodSum) {
    unsigned sum = 0;
    // XOR of the body, the characters between the start mark and '*'. With goodSum false, bit 0 is
    // flipped so the check fails.
    for (char c : body) sum ^= static_cast<unsigned char>(c);
    if (!goodSum) sum ^= 1;
    char tail[8];
    std::snprintf(tail, sizeof tail, "*%02X\r\n", sum);
    return start + body + tail;
  };
  std::string s;
  for (int i = 0; i < 200; ++i) {
    const std::string body = "HPR," + std::to_string(r() % 36000 / 100.0) + ",A," +
                             std::to_string(static_cast<int>(r() % 180) - 90) + ".5,B," +
                             std::to_string(r() % 100) + ",C";
    // Over 200 lines this gives about 40 readings with bad sums, 40 "#OK" replies (half of them
    // spoilt), 40 noise lines and 80 good readings.
    switch (r() % 5) {
      case 0: s += sentence('$', body, false); break;
      case 1: s += sentence('#', "OK", r() % 2 == 0); break;
      case 2: s += "noise\r\n"; break;
      default: s += sentence('$', body, true); break;
    }
  }
  return s;
}

using Chunking = std::vector<std::size_t>;  // chunk sizes; the last one repeats

// The first five are the whole stream at once and fixed sizes of 1, 2, 7 and 64, repeated. The
// other four are seeded random sizes from 1 to 40 whose sum reaches at least the total, and Feed
// clips the final chunk.
std::vector<Chunking> Chunkings(std::size_t total) {
  std::vector<Chunking> out = {{total}, {1}, {2}, {7}, {64}};
  for (unsigned seed = 1; seed <= 4; ++seed) {
    std::mt19937 r(seed);
    Chunking sizes;
    for (std::size_t sum = 0; sum < total;) {
      sizes.push_back(r() % 40 + 1);
      sum += sizes.back();
    }
    out.push_back(sizes);
  }
  return out;
}

Result Feed(const std::string& stream, const Chunking& chunking, bool text, DeviceModel model,
           std::uint8_t address) {
  ProtocolHarness h;
  h.context.model = model;
  h.context.address = address;
  for (std::size_t at = 0, k = 0; at < stream.size(); ++k) {
    // Once the list runs out its last size repeats, and no chunk reads past the stream's end. With
    // sizes {7} and 20 bytes, the chunks are 7, 7 and 6.
    const std::size_t n = std::min(chunking[std::min(k, chunking.size() - 1)], stream.size() - at);
    const std::string_view chunk(stream.data() + at, n);
    text ? h.RxText(chunk) : h.Rx68(chunk);
    at += n;
  }
  return {h.frames, h.sentences, h.log};
}

TEST(Chunking, The68PathGivesTheSameResultForAnySplit) {
  // Each model's seed is model + 11, so each model gets its own stream.
  for (DeviceModel model : {0, 1, 5, 13}) {
    const std::string stream = Stream68(model, 7, static_cast<unsigned>(model) + 11);
    const Result whole = Feed(stream, {stream.size()}, false, model, 7);
    // The stream really exercises the decoder.
    ASSERT_GT(Count(whole, Decoded68::Kind::Reading), 25);
    ASSERT_GT(Count(whole, Decoded68::Kind::BadSum), 5);
    ASSERT_GT(Count(whole, Decoded68::Kind::Foreign), 5);
    ASSERT_GT(Count(whole, Decoded68::Kind::Reply), 25);
    ASSERT_GT(Count(whole, Decoded68::Kind::Abandoned), 5);
    // Every split must give a Result exactly equal to the whole-stream one.
    for (const Chunking& chunking : Chunkings(stream.size()))
      EXPECT_EQ(Feed(stream, chunking, false, model, 7), whole)
          << "model " << model << ", first chunk " << chunking.front();
  }
}

TEST(Chunking, TheTextPathGivesTheSameResultForAnySplit) {
  const std::string stream = StreamText(3);
  const Result whole = Feed(stream, {stream.size()}, true, 0, 0);
  ASSERT_GT(Count(whole, DecodedText::Kind::Reading), 50);
  ASSERT_GT(Count(whole, DecodedText::Kind::Reply), 5);
  ASSERT_GT(Count(whole, DecodedText::Kind::FailedCheck), 5);
  for (const Chunking& chunking : Chunkings(stream.size()))
    EXPECT_EQ(Feed(stream, chunking, true, 0, 0), whole) << "first chunk " << chunking.front();
}

}  // namespace
}  // namespace orvane
