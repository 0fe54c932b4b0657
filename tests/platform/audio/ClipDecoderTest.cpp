/*
 * Builds small WAV files in memory, byte by byte, and checks what ClipDecoder makes of them.
 * Readable input must give a clip of interleaved 16-bit samples; anything else must give no clip
 * and a non-empty error. Wav assembles the chunks with the Put helpers, and the tests vary its
 * arguments or damage the finished bytes. Some of that damage is done at fixed offsets, so
 * changing the layout Wav writes means changing those offsets too.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "platform/audio/ClipDecoder.h"

namespace {

using engine::ClipDecoder;

// Writes the lowest byte first, as WAV requires, whatever the byte order of the host.
void Put32(std::vector<uint8_t>& b, uint32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back(uint8_t(v >> (8 * i)));
}
void Put16(std::vector<uint8_t>& b, uint16_t v) {
    b.push_back(uint8_t(v));
    b.push_back(uint8_t(v >> 8));
}
// Copies exactly four characters and no terminator, so a shorter name needs padding, as in "fmt ".
void PutTag(std::vector<uint8_t>& b, const char* tag) {
    b.insert(b.end(), tag, tag + 4);
}

// A WAV file as a recorder would write it; `extensible` uses the long format chunk.
std::vector<uint8_t> Wav(uint16_t format, uint16_t channels, uint32_t rate, uint16_t bits,
                         const std::vector<uint8_t>& data, bool extensible = false, bool extraChunk = false) {
    std::vector<uint8_t> b;
    PutTag(b, "RIFF");
    Put32(b, 0);  // readers must not trust this
    PutTag(b, "WAVE");
    if (extraChunk) {
        PutTag(b, "LIST");
        Put32(b, 3);  // odd size: padded to 4
        b.insert(b.end(), {'a', 'b', 'c', 0});
    }
    PutTag(b, "fmt ");
    // The long form is the 16 basic bytes, a 2-byte extension size and 22 bytes of extension, 40
    // in all.
    Put32(b, extensible ? 40 : 16);
    Put16(b, extensible ? 0xFFFE : format);
    Put16(b, channels);
    Put32(b, rate);
    Put32(b, rate * channels * bits / 8);
    Put16(b, uint16_t(channels * bits / 8));
    Put16(b, bits);
    if (extensible) {
        Put16(b, 22);
        Put16(b, bits);
        Put32(b, 0);
        Put16(b, format);  // the sub-format GUID starts with the format code
        // The rest of the GUID is left at zero, so the decoder has to go by the format code alone.
        b.insert(b.end(), 14, 0);
    }
    PutTag(b, "data");
    Put32(b, uint32_t(data.size()));
    b.insert(b.end(), data.begin(), data.end());
    return b;
}

std::vector<uint8_t> Floats(std::initializer_list<float> v) {
    std::vector<uint8_t> b;
    for (float f : v) {
        uint8_t raw[4];
        // Keeps the host's byte order, which matches the file format only on a little-endian
        // machine.
        std::memcpy(raw, &f, 4);
        b.insert(b.end(), raw, raw + 4);
    }
    return b;
}

TEST(ClipDecoder, ReadsEverySampleFormatToTheSameLevels) {
    // Each file holds the same two frames of stereo: full positive on the left, half negative on the right,
    // then silence.
    struct Case {
        const char* what;
        std::vector<uint8_t> file;
    } cases[] = {
        {"16-bit", Wav(1, 2, 22050, 16, {0xFF, 0x7F, 0x00, 0xC0, 0, 0, 0, 0})},
        {"8-bit unsigned", Wav(1, 2, 22050, 8, {0xFF, 0x40, 0x80, 0x80})},
        {"24-bit", Wav(1, 2, 22050, 24, {0xFF, 0xFF, 0x7F, 0x00, 0x00, 0xC0, 0, 0, 0, 0, 0, 0})},
        {"32-bit", Wav(1, 2, 22050, 32, {0xFF, 0xFF, 0xFF, 0x7F, 0, 0, 0, 0xC0, 0, 0, 0, 0, 0, 0, 0, 0})},
        {"float", Wav(3, 2, 22050, 32, Floats({1.0f, -0.5f, 0.0f, 0.0f}))},
        {"extensible 16-bit", Wav(1, 2, 22050, 16, {0xFF, 0x7F, 0x00, 0xC0, 0, 0, 0, 0}, true)},
        {"16-bit after another chunk",
         Wav(1, 2, 22050, 16, {0xFF, 0x7F, 0x00, 0xC0, 0, 0, 0, 0}, false, true)},
    };
    for (const Case& c : cases) {
        auto r = ClipDecoder::Decode(c.file, "clip");
        ASSERT_TRUE(r.clip) << c.what << ": " << r.error;
        EXPECT_EQ(r.clip->channels(), 2) << c.what;
        EXPECT_EQ(r.clip->frequency(), 22050) << c.what;
        ASSERT_EQ(r.clip->samples(), 2) << c.what;
        // The tolerance is for the 8-bit file, where 0xFF becomes (255 - 128) * 256 = 32512, 255
        // below full scale. Silence has no such error, so it is compared exactly.
        EXPECT_NEAR(r.clip->data()[0], 32767, 256) << c.what;
        EXPECT_NEAR(r.clip->data()[1], -16384, 256) << c.what;
        EXPECT_EQ(r.clip->data()[2], 0) << c.what;
        EXPECT_NEAR(r.clip->length(), 2 / 22050.0f, 1e-7f) << c.what;
    }
}

TEST(ClipDecoder, RefusesDamagedOrUnsupportedFilesWithAReason) {
    std::vector<uint8_t> good = Wav(1, 1, 8000, 16, {1, 0, 2, 0});
    std::vector<uint8_t> hugeFmt = good;
    // Bytes 16 to 19 hold the fmt chunk's size, after the 12-byte RIFF header and the 4-byte tag.
    // The claim becomes 65535 bytes in a file of 48.
    hugeFmt[16] = 0xFF;  // fmt chunk claims far more than the file holds
    hugeFmt[17] = 0xFF;
    // 12 bytes of RIFF header and 24 of fmt chunk make 36, so the cut falls just before the data
    // tag.
    std::vector<uint8_t> noData(good.begin(), good.begin() + 36);
    struct Case {
        const char* what;
        std::vector<uint8_t> file;
    } cases[] = {
        {"empty", {}},
        {"text", {'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd', '!'}},
        {"header only", {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E'}},
        {"fmt chunk past the end", hugeFmt},
        {"no data chunk", noData},
        {"six channels", Wav(1, 6, 8000, 16, {0, 0})},
        {"12-bit", Wav(1, 1, 8000, 12, {0, 0})},
        {"compressed", Wav(2, 1, 8000, 4, {0, 0})},
        {"zero rate", Wav(1, 1, 0, 16, {0, 0})},
        {"not really ogg", {'O', 'g', 'g', 'S', 1, 2, 3, 4, 5, 6, 7, 8}},
    };
    for (const Case& c : cases) {
        auto r = ClipDecoder::Decode(c.file, "bad");
        EXPECT_FALSE(r.clip) << c.what;
        EXPECT_FALSE(r.error.empty()) << c.what;
    }
}

TEST(ClipDecoder, ATruncatedDataChunkKeepsTheWholeFramesThatArrived) {
    std::vector<uint8_t> file = Wav(1, 2, 8000, 16, {1, 0, 2, 0, 3, 0, 4, 0});
    // The header still promises 8 bytes but 5 remain. A stereo 16-bit frame takes 4, so one frame
    // survives and the odd byte is dropped.
    file.erase(file.end() - 3, file.end());  // cut inside the second frame
    auto r = ClipDecoder::Decode(file, "cut");
    ASSERT_TRUE(r.clip) << r.error;
    EXPECT_EQ(r.clip->samples(), 1);
    EXPECT_EQ(r.clip->data(), (std::vector<int16_t>{1, 2}));
}

TEST(ClipDecoder, MissingFileIsAnError) {
    auto r = ClipDecoder::LoadFile("/nonexistent/sound.wav", "x");
    EXPECT_FALSE(r.clip);
    // The message has to contain the path, so that a log shows which file failed.
    EXPECT_NE(r.error.find("/nonexistent/sound.wav"), std::string::npos);
}

}  // namespace
