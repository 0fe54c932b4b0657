/*
 * Decodes WAV and Ogg Vorbis bytes into 16-bit clips. LoadFile reads the whole file and Decode
 * picks the decoder from the first four bytes, so the extension plays no part. WAV is parsed here
 * chunk by chunk and its sample formats are converted to one; Vorbis goes through stb_vorbis.
 * Failures come back as a null clip with a reason, which leaves reporting to the caller.
 */
#include "platform/audio/ClipDecoder.h"

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

#define STB_VORBIS_NO_STDIO
#define STB_VORBIS_NO_PUSHDATA_API
#include <stb_vorbis.h>
#undef L
#undef C
#undef R

namespace engine {
namespace {

// Assembles the value byte by byte, so neither the alignment of the pointer nor the byte order of
// the host matters.
uint32_t Le32(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
uint16_t Le16(const uint8_t* p) {
    return uint16_t(p[0] | p[1] << 8);
}

ClipDecodeResult Fail(std::string why) {
    return {nullptr, std::move(why)};
}

constexpr uint16_t kFormatPcm = 1;
constexpr uint16_t kFormatFloat = 3;
constexpr uint16_t kFormatExtensible = 0xFFFE;

}  // namespace

ClipDecodeResult ClipDecoder::DecodeWav(std::span<const uint8_t> bytes, const std::string& name) {
    if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 ||
        std::memcmp(bytes.data() + 8, "WAVE", 4) != 0)
        return Fail("not a RIFF/WAVE file");

    uint16_t format = 0, channels = 0, bits = 0;
    uint32_t rate = 0;
    bool haveFormat = false;
    const uint8_t* data = nullptr;
    size_t dataSize = 0;

    size_t pos = 12;
    // Each turn needs a full 8-byte chunk header; fewer leftover bytes end the search. Chunks of
    // other kinds are stepped over.
    while (pos + 8 <= bytes.size()) {
        const uint8_t* chunk = bytes.data() + pos;
        uint64_t size = Le32(chunk + 4);
        size_t body = pos + 8;
        // A chunk that claims more than the file holds: a truncated data chunk is still usable,
        // anything else is corrupt.
        size_t available = bytes.size() - body;
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            // The fields read below end at byte 16 of the body, so this check must come before
            // them.
            if (size < 16 || size > available) return Fail("bad fmt chunk");
            format = Le16(chunk + 8);
            channels = Le16(chunk + 10);
            rate = Le32(chunk + 12);
            bits = Le16(chunk + 22);
            if (format == kFormatExtensible) {
                // The sub-format starts at byte 24 of the body, which the 16-byte minimum above
                // does not cover.
                if (size < 40) return Fail("bad extensible fmt chunk");
                format = Le16(chunk + 32);  // first two bytes of the sub-format GUID
            }
            haveFormat = true;
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            data = chunk + 8;
            // If the header claims 1000 bytes and 600 remain, 600 are used.
            dataSize = static_cast<size_t>(std::min<uint64_t>(size, available));
            // The search ends at the first data chunk, so a fmt chunk has to come before it.
            break;
        }
        if (size > available) return Fail("chunk runs past the end of the file");
        // A 5-byte body starting at 20 puts the next header at 20 + 5 + 1 = 26.
        pos = body + static_cast<size_t>(size) + (size & 1);  // chunks are padded to even sizes
    }
    if (!haveFormat) return Fail("no fmt chunk");
    if (!data) return Fail("no data chunk");
    if (channels < 1 || channels > 2) return Fail("only mono and stereo are supported");
    if (rate < 1000 || rate > 384000) return Fail("unsupported sample rate");
    bool isFloat = format == kFormatFloat;
    if (!isFloat && format != kFormatPcm) return Fail("unsupported sample format");
    // Float must be 32 bits wide and integers 8, 16, 24 or 32. This also guarantees a sample size
    // of at least one byte for the division below.
    if (isFloat ? bits != 32 : (bits != 8 && bits != 16 && bits != 24 && bits != 32))
        return Fail("unsupported bits per sample");

    size_t step = bits / 8;
    size_t count = dataSize / step;
    // Drops an incomplete last frame: 10 bytes of 16-bit stereo are 5 samples, of which 4 are
    // kept.
    count -= count % channels;
    std::vector<int16_t> pcm(count);
    for (size_t i = 0; i < count; ++i) {
        const uint8_t* s = data + i * step;
        int32_t v = 0;
        if (isFloat) {
            float f;
            std::memcpy(&f, s, 4);
            if (!(f == f)) f = 0;  // NaN
            // Clamping comes before the integer cast, which would be undefined for values out of
            // range. Infinities end up at full scale, and 0.5 becomes 16383 because the cast
            // truncates.
            f = f > 1 ? 1 : (f < -1 ? -1 : f);
            v = static_cast<int32_t>(f * 32767.0f);
        } else if (bits == 8) {
            // Re-centres around zero and widens: 0 becomes -32768, 128 becomes 0 and 255 becomes
            // 32512.
            v = (int32_t(s[0]) - 128) << 8;  // 8-bit WAV is unsigned
        } else if (bits == 16) {
            v = int16_t(Le16(s));
        } else if (bits == 24) {
            int32_t x = int32_t(s[0] | s[1] << 8 | s[2] << 16);
            // Extends the sign from bit 23: 0x800000 becomes -8388608, and dropping the low 8 bits
            // gives -32768.
            if (x & 0x800000) x -= 0x1000000;
            v = x >> 8;
        } else {
            v = int32_t(Le32(s)) >> 16;
        }
        pcm[i] = static_cast<int16_t>(v);
    }
    return {std::make_shared<AudioClip>(name, int(rate), int(channels), std::move(pcm)), {}};
}

ClipDecodeResult ClipDecoder::DecodeOgg(std::span<const uint8_t> bytes, const std::string& name) {
    // stb_vorbis takes the length as an int, so a larger size would not survive the cast.
    if (bytes.size() > size_t(INT32_MAX)) return Fail("file too large");
    int channels = 0, rate = 0;
    short* out = nullptr;
    int frames = stb_vorbis_decode_memory(bytes.data(), int(bytes.size()), &channels, &rate, &out);
    if (frames < 0 || !out) {
        // The library allocates the output with malloc and the caller owns it, so each way out of
        // this function frees it; freeing null does nothing.
        std::free(out);
        return Fail("not a readable Ogg Vorbis stream");
    }
    if (channels < 1 || channels > 2) {
        std::free(out);
        return Fail("only mono and stereo are supported");
    }
    // The frame count is per channel, so the interleaved buffer holds frames times channels
    // samples.
    std::vector<int16_t> pcm(out, out + size_t(frames) * size_t(channels));
    std::free(out);
    return {std::make_shared<AudioClip>(name, rate, channels, std::move(pcm)), {}};
}

// The size checks keep the signature comparison inside the buffer, so empty or tiny files fall
// through to the unknown-format failure.
ClipDecodeResult ClipDecoder::Decode(std::span<const uint8_t> bytes, const std::string& name) {
    if (bytes.size() >= 4 && std::memcmp(bytes.data(), "OggS", 4) == 0) return DecodeOgg(bytes, name);
    if (bytes.size() >= 4 && std::memcmp(bytes.data(), "RIFF", 4) == 0) return DecodeWav(bytes, name);
    return Fail("unknown sound file format");
}

ClipDecodeResult ClipDecoder::LoadFile(const std::string& path, const std::string& name) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return Fail("cannot open " + path);
    // The extra parentheses around the first argument make this a variable; without them the line
    // would declare a function.
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return Decode(bytes, name);
}

}  // namespace engine
